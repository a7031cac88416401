// TResizer: the move-and-resize companion of the bound controls and the map
// grid. It watches its control's mouse messages; while its resize mode is off
// (always, in this program: nothing switches it on) it passes every message
// through untouched, so the control behaves exactly as without it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

enum TResizingKind { raVertical = 1, raHorizontal = 2, raCorner = 4, raMove = 8 };

class TResizer : public QObject {
    Q_OBJECT
public:
    // Watches `control` (may be null) and takes the name "Resizer".
    explicit TResizer(QObject *owner, QWidget *control = nullptr);
    ~TResizer() override;

    QWidget *Control() const { return m_control; }

    int ResizingBorder() const { return m_border; }
    // Negative values are ignored; with a control, only a border smaller than
    // both its width and its height is taken.
    void SetResizingBorder(int v);
    // A set of TResizingKind bits.
    int ResizingMode() const { return m_mode; }
    void SetResizingMode(int kinds) { m_mode = kinds; }
    int GridDimension() const { return m_grid; }
    // 0 or less becomes 1.
    void SetGridDimension(int v) { m_grid = v > 0 ? v : 1; }
    bool FixDblClick() const { return m_fixDblClick; }
    void SetFixDblClick(bool v) { m_fixDblClick = v; }

    // The resize mode is on (never, in this program).
    bool ResizeModeOn() const { return !m_off; }
    // End of loading: no drag, no zone, mode off.
    void Loaded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_control;
    int m_border = 8;
    int m_mode = raHorizontal | raMove;
    int m_grid = 10;
    bool m_fixDblClick = true;
    QPoint m_anchor;
    bool m_dragging = false;
    int m_zone = 0;
    bool m_off = true;
};
