// The live operating-point marker of the map grid ("Point"): a circle or a
// picture that follows two live values over the map's axes, and the
// highlight of the header cells that hold them.
#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <cstdint>

#include "SerialData.h"

class TQevGrid;

class TGridWorkingPoint : public QObject {
    Q_OBJECT
public:
    explicit TGridWorkingPoint(TQevGrid *grid);
    ~TGridWorkingPoint() override;

    // Colours are 0x00BBGGRR. Index 1: Color, index 2: ActiveRefColor.
    uint32_t Color() const { return m_color; }
    uint32_t ActiveRefColor() const { return m_activeRefColor; }
    void SetColor(int index, uint32_t colour);
    int Dimension() const { return m_dimension; }  // radius in pixels
    void SetDimension(int v);
    bool Visible() const { return m_visible; }
    void SetVisible(bool v);
    bool ShowActiveRef() const { return m_showActiveRef; }
    void SetShowActiveRef(bool v);
    bool CustomDrawing() const { return m_customDrawing; }
    void SetCustomDrawing(bool v);
    const QPixmap &Glyph() const { return m_glyph; }
    // The picture's white-less transparency is the picture's own (an alpha channel).
    void SetGlyph(const QPixmap &p);
    // Live values placed on the column and the row axis; the grid is bound to
    // them (it receives their CM_DATACHANGED).
    TQevSerialData *HorizontalPosition() const { return m_horizontal.data(); }
    TQevSerialData *VerticalPosition() const { return m_vertical.data(); }
    void SetHorizontalPosition(TQevSerialData *item);
    void SetVerticalPosition(TQevSerialData *item);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool v);

private:
    void rebind(QPointer<TQevSerialData> &slot, TQevSerialData *item);
    void repaintGrid();

    TQevGrid *m_grid;
    uint32_t m_color = 0x0000FF;           // red
    uint32_t m_activeRefColor = 0x00FFFF;  // yellow
    int m_dimension = 10;
    bool m_visible = false;
    bool m_showActiveRef = false;
    bool m_customDrawing = false;
    QPixmap m_glyph;
    QPointer<TQevSerialData> m_horizontal;
    QPointer<TQevSerialData> m_vertical;
    bool m_enabled = false;
};
