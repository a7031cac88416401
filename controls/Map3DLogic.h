// The plain rules of the 3D map view (TQev3DMap): sphere size, the colour of
// a value, the spacing of the samples along an axis and the "raise with the
// neighbours" edit rules. Nothing here needs OpenGL, so tests call it directly.
#pragma once

#include <functional>
#include <vector>

enum TSphereColor { scDynamic, scFixed };
enum TEditMode { emSingle, emMultiple, emCustom };

namespace map3d {

constexpr double kMinSphereRadius = 0.05;
constexpr double kMaxSphereRadius = 0.25;
constexpr double kColumnSpacing = 4.0;  // between columns, and the columns' breakpoint scale
constexpr double kRowSpacing = 2.0;     // between rows, and the rows' breakpoint scale
constexpr double kHeightScale = 0.1;    // a sample's height is its cell value times this

double clampSphereRadius(double r);

struct Rgba {
    float r;
    float g;
    float b;
    float a;
};

// The colour of a sample of `height` on a map whose cell values span lo..hi
// (truncated): white at the lowest value, pink-red at the highest, white
// everywhere when the map is flat.
Rgba valueColour(double height, int lo, int hi);

// The step from sample j - 1 to sample j along an axis of `count` samples, for
// j = 0..count: the scaled difference of the breakpoints relative to the
// first one when breakpoints are usable (first breakpoint not 0), else
// `spacing`; a step of 0, the step before the first sample and the step after
// the last count as 1. A breakpoint list shorter than the axis falls back to
// `spacing` for the steps it cannot give.
std::vector<double> axisSteps(int count, double spacing, const std::vector<double> &breakpoints);

// The positions of the samples: the first at -(count * first step) / 2
// (`centreStep`, the first step, unless the caller gives its own), then one
// step after the other.
std::vector<double> axisPositions(const std::vector<double> &steps, double centreStep);

// A map's cells seen by the edit rules (0-based row and column). `set`
// answers whether the map took the value.
struct CellAccess {
    int rows = 0;
    int cols = 0;
    std::function<double(int row, int col)> get;
    std::function<bool(int row, int col, double value)> set;
};

// Ctrl+Up in emMultiple: the point + 1 (to m), then every neighbour of the
// 3 x 3 block with (v + 1) <= (m / (v + 1)) * (m * 2/3), then every cell up to
// two rows or columns away in line with the point with
// (v + 1) <= (m / (v + 1)) * (m / 3), each + 1. A neighbour of -1 (a
// quotient over 0) is left as it is. Cells outside the map are skipped.
// Returns false when the point itself was not written.
bool raiseMultiple(const CellAccess &cells, int row, int col);

// Ctrl+Down in emMultiple: with m the point's value, the neighbours with
// (v - 1) >= (m / (v - 1)) * (m * 2/3) (3 x 3 block), then those in line with
// (v - 1) >= (m / (v - 1)) * (m / 3), each - 1, then the point - 1. When a
// neighbour would become 0 nothing is written at all. Returns whether the
// point was lowered.
bool lowerMultiple(const CellAccess &cells, int row, int col);

}  // namespace map3d
