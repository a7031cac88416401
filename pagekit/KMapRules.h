// The rules of the MAPPA page's K-map editor that need no widget: the colour
// scale of the cells, the text a block travels as through the clipboard, the
// growth of a selection, the built-in time breakpoints of a map reset and the
// choice of the default configuration it loads.
#pragma once

#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace kmap {

// The time breakpoints (ms) that a map reset writes when the injection mode
// asks for them (general flag 18): one per row, row 0 first.
inline constexpr std::array<double, 12> KMapTimeRefDefaults = {1.0, 1.5, 2.0, 2.5,  3.0,  3.5,
                                                              4.0, 5.0, 6.0, 8.0, 10.0, 13.0};

// Brightness of a value on the map's scale: 255 when the map is flat, else
// from 255 (the smallest value) down to 128 (the largest).
int Brightness(int value, int mapMin, int mapMax);

struct Rgb {
    int red = 255, green = 255, blue = 255;
    bool operator==(const Rgb &) const = default;
};
// The colour of a K cell: white when the map is not coloured; else the skin's
// strongest part decides the hue (green, blue, or red in every other case).
// `skinColour` is a Windows colour number 0x00BBGGRR.
Rgb CellColour(uint32_t skinColour, int value, int mapMin, int mapMax, bool coloured);

// The selection, in grid coordinates (the fixed row and column are 0).
struct Rect {
    int left = 1, top = 1, right = 1, bottom = 1;  // inclusive
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    bool contains(int c, int r) const { return c >= left && c <= right && r >= top && r <= bottom; }
    bool operator==(const Rect &) const = default;
};
// One cell more on every side, within the data cells 1..lastCol x 1..lastRow.
Rect GrowSelection(const Rect &s, int lastCol, int lastRow);
// The selected rows made whole / the selected columns made whole.
Rect WholeRows(const Rect &s, int lastCol);
Rect WholeColumns(const Rect &s, int lastRow);

// A block as text: values in decimal, TAB between the values of a line,
// CR LF between lines (none after the last).
QString BlockText(const QList<QList<int>> &rows);

// A block read from text. Lines end at CR LF or LF; a line break at the end
// of the text adds no line. A field that is not a whole number is empty
// (std::nullopt): its cell keeps its value.
struct Block {
    QList<QList<std::optional<int>>> lines;
    int width = 0;   // 1 + the TABs of the first line
    int height = 0;  // lines
};
Block ParseBlock(const QString &text);

// The default configuration a map reset loads: the edition's own id, or one
// of two fixed ids where the edition's features say so.
struct ResetChoice {
    int resourceId = 0;         // _GetResourceId's answer
    bool feature4000 = false;   // the edition has the feature of mask 0x4000
    bool feature1000 = false;   // ... of mask 0x1000
    int injectorType = 0;       // GetInjectorType(1)
    double reducerBar = 0;      // the reducer pressure shown on CAMBIO, in bar
    bool secondFlag3 = false;   // GetGeneralFlag2(3)
};
int ResetResourceId(const ResetChoice &c);

// The MultiAir calibration's default data: with the edition's feature of
// mask 0x1000, second-pair flag 3 set and an injector type other than 33,
// resource 769 stands for `resourceId`. The map reset (above) and the CAMBIO
// changes that load a K map go by it.
inline constexpr uint32_t kFeatureMultiAirDefaults = 0x1000;
int MultiAirResourceId(int resourceId, bool feature1000, bool secondFlag3, int injectorType);

}  // namespace kmap
