/*
 * Turns map values into cell colours for two styles. For the skin style, skinLevel maps a value to
 * a depth that skinCellColour mixes into the chosen colour; for thermography, thermoRange settles
 * the span and offset by which thermographyColour turns a value into a hue.
 */
#include "GridColours.h"

#include "Hsv.h"

namespace gridcolours {

namespace {

constexpr uint32_t rgb(int r, int g, int b)
{
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}

}  // namespace

uint32_t skinFixedColour(TSkinColor c)
{
    switch (c) {
    case scGreen:
        return rgb(7, 132, 73);
    case scBlue:
        return rgb(46, 106, 179);
    case scRed:
    default:
        return rgb(225, 31, 38);
    }
}

int skinLevel(double value, const SkinRange &range)
{
    if (!(range.highest > range.lowest))
        return 255;
    // In a range of 0 to 100 the value 25 gives 75 * 127 / 100 + 128, cut to 223.
    return int((range.highest - value) * 127 / (range.highest - range.lowest) + 128);
}

uint32_t skinCellColour(TSkinColor c, int e, bool yellow)
{
    if (yellow)
        return rgb(255, e, 0);
    switch (c) {
    case scGreen:
        return rgb(e, 255, e);
    case scBlue:
        // Red is stretched from 128..255 to 64..255.
        return rgb((e - 128) * 191 / 127 + 64, e, 255);
    case scRed:
    default:
        return rgb(255, e, e);
    }
}

ThermoRange thermoRange(bool haveMap, double lo, double hi, int dataMask)
{
    ThermoRange r;
    if (!haveMap) {
        r.lo = 0;
        r.range = 255;
        return r;
    }
    r.lo = lo;
    r.offset = true;
    r.range = (hi == lo) ? double(dataMask) : hi - lo;
    if (r.range == 0)
        r.range = 1;
    return r;
}

uint32_t thermographyColour(double value, const ThermoRange &r, bool selected)
{
    if (r.offset)
        value -= r.lo;
    const double range = r.range == 0 ? 1 : r.range;
    // With lo 100 and range 50, the value 120 gives hue 255 - 20 * 255 / 50 = 153.
    const THsvColor hsv(255 - value * 255 / range, selected ? 0.5 : 1.0, 1.0);
    return HsvToColor(hsv);
}

}  // namespace gridcolours
