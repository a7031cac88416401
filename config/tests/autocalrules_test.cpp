// The AUTOCALIBRAZIONE page's rules: interpolation column and rows, zones,
// cell colours, the overlay's bounds and texts, the copied table.
#include <gtest/gtest.h>

#include <QStringList>

#include "AutocalRules.h"

namespace {

const std::vector<int> kRpm = {800, 1200, 1600, 2000, 2400, 2800, 3200, 3600, 4000, 4500, 5000, 5500};
// 18 manifold-pressure breakpoints, bar.
const std::vector<double> kPressure = {0.20, 0.25, 0.29, 0.33, 0.38, 0.43, 0.48, 0.53, 0.58,
                                       0.63, 0.68, 0.73, 0.79, 0.85, 0.90, 0.95, 1.00, 1.05};

}  // namespace

TEST(AutocalRules, InterpolationColumnIsTheFirstBreakpointAtOrAboveTheThreshold)
{
    struct Case {
        int threshold, column;
    } cases[] = {{0, 1}, {800, 1}, {801, 2}, {2000, 4}, {5500, 12}, {5501, 13}, {60000, 13}};
    for (const Case &c : cases)
        EXPECT_EQ(autocal::InterpolationColumn(kRpm, 13, c.threshold), c.column) << c.threshold;
    EXPECT_EQ(autocal::InterpolationColumn({}, 13, 100), 13);  // no breakpoints read
}

TEST(AutocalRules, PressureRowsStartFromTheThresholdAnd790Mbar)
{
    struct Case {
        int threshold;
        std::array<int, 2> rows;
    } cases[] = {
        {0, {1, 13}},       // a threshold of 0: the first row
        {430, {6, 13}},     // 0.43 bar meets 430 exactly
        {790, {13, 13}},    // 0.79 bar meets 790 exactly
        {800, {14, 14}},    // the second row is never above the first
        {2000, {19, 19}},   // above every breakpoint: the row count
    };
    for (const Case &c : cases)
        EXPECT_EQ(autocal::InterpolationRows(kPressure, 19, c.threshold), c.rows) << c.threshold;
}

TEST(AutocalRules, ZonesAreCutByTheColumnAndBothRows)
{
    const std::array<int, 2> rows{4, 10};
    EXPECT_EQ(autocal::ZoneOf(1, 1, 6, rows), 0);
    EXPECT_EQ(autocal::ZoneOf(6, 3, 6, rows), 1);
    EXPECT_EQ(autocal::ZoneOf(5, 4, 6, rows), 2);
    EXPECT_EQ(autocal::ZoneOf(12, 9, 6, rows), 3);
    EXPECT_EQ(autocal::ZoneOf(1, 10, 6, rows), 4);
    EXPECT_EQ(autocal::ZoneOf(12, 18, 6, rows), 5);
}

TEST(AutocalRules, CountCellsColourFromTheValidThreshold)
{
    struct Case {
        bool connected;
        int n, t;
        uint32_t colour;
    } cases[] = {
        {true, 4, 10, autocal::kCellWhite}, {true, 5, 10, autocal::kCellHalf}, {true, 10, 10, autocal::kCellDone},
        {true, 3, 7, autocal::kCellHalf},   {true, 2, 7, autocal::kCellWhite}, {false, 10, 10, autocal::kCellWhite},
    };
    for (const Case &c : cases)
        EXPECT_EQ(autocal::CountCellColour(c.connected, c.n, c.t), c.colour) << c.n << "/" << c.t;
}

TEST(AutocalRules, OverlayCoversEachZoneAndIsNeverNegative)
{
    // Cells of 52 x 22, cell (0, 0) at (40, 56); 13 x 19 cells.
    const auto geo = [](int zone, int column, std::array<int, 2> rows) {
        return autocal::OverlayGeometry(zone, 40, 56, 52, 22, 13, 19, column, rows);
    };
    // The column in the middle, rows 4 and 10.
    EXPECT_EQ(geo(0, 6, {4, 10}).outer, QRect(92, 78, 52 * 5, 22 * 3));
    EXPECT_EQ(geo(1, 6, {4, 10}).outer, QRect(92 + 52 * 5, 78, 52 * 7, 22 * 3));
    EXPECT_EQ(geo(3, 6, {4, 10}).outer, QRect(92 + 52 * 5, 56 + 22 * 4, 52 * 7, 22 * 6));
    EXPECT_EQ(geo(4, 6, {4, 10}).outer, QRect(92, 56 + 22 * 10, 52 * 5, 22 * 9));
    EXPECT_EQ(geo(1, 6, {4, 10}).inner, QRect(4, 4, 52 * 7 - 8, 22 * 3 - 4));
    EXPECT_EQ(geo(4, 6, {4, 10}).inner, QRect(4, 4, 52 * 5 - 4, 22 * 9 - 8));
    // An rpm threshold above every breakpoint: no room right of column 13.
    for (int zone : {1, 3, 5}) {
        const auto g = geo(zone, 13, {4, 10});
        EXPECT_EQ(g.outer.width(), 0) << zone;
        EXPECT_EQ(g.inner.width(), 0) << zone;
    }
    // A pressure threshold of 0: zones 0 and 1 have no height.
    for (int zone : {0, 1}) {
        const auto g = geo(zone, 6, {1, 13});
        EXPECT_EQ(g.outer.height(), 0) << zone;
        EXPECT_EQ(g.inner.height(), 0) << zone;
    }
    // Both: an empty zone, an empty inner panel.
    const auto corner = geo(1, 13, {1, 13});
    EXPECT_EQ(corner.inner.size(), QSize(0, 0));
}

TEST(AutocalRules, OverlayTextIsTheCountOrOk)
{
    EXPECT_EQ(autocal::OverlayText(3, 10, true), QStringLiteral("3/10"));
    EXPECT_EQ(autocal::OverlayText(10, 10, true), QStringLiteral("OK"));
    EXPECT_EQ(autocal::OverlayText(12, 10, false), QStringLiteral("12/10"));  // never complete offline
}

TEST(AutocalRules, TableTextHasTabsBetweenValuesAndCrLfBetweenRows)
{
    const QString text = autocal::TableText(18, 12, [](int r, int c) { return QString::number(r * 12 + c); });
    EXPECT_FALSE(text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\t')));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 18);
    for (const QString &line : lines)
        EXPECT_EQ(line.split(QLatin1Char('\t')).size(), 12);
    EXPECT_EQ(lines.last().split(QLatin1Char('\t')).last(), QStringLiteral("215"));
}
