/*
 * Keeps the look of the operating point on a map grid and the two data items that give its
 * position. The setters store their value and ask the grid for a repaint; both position setters go
 * through rebind.
 */
#include "GridWorkingPoint.h"

#include "QevGrid.h"

TGridWorkingPoint::TGridWorkingPoint(TQevGrid *grid) : QObject(grid), m_grid(grid)
{
    setObjectName(QStringLiteral("Point"));
}

TGridWorkingPoint::~TGridWorkingPoint()
{
    if (m_horizontal)
        m_horizontal->RemoveLink(m_grid);
    if (m_vertical)
        m_vertical->RemoveLink(m_grid);
}

void TGridWorkingPoint::repaintGrid()
{
    if (m_grid)
        m_grid->update();
}

void TGridWorkingPoint::SetColor(int index, uint32_t colour)
{
    // Any other index changes no colour.
    if (index == 1)
        m_color = colour;
    else if (index == 2)
        m_activeRefColor = colour;
    repaintGrid();
}

void TGridWorkingPoint::SetDimension(int v)
{
    m_dimension = v;
    repaintGrid();
}

void TGridWorkingPoint::SetVisible(bool v)
{
    m_visible = v;
    repaintGrid();
}

void TGridWorkingPoint::SetShowActiveRef(bool v)
{
    m_showActiveRef = v;
    repaintGrid();
}

void TGridWorkingPoint::SetCustomDrawing(bool v)
{
    m_customDrawing = v;
    repaintGrid();
}

void TGridWorkingPoint::SetGlyph(const QPixmap &p)
{
    m_glyph = p;
    repaintGrid();
}

void TGridWorkingPoint::SetEnabled(bool v)
{
    m_enabled = v;
    repaintGrid();
}

void TGridWorkingPoint::rebind(QPointer<TQevSerialData> &slot, TQevSerialData *item)
{
    if (slot == item)
        return;
    // Links are made in the grid's name, so RemoveLink gets the grid too, and it must run while
    // slot still holds the old item. A destroyed item has already left slot null.
    if (slot)
        slot->RemoveLink(m_grid);
    slot = item;
    if (item)
        item->AddLink(m_grid);
    repaintGrid();
}

void TGridWorkingPoint::SetHorizontalPosition(TQevSerialData *item)
{
    rebind(m_horizontal, item);
}

void TGridWorkingPoint::SetVerticalPosition(TQevSerialData *item)
{
    rebind(m_vertical, item);
}
