// TFormConfig: the edit routines of the small map and curve grids of the
// pages (EMISSIONI's emissions, delay, rich-emulation delay and maximum level
// difference rows), the common steps around them, and the breakpoint dialog
// the emissions and delay grids open from their axes.
#include <QGroupBox>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "CentriCelle.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "ModMappa.h"
#include "QevDrawGrid.h"
#include "TabEmissioni.h"
#include "iodata.h"

bool TFormConfig::AskGridCellChange(bool real, double initial, double *entered, int *mode)
{
    if (!CellChangeDialog)
        return false;
    *mode = TFormModificaMappa::ModeAbsolute;
    CellChangeDialog->GroupModalita->setEnabled(true);
    int result = TFormModificaMappa::ResultCancel;
    if (real) {
        double v = initial;
        result = CellChangeDialog->EditRealCell(&v, mode);
        *entered = v;
    } else {
        int32_t v = int32_t(std::clamp(std::trunc(initial), -2147483648.0, 2147483647.0));
        result = CellChangeDialog->EditIntegerCell(&v, mode);
        *entered = v;
    }
    return result == TFormModificaMappa::ResultOk;
}

void TFormConfig::BeginGridWrites()
{
    Dialogs().setBusyCursor(true);
    TimerDati->stop();
    repaint();
}

void TFormConfig::EndGridWrites(QevDrawGrid *grid)
{
    if (grid)
        grid->InvalidateGrid();
    TimerDati->start();
    Dialogs().setBusyCursor(false);
}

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
    BeginGridWrites();
    const TCellChangeRule rule = integer ? TCellChangeRule{-127, 127, false, false} : TCellChangeRule{0, 5, true, false};
    const TGridRect s = g->Selection();
    for (int row = std::max(s.Top, 1); row <= std::min(s.Bottom, 4); ++row)
        for (int col = std::max(s.Left, 1); col <= std::min(s.Right, 12); ++col) {
            const double cell = row == 1 ? m_dm.GetLambdaRefValue(col - 1) : m_dm.GetEmissionMapCell(row - 2, col - 1);
            const auto v = ApplyCellChange(cell, e, mode, rule);
            if (!v)
                continue;
            if (row == 1)
                m_dm.SetLambdaRefValue(col - 1, *v);
            else
                m_dm.SetEmissionMapCell(row - 2, col - 1, *v);
        }
    EndGridWrites(g);
}

void TFormConfig::EditDelayMapCells()
{
    QevDrawGrid *g = TabEmissioni ? TabEmissioni->DrawGridDelay : nullptr;
    if (!g)
        return;
    double e = 0;
    int mode = 0;
    if (!AskGridCellChange(false, m_dm.GetDelayMapCell(g->Row() - 1, g->Col() - 1), &e, &mode))
        return;
    BeginGridWrites();
    const TCellChangeRule rule{0, 1000, false, false};
    const TGridRect s = g->Selection();
    for (int row = std::max(s.Top, 1); row <= std::min(s.Bottom, 4); ++row)
        for (int col = std::max(s.Left, 1); col <= std::min(s.Right, 12); ++col)
            if (const auto v = ApplyCellChange(m_dm.GetDelayMapCell(row - 1, col - 1), e, mode, rule))
                m_dm.SetDelayMapCell(row - 1, col - 1, *v);
    EndGridWrites(g);
}

void TFormConfig::EditEnrichDelayCells()
{
    QevDrawGrid *g = TabEmissioni ? TabEmissioni->DrawGridAnticipo : nullptr;
    if (!g)
        return;
    double e = 0;
    int mode = 0;
    if (!AskGridCellChange(false, m_dm.GetRitardoEmulazioneRicca(g->Col() - 1), &e, &mode))
        return;
    BeginGridWrites();
    const TCellChangeRule rule{0, 2000, true, true};
    const TGridRect s = g->Selection();
    for (int col = std::max(s.Left, 1); col <= std::min(s.Right, 12); ++col)
        if (const auto v = ApplyCellChange(m_dm.GetRitardoEmulazioneRicca(col - 1), e, mode, rule))
            m_dm.SetRitardoEmulazioneRicca(col - 1, int(*v));
    EndGridWrites(g);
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
    BeginGridWrites();
    const TCellChangeRule rule{0, 0.5, true, false};
    const TGridRect s = g->Selection();
    for (int col = std::max(s.Left, 1); col <= std::min(s.Right, 12); ++col)
        if (const auto v = ApplyCellChange(m_dm.GetDifMaxLevel(col - 1), e, mode, rule))
            m_dm.SetDifMaxLevel(col - 1, *v);
    EndGridWrites(g);
}
