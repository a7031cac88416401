// An owner-drawn grid of cells: the base of the map grid TQevGrid and of the
// configuration screens' DrawGrid* components.
//
// Model
//   ColCount x RowCount cells (at least 1 x 1); the first FixedCols columns and
//   FixedRows rows are fixed (headers: never selected, drawn in FixedColor).
//   Every column has its width and every row its height (SetDefaultColWidth /
//   SetDefaultRowHeight reset them all); GridLineWidth pixels of line follow
//   each cell. The grid does not scroll: cells past the client area are not
//   shown, so size the grid (SetClientSize, or the widths) to show them all.
//   Coordinates are (column, row), both counting the fixed ones.
//
// Selection
//   Col/Row is the current cell; Selection() the inclusive rectangle of
//   selected cells, which with goRangeSelect a mouse drag or Shift+arrows
//   extend from the current cell. OnSelectCell may refuse a cell.
//
// Drawing
//   paintEvent visits only the cells in the dirty region. For each cell, with
//   DefaultDrawing, the background is filled (FixedColor, the selection
//   colour or Color) and the painter is left with that brush, the grid's font
//   and the matching text colour as pen; then DrawCell runs (the default calls
//   OnDrawCell; subclasses override it). Grid lines and the focus frame follow.
//   The client area past the last column or row shows what lies under the
//   grid.
//   InvalidateCell repaints one cell; InvalidateRect any client rectangle.
//
// Events (std::function hooks, fired on the main thread)
//   OnDrawCell, OnSelectCell, OnKeyDown (set key to 0 to consume it),
//   OnKeyPress (the character; 13 for Enter), OnClick, OnDblClick, OnMouseDown.
//   Subclasses override the virtual KeyDown, MouseDown, DrawCell and the
//   SizeChanged / ColWidthsChanged / RowHeightsChanged notifications.
#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QRect>
#include <functional>

struct TGridRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;  // inclusive
    bool contains(int c, int r) const { return c >= Left && c <= Right && r >= Top && r <= Bottom; }
    int width() const { return Right - Left + 1; }
    int height() const { return Bottom - Top + 1; }
    bool operator==(const TGridRect &o) const = default;
};

enum TGridOption : unsigned {
    goFixedVertLine = 0x1,
    goFixedHorzLine = 0x2,
    goVertLine = 0x4,
    goHorzLine = 0x8,
    goRangeSelect = 0x10,
    goDrawFocusSelected = 0x20,
    goRowSelect = 0x40,
    goEditing = 0x80,
};

enum TGridDrawState : unsigned { gdSelected = 0x1, gdFocused = 0x2, gdFixed = 0x4 };

class QPainter;
class QevDrawGrid;

using TDrawCellEvent =
    std::function<void(QevDrawGrid *sender, int col, int row, const QRect &rect, unsigned state, QPainter &canvas)>;
using TSelectCellEvent = std::function<bool(QevDrawGrid *sender, int col, int row)>;
using TGridKeyEvent = std::function<void(QevDrawGrid *sender, int &key, Qt::KeyboardModifiers shift)>;
using TGridKeyPressEvent = std::function<void(QevDrawGrid *sender, int &ch)>;
using TGridNotifyEvent = std::function<void(QevDrawGrid *sender)>;
using TGridMouseEvent = std::function<void(QevDrawGrid *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                           const QPoint &pos, bool doubleClick)>;

class QevDrawGrid : public QFrame {
    Q_OBJECT
public:
    explicit QevDrawGrid(QWidget *parent = nullptr);

    // ---- shape ----
    int ColCount() const { return int(m_colWidths.size()); }
    int RowCount() const { return int(m_rowHeights.size()); }
    void SetColCount(int n);  // below 1 is taken as 1
    void SetRowCount(int n);
    int FixedCols() const { return m_fixedCols; }
    int FixedRows() const { return m_fixedRows; }
    void SetFixedCols(int n);  // 0 .. ColCount - 1
    void SetFixedRows(int n);

    int DefaultColWidth() const { return m_defaultColWidth; }
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultColWidth(int w);  // every column
    void SetDefaultRowHeight(int h);
    int ColWidth(int c) const;
    int RowHeight(int r) const;
    void SetColWidth(int c, int w);
    void SetRowHeight(int r, int h);
    // Several at once, one notification.
    void SetColWidths(const QList<int> &widths);
    void SetRowHeights(const QList<int> &heights);
    int GridLineWidth() const { return m_lineWidth; }
    void SetGridLineWidth(int w);
    // Rows of one height that share the client area's height, each followed
    // by its grid line (the default row height becomes theirs). The grid
    // keeps its size: what the rows leave, less than a pixel a row, stays
    // below the last one, so a layout that fits the rows after every zoom
    // never shrinks the grid a little more at each step.
    void FitRowsToClient();

    unsigned Options() const { return m_options; }
    void SetOptions(unsigned o);
    bool BorderSingle() const { return frameShape() != QFrame::NoFrame; }
    void SetBorderSingle(bool single);

    QColor Color() const { return m_color; }
    void SetColor(const QColor &c);
    QColor FixedColor() const { return m_fixedColor; }
    void SetFixedColor(const QColor &c);
    bool DefaultDrawing() const { return m_defaultDrawing; }
    void SetDefaultDrawing(bool on) { m_defaultDrawing = on; }

    // The client area (inside the border).
    int ClientWidth() const { return contentsRect().width(); }
    int ClientHeight() const { return contentsRect().height(); }
    void SetClientWidth(int w);
    void SetClientHeight(int h);
    void SetClientSize(int w, int h);

    // ---- selection ----
    int Col() const { return m_col; }
    int Row() const { return m_row; }
    // Moves the current cell; the selection becomes that cell.
    void SetCol(int c) { FocusCell(c, m_row); }
    void SetRow(int r) { FocusCell(m_col, r); }
    void FocusCell(int c, int r);
    TGridRect Selection() const { return m_selection; }
    // Clamped to the data cells; the current cell becomes its top-left corner.
    void SetSelection(const TGridRect &s);
    bool IsSelectedCell(int c, int r) const { return m_selection.contains(c, r); }

    // ---- geometry ----
    // Rectangle of a cell in widget coordinates; empty for a cell outside the grid.
    QRect CellRect(int c, int r) const;
    // The cell under a point in widget coordinates; false (and -1, -1) when none.
    bool MouseToCell(const QPoint &p, int *c, int *r) const;

    // ---- repaint ----
    void InvalidateCell(int c, int r);
    void InvalidateRect(const QRect &r) { update(r); }
    void InvalidateGrid() { update(); }
    void InvalidateRow(int r);
    void InvalidateCol(int c);

    // ---- events ----
    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TGridKeyEvent OnKeyDown;
    TGridKeyPressEvent OnKeyPress;
    TGridNotifyEvent OnClick;
    TGridNotifyEvent OnDblClick;
    TGridMouseEvent OnMouseDown;

    // Cells drawn by the paints so far (a measure of repaint work).
    long long DrawnCells() const { return m_drawnCells; }

protected:
    // The per-cell drawing hook (the background is already filled).
    virtual void DrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas);
    // Key handling: `key` 0 consumes it (no navigation follows).
    virtual void KeyDown(int &key, Qt::KeyboardModifiers shift);
    virtual void KeyPress(int &ch);
    // Mouse button pressed (doubleClick: the second press of a double click).
    virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint &pos, bool doubleClick);
    virtual bool SelectCell(int col, int row);
    // Notifications after the counts, the widths or the heights changed.
    virtual void SizeChanged(int oldColCount, int oldRowCount) {}
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();

    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

    // The state flags of a cell as drawn now.
    unsigned cellState(int c, int r) const;
    // Moves the current cell (shift: extends the selection from it instead).
    void moveTo(int c, int r, bool extend);

private:
    // The part of the client area past the cells shows what lies under the
    // grid (a panel the grid does not fill to the pixel): the grid paints
    // its whole area only while its cells cover it.
    void updateCover();
    int colLeft(int c) const;  // client x of a column
    int rowTop(int r) const;
    void invalidateSelection(const TGridRect &a, const TGridRect &b);
    TGridRect spanOf(int c1, int r1, int c2, int r2) const;

    QList<int> m_colWidths;
    QList<int> m_rowHeights;
    int m_fixedCols = 1;
    int m_fixedRows = 1;
    int m_defaultColWidth = 64;
    int m_defaultRowHeight = 24;
    int m_lineWidth = 1;
    unsigned m_options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    QColor m_color = Qt::white;
    QColor m_fixedColor = QColor(0xF0, 0xF0, 0xF0);
    bool m_defaultDrawing = true;
    int m_col = 1;
    int m_row = 1;
    int m_anchorCol = 1;  // the moving corner of a range selection
    int m_anchorRow = 1;
    TGridRect m_selection{1, 1, 1, 1};
    bool m_dragging = false;
    long long m_drawnCells = 0;
};
