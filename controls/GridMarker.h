// Where the live operating point falls on a map axis, as plain functions.
//
// Each breakpoint a(j) owns the cell between the midpoints to its neighbours;
// the first cell starts at a(0)·0.8 (a(0)·1.2 when negative) and the last ends
// at a(n−1)·1.2 (a(n−1)·0.8 when not positive). Inside the cell the
// breakpoint maps to the cell's centre and the bounds to its edges.
#pragma once

namespace gridmarker {

struct AxisCell {
    int index = 0;  // the active cell
    double lower = 0;
    double upper = 0;
    double ref = 0;  // the breakpoint of the cell
};

// `a` holds n >= 1 breakpoints.
AxisCell locate(const double *a, int n, double value);

// Pixel of `value` across a cell that starts at `start` and spans `extent`
// pixels. A single-breakpoint axis, and a breakpoint equal to its cell bound,
// give the cell's centre.
int coordinate(const AxisCell &cell, int n, double value, int start, int extent);

// The every-eleventh-update rule: an unchanged input is placed again only on
// every eleventh update.
struct UpdateGate {
    double lastH = 0;
    double lastV = 0;
    int unchanged = 0;
    // True when the marker is to be placed (the values are then remembered).
    bool admit(double h, double v);
};

}  // namespace gridmarker
