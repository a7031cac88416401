// The configuration screen's page refresh routines: the live cell and the
// operating-point marker of the page showing.
//
// Each routine reads the live snapshot (and a few live items fresh), finds
// the cell of the working point from the cell limits the loaders built, and
// repaints only what moved: the old and the new 16 x 16 marker square, the
// old and the new live cell. A routine returns at once while its inputs are
// the ones it last drew for.
//
// The last-drawn inputs are partly shared between routines (the rpm, the
// manifold pressure) and MarkerPosition is shared by the K-map, emissions,
// filter and petrol-map grids. So that a routine never takes another page's
// drawing for its own, each routine's steady test uses the inputs it drew
// for itself (DrawnInputs), and MarkerPage names the page whose routine
// placed the marker: a marker routine of another page draws again.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "CellLimits.h"
#include "ConfigPageBase.h"
#include "ConfigS.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "QevDrawGrid.h"
#include "QevPacketData.h"
#include "TabAutoTar.h"
#include "TabAutocalibrazione.h"
#include "TabBenzina.h"
#include "TabCorrezioni.h"
#include "TabEmissioni.h"
#include "TabFiltroBenzina.h"
#include "TabKCoefficienti.h"
#include "TabVariatore.h"
#include "WinQColor.h"
#include "iodata.h"

namespace {

constexpr int kMarkerHalf = 8;
constexpr int kMarkerSize = 16;
// Steady inputs still redraw the counted markers on the 51st call.
constexpr int kRedrawEvery = 50;
// Bit of FlagStatus1: running on gas.
constexpr int kRunningOnGas = 0x10;
// The colour of the live correction edit.
constexpr uint32_t kLiveEditColour = 0x261FE1;

constexpr int pageOf(TConfigPage p)
{
    return int(p);
}

// The marker square starts inside the fixed corner cell (the axis column and
// the axis row both reach it): the K-map grids neither paint nor repaint it.
bool inFixedCorner(const QevDrawGrid *g, int x, int y)
{
    const QRect corner = g->CellRect(0, 0);
    return !(corner.x() + corner.width() < x - kMarkerHalf || corner.y() + corner.height() < y - kMarkerHalf);
}

void repaintMarker(QevDrawGrid *g, int x, int y, bool fixedCornerTest)
{
    if (!g || (fixedCornerTest && inFixedCorner(g, x, y)))
        return;
    g->InvalidateRect(QRect(x - kMarkerHalf, y - kMarkerHalf, kMarkerSize, kMarkerSize));
}

void repaintCell(QevDrawGrid *g, int c, int r)
{
    if (g)
        g->InvalidateCell(c, r);  // a cell outside the grid repaints nothing
}

void moveLiveCell(TLiveCell &cell, int live)
{
    cell.drawn = cell.live;
    cell.live = live;
}

// Place of v along one axis inside the pixel span [a, b] of cell `cell` of a
// rule-A axis (cell < limits.size() - 1, as the searches give).
template <class T> int placeOnAxis(const std::vector<T> &limits, int cell, int a, int b, double breakpoint, double v)
{
    return cfglimits::placeInCell(a, b, double(limits[size_t(cell)]), double(limits[size_t(cell) + 1]), breakpoint, v,
                                  double(limits.back()));
}

// Both spans of a grid's cell: [left, left + width] and [top, top + height].
struct TSpan {
    int a = 0, b = 0;
};
TSpan columnSpan(const QRect &r)
{
    return {r.x(), r.x() + r.width()};
}
TSpan rowSpan(const QRect &r)
{
    return {r.y(), r.y() + r.height()};
}

// A marker whose cell is not on the grid (a grid not yet laid out for the
// map) lies outside it: nothing is painted.
constexpr int kOffGrid = -2 * kMarkerSize;

double freshUserValue(TQevPacketData *item)
{
    return item ? item->GetUserValue() : 0.0;
}
int freshRoundedValue(TQevPacketData *item)
{
    return item ? item->GetRoundedUserValue() : 0;
}

// The MODIFICA CALIBR edit of a load (0..3) and a zone (0 idle, else off idle).
TNumericEdit *carbEdit(TTabAutoTar *t, int load, int zone)
{
    TNumericEdit *const idle[] = {t->EditCorrCarbMinimoM, t->EditCorrCarbBassoM, t->EditCorrCarbMedioM,
                                  t->EditCorrCarbMassimoM};
    TNumericEdit *const offIdle[] = {t->EditCorrCarbMinimoFM, t->EditCorrCarbBassoFM, t->EditCorrCarbMedioFM,
                                     t->EditCorrCarbMassimoFM};
    const size_t l = size_t(std::clamp(load, 0, 3));
    return zone == 0 ? idle[l] : offIdle[l];
}

void setEditLook(TNumericEdit *e, const QColor &colour, const QLabel *picture)
{
    if (!e)
        return;
    QPalette pal = e->palette();
    pal.setColor(QPalette::Base, colour);
    e->setPalette(pal);
    if (QLabel *back = e->BackImage(); back && picture)
        back->setPixmap(picture->pixmap());
}

// The ball pictures: a shaded disc with a dark rim, 16 x 16, antialiased.
QImage ballPicture(const QColor &colour)
{
    QImage img(kMarkerSize, kMarkerSize, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient shade(QPointF(5.5, 5.0), 11.0);
    shade.setColorAt(0.0, colour.lighter(170));
    shade.setColorAt(0.6, colour);
    shade.setColorAt(1.0, colour.darker(140));
    p.setBrush(shade);
    p.setPen(QPen(colour.darker(200), 1.0));
    p.drawEllipse(QRectF(0.5, 0.5, kMarkerSize - 1.0, kMarkerSize - 1.0));
    return img;
}

// What a marker grid paints after every cell: the ball at MarkerPosition's x
// and the grid's own y, while the marker was placed for this grid's page.
enum class TMarkerY { Map, Delay };
struct TMarkerHook {
    TFormConfig *form = nullptr;
    int page = -1;
    TMarkerY y = TMarkerY::Map;
    bool skipInFixedCorner = true;
    bool alwaysRed = false;
    TDrawCellEvent previous;

    void operator()(QevDrawGrid *grid, int col, int row, const QRect &rect, unsigned state, QPainter &canvas) const
    {
        if (previous)
            previous(grid, col, row, rect, state, canvas);
        if (form->MarkerPage != page)
            return;
        const int markerY = y == TMarkerY::Delay ? form->DelayMarkerY : form->MarkerPosition.y;
        form->PaintWorkingPointMarker(grid, canvas, markerY, skipInFixedCorner, alwaysRed);
    }
};

// The K-map limits follow the K map's size: rebuilt (true) when it changed.
bool followKMapSize(TFormConfig &f)
{
    const TStreamDati &dm = f.DataModule();
    if (f.KMapRpmLimits.size() == size_t(std::max(0, dm.GetKMapColCount())) + 1 &&
        f.KMapTimeLimits.size() == size_t(std::max(0, dm.GetKMapRowCount())) + 1)
        return false;
    f.ComputeKMapCellLimits();
    return true;
}

}  // namespace

// ---- the marker picture ------------------------------------------------------

void TFormConfig::PaintWorkingPointMarker(QevDrawGrid *grid, QPainter &canvas, int markerY, bool skipInFixedCorner,
                                          bool alwaysRed)
{
    const int x = MarkerPosition.x;
    if (!grid || (skipInFixedCorner && inFixedCorner(grid, x, markerY)))
        return;
    static const QImage green = ballPicture(QColor(0x20, 0xB0, 0x20));
    static const QImage red = ballPicture(QColor(0xE1, 0x1F, 0x26));
    canvas.drawImage(QPoint(x - kMarkerHalf, markerY - kMarkerHalf), (!alwaysRed && (State.LiveFlagStatus1 & kRunningOnGas)) ? green : red);
}

void TFormConfig::HookWorkingPointMarkers()
{
    const int kmap = pageOf(TConfigPage::KCoefficienti), emissions = pageOf(TConfigPage::Emissioni),
              filter = pageOf(TConfigPage::FiltroBenzina), petrol = pageOf(TConfigPage::Autocalibrazione);
    const struct {
        QevDrawGrid *grid;
        int page;
        TMarkerY y;
        bool skip;
        bool alwaysRed = false;
    } grids[] = {
        {TabKCoefficienti ? TabKCoefficienti->DrawGridK : nullptr, kmap, TMarkerY::Map, true},
        {TabKCoefficienti ? TabKCoefficienti->DrawGridAdatta : nullptr, kmap, TMarkerY::Map, true},
        {TabAutocalibrazione ? TabAutocalibrazione->DrawGridKAutocal : nullptr, MarkerPageKAutocal, TMarkerY::Map,
         true},
        {TabEmissioni ? TabEmissioni->DrawGridEmissioni : nullptr, emissions, TMarkerY::Map, true},
        {TabEmissioni ? TabEmissioni->DrawGridDelay : nullptr, emissions, TMarkerY::Delay, true},
        {TabFiltroBenzina ? TabFiltroBenzina->DrawGridFiltro : nullptr, filter, TMarkerY::Map, false},
        // The petrol maps' ball is red whatever the fuel.
        {TabAutocalibrazione ? TabAutocalibrazione->DrawGridPetrolMap : nullptr, petrol, TMarkerY::Map, true, true},
        {TabAutocalibrazione ? TabAutocalibrazione->DrawGridPetrolNum : nullptr, petrol, TMarkerY::Map, true, true},
    };
    for (const auto &g : grids) {
        if (!g.grid || g.grid->OnDrawCell.target<TMarkerHook>())
            continue;  // no grid, or hooked already
        g.grid->OnDrawCell = TMarkerHook{this, g.page, g.y, g.skip, g.alwaysRed, g.grid->OnDrawCell};
    }
}

// ---- map grid layout ---------------------------------------------------------

void TFormConfig::LayoutMapGridWithAxis(QevDrawGrid *grid, QWidget *labelPanel, int columns, int rows)
{
    if (!grid)
        return;
    columns = std::max(1, columns);
    rows = std::max(1, rows);
    grid->SetColCount(columns);
    grid->SetRowCount(rows);
    if (QWidget *parent = grid->parentWidget())
        grid->resize(std::max(1, int(parent->width() * 0.92)), grid->height());
    // The axis column ends where the label panel above it ends.
    int first = grid->ColWidth(0);
    if (labelPanel && labelPanel->window() == grid->window()) {
        const int labelRight = labelPanel->mapTo(grid->window(), QPoint(labelPanel->width(), 0)).x();
        const int gridLeft = grid->mapTo(grid->window(), grid->contentsRect().topLeft()).x();
        first = labelRight - gridLeft;
    }
    first = std::max(1, first);
    // Every cell is followed by its grid line: the lines are kept out of the
    // cells' share so that the last column is not cut.
    const int line = grid->GridLineWidth();
    const int colWidth = columns > 1 ? std::max(1, (grid->ClientWidth() - first - columns * line) / (columns - 1)) : 1;
    grid->SetDefaultColWidth(colWidth);
    grid->FitRowsToClient();
    grid->SetColWidth(0, first);
    grid->SetClientWidth(first + (columns - 1) * colWidth + columns * line);
    grid->InvalidateGrid();
}

// ---- K map ---------------------------------------------------------------------

void TFormConfig::UpdateKMapWorkingPoint()
{
    const int page = pageOf(TConfigPage::KCoefficienti);
    // On the AUTOCALIBRAZIONE page showing its K map the marker is placed in
    // that grid's cells, kept apart from DrawGridK's by its own MarkerPage.
    TTabAutocalibrazione *autocal = TabAutocalibrazione;
    const bool onAutocal = autocal && ActivePage() == static_cast<TConfigPageBase *>(autocal) &&
                           autocal->PanelMappaKAutocal && !autocal->PanelMappaKAutocal->isHidden();
    const int markerPage = onAutocal ? MarkerPageKAutocal : page;
    const uint32_t rpm = State.LiveRpm;
    const double time = freshUserValue(m_dm.TInjBenz);
    // The limits follow the K map's size; new limits draw at once.
    const bool rebuilt = followKMapSize(*this);
    // 1. Steady inputs drawn by this routine: every 51st call draws again.
    if (!rebuilt && DrawnInputs[drKMap].same(rpm, time) && MarkerPage == markerPage &&
        MarkerRedrawCounter < kRedrawEvery) {
        ++MarkerRedrawCounter;
        return;
    }
    if (KMapRpmLimits.size() < 2 || KMapTimeLimits.size() < 2)
        return;
    // 2.
    LastDrawnRpm = rpm;
    LastDrawnKMapTime = time;
    DrawnInputs[drKMap] = {true, rpm, time};
    MarkerRedrawCounter = 0;
    QevDrawGrid *const kGrid = TabKCoefficienti ? TabKCoefficienti->DrawGridK : nullptr;
    QevDrawGrid *const kAutocal = autocal ? autocal->DrawGridKAutocal : nullptr;
    QevDrawGrid *const grids[] = {kGrid, kAutocal, TabKCoefficienti ? TabKCoefficienti->DrawGridAdatta : nullptr};
    // 3. The old square, when these grids show the marker.
    if (MarkerPage == page || MarkerPage == MarkerPageKAutocal)
        for (QevDrawGrid *g : grids)
            repaintMarker(g, MarkerPosition.x, MarkerPosition.y, true);
    // 4.
    const int col = cfglimits::searchA(KMapRpmLimits, rpm);
    const int row = cfglimits::searchA(KMapTimeLimits, time);
    KMapLiveCell = {col, row};
    // 5. Inside the cell of the grid showing the map.
    QevDrawGrid *const target = onAutocal ? kAutocal : kGrid;
    const QRect cell = target ? target->CellRect(col + 1, row + 1) : QRect();
    if (cell.isEmpty()) {
        MarkerPosition = {kOffGrid, kOffGrid};
    } else {
        const TSpan xs = columnSpan(cell), ys = rowSpan(cell);
        MarkerPosition.x = placeOnAxis(KMapRpmLimits, col, xs.a, xs.b, m_dm.GetRifGiriK(col), rpm);
        MarkerPosition.y = placeOnAxis(KMapTimeLimits, row, ys.a, ys.b, m_dm.GetRifTempiK(row), time);
    }
    MarkerPage = markerPage;
    // 6.
    for (QevDrawGrid *g : grids)
        repaintMarker(g, MarkerPosition.x, MarkerPosition.y, true);
}

// ---- MODIFICA CALIBR -------------------------------------------------------------

void TFormConfig::UpdateCorrectionZoneMarker()
{
    TTabAutoTar *t = TabAutoTar;
    if (!t)
        return;
    const uint32_t rpm = uint32_t(std::max(0, freshRoundedValue(m_dm.Giri)));
    const double time = freshUserValue(m_dm.TInjBenz);
    const bool rebuilt = followKMapSize(*this);
    // 1.
    if (!rebuilt && DrawnInputs[drCorrection].same(rpm, time) && MarkerRedrawCounter < kRedrawEvery) {
        ++MarkerRedrawCounter;
        return;
    }
    if (KMapRpmLimits.size() < 2 || KMapTimeLimits.size() < 2)
        return;
    LastDrawnRpm = rpm;
    LastDrawnCorrectionTime = time;
    DrawnInputs[drCorrection] = {true, rpm, time};
    MarkerRedrawCounter = 0;
    // 2. The edit highlighted last goes back to the window colour.
    setEditLook(carbEdit(t, CarbCellLoad, CarbCellZone), QApplication::palette().color(QPalette::Base), t->ImageMappa);
    // 3.
    const int col = cfglimits::searchA(KMapRpmLimits, rpm);
    const int row = cfglimits::searchA(KMapTimeLimits, time);
    KMapLiveCell = {col, row};
    int load = 0, zone = 0;
    m_dm.GetKMapCellZone(row, col, load, zone);
    CarbCellLoad = std::clamp(load, 0, 3);
    CarbCellZone = std::clamp(zone, 0, 3);
    // 4.
    setEditLook(carbEdit(t, CarbCellLoad, CarbCellZone), qev::winColor(kLiveEditColour), t->ImageMappaSel);
    // 5, 6. The ball on its scale.
    if (!t->ImagePallino || !t->ImageGreenBall || !t->ImageRedBall)
        return;
    CorrectionBallY =
        cfglimits::correctionBallY(row, CarbBallRowStep, KMapTimeLimits[size_t(row)], KMapTimeLimits[size_t(row) + 1],
                                   m_dm.GetRifTempiK(row), time, KMapTimeLimits.back(), t->ImagePallino->height());
    const int top = t->ImagePallino->y() + CorrectionBallY - 15;
    t->ImageGreenBall->move(t->ImageGreenBall->x(), top);
    t->ImageRedBall->move(t->ImageRedBall->x(), top);
    const bool gas = (State.LiveFlagStatus1 & kRunningOnGas) != 0;
    t->ImageGreenBall->setVisible(gas);
    t->ImageRedBall->setVisible(!gas);
}

// ---- EMISSIONI -------------------------------------------------------------------

void TFormConfig::UpdateEmissionsWorkingPoint()
{
    TTabEmissioni *t = TabEmissioni;
    if (!t)
        return;
    const int page = pageOf(TConfigPage::Emissioni);
    const uint32_t rpm = State.LiveRpm;
    const double map = State.LiveManifoldPressure;
    const double time = freshUserValue(m_dm.TInjBenz);
    // 1. No forced redraw here.
    if (DrawnInputs[drEmissions].same(rpm, map, time) && MarkerPage == page)
        return;
    if (EmisRpmLimits.size() < 2 || EmisMapLimits.size() < 2 || EmisTimeLimits.size() < 2)
        return;
    TOperatingPointCells &cells = OperatingPointCells;
    // 2.
    if (MarkerPage == page) {
        repaintMarker(t->DrawGridEmissioni, MarkerPosition.x, MarkerPosition.y, false);
        repaintMarker(t->DrawGridDelay, MarkerPosition.x, DelayMarkerY, false);
    }
    repaintCell(t->DrawGridAnticipo, cells.EmissionsRpmCol.live + 1, 0);
    LastDrawnRpm = rpm;
    LastDrawnManifoldPressure = map;
    LastDrawnEmissionsTime = time;
    DrawnInputs[drEmissions] = {true, rpm, map, time};
    // 3.
    const int col = cfglimits::searchA(EmisRpmLimits, rpm);
    const int mapRow = cfglimits::searchA(EmisMapLimits, map);
    const int timeRow = cfglimits::searchA(EmisTimeLimits, time);
    moveLiveCell(cells.EmissionsRpmCol, col);
    moveLiveCell(cells.EmissionsMapRow, mapRow);
    moveLiveCell(cells.DelayTimeRow, timeRow);
    // 4. The columns of both grids line up: one x serves both.
    const QRect cell = t->DrawGridEmissioni ? t->DrawGridEmissioni->CellRect(col + 1, mapRow + 1) : QRect();
    if (cell.isEmpty()) {
        MarkerPosition = {kOffGrid, kOffGrid};
    } else {
        const TSpan xs = columnSpan(cell), ys = rowSpan(cell);
        MarkerPosition.x = placeOnAxis(EmisRpmLimits, col, xs.a, xs.b, m_dm.GetRifGiri(col), rpm);
        MarkerPosition.y = placeOnAxis(EmisMapLimits, mapRow, ys.a, ys.b, m_dm.GetEmissionMapRowMap(mapRow), map);
    }
    const QRect delayCell = t->DrawGridDelay ? t->DrawGridDelay->CellRect(col + 1, timeRow + 1) : QRect();
    if (delayCell.isEmpty()) {
        DelayMarkerY = kOffGrid;
    } else {
        const TSpan ys = rowSpan(delayCell);
        DelayMarkerY = placeOnAxis(EmisTimeLimits, timeRow, ys.a, ys.b, m_dm.GetEmissionMapRowTime(timeRow), time);
    }
    MarkerPage = page;
    // 5.
    repaintMarker(t->DrawGridEmissioni, MarkerPosition.x, MarkerPosition.y, false);
    repaintMarker(t->DrawGridDelay, MarkerPosition.x, DelayMarkerY, false);
    repaintCell(t->DrawGridAnticipo, col + 1, 0);
}

// ---- FILTRO ------------------------------------------------------------------------

void TFormConfig::UpdateFilterWorkingPoint()
{
    TTabFiltroBenzina *t = TabFiltroBenzina;
    if (!t)
        return;
    const int page = pageOf(TConfigPage::FiltroBenzina);
    const uint32_t rpm = State.LiveRpm;
    const double map = State.LiveManifoldPressure;
    const bool rebuilt = followKMapSize(*this);
    // 1.
    if (!rebuilt && DrawnInputs[drFilter].same(rpm, map) && MarkerPage == page)
        return;
    // The filter map shows as many rows as the K map: its row limits are
    // searched over that many cells (at most the ones built).
    const size_t rows = std::min(size_t(std::max(0, m_dm.GetKMapRowCount())),
                                 FilterMapLimits.empty() ? size_t(0) : FilterMapLimits.size() - 1);
    if (KMapRpmLimits.size() < 2 || rows < 1)
        return;
    const std::vector<double> rowLimits(FilterMapLimits.begin(), FilterMapLimits.begin() + std::ptrdiff_t(rows) + 1);
    TOperatingPointCells &cells = OperatingPointCells;
    // 2.
    if (MarkerPage == page)
        repaintMarker(t->DrawGridFiltro, MarkerPosition.x, MarkerPosition.y, false);
    repaintCell(t->DrawGridFiltro, cells.FilterCol.live + 1, cells.FilterRow.live + 1);
    repaintCell(t->DrawGridSgancio, cells.FilterCol.live + 1, 1);
    LastDrawnRpm = rpm;
    LastDrawnManifoldPressure = map;
    DrawnInputs[drFilter] = {true, rpm, map};
    // 3.
    const int col = cfglimits::searchA(KMapRpmLimits, rpm);
    const int row = cfglimits::searchA(rowLimits, map);
    moveLiveCell(cells.FilterCol, col);
    moveLiveCell(cells.FilterRow, row);
    // 4.
    const QRect cell = t->DrawGridFiltro ? t->DrawGridFiltro->CellRect(col + 1, row + 1) : QRect();
    if (cell.isEmpty()) {
        MarkerPosition = {kOffGrid, kOffGrid};
    } else {
        const TSpan xs = columnSpan(cell), ys = rowSpan(cell);
        MarkerPosition.x = placeOnAxis(KMapRpmLimits, col, xs.a, xs.b, m_dm.GetRifGiriK(col), rpm);
        MarkerPosition.y = placeOnAxis(rowLimits, row, ys.a, ys.b, m_dm.GetFilterRowTime(row), map);
    }
    MarkerPage = page;
    // 5.
    repaintMarker(t->DrawGridFiltro, MarkerPosition.x, MarkerPosition.y, false);
    repaintCell(t->DrawGridFiltro, col + 1, row + 1);
    repaintCell(t->DrawGridSgancio, col + 1, 1);
}

// ---- one-row tables ------------------------------------------------------------------

namespace {

// A new live column of a one-row table: the old and the new cell (column, 0)
// are repainted when it moved.
void moveLiveColumn(QevDrawGrid *grid, TLiveCell &cell, int col)
{
    if (col == cell.live)
        return;
    repaintCell(grid, cell.live, 0);
    moveLiveCell(cell, col);
    repaintCell(grid, col, 0);
}

}  // namespace

void TFormConfig::UpdateGasTempColumn()
{
    const int v = freshRoundedValue(m_dm.TempGas);
    if (DrawnInputs[drGasTemp].same(0, v))
        return;
    LastDrawnGasTemp = v;
    DrawnInputs[drGasTemp] = {true, 0, double(v)};
    std::array<int, 10> ref{};
    for (int i = 0; i < 10; ++i)
        ref[size_t(i)] = m_dm.GetGasTempRef(i);
    moveLiveColumn(TabCorrezioni ? TabCorrezioni->DrawGridTempGas : nullptr, OperatingPointCells.GasTempCol,
                   cfglimits::tempColumn(ref, v));
}

void TFormConfig::UpdateReducerTempColumn()
{
    const int v = freshRoundedValue(m_dm.TempRid);
    if (DrawnInputs[drReducerTemp].same(0, v))
        return;
    LastDrawnReducerTemp = v;
    DrawnInputs[drReducerTemp] = {true, 0, double(v)};
    std::array<int, 10> ref{};
    for (int i = 0; i < 10; ++i)
        ref[size_t(i)] = m_dm.GetReducerTempRef(i);
    moveLiveColumn(TabCorrezioni ? TabCorrezioni->DrawGridTempRid : nullptr, OperatingPointCells.ReducerTempCol,
                   cfglimits::tempColumn(ref, v));
}

void TFormConfig::UpdatePressDiffColumn()
{
    const double v = State.LivePressure;
    if (DrawnInputs[drPressDiff].same(0, v))
        return;
    LastDrawnPressure = v;
    DrawnInputs[drPressDiff] = {true, 0, v};
    moveLiveColumn(TabCorrezioni ? TabCorrezioni->DrawGridPressDiff : nullptr, OperatingPointCells.PressDiffCol,
                   cfglimits::searchB(PressDiffLimits, v));
}

void TFormConfig::UpdatePressCollColumn()
{
    const double v = State.LiveManifoldPressure;
    if (DrawnInputs[drPressColl].same(0, v))
        return;
    LastDrawnManifoldPressure = v;
    DrawnInputs[drPressColl] = {true, 0, v};
    moveLiveColumn(TabCorrezioni ? TabCorrezioni->DrawGridPressColl : nullptr, OperatingPointCells.PressCollCol,
                   cfglimits::searchB(PressCollLimits, v));
}

void TFormConfig::UpdateSplitFuelColumn()
{
    // No unchanged test: the sum is searched on every call.
    LastDrawnPressure = State.LivePressure;
    LastDrawnManifoldPressure = State.LiveManifoldPressure;
    moveLiveColumn(TabBenzina ? TabBenzina->DrawGridSplitFuel : nullptr, OperatingPointCells.SplitFuelCol,
                   cfglimits::searchB(SplitFuelLimits, State.LivePressure + State.LiveManifoldPressure));
}

// ---- VARIATORE -------------------------------------------------------------------------

void TFormConfig::UpdateVariatorCell()
{
    const uint32_t rpm = State.LiveRpm;
    const double map = State.LiveManifoldPressure;
    // 1.
    if (DrawnInputs[drVariator].same(rpm, map))
        return;
    LastDrawnRpm = rpm;
    LastDrawnManifoldPressure = map;
    DrawnInputs[drVariator] = {true, rpm, map};
    TOperatingPointCells &cells = OperatingPointCells;
    // 2, 3. Without the pressure rows (parameter 45) the row is -1.
    std::vector<int> rpms;
    for (int i = 0; i < 8; ++i)
        rpms.push_back(m_dm.GetVariatorRpm(i));
    const int col = cfglimits::variatorColumn(rpms, rpm);
    int row = -1;
    if (m_dm.VariatorMapPresent()) {
        std::vector<double> rows;
        for (int i = 0; i < 5; ++i)
            rows.push_back(m_dm.GetVariatorMapRow(i));
        row = cfglimits::variatorRow(rows, map);
    }
    // 4.
    if (col == cells.VariatorCol.live && row == cells.VariatorRow.live)
        return;
    moveLiveCell(cells.VariatorCol, col);
    moveLiveCell(cells.VariatorRow, row);
    // 5.
    QevDrawGrid *g = TabVariatore ? TabVariatore->DrawGridVariatore : nullptr;
    repaintCell(g, cells.VariatorCol.drawn + 1, cells.VariatorRow.drawn + 1);
    repaintCell(g, col + 1, row + 1);
}

// ---- AUTOCALIBRAZIONE petrol map ----------------------------------------------------------

void TFormConfig::UpdatePetrolMapWorkingPoint()
{
    TTabAutocalibrazione *t = TabAutocalibrazione;
    if (!t)
        return;
    const int page = pageOf(TConfigPage::Autocalibrazione);
    const uint32_t rpm = State.LiveRpm;
    const double map = State.LiveManifoldPressure;
    const bool rebuilt = followKMapSize(*this);
    // 1.
    if (!rebuilt && DrawnInputs[drPetrolMap].same(rpm, map) && MarkerPage == page &&
        MarkerRedrawCounter < kRedrawEvery) {
        ++MarkerRedrawCounter;
        return;
    }
    if (KMapRpmLimits.size() < 2 || PetrolMapLimits.size() < 2)
        return;
    // Both grids take the squares: the view may have changed since.
    QevDrawGrid *const grids[] = {t->DrawGridPetrolMap, t->DrawGridPetrolNum};
    // 2.
    if (MarkerPage == page)
        for (QevDrawGrid *g : grids)
            repaintMarker(g, MarkerPosition.x, MarkerPosition.y, true);
    LastDrawnRpm = rpm;
    LastDrawnPetrolMapPressure = map;
    DrawnInputs[drPetrolMap] = {true, rpm, map};
    MarkerRedrawCounter = 0;
    // 3, 4.
    const int col = cfglimits::searchA(KMapRpmLimits, rpm);
    const int row = cfglimits::searchA(PetrolMapLimits, map);
    moveLiveCell(OperatingPointCells.PetrolMapCol, col);
    moveLiveCell(OperatingPointCells.PetrolMapRow, row);
    // 5.
    QevDrawGrid *shown = t->PanelPetrolMap && !t->PanelPetrolMap->isHidden() ? grids[0] : grids[1];
    const QRect cell = shown ? shown->CellRect(col + 1, row + 1) : QRect();
    if (cell.isEmpty()) {
        MarkerPosition = {kOffGrid, kOffGrid};
    } else {
        const TSpan xs = columnSpan(cell), ys = rowSpan(cell);
        MarkerPosition.x = placeOnAxis(KMapRpmLimits, col, xs.a, xs.b, m_dm.GetRifGiriK(col), rpm);
        MarkerPosition.y = placeOnAxis(PetrolMapLimits, row, ys.a, ys.b, m_dm.GetPetrolMapRowRef(row), map);
    }
    MarkerPage = page;
    // 6.
    for (QevDrawGrid *g : grids)
        repaintMarker(g, MarkerPosition.x, MarkerPosition.y, true);
}
