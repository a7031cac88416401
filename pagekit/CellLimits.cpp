/*
 * Turns the breakpoints of a map axis into cell limits, then finds the cell a live value falls in
 * and its pixel inside that cell. A search sizes itself by the vector it is given, so limits from
 * a ruleA function go to searchA and midpoints from ruleB to searchB. The searches stop at the
 * first limit above the value, which supposes breakpoints in rising order. Nothing is kept between
 * calls.
 */
#include "CellLimits.h"

#include <algorithm>

namespace cfglimits {

std::vector<uint32_t> ruleAInt(const std::vector<uint32_t> &b, uint32_t endStep)
{
    std::vector<uint32_t> l(b.size() + 1, 0);
    for (size_t k = 1; k < b.size(); ++k)
        l[k] = (b[k - 1] + b[k]) >> 1;
    // Breakpoints 500 and 1000 with an end step of 500 give 0, 750 and 1250.
    l[b.size()] = (b.size() > 0 ? l[b.size() - 1] : 0) + endStep;
    return l;
}

std::vector<double> ruleAReal(const std::vector<double> &b, double endStep)
{
    std::vector<double> l(b.size() + 1, 0.0);
    for (size_t k = 1; k < b.size(); ++k)
        l[k] = (b[k - 1] + b[k]) * 0.5;
    l[b.size()] = (b.size() > 0 ? l[b.size() - 1] : 0.0) + endStep;
    return l;
}

std::vector<double> ruleARealRepeatLastStep(const std::vector<double> &b)
{
    std::vector<double> l = ruleAReal(b, 0.0);
    const size_t n = b.size();
    // Breakpoints 1, 3, 5 give 0, 2, 4 and then 4 + (4 - 2) = 6. A single breakpoint has no step
    // to repeat and keeps a last cell of zero width.
    if (n >= 2)
        l[n] = l[n - 1] + (l[n - 1] - l[n - 2]);
    return l;
}

std::vector<double> ruleB(const std::vector<double> &b)
{
    std::vector<double> m;
    for (size_t k = 0; k + 1 < b.size(); ++k)
        m.push_back((b[k] + b[k + 1]) * 0.5);
    return m;
}

namespace {
template <class T>
int searchALimits(const std::vector<T> &l, double v)
{
    if (l.size() < 2)
        return 0;
    const int cells = int(l.size()) - 1;
    if (v >= double(l.back()))
        return cells - 1;
    for (int c = 0; c < cells; ++c) {
        // Strictly above: a value equal to a limit belongs to the next cell, and a negative one to
        // cell 0.
        if (double(l[size_t(c) + 1]) > v)
            return c;
    }
    return cells - 1;
}
}  // namespace

int searchA(const std::vector<uint32_t> &limits, double v) { return searchALimits(limits, v); }
int searchA(const std::vector<double> &limits, double v) { return searchALimits(limits, v); }

int searchB(const std::vector<double> &m, double v)
{
    const int columns = int(m.size()) + 1;
    if (m.empty() || v >= m.back())
        return columns - 1;
    for (int k = 0; k < int(m.size()); ++k) {
        if (m[size_t(k)] > v)
            return k;
    }
    return columns - 1;
}

int placeInCell(int a, int b, double lo, double hi, double c, double v, double lastLimit)
{
    // Each side of c has its own scale: span 0..20, limits 0..10 and c = 4 put v = 2 at pixel 5
    // and v = 7 at 15.
    const int half = (b - a) / 2;
    if (v >= lastLimit)
        return b;
    double x;
    if (v <= c)
        x = c > lo ? a + (v - lo) * half / (c - lo) : a + half;
    else
        x = hi > c ? a + half + (v - c) * half / (hi - c) : a + half;
    x = std::clamp(x, double(a), double(b));
    return int(x);
}

int tempColumn(const std::array<int, 10> &ref, int v)
{
    // Entries 0 and 9 of ref are not read.
    if (v > ref[1])
        return 8;
    for (int k = 0; k < 8; ++k) {
        if (ref[size_t(8 - k)] >= v)
            return k;
    }
    return 7;  // not reached: breakpoint 1 is at or above v
}

int variatorColumn(const std::vector<int> &rpm, double v)
{
    // Rule B with the sums halved as integers.
    std::vector<double> midpoints;
    // The sum is widened to 64 bits so that it cannot overflow; 1000 and 1501 give 1250.
    for (size_t k = 0; k + 1 < rpm.size(); ++k)
        midpoints.push_back(double((int64_t(rpm[k]) + rpm[k + 1]) / 2));
    return searchB(midpoints, v);
}

int variatorRow(const std::vector<double> &pressure, double v)
{
    return searchB(ruleB(pressure), v);
}

int correctionBallY(int row, int rowStep, double lo, double hi, double c, double v, double lastLimit, int scaleHeight)
{
    if (v > lastLimit)
        return scaleHeight;
    // A negative step would hand std::clamp in placeInCell a reversed range.
    const int step = std::max(0, rowStep);
    return row * step + placeInCell(0, step, lo, hi, c, v, lastLimit);
}

}  // namespace cfglimits
