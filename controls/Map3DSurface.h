// The sample points of the 3D map view and the lit surface built on them:
// one point per map cell, column by column, and around each point a tile that
// reaches halfway to its neighbours, given as flat-shaded triangles (with the
// point's value colour) and as a wireframe. Plain arrays, ready for the GL
// vertex-array calls.
#pragma once

#include <functional>
#include <limits>
#include <vector>

#include "Map3DLogic.h"

class Map3DSelection;

struct Map3DPoint {
    double height = 0;  // the cell's value times 0.1
    bool selected = false;
    int row = 1;  // 1-based
    int col = 1;
};

class Map3DSurface {
public:
    // Reads every cell (0-based row and column) into a point.
    void build(int rows, int cols, const std::function<double(int row, int col)> &cell,
               const Map3DSelection &selection);
    void clear();
    void updateSelection(const Map3DSelection &selection);
    // A value written into the map widens the stored range.
    void noteValue(double value);

    bool empty() const { return m_points.empty(); }
    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    int highest() const { return m_highest; }
    int lowest() const { return m_lowest; }
    const std::vector<Map3DPoint> &points() const { return m_points; }
    // The point of (1-based) column `col`, row `row`.
    const Map3DPoint &point(int col, int row) const { return m_points[index(col, row)]; }

    // The sample positions along x (columns) and z (rows), from the breakpoints
    // (empty lists: uniform spacing).
    void layout(const std::vector<double> &colBreakpoints, const std::vector<double> &rowBreakpoints);
    const std::vector<double> &xs() const { return m_xs; }
    const std::vector<double> &zs() const { return m_zs; }

    // The surface of the last build and layout: three vertices per triangle
    // (x y z), one normal and one colour (r g b a) per vertex; the wireframe
    // as pairs of vertices.
    struct Mesh {
        std::vector<float> triangles;
        std::vector<float> normals;
        std::vector<float> colours;
        std::vector<float> lines;
        int triangleVertices() const { return int(triangles.size() / 3); }
        int lineVertices() const { return int(lines.size() / 3); }
    };
    const Mesh &mesh();

private:
    size_t index(int col, int row) const { return size_t(col - 1) * size_t(m_rows) + size_t(row - 1); }
    double height(int col, int row) const { return m_points[index(col, row)].height; }
    void buildMesh();

    std::vector<Map3DPoint> m_points;
    int m_rows = 0;
    int m_cols = 0;
    int m_highest = std::numeric_limits<int>::min();
    int m_lowest = std::numeric_limits<int>::max();
    std::vector<double> m_colSteps;
    std::vector<double> m_rowSteps;
    std::vector<double> m_xs;
    std::vector<double> m_zs;
    Mesh m_mesh;
    bool m_meshValid = false;
};
