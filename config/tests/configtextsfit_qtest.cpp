// Every caption of the configuration screen fits its control in every
// language of the language library: no label, check box, radio button or
// button cuts its translated text, a wrapped note has the height of all its
// lines, and no label's text runs under a field shown beside it.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "ButtonImage.h"
#include "CaptionFitControls.h"
#include "Clock.h"
#include "ConfigPageBase.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "FormConfigFixture.h"
#include "Grab.h"
#include "ModMappa.h"
#include "PageKit.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "Translator.h"
#include "iodata.h"

class ConfigTextsFitTest : public QObject, protected qevtest::FormConfigFixture<> {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void faultsFound_data();
    void faultsFound();
    void captionsFitInEveryLanguage_data();
    void captionsFitInEveryLanguage();
};

void ConfigTextsFitTest::initTestCase()
{
    QEV_VERIFY_READY(prepareEdition());
    m_dm = makeDataModule();
    QVERIFY(m_dm->Translator()->IsLoaded());
    openForm();
}

void ConfigTextsFitTest::cleanupTestCase()
{
    m_form.reset();
    m_dm.reset();
}

// The check itself: a panel with one caption control and an edit beside it.
void ConfigTextsFitTest::faultsFound_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("found");
    const int left = int(Qt::AlignLeft | Qt::AlignVCenter), right = int(Qt::AlignRight | Qt::AlignVCenter);
    QTest::newRow("label fits") << "label" << QRect(10, 10, 300, 22) << left << false;
    QTest::newRow("label cut") << "label" << QRect(10, 10, 60, 22) << left << true;
    QTest::newRow("label cut in height") << "label" << QRect(10, 10, 300, 6) << left << true;
    QTest::newRow("label text under the edit") << "label" << QRect(10, 40, 300, 22) << left << true;
    QTest::newRow("label box under the edit, text clear of it") << "label" << QRect(200, 40, 500, 22) << right << false;
    QTest::newRow("label text on the edit's unit") << "label" << QRect(300, 40, 300, 22) << left << true;
    QTest::newRow("label after the edit's back shape") << "label" << QRect(360, 40, 300, 22) << left << false;
    QTest::newRow("label beside a check box's caption") << "check and label" << QRect(10, 80, 400, 22) << left << false;
    QTest::newRow("hidden label cut") << "hidden label" << QRect(10, 10, 60, 22) << left << true;
    QTest::newRow("note wrapped whole") << "note" << QRect(10, 10, 120, 60) << left << false;
    QTest::newRow("note cut in height") << "note" << QRect(10, 10, 120, 22) << left << true;
    QTest::newRow("check box fits") << "check" << QRect(10, 10, 320, 22) << left << false;
    QTest::newRow("check box cut") << "check" << QRect(10, 10, 120, 22) << left << true;
    QTest::newRow("radio button cut") << "radio" << QRect(10, 10, 120, 22) << left << true;
    QTest::newRow("button cut") << "button" << QRect(10, 10, 60, 30) << left << true;
    QTest::newRow("image button wrapped whole") << "image button" << QRect(10, 10, 140, 60) << left << false;
    QTest::newRow("image button cut") << "image button" << QRect(10, 10, 140, 24) << left << true;
    QTest::newRow("label of two lines fits") << "two lines" << QRect(400, 80, 220, 40) << left << false;
    QTest::newRow("label of two lines cut in height") << "two lines" << QRect(400, 80, 220, 22) << left << true;
    QTest::newRow("label of two lines cut in width") << "two lines" << QRect(400, 80, 120, 40) << left << true;
    QTest::newRow("group box title fits") << "group" << QRect(10, 10, 320, 80) << left << false;
    QTest::newRow("group box title cut") << "group" << QRect(10, 10, 120, 80) << left << true;
    QTest::newRow("combo box item fits") << "combo" << QRect(10, 10, 320, 28) << left << false;
    QTest::newRow("combo box item cut") << "combo" << QRect(10, 10, 120, 28) << left << true;
    QTest::newRow("panel caption fits") << "panel" << QRect(10, 10, 320, 30) << left << false;
    QTest::newRow("panel caption cut") << "panel" << QRect(10, 10, 120, 30) << left << true;
}

void ConfigTextsFitTest::faultsFound()
{
    QFETCH(QString, kind);
    QFETCH(QRect, bounds);
    QFETCH(int, alignment);
    QFETCH(bool, found);
    const QString text = QStringLiteral("A caption rather long for its room");
    QWidget page;
    page.resize(800, 600);
    // An edit at 200..279 on its back shape, its unit after it.
    pagekit::edit(&page, "EditBeside", 200, 40, 80, 1, 0, 100, QStringLiteral("ms"));
    QWidget *caption = nullptr;
    if (kind == QLatin1String("label") || kind == QLatin1String("hidden label") || kind == QLatin1String("note")) {
        auto *l = new QLabel(text, &page);
        l->setAlignment(Qt::Alignment(alignment));
        l->setWordWrap(kind == QLatin1String("note"));
        l->setVisible(!kind.startsWith(QLatin1String("hidden")));
        caption = l;
    } else if (kind == QLatin1String("two lines")) {
        caption = new QLabel(QStringLiteral("A caption rather long\nfor its room"), &page);
    } else if (kind == QLatin1String("combo")) {
        auto *c = new QComboBox(&page);
        c->addItems({QStringLiteral("Short"), text});
        caption = c;
    } else if (kind == QLatin1String("group")) {
        caption = new QGroupBox(text, &page);
    } else if (kind == QLatin1String("panel")) {
        auto *p = new TPanelImage(&page);
        p->SetCaption(text);
        caption = p;
    } else if (kind == QLatin1String("check and label")) {
        // A check box wider than its caption, a label in its spare width.
        caption = new QCheckBox(QStringLiteral("Short"), &page);
        auto *l = new QLabel(QStringLiteral("Beside"), &page);
        l->setObjectName(QStringLiteral("LabelBeside"));
        l->setGeometry(bounds.left() + 200, bounds.top(), 100, 22);
    } else if (kind == QLatin1String("check")) {
        caption = new QCheckBox(text, &page);
    } else if (kind == QLatin1String("radio")) {
        caption = new QRadioButton(text, &page);
    } else if (kind == QLatin1String("button")) {
        caption = new QPushButton(text, &page);
    } else {
        auto *b = new TButtonImage(&page);
        b->SetCaption(text);
        b->SetCaptionCenter(true);
        b->SetWordWrap(true);
        b->SetCaptionTop(4);
        caption = b;
    }
    caption->setObjectName(QStringLiteral("Caption"));
    caption->setGeometry(bounds);
    const QStringList faults = qevtest::controlCaptionFaults(&page);
    QVERIFY2(faults.isEmpty() != found, qPrintable(faults.join(QLatin1Char('\n'))));
}

void ConfigTextsFitTest::captionsFitInEveryLanguage_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("as built") << false;
    // The screen's show lays it out for the ECU model and moves a few panels.
    QTest::newRow("shown") << true;
}

void ConfigTextsFitTest::captionsFitInEveryLanguage()
{
    QFETCH(bool, shown);
    m_form->resize(1024, 745);
    if (shown)
        m_form->show();
    TTranslator *tr = m_dm->Translator();
    QVERIFY(tr->LanguageCount() >= 2);
    const bool grab = !qevtest::grabFolder().isEmpty();
    QStringList faults;
    for (int language = 0; language < tr->LanguageCount(); ++language) {
        tr->SetLanguage(language);
        m_form->TranslateForm();
        // The page buttons' captions, wrapped on two lines where needed.
        for (TButtonImage *b : m_form->PageButtons())
            if (const QString f = qevtest::controlCutCaptionText(b); !f.isEmpty())
                faults << QStringLiteral("%1 [%2]: %3").arg(b->objectName(), tr->GetLanguageName(language), f);
        // The status bar and the cell-change dialog the map editors open.
        for (QWidget *w : {static_cast<QWidget *>(m_form->PanelBarra), static_cast<QWidget *>(m_form->CellChangeDialog)})
            for (const QString &f : qevtest::controlCaptionFaults(w))
                faults << QStringLiteral("%1 [%2]: %3").arg(w->objectName(), tr->GetLanguageName(language), f);
        if (grab)
            qevtest::saveGrab(m_form->CellChangeDialog,
                              QStringLiteral("textsfit_cellchange_%1%2.png").arg(language).arg(shown ? "_shown" : ""));
        for (int i = 0; i < kConfigPageCount; ++i) {
            TConfigPageBase *page = m_form->Page(TConfigPage(i));
            for (const QString &f : qevtest::controlCaptionFaults(page))
                faults << QStringLiteral("%1 [%2]: %3").arg(page->objectName(), tr->GetLanguageName(language), f);
            if (!grab)
                continue;
            // Looked at by eye (QEV_GRAB_DIR): the screen on the page, and the
            // page with every named component shown.
            m_form->SetActivePage(TConfigPage(i));
            const QString name =
                QStringLiteral("textsfit_%1_%2%3").arg(page->objectName()).arg(language).arg(shown ? "_shown" : "");
            qevtest::saveGrab(m_form.get(), name + QStringLiteral(".png"));
            QList<QWidget *> hidden;
            for (QWidget *w : page->findChildren<QWidget *>())
                if (!w->isVisibleTo(page) && !w->objectName().isEmpty() && !w->inherits("QevDrawGrid")) {
                    hidden.append(w);
                    w->show();
                }
            qevtest::saveGrab(page, name + QStringLiteral("_all.png"));
            for (QWidget *w : hidden)
                w->hide();
        }
    }
    m_form->hide();
    for (const QString &f : faults)
        qWarning("%s", qPrintable(f));
    QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) +
                                          QStringLiteral(" captions cut or under a field (listed above)")));
}

QTEST_MAIN(ConfigTextsFitTest)
#include "configtextsfit_qtest.moc"
