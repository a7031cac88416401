/*
 * Finds the axis cell that holds a value and the pixel at which the value lies in it. coordinate
 * works from the bounds and breakpoint that locate returns, while UpdateGate holds back repeated
 * placements of an unchanged point.
 */
#include "GridMarker.h"

namespace gridmarker {

AxisCell locate(const double *a, int n, double value)
{
    AxisCell c;
    if (n <= 0)
        return c;
    double lower = a[0] >= 0 ? a[0] * 0.8 : a[0] * 1.2;
    for (int j = 0; j < n - 1; ++j) {
        const double upper = (a[j] + a[j + 1]) * 0.5;
        // The first midpoint above the value decides, which needs ascending breakpoints: with 10,
        // 20, 40 the value 28 passes 15, stops at 30 and gets cell 1.
        if (upper > value) {
            c.index = j;
            c.lower = lower;
            c.upper = upper;
            c.ref = a[j];
            return c;
        }
        lower = upper;
    }
    c.index = n - 1;
    c.lower = lower;
    c.ref = a[n - 1];
    c.upper = a[n - 1] > 0 ? a[n - 1] * 1.2 : a[n - 1] * 0.8;
    return c;
}

int coordinate(const AxisCell &cell, int n, double value, int start, int extent)
{
    const int half = extent / 2;
    const int centre = start + half;
    if (n <= 1)
        return centre;
    if (value < cell.lower)
        return start;
    if (value > cell.upper)
        return start + extent;
    if (value <= cell.ref) {
        if (cell.ref == cell.lower)
            return centre;
        return int(half * (value - cell.lower) / (cell.ref - cell.lower) + start);
    }
    if (cell.upper == cell.ref)
        return centre;
    return int((start + extent) - half * (cell.upper - value) / (cell.upper - cell.ref));
}

bool UpdateGate::admit(double h, double v)
{
    if (h == lastH && v == lastV) {
        // Counts 0 to 9 are held back; a first input of 0, 0 already counts as unchanged.
        const bool wait = unchanged < 10;
        ++unchanged;
        if (wait)
            return false;
    }
    lastH = h;
    lastV = v;
    unchanged = 0;
    return true;
}

}  // namespace gridmarker
