/*
 * Turns the cells of a map into sample points and, on request, into arrays of coloured triangles
 * and line segments. build() fills the points and the value range, and layout() places the columns
 * and rows along x and z. Both mark the mesh as stale through m_meshValid, and mesh() rebuilds it
 * at the next call, so a burst of changes costs one rebuild. buildMesh() needs axis positions that
 * match the number of rows and columns, and gives an empty mesh otherwise.
 */
#include "Map3DSurface.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Map3DSelection.h"

void Map3DSurface::build(int rows, int cols, const std::function<double(int, int)> &cell,
                         const Map3DSelection &selection)
{
    clear();
    if (rows < 1 || cols < 1)
        return;
    m_rows = rows;
    m_cols = cols;
    m_points.reserve(size_t(rows) * size_t(cols));
    // The column loop must stay the outer one: index() looks for a point at (col - 1) * m_rows +
    // (row - 1), so with 3 rows the point of column 2, row 1 has to be the fourth one stored.
    for (int c = 1; c <= cols; ++c) {
        for (int r = 1; r <= rows; ++r) {
            const double v = cell(r - 1, c - 1);
            Map3DPoint p;
            p.height = v * map3d::kHeightScale;
            p.row = r;
            p.col = c;
            p.selected = selection.contains(c, r);
            m_points.push_back(p);
            noteValue(v);
        }
    }
    // clear() leaves the axis positions alone, so rebuilding a map of the same size keeps its
    // layout. Uniform spacing is set only when the counts no longer fit.
    if (m_xs.size() != size_t(cols) || m_zs.size() != size_t(rows))
        layout({}, {});
}

void Map3DSurface::clear()
{
    m_points.clear();
    m_rows = m_cols = 0;
    // An inverted range, so the first finite value becomes both the highest and the lowest.
    m_highest = std::numeric_limits<int>::min();
    m_lowest = std::numeric_limits<int>::max();
    m_meshValid = false;
}

// The mesh holds nothing that depends on the selection, so it stays valid here.
void Map3DSurface::updateSelection(const Map3DSelection &selection)
{
    for (auto &p : m_points)
        p.selected = selection.contains(p.col, p.row);
}

// Changes the range only, not the height of a point. An extreme that is later overwritten stays in
// the range until clear().
void Map3DSurface::noteValue(double value)
{
    if (!std::isfinite(value))
        return;
    // Fractions are cut toward zero: 3.9 counts as 3 and -2.7 as -2. The limits are tested before
    // the cast because converting a double outside int's range is undefined.
    const double t = std::trunc(value);
    const int v = t >= double(std::numeric_limits<int>::max())   ? std::numeric_limits<int>::max()
                  : t <= double(std::numeric_limits<int>::min()) ? std::numeric_limits<int>::min()
                                                                 : int(t);
    m_highest = std::max(m_highest, v);
    m_lowest = std::min(m_lowest, v);
    m_meshValid = false;
}

void Map3DSurface::layout(const std::vector<double> &colBreakpoints, const std::vector<double> &rowBreakpoints)
{
    // buildMesh() reads entry c - 1 for the left side of column c and entry c for its right side,
    // so each list needs one entry more than its axis has samples.
    m_colSteps = map3d::axisSteps(std::max(m_cols, 1), map3d::kColumnSpacing, colBreakpoints);
    m_rowSteps = map3d::axisSteps(std::max(m_rows, 1), map3d::kRowSpacing, rowBreakpoints);
    // Columns are centred by their first step, rows by the plain row spacing.
    m_xs = map3d::axisPositions(m_colSteps, m_colSteps[1]);
    m_zs = map3d::axisPositions(m_rowSteps, map3d::kRowSpacing);
    m_meshValid = false;
}

const Map3DSurface::Mesh &Map3DSurface::mesh()
{
    if (!m_meshValid)
        buildMesh();
    return m_mesh;
}

namespace {

struct V3 {
    double x, y, z;
};

V3 sub(V3 a, V3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

V3 cross(V3 a, V3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void push(std::vector<float> &to, V3 v)
{
    to.push_back(float(v.x));
    to.push_back(float(v.y));
    to.push_back(float(v.z));
}

}  // namespace

void Map3DSurface::buildMesh()
{
    m_mesh = Mesh();
    // Set before the early return, so an empty surface is not rebuilt at every call.
    m_meshValid = true;
    if (m_points.empty() || m_xs.size() != size_t(m_cols) || m_zs.size() != size_t(m_rows))
        return;
    const size_t tiles = m_points.size();
    // A tile has eight triangles of three vertices: 8 * 3 * 3 floats for positions, the same for
    // normals, 8 * 3 * 4 for colours. Its eight segments take 8 * 2 * 3.
    m_mesh.triangles.reserve(tiles * 8 * 9);
    m_mesh.normals.reserve(tiles * 8 * 9);
    m_mesh.colours.reserve(tiles * 8 * 12);
    m_mesh.lines.reserve(tiles * 8 * 6);

    // The ring of a tile, walked so that a flat tile's normals point up.
    static constexpr std::array<std::array<int, 2>, 8> ring = {
        {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}}};

    for (int c = 1; c <= m_cols; ++c) {
        for (int r = 1; r <= m_rows; ++r) {
            const double h = height(c, r);
            const double x = m_xs[size_t(c - 1)];
            const double z = m_zs[size_t(r - 1)];
            // A tile reaches half a step to each side. The right half of column c and the left
            // half of column c + 1 both come from m_colSteps[c].
            const double left = m_colSteps[size_t(c - 1)] / 2;
            const double right = m_colSteps[size_t(c)] / 2;
            const double back = m_rowSteps[size_t(r - 1)] / 2;
            const double front = m_rowSteps[size_t(r)] / 2;
            // The height at the ring point (dc, dr): an edge shares the two
            // samples it separates, a corner the four around it. Along the
            // map's border only the samples that exist count, so neighbouring
            // tiles still meet; outside the map a sample keeps its own height.
            auto ringHeight = [&](int dc, int dr) {
                // Heights 1, 2, 3 and 6 around a corner give 12 / 4 = 3, whichever of the four
                // tiles asks. At an outer corner of the map n stays 1.
                double sum = h;
                int n = 1;
                auto add = [&](int cc, int rr) {
                    if (cc >= 1 && cc <= m_cols && rr >= 1 && rr <= m_rows) {
                        sum += height(cc, rr);
                        ++n;
                    }
                };
                if (dc != 0)
                    add(c + dc, r);
                if (dr != 0)
                    add(c, r + dr);
                if (dc != 0 && dr != 0)
                    add(c + dc, r + dr);
                return sum / n;
            };
            std::array<V3, 8> pts;
            for (size_t i = 0; i < ring.size(); ++i) {
                const int dc = ring[i][0];
                const int dr = ring[i][1];
                pts[i] = {x + (dc < 0   ? -left
                               : dc > 0 ? right
                                        : 0),
                          ringHeight(dc, dr),
                          z + (dr < 0   ? -back
                               : dr > 0 ? front
                                        : 0)};
            }
            const V3 centre{x, h, z};
            // One colour for the whole tile, taken from its own sample and not from the averaged
            // rim.
            const map3d::Rgba col = map3d::valueColour(h, m_lowest, m_highest);
            for (size_t i = 0; i < pts.size(); ++i) {
                const V3 a = pts[i];
                // The modulo joins the last ring point to the first, which closes the fan around
                // the centre.
                const V3 b = pts[(i + 1) % pts.size()];
                V3 n = cross(sub(a, centre), sub(b, centre));
                const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
                // A triangle without area has no direction, so it gets the upward normal instead
                // of a division by zero.
                n = len > 0 ? V3{n.x / len, n.y / len, n.z / len} : V3{0, 1, 0};
                for (const V3 &v : {centre, a, b}) {
                    push(m_mesh.triangles, v);
                    push(m_mesh.normals, n);
                    m_mesh.colours.insert(m_mesh.colours.end(), {col.r, col.g, col.b, col.a});
                }
                // Only the rim goes into the wireframe, not the spokes to the centre.
                push(m_mesh.lines, a);
                push(m_mesh.lines, b);
            }
        }
    }
}
