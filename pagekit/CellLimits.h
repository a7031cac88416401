// Cell limits of the map axes and the search of the live cell, for the
// operating-point markers of the configuration screen. Plain functions over
// vectors, so that a search is always sized by the limits that were built.
//
// Rule A (axes with an edge): for breakpoints b0..b(n-1) the limits are
// l0 = 0, lk = (b(k-1) + bk) / 2 for k = 1..n-1, ln = l(n-1) + an end step;
// cell c spans lc..l(c+1) and holds bc. Integer axes halve by a shift.
// Rule B (column axes): the n-1 midpoints (bk + b(k+1)) / 2.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace cfglimits {

// Rule A on an integer axis (rpm); an empty axis gives {0, endStep}.
std::vector<uint32_t> ruleAInt(const std::vector<uint32_t> &breakpoints, uint32_t endStep);
// Rule A on a real axis with a fixed end step.
std::vector<double> ruleAReal(const std::vector<double> &breakpoints, double endStep);
// Rule A on a real axis whose end step repeats the last step (l(n-1) - l(n-2)).
std::vector<double> ruleARealRepeatLastStep(const std::vector<double> &breakpoints);
// Rule B.
std::vector<double> ruleB(const std::vector<double> &breakpoints);

// The petrol map: its 18 manifold-pressure rows, 19 limits by rule A with an
// end step of 0.5.
inline constexpr int kPetrolMapRows = 18;
inline std::vector<double> petrolMapLimits(const std::vector<double> &rowRefs) { return ruleAReal(rowRefs, 0.5); }

// Cell of `v` on a rule-A axis of limits.size() - 1 cells: the last cell at or
// above the last limit, else the first cell whose upper limit is above v.
// An axis without cells gives 0.
int searchA(const std::vector<uint32_t> &limits, double v);
int searchA(const std::vector<double> &limits, double v);
// Column of `v` on a rule-B axis of midpoints.size() + 1 columns.
int searchB(const std::vector<double> &midpoints, double v);

// Pixel of `v` inside the span [a, b] of a cell with limits lo..hi and
// breakpoint c: lo maps to a, c to the centre, hi to b; at or above the axis's
// last limit, b. A half cell of zero width (c equal to lo or hi) puts the
// marker at the centre. Truncated toward zero.
int placeInCell(int a, int b, double lo, double hi, double c, double v, double lastLimit);

// Column of a temperature table shown coldest first (column k holds
// breakpoint 8 - k of the ten breakpoints `ref`): 8 when v is above
// breakpoint 1, else the first k from 0 whose breakpoint 8 - k is at or
// above v.
int tempColumn(const std::array<int, 10> &ref, int v);
// Column of the variator map over its rpm breakpoints: the last column at or
// above the midpoint of the last two (sums halved as integers), else the
// first k whose midpoint of breakpoints k and k + 1 is above v. One column
// for fewer than two breakpoints.
int variatorColumn(const std::vector<int> &rpm, double v);
// Row of the variator map over its pressure breakpoints, the same way with
// real midpoints (sum x 0.5).
int variatorRow(const std::vector<double> &pressure, double v);
// Offset of the correction ball on its scale: at or below the K map's last
// time limit, row x rowStep plus the place of v inside a span of rowStep
// (cell lo..hi, breakpoint c); above it, the height of the scale.
int correctionBallY(int row, int rowStep, double lo, double hi, double c, double v, double lastLimit, int scaleHeight);

}  // namespace cfglimits
