// The 3D map view's rules without OpenGL: sphere size, camera keys, sample
// spacing, the value colour, the selection at the map's edges, the surface
// tiles, and raising and lowering with the neighbours.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Map3DCamera.h"
#include "Map3DLogic.h"
#include "Map3DSelection.h"
#include "Map3DSurface.h"

namespace {

// ---- sphere radius ----

TEST(Map3DLogic, SphereRadiusIsClamped)
{
    // The radius is held between 0.05 and 0.25; a negative input ends at the lower bound like any
    // other value that is too small.
    const struct {
        double in, out;
    } cases[] = {{1, 0.25}, {0.01, 0.05}, {0.15, 0.15}, {0.25, 0.25}, {-3, 0.05}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(map3d::clampSphereRadius(c.in), c.out) << c.in;
}

// ---- camera ----

struct CameraCase {
    // The keys are typed one after another on a new camera; angle and turned describe the state
    // after the last one.
    const char *keys;
    double angle;
    bool turned;
};

class CameraKeys : public testing::TestWithParam<CameraCase> {};

TEST_P(CameraKeys, TurnIsClampedAndTurnsTheArrows)
{
    Map3DCamera cam;
    // Each key in these strings must be recognised, the moving and resetting ones included.
    for (const char *k = GetParam().keys; *k; ++k)
        EXPECT_TRUE(cam.applyKey(*k));
    EXPECT_DOUBLE_EQ(cam.angle(), GetParam().angle);
    EXPECT_EQ(cam.arrowsTurned(), GetParam().turned);
}

// Each 'a' or 'd' turns by 3, within -99 and 30. The arrows change their meaning between -39 (13
// times 'd') and -42 (14 times). 'r' returns the angle to 0, and in the last case 'w' and 's'
// leave it alone while 'a' brings -42 back to -39.
INSTANTIATE_TEST_SUITE_P(Map3DLogic, CameraKeys,
                         testing::Values(CameraCase{"aaaaaaaaaaa", 30, false},
                                         CameraCase{"dddddddddddddddddddddddddddddddddddddddd", -99, true},
                                         CameraCase{"ddddddddddddd", -39, false},
                                         CameraCase{"dddddddddddddd", -42, true},
                                         CameraCase{"dddddddddddddddr", 0, false},
                                         CameraCase{"ddddddddddddddwsa", -39, false}));

TEST(Map3DLogic, CameraMovesAndResets)
{
    Map3DCamera cam;
    EXPECT_FALSE(cam.applyKey('W'));  // upper case is no navigation key
    EXPECT_FALSE(cam.applyKey('q'));
    cam.applyKey('w');
    // A step forward is 0.5 long along the starting heading of -0.35: x goes from 0.85 to about
    // 0.679 and z from -2.0 to about -2.470.
    EXPECT_NEAR(cam.x(), 0.85 + 0.5 * std::sin(-0.35), 1e-6);
    EXPECT_NEAR(cam.z(), -2.0 - 0.5 * std::cos(-0.35), 1e-6);
    cam.applyKey('z');
    cam.applyKey('c');
    // Together 'z' and 'c' raise the height from 2.0 to 3.0 and the tilt from 0.028 to 0.038.
    EXPECT_FLOAT_EQ(cam.y(), 3.0f);
    EXPECT_FLOAT_EQ(cam.tilt(), 0.038f);
    double eye[3], at[3];
    cam.eye(eye);
    cam.target(at);
    EXPECT_NEAR(eye[1] - at[1], 2 * 0.038, 1e-6);  // looks down by twice the tilt
    // The reset restores the position and the tilt; the case ending in 'r' above covers the angle.
    cam.applyKey('r');
    EXPECT_FLOAT_EQ(cam.x(), 0.85f);
    EXPECT_FLOAT_EQ(cam.y(), 2.0f);
    EXPECT_FLOAT_EQ(cam.z(), -2.0f);
    EXPECT_FLOAT_EQ(cam.tilt(), 0.028f);
}

// ---- spacing ----

TEST(Map3DLogic, BreakpointSpacing)
{
    // A step is the difference of two breakpoints times spacing / first breakpoint: (1500 - 1000)
    // * 4 / 1000 = 2 and (2500 - 1500) * 4 / 1000 = 4. A first breakpoint of 0 cannot be divided
    // by, so the spacing stays uniform. Equal breakpoints give a step of 1 itself, not a
    // difference of 1, which keeps two samples from falling on one place.
    const struct {
        const char *name;
        int count;
        double spacing;
        std::vector<double> breakpoints;
        std::vector<double> steps;  // steps 1..count-1
    } cases[] = {
        {"scaled by the first breakpoint", 3, 4.0, {1000, 1500, 2500}, {2, 4}},
        {"rows use their own scale", 3, 2.0, {1000, 1500, 2500}, {1, 2}},
        {"no breakpoints: uniform", 4, 4.0, {}, {4, 4, 4}},
        {"first breakpoint 0: uniform", 3, 4.0, {0, 10, 20}, {4, 4}},
        {"equal breakpoints count as 1", 3, 4.0, {100, 100, 300}, {1, 8}},
        {"short list: uniform beyond it", 4, 4.0, {100, 150}, {2, 4, 4}},
    };
    for (const auto &c : cases) {
        const auto s = map3d::axisSteps(c.count, c.spacing, c.breakpoints);
        // count samples have count - 1 steps between them, plus one before the first and one after
        // the last; these two outer steps are 1 and give the border tiles their width.
        ASSERT_EQ(s.size(), size_t(c.count) + 1) << c.name;
        EXPECT_EQ(s.front(), 1.0) << c.name;
        EXPECT_EQ(s.back(), 1.0) << c.name;  // after the last sample
        EXPECT_EQ(std::vector<double>(s.begin() + 1, s.end() - 1), c.steps) << c.name;
    }
}

TEST(Map3DLogic, SamplesAreCentredByTheFirstStep)
{
    const auto steps = map3d::axisSteps(3, 4.0, {1000, 1500, 2500});
    // The first sample lies at minus half of count times the given step: 3 * 2 / 2 = 3 gives -3,
    // and adding the steps 2 and 4 gives -1 and 3. The same rule puts two samples with step 2 at
    // -2 and 0, so the positions need not be symmetric about 0.
    EXPECT_EQ(map3d::axisPositions(steps, steps[1]), (std::vector<double>{-3, -1, 3}));
    EXPECT_EQ(map3d::axisPositions(map3d::axisSteps(2, 2.0, {}), 2.0), (std::vector<double>{-2, 0}));
}

// ---- colour ----

TEST(Map3DLogic, ValueColour)
{
    // The height is the value times 0.1, while lo and hi are plain values. Green and blue are (hi
    // - value) * 127 / (hi - lo) + 128, so the lowest value gives 255 and the highest 128. With hi
    // equal to lo that division is impossible, hence the separate case for a flat map.
    const struct {
        double height;
        int lo, hi;
        int expectedGreen;  // green = blue = e / 255
    } cases[] = {
        {0.0, 0, 100, 255},    // lowest: white
        {10.0, 0, 100, 128},   // highest: pink-red
        {5.0, 0, 100, 191},    // trunc(50 * 127 / 100 + 128)
        {4.2, 42, 42, 255},    // a flat map is white
        {-1.0, -10, 10, 255},  // (10 - -10) * 127 / 20 + 128 = 255
    };
    for (const auto &c : cases) {
        const map3d::Rgba col = map3d::valueColour(c.height, c.lo, c.hi);
        EXPECT_FLOAT_EQ(col.r, 1.0f);
        EXPECT_FLOAT_EQ(col.a, 1.0f);
        EXPECT_FLOAT_EQ(col.g, float(c.expectedGreen) / 255.0f) << c.height;
        EXPECT_FLOAT_EQ(col.b, col.g);
    }
}

// ---- selection ----

TEST(Map3DLogic, SelectionStaysInsideTheMap)
{
    using S = Map3DSelection;
    // Columns and rows count from 1, and columns come before rows.
    const struct {
        const char *name;
        int start[4];  // first col, first row, last col, last row
        S::Arrow arrow;
        bool shift;
        int end[4];
    } cases[] = {
        {"left at column 1", {1, 1, 1, 1}, S::Left, false, {1, 1, 1, 1}},
        {"up at row 1", {3, 1, 3, 1}, S::Up, false, {3, 1, 3, 1}},
        {"right at the last column", {12, 5, 12, 5}, S::Right, false, {12, 5, 12, 5}},
        {"down at the last row", {2, 14, 2, 14}, S::Down, false, {2, 14, 2, 14}},
        {"a move collapses to the first point", {2, 3, 6, 9}, S::Right, false, {3, 3, 3, 3}},
        {"shift+left at column 1 keeps it", {1, 2, 4, 5}, S::Left, true, {1, 2, 4, 5}},
        {"shift+up grows upward", {2, 3, 4, 5}, S::Up, true, {2, 2, 4, 5}},
        {"shift+right stops at the last column", {2, 3, 12, 5}, S::Right, true, {2, 3, 12, 5}},
        {"shift+down grows downward", {2, 3, 4, 5}, S::Down, true, {2, 3, 4, 6}},
    };
    for (const auto &c : cases) {
        S s;
        s.set(c.start[0], c.start[1], c.start[2], c.start[3]);
        // The map has 12 columns and 14 rows. Without shift the selection shrinks to its first
        // point and that point moves: {2, 3, 6, 9} with Right becomes {3, 3, 3, 3}. With shift
        // only the edge on the arrow's side moves outwards, and it stops at the border.
        s.arrow(c.arrow, c.shift, 12, 14);
        EXPECT_EQ((std::vector<int>{s.firstCol(), s.firstRow(), s.lastCol(), s.lastRow()}),
                  (std::vector<int>(c.end, c.end + 4)))
            << c.name;
    }
    // The turned arrows form one cycle, Up, Left, Down, Right and back to Up, so no two keys end
    // up with the same direction.
    EXPECT_EQ(S::turned(S::Up), S::Left);
    EXPECT_EQ(S::turned(S::Down), S::Right);
    EXPECT_EQ(S::turned(S::Right), S::Up);
    EXPECT_EQ(S::turned(S::Left), S::Down);
}

// ---- surface ----

TEST(Map3DLogic, FlatMapIsWhiteAndFacesUp)
{
    Map3DSurface s;
    Map3DSelection sel;
    // Rows come first, then columns, and the function is called with row and column counted from
    // 0.
    s.build(
        3, 4, [](int, int) { return 50.0; }, sel);
    ASSERT_EQ(s.points().size(), 12u);
    EXPECT_EQ(s.highest(), 50);
    EXPECT_EQ(s.lowest(), 50);
    const auto &m = s.mesh();
    // Each sample has a tile of 8 triangles, with 3 vertices each, and 8 lines, with 2 vertices
    // each.
    EXPECT_EQ(m.triangleVertices(), 12 * 8 * 3);
    EXPECT_EQ(m.lineVertices(), 12 * 8 * 2);
    for (size_t i = 0; i < m.colours.size(); ++i)
        ASSERT_FLOAT_EQ(m.colours[i], 1.0f) << i;
    // Normals are stored as x, y, z triples and y points up, so a flat surface has 1 in the middle
    // of each triple.
    for (size_t i = 0; i < m.normals.size(); i += 3)
        ASSERT_NEAR(m.normals[i + 1], 1.0, 1e-6) << i;
    for (size_t i = 1; i < m.triangles.size(); i += 3)
        ASSERT_NEAR(m.triangles[i], 5.0, 1e-6);  // height = value * 0.1
}

TEST(Map3DLogic, PointsAreColumnMajorAndTilesMeetHalfway)
{
    Map3DSurface s;
    Map3DSelection sel;
    // Column 2, rows 1 to 2. As the points run down one column before the next, these are the last
    // two of the four.
    sel.set(2, 1, 2, 2);
    // 2 rows x 2 columns: value = 10 * (row + 1) + col
    s.build(
        2, 2, [](int r, int c) { return 10.0 * (r + 1) + c; }, sel);
    const auto &p = s.points();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ((std::vector<int>{p[0].row, p[0].col, p[1].row, p[1].col, p[2].row, p[2].col}),
              (std::vector<int>{1, 1, 2, 1, 1, 2}));
    // Point 1 is row 2, column 1. The function sees it as r = 1, c = 0 and returns 20, which
    // becomes the height 2.0.
    EXPECT_DOUBLE_EQ(p[1].height, 2.0);
    EXPECT_EQ((std::vector<bool>{p[0].selected, p[1].selected, p[2].selected, p[3].selected}),
              (std::vector<bool>{false, false, true, true}));
    // The extremes are kept as plain values, not as heights.
    EXPECT_EQ(s.lowest(), 10);
    EXPECT_EQ(s.highest(), 21);
    EXPECT_EQ(s.xs(), (std::vector<double>{-4, 0}));
    EXPECT_EQ(s.zs(), (std::vector<double>{-2, 0}));

    // The first tile (row 1, column 1, height 1.0): its corner towards the
    // other three samples is their average, its outer corners its own height.
    const auto &m = s.mesh();
    // The samples lie at x = -4 and 0 and z = -2 and 0, so the tiles meet at (-2, -1) with height
    // (1.0 + 1.1 + 2.0 + 2.1) / 4 = 1.55. The outer corner is half of the border step 1 further
    // out, at (-4.5, -2.5).
    bool sharedCorner = false, outerCorner = false;
    // The first tile's 8 triangles come first in the mesh, which makes its vertices the first 24.
    for (int v = 0; v < 8 * 3; ++v) {
        const float x = m.triangles[size_t(v) * 3], y = m.triangles[size_t(v) * 3 + 1],
                    z = m.triangles[size_t(v) * 3 + 2];
        // Exact comparison works because these coordinates are exact in a float; the height, an
        // average, needs a tolerance.
        if (x == -2.0f && z == -1.0f)
            sharedCorner = sharedCorner || std::abs(y - (1.0f + 1.1f + 2.0f + 2.1f) / 4) < 1e-5;
        if (x == -4.5f && z == -2.5f)
            outerCorner = outerCorner || std::abs(y - 1.0f) < 1e-5;
    }
    EXPECT_TRUE(sharedCorner);
    EXPECT_TRUE(outerCorner);
}

// ---- raise and lower with the neighbours ----

struct Grid {
    // A small map stored row by row, counted from 0. It logs each accepted write in writes and
    // turns down writes to the cells listed in refused.
    int rows, cols;
    std::vector<double> v;
    std::vector<std::string> writes;
    std::vector<std::pair<int, int>> refused;
    double &at(int r, int c) { return v[size_t(r * cols + c)]; }
    // The functions hold a pointer to this grid, so the returned access must not outlive it.
    map3d::CellAccess access()
    {
        map3d::CellAccess a;
        a.rows = rows;
        a.cols = cols;
        a.get = [this](int r, int c) { return at(r, c); };
        a.set = [this](int r, int c, double x) {
            // Checked before storing, so a refused write changes neither the values nor the log.
            for (const auto &f : refused)
                if (f == std::make_pair(r, c))
                    return false;
            at(r, c) = x;
            writes.push_back(std::to_string(r) + "," + std::to_string(c));
            return true;
        };
        return a;
    }
};

TEST(Map3DLogic, MultipleEdits)
{
    // Cells within one step, diagonals included, form the block; cells up to two steps away along
    // the row or column form the lines. The nearest four belong to both and can move twice: with m
    // = 100, 20 rises to 21 and then to 22. When lowering, 95 drops to 94 and then 93, but 60 only
    // to 59, because 59 is under 81.6 and still above 57.7.
    const struct {
        const char *name;
        bool raise;
        int row, col;
        std::vector<double> before;  // 5 x 5
        std::vector<double> after;
        bool result;
    } cases[] = {
        // clang-format off
        {"raise: low neighbours follow, near ones stay",
         true, 2, 2,
         {10, 10, 10, 10, 10,
          10, 20, 90, 20, 10,
          5, 20, 99, 20, 5,
          10, 20, 20, 20, 10,
          10, 10, 90, 10, 10},
         // m = 100: block cells need v + 1 <= sqrt(2/3) * 100 (81.6), line
         // cells v + 1 <= sqrt(1/3) * 100 (57.7); the nearest four pass both.
         {10, 10, 11, 10, 10,
          10, 21, 90, 21, 10,
          6, 22, 100, 22, 6,
          10, 21, 22, 21, 10,
          10, 10, 90, 10, 10},
         true},
        {"raise at a corner writes only inside the map",
         true, 0, 0,
         {9, 1, 1, 0, 0,
          1, 1, 0, 0, 0,
          1, 0, 0, 0, 0,
          0, 0, 0, 0, 0,
          0, 0, 0, 0, 0},
         {10, 3, 2, 0, 0,
          3, 2, 0, 0, 0,
          2, 0, 0, 0, 0,
          0, 0, 0, 0, 0,
          0, 0, 0, 0, 0},
         true},
        {"raise leaves a neighbour of -1 alone",
         true, 2, 2,
         {0, 0, 0, 0, 0,
          0, 0, -1, 0, 0,
          0, 0, 9, 0, 0,
          0, 0, 0, 0, 0,
          0, 0, 0, 0, 0},
         {0, 0, 1, 0, 0,
          0, 1, -1, 1, 0,
          1, 2, 10, 2, 1,
          0, 1, 2, 1, 0,
          0, 0, 1, 0, 0},
         true},
        {"lower: near neighbours follow, then the point",
         false, 2, 2,
         {50, 50, 50, 50, 50,
          50, 90, 95, 20, 50,
          50, 60, 100, 92, 99,
          50, 90, 95, 90, 50,
          50, 50, 70, 50, 50},
         // m = 100: block cells need v - 1 >= 81.6, line cells v - 1 >= 57.7.
         {50, 50, 50, 50, 50,
          50, 89, 93, 20, 50,
          50, 59, 99, 90, 98,
          50, 89, 93, 89, 50,
          50, 50, 69, 50, 50},
         true},
        {"lower stops whole when a neighbour would become 0",
         false, 2, 2,
         {50, 50, 50, 50, 50,
          50, 90, 95, 90, 50,
          50, 90, 100, 90, 50,
          50, 90, 95, 90, 50,
          50, 50, 1, 50, 50},
         {50, 50, 50, 50, 50,
          50, 90, 95, 90, 50,
          50, 90, 100, 90, 50,
          50, 90, 95, 90, 50,
          50, 50, 1, 50, 50},
         false},
        // clang-format on
    };
    for (const auto &c : cases) {
        Grid g{5, 5, c.before, {}, {}};
        const bool r =
            c.raise ? map3d::raiseMultiple(g.access(), c.row, c.col) : map3d::lowerMultiple(g.access(), c.row, c.col);
        EXPECT_EQ(r, c.result) << c.name;
        EXPECT_EQ(g.v, c.after) << c.name;
        // The empty log shows that nothing was written even for a moment; the values alone would
        // look the same after a write that was taken back.
        if (!c.result) {
            EXPECT_TRUE(g.writes.empty()) << c.name;
        }
    }
}

TEST(Map3DLogic, RefusedPointTakesNoNeighbourWithIt)
{
    // The centre, 100, refuses writes. Its neighbours at 50 are low enough to follow a raise, so
    // the empty log shows that none of them is written when the point itself cannot change.
    Grid g{3, 3, {50, 50, 50, 50, 100, 50, 50, 50, 50}, {}, {{1, 1}}};
    EXPECT_FALSE(map3d::lowerMultiple(g.access(), 1, 1));
    EXPECT_TRUE(g.writes.empty());
    EXPECT_FALSE(map3d::raiseMultiple(g.access(), 1, 1));
    EXPECT_TRUE(g.writes.empty());
    // Row 3 would be index 3 * 3 + 0 = 9 in a vector of nine cells, so the call has to give up
    // before it reads the point.
    EXPECT_FALSE(map3d::raiseMultiple(g.access(), 3, 0));  // outside the map
}

}  // namespace

namespace {

// Neighbouring tiles share their edges: wherever two vertices of the surface
// lie at one place on the ground they have one height.
TEST(Map3DLogic, SurfaceHasNoSteps)
{
    Map3DSurface s;
    s.build(
        4, 3, [](int r, int c) { return 40.0 + r * 8 + c * 6 + (c == 1 ? 20 : 0); }, Map3DSelection());
    // The first list spaces the columns, with steps 2 and 4, so neighbouring tiles differ in
    // width; the empty second list leaves the rows uniform. The heights from build() are kept.
    s.layout({1000, 1500, 2500}, {});
    const auto &t = s.mesh().triangles;
    // The key is the exact x and z, so heights are compared where both coordinates are equal as
    // floats.
    std::map<std::pair<float, float>, float> heightAt;
    // Vertices are x, y, z triples, with the height in the middle.
    for (size_t i = 0; i < t.size(); i += 3) {
        const auto key = std::make_pair(t[i], t[i + 2]);
        const auto it = heightAt.find(key);
        // The first vertex at a place sets the height, and each later one there must agree with
        // it.
        if (it == heightAt.end())
            heightAt[key] = t[i + 1];
        else
            ASSERT_NEAR(it->second, t[i + 1], 1e-5) << "x " << t[i] << " z " << t[i + 2];
    }
}

}  // namespace
