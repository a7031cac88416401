/*
 * Checks the conversion of a value between measuring units and the rounding that follows it. Each
 * table row goes through ConvertMeasureUnit(), and a second table tests RoundToPrecision() alone.
 * Known pairs are converted and then rounded, unknown pairs are only rounded, and equal units or
 * muNone return the value as it came.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QString>

#include "MeasureUnit.h"

namespace {
struct Case {
    TEnumMeasureUnit from;
    TEnumMeasureUnit to;
    double value;
    // Zero means no rounding; otherwise the power of ten to round to.
    double precision;
    double expected;
};
}  // namespace

TEST(MeasureUnit, ConvertsTheTablesPairs)
{
    const Case cases[] = {
        {muCelsius, muFahrenheit, 100, 0, 212},
        {muFahrenheit, muCelsius, 212, 0, 100},
        {muCelsius, muFahrenheit, -40, 0, -40},
        {muBar, muPsi, 2.0, 0, 29.0075476},
        {muBar, muPsi, 2.0, 0.01, 29.01},
        {muPsi, muBar, 100, 0, 6.89475729},
        {muMilliBar, muMilliPsi, 1000, 0, 14503.7738},
        {muMilliPsi, muMilliBar, 1000, 0, 68.9475729},
        {muMilliBarOnV, muMilliPsiOnV, 2, 0, 29.0075476},
        {muMilliPsiOnV, muMilliBarOnV, 2, 0, 0.1378951458},
        {muBar, muMilliBar, 1.5, 0, 1500},
        {muMilliBar, muBar, 1237, 0.01, 1.24},
        {muMilliBar, muBar, 1237, 0.1, 1.2},
        {muMilliBar, muBar, 1237, 0.001, 1.237},
        {muMilliBar, muBar, 1237, 1, 1},
        {muBar, muBar, 1.23456, 0.01, 1.23456},   // equal units: never rounded
        {muNone, muBar, 1.23456, 0.01, 1.23456},  // muNone: untouched
        {muBar, muNone, 1.23456, 0.01, 1.23456},
        {muKelvin, muCelsius, 300, 0, 300},  // no such step
        {muPsi, muMilliBar, 10, 0, 10},
        {muKelvin, muCelsius, 300.456, 0.1, 300.5},  // an unknown pair is still rounded
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << "->" << c.to << " " << c.value << " @" << c.precision);
        // The tolerance absorbs floating-point error in the factors but is far below the smallest
        // precision in the table, so a missed rounding still shows.
        EXPECT_NEAR(ConvertMeasureUnit(c.from, c.to, c.value, c.precision), c.expected, 1e-9);
    }
}

TEST(MeasureUnit, RoundsToTheDecimalPositionOfThePrecision)
{
    // Only the decimal position of the precision counts, not its leading digit. 0.05 rounds to
    // tenths and 5 to units, which fits log10 cut towards zero: -1.3 gives -1 and 0.7 gives 0. The
    // value 1.5e300 is too large for a 64-bit integer and must come back unchanged.
    const struct {
        double value, precision, expected;
    } cases[] = {
        {29.0075476, 0.01, 29.01}, {1.237, 0.01, 1.24}, {0.125, 0.01, 0.12},  // exact half: to even
        {0.375, 0.01, 0.38},       {2.5, 1, 2},         {3.5, 1, 4},
        {1234.0, 100, 1200},       {1250.0, 100, 1200}, {-1.237, 0.01, -1.24},
        {1.26, 0.05, 1.3},         {7.0, 5, 7},         {1.5e300, 0.01, 1.5e300},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " @" << c.precision);
        // The comparison is exact, so the result has to be the very double that the decimal
        // literal gives.
        EXPECT_EQ(RoundToPrecision(c.value, c.precision), c.expected);
    }
    // Hundredths stay hundredths, with no binary artefact in the text.
    EXPECT_EQ(QString::number(RoundToPrecision(1.237, 0.01), 'g', QLocale::FloatingPointShortest), "1.24");
}
