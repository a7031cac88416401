// TFormConfig: the K-map editor of the MAPPA page: the value range of the
// colour scale, the selection, the cell writes (row 12, the ECU's copy of row
// 11, follows every change), undo, step, copy and paste, the breakpoint
// dialog, the map reset, and the plain map-grid layout.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "Attesa.h"
#include "CentriCelleK.h"
#include "ConfigS.h"
#include "BusyCursor.h"
#include "Dialogs.h"
#include "KMapRules.h"
#include "KMapUndo.h"
#include "ModMappa.h"
#include "NumericEdit.h"
#include "Personalisation.h"
#include "QevDrawGrid.h"
#include "TabCambio.h"
#include "TabKCoefficienti.h"
#include "TransferBlock.h"
#include "TransferEngine.h"
#include "PageHandlers.h"
#include "WriteRow.h"
#include "iodata.h"

namespace {

// Zero-based, like the rows of the data module. With a row count of 12 the shown rows are 0 to 11,
// and the copy goes to index 12, one past the count.
constexpr int kLastShownRow = 11;  // row 12 of the ECU copies it
constexpr uint32_t kFeatureResetId9 = 0x4000;

}  // namespace

// Null while the page does not exist, so each caller here tests the result before using it.
QevDrawGrid *TFormConfig::KMapGrid() const
{
    return TabKCoefficienti ? TabKCoefficienti->DrawGridK : nullptr;
}

// Finds the smallest and largest cell by a full scan, so it has to run after the writes it should
// reflect. Cells 90, 130 and 110 give a range of 90 to 130.
void TFormConfig::UpdateKMapRange()
{
    const int rows = m_dm.GetKMapRowCount(), cols = m_dm.GetKMapColCount();
    // The bounds start reversed so that the first cell read replaces both.
    int lo = 255, hi = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int k = m_dm.GetKMapCell(r, c);
            lo = std::min(lo, k);
            hi = std::max(hi, k);
        }
    // With no cells to read, the reversed start values would remain, so an empty map gets 0 to 0.
    if (rows <= 0 || cols <= 0)
        lo = hi = 0;
    KMapMinCellValue = lo;
    KMapMaxCellValue = hi;
}

// All four edges belong to the selection, and with no selection set no cell is inside.
bool TFormConfig::IsInKMapSelection(int col, int row) const
{
    return KMapSelection && col >= KMapSelection->left && col <= KMapSelection->right && row >= KMapSelection->top &&
           row <= KMapSelection->bottom;
}

// Takes zero-based data module indices, not grid coordinates. The copy for row 12 is read back
// from row 11 instead of reusing the value passed in, so both rows agree even if the data module
// stored a limited value. False means that either write was refused; if it was the copy, row 11
// already holds its new value.
bool TFormConfig::WriteKMapCell(int row, int col, int value)
{
    if (!m_dm.SetKMapCell(row, col, value))
        return false;
    // A full map keeps row 12 equal to row 11, whatever wrote row 11.
    if (row == kLastShownRow && m_dm.GetKMapRowCount() == 12)
        return m_dm.SetKMapCell(kLastShownRow + 1, col, m_dm.GetKMapCell(kLastShownRow, col));
    return true;
}

// Changes the selected cells by one dialog entry. A single cell opens in absolute mode, several
// cells in the mode kept in KMapMultiEditMode. Step 7 does not store absolute mode there, so
// editing one cell absolutely leaves the remembered mode alone.
void TFormConfig::EditKMapCells()
{
    QevDrawGrid *g = KMapGrid();
    if (!g || !CellChangeDialog)
        return;
    // Grid coordinates count the axis row and column as 0, so map cell (0, 0) is grid cell (1, 1).
    // This is why 1 is taken off at each data module access.
    const TGridRect s = g->Selection();
    // 1.-2.
    int mode = s.width() == 1 && s.height() == 1 ? int(TFormModificaMappa::ModeAbsolute) : KMapMultiEditMode;
    // For several cells the dialog starts from the value of the top left one.
    int32_t value = m_dm.GetKMapCell(s.Top - 1, s.Left - 1);
    // 3.
    CellChangeDialog->GroupModalita->setEnabled(true);
    if (CellChangeDialog->EditIntegerCell(&value, &mode) == TFormModificaMappa::ResultOk) {
        // 4.
        PushKMapUndo(s.Left, s.Top, s.Right, s.Bottom);
        // The undo step above must come before the writes, because PushKMapUndo reads the old
        // values from the map itself.
        NotifyScopeAutoEvent();
        TWriteRow writes = BeginGridWrites();
        // 5. Mode 0 writes the entry's absolute value, mode 2 is truncated;
        //    the data module keeps the cells within 0..255. The first
        //    refusal ends the edit.
        const TCellChangeRule rule{0, 255, true, true};
        // The loops cut the selection to the map: with 12 rows, a selection from row 0 to 14
        // writes rows 1 to 12.
        const int rows = m_dm.GetKMapRowCount(), cols = m_dm.GetKMapColCount();
        for (int r = std::max(s.Top, 1); r <= std::min(s.Bottom, rows) && writes.Taken(); ++r)
            for (int c = std::max(s.Left, 1); c <= std::min(s.Right, cols) && writes.Taken(); ++c)
                if (const auto v = ApplyCellChange(m_dm.GetKMapCell(r - 1, c - 1), value, mode, rule))
                    writes.Step([&] { return WriteKMapCell(r - 1, c - 1, int(*v)); });
        // 6.
        UpdateKMapRange();
        // Reached after a refusal too. The cells written before it stand, and the range above
        // already counts them.
        EndGridWrites(g, writes);
    }
    // 7.
    if (mode != TFormModificaMappa::ModeAbsolute)
        KMapMultiEditMode = mode;
}

// Works like EditKMapCells on the adaptive map, but always opens in absolute mode and records no
// undo step. It leaves the K map's range alone because no K cell changes.
void TFormConfig::EditAdaptMapCells()
{
    QevDrawGrid *g = TabKCoefficienti ? TabKCoefficienti->DrawGridAdatta : nullptr;
    if (!g || !CellChangeDialog)
        return;
    const TGridRect s = g->Selection();
    int mode = TFormModificaMappa::ModeAbsolute;
    int32_t value = m_dm.GetAdaptMapCell(s.Top - 1, s.Left - 1);
    CellChangeDialog->GroupModalita->setEnabled(true);
    if (CellChangeDialog->EditIntegerCell(&value, &mode) != TFormModificaMappa::ResultOk)
        return;
    TWriteRow writes = BeginGridWrites();
    // The adaptive corrections stay within -50..50; percent is truncated.
    const TCellChangeRule rule{-50, 50, false, true};
    // The adaptive map has the K map's rows but half its columns: 12 K columns leave 6 to edit
    // here.
    const int rows = m_dm.GetKMapRowCount(), cols = m_dm.GetKMapColCount() / 2;
    for (int r = std::max(s.Top, 1); r <= std::min(s.Bottom, rows) && writes.Taken(); ++r)
        for (int c = std::max(s.Left, 1); c <= std::min(s.Right, cols) && writes.Taken(); ++c)
            if (const auto v = ApplyCellChange(m_dm.GetAdaptMapCell(r - 1, c - 1), value, mode, rule))
                writes.Step([&] { return m_dm.SetAdaptMapCell(r - 1, c - 1, int(*v)); });
    EndGridWrites(g, writes);
}

// Saves the present values of a block given in grid coordinates, so it must run before the block
// is changed. The rectangle goes to the command as passed, while the cell list is cut to the map
// and holds zero-based indices.
void TFormConfig::PushKMapUndo(int left, int top, int right, int bottom)
{
    if (!MapUndoList)
        return;
    const int rows = m_dm.GetKMapRowCount(), cols = m_dm.GetKMapColCount();
    // Values are kept as double and cast back to int on restoring, which is exact for whole cell
    // values.
    QList<TKMapUndoCell> cells;
    // Grid coordinates; only cells of the map are kept.
    for (int r = std::max(top, 1); r <= std::min(bottom, rows); ++r)
        for (int c = std::max(left, 1); c <= std::min(right, cols); ++c)
            cells.append({c - 1, r - 1, double(m_dm.GetKMapCell(r - 1, c - 1))});
    // The stack keeps KMapUndoDepth steps and enables MenuUndoMappa.
    MapUndoList->push(new TKMapUndoCommand({left, top, right, bottom}, std::move(cells),
                                           [this](const TKMapUndoCommand &step) {
                                               const QList<TKMapUndoCell> &done = step.Cells();
                                               // Each restore has its own write row, so a refusal
                                               // in an earlier edit does not block it.
                                               TWriteRow writes(m_dm);
                                               // Cells go back in the reverse of the order they
                                               // were recorded, from bottom right to top left,
                                               // until one is refused.
                                               for (auto it = done.crbegin(); it != done.crend() && writes.Taken();
                                                    ++it) {
                                                   writes.Step([&] {
                                                       // Going through WriteKMapCell lets row 12 follow a
                                                       // restored row 11 as well.
                                                       return WriteKMapCell(it->row, it->col, int(it->value));
                                                   });
                                                   // repaint draws at once, so the map is seen changing
                                                   // cell by cell while the loop holds the event loop.
                                                   repaint();
                                               }
                                               if (!writes.Taken())
                                                   pagehandlers::TellRefused(PageScreen());
                                           }));
}

void TFormConfig::UndoKMapEdit()
{
    // The menu action and the stack must both allow the undo, so a call from elsewhere does
    // nothing while the action is disabled.
    if (!MenuUndoMappa || !MenuUndoMappa->isEnabled() || !MapUndoList || !MapUndoList->canUndo())
        return;
    qev::TBusyCursor busy(Dialogs());
    repaint();
    MapUndoList->undo();
    // The range follows the restored values before the grid is redrawn, otherwise the colours
    // would use the old scale.
    UpdateKMapRange();
    if (QevDrawGrid *g = KMapGrid())
        g->InvalidateGrid();
}

// Adds the step to each selected cell, or subtracts it when up is false. With a step of 5, a cell
// of 120 becomes 125 or 115.
void TFormConfig::StepKMapSelection(bool up)
{
    QevDrawGrid *g = KMapGrid();
    if (!g || !TabKCoefficienti->EditMappaKStep)
        return;
    // An empty or broken step text steps nothing (the field holds digits only).
    bool ok = false;
    // A number too large for int also clears ok, so it steps nothing either.
    const int step = TabKCoefficienti->EditMappaKStep->text().trimmed().toInt(&ok, 10);
    if (!ok || step == 0)
        return;
    const TGridRect s = g->Selection();
    const int rows = m_dm.GetKMapRowCount(), cols = m_dm.GetKMapColCount();
    TWriteRow writes(m_dm);
    {
        // The busy cursor lasts only for this block, so it is gone before a refusal is told.
        qev::TBusyCursor busy(Dialogs());
        for (int r = std::max(s.Top, 1); r <= std::min(s.Bottom, rows) && writes.Taken(); ++r)
            for (int c = std::max(s.Left, 1); c <= std::min(s.Right, cols) && writes.Taken(); ++c)
                writes.Step([&] {
                    // The sum is passed on without limiting it here; keeping the cell in range is
                    // left to the data module.
                    return WriteKMapCell(r - 1, c - 1, m_dm.GetKMapCell(r - 1, c - 1) + (up ? step : -step));
                });
        UpdateKMapRange();
        g->InvalidateGrid();
    }
    if (!writes.Taken())
        pagehandlers::TellRefused(PageScreen());
}

// Gives the selected cells as text, row by row from the top. Grid rows 3 to 4 and columns 2 to 4
// give two lines of three values, read from map rows 2 to 3 and columns 1 to 3.
QString TFormConfig::KMapSelectionText() const
{
    QevDrawGrid *g = KMapGrid();
    if (!g)
        return QString();
    const TGridRect s = g->Selection();
    QList<QList<int>> rows;
    for (int r = s.Top; r <= s.Bottom; ++r) {
        QList<int> line;
        for (int c = s.Left; c <= s.Right; ++c)
            line.append(m_dm.GetKMapCell(r - 1, c - 1));
        rows.append(line);
    }
    return kmap::BlockText(rows);
}

// Writes a block of text from the top left cell of the selection onwards. False means that nothing
// was tried: no grid, no block in the text, or a No to the question. A write refused halfway is
// told to the user but still returns true.
bool TFormConfig::PasteKMapBlock(const QString &text)
{
    QevDrawGrid *g = KMapGrid();
    if (!g)
        return false;
    const kmap::Block block = kmap::ParseBlock(text);
    if (block.height == 0)
        return false;
    // A single selected cell is just the starting point and takes a block of any shape without a
    // question. After a Yes the block keeps its own shape; it is neither cut nor repeated to fit
    // the selection.
    const TGridRect s = g->Selection();
    // A block of another shape than a selection of several cells is asked about.
    if ((s.width() > 1 || s.height() > 1) && (s.height() != block.height || s.width() != block.width)) {
        const QString question = MessageText(221) + QStringLiteral("\n\n") + MessageText(222);
        if (Dialogs().messageBoxWithDefault(question, windowTitle(), qev::MsgIcon::Warning, qev::BtnYes | qev::BtnNo,
                                            qev::BtnNo) != qev::BtnYes)
            return false;
    }
    const int rows = m_dm.GetKMapRowCount(), cols = m_dm.GetKMapColCount();
    // The block as it lands, clipped to the map: every cell it can write is
    // recorded, so undo restores them all.
    int widest = 0;
    // Lines may differ in length, so the undo rectangle takes the longest.
    for (const auto &line : block.lines)
        widest = std::max(widest, int(line.size()));
    // Starting at column 10 of 12, a block 5 wide would end at column 14 and is cut to 12.
    const int right = std::min(s.Left + widest - 1, cols), bottom = std::min(s.Top + block.height - 1, rows);
    PushKMapUndo(s.Left, s.Top, right, bottom);
    TWriteRow writes(m_dm);
    for (int i = 0; i < block.height && writes.Taken(); ++i) {
        const int r = s.Top + i;
        if (r > rows)
            break;
        const auto &line = block.lines[i];
        for (int k = 0; k < line.size() && writes.Taken(); ++k) {
            const int c = s.Left + k;
            if (c > cols)
                break;
            // An entry without a value leaves its cell as it is but still takes up its column, so
            // the values after it stay in place.
            if (line[k])
                writes.Step([&] { return WriteKMapCell(r - 1, c - 1, *line[k]); });
        }
    }
    UpdateKMapRange();
    // The selection moves to the pasted area. The outer max calls keep it at least one cell wide
    // and high.
    g->SetSelection({s.Left, s.Top, std::max(s.Left, std::min(s.Left + block.width - 1, cols)), std::max(s.Top, bottom)});
    g->InvalidateGrid();
    if (!writes.Taken())
        pagehandlers::TellRefused(PageScreen());
    return true;
}

// The limits and the grid are refreshed however the dialog was closed, since its result is not
// looked at.
void TFormConfig::EditKMapBreakpoints()
{
    TFormCentriCelleK dialog(this, m_dm, Dialogs());
    dialog.ShowInterpolation = true;
    dialog.exec();
    ComputeKMapCellLimits();
    if (QevDrawGrid *g = KMapGrid())
        g->InvalidateGrid();
}

// Only gathers the inputs; kmap::ResetResourceId makes the choice from them.
int TFormConfig::KMapResetResourceId()
{
    TPersonalisation &pers = m_dm.Personalisation();
    const int injector = m_dm.GetInjectorType(1);
    kmap::ResetChoice c;
    c.resourceId = pers.GetResourceId(m_dm.GetEcuModelCode(), m_dm.GetGeneralFlag(1) ? 1 : 0,
                                      m_dm.GetGeneralFlag(18) ? 1 : 0, injector, pers.GetCliCode(),
                                      pers.GetSubCliCode());
    c.feature4000 = pers.HasPersFeature(kFeatureResetId9);
    c.feature1000 = pers.HasPersFeature(kmap::kFeatureMultiAirDefaults);
    c.injectorType = injector;
    // Takes the pressure shown in the edit, not one read from the data module, and 0.0 when there
    // is no edit.
    c.reducerBar = TabCambio && TabCambio->EditRiduttore ? TabCambio->EditRiduttore->GetValue() : 0.0;
    c.secondFlag3 = m_dm.GetGeneralFlag2(3);
    return kmap::ResetResourceId(c);
}

// The result tells whether the default map was loaded. It stays true when only the time axis was
// refused afterwards.
bool TFormConfig::ResetKMapToDefault()
{
    // 1.
    if (Dialogs().messageBoxWithDefault(MessageText(643), windowTitle(), qev::MsgIcon::Question,
                                        qev::BtnYes | qev::BtnNo, qev::BtnNo) != qev::BtnYes)
        return false;
    // 2.-3.
    TimerDati->stop();
    // From here on there is no early return, so the timer stopped above is started again after a
    // failed load too.
    bool loaded = false;
    bool axisRefused = false;
    {
        qev::TBusyCursor busy(Dialogs());
        auto *wait = new TFormAttesa(this, &m_dm.Clock());
        wait->Animate->SetClip(10001);
        wait->Animate->Play();
        wait->setWindowTitle(MessageText(43));
        wait->Label->setText(MessageText(46));
        wait->ProgressSuffix = QLatin1Char(' ') + MessageText(52) + QLatin1Char(' ');
        // Places the window a third across and three fifths down the work area: on 1920 by 1080
        // starting at 0, that is x 640 and y 648.
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect work = screen->availableGeometry();
            wait->move(work.left() + work.width() / 3, work.top() + work.height() * 3 / 5);
        }
        wait->show();
        // Drawn at once, because the transfer below starts before control returns to the event
        // loop.
        wait->repaint();
        // 4.-6.
        const int id = KMapResetResourceId();
        TTransferEngine engine(m_dm);
        loaded = engine.TransferConfiguration(TransferLoad | TransferWrite, QString(), id, GroupKMap, true);
        // 7. Only over a map that did load: the default time axis belongs to it.
        //    The first refused point ends it, with no restart.
        if (loaded && m_dm.GetGeneralFlag(18)) {
            // The smaller of the two counts keeps the index inside both the map's axis and the
            // table of defaults.
            const int rows = std::min(m_dm.GetKMapRowCount(), int(kmap::KMapTimeRefDefaults.size()));
            TWriteRow writes(m_dm);
            for (int i = 0; i < rows; ++i)
                writes.Step([&] { return m_dm.SetRifTempiK(i, kmap::KMapTimeRefDefaults[size_t(i)]); });
            axisRefused = !writes.Taken();
            // The restart comes only after a complete axis, so the ECU is not restarted on a
            // half-written one.
            if (!axisRefused)
                (void)m_dm.ResetEcu();  // a restart that does not come back is told by ResetEcu
        }
        // 8.
        wait->close();
        // The wait window was created with new and is deleted by hand, before this form is brought
        // back to the front.
        delete wait;
        raise();
        activateWindow();
    }
    // 9.
    ComputeKMapCellLimits();
    // Limits, range and layout are renewed after a failed load as well, so the screen shows what
    // the data module now holds.
    UpdateKMapRange();
    if (TabKCoefficienti)
        TabKCoefficienti->LayoutKMapGrid();
    // 10. The history of a map that stays is kept.
    if (loaded)
        ClearMapUndo();
    // Told only now, when the wait window and the busy cursor are gone.
    if (axisRefused)
        pagehandlers::TellRefused(PageScreen());
    TimerDati->start();
    return loaded;
}

// Gives the grid equal columns across 86 percent of its parent's width, with no wider axis column.
void TFormConfig::LayoutMapGrid(QevDrawGrid *grid, QWidget *labelPanel, int columns, int rows)
{
    Q_UNUSED(labelPanel);
    if (!grid)
        return;
    // At least one column and one row, which also keeps the division below from dividing by zero.
    columns = std::max(1, columns);
    rows = std::max(1, rows);
    grid->SetColCount(columns);
    grid->SetRowCount(rows);
    if (QWidget *parent = grid->parentWidget())
        grid->resize(std::max(1, int(parent->width() * 0.86)), grid->height());
    // Every cell is followed by its grid line.
    const int line = grid->GridLineWidth();
    // With a client width of 600, 13 columns and a line of 1, the division gives 46 and the column
    // 45 pixels.
    const int colWidth = std::max(1, grid->ClientWidth() / columns - line);
    grid->SetDefaultColWidth(colWidth);
    grid->FitRowsToClient();
    // Drops the pixels the division left over: 13 times 46 makes 598, so the last column ends at
    // the grid's edge.
    grid->SetClientWidth(columns * (colWidth + line));
    grid->InvalidateGrid();
}
