// The configuration screen's page refresh routines over a real, shown screen
// (offscreen, simulated ECU): the live cell and the marker of every page, the
// repaints they cause, and a page change with a steady engine. The routines
// are called by hand, the repaint test through one live tick.
#include <QApplication>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QPointer>
#include <QtTest>
#include <memory>

#include "CellLimits.h"
#include "Clock.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "FormConfigFixture.h"
#include "HeldTimers.h"
#include "LibraryLoader.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QevDrawGrid.h"
#include "QevPacketData.h"
#include "SimulatedEcu.h"
#include "TabAutoTar.h"
#include "TabAutocalibrazione.h"
#include "TabCorrezioni.h"
#include "TabEmissioni.h"
#include "TabFiltroBenzina.h"
#include "TabKCoefficienti.h"
#include "TabVariatore.h"
#include "WinColor.h"
#include "iodata.h"

namespace {

// The cells a grid paints, recorded after whatever it draws; the grid gets
// its own drawing back when the recorder goes.
struct TPaintRecorder {
    QSet<QPair<int, int>> cells;
    std::vector<std::pair<QPointer<QevDrawGrid>, TDrawCellEvent>> attached;
    TPaintRecorder() = default;
    TPaintRecorder(const TPaintRecorder &) = delete;
    TPaintRecorder &operator=(const TPaintRecorder &) = delete;
    ~TPaintRecorder()
    {
        for (auto &[grid, previous] : attached)
            if (grid)
                grid->OnDrawCell = previous;
    }
    void attach(QevDrawGrid *g)
    {
        TDrawCellEvent previous = g->OnDrawCell;
        attached.emplace_back(g, previous);
        g->OnDrawCell = [this, previous](QevDrawGrid *s, int c, int r, const QRect &rect, unsigned st, QPainter &p) {
            cells.insert({c, r});
            if (previous)
                previous(s, c, r, rect, st, p);
        };
    }
};

// Lets every pending repaint happen: a widget's invalidation posts its
// window an update request, served when the event loop delivers it.
void paintPending()
{
    qevtest::deliverPending();
}

// The cells whose rectangle (with its grid line) meets any of the squares.
QSet<QPair<int, int>> cellsUnder(const QevDrawGrid *g, const QList<QRect> &squares)
{
    QSet<QPair<int, int>> cells;
    for (int r = 0; r < g->RowCount(); ++r)
        for (int c = 0; c < g->ColCount(); ++c) {
            const QRect rc = g->CellRect(c, r).adjusted(0, 0, g->GridLineWidth(), g->GridLineWidth());
            for (const QRect &s : squares)
                if (rc.intersects(s))
                    cells.insert({c, r});
        }
    return cells;
}

QRect markerSquare(int x, int y)
{
    return QRect(x - 8, y - 8, 16, 16);
}

int right(const QRect &r)
{
    return r.x() + r.width();
}
int bottom(const QRect &r)
{
    return r.y() + r.height();
}

}  // namespace

class ConfigWorkingPointTest : public QObject, protected qevtest::FormConfigFixture<> {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void kMapMarkerInItsCell();
    void kMapRedrawsEvery51stSteadyCall();
    void repaintsOnlyTheMarkerSquares();
    void pageChangeWithSteadyEngine();
    void emissionsAndDelayMarkers();
    void filterRowsFollowTheKMap();
    void oneRowTables();
    void variatorCell();
    void correctionEditAndBall();
    void petrolMapMarker();
    void limitsNotBuiltYet();
    void markerFollowsTheEngine();
    void layoutUnderTheAxisLabel();

private:
    void page(TConfigPage p)
    {
        m_form->SetActivePage(p);
        QCoreApplication::processEvents();
    }
    void setTime(int raw) { qevtest::setLiveRaw(m_dm->TInjBenz, raw); }
    double time() const { return m_dm->TInjBenz->GetUserValue(); }
};

void ConfigWorkingPointTest::initTestCase()
{
    QEV_VERIFY_READY(prepareEdition());
    m_dm = makeDataModule();
    QVERIFY2(attachEcu(), qPrintable(m_ecu.errorString()));
    // Rising axes of every map (the screen builds its limits from them when shown).
    TStreamDati &dm = *m_dm;
    QVERIFY(dm.SetKMapSize(12, 12));
    for (int i = 0; i < 12; ++i) {
        QVERIFY(dm.SetRifGiriK(i, 1000 + 500 * i));
        QVERIFY(dm.SetRifTempiK(i, 2.0 + 1.5 * i));
        QVERIFY(dm.SetRifGiri(i, 1000 + 500 * i));
        QVERIFY(dm.SetFilterRowTime(i, 0.2 + 0.2 * i));
    }
    for (int i = 0; i < 4; ++i) {
        QVERIFY(dm.SetEmissionMapRowMap(i, 0.25 + 0.5 * i));
        QVERIFY(dm.SetEmissionMapRowTime(i, 2.0 + 3.0 * i));
    }
    for (int i = 0; i < 18; ++i)
        QVERIFY(dm.SetRawValue(203, i, 200 + 100 * i));
    QVERIFY(dm.SetRawValue(120, 2, 100));  // the MAP sensor's offset and slope: variator rows in bar
    QVERIFY(dm.SetRawValue(120, 3, 255));
    for (int i = 0; i < 5; ++i)
        QVERIFY(dm.SetRawValue(45, i, 40 + 40 * i));
    for (int i = 0; i < 8; ++i)
        QVERIFY(dm.SetVariatorRpm(i, 1000 + 800 * i));
    for (int i = 0; i < 15; ++i) {
        QVERIFY(dm.SetPressDiffRif(i, 0.2 + 0.1 * i));
        QVERIFY(dm.SetPressCollRif(i, 0.2 + 0.1 * i));
    }
    for (int i = 0; i < 10; ++i)
        QVERIFY(dm.SetSplitFuelAxis(i, 0.5 + 0.25 * i));
    dm.BuildGasTempCurve(0);
    dm.BuildReducerTempCurve(false);
    for (int i = 1; i <= 8; ++i) {
        QVERIFY(dm.SetGasTempRef(i, 100 - 12 * i));
        QVERIFY(dm.SetReducerTempRef(i, 100 - 12 * i));
    }
    openForm();
    // The routines are called by hand here: no live tick between them.
    QVERIFY(showForm());
    QVERIFY(!m_form->PetrolMapLimits.empty());
}

void ConfigWorkingPointTest::cleanupTestCase() { closeFormConfig(); }

void ConfigWorkingPointTest::init()
{
    // No live reads behind the test's back: the screen's tick and the data
    // module's own refresh (which a tick starts) stay off.
    m_form->TimerDati->stop();
    m_dm->SetTimerRefreshEnabled(false);
    m_form->State.LiveFlagStatus1 = 0;
}

// Column, row and the place inside the cell: the lower limit at the cell's
// start, the breakpoint at its centre, the last limit and above at its end.
void ConfigWorkingPointTest::kMapMarkerInItsCell()
{
    TFormConfig &f = form();
    page(TConfigPage::KCoefficienti);
    QevDrawGrid *g = f.TabKCoefficienti->DrawGridK;
    const int cols = m_dm->GetKMapColCount();
    QVERIFY(cols >= 4);
    const auto &l = f.KMapRpmLimits;
    const struct {
        uint32_t rpm;
        int col;
        int at;  // 0 start, 1 centre, 2 end, -1 the column only
    } cases[] = {{l[2], 2, 0},
                 {uint32_t(m_dm->GetRifGiriK(2)), 2, 1},
                 {l[3] - 1, 2, -1},
                 {l.back(), cols - 1, 2},
                 {l.back() + 5000, cols - 1, 2}};
    setTime(100);
    for (const auto &c : cases) {
        f.State.LiveRpm = c.rpm;
        f.UpdateKMapWorkingPoint();
        QCOMPARE(f.KMapLiveCell.col, c.col);
        const QRect cell = g->CellRect(c.col + 1, f.KMapLiveCell.row + 1);
        if (c.at >= 0)
            QCOMPARE(f.MarkerPosition.x, c.at == 0 ? cell.x() : c.at == 1 ? cell.x() + cell.width() / 2 : right(cell));
    }
    // The row holds the injection time; above the last time limit the marker
    // sits at the bottom of the last row.
    const int row = f.KMapLiveCell.row;
    QVERIFY(time() >= f.KMapTimeLimits[size_t(row)]);
    QVERIFY(row == m_dm->GetKMapRowCount() - 1 || time() < f.KMapTimeLimits[size_t(row) + 1]);
    const QRect cell = g->CellRect(f.KMapLiveCell.col + 1, row + 1);
    QVERIFY(f.MarkerPosition.y >= cell.y() && f.MarkerPosition.y <= bottom(cell));
    setTime(0xFFFF);
    QVERIFY(time() >= f.KMapTimeLimits.back());
    f.UpdateKMapWorkingPoint();
    QCOMPARE(f.KMapLiveCell.row, m_dm->GetKMapRowCount() - 1);
    QCOMPARE(f.MarkerPosition.y, bottom(g->CellRect(cols, m_dm->GetKMapRowCount())));
    QCOMPARE(f.MarkerPage, int(TConfigPage::KCoefficienti));
}

void ConfigWorkingPointTest::kMapRedrawsEvery51stSteadyCall()
{
    TFormConfig &f = form();
    page(TConfigPage::KCoefficienti);
    QevDrawGrid *g = f.TabKCoefficienti->DrawGridK;
    f.State.LiveRpm = uint32_t(m_dm->GetRifGiriK(1));
    setTime(150);
    f.UpdateKMapWorkingPoint();
    QCOMPARE(f.MarkerRedrawCounter, 0);
    QCoreApplication::processEvents();
    const long long painted = g->DrawnCells();
    for (int i = 1; i <= 50; ++i)
        f.UpdateKMapWorkingPoint();
    QCOMPARE(f.MarkerRedrawCounter, 50);
    QCoreApplication::processEvents();
    QCOMPARE(g->DrawnCells(), painted);
    f.UpdateKMapWorkingPoint();  // the 51st
    QCOMPARE(f.MarkerRedrawCounter, 0);
    QCoreApplication::processEvents();
    QVERIFY(g->DrawnCells() > painted);
}

// With the grid shown and painted: a steady working point repaints no cell; a
// moved one only the cells under the old and the new marker square.
void ConfigWorkingPointTest::repaintsOnlyTheMarkerSquares()
{
    TFormConfig &f = form();
    page(TConfigPage::KCoefficienti);
    QevDrawGrid *g = f.TabKCoefficienti->DrawGridK;
    TPaintRecorder rec;
    rec.attach(g);
    // The live packet: rpm (bytes 0, 1) and petrol injection time (8, 9).
    auto tickWith = [this](int rpm, int timeRaw) {
        QVERIFY2(m_ecu.setSwitch("packet_byte", QStringLiteral("1:0:%1,1:1:%2,1:8:%3,1:9:%4,1:10:0,1:11:0,1:13:0")
                                                    .arg(rpm & 0xFF)
                                                    .arg(rpm >> 8)
                                                    .arg(timeRaw & 0xFF)
                                                    .arg(timeRaw >> 8)),
                 qPrintable(m_ecu.errorString()));
        m_form->TimerDatiTimer();
        m_form->TimerDati->stop();
        m_dm->SetTimerRefreshEnabled(false);
        paintPending();
    };
    tickWith(m_dm->GetRifGiriK(3), 120);
    QCOMPARE(f.State.LiveRpm, uint32_t(m_dm->GetRifGiriK(3)));
    QCOMPARE(f.MarkerPage, int(TConfigPage::KCoefficienti));
    const QRect oldSquare = markerSquare(f.MarkerPosition.x, f.MarkerPosition.y);

    rec.cells.clear();
    // Nor does the screen itself repaint on a steady tick.
    struct TPaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } screenPaints;
    f.installEventFilter(&screenPaints);
    tickWith(m_dm->GetRifGiriK(3), 120);  // steady
    f.removeEventFilter(&screenPaints);
    QVERIFY(rec.cells.isEmpty());
    QCOMPARE(screenPaints.paints, 0);

    tickWith(m_dm->GetRifGiriK(5) + 10, 120);
    const QRect newSquare = markerSquare(f.MarkerPosition.x, f.MarkerPosition.y);
    QVERIFY(!oldSquare.intersects(newSquare));
    const auto expected = cellsUnder(g, {oldSquare, newSquare});
    QVERIFY(expected.size() >= 2 && expected.size() <= 8);
    QCOMPARE(rec.cells, expected);

    // The ball is painted at the marker: green on gas, red on petrol.
    const auto colourAtMarker = [&] { return g->grab().toImage().pixelColor(f.MarkerPosition.x, f.MarkerPosition.y); };
    QColor c = colourAtMarker();
    QVERIFY2(c.red() > 150 && c.green() < 120, qPrintable(c.name()));
    f.State.LiveFlagStatus1 = 0x10;
    c = colourAtMarker();
    QVERIFY2(c.green() > 150 && c.red() < 120, qPrintable(c.name()));

    // Looked at by eye: QEV_GRAB_DIR=/tmp/x saves the MAPPA page with its marker.
    if (const QString dir = qEnvironmentVariable("QEV_GRAB_DIR"); !dir.isEmpty())
        f.grab().save(dir + QStringLiteral("/workingpoint_mappa.png"));
}

// MarkerPosition and the last-drawn inputs are shared between pages: after a
// page change with a steady engine each routine still draws for its own grid.
void ConfigWorkingPointTest::pageChangeWithSteadyEngine()
{
    TFormConfig &f = form();
    f.State.LiveRpm = uint32_t(m_dm->GetRifGiriK(4));
    f.State.LiveManifoldPressure = m_dm->GetEmissionMapRowMap(2);
    setTime(130);
    page(TConfigPage::KCoefficienti);
    f.UpdateKMapWorkingPoint();
    const auto kMarker = f.MarkerPosition;
    page(TConfigPage::Emissioni);
    f.UpdateEmissionsWorkingPoint();
    QCOMPARE(f.MarkerPage, int(TConfigPage::Emissioni));
    QVERIFY(f.MarkerPosition.x != kMarker.x || f.MarkerPosition.y != kMarker.y);
    page(TConfigPage::KCoefficienti);
    f.UpdateKMapWorkingPoint();
    QCOMPARE(f.MarkerPage, int(TConfigPage::KCoefficienti));
    QCOMPARE(f.MarkerPosition.x, kMarker.x);
    QCOMPARE(f.MarkerPosition.y, kMarker.y);
    // The K map of the AUTOCALIBRAZIONE page has cells of its own.
    page(TConfigPage::Autocalibrazione);
    TTabAutocalibrazione *autocal = f.TabAutocalibrazione;
    autocal->PanelMappaKAutocal->show();
    f.UpdateKMapWorkingPoint();
    QCOMPARE(f.MarkerPage, TFormConfig::MarkerPageKAutocal);
    const QRect autocalCell = autocal->DrawGridKAutocal->CellRect(5, f.KMapLiveCell.row + 1);
    QCOMPARE(f.MarkerPosition.x, autocalCell.x() + autocalCell.width() / 2);
    QVERIFY(f.MarkerPosition.y >= autocalCell.y() && f.MarkerPosition.y <= bottom(autocalCell));
    autocal->PanelMappaKAutocal->hide();
    page(TConfigPage::KCoefficienti);
    f.UpdateKMapWorkingPoint();
    QCOMPARE(f.MarkerPosition.x, kMarker.x);
    QCOMPARE(f.MarkerPosition.y, kMarker.y);

    // A one-row table whose input another page stored meanwhile, with the
    // page's routines in the live tick's order.
    f.ComputePressCollCellLimits();
    const double low = f.PressCollLimits.front() - 0.01, high = f.PressCollLimits.back() + 0.5;
    auto correctionsPage = [&f] {
        f.UpdateGasTempColumn();
        f.UpdateReducerTempColumn();
        f.UpdatePressDiffColumn();
        f.UpdatePressCollColumn();
    };
    page(TConfigPage::Correzioni);
    f.State.LiveManifoldPressure = low;
    correctionsPage();
    QCOMPARE(f.OperatingPointCells.PressCollCol.live, 0);
    page(TConfigPage::Variatore);
    f.State.LiveManifoldPressure = high;
    f.UpdateVariatorCell();
    page(TConfigPage::Correzioni);
    correctionsPage();
    QCOMPARE(f.OperatingPointCells.PressCollCol.live, int(f.PressCollLimits.size()));
}

void ConfigWorkingPointTest::emissionsAndDelayMarkers()
{
    TFormConfig &f = form();
    page(TConfigPage::Emissioni);
    TTabEmissioni *t = f.TabEmissioni;
    TPaintRecorder advance;
    advance.attach(t->DrawGridAnticipo);
    f.State.LiveRpm = uint32_t(m_dm->GetRifGiri(5));
    f.State.LiveManifoldPressure = m_dm->GetEmissionMapRowMap(2);
    setTime(140);
    f.UpdateEmissionsWorkingPoint();
    QCOMPARE(f.OperatingPointCells.EmissionsRpmCol.live, 5);
    QCOMPARE(f.OperatingPointCells.EmissionsMapRow.live, 2);
    const QRect cell = t->DrawGridEmissioni->CellRect(6, 3);
    QCOMPARE(f.MarkerPosition.x, cell.x() + cell.width() / 2);
    QCOMPARE(f.MarkerPosition.y, cell.y() + cell.height() / 2);
    const int timeRow = f.OperatingPointCells.DelayTimeRow.live;
    const QRect delayCell = t->DrawGridDelay->CellRect(6, timeRow + 1);
    QVERIFY(f.DelayMarkerY >= delayCell.y() && f.DelayMarkerY <= bottom(delayCell));
    if (const QString dir = qEnvironmentVariable("QEV_GRAB_DIR"); !dir.isEmpty())
        f.grab().save(dir + QStringLiteral("/workingpoint_emissioni.png"));
    // The live column of the advance row moves with the rpm; a steady
    // working point does nothing.
    paintPending();
    advance.cells.clear();
    f.State.LiveRpm = f.EmisRpmLimits.back();
    f.UpdateEmissionsWorkingPoint();
    QCOMPARE(f.OperatingPointCells.EmissionsRpmCol.live, 11);
    QCOMPARE(f.MarkerPosition.x, right(t->DrawGridEmissioni->CellRect(12, 3)));
    paintPending();
    QCOMPARE(advance.cells, (QSet<QPair<int, int>>{{6, 0}, {12, 0}}));
    advance.cells.clear();
    f.UpdateEmissionsWorkingPoint();
    paintPending();
    QVERIFY(advance.cells.isEmpty());
}

// The filter's rows: start, centre and end of a cell; as many rows as the K
// map, whose limits follow a changed map size.
void ConfigWorkingPointTest::filterRowsFollowTheKMap()
{
    TFormConfig &f = form();
    page(TConfigPage::FiltroBenzina);
    QevDrawGrid *g = f.TabFiltroBenzina->DrawGridFiltro;
    f.State.LiveRpm = uint32_t(m_dm->GetRifGiriK(2));
    const auto &l = f.FilterMapLimits;
    const int rows = m_dm->GetKMapRowCount();
    const struct {
        double bar;
        int row;
        int at;  // 0 start, 1 centre, 2 end
    } cases[] = {{l[3], 3, 0}, {m_dm->GetFilterRowTime(3), 3, 1}, {l[size_t(rows)], rows - 1, 2}, {9.0, rows - 1, 2}};
    for (const auto &c : cases) {
        f.State.LiveManifoldPressure = c.bar;
        f.UpdateFilterWorkingPoint();
        QCOMPARE(f.OperatingPointCells.FilterRow.live, c.row);
        QCOMPARE(f.OperatingPointCells.FilterCol.live, 2);
        const QRect cell = g->CellRect(3, c.row + 1);
        QCOMPARE(f.MarkerPosition.y, c.at == 0 ? cell.y() : c.at == 1 ? cell.y() + cell.height() / 2 : bottom(cell));
        QCOMPARE(f.MarkerPosition.x, cell.x() + cell.width() / 2);
    }
    if (const QString dir = qEnvironmentVariable("QEV_GRAB_DIR"); !dir.isEmpty())
        f.grab().save(dir + QStringLiteral("/workingpoint_filtro.png"));
    // A K map of 8 rows: 8 filter rows, the K-map limits rebuilt.
    const int cols = m_dm->GetKMapColCount();
    QVERIFY(m_dm->SetKMapSize(8, cols));
    f.State.LiveManifoldPressure = 9.0;
    f.UpdateFilterWorkingPoint();
    QCOMPARE(f.KMapTimeLimits.size(), size_t(9));
    QCOMPARE(f.OperatingPointCells.FilterRow.live, 7);
    QVERIFY(m_dm->SetKMapSize(rows, cols));
    f.UpdateKMapWorkingPoint();
    QCOMPARE(f.KMapTimeLimits.size(), size_t(rows) + 1);
}

// Temperature tables coldest first, the pressure tables and the split-fuel
// sum: the cells (column, 0) repaint when the column moves.
void ConfigWorkingPointTest::oneRowTables()
{
    TFormConfig &f = form();
    page(TConfigPage::Correzioni);
    const struct {
        TQevPacketData *item;
        int (TStreamDati::*ref)(int) const;
        void (TFormConfig::*update)();
        TLiveCell TFormConfig::TOperatingPointCells::*cell;
        QevDrawGrid *grid;
    } tables[] = {{m_dm->TempGas, &TStreamDati::GetGasTempRef, &TFormConfig::UpdateGasTempColumn,
                   &TFormConfig::TOperatingPointCells::GasTempCol, f.TabCorrezioni->DrawGridTempGas},
                  {m_dm->TempRid, &TStreamDati::GetReducerTempRef, &TFormConfig::UpdateReducerTempColumn,
                   &TFormConfig::TOperatingPointCells::ReducerTempCol, f.TabCorrezioni->DrawGridTempRid}};
    for (const auto &t : tables) {
        // The coldest and the hottest reading of the sensor's whole range.
        int coldRaw = -1, hotRaw = -1, cold = 0, hot = 0;
        for (int raw = 0; raw < 256; ++raw) {
            qevtest::setLiveRaw(t.item, raw);
            const int v = t.item->GetRoundedUserValue();
            if (coldRaw < 0 || v < cold)
                coldRaw = raw, cold = v;
            if (hotRaw < 0 || v > hot)
                hotRaw = raw, hot = v;
        }
        QVERIFY2(cold <= (m_dm.get()->*t.ref)(8) && hot > (m_dm.get()->*t.ref)(1), "sensor range covers the table");
        TPaintRecorder rec;
        rec.attach(t.grid);
        qevtest::setLiveRaw(t.item, coldRaw);
        (f.*t.update)();
        QCOMPARE((f.OperatingPointCells.*t.cell).live, 0);
        paintPending();
        rec.cells.clear();
        qevtest::setLiveRaw(t.item, hotRaw);
        (f.*t.update)();
        QCOMPARE((f.OperatingPointCells.*t.cell).live, 8);
        paintPending();
        QCOMPARE(rec.cells, (QSet<QPair<int, int>>{{0, 0}, {8, 0}}));
    }
    // Rule-B columns: the last one at or above the last midpoint.
    f.State.LivePressure = f.PressDiffLimits.back();
    f.UpdatePressDiffColumn();
    QCOMPARE(f.OperatingPointCells.PressDiffCol.live, 14);
    f.State.LivePressure = f.PressDiffLimits.front() - 0.01;
    f.UpdatePressDiffColumn();
    QCOMPARE(f.OperatingPointCells.PressDiffCol.live, 0);
    page(TConfigPage::Benzina);
    f.State.LivePressure = (f.SplitFuelLimits[2] + f.SplitFuelLimits[3]) / 2 - 0.25;
    f.State.LiveManifoldPressure = 0.25;
    f.UpdateSplitFuelColumn();
    QCOMPARE(f.OperatingPointCells.SplitFuelCol.live, 3);
}

void ConfigWorkingPointTest::variatorCell()
{
    TFormConfig &f = form();
    page(TConfigPage::Variatore);
    QevDrawGrid *g = f.TabVariatore->DrawGridVariatore;
    TPaintRecorder rec;
    rec.attach(g);
    // Without the pressure rows (parameter 45) the row is -1 whatever the
    // pressure: the live cell is in the rpm row (the grid's row 0).
    m_dm->SetParamAvailable(45, false);
    f.State.LiveRpm = 20000;
    for (double bar : {0.0, 100.0}) {
        f.State.LiveManifoldPressure = bar;
        f.UpdateVariatorCell();
        QCOMPARE(f.OperatingPointCells.VariatorCol.live, 7);
        QCOMPARE(f.OperatingPointCells.VariatorRow.live, -1);
    }
    paintPending();
    rec.cells.clear();
    f.State.LiveRpm = 0;
    f.UpdateVariatorCell();
    QCOMPARE(f.OperatingPointCells.VariatorCol.live, 0);
    paintPending();
    QCOMPARE(rec.cells, (QSet<QPair<int, int>>{{8, 0}, {1, 0}}));
    // With them, the pressure's row.
    m_dm->SetParamAvailable(45, true);
    f.State.LiveManifoldPressure = 0;
    f.UpdateVariatorCell();
    QCOMPARE(f.OperatingPointCells.VariatorRow.live, 0);
    f.State.LiveManifoldPressure = 100;
    f.UpdateVariatorCell();
    QCOMPARE(f.OperatingPointCells.VariatorRow.live, 4);
}

// MODIFICA CALIBR: the edit of the live cell's load and zone is highlighted
// (the one before goes back), the ball follows the time, green on gas.
void ConfigWorkingPointTest::correctionEditAndBall()
{
    TFormConfig &f = form();
    page(TConfigPage::AutoTar);
    TTabAutoTar *t = f.TabAutoTar;
    const QColor live = QColor::fromRgb(qev::winColorToRgb(0x261FE1));
    const QColor window = QApplication::palette().color(QPalette::Base);
    TNumericEdit *const edits[4][2] = {{t->EditCorrCarbMinimoM, t->EditCorrCarbMinimoFM},
                                       {t->EditCorrCarbBassoM, t->EditCorrCarbBassoFM},
                                       {t->EditCorrCarbMedioM, t->EditCorrCarbMedioFM},
                                       {t->EditCorrCarbMassimoM, t->EditCorrCarbMassimoFM}};
    auto editOf = [&edits](int load, int zone) { return edits[load][zone == 0 ? 0 : 1]; };
    // Two working points in different zones: the first and the last K-map cell.
    const int cols = m_dm->GetKMapColCount(), rows = m_dm->GetKMapRowCount();
    int load0 = 0, zone0 = 0, load1 = 0, zone1 = 0;
    m_dm->GetKMapCellZone(0, 0, load0, zone0);
    m_dm->GetKMapCellZone(rows - 1, cols - 1, load1, zone1);
    QVERIFY(editOf(load0, zone0) != editOf(load1, zone1));

    f.State.LiveFlagStatus1 = 0x10;
    qevtest::setLiveRaw(m_dm->Giri, 0);
    setTime(0);
    f.UpdateCorrectionZoneMarker();
    QCOMPARE(f.KMapLiveCell.col, 0);
    QCOMPARE(f.KMapLiveCell.row, 0);
    QCOMPARE(editOf(load0, zone0)->palette().color(QPalette::Base), live);
    QCOMPARE(f.CorrectionBallY, 0);
    QCOMPARE(t->ImageGreenBall->y(), t->ImagePallino->y() - 15);
    QVERIFY(!t->ImageGreenBall->isHidden() && t->ImageRedBall->isHidden());

    f.State.LiveFlagStatus1 = 0;
    qevtest::setLiveRaw(m_dm->Giri, 20000);
    setTime(0xFFFF);
    f.UpdateCorrectionZoneMarker();
    QCOMPARE(f.KMapLiveCell.col, cols - 1);
    QCOMPARE(f.KMapLiveCell.row, rows - 1);
    QCOMPARE(f.CarbCellLoad, load1);
    QCOMPARE(editOf(load1, zone1)->palette().color(QPalette::Base), live);
    QCOMPARE(editOf(load0, zone0)->palette().color(QPalette::Base), window);
    // Beyond the last time limit: the bottom of the scale.
    QCOMPARE(f.CorrectionBallY, t->ImagePallino->height());
    QCOMPARE(t->ImageRedBall->y(), t->ImagePallino->y() + t->ImagePallino->height() - 15);
    QVERIFY(t->ImageGreenBall->isHidden() && !t->ImageRedBall->isHidden());
}

// The petrol map's working point: the shown view's grid, pressure rows of
// the 19 limits.
void ConfigWorkingPointTest::petrolMapMarker()
{
    TFormConfig &f = form();
    page(TConfigPage::Autocalibrazione);
    TTabAutocalibrazione *t = f.TabAutocalibrazione;
    t->PanelMappaKAutocal->hide();
    t->PanelPetrolMap->show();
    QCOMPARE(f.PetrolMapLimits.size(), size_t(19));
    f.State.LiveRpm = uint32_t(m_dm->GetRifGiriK(1));
    f.State.LiveManifoldPressure = m_dm->GetPetrolMapRowRef(6);
    f.UpdatePetrolMapWorkingPoint();
    QCOMPARE(f.OperatingPointCells.PetrolMapRow.live, 6);
    QCOMPARE(f.OperatingPointCells.PetrolMapCol.live, 1);
    const QRect cell = t->DrawGridPetrolMap->CellRect(2, 7);
    QCOMPARE(f.MarkerPosition.x, cell.x() + cell.width() / 2);
    QCOMPARE(f.MarkerPosition.y, cell.y() + cell.height() / 2);
    QCOMPARE(f.MarkerPage, int(TConfigPage::Autocalibrazione));
    f.State.LiveManifoldPressure = f.PetrolMapLimits.back() + 1;
    f.UpdatePetrolMapWorkingPoint();
    QCOMPARE(f.OperatingPointCells.PetrolMapRow.live, 17);
    QCOMPARE(f.MarkerPosition.y, bottom(t->DrawGridPetrolMap->CellRect(2, 18)));
}

// Before the first showing no limits are built: nothing is read past them.
void ConfigWorkingPointTest::limitsNotBuiltYet()
{
    TFormConfig fresh(*m_dm, &m_dialogs);
    QVERIFY(fresh.EmisRpmLimits.empty() && fresh.PressDiffLimits.empty() && fresh.PetrolMapLimits.empty());
    fresh.State.LiveRpm = 3000;
    fresh.State.LiveManifoldPressure = 0.8;
    fresh.State.LivePressure = 1.2;
    for (auto update :
         {&TFormConfig::UpdateKMapWorkingPoint, &TFormConfig::UpdateCorrectionZoneMarker,
          &TFormConfig::UpdateEmissionsWorkingPoint, &TFormConfig::UpdateFilterWorkingPoint,
          &TFormConfig::UpdateGasTempColumn, &TFormConfig::UpdateReducerTempColumn, &TFormConfig::UpdatePressDiffColumn,
          &TFormConfig::UpdatePressCollColumn, &TFormConfig::UpdateVariatorCell, &TFormConfig::UpdateSplitFuelColumn,
          &TFormConfig::UpdatePetrolMapWorkingPoint})
        (fresh.*update)();
    // The K-map routines build their own limits; the one-row tables are one
    // column wide without theirs.
    QCOMPARE(fresh.KMapRpmLimits.size(), size_t(m_dm->GetKMapColCount()) + 1);
    QCOMPARE(fresh.OperatingPointCells.PressDiffCol.live, 0);
    QCOMPARE(fresh.OperatingPointCells.SplitFuelCol.live, 0);
    QVERIFY(fresh.MarkerPage != int(TConfigPage::Emissioni) && fresh.MarkerPage != int(TConfigPage::Autocalibrazione));
    // Limits shorter than the grid: the search stays inside them.
    fresh.PressDiffLimits = {0.5};
    fresh.State.LivePressure = 9;
    fresh.UpdatePressDiffColumn();
    QCOMPARE(fresh.OperatingPointCells.PressDiffCol.live, 1);
}

// The map grid's axis column ends under its label panel; the other columns
// and the rows share the rest, nothing cut.
void ConfigWorkingPointTest::layoutUnderTheAxisLabel()
{
    QWidget parent;
    parent.resize(600, 500);
    auto *label = new QWidget(&parent);
    label->setGeometry(20, 20, 70, 40);
    auto *grid = new QevDrawGrid(&parent);
    grid->move(20, 20);
    grid->resize(400, 400);
    TFormConfig &f = form();
    for (const int columns : {13, 9, 1}) {
        f.LayoutMapGridWithAxis(grid, label, columns, 9);
        QCOMPARE(grid->ColCount(), columns);
        QCOMPARE(grid->RowCount(), 9);
        // Column 0 ends where the label ends.
        QCOMPARE(grid->x() + right(grid->CellRect(0, 0)), label->x() + label->width());
        // The grid takes 92 % of its parent's width, less what the columns
        // cannot share; the last cell and its line are inside the client area.
        const int clientWidth = 552 - (grid->width() - grid->ClientWidth());
        if (columns > 1)
            QVERIFY2(grid->ClientWidth() <= clientWidth && grid->ClientWidth() > clientWidth - std::max(1, columns - 1),
                     qPrintable(QStringLiteral("%1 of %2").arg(grid->ClientWidth()).arg(clientWidth)));
        const QRect last = grid->CellRect(columns - 1, 8);
        QVERIFY(right(last) + grid->GridLineWidth() <= grid->contentsRect().right() + 1);
        QVERIFY(bottom(last) + grid->GridLineWidth() <= grid->contentsRect().bottom() + 1);
    }
}

// The simulated engine starts, idles and revs: tick after tick the K-map
// marker follows its operating point and always lies in the live cell.
void ConfigWorkingPointTest::markerFollowsTheEngine()
{
    TFormConfig &f = form();
    page(TConfigPage::KCoefficienti);
    QevDrawGrid *g = f.TabKCoefficienti->DrawGridK;
    QVERIFY(m_ecu.setSwitch("packet_byte", ""));
    QVERIFY(m_ecu.setSwitch("engine", "auto"));
    QSet<int> columns, rows;
    for (int tick = 0; tick < 15000 / 50; ++tick) {
        m_clock.advance(50);
        f.TimerDatiTimer();
        f.TimerDati->stop();
        const int col = f.KMapLiveCell.col, row = f.KMapLiveCell.row;
        QCOMPARE(col, cfglimits::searchA(f.KMapRpmLimits, f.State.LiveRpm));
        QCOMPARE(row, cfglimits::searchA(f.KMapTimeLimits, m_dm->TInjBenz->GetUserValue()));
        const QRect cell = g->CellRect(col + 1, row + 1);
        QVERIFY2(f.MarkerPosition.x >= cell.left() && f.MarkerPosition.x <= cell.left() + cell.width() &&
                     f.MarkerPosition.y >= cell.top() && f.MarkerPosition.y <= cell.top() + cell.height(),
                 qPrintable(QStringLiteral("tick %1: marker (%2, %3) outside cell (%4, %5)")
                                .arg(tick)
                                .arg(f.MarkerPosition.x)
                                .arg(f.MarkerPosition.y)
                                .arg(col)
                                .arg(row)));
        columns.insert(col);
        rows.insert(row);
    }
    // Idle and the rev reach several columns and rows.
    QVERIFY2(columns.size() >= 3, qPrintable(QString::number(columns.size())));
    QVERIFY2(rows.size() >= 2, qPrintable(QString::number(rows.size())));
}

QTEST_MAIN(ConfigWorkingPointTest)
#include "configworkingpoint_qtest.moc"
