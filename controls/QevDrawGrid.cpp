/*
 * Lays out, paints and navigates a grid of cells whose columns and rows each have their own size,
 * starting at the top left of the client area with no scroll offset. Keys and mouse presses end in
 * moveTo, which either stretches the selection or asks SelectCell and then calls FocusCell. The
 * current cell, the anchor and the selection rectangle are shared by these paths and must be
 * changed together, within the non-fixed cells. Changes only invalidate areas; paintEvent later
 * draws what is dirty and calls DrawCell for the content. Whatever alters sizes must also run
 * updateCover, since it decides whether Qt may skip the background.
 */
#include "QevDrawGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

QevDrawGrid::QevDrawGrid(QWidget *parent) : QFrame(parent)
{
    m_colWidths = QList<int>(5, m_defaultColWidth);
    m_rowHeights = QList<int>(5, m_defaultRowHeight);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// ---- shape ----

void QevDrawGrid::SetColCount(int n)
{
    // At least one column is kept, so ColCount() - 1 is a valid index throughout.
    n = std::max(n, 1);
    if (n == ColCount())
        return;
    const int oldCols = ColCount();
    m_colWidths.resize(n);
    for (int c = oldCols; c < n; ++c)
        m_colWidths[c] = m_defaultColWidth;
    // Trimmed before SetSelection, which clamps between m_fixedCols and the last column and needs
    // the lower bound not to exceed the upper. Going from 5 columns with 3 fixed to 2 columns
    // leaves 1 fixed and 1 selectable.
    if (m_fixedCols > n - 1)
        m_fixedCols = n - 1;
    SetSelection(m_selection);
    // Called once widths, fixed columns and selection all fit the new count, so an override sees a
    // consistent grid.
    SizeChanged(oldCols, RowCount());
    updateCover();
    update();
}

void QevDrawGrid::SetRowCount(int n)
{
    n = std::max(n, 1);
    if (n == RowCount())
        return;
    const int oldRows = RowCount();
    m_rowHeights.resize(n);
    for (int r = oldRows; r < n; ++r)
        m_rowHeights[r] = m_defaultRowHeight;
    if (m_fixedRows > n - 1)
        m_fixedRows = n - 1;
    // As with columns, the fixed rows are already trimmed here, and the selection is brought into
    // range before SizeChanged runs.
    SetSelection(m_selection);
    SizeChanged(ColCount(), oldRows);
    updateCover();
    update();
}

void QevDrawGrid::SetFixedCols(int n)
{
    // One column always stays non-fixed, so there is a cell for the selection to sit on.
    n = std::clamp(n, 0, ColCount() - 1);
    if (n == m_fixedCols)
        return;
    m_fixedCols = n;
    // Pushes the selection out of columns that have just become fixed.
    SetSelection(m_selection);
    update();
}

void QevDrawGrid::SetFixedRows(int n)
{
    n = std::clamp(n, 0, RowCount() - 1);
    if (n == m_fixedRows)
        return;
    m_fixedRows = n;
    SetSelection(m_selection);
    update();
}

void QevDrawGrid::SetDefaultColWidth(int w)
{
    w = std::max(w, 0);
    m_defaultColWidth = w;
    // Replaces each column's width, including those set singly through SetColWidth.
    m_colWidths.fill(w);
    ColWidthsChanged();
}

void QevDrawGrid::SetDefaultRowHeight(int h)
{
    h = std::max(h, 0);
    m_defaultRowHeight = h;
    m_rowHeights.fill(h);
    RowHeightsChanged();
}

int QevDrawGrid::ColWidth(int c) const
{
    return (c >= 0 && c < ColCount()) ? m_colWidths[c] : 0;
}

int QevDrawGrid::RowHeight(int r) const
{
    return (r >= 0 && r < RowCount()) ? m_rowHeights[r] : 0;
}

void QevDrawGrid::SetColWidth(int c, int w)
{
    if (c < 0 || c >= ColCount() || m_colWidths[c] == std::max(w, 0))
        return;
    m_colWidths[c] = std::max(w, 0);
    ColWidthsChanged();
}

void QevDrawGrid::SetRowHeight(int r, int h)
{
    if (r < 0 || r >= RowCount() || m_rowHeights[r] == std::max(h, 0))
        return;
    m_rowHeights[r] = std::max(h, 0);
    RowHeightsChanged();
}

void QevDrawGrid::SetColWidths(const QList<int> &widths)
{
    bool changed = false;
    // Surplus entries are ignored and columns without an entry keep their width. The change hook
    // runs at most once, after the whole list is applied.
    for (int c = 0; c < ColCount() && c < widths.size(); ++c) {
        const int w = std::max(widths[c], 0);
        changed = changed || m_colWidths[c] != w;
        m_colWidths[c] = w;
    }
    if (changed)
        ColWidthsChanged();
}

void QevDrawGrid::SetRowHeights(const QList<int> &heights)
{
    bool changed = false;
    for (int r = 0; r < RowCount() && r < heights.size(); ++r) {
        const int h = std::max(heights[r], 0);
        changed = changed || m_rowHeights[r] != h;
        m_rowHeights[r] = h;
    }
    if (changed)
        RowHeightsChanged();
}

void QevDrawGrid::ColWidthsChanged()
{
    updateCover();
    update();
}

void QevDrawGrid::RowHeightsChanged()
{
    updateCover();
    update();
}

// Qt does not erase behind a widget marked opaque, so the mark is set only when the cells and
// their lines fill the client area both ways. With 5 columns of 20 pixels and a line of 1, w is
// 105: a client 105 wide is covered, one of 106 is not.
void QevDrawGrid::updateCover()
{
    int w = 0, h = 0;
    for (int c : m_colWidths)
        w += c + m_lineWidth;
    for (int r : m_rowHeights)
        h += r + m_lineWidth;
    setAttribute(Qt::WA_OpaquePaintEvent, w >= ClientWidth() && h >= ClientHeight());
}

void QevDrawGrid::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    updateCover();
}

void QevDrawGrid::FitRowsToClient()
{
    const int rows = std::max(1, RowCount());
    // Each row needs its height plus one line. For a client height of 103, 4 rows and a line of 1,
    // the height is (103 - 4) / 4 = 24, which uses 100 pixels and leaves 3 below the last row.
    // Heights set singly are overwritten.
    SetDefaultRowHeight(std::max(1, (ClientHeight() - rows * m_lineWidth) / rows));
}

void QevDrawGrid::SetGridLineWidth(int w)
{
    w = std::max(w, 0);
    if (w == m_lineWidth)
        return;
    m_lineWidth = w;
    // The line width counts in the column total as well as the row total, so both hooks are told.
    ColWidthsChanged();
    RowHeightsChanged();
}

void QevDrawGrid::SetOptions(unsigned o)
{
    m_options = o;
    // Without range selection only the current cell may stay selected, so a wider selection
    // collapses onto it.
    if (!(o & goRangeSelect))
        SetSelection({m_col, m_row, m_col, m_row});
    update();
}

void QevDrawGrid::SetBorderSingle(bool single)
{
    setFrameShape(single ? QFrame::Box : QFrame::NoFrame);
    // Adding or removing the frame changes the client size, and with it whether the cells cover
    // it.
    updateCover();
    update();
}

void QevDrawGrid::SetColor(const QColor &c)
{
    m_color = c;
    update();
}

void QevDrawGrid::SetFixedColor(const QColor &c)
{
    m_fixedColor = c;
    update();
}

void QevDrawGrid::SetClientWidth(int w)
{
    SetClientSize(w, ClientHeight());
}

void QevDrawGrid::SetClientHeight(int h)
{
    SetClientSize(ClientWidth(), h);
}

void QevDrawGrid::SetClientSize(int w, int h)
{
    // The border and margins around the client area.
    const int extraW = width() - contentsRect().width();
    const int extraH = height() - contentsRect().height();
    resize(std::max(w, 0) + extraW, std::max(h, 0) + extraH);
    updateCover();  // at once, also while the grid is hidden
}

// ---- selection ----

TGridRect QevDrawGrid::spanOf(int c1, int r1, int c2, int r2) const
{
    return {std::min(c1, c2), std::min(r1, r2), std::max(c1, c2), std::max(r1, r2)};
}

// Repaints the bounding box of the old and new selection, which takes in everything between them.
// The extra line width at the right and bottom includes the grid lines belonging to the last
// cells.
void QevDrawGrid::invalidateSelection(const TGridRect &a, const TGridRect &b)
{
    if (a == b)
        return;
    QRect dirty;
    for (const TGridRect &s : {a, b}) {
        // The old selection may name columns or rows that a shrink has just removed. CellRect
        // would return an empty rectangle for those, so the corners are clamped to cells that
        // exist.
        const QRect tl = CellRect(std::clamp(s.Left, 0, ColCount() - 1), std::clamp(s.Top, 0, RowCount() - 1));
        const QRect br = CellRect(std::clamp(s.Right, 0, ColCount() - 1), std::clamp(s.Bottom, 0, RowCount() - 1));
        dirty |= tl.united(br).adjusted(0, 0, m_lineWidth, m_lineWidth);
    }
    update(dirty);
}

// Makes a cell current and drops any range, without asking SelectCell; moveTo asks before it calls
// this.
void QevDrawGrid::FocusCell(int c, int r)
{
    c = std::clamp(c, m_fixedCols, ColCount() - 1);
    r = std::clamp(r, m_fixedRows, RowCount() - 1);
    const TGridRect old = m_selection;
    const int oldCol = m_col, oldRow = m_row;
    m_col = m_anchorCol = c;
    m_row = m_anchorRow = r;
    m_selection = {c, r, c, r};
    // Row selection stretches the rectangle over the non-fixed columns, while the current cell and
    // the anchor stay on the cell itself.
    if (m_options & goRowSelect) {
        m_selection.Left = m_fixedCols;
        m_selection.Right = ColCount() - 1;
    }
    invalidateSelection(old, m_selection);
    // Needed even when the selection is the same: with row selection, a move within one row
    // changes only which cell shows the focus.
    InvalidateCell(oldCol, oldRow);
    InvalidateCell(c, r);
}

void QevDrawGrid::SetSelection(const TGridRect &s)
{
    const int lastC = ColCount() - 1, lastR = RowCount() - 1;
    // The corners may come in any order; they are clamped out of the fixed cells and then sorted.
    TGridRect n = spanOf(std::clamp(s.Left, m_fixedCols, lastC), std::clamp(s.Top, m_fixedRows, lastR),
                         std::clamp(s.Right, m_fixedCols, lastC), std::clamp(s.Bottom, m_fixedRows, lastR));
    const TGridRect old = m_selection;
    m_selection = n;
    const int oldCol = m_col, oldRow = m_row;
    // The top left corner becomes the current cell and the bottom right one the anchor, so a later
    // Shift move drags the bottom right corner.
    m_col = n.Left;
    m_row = n.Top;
    m_anchorCol = n.Right;
    m_anchorRow = n.Bottom;
    invalidateSelection(old, n);
    if (oldCol != m_col || oldRow != m_row) {
        InvalidateCell(oldCol, oldRow);
        InvalidateCell(m_col, m_row);
    }
}

bool QevDrawGrid::SelectCell(int col, int row)
{
    return OnSelectCell ? OnSelectCell(this, col, row) : true;
}

void QevDrawGrid::moveTo(int c, int r, bool extend)
{
    c = std::clamp(c, m_fixedCols, ColCount() - 1);
    r = std::clamp(r, m_fixedRows, RowCount() - 1);
    // While extending, the current cell stays put and only the anchor moves, and SelectCell is not
    // asked. From current cell (2, 2) to (4, 1) the selection becomes columns 2 to 4 and rows 1 to
    // 2.
    if (extend && (m_options & goRangeSelect)) {
        // Mouse moves inside one cell arrive repeatedly; an unchanged anchor needs no work.
        if (c == m_anchorCol && r == m_anchorRow)
            return;
        const TGridRect old = m_selection;
        m_anchorCol = c;
        m_anchorRow = r;
        m_selection = spanOf(m_col, m_row, c, r);
        if (m_options & goRowSelect) {
            m_selection.Left = m_fixedCols;
            m_selection.Right = ColCount() - 1;
        }
        invalidateSelection(old, m_selection);
        return;
    }
    // A refusal leaves the current cell and selection as they were. FocusCell clamps again, which
    // matters if the handler has changed the grid's size.
    if (!SelectCell(c, r))
        return;
    FocusCell(c, r);
}

// ---- geometry ----

int QevDrawGrid::colLeft(int c) const
{
    // Passing ColCount() gives the x just past the last column's line.
    int x = 0;
    for (int i = 0; i < c && i < ColCount(); ++i)
        x += m_colWidths[i] + m_lineWidth;
    return x;
}

int QevDrawGrid::rowTop(int r) const
{
    int y = 0;
    for (int i = 0; i < r && i < RowCount(); ++i)
        y += m_rowHeights[i] + m_lineWidth;
    return y;
}

// The rectangle holds the cell alone, without its right and bottom lines, in widget coordinates. A
// cell that does not exist gives an empty rectangle.
QRect QevDrawGrid::CellRect(int c, int r) const
{
    if (c < 0 || r < 0 || c >= ColCount() || r >= RowCount())
        return {};
    const QPoint o = contentsRect().topLeft();
    return QRect(o.x() + colLeft(c), o.y() + rowTop(r), m_colWidths[c], m_rowHeights[r]);
}

bool QevDrawGrid::MouseToCell(const QPoint &p, int *c, int *r) const
{
    int col = -1, row = -1;
    const QRect client = contentsRect();
    if (client.contains(p)) {
        int x = p.x() - client.left();
        for (int i = 0, left = 0; i < ColCount(); ++i) {
            // The line after a column counts as part of it. With widths of 20 and a line of 1, x
            // from 0 to 20 hits column 0 and 21 starts column 1.
            const int right = left + m_colWidths[i] + m_lineWidth;
            if (x >= left && x < right) {
                col = i;
                break;
            }
            left = right;
        }
        int y = p.y() - client.top();
        for (int i = 0, top = 0; i < RowCount(); ++i) {
            const int bottom = top + m_rowHeights[i] + m_lineWidth;
            if (y >= top && y < bottom) {
                row = i;
                break;
            }
            top = bottom;
        }
    }
    // A point past the last column or row is no cell at all, so both results become -1 rather than
    // one of them staying valid.
    if (col < 0 || row < 0)
        col = row = -1;
    // Either output pointer may be null when the caller needs only the other.
    if (c)
        *c = col;
    if (r)
        *r = row;
    return col >= 0;
}

// ---- repaint ----

void QevDrawGrid::InvalidateCell(int c, int r)
{
    const QRect rc = CellRect(c, r);
    // A cell of zero width or height has nothing to repaint.
    if (!rc.isEmpty())
        update(rc.adjusted(0, 0, m_lineWidth, m_lineWidth));
}

void QevDrawGrid::InvalidateRow(int r)
{
    if (r < 0 || r >= RowCount())
        return;
    const QRect a = CellRect(0, r), b = CellRect(ColCount() - 1, r);
    update(a.united(b).adjusted(0, 0, m_lineWidth, m_lineWidth));
}

void QevDrawGrid::InvalidateCol(int c)
{
    if (c < 0 || c >= ColCount())
        return;
    const QRect a = CellRect(c, 0), b = CellRect(c, RowCount() - 1);
    update(a.united(b).adjusted(0, 0, m_lineWidth, m_lineWidth));
}

// ---- drawing ----

unsigned QevDrawGrid::cellState(int c, int r) const
{
    // Fixed cells report gdFixed alone, never selected or focused.
    if (c < m_fixedCols || r < m_fixedRows)
        return gdFixed;
    unsigned s = 0;
    if (m_selection.contains(c, r))
        s |= gdSelected;
    if (c == m_col && r == m_row && hasFocus()) {
        s |= gdFocused;
        // The focused cell normally drops its selected look so that it stands out in a range;
        // goDrawFocusSelected or row selection keeps it.
        if (!(m_options & goDrawFocusSelected) && !(m_options & goRowSelect))
            s &= ~unsigned(gdSelected);
    }
    return s;
}

void QevDrawGrid::DrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas)
{
    if (OnDrawCell)
        OnDrawCell(this, col, row, rect, state, canvas);
}

void QevDrawGrid::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);  // the border
    QPainter p(this);
    const QRect client = contentsRect();
    // Cells may run past the client area; the clip keeps them off the border drawn just before.
    p.setClipRegion(e->region() & QRegion(client));
    // Area past the last cell, unless what lies under the grid shows there.
    if (testAttribute(Qt::WA_OpaquePaintEvent))
        p.fillRect(client, palette().color(QPalette::Window));
    const QColor lineColor(0xA0, 0xA0, 0xA0);
    const QColor fixedLineColor(0x69, 0x69, 0x69);
    const QRect dirty = e->region().boundingRect();
    int y = client.top();
    for (int r = 0; r < RowCount(); ++r) {
        const int h = m_rowHeights[r];
        if (y > dirty.bottom())
            break;
        // A row ending above the dirty area is skipped, but its height still has to be added or
        // the following rows would shift up.
        if (y + h + m_lineWidth <= dirty.top()) {
            y += h + m_lineWidth;
            continue;
        }
        int x = client.left();
        for (int c = 0; c < ColCount(); ++c) {
            const int w = m_colWidths[c];
            if (x > dirty.right())
                break;
            const QRect cell(x, y, w, h);
            const QRect withLines(x, y, w + m_lineWidth, h + m_lineWidth);
            // The loop limits use the bounding box only. The region itself can consist of separate
            // pieces, so cells lying between them are left out here.
            if (e->region().intersects(withLines)) {
                const unsigned state = cellState(c, r);
                const bool fixed = state & gdFixed;
                if (m_lineWidth > 0) {
                    const bool vert = (m_options & (fixed ? goFixedVertLine : goVertLine)) != 0;
                    const bool horz = (m_options & (fixed ? goFixedHorzLine : goHorzLine)) != 0;
                    const QColor lc = fixed ? fixedLineColor : lineColor;
                    const QColor back = palette().color(QPalette::Window);
                    // A line that is switched off still takes up its space and is filled with the
                    // window colour. The horizontal line is painted second, so it owns the corner
                    // where the two meet.
                    p.fillRect(QRect(x + w, y, m_lineWidth, h + m_lineWidth), vert ? lc : back);
                    p.fillRect(QRect(x, y + h, w + m_lineWidth, m_lineWidth), horz ? lc : back);
                }
                p.save();
                // Confines the cell's drawing to the cell; the surrounding save and restore also
                // keep a handler's font, pen or brush from reaching the next one.
                p.setClipRect(cell, Qt::IntersectClip);
                p.setFont(font());
                QColor back = m_color, text = palette().color(QPalette::WindowText);
                if (fixed) {
                    back = m_fixedColor;
                } else if (state & gdSelected) {
                    back = palette().color(QPalette::Highlight);
                    text = palette().color(QPalette::HighlightedText);
                }
                // With default drawing off, the background is left to DrawCell, which still finds
                // the brush and pen already set to the cell's colours.
                if (m_defaultDrawing)
                    p.fillRect(cell, back);
                p.setBrush(back);
                p.setPen(text);
                ++m_drawnCells;
                DrawCell(c, r, cell, state, p);
                p.restore();
                // Drawn after the cell's content so that the content cannot cover it.
                if (m_defaultDrawing && (state & gdFocused)) {
                    p.save();
                    QPen pen(Qt::black, 1, Qt::DotLine);
                    p.setPen(pen);
                    p.setBrush(Qt::NoBrush);
                    // A one pixel pen outlines one pixel beyond the rectangle's width and height,
                    // hence the -1 to stay inside the cell.
                    p.drawRect(cell.adjusted(0, 0, -1, -1));
                    p.restore();
                }
            }
            x += w + m_lineWidth;
        }
        y += h + m_lineWidth;
    }
}

// ---- keys ----

void QevDrawGrid::KeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // The handler gets the key by reference: it can replace it, or set it to 0 to keep the grid
    // from acting on it.
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
    if (key == 0)
        return;
    const bool extend = (shift & Qt::ShiftModifier) != 0;
    // The moving corner: the anchor while extending, else the current cell.
    const int c = extend ? m_anchorCol : m_col;
    const int r = extend ? m_anchorRow : m_row;
    switch (key) {
    case Qt::Key_Left:
        moveTo(c - 1, r, extend);
        break;
    case Qt::Key_Right:
        moveTo(c + 1, r, extend);
        break;
    case Qt::Key_Up:
        moveTo(c, r - 1, extend);
        break;
    case Qt::Key_Down:
        moveTo(c, r + 1, extend);
        break;
    case Qt::Key_Home:
        moveTo(m_fixedCols, r, extend);
        break;
    case Qt::Key_End:
        moveTo(ColCount() - 1, r, extend);
        break;
    case Qt::Key_PageUp:
        // Page keys go straight to the first or last non-fixed row, since there is no scrolled
        // page to step by.
        moveTo(c, m_fixedRows, extend);
        break;
    case Qt::Key_PageDown:
        moveTo(c, RowCount() - 1, extend);
        break;
    default:
        return;
    }
    // Zero tells keyPressEvent that the key is used up, also when the move was clamped at an edge
    // or refused. Keys that took the default branch stay non-zero and go on to KeyPress.
    key = 0;
}

void QevDrawGrid::KeyPress(int &ch)
{
    if (OnKeyPress)
        OnKeyPress(this, ch);
}

void QevDrawGrid::keyPressEvent(QKeyEvent *e)
{
    int key = e->key();
    const bool isNavigation = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
                              key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_PageUp ||
                              key == Qt::Key_PageDown;
    // Runs before any character handling, so a key that KeyDown consumed never reaches KeyPress.
    KeyDown(key, e->modifiers());
    if (key == 0 && isNavigation) {
        e->accept();
        return;
    }
    if (key == 0) {
        e->accept();
        return;
    }
    int ch = 0;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        ch = 13;
    else if (!e->text().isEmpty())
        ch = e->text().at(0).unicode();
    if (ch != 0) {
        KeyPress(ch);
        e->accept();
        return;
    }
    // Keys that give no character go to the base class, so that a parent widget may still handle
    // them.
    QFrame::keyPressEvent(e);
}

// ---- mouse ----

void QevDrawGrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint &pos, bool doubleClick)
{
    if (button == Qt::LeftButton && !doubleClick) {
        int c, r;
        // A press on a fixed cell or past the last cell moves nothing, but OnMouseDown below is
        // still called for it.
        if (MouseToCell(pos, &c, &r) && c >= m_fixedCols && r >= m_fixedRows) {
            const bool extend = (shift & Qt::ShiftModifier) && (m_options & goRangeSelect);
            moveTo(c, r, extend);
            // Dragging is started only where ranges are allowed; otherwise mouseMoveEvent would
            // have nothing to extend.
            m_dragging = (m_options & goRangeSelect) != 0;
        }
    }
    if (OnMouseDown)
        OnMouseDown(this, button, shift, pos, doubleClick);
}

void QevDrawGrid::mousePressEvent(QMouseEvent *e)
{
    // Focus is taken first, so that cellState can already show the pressed cell as focused.
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    MouseDown(e->button(), e->modifiers(), e->position().toPoint(), false);
}

void QevDrawGrid::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_dragging || !(e->buttons() & Qt::LeftButton))
        return;
    int c, r;
    // Outside the cells the selection keeps its last extent. Over a fixed cell moveTo clamps to
    // the nearest selectable one.
    if (MouseToCell(e->position().toPoint(), &c, &r))
        moveTo(c, r, true);
}

void QevDrawGrid::mouseReleaseEvent(QMouseEvent *e)
{
    const bool wasDragging = m_dragging;
    // Cleared before OnClick runs, so the handler finds the drag finished.
    m_dragging = false;
    // A drag counts as a click wherever the button is released; without one, the release must fall
    // inside the widget.
    if (e->button() == Qt::LeftButton && (wasDragging || rect().contains(e->position().toPoint())) && OnClick)
        OnClick(this);
}

void QevDrawGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Qt has already delivered the first click as a normal press, so the cell is current by now.
    // The true flag skips selecting and dragging, and lets OnMouseDown tell the second press
    // apart.
    MouseDown(e->button(), e->modifiers(), e->position().toPoint(), true);
    if (e->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(this);
}

void QevDrawGrid::focusInEvent(QFocusEvent *e)
{
    QFrame::focusInEvent(e);
    // Only the current cell looks different with and without focus, so repainting that one is
    // enough.
    InvalidateCell(m_col, m_row);
}

void QevDrawGrid::focusOutEvent(QFocusEvent *e)
{
    QFrame::focusOutEvent(e);
    InvalidateCell(m_col, m_row);
}
