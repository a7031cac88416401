/*
 * Stateless functions that cut the map grid into six zones and turn acquisition counts into
 * colours, panel bounds and text. The cuts come from a search of the axis breakpoints. They are
 * then passed to both the cell classification and the overlay geometry, which must get the same
 * values or a panel would cover cells of another zone.
 */
#include "AutocalRules.h"

#include <algorithm>
#include <cmath>

namespace autocal {

int InterpolationColumn(const std::vector<int> &rpm, int colCount, int rpmThreshold)
{
    // A breakpoint list shorter than the grid ends the search early, with the same result as no
    // match.
    for (int c = 1; c < colCount && size_t(c - 1) < rpm.size(); ++c)
        if (rpm[size_t(c - 1)] >= rpmThreshold)
            return c;
    return colCount;
}

std::array<int, 2> InterpolationRows(const std::vector<double> &rowRefBar, int rowCount, int mapThreshold)
{
    // The breakpoints are hundredths of a bar: compared in whole mbar, so
    // that 0.79 bar meets 790 whatever its binary form.
    auto firstFrom = [&](int from, int mbar) {
        for (int r = std::max(1, from); r < rowCount && size_t(r - 1) < rowRefBar.size(); ++r)
            if (std::lround(rowRefBar[size_t(r - 1)] * 1000.0) >= mbar)
                return r;
        return rowCount;
    };
    const int first = firstFrom(1, mapThreshold);
    // Starting from the first row keeps rows[0] <= rows[1]. With a threshold of 900 both searches
    // stop at the same row, and the middle band is empty.
    return {first, firstFrom(first, kSecondPressureMbar)};
}

int ZoneOf(int gridCol, int gridRow, int column, const std::array<int, 2> &rows)
{
    const int band = gridRow < rows[0] ? 0 : gridRow < rows[1] ? 1 : 2;
    // With column 6 and rows {4, 9}, grid cell (7, 5) is in band 1, right side: zone 3.
    return band * 2 + (gridCol >= column ? 1 : 0);
}

uint32_t CountCellColour(bool connected, int n, int t)
{
    if (!connected)
        return kCellWhite;
    if (n >= t)
        return kCellDone;
    if (n >= t / 2)
        return kCellHalf;
    return kCellWhite;
}

TOverlayGeometry OverlayGeometry(int zone, int gridLeft, int gridTop, int w, int h, int colCount, int rowCount,
                                 int column, const std::array<int, 2> &rows)
{
    const int k = column - 1;
    const bool odd = zone % 2 == 1;
    int left, width, top, height;
    if (odd) {
        width = w * (colCount - k - 1);
        left = gridLeft + w + w * k;
    } else {
        width = w * k;
        left = gridLeft + w;
    }
    if (zone <= 1) {
        height = h * (rows[0] - 1);
        top = gridTop + h;
    } else if (zone <= 3) {
        height = h * (rows[1] - rows[0]);
        top = gridTop + h * rows[0];
    } else {
        height = h * (rowCount - rows[1]);
        top = gridTop + h * rows[1];
    }
    width = std::max(0, width);
    height = std::max(0, height);
    // The inner panel starts 4 pixels in; only the rightmost and bottom zones also give up 4 at
    // the far edge, so neighbouring panels stay 4 apart.
    const int innerWidth = std::max(0, width - (odd ? 8 : 4));
    const int innerHeight = std::max(0, height - (zone <= 3 ? 4 : 8));
    return {QRect(left, top, width, height), QRect(4, 4, innerWidth, innerHeight)};
}

QString OverlayText(int count, int threshold, bool connected)
{
    if (ZoneComplete(count, threshold, connected))
        return QStringLiteral("OK");
    return QString::number(count) + QLatin1Char('/') + QString::number(threshold);
}

QString TableText(int rows, int cols, const std::function<QString(int, int)> &value)
{
    QString text;
    for (int r = 0; r < rows; ++r) {
        if (r > 0)
            text += QStringLiteral("\r\n");
        for (int c = 0; c < cols; ++c) {
            if (c > 0)
                text += QLatin1Char('\t');
            text += value(r, c);
        }
    }
    return text;
}

}  // namespace autocal
