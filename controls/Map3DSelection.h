// The selected block of sample points of the 3D map view (1-based columns
// and rows) and how the arrow keys move or stretch it.
#pragma once

class Map3DSelection {
public:
    enum Arrow { Left, Up, Right, Down };

    // The arrow as the user sees it once the map is turned past the point
    // where the arrows follow it: Up acts as Left, Down as Right, Right as
    // Up, Left as Down.
    static Arrow turned(Arrow a);

    // Without Shift the selection collapses to its first point and moves one
    // step; with Shift it grows (Left/Up move the first column/row, Right/Down
    // the last). Never beyond 1..cols, 1..rows.
    void arrow(Arrow a, bool shift, int cols, int rows);
    // Keeps the block inside a map of this size (after the map shrank).
    void clampTo(int cols, int rows);

    bool contains(int col, int row) const
    {
        return col >= m_firstCol && col <= m_lastCol && row >= m_firstRow && row <= m_lastRow;
    }
    bool single() const { return m_firstCol == m_lastCol && m_firstRow == m_lastRow; }

    int firstCol() const { return m_firstCol; }
    int firstRow() const { return m_firstRow; }
    int lastCol() const { return m_lastCol; }
    int lastRow() const { return m_lastRow; }
    void set(int firstCol, int firstRow, int lastCol, int lastRow);

private:
    int m_firstCol = 1;
    int m_firstRow = 1;
    int m_lastCol = 1;
    int m_lastRow = 1;
};
