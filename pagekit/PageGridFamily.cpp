/*
 * Formats numbers and paints cells for the grids, and offers two helpers for editing them. The
 * painters draw the background first and the text over it, and Paint and PaintPlain highlight a
 * selected cell only while the grid has the keyboard focus. ForEachCell visits the editable part
 * of the selection, and KeepsRising tells whether a new point would leave a series strictly
 * ascending. No state is kept between calls.
 */
#include "PageGridFamily.h"

#include <QApplication>
#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "MapGridPaint.h"
#include "QevDrawGrid.h"

namespace pagegrid {

QString Integer(double value)
{
    // The cut is toward zero, so -2.9 gives "-2". NaN and infinity have no integer conversion and
    // leave the cell empty.
    return std::isfinite(value) ? QString::number((long long)std::trunc(value)) : QString();
}

QString Fixed(double value, int decimals, int significant)
{
    // Rounds twice, first to the significant digits and then to the decimals: 123.456 with 2
    // decimals and 4 digits becomes 123.5 and shows as 123.50, with the locale's decimal
    // separator.
    const double rounded = QString::number(value, 'g', significant).toDouble();
    return QLocale().toString(rounded, 'f', decimals);
}

namespace {

void drawAligned(QPainter &canvas, const QRect &rect, const QColor &colour, const QString &text, Qt::Alignment align,
                 int rightMargin)
{
    canvas.setPen(colour);
    canvas.drawText(rect.adjusted(0, 0, -rightMargin, 0), int(align | Qt::AlignVCenter), text);
}

bool selectedWithFocus(const QevDrawGrid *grid, unsigned state)
{
    // Either flag is enough, but the focus must be on the grid itself; a child widget holding it
    // removes the highlight.
    return (state & (gdSelected | gdFocused)) && QApplication::focusWidget() == grid;
}

}  // namespace

void Paint(QevDrawGrid *grid, QPainter &canvas, const QRect &rect, unsigned state, bool header, const QColor &skin,
           const QString &text, Qt::Alignment align, int rightMargin)
{
    canvas.setFont(grid->font());
    // Centred text is left to the mapgrid painters, and rightMargin has no effect on it. For other
    // alignments they get an empty string and the text is drawn on top afterwards.
    const bool centred = align == Qt::AlignCenter;
    const QString inside = centred ? text : QString();
    if (header)
        mapgrid::PaintFixedCell(canvas, rect, skin, inside);
    else
        mapgrid::PaintValueCell(canvas, rect, Qt::white, selectedWithFocus(grid, state), inside);
    if (!centred)
        drawAligned(canvas, rect, header ? QColor(Qt::white) : QColor(Qt::black), text, align, rightMargin);
}

void PaintMarked(QPainter &canvas, const QRect &rect, const QColor &textColour, const QString &text,
                 Qt::Alignment align, int rightMargin)
{
    // Painted as not selected, so the highlight never hides the marking colour.
    mapgrid::PaintValueCell(canvas, rect, Qt::white, false, QString());
    drawAligned(canvas, rect, textColour, text, align == Qt::AlignCenter ? Qt::AlignHCenter : align, rightMargin);
}

void PaintPlain(QevDrawGrid *grid, QPainter &canvas, const QRect &rect, unsigned state, bool header,
                const QString &text, const QColor &fill, const QColor &textColour)
{
    canvas.setFont(grid->font());
    // The first match wins: header, then a valid fill, then the selection. A filled cell therefore
    // shows no highlight, and textColour counts only together with a fill.
    QColor back = grid->Color(), pen = grid->palette().color(QPalette::WindowText);
    if (header) {
        back = grid->FixedColor();
        pen = Qt::black;
    } else if (fill.isValid()) {
        back = fill;
        pen = textColour.isValid() ? textColour : pen;
    } else if (selectedWithFocus(grid, state)) {
        back = QColor(0x00, 0x00, 0x80);  // navy
        pen = grid->Color();
    }
    canvas.fillRect(rect, back);
    drawAligned(canvas, rect, pen, text, Qt::AlignHCenter, 0);
}

void ForEachCell(const QevDrawGrid *grid, int firstCol, int lastCol, int firstRow, int lastRow,
                 const std::function<void(int col, int row)> &cell)
{
    // The selection is copied, so the callback may change it without disturbing the loops. Columns
    // 0 to 5 limited to 1 to 4 visit 1 to 4; a selection wholly outside the limits visits nothing.
    const TGridRect s = grid->Selection();
    for (int r = std::max(s.Top, firstRow); r <= std::min(s.Bottom, lastRow); ++r)
        for (int c = std::max(s.Left, firstCol); c <= std::min(s.Right, lastCol); ++c)
            cell(c, r);
}

// Only the neighbours are read, never point i itself, and the first and last points have just one.
// With 10, 20, 30 and i = 1, 25 passes but 30 does not, as equal values are refused. The negated
// comparisons also refuse NaN wherever there is a neighbour.
bool KeepsRising(const std::function<double(int)> &point, int n, int i, double v)
{
    if (i < 0 || i >= n)
        return false;
    if (i > 0 && !(point(i - 1) < v))
        return false;
    if (i < n - 1 && !(v < point(i + 1)))
        return false;
    return true;
}

}  // namespace pagegrid
