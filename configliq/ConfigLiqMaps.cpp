// The liquid-injection screen's map editors: the popup menu the six map
// grids share (copy, paste, selection growth, undo), the own drawing of the
// two temperature tables (changeover delay, cold cranking) with their live
// column and colour scale, the edit of their temperature breakpoints by
// double click, and the confirm button of the temperature-sensor parameters.
// The grids edit their values themselves (TQevGrid).
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <cmath>

#include "ComponentResizer.h"
#include "ConfigLiqInj.h"
#include "Dialogs.h"
#include "GridReference.h"
#include "GridWorkingPoint.h"
#include "LiqLiveRules.h"
#include "ModMappa.h"
#include "PageKit.h"
#include "Personalisation.h"
#include "PageHandlers.h"
#include "QevGrid.h"
#include "QevMatrix.h"
#include "Shape.h"
#include "TabPompaLpi.h"
#include "Windows1252.h"
#include "iodata.h"

namespace {

// The colour of a design colour number 0x00BBGGRR.
QColor designColour(uint32_t bgr)
{
    return pagekit::colour(bgr);
}

}  // namespace

// Builds the list afresh from the tab pages on each call, so those pages must already exist.
// buildMapEditors takes the popup, the refusal message and the common settings from this one list,
// so a grid added here receives them too.
QList<TQevGrid *> TFormConfigLiqInj::MapGrids() const
{
    return {TabKCoefficienti->DrawGridInjPressureFactor,
            TabCorrezioni->DrawGridInjGeneralFactor,
            TabCorrezioni->DrawGridOffsetVBatt,
            TabPompaLpi->DrawGridControlloPwmPompa,
            TabCambio->DrawGridRitardoCambio,
            TabCorrezioni->GridColdCrankingFuelFactor};
}

// Needs the tab pages and PopupMappa in place and is meant to run once: a second run would add
// every popup item and connection again.
void TFormConfigLiqInj::buildMapEditors()
{
    // The popup and its items; the shortcuts act on the focused grid.
    const auto item = [this](QAction *&member, const char *name, const char *caption, int tag,
                             const QKeySequence &keys) {
        member = PopupMappa->addAction(QString::fromUtf8(caption));
        member->setObjectName(QString::fromLatin1(name));
        // A tag of -1 leaves the property unset. The three extend items carry 0, 1 and 2, which
        // MenuEstendiSelezioneClick reads back to choose between growing, rows and columns.
        if (tag >= 0)
            member->setProperty("Tag", tag);
        if (!keys.isEmpty()) {
            member->setShortcut(keys);
            member->setShortcutContext(Qt::WindowShortcut);
            // The action also goes on the form itself, because Qt matches a shortcut through the
            // widgets an action belongs to and the popup is hidden most of the time. Copy and
            // paste have no keys here and live in the popup alone.
            addAction(member);
        }
    };
    item(MenuCopia, "MenuCopia", "Copia", -1, {});
    item(MenuIncolla, "MenuIncolla", "Incolla", -1, {});
    item(MenuEstendi, "MenuEstendi", "Estendi selezione", 0, QKeySequence(Qt::CTRL | Qt::Key_E));
    item(MenuEstendiRiga, "MenuEstendiRiga", "Estendi seleziona a riga", 1, QKeySequence(Qt::CTRL | Qt::Key_R));
    item(MenuEstendiColonna, "MenuEstendiColonna", "Estendi selezione a colonna", 2,
         QKeySequence(Qt::CTRL | Qt::Key_K));
    item(MenuUndo, "MenuUndo", "Undo", -1, QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(MenuCopia, &QAction::triggered, this, &TFormConfigLiqInj::MenuCopiaClick);
    connect(MenuIncolla, &QAction::triggered, this, &TFormConfigLiqInj::MenuIncollaClick);
    connect(MenuUndo, &QAction::triggered, this, &TFormConfigLiqInj::MenuUndoClick);
    for (QAction *a : {MenuEstendi, MenuEstendiRiga, MenuEstendiColonna})
        connect(a, &QAction::triggered, this, [this, a] { MenuEstendiSelezioneClick(a); });
    // The popup shows its items for the grid it was opened on; once it
    // closes, the shortcuts act on the focused grid again (their handlers ask
    // that grid), so a disabled item does not leave its shortcut dead.
    connect(PopupMappa, &QMenu::aboutToHide, this, [this] {
        // Paste is left out: it has no shortcut to keep alive, and PopupMappaPopup sets its state
        // at every opening.
        for (QAction *a : {MenuUndo, MenuEstendi, MenuEstendiRiga, MenuEstendiColonna})
            a->setEnabled(true);
    });

    // The six grids' common settings; a row of cell writes the ECU refused
    // is told.
    for (TQevGrid *g : MapGrids()) {
        g->OnWriteRefused = [this] { pagehandlers::TellRefused(PageScreen()); };
        g->SetArrowMoveFocus(true);
        g->SetAlignment(Qt::AlignCenter);
        // Every grid follows its live items: the pressure-factor map draws
        // the marker, the others light the active reference cells.
        if (TGridWorkingPoint *wp = g->WorkingPoint()) {
            wp->SetColor(1, 0x0000FF);
            wp->SetDimension(10);
            wp->SetShowActiveRef(true);
            wp->SetVisible(g == TabKCoefficienti->DrawGridInjPressureFactor);
            wp->SetEnabled(true);
        }
        if (TResizer *r = g->Resizer()) {
            r->SetResizingBorder(8);
            r->SetResizingMode(raVertical | raHorizontal | raCorner | raMove);
            r->SetGridDimension(10);
            r->SetFixDblClick(true);
        }
        g->SetColoreSfondoTextSelCel(13425402);
        g->SetColoreSfondoTextFixCel(2498529);
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        // The item states are set before the popup opens, so it never shows those of the previous
        // grid. The position arrives in the grid's own coordinates and must be mapped to the
        // screen for popup().
        connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint &p) {
            PopupMappaPopup(g);
            PopupMappa->popup(g->mapToGlobal(p));
        });
    }
    for (TQevGrid *g : {TabKCoefficienti->DrawGridInjPressureFactor, TabCorrezioni->DrawGridInjGeneralFactor})
        g->SetDefaultModModeMult(mmAbsolute);
    // These two tables paint their breakpoints themselves in row 0, so the grid's own column
    // references get no type and its row references are hidden.
    for (TQevGrid *g : {TabCambio->DrawGridRitardoCambio, TabCorrezioni->GridColdCrankingFuelFactor}) {
        g->SetGridStyle(gsNone);
        if (TGridReference *cols = g->ColReferences()) {
            cols->SetType(rtNone);
            cols->SetSortType(stDescent);
        }
        if (TGridReference *rows = g->RowReferences())
            rows->SetVisible(false);
    }
    TabCambio->DrawGridRitardoCambio->OnDrawCell = [this](QevDrawGrid *, int c, int r, const QRect &rect,
                                                          unsigned state, QPainter &p) {
        DrawGridRitardoCambioDrawCell(c, r, rect, state, p);
    };
    TabCorrezioni->GridColdCrankingFuelFactor->OnDrawCell = [this](QevDrawGrid *, int c, int r, const QRect &rect,
                                                                   unsigned state, QPainter &p) {
        GridColdCrankingFuelFactorDrawCell(c, r, rect, state, p);
    };
    TabCambio->DrawGridRitardoCambio->OnMouseDown = [this](QevDrawGrid *g, Qt::MouseButton button,
                                                           Qt::KeyboardModifiers, const QPoint &pos, bool dbl) {
        int c = -1, r = -1;
        // MouseToCell has to come before the test of r, since it is what fills c and r. Only a
        // left double click on row 0, the breakpoint row, opens the edit; the value rows are not
        // handled here.
        if (dbl && button == Qt::LeftButton && g->MouseToCell(pos, &c, &r) && r == 0)
            EditChangeoverDelayPoint(c);
    };
    TabCorrezioni->GridColdCrankingFuelFactor->OnMouseDown =
        [this](QevDrawGrid *g, Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint &pos, bool dbl) {
            int c = -1, r = -1;
            if (dbl && button == Qt::LeftButton && g->MouseToCell(pos, &c, &r) && r == 0)
                EditColdCrankingPoint(c);
        };
    connect(TabSensore->ButtonAccettaParametriTemp, &QPushButton::clicked, this,
            &TFormConfigLiqInj::ButtonAccettaParametriTempClick);
}

// ---- popup ------------------------------------------------------------------------

void TFormConfigLiqInj::PopupMappaPopup(QObject *sender)
{
    // mimeData() may return null, hence the test before hasText(). Paste is offered only when the
    // clipboard holds text.
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    MenuIncolla->setEnabled(clip && clip->hasText());
    // A sender that is not a TQevGrid leaves PopupGrid null, and copy and paste then do nothing.
    PopupGrid = qobject_cast<TQevGrid *>(sender);
    if (!PopupGrid)
        return;
    MenuUndo->setEnabled(PopupGrid->CanUndo());
    // Growing along a column needs more than one row, and along a row more than one column. A
    // table of 1 row and 6 columns thus offers the row item and greys the column item.
    if (TQevMatrix *m = PopupGrid->Data()) {
        MenuEstendiColonna->setEnabled(m->RowCount() > 1);
        MenuEstendiRiga->setEnabled(m->ColCount() > 1);
    }
}

// Copy and paste act on the grid the popup was last opened on, unlike undo and the extend items,
// which ask for the focused grid.
void TFormConfigLiqInj::MenuCopiaClick()
{
    if (PopupGrid)
        PopupGrid->CopyToClipboard();
}

void TFormConfigLiqInj::MenuIncollaClick()
{
    if (PopupGrid)
        PopupGrid->PasteFromClipboard();
}

// Searches every TQevGrid below the form, not just those of MapGrids. At most one widget has the
// focus, so the first hit is the only one. With the focus elsewhere, in an edit field for example,
// the result is null and the shortcuts do nothing.
TQevGrid *TFormConfigLiqInj::FocusedMapGrid() const
{
    for (TQevGrid *g : findChildren<TQevGrid *>())
        if (g->focusPolicy() != Qt::NoFocus && g->hasFocus())
            return g;
    return nullptr;
}

void TFormConfigLiqInj::MenuUndoClick()
{
    TQevGrid *g = FocusedMapGrid();
    // CanUndo is asked again here because the item stays enabled while the popup is closed, so
    // Ctrl+Z can arrive with nothing to undo.
    if (g && g->CanUndo())
        g->Undo();
}

void TFormConfigLiqInj::MenuEstendiSelezioneClick(QAction *sender)
{
    TQevGrid *g = FocusedMapGrid();
    if (!g || !sender)
        return;
    // A missing property would read as 0, which is also the plain growth in the last branch.
    const int tag = sender->property("Tag").toInt();
    if (tag == 1)
        g->ExtendSelectionRows();
    else if (tag == 2)
        g->ExtendSelectionCols();
    else
        g->GrowSelection();
}

// ---- the temperature tables ------------------------------------------------------

void TFormConfigLiqInj::drawTemperatureTableCell(TQevGrid *grid, const std::vector<int> &breakpoints,
                                                 const std::vector<int> &values, int liveCol, int col, int row,
                                                 const QRect &rect, unsigned state, QPainter &p)
{
    if (row == 0) {
        // The breakpoint on the live column's colour, else the skin's.
        const TGridWorkingPoint *wp = TabKCoefficienti->DrawGridInjPressureFactor->WorkingPoint();
        const QColor fill = designColour(col == liveCol && wp ? wp->ActiveRefColor() : InterfaceColour);
        p.fillRect(rect, fill);
        // The cast guards both ends: a column past the list, or a negative one turned into a huge
        // size_t, gives an empty text instead of a read outside the vector.
        const QString text = size_t(col) < breakpoints.size() ? QString::number(breakpoints[size_t(col)]) : QString();
        p.setFont(grid->font());
        p.setPen(ActiveRefTextColour(fill, Qt::white));
        const QFontMetrics fm(grid->font());
        // drawText takes the baseline, not the top, so the ascent is added after centring. With a
        // cell 20 high, a font height of 14 and an ascent of 11, the baseline lies 3 + 11 = 14
        // below the cell's top.
        p.drawText(rect.left() + (rect.width() - fm.horizontalAdvance(text)) / 2,
                   rect.top() + (rect.height() - fm.height()) / 2 + fm.ascent(), text);
        return;
    }
    // Set before the early return, so the painter is left with a black pen for selected and
    // focused cells as well. Those cells get no scale colour here, and the value's text is not
    // drawn in this function.
    p.setPen(Qt::black);
    if (state & (gdSelected | gdFocused))
        return;
    const int value = size_t(col) < values.size() ? values[size_t(col)] : 0;
    // The level is worked out against the whole row of values, so changing one value can recolour
    // the other cells too.
    const int level = liqlive::ScaleLevel(values, value);
    p.fillRect(rect, QColor::fromRgb(
                         liqlive::ScaleColour(level, InterfaceColourRed, InterfaceColourGreen, InterfaceColourBlue)));
}

// Both lists are read from the data module again for each painted cell, so a repaint is enough to
// show a changed value. The user value is cut to a whole number for the scale: 2.9 counts as 2.
// Without a matrix all values are 0.
void TFormConfigLiqInj::DrawGridRitardoCambioDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &p)
{
    std::vector<int> breakpoints, values;
    TQevMatrix *m = m_dm.CoeffRitardoCambio;
    for (int c = 0; c < 6; ++c) {
        breakpoints.push_back(m_dm.GetRifTempCambio(c));
        values.push_back(m ? int(m->EcuToUser(m->RawValue(0, c))) : 0);
    }
    drawTemperatureTableCell(TabCambio->DrawGridRitardoCambio, breakpoints, values, ChangeoverDelayLiveCol, col, row,
                             rect, state, p);
}

void TFormConfigLiqInj::GridColdCrankingFuelFactorDrawCell(int col, int row, const QRect &rect, unsigned state,
                                                           QPainter &p)
{
    // The scale works on the stored integers (user value x 100): 0.29 is 29.
    std::vector<int> breakpoints, values;
    TQevMatrix *m = m_dm.CoeffColdCrankingFuel;
    for (int c = 0; c < 8; ++c) {
        breakpoints.push_back(m_dm.GetRifColdCranking(c));
        values.push_back(m ? m->RawValue(0, c) : 0);
    }
    drawTemperatureTableCell(TabCorrezioni->GridColdCrankingFuelFactor, breakpoints, values, ColdCrankingLiveCol, col,
                             row, rect, state, p);
}

// Returns true only when the data module accepted the write. An index out of range, a cancelled
// dialog, a breakpoint out of order and a refused write all give false.
bool TFormConfigLiqInj::editTemperatureBreakpoint(int index, int count, bool coldCranking)
{
    if (index < 0 || index >= count)
        return false;
    const auto breakpoint = [&](int i) { return coldCranking ? m_dm.GetRifColdCranking(i) : m_dm.GetRifTempCambio(i); };
    // 1.
    int32_t typed = breakpoint(index);
    int mode = 0;
    CellChangeDialog->GroupModalita->setEnabled(true);
    if (CellChangeDialog->EditIntegerCell(&typed, &mode) != TFormModificaMappa::ResultOk)
        return false;
    // 2. No tick during the edit; the cursor and the tick come back on every path.
    m_dialogs->setBusyCursor(true);
    TimerDati->stop();
    // The destructor does the restoring, so each return below is covered without repeating it. The
    // tick restarts only if the form is still visible; a hidden form must not start polling again.
    struct TRestore {
        TFormConfigLiqInj &f;
        QevDrawGrid *grid;
        ~TRestore()
        {
            grid->update();
            if (f.isVisible())
                f.TimerDati->start();
            f.Dialogs().setBusyCursor(false);
        }
    } restore{*this, coldCranking ? static_cast<QevDrawGrid *>(TabCorrezioni->GridColdCrankingFuelFactor)
                                  : static_cast<QevDrawGrid *>(TabCambio->DrawGridRitardoCambio)};
    // 3. The mode's arithmetic (percent truncated).
    const int old = breakpoint(index);
    double next = 0;
    switch (mode) {
    case 0:
        next = typed;
        break;
    case 1:
        next = double(old) + typed;
        break;
    case 2:
        // With 45 stored, an entry of 10 gives 49.5 and becomes 49; an entry of -10 gives 40.5 and
        // becomes 40.
        next = std::trunc(old * (typed * 0.01 + 1));
        break;
    default:
        next = 0;
        break;
    }
    // 4. Strictly between the neighbours, as the breakpoint will be stored.
    const int stored = int(std::floor(m_dm.RawToReducerTemp(m_dm.ReducerTempToRaw(next)) + 0.5L));
    // The first breakpoint has no lower neighbour and the last no upper one, so that side always
    // passes. Between neighbours 20 and 40, a result of 21 to 39 is accepted, while 20 or 40
    // itself is refused.
    const bool above = index == 0 || breakpoint(index - 1) < stored;
    const bool below = index == count - 1 || stored < breakpoint(index + 1);
    if (!above || !below) {
        // 5. Refused: nothing is written.
        Dialogs().messageBox(
            BreakpointOrderMessage.isEmpty() ? QStringLiteral("Breakpoint order") : BreakpointOrderMessage,
            qev::fromWindows1252(m_dm.Personalisation().GetAppName()), qev::MsgIcon::Error, qev::BtnOk);
        return false;
    }
    // The setter receives next; the rounded value serves the order check alone.
    return coldCranking ? m_dm.SetRifColdCranking(index, next) : m_dm.SetRifTempCambio(index, next);
}

// The count must agree with the 6 columns DrawGridRitardoCambioDrawCell reads, as the 8 below must
// with the cold-cranking table.
bool TFormConfigLiqInj::EditChangeoverDelayPoint(int index)
{
    return editTemperatureBreakpoint(index, 6, false);
}

bool TFormConfigLiqInj::EditColdCrankingPoint(int index)
{
    return editTemperatureBreakpoint(index, 8, true);
}

// Hands the page over from the parameters to the curve: marker and enabled state change together,
// so one group is open for input at a time. Nothing is sent to the data module here.
void TFormConfigLiqInj::ButtonAccettaParametriTempClick()
{
    liq::TTabSensore *s = TabSensore;
    s->ShapeCaratteristicaTemp->show();
    s->ShapeParametriTemp->hide();
    s->GroupParametriTemp->setEnabled(false);
    s->GroupCaratteristicaTemp->setEnabled(true);
}
