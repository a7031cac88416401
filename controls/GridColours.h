// The colour rules of the map grid's thermography and skin styles, as plain
// functions. Colours are Windows colour numbers 0x00BBGGRR (red in the lowest
// byte); convert them for painting with qev::winColorToRgb.
#pragma once

#include <cstdint>

#include "GridTypes.h"

namespace gridcolours {

// Kinds of cell asked about.
enum CellKind { ckData = 0, ckSelected = 1, ckHeader = 2, ckMarker = 3 };

// The fixed colour of header cells and of the marker in the skin style.
uint32_t skinFixedColour(TSkinColor c);

// The lowest and highest value of one scan of the map, starting from 255 and 0
// (not from the first cell).
struct SkinRange {
    double lowest = 255;
    double highest = 0;
    void add(double v)
    {
        if (v < lowest)
            lowest = v;
        if (v > highest)
            highest = v;
    }
};

// The depth e of a skin cell: 255 at the lowest value, 128 at the highest;
// 255 when the range is empty.
int skinLevel(double value, const SkinRange &range);
// A data cell (white at e = 255, deeper toward 128) or, when `yellow`, the
// yellow-to-orange colour of a selected cell.
uint32_t skinCellColour(TSkinColor c, int level, bool yellow);

// Thermography: hue 255 at `lo`, 0 at `hi`; half the saturation for a
// selected cell. `range` is hi - lo, or the map's data mask when they are
// equal; a range of 0 counts as 1. `offset`: the value is first reduced by lo
// (with a map).
struct ThermoRange {
    double lo = 0;
    double range = 255;
    bool offset = false;
};
ThermoRange thermoRange(bool haveMap, double lo, double hi, int dataMask);
uint32_t thermographyColour(double value, const ThermoRange &r, bool selected);

}  // namespace gridcolours
