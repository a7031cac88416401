// The plain decisions of the liquid-injection screen's live displays and map
// drawing: the live column of a temperature table, the filter map's marker
// inside its cell, and the colour scale of the temperature tables. No
// widgets here; the screen applies them.
#pragma once

#include <QPoint>
#include <QRect>
#include <cstdint>
#include <vector>

#include "CellLimits.h"

namespace liqlive {

// The reducer temperature as the changeover-delay table reads it: 145 without
// a connected ECU is the image's "no value" and reads 0.
int TableTemperature(int temperature, bool connected);

// The column of a temperature table (breakpoints b(0) .. b(k), ascending)
// nearest to t: the last column at or above b(k); otherwise, with u the first
// of 1 .. k - 1 whose breakpoint is at or above t (k when none), u when b(u)
// is strictly nearer than b(u - 1), else u - 1 (a tie keeps the lower
// column). Fewer than two breakpoints: column 0.
int NearestColumn(const std::vector<int> &b, int t);

// The filter map's live cell and its marker. `rpmLimits` L(0..n) and
// `rpmBreakpoints` R(0..n-1) of the K map's columns, `rowLimits` F(0..m) and
// `rowBreakpoints` p(0..m-1) of its rows (the searches and the place in the
// cell are the page kit's, CellLimits.h); `cellRect` gives a data
// cell's rectangle in the grid. A breakpoint lies at its cell's centre, a
// limit at its edge; above the last limit the marker is on the last edge.
struct TFilterPoint {
    int col = 0;
    int row = 0;
    QPoint marker;
};
template <class CellRect>
TFilterPoint FilterPoint(const std::vector<uint32_t> &rpmLimits, const std::vector<int> &rpmBreakpoints,
                         const std::vector<double> &rowLimits, const std::vector<double> &rowBreakpoints, double rpm,
                         double pressure, CellRect cellRect);

// The colour scale of a temperature table's values (stored integers): 255 for
// the smallest value down to 128 for the largest; 255 for every cell when
// the values span nothing (all equal, or none within 0 .. 255 bounds:
// lo starts at 255, hi at 0).
int ScaleLevel(const std::vector<int> &values, int value);
// The cell colour (0xRRGGBB) of a level by the skin's dominant component:
// green dominant -> (c, 255, c); blue dominant -> ((c - 128) x 191 / 127 + 64,
// c, 255); otherwise (255, c, c).
uint32_t ScaleColour(int level, int skinRed, int skinGreen, int skinBlue);

template <class CellRect>
TFilterPoint FilterPoint(const std::vector<uint32_t> &rpmLimits, const std::vector<int> &rpmBreakpoints,
                         const std::vector<double> &rowLimits, const std::vector<double> &rowBreakpoints, double rpm,
                         double pressure, CellRect cellRect)
{
    TFilterPoint p;
    p.col = cfglimits::searchA(rpmLimits, rpm);
    p.row = cfglimits::searchA(rowLimits, pressure);
    const QRect r = cellRect(p.col, p.row);
    if (rpmLimits.size() >= 2 && size_t(p.col) < rpmBreakpoints.size())
        p.marker.setX(cfglimits::placeInCell(r.left(), r.right(), rpmLimits[size_t(p.col)],
                                             rpmLimits[size_t(p.col) + 1], rpmBreakpoints[size_t(p.col)], rpm,
                                             rpmLimits.back()));
    else
        p.marker.setX(r.center().x());
    if (rowLimits.size() >= 2 && size_t(p.row) < rowBreakpoints.size())
        p.marker.setY(cfglimits::placeInCell(r.top(), r.bottom(), rowLimits[size_t(p.row)],
                                             rowLimits[size_t(p.row) + 1], rowBreakpoints[size_t(p.row)], pressure,
                                             rowLimits.back()));
    else
        p.marker.setY(r.center().y());
    return p;
}

}  // namespace liqlive
