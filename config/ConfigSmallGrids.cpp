// TFormConfig: the edit routines of the FILTRO grids (filter map, its
// pressure breakpoints, release row), of the VARIATORE grid, of the BENZINA
// page's split-fuel grid (with its paint and events) and of the TEST table.
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>

#include "FormGridContext.h"
#include "ConfigS.h"
#include "MeasureUnit.h"
#include "ModMappa.h"
#include "PageGridFamily.h"
#include "PageGridTables.h"
#include "PageKit.h"
#include "QevDrawGrid.h"
#include "TabBenzina.h"
#include "TabFiltroBenzina.h"
#include "TabTest.h"
#include "TabVariatore.h"
#include "iodata.h"

namespace {

// Applies one entered change to the selected cells of several small grids and writes the results
// through the data module. The routines spelled out here first ask for the change, starting from
// the focused cell, and leave at once if AskGridCellChange gives false. They then open a
// TWriteRow, work out each selected cell from its own current value, and close the row with
// EndGridWrites. Axis points must also pass KeepsRising before they are written. The filter,
// release and test grids pass the whole job to pagegrid through a TGridScreen.
constexpr int kVariatorPoints = 8;     // rpm breakpoints and advance values
constexpr int kVariatorMapRows = 5;    // pressure breakpoints and map rows
constexpr int kSplitFuelPoints = 10;
constexpr double kWide = 1.0e9;        // the setter's own limits apply

}  // namespace

// ---- FILTRO -------------------------------------------------------------------

void TFormConfig::EditFilterMapCells()
{
    TGridScreen screen(*this);
    pagegrid::EditFilterMapCells(screen, TabFiltroBenzina ? TabFiltroBenzina->DrawGridFiltro : nullptr);
}

void TFormConfig::EditFilterMapRowBreakpoint(int i)
{
    TGridScreen screen(*this);
    // The cell limits are computed again only when the edit returns true, so a cancelled or
    // refused breakpoint leaves them as they were.
    if (pagegrid::EditFilterMapRowBreakpoint(screen, TabFiltroBenzina ? TabFiltroBenzina->DrawGridFiltro : nullptr,
                                             i))
        ComputeFilterMapCellLimits();
}

void TFormConfig::EditReleaseCells()
{
    TGridScreen screen(*this);
    pagegrid::EditReleaseCells(screen, TabFiltroBenzina ? TabFiltroBenzina->DrawGridSgancio : nullptr);
}

// ---- VARIATORE ----------------------------------------------------------------

namespace {

// The rpm axis over the selected columns, each point once.
void editVariatorRpm(TStreamDati &dm, const TGridRect &s, double e, int mode, TWriteRow &writes)
{
    const TCellChangeRule rule{0, 10000, false, true};
    const auto point = [&dm](int k) { return double(dm.GetVariatorRpm(k)); };
    // Column 0 carries no point, so column c stands for point c - 1 and a selection reaching over
    // the edges is cut to columns 1 to 8. The loop ends as soon as writes.Taken() turns false.
    for (int c = std::max(s.Left, 1); c <= std::min(s.Right, kVariatorPoints) && writes.Taken(); ++c) {
        const int k = c - 1;
        const auto v = ApplyCellChange(point(k), e, mode, rule);
        // The order check gets the truncated value because int(*v) is what is written: 1500.7 is
        // checked and stored as 1500. Checking the fraction could pass a point that equals its
        // neighbour once cut.
        if (v && pagegrid::KeepsRising(point, kVariatorPoints, k, std::trunc(*v)))
            writes.Step([&] { return dm.SetVariatorRpm(k, int(*v)); });
    }
}

}  // namespace

// Edits the rpm axis on row 0 and the advance values on any other row. EditVariatorMapCells works
// on the same grid but takes the other rows as map cells, so the caller must choose the routine
// that fits what the grid is showing.
void TFormConfig::EditVariatorRowCells()
{
    QevDrawGrid *g = TabVariatore ? TabVariatore->DrawGridVariatore : nullptr;
    // Column 0 would give k = -1, which is no point.
    if (!g || g->Col() < 1)
        return;
    TStreamDati &dm = m_dm;
    const bool axis = g->Row() == 0;
    const int k = g->Col() - 1;
    double e = 0;
    int mode = 0;
    if (!AskGridCellChange(false, axis ? dm.GetVariatorRpm(k) : dm.GetVariatorAdvance(k), &e, &mode))
        return;
    TWriteRow writes = BeginGridWrites();
    const TGridRect s = g->Selection();
    if (axis) {
        editVariatorRpm(dm, s, e, mode, writes);
    } else {
        const TCellChangeRule rule{0, 31, false, true};
        for (int c = std::max(s.Left, 1); c <= std::min(s.Right, kVariatorPoints) && writes.Taken(); ++c)
            if (const auto v = ApplyCellChange(dm.GetVariatorAdvance(c - 1), e, mode, rule))
                writes.Step([&] { return dm.SetVariatorAdvance(c - 1, int(*v)); });
    }
    EndGridWrites(g, writes);
}

void TFormConfig::EditVariatorMapCells()
{
    QevDrawGrid *g = TabVariatore ? TabVariatore->DrawGridVariatore : nullptr;
    if (!g)
        return;
    TStreamDati &dm = m_dm;
    const int col = g->Col(), row = g->Row();
    // The corner belongs to neither axis. It has to go before kind is chosen, since col == 0 alone
    // would make it a pressure point with index -1.
    if (col == 0 && row == 0)
        return;
    enum { MapAxis, RpmAxis, Cells } kind = col == 0 ? MapAxis : row == 0 ? RpmAxis : Cells;
    const double initial = kind == MapAxis   ? dm.GetVariatorMapRow(row - 1)
                           : kind == RpmAxis ? dm.GetVariatorRpm(col - 1)
                                             : dm.GetVariatorMapCell(row - 1, col - 1);
    double e = 0;
    int mode = 0;
    // The first argument is true just for the pressure axis, whose values are written as doubles;
    // rpm and cell values are cut to int.
    if (!AskGridCellChange(kind == MapAxis, initial, &e, &mode))
        return;
    TWriteRow writes = BeginGridWrites();
    const TGridRect s = g->Selection();
    if (kind == RpmAxis) {
        editVariatorRpm(dm, s, e, mode, writes);
    } else if (kind == MapAxis) {
        // Each pressure point once, whatever the columns selected.
        const TCellChangeRule rule{-kWide, kWide, false, false};
        // Pressure points are checked untruncated, as SetVariatorMapRow takes the double itself.
        const auto point = [&dm](int j) { return dm.GetVariatorMapRow(j); };
        for (int r = std::max(s.Top, 1); r <= std::min(s.Bottom, kVariatorMapRows) && writes.Taken(); ++r) {
            const int j = r - 1;
            const auto v = ApplyCellChange(point(j), e, mode, rule);
            if (v && pagegrid::KeepsRising(point, kVariatorMapRows, j, *v))
                writes.Step([&] { return dm.SetVariatorMapRow(j, *v); });
        }
    } else {
        const TCellChangeRule rule{0, 31, false, true};
        pagegrid::ForEachCell(g, 1, kVariatorPoints, 1, kVariatorMapRows, [&](int c, int r) {
            // A callback cannot break out of ForEachCell, so once the writes are no longer taken
            // the remaining cells are visited but left alone.
            if (!writes.Taken())
                return;
            if (const auto v = ApplyCellChange(dm.GetVariatorMapCell(r - 1, c - 1), e, mode, rule))
                writes.Step([&] { return dm.SetVariatorMapCell(r - 1, c - 1, int(*v)); });
        });
    }
    EndGridWrites(g, writes);
}

// ---- BENZINA: split fuel ------------------------------------------------------------

void TFormConfig::DrawGridSplitFuelDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas)
{
    QevDrawGrid *g = TabBenzina ? TabBenzina->DrawGridSplitFuel : nullptr;
    if (!g)
        return;
    QString text;
    bool header = false;
    if (row == 0) {
        // The column of the current operating point is painted as a normal cell, which makes it
        // stand out among the axis headings. Values on the lower row keep header false.
        header = col != OperatingPointCells.SplitFuelCol.live;
        double bar = m_dm.GetSplitFuelAxis(col);
        // The axis is held in bar and converted for display only, so 1 bar reads as about 14.5
        // psi. From here on the variable may hold psi.
        if (m_dm.PressureUnitUser() == muPsi)
            bar = ConvertMeasureUnit(muBar, muPsi, bar, 0.01);
        text = pagegrid::Fixed(bar, 2, 4);
    } else {
        text = pagegrid::Integer(m_dm.GetSplitFuelValue(col));
    }
    pagegrid::Paint(g, canvas, rect, state, header, pagekit::colour(InterfaceColour), text);
}

void TFormConfig::WireSplitFuelGrid()
{
    QevDrawGrid *g = TabBenzina ? TabBenzina->DrawGridSplitFuel : nullptr;
    if (!g)
        return;
    g->SetBorderSingle(false);
    g->OnDrawCell = [this](QevDrawGrid *, int c, int r, const QRect &rect, unsigned st, QPainter &p) {
        DrawGridSplitFuelDrawCell(c, r, rect, st, p);
    };
    g->OnKeyPress = [this](QevDrawGrid *, int &ch) {
        if (ch == 13)
            EditSplitFuelCells();
    };
    // The cell found under the pointer only proves that the double click hit the grid; the edit
    // itself works from the grid's own focus and selection.
    g->OnMouseDown = [this](QevDrawGrid *grid, Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint &pos,
                            bool doubleClick) {
        int c = -1, r = -1;
        if (doubleClick && b == Qt::LeftButton && grid->MouseToCell(pos, &c, &r))
            EditSplitFuelCells();
    };
}

void TFormConfig::EditSplitFuelCells()
{
    QevDrawGrid *g = TabBenzina ? TabBenzina->DrawGridSplitFuel : nullptr;
    if (!g)
        return;
    TStreamDati &dm = m_dm;
    const bool axis = g->Row() == 0;
    const int col = g->Col();
    const bool psi = dm.PressureUnitUser() == muPsi;
    double initial = axis ? dm.GetSplitFuelAxis(col) : dm.GetSplitFuelValue(col);
    // The dialog has to start from the figure the user sees in the cell, so the axis value is
    // converted just as in the paint routine.
    if (axis && psi)
        initial = ConvertMeasureUnit(muBar, muPsi, initial, 0.01);
    double e = 0;
    int mode = 0;
    if (!AskGridCellChange(axis, initial, &e, &mode))
        return;
    TWriteRow writes = BeginGridWrites();
    const TGridRect s = g->Selection();
    // This grid has no heading column, so columns 0 to 9 are the points themselves, without the
    // offset of one used for the variator.
    const int first = std::max(s.Left, 0), last = std::min(s.Right, kSplitFuelPoints - 1);
    if (!axis) {
        const TCellChangeRule rule{0, 25, false, true};
        for (int c = first; c <= last && writes.Taken(); ++c)
            if (const auto v = ApplyCellChange(dm.GetSplitFuelValue(c), e, mode, rule))
                writes.Step([&] { return dm.SetSplitFuelValue(c, int(*v)); });
    } else {
        // The entry is turned into bar once, before the loop, because the axis values it is
        // combined with are in bar. The conversion needs the mode too, since the mode decides how
        // e acts on the old value.
        const double bar = psi ? PsiEntryInBar(e, mode) : e;
        const TCellChangeRule rule{0, kWide, false, false};
        const auto point = [&dm](int c) { return dm.GetSplitFuelAxis(c); };
        for (int c = first; c <= last && writes.Taken(); ++c) {
            const auto v = ApplyCellChange(point(c), bar, mode, rule);
            if (v && pagegrid::KeepsRising(point, kSplitFuelPoints, c, *v) && dm.SetSplitFuelAxis(c, *v))
                // The live column follows the new axis at once.
                ComputeSplitFuelCellLimits();
        }
    }
    EndGridWrites(g, writes);
}

// ---- TEST ---------------------------------------------------------------------------

void TFormConfig::EditTestCells()
{
    TGridScreen screen(*this);
    pagegrid::EditTestCells(screen, TabTest ? TabTest->DrawGridTest : nullptr);
}
