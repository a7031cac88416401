// The map grid's plain rules: fitting, texts, colours, marker placement.
#include <gtest/gtest.h>

#include "GridColours.h"
#include "GridLayout.h"
#include "GridMarker.h"

using namespace gridcolours;

// ---- fitting ----

struct FitCase {
    // Streamed into each failure message, because a value-parameterised test is otherwise told
    // apart by its index alone.
    const char *name;
    // All in pixels but count. Without a header the least client is count * (minContent + line),
    // so 3 * (9 + 1) = 30; a header of 40 counts whole and the other columns add 10 each, so 40 +
    // 2 * 10 = 60.
    int client, line, count, fixed, minContent;
    bool image;
    // One fraction per column, used with image; left empty, the columns share equally.
    QList<double> shares;
    // Differs from client only where the columns at their least size do not fit.
    int wantClient;
    QList<int> want;
};

class FitTable : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTable, Fits)
{
    const FitCase c = GetParam();
    const gridlayout::Fit f = gridlayout::fitSizes(c.client, c.line, c.count, c.fixed, c.minContent, c.image, c.shares);
    EXPECT_EQ(f.client, c.wantClient) << c.name;
    EXPECT_EQ(f.sizes, c.want) << c.name;
}

// Divisions truncate and the rest stays unused: four equal columns in 100 give (100 - 3) div 4 =
// 24, one pixel over. With recorded shares the floor of 5 can carry the sum past the client, 49 +
// 48 + 5 = 102, and the client still stays 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitTable,
    ::testing::Values(
        // 100 pixels, header column 40, three columns: (100 - 2 - 40) div 2 = 29.
        FitCase{"worked example", 100, 1, 3, 40, 9, false, {}, 100, {40, 29, 29}},
        FitCase{"header column raises the client", 50, 1, 3, 40, 9, false, {}, 60, {40, 9, 9}},
        FitCase{"equal columns", 100, 1, 4, 0, 9, false, {}, 100, {24, 24, 24, 24}},
        FitCase{"too narrow: raised to 10 per column", 20, 1, 3, 0, 9, false, {}, 30, {9, 9, 9}},
        FitCase{"rows: 20 per row at least", 50, 1, 3, 0, 19, false, {}, 60, {19, 19, 19}},
        FitCase{"a single column with a header width", 80, 1, 1, 40, 9, false, {}, 80, {40}},
        FitCase{"pictures: equal shares", 100, 1, 3, 0, 9, true, {}, 100, {32, 32, 32}},
        FitCase{"pictures: recorded shares, at least 5", 100, 1, 3, 0, 9, true, {0.5, 0.49, 0.01}, 100, {49, 48, 5}}));

// ---- texts ----

TEST(GridTexts, HeaderTextsByType)
{
    const QStringList d{"low", "high"};
    // An empty format gives the plain number; a picture such as 0.00 fixes the decimals.
    EXPECT_EQ(gridlayout::headerText(rtData, true, 1500, "", d, 0), "1500");
    EXPECT_EQ(gridlayout::headerText(rtData, true, 2.5, "0.00", d, 0), "2.50");
    EXPECT_EQ(gridlayout::headerText(rtData, false, 99, "0.0", d, 0), "0.0");  // no vector: 0
    // For strings the index picks the description and the value plays no part.
    EXPECT_EQ(gridlayout::headerText(rtStrings, true, 1, "", d, 1), "high");
    EXPECT_EQ(gridlayout::headerText(rtStrings, true, 1, "", d, 2), "");  // past the descriptions
    EXPECT_EQ(gridlayout::headerText(rtNone, true, 1, "", d, 0), "");
}

// ---- skin ----

TEST(SkinColours, LowestIsWhiteForEveryFamilyAndHighestDeepest)
{
    SkinRange r;
    // Out of order on purpose of the check: the lowest comes second, so both bounds have to follow
    // later values.
    for (double v : {40.0, 10.0, 100.0})
        r.add(v);
    EXPECT_EQ(r.lowest, 10);
    EXPECT_EQ(r.highest, 100);
    // The level falls as the value rises, from 255 at the lowest to 128 at the highest.
    EXPECT_EQ(skinLevel(10, r), 255);
    EXPECT_EQ(skinLevel(100, r), 128);
    for (TSkinColor c : {scRed, scGreen, scBlue})
        EXPECT_EQ(skinCellColour(c, 255, false), 0xFFFFFFu) << c;
    // Colours are packed with red in the low byte, so 0x8080FF is red 255 with green and blue at
    // the level, 128.
    EXPECT_EQ(skinCellColour(scRed, 128, false), 0x8080FFu);
    EXPECT_EQ(skinCellColour(scGreen, 128, false), 0x80FF80u);
    EXPECT_EQ(skinCellColour(scBlue, 128, false), 0xFF8040u);  // red 64, green 128, blue 255
    EXPECT_EQ(skinCellColour(scRed, 128, true), 0x0080FFu);    // yellow to orange
}

TEST(SkinColours, ScanStartsFrom255And0AndEqualCellsAreWhite)
{
    SkinRange equal;
    equal.add(50);
    equal.add(50);
    // With equal bounds there is no span to divide by, so the level is the white one.
    EXPECT_EQ(skinLevel(50, equal), 255);
    SkinRange high;  // every value above 255: the lowest stays 255
    high.add(300);
    high.add(400);
    EXPECT_EQ(high.lowest, 255);
    // The scale runs from 255 to 400 here, not from 300: 255 - 127 * 45 / 145 = 215.6, cut to 215.
    // The smallest cell is therefore not white.
    EXPECT_EQ(skinLevel(300, high), 215);
    SkinRange negative;  // every value below 0: the highest stays 0
    negative.add(-10);
    EXPECT_EQ(negative.highest, 0);
}

TEST(SkinColours, FixedColours)
{
    EXPECT_EQ(skinFixedColour(scRed), 2498529u);
    EXPECT_EQ(skinFixedColour(scGreen), 4817927u);
    EXPECT_EQ(skinFixedColour(scBlue), 11758126u);
}

// ---- thermography ----

TEST(Thermography, RangeEndsAndSelection)
{
    const ThermoRange r = thermoRange(true, 10, 110, 255);
    // The hue is in degrees and falls from 255 to 0 over the range. At 255 it lies 15 degrees past
    // blue, which gives red 15 / 60 * 255 = 63, or 0x3F in the low byte.
    EXPECT_EQ(thermographyColour(10, r, false), 0xFF003Fu);   // hue 255
    EXPECT_EQ(thermographyColour(110, r, false), 0x0000FFu);  // hue 0: red
    EXPECT_EQ(thermographyColour(110, r, true), 0x7F7FFFu);   // half saturation
    // Without a map the range is 0..255 and the value is not offset.
    EXPECT_EQ(thermographyColour(255, thermoRange(false, 0, 0, 0), false), 0x0000FFu);
}

TEST(Thermography, EqualBoundsUseTheMaskAndARangeOf0CountsAs1)
{
    // Equal bounds leave a span of 0, so the last argument stands in as the range; if that is 0
    // too, the range becomes 1 and the division by it stays possible.
    EXPECT_EQ(thermoRange(true, 5, 5, 255).range, 255);
    const ThermoRange zero = thermoRange(true, 5, 5, 0);
    EXPECT_EQ(zero.range, 1);
    EXPECT_EQ(thermographyColour(5, zero, false), 0xFF003Fu);  // at the bound: hue 255
    EXPECT_EQ(thermographyColour(6, zero, false), 0x0000FFu);  // above: clamped to hue 0
}

// ---- marker ----

struct MarkerCase {
    const char *name;
    QList<double> axis;
    double value;
    int index;
    // The cell covers 100 to 140 whatever its index, so 120 is the centre, where the breakpoint
    // itself lies.
    int pixel;  // cell from 100, 40 pixels wide
};

class MarkerTable : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerTable, Places)
{
    const MarkerCase c = GetParam();
    const int n = int(c.axis.size());
    // The axis is handed over as a bare pointer with its length, so the copy c has to outlive both
    // calls.
    const gridmarker::AxisCell cell = gridmarker::locate(c.axis.constData(), n, c.value);
    EXPECT_EQ(cell.index, c.index) << c.name;
    EXPECT_EQ(gridmarker::coordinate(cell, n, c.value, 100, 40), c.pixel) << c.name;
}

// Each half of a cell is scaled by itself over 20 pixels. Inside the axis a half reaches to the
// midpoint between neighbours: 1750 is halfway from 1500 to 2000, so 110. At the ends it reaches
// to 0.8 or 1.2 times the breakpoint, whichever lies outward: for -300 that is -360, and -350
// gives 100 + 10 / 60 * 20 = 103. Values beyond are held at the cell's edge.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkerTable,
    ::testing::Values(MarkerCase{"on a breakpoint: the centre", {1000, 2000, 3000}, 2000, 1, 120},
                      MarkerCase{"halfway: the common edge", {1000, 2000, 3000}, 1500, 1, 100},
                      MarkerCase{"a quarter into the cell", {1000, 2000, 3000}, 1750, 1, 110},
                      MarkerCase{"above the breakpoint", {1000, 2000, 3000}, 2250, 1, 130},
                      MarkerCase{"below 0.8 x the first: left edge", {1000, 2000, 3000}, 700, 0, 100},
                      MarkerCase{"0.9 x the first", {1000, 2000, 3000}, 900, 0, 110},
                      MarkerCase{"above 1.2 x the last: right edge", {1000, 2000, 3000}, 4000, 2, 140},
                      MarkerCase{"negative: 1.2 below", {-300, -200, -100}, -350, 0, 103},
                      MarkerCase{"negative: below 1.2 x the first", {-300, -200, -100}, -400, 0, 100},
                      MarkerCase{"negative: above 0.8 x the last", {-300, -200, -100}, -70, 2, 140},
                      MarkerCase{"a breakpoint on its bound: the centre", {0, 100}, 0, 0, 120},
                      MarkerCase{"a single breakpoint: the centre", {500}, 560, 0, 120},
                      MarkerCase{"a single breakpoint 0: the centre", {0}, 0, 0, 120}));

TEST(MarkerGate, UnchangedValuesArePlacedOnEveryEleventhUpdate)
{
    gridmarker::UpdateGate g;
    // The first call counts as a change, since the gate has not seen this pair yet.
    EXPECT_TRUE(g.admit(800, 3));  // a change
    int placed = 0, at = -1;
    for (int i = 1; i <= 11; ++i) {
        if (g.admit(800, 3)) {
            ++placed;
            at = i;
        }
    }
    // Ten unchanged updates are turned away before the eleventh is let through.
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(at, 11);
    EXPECT_TRUE(g.admit(801, 3));  // a change is placed at once
}
