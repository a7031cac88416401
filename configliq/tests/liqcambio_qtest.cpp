// The liquid-injection screen against the simulated liquid ECU (model 99,
// offscreen, fake clock): the general-factor chart driven by the mouse and
// its rebuilds, the skin's grid colours and range balloon, the user's units,
// MAPPA's reset to the default map and what CAMBIO does differently from the
// vehicle screen's page (whose handlers it shares).
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <memory>

#include "ChooseItem.h"
#include "ButtonImage.h"
#include "Clock.h"
#include "ConfigLiqInj.h"
#include "Dialogs.h"
#include "GeneralFactorChart.h"
#include "GridWorkingPoint.h"
#include "Grab.h"
#include "KeyComboBox.h"
#include "LiqScreenFixture.h"
#include "NumericEdit.h"
#include "PageHandlers.h"
#include "Personalisation.h"
#include "QevGrid.h"
#include "QevLabel.h"
#include "QevMatrix.h"
#include "QevVector.h"
#include "SimulatedEcu.h"
#include "ValueEditEx.h"
#include "WinMessages.h"
#include "iodata.h"

namespace {

// The main window's part in the chart's refresh, watching its messages: kind
// 12 reaches the screen there is (as the main window's seam does), counted.
class TNotifyWatch : public QObject {
public:
    explicit TNotifyWatch(const std::unique_ptr<TFormConfigLiqInj> &screen) : m_screen(screen) {}
    int chartNotices = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == qev::TMessageEvent::eventType()) {
            auto *m = static_cast<qev::TMessageEvent *>(e);
            if (m->msg == qev::WM_MAIN_NOTIFY && m->lParam == qev::NotifyLiquidChart && m_screen) {
                ++chartNotices;
                m_screen->RequestGeneralFactorRefresh();
            }
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    const std::unique_ptr<TFormConfigLiqInj> &m_screen;
};

// Counts the wait dialogs made on a screen.
class TChildWatch : public QObject {
public:
    int waitDialogs = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::ChildPolished &&
            qstrcmp(static_cast<QChildEvent *>(e)->child()->metaObject()->className(), "TFormAttesa") == 0)
            ++waitDialogs;
        return QObject::eventFilter(o, e);
    }
};

uint32_t g_colour = 0;
uint32_t PERS_CALL boundColour() { return g_colour; }

}  // namespace

class LiqCambioTest : public QObject, protected liqtest::LiqScreenFixture<> {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void chartDrops_data();
    void chartDrops();
    void hiddenScreenReadsNothing();
    void gridPasteRebuildsOnce();
    void skinColours_data();
    void skinColours();
    void equalLimitsShowNoHint();
    void userUnits();
    void mapResetNo();
    void mapResetYes();
    void signalHiddenByFlag6();
    void emergencyStarts();
    void reducerPressureTyped();
    void cylinderChangeWritesTheSequence();
    void resetRedrawsTheChartOnce();
    void fuelChangeReloads();

private:
    TGeneralFactorChart *chart() const { return m_form->ChartGeneralFactor; }
    // CORREZIONI with the chart in view, over a known curve.
    void openCorrezioni()
    {
        const double times[] = {0, 3, 6, 9, 12, 15, 16, 20, 23};
        const double factors[] = {0.7, 0.8, 0.9, 1.0, 1.0, 1.0, 1.1, 1.2, 1.3};
        for (int i = 0; i < 9; ++i) {
            QVERIFY(m_dm->RifInjGeneralFactor->SetElementValue(times[i], i));
            QVERIFY(m_dm->CoeffInjGeneralFactor->SetElementValue(factors[i], 0, i));
        }
        QTest::mouseClick(m_form->ButtonCorrezioni, Qt::LeftButton);
        m_form->TabCorrezioni->ScrollBox()->ensureWidgetVisible(chart());
        m_form->RefreshGeneralFactorChart();
    }
    // A drag of point `index` to `to` (chart pixels) by the mouse.
    void drag(int index, const QPoint &to)
    {
        QWidget *plot = chart()->Plot();
        const QPoint from = chart()->PixelOf(index);
        QTest::mousePress(plot, Qt::LeftButton, {}, from);
        QTest::mouseMove(plot, (from + to) / 2);
        QTest::mouseMove(plot, to);
        QTest::mouseRelease(plot, Qt::LeftButton, {}, to);
    }
    double breakpoint(int i) const
    {
        double v = 0;
        m_dm->RifInjGeneralFactor->GetElementValue(&v, i);
        return v;
    }
    double factor(int i) const
    {
        double v = 0;
        m_dm->CoeffInjGeneralFactor->GetElementValue(&v, 0, i);
        return v;
    }
    void choose(TKeyComboBox *combo, int index)
    {
        qevtest::chooseItem(combo, index);
    }

    TNotifyWatch m_notify{m_form};
};

void LiqCambioTest::initTestCase()
{
    QEV_VERIFY_READY(prepareEdition());
    m_main.installEventFilter(&m_notify);
}

void LiqCambioTest::init()
{
    m_notify.chartNotices = 0;
    QEV_VERIFY_READY(openScreen());
    QCoreApplication::processEvents();
    m_dialogs.boxes.clear();
}

void LiqCambioTest::cleanup()
{
    closeScreen();
}

// ---- the general-factor chart ------------------------------------------------------

// Where a point is dropped and what the ECU then holds: the factor within the
// axis, the breakpoint only strictly between its neighbours, the ends' x kept.
void LiqCambioTest::chartDrops_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("where");
    QTest::addColumn<double>("wantFactor");  // < 0: about 1.5
    QTest::addColumn<bool>("breakpointMoves");
    QTest::newRow("above the top") << 4 << "above" << 2.0 << false;
    QTest::newRow("below 0") << 4 << "below" << 0.0 << false;
    QTest::newRow("on the neighbour's x") << 4 << "neighbour" << -1.0 << false;
    QTest::newRow("inner point sideways") << 4 << "between" << -1.0 << true;
    QTest::newRow("first point sideways") << 0 << "right" << -1.0 << false;
    QTest::newRow("last point sideways") << 8 << "left" << -1.0 << false;
}

void LiqCambioTest::chartDrops()
{
    QFETCH(int, index);
    QFETCH(QString, where);
    QFETCH(double, wantFactor);
    QFETCH(bool, breakpointMoves);
    openCorrezioni();
    QCOMPARE(chart()->PointCount(), 9);
    const double oldX = breakpoint(index);
    const int plotHeight = chart()->Plot()->height();
    const int y15 = [&] {
        for (int y = 0; y < plotHeight; ++y)
            if (chart()->FactorAt(y) <= 1.5)
                return y;
        return 0;
    }();
    QPoint to = chart()->PixelOf(index);
    if (where == "above")
        to.setY(-40);
    else if (where == "below")
        to.setY(plotHeight + 40);
    else if (where == "neighbour")
        to = {chart()->PixelOf(index + 1).x(), y15};
    else if (where == "between")
        to = {(chart()->PixelOf(index).x() + chart()->PixelOf(index + 1).x()) / 2, y15};
    else if (where == "right")
        to = {chart()->PixelOf(2).x(), y15};
    else
        to = {chart()->PixelOf(6).x(), y15};

    // While dragging only the chart moves; an end point only vertically.
    QWidget *plot = chart()->Plot();
    const int callsBefore = m_ecu.sim()->CallCount();
    QTest::mousePress(plot, Qt::LeftButton, {}, chart()->PixelOf(index));
    QTest::mouseMove(plot, to);
    QCOMPARE(m_ecu.sim()->CallCount(), callsBefore);
    if (index == 0 || index == 8)
        QCOMPARE(chart()->Point(index).x(), oldX);
    QTest::mouseRelease(plot, Qt::LeftButton, {}, to);
    QVERIFY(!m_form->GeneralFactorDragging);

    m_dm->CoeffInjGeneralFactor->Refresh();
    m_dm->RifInjGeneralFactor->Refresh();
    if (wantFactor >= 0)
        QCOMPARE(factor(index), wantFactor);
    else
        QVERIFY2(std::abs(factor(index) - 1.5) < 0.02, qPrintable(QString::number(factor(index))));
    if (breakpointMoves) {
        const double want = std::round(chart()->TimeAt(to.x()) * 10) / 10;
        QCOMPARE(breakpoint(index), want);
        QVERIFY(breakpoint(index) > breakpoint(index - 1) && breakpoint(index) < breakpoint(index + 1));
    } else {
        QCOMPARE(breakpoint(index), oldX);
    }
    // The series holds what the ECU holds.
    for (int i = 0; i < 9; ++i) {
        QCOMPARE(chart()->Point(i).x(), breakpoint(i));
        QCOMPARE(chart()->Point(i).y(), factor(i));
    }
    if (where == "between")
        qevtest::saveGrab(m_form.get(), QStringLiteral("liq_correzioni_chart.png"));
}

// Kind 12 on a hidden screen asks the ECU nothing.
void LiqCambioTest::hiddenScreenReadsNothing()
{
    m_form->hide();
    QCoreApplication::processEvents();
    const int calls = m_ecu.sim()->CallCount();
    qev::sendMessage(&m_main, qev::WM_MAIN_NOTIFY, 0, qev::NotifyLiquidChart);
    m_form->RefreshGeneralFactorChart();
    QCoreApplication::processEvents();
    QCOMPARE(m_ecu.sim()->CallCount(), calls);
}

// A paste of nine cells on the factor grid: nine notices, one rebuild (when
// control returns to the event loop), showing the pasted factors.
void LiqCambioTest::gridPasteRebuildsOnce()
{
    openCorrezioni();
    // What one rebuild asks of the ECU.
    int calls = m_ecu.sim()->CallCount();
    m_form->RefreshGeneralFactorChart();
    const int oneRebuild = m_ecu.sim()->CallCount() - calls;
    QVERIFY(oneRebuild > 0);

    TQevGrid *grid = m_form->TabCorrezioni->DrawGridInjGeneralFactor;
    QTest::mouseClick(grid, Qt::LeftButton, {},
                      grid->CellRect(grid->FixedCols(), grid->FixedRows()).center());
    QStringList cells;
    for (int i = 0; i < 9; ++i)
        cells << QString::number(1.0 + i * 0.05, 'f', 2);
    QApplication::clipboard()->setText(cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n"));
    m_form->PopupMappaPopup(grid);
    m_notify.chartNotices = 0;
    m_form->MenuIncolla->trigger();
    QCOMPARE(m_notify.chartNotices, 9);
    calls = m_ecu.sim()->CallCount();
    QCoreApplication::processEvents();
    QCOMPARE(m_ecu.sim()->CallCount() - calls, oneRebuild);
    for (int i = 0; i < 9; ++i)
        QVERIFY(std::abs(chart()->Point(i).y() - (1.0 + i * 0.05)) < 0.006);
}

// ---- skin, hints, units ----------------------------------------------------------

void LiqCambioTest::skinColours_data()
{
    QTest::addColumn<uint>("colour");
    QTest::addColumn<uint>("activeRef");
    QTest::addColumn<int>("scale");
    QTest::newRow("green") << 0x498407u << 0x42C27Cu << int(scGreen);
    QTest::newRow("blue") << 0xB36A2Eu << 0x6F421Du << int(scBlue);
    QTest::newRow("another") << 0x4080FFu << 0x080071u << int(scRed);
}

void LiqCambioTest::skinColours()
{
    QFETCH(uint, colour);
    QFETCH(uint, activeRef);
    QFETCH(int, scale);
    g_colour = colour;
    TPersGetters getters = m_pers.getters();
    getters.GetDefInterColor = boundColour;
    TPersonalisation skinned;
    QVERIFY(skinned.bind(getters));
    qevtest::TTestDataModule dm(skinned, &m_clock, &m_dialogs, nullptr);
    TFormConfigLiqInj form(dm, &m_dialogs);
    QCOMPARE(form.InterfaceColour, colour);
    QCOMPARE(form.InterfaceColourRed, int(colour & 0xFF));
    QCOMPARE(form.InterfaceColourBlue, int(colour >> 16));
    const QList<TQevGrid *> grids = form.findChildren<TQevGrid *>();
    QVERIFY(!grids.isEmpty());
    for (TQevGrid *g : grids) {
        QCOMPARE(int(g->SkinColor()), scale);
        if (g->WorkingPoint())
            QCOMPARE(g->WorkingPoint()->ActiveRefColor(), activeRef);
    }
    // The value editors take the range balloon.
    TValueEditEx *edit = form.TabCambio->EditGiriMinPassGas;
    QVERIFY(edit->OnEnter);
    QCOMPARE(edit->SkinStyle(), asShape);
}

void LiqCambioTest::equalLimitsShowNoHint()
{
    TValueEditEx *edit = m_form->TabCambio->EditGiriMinPassGas;
    TQevNumber *item = edit->Value();
    QVERIFY(item);
    const double lo = item->ValueMin(), hi = item->ValueMax();
    QVERIFY(lo < hi);
    m_form->ValueEditExEnter(edit);
    QCOMPARE(m_form->BalloonHint->Field(), edit);
    QCOMPARE(m_form->BalloonHint->Title(), pagehandlers::RangeTitle(lo, hi));
    m_form->ValueEditExExit(edit);
    QVERIFY(m_form->BalloonHint->isHidden());
    item->SetValueMax(lo);
    m_form->ValueEditExEnter(edit);
    QVERIFY(m_form->BalloonHint->isHidden());
    item->SetValueMax(hi);
}

// psi and °F: bar edits and labels to psi, millibar edits to milli-psi, the
// temperatures to °F; a second show relabels nothing; after a translation
// (which returns the labels to bar) the next show is right again.
void LiqCambioTest::userUnits()
{
    m_dm->SetPressureUnitUser(muPsi);
    m_dm->SetTemperatureUnitUser(muFahrenheit);
    const auto check = [this] {
        int psi = 0;
        for (TNumericEdit *e : m_form->findChildren<TNumericEdit *>()) {
            if (!e->MeasureUnitEnable() || qstrcmp(e->metaObject()->className(), "TNumericEdit") != 0)
                continue;
            const TEnumMeasureUnit u = e->MeasureUnitUser();
            QVERIFY2(u != muBar && u != muMilliBar && u != muCelsius && u != muMilliBarOnV, qPrintable(e->objectName()));
            if (u == muPsi && e->UseUnitLabel()) {
                ++psi;
                QCOMPARE(e->UnitLabel()->text(), m_form->UnitText(5));
            }
            if (u == muMilliPsi && e->UseUnitLabel())
                QCOMPARE(e->UnitLabel()->text(), m_form->UnitText(11));
            if (u == muFahrenheit && e->UseUnitLabel())
                QCOMPARE(e->UnitLabel()->text(), m_form->UnitText(2));
        }
        for (TQevLabel *l : m_form->findChildren<TQevLabel *>())
            if (l->MeasureUnitEnable() && (l->MeasureUnitUser() == muPsi || l->MeasureUnitUser() == muBar))
                QCOMPARE(l->MeasureUnitUser(), muPsi);
        QVERIFY(psi > 0);
    };
    m_form->hide();
    m_form->show();
    check();
    QCOMPARE(m_form->CaptionPressureUnit, muPsi);
    QCOMPARE(m_form->CaptionTemperatureUnit, muFahrenheit);
    // A second show relabels nothing: a label changed by hand stays.
    TNumericEdit *riduttore = m_form->TabCambio->EditRiduttore;
    riduttore->Frame()->SetUnitText(QStringLiteral("x"));
    m_form->hide();
    m_form->show();
    QCOMPARE(riduttore->UnitLabel()->text(), QStringLiteral("x"));
    // A translation returns the labels to bar; the next show to psi.
    m_form->TranslateForm();
    QCOMPARE(riduttore->UnitLabel()->text(), m_form->UnitText(4));
    m_form->hide();
    m_form->show();
    check();
    QCOMPARE(riduttore->UnitLabel()->text(), m_form->UnitText(5));
}

// ---- map reset ---------------------------------------------------------------------

void LiqCambioTest::mapResetNo()
{
    QTest::mouseClick(m_form->ButtonMappa, Qt::LeftButton);
    m_form->TimerDati->setInterval(3600 * 1000);  // running, but no tick during the test
    m_form->TimerDati->start();
    QCoreApplication::processEvents();
    const int calls = m_ecu.sim()->CallCount();
    m_dialogs.queueAnswer(qev::BtnNo);
    QTest::mouseClick(m_form->TabKCoefficienti->ButtonAzzeraMappa, Qt::LeftButton);
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, m_form->UnitText(40));
    QCOMPARE(m_dialogs.boxes[0].defaultButton, int(qev::BtnNo));
    QCOMPARE(m_ecu.sim()->CallCount(), calls);
    QVERIFY(m_form->TimerDati->isActive());
}

// Yes: the built-in default map of this ECU, fuel, mode and injector is
// written to the ECU, under the wait dialog.
void LiqCambioTest::mapResetYes()
{
    QTest::mouseClick(m_form->ButtonMappa, Qt::LeftButton);
    TQevMatrix *map = m_form->TabKCoefficienti->DrawGridInjPressureFactor->Data();
    QVERIFY(map->Refresh());
    const int r = map->RawValue(2, 3);
    // The default as the edition holds it: a fresh load of the same resource.
    QVERIFY(map->SetElementValue(map->EcuToUser(r == 10 ? 20 : 10), 2, 3));
    const int changed = map->RawValue(2, 3);
    m_form->TimerDati->start();
    m_dialogs.queueAnswer(qev::BtnYes);
    QTest::mouseClick(m_form->TabKCoefficienti->ButtonAzzeraMappa, Qt::LeftButton);
    QVERIFY(m_form->TimerDati->isActive());
    QVERIFY(!m_dialogs.busy());
    QVERIFY(map->Refresh());
    QVERIFY(map->RawValue(2, 3) != changed);
    const int reset = map->RawValue(2, 3);
    // A second reset writes the same map: it is the default's.
    QVERIFY(map->SetElementValue(map->EcuToUser(changed), 2, 3));
    m_dialogs.queueAnswer(qev::BtnYes);
    QTest::mouseClick(m_form->TabKCoefficienti->ButtonAzzeraMappa, Qt::LeftButton);
    QVERIFY(map->Refresh());
    QCOMPARE(map->RawValue(2, 3), reset);
}

// ---- CAMBIO ----------------------------------------------------------------------

void LiqCambioTest::signalHiddenByFlag6()
{
    liq::TTabCambio *p = m_form->TabCambio;
    for (bool flag6 : {false, true}) {
        QVERIFY(m_dm->SetGeneralFlag(6, flag6));
        p->TabShow();
        QCOMPARE(p->ComboSegnaleGiri->isVisible(), !flag6);
        QCOMPARE(p->LabelSegnaleGiri->isVisible(), !flag6);
        QCOMPARE(p->ComboAccensione->isVisible(), !flag6);
        QCOMPARE(p->LabelAccensione->isVisible(), !flag6);
        // The reducer controls are never shown here.
        QVERIFY(!p->ComboRiduttore->isVisible());
        QVERIFY(!p->EditRiduttore->isVisible());
    }
    // Shown, the other signal chosen from the list and Enter is written.
    QVERIFY(m_dm->SetGeneralFlag(6, false));
    p->TabShow();
    const bool weak = m_dm->GetWeakRpmSignal();
    choose(p->ComboSegnaleGiri, weak ? 0 : 1);
    QTest::keyClick(p->ComboSegnaleGiri, Qt::Key_Return);
    QCOMPARE(bool(m_dm->GetWeakRpmSignal()), !weak);
}

// The reducer edit (kept hidden here) takes a typed pressure as the vehicle
// screen's does: No shows the last pressure again, Yes applies it.
void LiqCambioTest::reducerPressureTyped()
{
    TNumericEdit *e = m_form->TabCambio->EditRiduttore;
    e->SetLimits(0.5, 7.5);
    e->SetValue(1.2);
    m_form->State.ShownReducerPressure = e->HeldValue();
    const int calls = m_ecu.sim()->CallCount();
    auto type = [e](const char *text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, QString::fromLatin1(text));
        QTest::keyClick(e, Qt::Key_Return);
    };
    m_dialogs.queueAnswer(qev::BtnNo);
    type("1.6");
    QCOMPARE(e->HeldValue(), 1.2);
    QCOMPARE(m_ecu.sim()->CallCount(), calls);
    m_dialogs.queueAnswer(qev::BtnYes);
    type("1.6");
    QCOMPARE(m_form->State.ShownReducerPressure, 1.6);
    QVERIFY(m_ecu.sim()->CallCount() > calls);
    QVERIFY(!m_dialogs.busy());
}

// Emergency starts: enabled by the ECU's capability, "n/" from parameter 78,
// Enter writes nothing, the button clears the counter.
void LiqCambioTest::emergencyStarts()
{
    liq::TTabCambio *p = m_form->TabCambio;
    QVERIFY(m_dm->SetParamValue(78, 7));
    p->TabShow();
    QCOMPARE(p->LabelPartenze->text(), QStringLiteral("7/"));
    QCOMPARE(p->EditPartenzeEmergenza->isEnabled(), m_dm->HasEmergencyStarts());
    QCOMPARE(p->LabelPartenzeEmergenza->isEnabled(), m_dm->HasEmergencyStarts());
    QVERIFY(p->ButtonPartenze->isVisible());
    const double stored = m_dm->GetParamValue(213);
    p->EditPartenzeEmergenza->setFocus();
    QTest::keyClicks(p->EditPartenzeEmergenza, QStringLiteral("9"));
    QTest::keyClick(p->EditPartenzeEmergenza, Qt::Key_Return);
    QCOMPARE(m_dm->GetParamValue(213), stored);
    QTest::mouseClick(p->ButtonPartenze, Qt::LeftButton);
    QCOMPARE(m_dm->GetParamValue(78), 0.0);
    QCOMPARE(p->LabelPartenze->text(), QStringLiteral("0/"));
}

// A new cylinder count writes the default injection sequence and touches
// nothing of the acquisition.
void LiqCambioTest::cylinderChangeWritesTheSequence()
{
    liq::TTabCambio *p = m_form->TabCambio;
    QVERIFY(p->ComboCilindri->count() >= 2);
    const int other = p->ComboCilindri->currentIndex() == 0 ? 1 : 0;
    const int cylinders = p->ComboCilindri->itemData(other).toInt();
    QVERIFY(m_dm->SetGeneralFlag(27, true));
    QVERIFY(m_dm->SetInjectionSequence(0, 0, 3));
    QVERIFY(m_dm->SetInjectionSequence(0, 3, 0));
    choose(p->ComboCilindri, other);
    QCOMPARE(int(m_dm->GetParamValue(52)), cylinders);
    QVERIFY(!m_dm->GetGeneralFlag(27));
    // The sequence is the default one for the count written.
    std::vector<int> written;
    for (int bank = 0; bank < 2; ++bank)
        for (int slot = 0; slot < 8; ++slot)
            written.push_back(m_dm->GetInjectionSequence(bank, slot));
    QVERIFY(m_dm->IsAlternateLayout() ? m_dm->SetDefaultInjectionSequence2() : m_dm->SetDefaultInjectionSequence());
    size_t k = 0;
    for (int bank = 0; bank < 2; ++bank)
        for (int slot = 0; slot < 8; ++slot)
            QCOMPARE(m_dm->GetInjectionSequence(bank, slot), written[k++]);
}

// The ECU reset through the main window's action: the chart is rebuilt once,
// after the reconnection, from what the ECU then holds.
void LiqCambioTest::resetRedrawsTheChartOnce()
{
    openCorrezioni();
    QTest::mouseClick(m_form->ButtonCambio, Qt::LeftButton);
    // The main window's reset: it writes a factor (a notice) and reconnects.
    auto *reset = new QAction(&m_main);
    reset->setObjectName(QStringLiteral("ActionResetDaPc"));
    int chartCallsDuringReset = -1;
    QObject::connect(reset, &QAction::triggered, &m_main, [&] {
        QVERIFY(m_form->ChartRefreshSuppressed);
        // A changed value also clears the official flag in the ECU when it is set.
        const int flagClear = m_dm->IsOfficialConfiguration() ? 1 : 0;
        const int before = m_ecu.sim()->CallCount();
        QVERIFY(m_dm->CoeffInjGeneralFactor->SetElementValue(1.25, 0, 3));
        QCoreApplication::processEvents();
        chartCallsDuringReset = m_ecu.sim()->CallCount() - before - flagClear;
    });
    m_form->OwnerWindow = &m_main;
    QTest::mouseClick(m_form->TabCambio->ButtonReset, Qt::LeftButton);
    QVERIFY(!m_form->ChartRefreshSuppressed);
    QVERIFY(m_form->TimerDati->isActive());
    QCOMPARE(chartCallsDuringReset, 1);  // the write alone: no rebuild while suppressed
    QCOMPARE(chart()->Point(3).y(), 1.25);
    // No rebuild once control is back in the event loop (a rebuild reads the
    // ECU 20 times; the link's own poll may still make a call on a slow run).
    m_form->TimerDati->stop();
    const int calls = m_ecu.sim()->CallCount();
    QCoreApplication::processEvents();
    QVERIFY2(m_ecu.sim()->CallCount() - calls < 20, "the chart was rebuilt again");
    delete reset;
    m_form->OwnerWindow = nullptr;
}

// LPG to CNG: the question, the wait dialog, the page back on CNG.
void LiqCambioTest::fuelChangeReloads()
{
    liq::TTabCambio *p = m_form->TabCambio;
    QCOMPARE(p->ComboCarburante->currentIndex(), 0);
    m_dialogs.queueAnswer(qev::BtnNo);
    choose(p->ComboCarburante, 1);
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, m_form->UnitText(21));
    QCOMPARE(p->ComboCarburante->currentIndex(), 0);
    QVERIFY(!m_dm->GetGeneralFlag(1));

    // The wait dialog: made on the screen while the default data load.
    TChildWatch watch;
    m_form->installEventFilter(&watch);
    m_form->TimerDati->start();
    m_dialogs.queueAnswer(qev::BtnYes);
    choose(p->ComboCarburante, 1);
    QVERIFY(m_dm->GetGeneralFlag(1));
    QCOMPARE(p->ComboCarburante->currentIndex(), 1);
    QCOMPARE(m_form->State.LastFuelIndex, 1);
    QVERIFY(m_form->TimerDati->isActive());
    QVERIFY(!m_dialogs.busy());
    QCOMPARE(watch.waitDialogs, 1);
    for (QWidget *w : m_form->findChildren<QWidget *>())
        QVERIFY(qstrcmp(w->metaObject()->className(), "TFormAttesa") != 0);  // gone again
    qevtest::saveGrab(m_form.get(), QStringLiteral("liq_cambio_cng.png"));
}

QTEST_MAIN(LiqCambioTest)
#include "liqcambio_qtest.moc"
