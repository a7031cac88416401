// Every caption of the configuration screen fits its control in every
// language of the language library and in both unit sets: no label, check
// box, radio button or button cuts its translated text, a wrapped note has
// the height of all its lines, no label's text runs under a field shown beside
// it, no edit cuts its value (nor either limit), and every grid cell shows its
// value whole.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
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
#include "TabAutoTar.h"
#include "TransferBlock.h"
#include "TransferEngine.h"
#include "Translator.h"
#include "iodata.h"

namespace {

// A field's back shape runs past the panel that holds it: the panel's edge
// cuts its rounded end and its unit.
QStringList shapesPastTheirPanel(QWidget *page)
{
    QStringList faults;
    for (QWidget *f : page->findChildren<QWidget *>()) {
        TSkinFrame *frame = qevtest::controlSkinFrame(f);
        if (!frame || !f->isVisibleTo(page) || !frame->BackShape() || !frame->BackShape()->isVisibleTo(page))
            continue;
        const QRect shape = frame->BackShape()->geometry();
        if (!frame->BackShape()->parentWidget()->rect().contains(shape))
            faults << QStringLiteral("%1: its back shape (%2..%3) runs past %4 (0..%5)")
                          .arg(f->objectName())
                          .arg(shape.left())
                          .arg(shape.right() + 1)
                          .arg(frame->BackShape()->parentWidget()->objectName())
                          .arg(frame->BackShape()->parentWidget()->width());
    }
    return faults;
}

// A label's text that reaches within a few pixels of a field shown beside it
// reads as one with the field.
QStringList labelsTouchingFields(QWidget *page)
{
    constexpr int kClearance = 4;
    const qevtest::CaptionFitHooks hooks = qevtest::controlHooks();
    QList<QWidget *> fields;
    for (QWidget *w : page->findChildren<QWidget *>())
        if (qevtest::isField(w) && w->isVisibleTo(page) && !w->objectName().isEmpty() &&
            !w->objectName().startsWith(QLatin1String("qt_")))
            fields.append(w);
    QStringList faults;
    for (QLabel *l : page->findChildren<QLabel *>()) {
        if (l->objectName().isEmpty() || l->text().isEmpty() || !l->pixmap().isNull() || !l->isVisibleTo(page) ||
            l->wordWrap())
            continue;
        const QRect text = qevtest::labelTextRect(l, page);
        const QRect near = text.adjusted(0, 0, kClearance, 0);
        for (QWidget *f : fields) {
            const QRect field = qevtest::fieldRect(f, page, hooks);
            if (f->isAncestorOf(l) || text.intersects(field) || !near.intersects(field))
                continue;
            if (TSkinFrame *frame = qevtest::controlSkinFrame(f); frame && frame->UnitLabel() == l)
                continue;
            faults << QStringLiteral("%1: \"%2\" ends %3 px before %4").arg(l->objectName(), l->text()).arg(
                          field.left() - text.right() - 1).arg(f->objectName());
        }
    }
    return faults;
}

// Labels the connected ECU fills: each text it may show there, whole.
QStringList ecuTextFaults(TFormConfig &form)
{
    QStringList faults;
    // The OBD connection the ECU found, named as the OBD type list names it.
    QLabel *found = form.TabAutoTar->LabelCurrObdConnectionTypeResult;
    const QString held = found->text();
    for (int i = 0; i < form.TabAutoTar->ComboTipoObd->count(); ++i) {
        found->setText(form.TabAutoTar->ComboTipoObd->itemText(i));
        if (const QString f = qevtest::controlCutCaptionText(found); !f.isEmpty())
            faults << QStringLiteral("%1: %2").arg(found->objectName(), f);
    }
    found->setText(held);
    return faults;
}

}  // namespace

class ConfigTextsFitTest : public QObject, protected qevtest::FormConfigFixture<> {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void faultsFound_data();
    void faultsFound();
    void captionsFitInEveryLanguage_data();
    void captionsFitInEveryLanguage();
    void pagesFitTheirArea_data();
    void pagesFitTheirArea();
};

void ConfigTextsFitTest::initTestCase()
{
    QEV_VERIFY_READY(prepareEdition());
    m_dm = makeDataModule();
    QVERIFY(m_dm->Translator()->IsLoaded());
    openForm();
    // The values of a real configuration: the built-in default, as the
    // program loads it without an ECU.
    QVERIFY(loadBuiltInDefault());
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
    QTest::newRow("edit shows its value") << "edit" << QRect(10, 10, 110, 24) << left << false;
    QTest::newRow("edit cuts its value") << "edit" << QRect(10, 10, 40, 24) << left << true;
    QTest::newRow("edit cuts its maximum") << "edit at 0" << QRect(10, 10, 40, 24) << left << true;
    QTest::newRow("grid cells hold their texts") << "grid" << QRect(10, 10, 400, 40) << left << false;
    QTest::newRow("grid cells cut their texts") << "grid" << QRect(10, 10, 120, 40) << left << true;
    QTest::newRow("grid cell text drawn right-aligned past its cell") << "grid right" << QRect(10, 10, 120, 40) << left
                                                                      << true;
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
    } else if (kind.startsWith(QLatin1String("edit"))) {
        // Values to 12345.67 shown; at 0 only its maximum is long.
        auto *e = new TNumericEdit(&page);
        e->SetPrecision(0.01);
        e->SetLimits(0, 12345.67);
        e->SetValue(kind == QLatin1String("edit") ? 12345.67 : 0);
        caption = e;
    } else if (kind.startsWith(QLatin1String("grid"))) {
        // Four columns of "-12.34" drawn by the grid's callback.
        auto *g = new QevDrawGrid(&page);
        g->SetColCount(4);
        g->SetRowCount(2);
        g->SetFixedCols(0);
        g->SetFixedRows(0);
        const Qt::Alignment align = kind == QLatin1String("grid") ? Qt::AlignCenter : Qt::AlignRight;
        g->OnDrawCell = [align](QevDrawGrid *, int, int, const QRect &rect, unsigned, QPainter &p) {
            p.drawText(rect, int(align | Qt::AlignVCenter), QStringLiteral("-12.34"));
        };
        g->setGeometry(bounds);
        g->SetDefaultColWidth(bounds.width() / 4 - 1);
        g->SetDefaultRowHeight(bounds.height() / 2 - 1);
        caption = g;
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
    QTest::addColumn<bool>("psi");  // psi and Fahrenheit, else bar and Celsius
    QTest::newRow("as built") << false << false;
    // The screen's show lays it out for the ECU model and moves a few panels.
    QTest::newRow("shown") << true << false;
    QTest::newRow("shown in psi and Fahrenheit") << true << true;
}

void ConfigTextsFitTest::captionsFitInEveryLanguage()
{
    QFETCH(bool, shown);
    QFETCH(bool, psi);
    m_dm->SetPressureUnitUser(psi ? muPsi : muBar);
    m_dm->SetTemperatureUnitUser(psi ? muFahrenheit : muCelsius);
    if (shown) {
        m_form->show();
        // The offscreen screen is smaller than the design: its size again.
        m_form->setWindowState(Qt::WindowNoState);
    }
    m_form->resize(1024, 745);
    const QString units = psi ? QStringLiteral("_psi") : QString();
    TTranslator *tr = m_dm->Translator();
    QVERIFY(tr->LanguageCount() >= 2);
    const bool grab = !qevtest::grabFolder().isEmpty();
    QStringList faults;
    for (int language = 0; language < tr->LanguageCount(); ++language) {
        tr->SetLanguage(language);
        m_form->TranslateForm();
        m_form->RelabelMeasureUnits();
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
                              QStringLiteral("textsfit_cellchange_%1%2%3.png").arg(language).arg(shown ? "_shown" : "", units));
        for (int i = 0; i < kConfigPageCount; ++i) {
            TConfigPageBase *page = m_form->Page(TConfigPage(i));
            // The page as its show handler fills it.
            if (shown)
                m_form->SetActivePage(TConfigPage(i));
            QStringList pageFaults =
                qevtest::controlCaptionFaults(page) + shapesPastTheirPanel(page) + labelsTouchingFields(page);
            if (page == m_form->TabAutoTar)
                pageFaults += ecuTextFaults(*m_form);
            for (const QString &f : pageFaults)
                faults << QStringLiteral("%1 [%2]: %3").arg(page->objectName(), tr->GetLanguageName(language), f);
            if (!grab)
                continue;
            // Looked at by eye (QEV_GRAB_DIR): the screen on the page, and the
            // page with every named component shown.
            m_form->SetActivePage(TConfigPage(i));
            const QString name =
                QStringLiteral("textsfit_%1_%2%3%4").arg(page->objectName()).arg(language).arg(shown ? "_shown" : "", units);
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
    m_dm->SetPressureUnitUser(muBar);
    m_dm->SetTemperatureUnitUser(muCelsius);
    tr->SetLanguage(0);
    for (const QString &f : faults)
        qWarning("%s", qPrintable(f));
    QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) +
                                          QStringLiteral(" captions cut or under a field (listed above)")));
}

void ConfigTextsFitTest::pagesFitTheirArea_data()
{
    QTest::addColumn<int>("page");
    for (int i = 0; i < kConfigPageCount; ++i)
        if (TConfigPage(i) != TConfigPage::Test)  // never opened on this screen
            QTest::newRow(qPrintable(m_form->Page(TConfigPage(i))->objectName())) << i;
}

// Shown at 1024 x 745, each page fits the area below the tab row: no scroll
// bar, nothing beyond the area's edges.
void ConfigTextsFitTest::pagesFitTheirArea()
{
    QFETCH(int, page);
    m_form->show();
    m_form->setWindowState(Qt::WindowNoState);
    m_form->resize(1024, 745);
    m_form->SetActivePage(TConfigPage(page));
    TConfigPageBase *p = m_form->Page(TConfigPage(page));
    const QSize area = m_form->PageScrollBox->viewport()->size();
    QStringList beyond;
    for (QWidget *w : p->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(p) && (w->geometry().bottom() >= area.height() || w->geometry().right() >= area.width()))
            beyond << QStringLiteral("%1 reaches %2, %3").arg(w->objectName()).arg(w->geometry().right() + 1).arg(
                          w->geometry().bottom() + 1);
    // Nor is the page itself left taller than the area (a scroll bar over nothing).
    if (m_form->PageControl->height() > area.height())
        beyond << QStringLiteral("the page is %1 high").arg(m_form->PageControl->height());
    m_form->hide();
    QVERIFY2(beyond.isEmpty(), qPrintable(QStringLiteral("area %1 x %2: ").arg(area.width()).arg(area.height()) +
                                          beyond.join(QStringLiteral("; "))));
}

QTEST_MAIN(ConfigTextsFitTest)
#include "configtextsfit_qtest.moc"
