// The rules of the AUTOCALIBRAZIONE page that need no widgets: the zones of
// the 18 x 12 petrol map cut by the interpolation thresholds, the colour of a
// count cell, the bounds of the zone overlay and the text the copy puts on
// the clipboard.
//
// Coordinates are those of the count grid: column 0 and row 0 are its fixed
// axis cells, data cell (row, col) of the map is grid cell (col + 1, row + 1).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <QRect>
#include <QString>

namespace autocal {

// The second pressure row of the interpolation, in mbar.
inline constexpr int kSecondPressureMbar = 790;

// Cell colours (0x00BBGGRR): no colour, enough acquisitions, half of them.
inline constexpr uint32_t kCellWhite = 0xFFFFFF;
inline constexpr uint32_t kCellDone = 0x84FF84;
inline constexpr uint32_t kCellHalf = 0x3EF5F5;

// The first grid column c from 1 (below colCount) whose engine-speed
// breakpoint rpm[c - 1] is at or above `rpmThreshold`; colCount when none is.
int InterpolationColumn(const std::vector<int> &rpm, int colCount, int rpmThreshold);

// The two pressure rows: the first grid row r from 1 (below rowCount) whose
// breakpoint rowRefBar[r - 1], in whole mbar, is at or above `mapThreshold`;
// then the first row from there at or above 790 mbar. rowCount when none is.
std::array<int, 2> InterpolationRows(const std::vector<double> &rowRefBar, int rowCount, int mapThreshold);

// Zone 0..5 (LL, LH, ML, MH, HL, HH) of a grid cell: odd at or right of the
// interpolation column, 0/1 above the first pressure row, 4/5 at or below the
// second.
int ZoneOf(int gridCol, int gridRow, int column, const std::array<int, 2> &rows);

// A zone is complete when its count reached its threshold, with an ECU.
inline bool ZoneComplete(int count, int threshold, bool connected)
{
    return connected && count >= threshold;
}

// Colour of a count cell with n acquisitions and t valid ones wanted:
// white without an ECU, else light green from t, yellow from t / 2 (halved
// toward zero), white below.
uint32_t CountCellColour(bool connected, int n, int t);

// Bounds of the overlay panel of `zone` over a grid whose cells are w x h
// (grid cell (0, 0) at gridLeft, gridTop), and of its inner panel inside it.
// Never negative: a zone of no width or height gets an empty inner panel.
struct TOverlayGeometry {
    QRect outer;
    QRect inner;
};
TOverlayGeometry OverlayGeometry(int zone, int gridLeft, int gridTop, int w, int h, int colCount, int rowCount,
                                 int column, const std::array<int, 2> &rows);

// "count/threshold", or "OK" for a complete zone.
QString OverlayText(int count, int threshold, bool connected);

// rows x cols values, TAB between the values of a row, CR LF between rows,
// nothing after the last.
QString TableText(int rows, int cols, const std::function<QString(int row, int col)> &value);

}  // namespace autocal
