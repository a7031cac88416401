#include "Map3DLogic.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace map3d {

double clampSphereRadius(double r)
{
    return std::clamp(r, kMinSphereRadius, kMaxSphereRadius);
}

Rgba valueColour(double height, int lo, int hi)
{
    int e = 255;
    if (lo < hi) {
        const double v = height * 10.0;
        e = int(std::trunc((double(hi) - v) * 127.0 / double(hi - lo) + 128.0));
        // A cell between two writes may lie outside the stored range.
        e = std::clamp(e, 0, 255);
    }
    const float ge = float(e) / 255.0f;
    return {1.0f, ge, ge, 1.0f};
}

std::vector<double> axisSteps(int count, double spacing, const std::vector<double> &breakpoints)
{
    if (count < 1)
        return {};
    std::vector<double> steps(size_t(count) + 1, 1.0);
    const bool scaled = !breakpoints.empty() && breakpoints[0] != 0.0;
    for (int j = 1; j < count; ++j) {
        double s = spacing;
        if (scaled && size_t(j) < breakpoints.size())
            s = spacing * (breakpoints[size_t(j)] - breakpoints[size_t(j) - 1]) / breakpoints[0];
        if (s == 0.0 || !std::isfinite(s))
            s = 1.0;
        steps[size_t(j)] = s;
    }
    return steps;
}

std::vector<double> axisPositions(const std::vector<double> &steps, double centreStep)
{
    if (steps.size() < 2)
        return {};
    const size_t count = steps.size() - 1;
    std::vector<double> pos(count);
    pos[0] = -(double(count) * centreStep) / 2.0;
    for (size_t j = 1; j < count; ++j)
        pos[j] = pos[j - 1] + steps[j];
    return pos;
}

namespace {

bool inside(const CellAccess &c, int row, int col)
{
    return row >= 0 && row < c.rows && col >= 0 && col < c.cols;
}

// The cells a multiple edit looks at, in order: the 3 x 3 block around the
// point (without the point), then the cells up to two rows above and below
// and two columns left and right, in line with it. The second list repeats
// the nearest four: they are looked at again with the weaker factor.
std::vector<std::pair<int, int>> blockCells(int row, int col)
{
    std::vector<std::pair<int, int>> out;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if (dr != 0 || dc != 0)
                out.emplace_back(row + dr, col + dc);
    return out;
}

std::vector<std::pair<int, int>> lineCells(int row, int col)
{
    std::vector<std::pair<int, int>> out;
    for (int d = -2; d <= 2; ++d)
        if (d != 0)
            out.emplace_back(row + d, col);
    for (int d = -2; d <= 2; ++d)
        if (d != 0)
            out.emplace_back(row, col + d);
    return out;
}

// The values being changed, written back only once the rule has run to its end.
class Scratch {
public:
    explicit Scratch(const CellAccess &c) : m_cells(c) {}
    double value(int row, int col)
    {
        auto it = m_values.find({row, col});
        if (it != m_values.end())
            return it->second;
        const double v = m_cells.get(row, col);
        m_original.emplace(std::make_pair(row, col), v);
        return v;
    }
    void put(int row, int col, double v)
    {
        value(row, col);
        m_values[{row, col}] = v;
    }
    // Writes every cell whose value changed, the point first; a point that
    // the map refuses takes its neighbours' changes with it, and the first
    // neighbour it refuses ends the writes.
    bool commit(int row, int col)
    {
        auto point = m_values.find({row, col});
        if (point != m_values.end() && !m_cells.set(row, col, point->second))
            return false;
        for (const auto &[rc, v] : m_values) {
            if (rc == std::make_pair(row, col) || v == m_original[rc])
                continue;
            if (!m_cells.set(rc.first, rc.second, v))
                return false;
        }
        return true;
    }

private:
    const CellAccess &m_cells;
    std::map<std::pair<int, int>, double> m_values;
    std::map<std::pair<int, int>, double> m_original;
};

}  // namespace

bool raiseMultiple(const CellAccess &cells, int row, int col)
{
    if (!inside(cells, row, col) || !cells.get || !cells.set)
        return false;
    const double m = cells.get(row, col) + 1;
    if (!cells.set(row, col, m))
        return false;
    // The rest is judged against the raised point as it stands now.
    Scratch s(cells);
    auto pass = [&](const std::vector<std::pair<int, int>> &list, double factor) {
        for (const auto &[r, c] : list) {
            if (!inside(cells, r, c))
                continue;
            const double v = s.value(r, c);
            if (v + 1 == 0)
                continue;
            if (v + 1 <= (m / (v + 1)) * (m * factor))
                s.put(r, c, v + 1);
        }
    };
    pass(blockCells(row, col), 2.0 / 3.0);
    pass(lineCells(row, col), 1.0 / 3.0);
    s.commit(row, col);
    return true;
}

bool lowerMultiple(const CellAccess &cells, int row, int col)
{
    if (!inside(cells, row, col) || !cells.get || !cells.set)
        return false;
    Scratch s(cells);
    const double m = s.value(row, col);
    bool stop = false;
    auto pass = [&](const std::vector<std::pair<int, int>> &list, double factor) {
        for (const auto &[r, c] : list) {
            if (stop || !inside(cells, r, c))
                continue;
            const double v = s.value(r, c);
            if (v - 1 == 0) {  // it would become 0: the whole edit is dropped
                stop = true;
                return;
            }
            if (v - 1 >= (m / (v - 1)) * (m * factor))
                s.put(r, c, v - 1);
        }
    };
    pass(blockCells(row, col), 2.0 / 3.0);
    pass(lineCells(row, col), 1.0 / 3.0);
    if (stop)
        return false;
    s.put(row, col, m - 1);
    return s.commit(row, col);
}

}  // namespace map3d
