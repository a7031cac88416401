// Every caption of the configuration screen fits its control in every
// language of the language library: no label, check box, radio button or
// button cuts its translated text, a wrapped note has the height of all its
// lines, and no label's text runs under a field shown beside it.
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "ButtonImage.h"
#include "Clock.h"
#include "ConfigPageBase.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "EditionFixture.h"
#include "Grab.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PageWidgets.h"
#include "Personalisation.h"
#include "Shape.h"
#include "SkinFrame.h"
#include "Translator.h"
#include "iodata.h"

namespace {

// The area a label's text takes in `root`'s coordinates, by its alignment
// (a wrapped label: its whole contents).
QRect labelTextRect(QLabel *l, QWidget *root)
{
    const QRect c = l->contentsRect().translated(l->mapTo(root, QPoint(0, 0)));
    if (l->wordWrap())
        return c;
    const int textWidth = std::min(l->fontMetrics().horizontalAdvance(l->text()), c.width());
    int left = c.left();
    if (l->alignment() & Qt::AlignRight)
        left = c.right() + 1 - textWidth;
    else if (l->alignment() & Qt::AlignHCenter)
        left = c.left() + (c.width() - textWidth) / 2;
    return QRect(left, c.top(), textWidth, c.height());
}

// What a control needs to show its caption whole, against what it has; an
// empty string when it fits or shows no caption of its own.
QString cutCaption(QWidget *w)
{
    auto fault = [](const QString &text, const char *what, int need, int has) {
        return QStringLiteral("\"%1\" needs %2 %3, has %4").arg(text, QLatin1String(what)).arg(need).arg(has);
    };
    if (auto *l = qobject_cast<QLabel *>(w)) {
        if (l->text().isEmpty() || !l->pixmap().isNull() || l->textFormat() == Qt::RichText)
            return QString();
        const QRect c = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        if (l->wordWrap()) {
            // All the lines at the label's width, and no word wider than it.
            const QRect br = l->fontMetrics().boundingRect(c, Qt::TextWordWrap, l->text());
            if (br.width() > c.width())
                return fault(l->text(), "width", br.width(), c.width());
            const int need = l->heightForWidth(l->width());
            return need > l->height() ? fault(l->text(), "height", need, l->height()) : QString();
        }
        const int need = l->fontMetrics().horizontalAdvance(l->text());
        if (need > c.width())
            return fault(l->text(), "width", need, c.width());
        return l->fontMetrics().height() > c.height()
                   ? fault(l->text(), "height", l->fontMetrics().height(), c.height())
                   : QString();
    }
    if (auto *b = qobject_cast<TButtonImage *>(w)) {
        if (b->Caption().isEmpty())
            return QString();
        const QRect c = b->CaptionRect();
        const QRect br = b->fontMetrics().boundingRect(c, b->CaptionFlags(), b->Caption());
        if (br.width() > c.width())
            return fault(b->Caption(), "width", br.width(), c.width());
        return br.bottom() > c.bottom() ? fault(b->Caption(), "height", br.height(), c.height()) : QString();
    }
    if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
        auto *b = static_cast<QAbstractButton *>(w);
        const int need = b->sizeHint().width();
        return !b->text().isEmpty() && need > b->width() ? fault(b->text(), "width", need, b->width()) : QString();
    }
    if (auto *b = qobject_cast<QPushButton *>(w)) {
        const int need = b->fontMetrics().horizontalAdvance(b->text()) + 8;
        return !b->text().isEmpty() && need > b->width() ? fault(b->text(), "width", need, b->width()) : QString();
    }
    return QString();
}

TSkinFrame *skinFrame(QWidget *f)
{
    if (auto *e = qobject_cast<TNumericEdit *>(f))
        return e->Frame();
    if (auto *c = qobject_cast<TKeyComboBox *>(f))
        return c->Frame();
    return nullptr;
}

bool isField(QWidget *w)
{
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractButton *>(w) ||
           qobject_cast<QAbstractSlider *>(w);
}

// What a field covers in `root`'s coordinates: a check box or radio button
// its box and caption, an edit or combo box on a back shape that shape too.
QRect fieldRect(QWidget *f, QWidget *root)
{
    QRect r(f->mapTo(root, QPoint(0, 0)), f->size());
    if (qobject_cast<QCheckBox *>(f) || qobject_cast<QRadioButton *>(f))
        r.setWidth(std::min(f->width(), f->sizeHint().width()));
    TSkinFrame *frame = skinFrame(f);
    if (frame && frame->BackShape() && frame->BackShape()->isVisibleTo(root))
        r |= QRect(frame->BackShape()->mapTo(root, QPoint(0, 0)), frame->BackShape()->size());
    return r;
}

// The faults of every named caption under `root`: cut captions of all its
// controls (hidden ones too: a model's layout may show them), and labels shown
// whose text runs under a field shown beside them.
QStringList captionFaults(QWidget *root)
{
    QStringList faults;
    const QList<QWidget *> all = root->findChildren<QWidget *>();
    QList<QWidget *> fields;
    QSet<QWidget *> unitLabels;  // a field's own unit label is part of it
    for (QWidget *w : all) {
        if (isField(w) && w->isVisibleTo(root) && !w->objectName().startsWith(QLatin1String("qt_")))
            fields.append(w);
        if (TSkinFrame *frame = skinFrame(w); frame && frame->UnitLabel())
            unitLabels.insert(frame->UnitLabel());
    }
    for (QWidget *w : all) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QString cut = cutCaption(w);
        if (!cut.isEmpty()) {
            faults << w->objectName() + QStringLiteral(": ") + cut;
            continue;
        }
        auto *l = qobject_cast<QLabel *>(w);
        if (!l || l->text().isEmpty() || !l->pixmap().isNull() || !l->isVisibleTo(root) || unitLabels.contains(l))
            continue;
        const QRect text = labelTextRect(l, root);
        for (QWidget *f : fields)
            if (!f->isAncestorOf(l) && text.intersects(fieldRect(f, root)))
                faults << QStringLiteral("%1: \"%2\" runs under %3").arg(l->objectName(), l->text(), f->objectName());
    }
    return faults;
}

}  // namespace

class ConfigTextsFitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void faultsFound_data();
    void faultsFound();
    void captionsFitInEveryLanguage_data();
    void captionsFitInEveryLanguage();

private:
    QTemporaryDir m_settings;
    TPersonalisation m_pers;
    qev::FakeClock m_clock;
    qev::ScriptedDialogs m_dialogs;
    QWidget m_main;
    std::unique_ptr<TStreamDati> m_dm;
    std::unique_ptr<TFormConfig> m_form;
};

void ConfigTextsFitTest::initTestCase()
{
    const QString why = qevtest::prepareEdition(m_settings, m_pers);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    m_dm = std::make_unique<TStreamDati>(m_pers, &m_clock, &m_dialogs, &m_main);
    QVERIFY(m_dm->Translator()->IsLoaded());
    m_form = std::make_unique<TFormConfig>(*m_dm, &m_dialogs);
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
    pagew::edit(&page, "EditBeside", 200, 40, 80, 1, 0, 100, QStringLiteral("ms"));
    QWidget *caption = nullptr;
    if (kind == QLatin1String("label") || kind == QLatin1String("hidden label") || kind == QLatin1String("note")) {
        auto *l = new QLabel(text, &page);
        l->setAlignment(Qt::Alignment(alignment));
        l->setWordWrap(kind == QLatin1String("note"));
        l->setVisible(!kind.startsWith(QLatin1String("hidden")));
        caption = l;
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
    const QStringList faults = captionFaults(&page);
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
            if (const QString f = cutCaption(b); !f.isEmpty())
                faults << QStringLiteral("%1 [%2]: %3").arg(b->objectName(), tr->GetLanguageName(language), f);
        for (int i = 0; i < kConfigPageCount; ++i) {
            TConfigPageBase *page = m_form->Page(TConfigPage(i));
            for (const QString &f : captionFaults(page))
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
