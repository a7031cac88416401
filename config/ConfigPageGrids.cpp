// TFormConfig: the edit routines of the small map and curve grids of the
// pages (EMISSIONI's emissions, delay, rich-emulation delay and maximum level
// difference rows; CORREZIONI's temperature and pressure curves), the common
// steps around them, and the breakpoint dialog the emissions and delay grids
// open from their axes.
#include <QGroupBox>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "CentriCelle.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "GridCellEntry.h"
#include "ModMappa.h"
#include "QevDrawGrid.h"
#include "MeasureUnit.h"
#include "PageGridFamily.h"
#include "TabCorrezioni.h"
#include "TabEmissioni.h"
#include "iodata.h"

// The edit routines below stop when this returns false, before anything is written. A mode of 0
// means an absolute value and 1 an increment; the first argument chooses between a decimal and a
// whole number entry.
bool TFormConfig::AskGridCellChange(bool real, double initial, double *entered, int *mode)
{
    return pagegrid::AskCellChange(CellChangeDialog, real, initial, entered, mode);
}

// Called only once the entry dialog has been confirmed, so a cancelled edit leaves the timer and
// the grid alone. The returned row goes to EndGridWrites at the end, and the loops in between test
// its Taken() before each cell, so that they end as soon as it turns false.
TWriteRow TFormConfig::BeginGridWrites()
{
    return pagegrid::BeginWrites(PageScreen(), TimerDati);
}

void TFormConfig::EndGridWrites(QevDrawGrid *grid, const TWriteRow &row)
{
    pagegrid::EndWrites(PageScreen(), TimerDati, grid, row);
}

// The inner block destroys the dialog before the limits are computed and the grids repainted. Both
// grids are invalidated because the delay grid stands on the same axes as the emissions grid.
void TFormConfig::EditEmissionsBreakpoints()
{
    {
        TFormCentriCelle dialog(this, m_dm, Dialogs());
        dialog.exec();
    }
    // Whatever the dialog's result: the limits and both grids follow the axes.
    ComputeEmissionsMapCellLimits();
    if (TabEmissioni) {
        TabEmissioni->DrawGridEmissioni->InvalidateGrid();
        TabEmissioni->DrawGridDelay->InvalidateGrid();
    }
}

// Grid row 1 is the lambda reference row and rows 2 to 4 are rows 0 to 2 of the emissions map;
// columns 1 to 12 are indexes 0 to 11. Grid row 3, column 5 is therefore map cell (1, 4). The
// current cell only supplies the dialog's starting value, while the change goes to the whole
// selection.
void TFormConfig::EditEmissionsCells()
{
    QevDrawGrid *g = TabEmissioni ? TabEmissioni->DrawGridEmissioni : nullptr;
    if (!g)
        return;
    // Integers (127 - raw) with the lambda type's bit 7, else volts.
    const bool integer = m_dm.GetLambdaTypeBit7();
    const int c = g->Col(), r = g->Row();
    double initial = r == 1 ? m_dm.GetLambdaRefValue(c - 1) : m_dm.GetEmissionMapCell(r - 2, c - 1);
    if (integer)
        initial = std::trunc(initial);
    double e = 0;
    int mode = 0;
    if (!AskGridCellChange(!integer, initial, &e, &mode))
        return;
    TWriteRow writes = BeginGridWrites();
    // The limits follow the unit of the entry: -127 to 127 for integers, 0 to 5 for volts. They
    // have to agree with the kind of number asked for in the dialog.
    const TCellChangeRule rule = integer ? TCellChangeRule{-127, 127, false, false} : TCellChangeRule{0, 5, true, false};
    const TGridRect s = g->Selection();
    // The selection is cut to the data cells, since it may include the header row and column at 0.
    // Taken() stands in both loops because leaving the inner one alone would go on with the next
    // row.
    for (int row = std::max(s.Top, 1); row <= std::min(s.Bottom, 4) && writes.Taken(); ++row)
        for (int col = std::max(s.Left, 1); col <= std::min(s.Right, 12) && writes.Taken(); ++col) {
            // Each cell is read anew, so an increment works from its own value: +0.5 on cells of
            // 1.2 and 2 volts gives 1.7 and 2.5, not one common value.
            const double cell = row == 1 ? m_dm.GetLambdaRefValue(col - 1) : m_dm.GetEmissionMapCell(row - 2, col - 1);
            const auto v = ApplyCellChange(cell, e, mode, rule);
            if (!v)
                continue;
            if (row == 1)
                writes.Step([&] { return m_dm.SetLambdaRefValue(col - 1, *v); });
            else
                writes.Step([&] { return m_dm.SetEmissionMapCell(row - 2, col - 1, *v); });
        }
    EndGridWrites(g, writes);
}

// Unlike the emissions grid, all four rows belong to one map here, so grid row and column both map
// to the index one lower. Entries are whole numbers from 0 to 1000.
void TFormConfig::EditDelayMapCells()
{
    QevDrawGrid *g = TabEmissioni ? TabEmissioni->DrawGridDelay : nullptr;
    if (!g)
        return;
    double e = 0;
    int mode = 0;
    if (!AskGridCellChange(false, m_dm.GetDelayMapCell(g->Row() - 1, g->Col() - 1), &e, &mode))
        return;
    TWriteRow writes = BeginGridWrites();
    const TCellChangeRule rule{0, 1000, false, false};
    const TGridRect s = g->Selection();
    for (int row = std::max(s.Top, 1); row <= std::min(s.Bottom, 4) && writes.Taken(); ++row)
        for (int col = std::max(s.Left, 1); col <= std::min(s.Right, 12) && writes.Taken(); ++col)
            if (const auto v = ApplyCellChange(m_dm.GetDelayMapCell(row - 1, col - 1), e, mode, rule))
                writes.Step([&] { return m_dm.SetDelayMapCell(row - 1, col - 1, *v); });
    EndGridWrites(g, writes);
}

// The grid has one row of values, so only the selection's columns count and its rows are ignored.
// The result is cut to an int for the setter; the limits are 0 and 2000.
void TFormConfig::EditEnrichDelayCells()
{
    QevDrawGrid *g = TabEmissioni ? TabEmissioni->DrawGridAnticipo : nullptr;
    if (!g)
        return;
    double e = 0;
    int mode = 0;
    if (!AskGridCellChange(false, m_dm.GetRitardoEmulazioneRicca(g->Col() - 1), &e, &mode))
        return;
    TWriteRow writes = BeginGridWrites();
    const TCellChangeRule rule{0, 2000, true, true};
    const TGridRect s = g->Selection();
    for (int col = std::max(s.Left, 1); col <= std::min(s.Right, 12) && writes.Taken(); ++col)
        if (const auto v = ApplyCellChange(m_dm.GetRitardoEmulazioneRicca(col - 1), e, mode, rule))
            writes.Step([&] { return m_dm.SetRitardoEmulazioneRicca(col - 1, int(*v)); });
    EndGridWrites(g, writes);
}

void TFormConfig::EditDifMaxLevelCells()
{
    QevDrawGrid *g = TabEmissioni ? TabEmissioni->DrawGridDifMaxLevel : nullptr;
    if (!g)
        return;
    double e = 0;
    int mode = 0;
    if (!AskGridCellChange(true, m_dm.GetDifMaxLevel(g->Col() - 1), &e, &mode))
        return;
    TWriteRow writes = BeginGridWrites();
    const TCellChangeRule rule{0, 0.5, true, false};
    const TGridRect s = g->Selection();
    // Column 0 is the header, and the index is the column less one: a selection from 0 to 3 writes
    // indexes 0 to 2.
    for (int col = std::max(s.Left, 1); col <= std::min(s.Right, 12) && writes.Taken(); ++col)
        if (const auto v = ApplyCellChange(m_dm.GetDifMaxLevel(col - 1), e, mode, rule))
            writes.Step([&] { return m_dm.SetDifMaxLevel(col - 1, *v); });
    EndGridWrites(g, writes);
}

// ---- CORREZIONI: the temperature and pressure correction curves ----------------

namespace {

// The accessors of one temperature correction table (breakpoints 0..9 fall
// in temperature as the index rises; grid column c stands for index 8 - c).
struct TTempTable {
    // Breakpoints are held in degrees Celsius whatever unit the user sees; editTemperatureTable
    // converts at the dialog.
    std::function<int(int)> ref;
    std::function<bool(int, double)> setRef;
    // Coefficients are stored with 100 as the neutral value and shown as the difference from it,
    // so a stored 85 appears as -15.
    std::function<int(int)> coeff;
    std::function<bool(int, int)> setCoeff;
};

// The accessors of one pressure correction curve (15 points).
struct TPressureCurve {
    // The axis is held in bar, and editPressureCurve converts when the user works in psi. Here the
    // index is the grid column itself, with no reversal.
    std::function<double(int)> rif;
    std::function<bool(int, double)> setRif;
    std::function<double(int)> coeff;
    std::function<bool(int, double)> setCoeff;
};

// Column 0 is index 8 and column 8 is index 0.
constexpr int kTempColumns = 9;
constexpr int kPressurePoints = 15;

}  // namespace

// One routine for both temperature tables: gas picks the set of accessors, and the rest is the
// same. A null grid, which the callers pass when the page does not exist, ends it at once.
void TFormConfig::editTemperatureTable(QevDrawGrid *g, bool gas)
{
    if (!g)
        return;
    TStreamDati &dm = m_dm;
    const TTempTable t = gas ? TTempTable{[&dm](int i) { return dm.GetGasTempRef(i); },
                                          [&dm](int i, double v) { return dm.SetGasTempRef(i, v); },
                                          [&dm](int i) { return int(dm.GetGasTempCoeff(i)); },
                                          [&dm](int i, int v) { return dm.SetGasTempCoeff(i, v); }}
                             : TTempTable{[&dm](int i) { return dm.GetReducerTempRef(i); },
                                          [&dm](int i, double v) { return dm.SetReducerTempRef(i, v); },
                                          [&dm](int i) { return int(dm.GetReducerTempCoeff(i)); },
                                          [&dm](int i, int v) { return dm.SetReducerTempCoeff(i, v); }};
    // Row 0 holds the breakpoints and the other row the coefficients. Column 8 of row 0 has no
    // breakpoint to edit, so the routine leaves before the dialog opens.
    const int row = g->Row(), col = g->Col();
    // The current cell's row decides what the whole edit changes.
    if (row == 0 && col >= kTempColumns - 1)
        return;
    const bool fahrenheit = dm.TemperatureUnitUser() == muFahrenheit;
    double initial = 0;
    if (row == 0) {
        initial = t.ref(8 - col);
        if (fahrenheit)
            initial = std::trunc(ConvertMeasureUnit(muCelsius, muFahrenheit, initial, 0));
    } else {
        initial = t.coeff(8 - col) - 100;
    }
    double e = 0;
    int mode = 0;
    if (!AskGridCellChange(false, initial, &e, &mode))
        return;
    const TWriteRow writes = BeginGridWrites();
    const TGridRect s = g->Selection();
    if (row != 0) {
        const TCellChangeRule rule{0, 200, false, true};
        for (int c = std::max(s.Left, 0); c <= std::min(s.Right, kTempColumns - 1) && writes.Taken(); ++c) {
            const int b = 8 - c;
            // An absolute entry is a difference from 100 and is turned into the stored form here:
            // -15 gives 85, and -150 is held at 0. The other modes work on the stored number
            // directly, where an increment means the same: 85 with +5 becomes 90, shown as -10.
            const auto v = mode == 0 ? std::optional<double>(std::clamp(100 + e, 0.0, 200.0))
                                     : ApplyCellChange(t.coeff(b), e, mode, rule);
            if (v)
                t.setCoeff(b, int(*v));
        }
    } else {
        // The entry in degrees Celsius: an absolute value converted once, an
        // increment by the factor alone.
        double celsius = e;
        // The offset of 32 belongs to an absolute temperature only: 104 degrees Fahrenheit becomes
        // 40 Celsius, but an increment of 9 becomes 5. Converting the increment like a temperature
        // would lower the point instead of raising it.
        if (fahrenheit && mode == 0)
            celsius = std::trunc(ConvertMeasureUnit(muFahrenheit, muCelsius, e, 0));
        else if (fahrenheit && mode == 1)
            celsius = e * 5.0 / 9.0;
        // These limits are wide; what really holds a breakpoint in place is the rising order
        // checked below.
        const TCellChangeRule rule{-1000, 1000, false, true};
        // Columns 0..7 rise from left to right (index 8 - c falls).
        auto point = [&t](int c) { return double(t.ref(8 - c)); };
        // Stops at column 7 even if the selection reaches column 8, which is not an editable
        // breakpoint.
        for (int c = std::max(s.Left, 0); c <= std::min(s.Right, kTempColumns - 2) && writes.Taken(); ++c) {
            const auto v = ApplyCellChange(point(c), celsius, mode, rule);
            // The value is checked in the truncated form in which it is written, as cutting the
            // fraction could make it equal to its neighbour. point reads the table again on each
            // call, so columns already changed in this loop count with their new values. A
            // breakpoint that fails is skipped and the loop goes on.
            if (v && pagegrid::KeepsRising(point, kTempColumns - 1, c, std::trunc(*v)))
                t.setRef(8 - c, std::trunc(*v));
        }
    }
    EndGridWrites(g, writes);
}

// Works like editTemperatureTable, but on 15 points in column order, with decimal entries and
// coefficients stored as shown.
void TFormConfig::editPressureCurve(QevDrawGrid *g, bool differential)
{
    if (!g)
        return;
    TStreamDati &dm = m_dm;
    const TPressureCurve p =
        differential ? TPressureCurve{[&dm](int i) { return dm.GetPressDiffRif(i); },
                                      [&dm](int i, double v) { return dm.SetPressDiffRif(i, v); },
                                      [&dm](int i) { return dm.GetPressDiffCoeff(i); },
                                      [&dm](int i, double v) { return dm.SetPressDiffCoeff(i, v); }}
                     : TPressureCurve{[&dm](int i) { return dm.GetPressCollRif(i); },
                                      [&dm](int i, double v) { return dm.SetPressCollRif(i, v); },
                                      [&dm](int i) { return dm.GetPressCollCoeff(i); },
                                      [&dm](int i, double v) { return dm.SetPressCollCoeff(i, v); }};
    const int row = g->Row(), col = g->Col();
    const bool psi = dm.PressureUnitUser() == muPsi;
    // Only the axis in row 0 has a unit, so coefficients are never converted.
    const double initial =
        row == 0 ? (psi ? ConvertMeasureUnit(muBar, muPsi, p.rif(col), 0.01) : p.rif(col)) : p.coeff(col);
    double e = 0;
    int mode = 0;
    if (!AskGridCellChange(true, initial, &e, &mode))
        return;
    const TWriteRow writes = BeginGridWrites();
    const TGridRect s = g->Selection();
    if (row != 0) {
        const TCellChangeRule rule{-99.9, 99.9, false, false};
        for (int c = std::max(s.Left, 0); c <= std::min(s.Right, kPressurePoints - 1) && writes.Taken(); ++c)
            if (const auto v = ApplyCellChange(p.coeff(c), e, mode, rule))
                p.setCoeff(c, *v);
    } else {
        // The mode goes along because it decides what the typed number means. From here on the
        // loop reckons in bar, the unit the axis is stored in.
        const double bar = psi ? PsiEntryInBar(e, mode) : e;
        const TCellChangeRule rule{0, 1000, false, false};
        for (int c = std::max(s.Left, 0); c <= std::min(s.Right, kPressurePoints - 1) && writes.Taken(); ++c) {
            const auto v = ApplyCellChange(p.rif(c), bar, mode, rule);
            // p.rif can serve as the point function directly, since column and index are the same
            // and the axis rises with both. A point that would break the order keeps its old
            // value.
            if (v && pagegrid::KeepsRising(p.rif, kPressurePoints, c, *v)) {
                p.setRif(c, *v);
                // The live column and the next point's check see the new axis.
                if (differential)
                    ComputePressDiffCellLimits();
                else
                    ComputePressCollCellLimits();
            }
        }
    }
    EndGridWrites(g, writes);
}

// The four routines below only choose grid and table. If the page is missing they pass a null
// grid, and the shared routine returns without opening a dialog.
void TFormConfig::EditGasTempCells()
{
    editTemperatureTable(TabCorrezioni ? TabCorrezioni->DrawGridTempGas : nullptr, true);
}

void TFormConfig::EditReducerTempCells()
{
    editTemperatureTable(TabCorrezioni ? TabCorrezioni->DrawGridTempRid : nullptr, false);
}

void TFormConfig::EditPressDiffCells()
{
    editPressureCurve(TabCorrezioni ? TabCorrezioni->DrawGridPressDiff : nullptr, true);
}

void TFormConfig::EditPressCollCells()
{
    editPressureCurve(TabCorrezioni ? TabCorrezioni->DrawGridPressColl : nullptr, false);
}
