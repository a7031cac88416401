// The liquid-injection screen against the simulated liquid ECU (model 99,
// offscreen, fake clock): what its live tick adds to the vehicle screen's
// (one marker when extra injections start, the OBD block's rhythm by page,
// a steady tick repainting nothing), the map popup and the breakpoint edits
// of the temperature tables.
#include <QLineEdit>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QMenu>
#include <QPaintEvent>
#include <QRegion>
#include <QSet>
#include <QTimer>
#include <QtTest>
#include <vector>

#include "ButtonImage.h"
#include "CellChangeAnswer.h"
#include "Clock.h"
#include "ConfigLiqInj.h"
#include "Dialogs.h"
#include "EcuSim.h"
#include "GridReference.h"
#include "GridWorkingPoint.h"
#include "FakeScopeChart.h"
#include "Grab.h"
#include "LiqScreenFixture.h"
#include "ModMappa.h"
#include "QevDrawGrid.h"
#include "QevGrid.h"
#include "QevLabel.h"
#include "QevMatrix.h"
#include "QevPacketData.h"
#include "SimulatedEcu.h"
#include "Translator.h"
#include "iodata.h"

using liq::TLiqPage;

namespace {

// The region a widget was asked to paint.
class TPaintRegion : public QObject {
public:
    QRegion region;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            region += static_cast<QPaintEvent *>(e)->region();
        return QObject::eventFilter(o, e);
    }
};

// Counts the paint events of every widget.
class TPaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(o, e);
    }
};

}  // namespace

class ConfigLiqLiveTest : public QObject, protected liqtest::LiqScreenFixture<> {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void extraInjectionGivesOneMarker();
    void obdBlockByPage();
    void steadyTickRepaintsNothing();
    void filterPointFollowsTheEngine();
    void filterMarkerTakesTheFractionOfABar();
    void filterLiveCellLeavesTheFirstCell();
    void pressureMapPointFollowsTheEngine();
    void pageGridsEditThroughThisScreen();
    void breakpointEdits_data();
    void breakpointEdits();
    void breakpointStoredEqualIsRefused();
    void breakpointCancelled();
    void popupFollowsTheGrid();
    void pasteThenUndo();

private:
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            m_form->TimerDatiTimer();
    }
    void live(const char *bytes) { QVERIFY2(m_ecu.setSwitch("packet_byte", bytes), qPrintable(m_ecu.errorString())); }
    // The next cell-change dialog: types `text`, picks the mode by its
    // Alt+letter (-1: as offered) and presses Enter, or Escape when `cancel`.
    void answerCellDialog(const QString &text, int modeKey = -1, bool cancel = false)
    {
        qevtest::answerCellDialog(m_form->CellChangeDialog, text, modeKey, nullptr, cancel);
    }
    // Double click on a breakpoint of the changeover-delay table (or of the
    // cold-cranking table).
    void doubleClickBreakpoint(int col, bool coldCranking = false)
    {
        TQevGrid *g = coldCranking ? m_form->TabCorrezioni->GridColdCrankingFuelFactor
                                   : m_form->TabCambio->DrawGridRitardoCambio;
        QTest::mouseDClick(g, Qt::LeftButton, {}, g->CellRect(col, 0).center());
    }
    // The changeover-delay table's six breakpoints, or the cold-cranking table's eight.
    void setBreakpoints(const std::vector<int> &b, bool coldCranking = false)
    {
        for (int i = 0; i < int(b.size()); ++i)
            QVERIFY(coldCranking ? m_dm->SetRifColdCranking(i, b[size_t(i)])
                                 : m_dm->SetRifTempCambio(i, b[size_t(i)]));
        m_dm->ClearModified();
    }
    std::vector<int> breakpoints(bool coldCranking = false) const
    {
        std::vector<int> b;
        for (int i = 0; i < (coldCranking ? 8 : 6); ++i)
            b.push_back(coldCranking ? m_dm->GetRifColdCranking(i) : m_dm->GetRifTempCambio(i));
        return b;
    }

    qevtest::FakeScopeChart m_chart;
};

void ConfigLiqLiveTest::initTestCase()
{
    QEV_VERIFY_READY(prepareEdition());
}

// No extra injections at the start; the screen made after the reducer curve.
void ConfigLiqLiveTest::init()
{
    QEV_VERIFY_READY(connectEcu());
    m_dm->BuildReducerTempCurve(false);
    live("1:10:0,1:11:0,1:13:0");
    m_chart.ecuMarkers = 0;
    QEV_VERIFY_READY(showScreen());
}

void ConfigLiqLiveTest::cleanup()
{
    closeScreen();
}

void ConfigLiqLiveTest::extraInjectionGivesOneMarker()
{
    QVERIFY(m_dm->AreLiveLedsEnabled());
    tick();
    QCOMPARE(m_chart.ecuMarkers, 0);
    live("1:10:0,1:11:0x01,1:13:0");
    tick(10);
    QCOMPARE(m_chart.ecuMarkers, 1);
    QVERIFY(m_form->LedExtraIniettateBenzinaVerde->isVisible());
    QVERIFY(!m_form->LedExtraIniettateBenzinaGrigio->isVisible());
    live("1:10:0,1:11:0,1:13:0");
    tick();
    QVERIFY(m_form->LedExtraIniettateBenzinaGrigio->isVisible());
    QCOMPARE(m_chart.ecuMarkers, 1);
}

// The OBD block reads packet 8 on every tick on MAPPA (and CAMBIO), on every
// sixth elsewhere.
void ConfigLiqLiveTest::obdBlockByPage()
{
    const auto readOnNextTick = [this] {
        m_form->LiveInfoPacket.length = -1;
        tick();
        return m_form->LiveInfoPacket.length != -1;
    };
    QTest::mouseClick(m_form->ButtonMappa, Qt::LeftButton);
    for (int i = 0; i < 7; ++i)
        QVERIFY(readOnNextTick());
    // Elsewhere every sixth tick: over 36 ticks six reads, six ticks apart.
    QTest::mouseClick(m_form->ButtonLambda, Qt::LeftButton);
    std::vector<int> reads;
    for (int i = 0; i < 36; ++i)
        if (readOnNextTick())
            reads.push_back(i);
    QCOMPARE(int(reads.size()), 6);
    for (size_t i = 1; i < reads.size(); ++i)
        QCOMPARE(reads[i] - reads[i - 1], 6);
    // A read of packet 8 that fails leaves the block "not available".
    QTest::mouseClick(m_form->ButtonMappa, Qt::LeftButton);
    live("8:0:0x06,8:5:200");
    tick();
    QVERIFY(m_form->TabKCoefficienti->LabCorrSlow0->text() != m_form->NotAvailableText());
    // A second bank shows its values, and the first bank's value pictures,
    // which carry no text of their own.
    live("8:0:0x06,8:1:0x06,8:5:200,8:7:150");
    tick();
    auto *k = m_form->TabKCoefficienti;
    for (QLabel *l : {k->LabCorrSlow1, k->LabCorrFast1, k->ImageCorrSlow0, k->ImageCorrFast0})
        QVERIFY2(!l->isHidden(), qPrintable(l->objectName()));
    QCOMPARE(k->ImageCorrSlow0->text(), QString());
    QCOMPARE(k->ImageCorrFast0->text(), QString());
    QVERIFY(m_ecu.setSwitch("fail_packet", "8:1"));
    tick();
    QCOMPARE(m_form->TabKCoefficienti->LabCorrSlow0->text(), m_form->NotAvailableText());
}

void ConfigLiqLiveTest::steadyTickRepaintsNothing()
{
    QVERIFY(m_ecu.setSwitch("engine", "off"));
    QTest::mouseClick(m_form->ButtonCambio, Qt::LeftButton);
    tick(8);
    QCoreApplication::processEvents();
    TPaintCounter counter;
    qApp->installEventFilter(&counter);
    tick(4);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&counter);
    QCOMPARE(counter.paints, 0);
}

// The filter map's marker moves with the rpm; a K map of another size
// rebuilds the limits the search uses.
void ConfigLiqLiveTest::filterPointFollowsTheEngine()
{
    auto *tab = m_form->PageTabBar->findChild<QAbstractButton *>(QStringLiteral("PageTabTabFiltroBenzina"));
    QVERIFY(tab);
    QTest::mouseClick(tab, Qt::LeftButton);
    QCOMPARE(m_form->ActivePage(), m_form->Page(TLiqPage::FiltroBenzina));
    for (int c = 0; c < m_dm->GetKMapColCount(); ++c)
        QVERIFY(m_dm->SetRifGiriK(c, 1000 + 500 * c));
    m_form->ComputeKMapCellLimits();
    tick();
    m_form->State.LiveRpm = 0;
    m_form->UpdateFilterMapWorkingPoint();
    QCOMPARE(m_form->FilterLiveCol, 0);
    m_form->State.LiveRpm = 100000;
    m_form->UpdateFilterMapWorkingPoint();
    QCOMPARE(m_form->FilterLiveCol, m_dm->GetKMapColCount() - 1);
    const QRect last = m_form->TabFiltroBenzina->DrawGridFiltro->CellRect(m_dm->GetKMapColCount(), 1);
    QCOMPARE(m_form->KMapMarkerX, last.right());
    QVERIFY(m_dm->SetKMapSize(8, 8));
    for (int c = 0; c < 8; ++c)
        QVERIFY(m_dm->SetRifGiriK(c, 1000 + 500 * c));
    m_form->FormResize();
    m_form->UpdateFilterMapWorkingPoint();
    QCOMPARE(m_form->FilterLiveCol, 7);
    QCOMPARE(int(m_form->KMapRpmLimits.size()), 9);
}

// The filter map's marker stands by the live manifold pressure as the ECU
// sends it, fraction of a bar and all: with rows at 0.1 .. 1.2 bar, 0.40 bar
// is row 3's breakpoint, at the cell's middle.
void ConfigLiqLiveTest::filterMarkerTakesTheFractionOfABar()
{
    QVERIFY(m_dm->SetKMapSize(12, m_dm->GetKMapColCount()));
    for (int r = 0; r < 12; ++r)
        QVERIFY(m_dm->SetFilterRowTime(r, (r + 1) / 10.0));
    m_form->FormResize();
    m_form->ComputeFilterMapCellLimits();
    auto *tab = m_form->PageTabBar->findChild<QAbstractButton *>(QStringLiteral("PageTabTabFiltroBenzina"));
    QVERIFY(tab);
    QTest::mouseClick(tab, Qt::LeftButton);
    QCOMPARE(m_form->ActivePage(), m_form->Page(TLiqPage::FiltroBenzina));
    QevDrawGrid *grid = m_form->TabFiltroBenzina->DrawGridFiltro;
    // The live packet's manifold pressure: thousandths of a bar, bytes 17, 18.
    const auto tickAt = [this](int thousandths) {
        live(qPrintable(QStringLiteral("1:17:%1,1:18:%2").arg(thousandths & 0xFF).arg(thousandths >> 8)));
        tick();
    };
    tickAt(400);
    QCOMPARE(m_form->State.LiveManifoldPressure, 0.4);
    QCOMPARE(m_form->FilterLiveRow, 3);
    const QRect row3 = grid->CellRect(m_form->FilterLiveCol + 1, 4);
    // The middle, within a pixel of rounding.
    QVERIFY(qAbs(m_form->KMapMarkerY - (row3.top() + (row3.bottom() - row3.top()) / 2)) <= 1);

    // Row limits 0, .15, .25 .. 1.15 and 1.65 past the last breakpoint.
    const struct {
        int thousandths;
        int row;
    } rows[] = {{0, 0}, {140, 0}, {160, 1}, {440, 3}, {460, 4}, {1040, 9}, {1200, 11}, {1700, 11}};
    for (const auto &c : rows) {
        tickAt(c.thousandths);
        const QByteArray what = QByteArray::number(c.thousandths) + " thousandths of a bar";
        QVERIFY2(m_form->FilterLiveRow == c.row, what + ", row " + QByteArray::number(m_form->FilterLiveRow));
        const QRect cell = grid->CellRect(m_form->FilterLiveCol + 1, c.row + 1);
        QVERIFY2(m_form->KMapMarkerY >= cell.top() && m_form->KMapMarkerY <= cell.bottom(), what.constData());
    }
    // Above the last limit the marker stands on the last row's bottom edge.
    QCOMPARE(m_form->KMapMarkerY, grid->CellRect(m_form->FilterLiveCol + 1, 12).bottom());
}

// With the enrichment filter on, the live cell shows yellow from the page's
// first paint, in the first cell until a tick places it: the tick that places
// it elsewhere repaints the first cell (no second yellow cell stays).
void ConfigLiqLiveTest::filterLiveCellLeavesTheFirstCell()
{
    live("1:10:0x01,1:11:0,1:13:0,1:17:0x6C,1:18:0x02");  // filter on, 0.62 bar
    auto *tab = m_form->PageTabBar->findChild<QAbstractButton *>(QStringLiteral("PageTabTabFiltroBenzina"));
    QVERIFY(tab);
    QTest::mouseClick(tab, Qt::LeftButton);
    QevDrawGrid *grid = m_form->TabFiltroBenzina->DrawGridFiltro;
    QCoreApplication::processEvents();
    TPaintRegion painted;
    grid->installEventFilter(&painted);
    tick();
    QCoreApplication::processEvents();
    grid->removeEventFilter(&painted);
    QVERIFY(m_form->FilterLiveRow > 0);
    QVERIFY(painted.region.contains(grid->CellRect(1, 1).center()));
}

// The pressure-factor map's marker follows the live gas pressure and petrol
// injection time: it moves when the engine revs, and only that grid draws it.
void ConfigLiqLiveTest::pressureMapPointFollowsTheEngine()
{
    // The map's axes as the connection reads them from the ECU.
    QVERIFY(m_dm->RifTInjPfZerpa->Refresh());
    QVERIFY(m_dm->RifPressPfZerpa->Refresh());
    QTest::mouseClick(m_form->ButtonMappa, Qt::LeftButton);
    TQevGrid *g = m_form->TabKCoefficienti->DrawGridInjPressureFactor;
    QVERIFY(g->WorkingPoint()->Enabled() && g->WorkingPoint()->Visible());
    for (TQevGrid *other : m_form->MapGrids())
        if (other != g)
            QVERIFY(other->WorkingPoint()->Enabled() && !other->WorkingPoint()->Visible());
    const auto run = [this](int throttle) {
        m_ecu.sim()->SetEngineMode(ecu::kEngineManual);
        m_ecu.sim()->SetThrottle(throttle);
        for (int i = 0; i < 60; ++i) {
            m_clock.advance(50);
            tick();
            QCoreApplication::sendPostedEvents();  // the live items' messages
        }
    };
    run(0);
    const QPoint idle = g->MarkerCentre();
    const int idleRow = g->ActiveRow();
    const double idleTime = m_dm->TInjBenz->GetUserValue();
    run(90);
    QVERIFY2(m_dm->TInjBenz->GetUserValue() > idleTime, "the simulated engine did not rev");
    QVERIFY(g->MarkerCentre() != idle);
    QVERIFY(g->ActiveRow() > idleRow);
    QVERIFY(g->rect().contains(g->MarkerCentre()));
}

// The page grids run the vehicle screen's routines over this screen: Enter
// on the test table and a double click on the filter map edit through this
// screen's cell-change dialog and bring its tick back; on the sensor curve
// the up arrow stays in the first row and a learn stores TempRid's raw byte.
void ConfigLiqLiveTest::pageGridsEditThroughThisScreen()
{
    // TEST: the BYTE row's first element.
    m_form->SetActivePage(TLiqPage::Test);
    QevDrawGrid *test = m_form->TabTest->DrawGridTest;
    test->setFocus(Qt::OtherFocusReason);
    test->FocusCell(1, 0);
    answerCellDialog(QStringLiteral("7"));
    QTest::keyClick(test, Qt::Key_Return);
    QCOMPARE(m_dm->GetParamElement(25, 0), 7.0);
    QVERIFY(m_form->TimerDati->isActive());
    m_form->TimerDati->stop();

    // FILTRO: a cell of the filter map.
    QVERIFY(m_dm->SetFilterMapCell(0, 0, 1.0));
    m_form->SetActivePage(TLiqPage::FiltroBenzina);
    QevDrawGrid *filter = m_form->TabFiltroBenzina->DrawGridFiltro;
    answerCellDialog(QStringLiteral("2.6"));
    QTest::mouseDClick(filter, Qt::LeftButton, {}, filter->CellRect(1, 1).center());
    QCOMPARE(m_dm->GetFilterMapCell(0, 0), 2.6);
    QVERIFY(m_form->TimerDati->isActive());
    m_form->TimerDati->stop();

    // SENSORI: a curve of four points opened for editing with the page's
    // buttons (parameters, then the curve).
    const int params[] = {19, -120, 10, 0, 4};
    for (int i = 0; i < 5; ++i)
        QVERIFY(m_dm->SetEngineTempCurveParam(i, params[i]));
    QApplication::setActiveWindow(m_form.get());
    QTest::mouseClick(m_form->ButtonSensori, Qt::LeftButton);
    QTest::mouseClick(m_form->TabSensore->ButtonNuoviParametri, Qt::LeftButton);
    QVERIFY(m_form->State.TempSensorEditing);
    QTest::mouseClick(m_form->TabSensore->ButtonAccettaParametriTemp, Qt::LeftButton);
    QVERIFY(m_form->TabSensore->GroupCaratteristicaTemp->isEnabled());
    QCOMPARE(m_form->State.TempSensorEditRow, 1);
    QevDrawGrid *curve = m_form->TabSensore->DrawGridTemp;
    // The screen active again after the dialogs (a window manager's part).
    QApplication::setActiveWindow(m_form.get());
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QTest::mouseClick(curve, Qt::LeftButton, {}, curve->CellRect(2, 1).center());
    QTRY_VERIFY(curve->hasFocus());
    QCOMPARE(curve->Row(), 1);
    QTest::keyClick(curve, Qt::Key_Up);
    QVERIFY(curve->hasFocus());
    QCOMPARE(curve->Row(), 1);
    live(qPrintable(QStringLiteral("1:10:0,1:11:0,1:13:0,1:%1:0xC8").arg(m_dm->TempRid->Offset())));
    tick();
    QCOMPARE(m_dm->TempRid->RawValue() & 0xFF, 0xC8);
    QTest::keyClick(curve, Qt::Key_Space);
    QCOMPARE(m_dm->GetEngineTempCurvePoint(0), 0xC8);
    QCOMPARE(m_form->State.TempSensorEditRow, 2);
}

void ConfigLiqLiveTest::breakpointEdits_data()
{
    QTest::addColumn<bool>("coldCranking");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("modeKey");
    QTest::addColumn<int>("stored");  // -999: refused
    // Changeover delay: breakpoints -20 0 20 40 60 80.
    QTest::newRow("between") << false << 2 << "30" << -1 << 30;
    QTest::newRow("equal to the upper neighbour") << false << 2 << "40" << -1 << -999;
    QTest::newRow("equal to the lower neighbour") << false << 2 << "0" << -1 << -999;
    QTest::newRow("linear") << false << 3 << "5" << int(Qt::Key_L) << 45;
    QTest::newRow("percent -100 equal to its neighbour 0") << false << 0 << "-100" << int(Qt::Key_P) << -999;
    QTest::newRow("last above its neighbour") << false << 5 << "100" << -1 << 100;
    // Cold cranking: breakpoints -20 -10 0 10 20 30 40 50, all eight checked.
    QTest::newRow("cold cranking: sixth above the seventh") << true << 5 << "45" << -1 << -999;
    QTest::newRow("cold cranking: seventh between") << true << 6 << "35" << -1 << 35;
    QTest::newRow("cold cranking: eighth equal to the seventh") << true << 7 << "40" << -1 << -999;
    QTest::newRow("cold cranking: eighth above its neighbour") << true << 7 << "60" << -1 << 60;
}

void ConfigLiqLiveTest::breakpointEdits()
{
    QFETCH(bool, coldCranking);
    QFETCH(int, index);
    QFETCH(QString, typed);
    QFETCH(int, modeKey);
    QFETCH(int, stored);
    if (coldCranking)
        setBreakpoints({-20, -10, 0, 10, 20, 30, 40, 50}, true);
    else
        setBreakpoints({-20, 0, 20, 40, 60, 80});
    const std::vector<int> before = breakpoints(coldCranking);
    QTest::mouseClick(coldCranking ? m_form->ButtonCorrezioni : m_form->ButtonCambio, Qt::LeftButton);
    answerCellDialog(typed, modeKey);
    doubleClickBreakpoint(index, coldCranking);
    std::vector<int> after = breakpoints(coldCranking);
    if (stored == -999) {
        QCOMPARE(after, before);
        QCOMPARE(m_dialogs.boxes.size(), 1);
        QCOMPARE(m_dialogs.boxes[0].text, m_dm->Translator()->GetString(1078));
        QVERIFY(!m_dm->IsModified());
    } else {
        QCOMPARE(after[size_t(index)], stored);
        QVERIFY(m_dialogs.boxes.isEmpty());
        QVERIFY(m_dm->IsModified());
    }
    QVERIFY(m_form->TimerDati->isActive());  // back after the edit
}

// Percent -100 gives 0: accepted only strictly between the neighbours; and
// a value that the raw curve would store equal to a neighbour is refused.
void ConfigLiqLiveTest::breakpointStoredEqualIsRefused()
{
    setBreakpoints({-20, -10, 20, 40, 60, 80});
    QTest::mouseClick(m_form->ButtonCambio, Qt::LeftButton);
    answerCellDialog(QStringLiteral("-100"), Qt::Key_P);
    doubleClickBreakpoint(2);  // 20 -> 0, between -10 and 40
    QCOMPARE(breakpoints()[2], 0);
    // A typed value whose stored degrees equal its upper neighbour's (the
    // raw curve is coarser than a degree somewhere).
    const auto stored = [this](int v) {
        return int(std::floor(m_dm->RawToReducerTemp(m_dm->ReducerTempToRaw(v)) + 0.5L));
    };
    int candidate = 0, neighbour = 0;
    for (int n = -10; n <= 130 && !neighbour; ++n)
        for (int v = stored(n) - 4; v < stored(n); ++v)
            if (stored(v) == stored(n)) {
                candidate = v;
                neighbour = stored(n);
                break;
            }
    QVERIFY2(neighbour != 0, "no breakpoint stores as its neighbour");
    setBreakpoints({neighbour - 40, neighbour - 30, neighbour - 20, neighbour, neighbour + 20, neighbour + 40});
    QCOMPARE(breakpoints()[3], neighbour);
    const int before = breakpoints()[2];
    m_dm->ClearModified();
    answerCellDialog(QString::number(candidate));
    doubleClickBreakpoint(2);
    QCOMPARE(breakpoints()[2], before);
    QVERIFY(!m_dm->IsModified());
    QCOMPARE(m_dialogs.boxes.size(), 1);
}

void ConfigLiqLiveTest::breakpointCancelled()
{
    setBreakpoints({-20, 0, 20, 40, 60, 80});
    QTest::mouseClick(m_form->ButtonCambio, Qt::LeftButton);
    m_form->TimerDati->start();
    answerCellDialog(QStringLiteral("30"), -1, true);
    doubleClickBreakpoint(2);
    QCOMPARE(breakpoints()[2], 20);
    QVERIFY(m_dialogs.boxes.isEmpty());
    QVERIFY(m_form->TimerDati->isActive());
    m_form->TimerDati->stop();
}

void ConfigLiqLiveTest::popupFollowsTheGrid()
{
    // A one-row map: no extension to the column.
    TQevGrid *general = m_form->TabCorrezioni->DrawGridInjGeneralFactor;
    QCOMPARE(general->Data()->RowCount(), 1);
    m_form->PopupMappaPopup(general);
    QCOMPARE(m_form->PopupGrid, general);
    QVERIFY(!m_form->MenuEstendiColonna->isEnabled());
    QVERIFY(m_form->MenuEstendiRiga->isEnabled());
    QVERIFY(!m_form->MenuUndo->isEnabled());
    m_form->PopupMappaPopup(m_form->TabKCoefficienti->DrawGridInjPressureFactor);
    QVERIFY(m_form->MenuEstendiColonna->isEnabled());
    // Ctrl+Z without a focused grid does nothing.
    QTest::mouseClick(m_form->ButtonCambio, Qt::LeftButton);
    QVERIFY(!m_form->FocusedMapGrid());
    QTest::keyClick(m_form.get(), Qt::Key_Z, Qt::ControlModifier);
    // A control that is no grid: nothing to copy or paste from.
    m_form->PopupMappaPopup(m_form->ButtonCambio);
    QVERIFY(!m_form->PopupGrid);
    m_form->MenuCopiaClick();
    m_form->MenuIncollaClick();
}

void ConfigLiqLiveTest::pasteThenUndo()
{
    QTest::mouseClick(m_form->ButtonMappa, Qt::LeftButton);
    TQevGrid *map = m_form->TabKCoefficienti->DrawGridInjPressureFactor;
    TQevMatrix *m = map->Data();
    QVERIFY(m->Refresh());  // the map as the ECU holds it
    const int r0 = m->RawValue(2, 3), r1 = m->RawValue(2, 4);
    // The cell (3, 2) of the map chosen with the mouse; a block pasted there
    // from the popup, which had nothing to undo.
    const QPoint cell = map->CellRect(3 + map->FixedCols(), 2 + map->FixedRows()).center();
    QTest::mouseClick(map, Qt::LeftButton, {}, cell);
    QVERIFY(map->hasFocus());
    const double a = m->EcuToUser(r0 == 10 ? 20 : 10), b = m->EcuToUser(r1 == 30 ? 40 : 30);
    QApplication::clipboard()->setText(QString::number(a) + QLatin1Char('\t') + QString::number(b) +
                                       QStringLiteral("\r\n"));
    emit map->customContextMenuRequested(cell);
    QTRY_VERIFY(m_form->PopupMappa->isVisible());
    QVERIFY(!m_form->MenuUndo->isEnabled());
    QVERIFY(m_form->MenuIncolla->isEnabled());
    QTest::mouseClick(m_form->PopupMappa, Qt::LeftButton, {},
                      m_form->PopupMappa->actionGeometry(m_form->MenuIncolla).center());
    QTRY_VERIFY(!m_form->PopupMappa->isVisible());
    QVERIFY(m->RawValue(2, 3) != r0 || m->RawValue(2, 4) != r1);
    QVERIFY(map->CanUndo());
    // Ctrl+Z acts on the focused map, also without the popup opened again.
    QApplication::setActiveWindow(m_form.get());
    QVERIFY(map->hasFocus());
    QTest::keyClick(map, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m->RawValue(2, 3), r0);
    QCOMPARE(m->RawValue(2, 4), r1);
}

QTEST_MAIN(ConfigLiqLiveTest)
#include "configliqlive_qtest.moc"
