// The live view's decisions: needle, lambda scale, bar and colour, nozzle
// marker and thermometers.
#include <gtest/gtest.h>

#include "VisualizzaRules.h"

using namespace visualizza;

TEST(VisualizzaRules, Needle)
{
    // 3500 rpm points straight up; 9000 as 7000; below 0 as 0.
    EXPECT_EQ(NeedlePoints(3500).triangle[1], QPoint(157, 68));
    EXPECT_EQ(NeedlePoints(9000).triangle[1], NeedlePoints(7000).triangle[1]);
    EXPECT_EQ(NeedlePoints(-50).triangle[1], NeedlePoints(0).triangle[1]);
    // 0 rpm: 24 degrees past straight down, to the left of the centre.
    const QPoint zero = NeedlePoints(0).triangle[1];
    EXPECT_EQ(zero, QPoint(157 - int(91 * std::sin(0.41887902047863906)), 159 + int(91 * std::cos(0.41887902047863906))));
    EXPECT_LT(zero.x(), 157);
    EXPECT_EQ(NeedlePoints(0).hub, QRect(QPoint(151, 153), QPoint(163, 165)));
}

TEST(VisualizzaRules, LambdaScaleAndBar)
{
    const struct {
        int parameter4;
        double min, max;
        double below, above;  // a value below the start and one above the end
    } cases[] = {{1, 0.0, 5.0, -1.0, 6.0}, {4, 0.0, 5.0, -1.0, 6.0}, {2, 5.0, 0.0, 6.0, -1.0},
                 {3, 0.8, 1.6, 0.5, 2.0},  {9, 0.0, 1.0, -0.5, 1.5}};
    for (const auto &c : cases) {
        const TLambdaScale s = LambdaScale(c.parameter4);
        EXPECT_EQ(s.min, c.min) << c.parameter4;
        EXPECT_EQ(s.max, c.max) << c.parameter4;
        EXPECT_EQ(LambdaBarWidth(c.below, s, 166), 0) << c.parameter4;
        EXPECT_EQ(LambdaBarWidth(c.above, s, 166), 166) << c.parameter4;
    }
    // The reversed scale: full at 0 V, empty at 5 V, half at 2.5 V.
    EXPECT_EQ(LambdaBarWidth(0.0, LambdaScale(2), 166), 166);
    EXPECT_EQ(LambdaBarWidth(5.0, LambdaScale(2), 166), 0);
    EXPECT_EQ(LambdaBarWidth(2.5, LambdaScale(2), 166), 83);
}

TEST(VisualizzaRules, LambdaColour)
{
    const struct {
        bool kinds, present;
        int type;
        bool status;
        double lambda, threshold;
        bool inverted;
        uint32_t colour;
    } cases[] = {
        // With the kinds: a type-2 probe at 0.50 is green whatever the threshold.
        {true, true, 2, true, 0.50, 0.10, false, kLambdaGreen},
        {true, true, 2, true, 0.60, 0.90, false, kLambdaRed},
        {true, true, 1, true, 0.30, 0.45, false, kLambdaGreen},
        {true, true, 2, false, 0.50, 0.10, false, kLambdaGrey},  // status bit clear
        {true, false, 1, true, 0.30, 0.45, false, kLambdaGrey},  // probe absent
        // Without the kinds: the threshold, with and without the inverted flag.
        {false, false, 2, true, 0.30, 0.45, false, kLambdaGreen},
        {false, false, 2, true, 0.30, 0.45, true, kLambdaRed},
        {false, false, 0, true, 0.60, 0.45, true, kLambdaGreen},
        {false, false, 0, false, 0.60, 0.45, true, kLambdaGrey},
        // On the threshold: on neither side, red either way; a type-2 probe on 0.55 too.
        {false, false, 0, true, 0.50, 0.50, false, kLambdaRed},
        {false, false, 0, true, 0.50, 0.50, true, kLambdaRed},
        {true, true, 1, true, 0.45, 0.45, false, kLambdaRed},
        {true, true, 2, true, 0.55, 0.90, false, kLambdaRed},
        // Just off it: each side once.
        {false, false, 0, true, 0.49, 0.50, false, kLambdaGreen},
        {false, false, 0, true, 0.51, 0.50, true, kLambdaGreen},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LambdaBarColour(c.kinds, c.present, c.type, c.status, c.lambda, c.threshold, c.inverted), c.colour)
            << c.kinds << c.present << c.type << c.status << " " << c.lambda;
}

TEST(VisualizzaRules, NozzleMarker)
{
    EXPECT_EQ(NozzlePercent(30u * 156, 12, 13), 3);
    EXPECT_EQ(NozzlePercent(255u * 156, 12, 13), 88);
    EXPECT_EQ(NozzlePercent(0, 12, 13), 3);
    EXPECT_EQ(NozzlePercent(12345, 0, 13), 3);  // an empty map divides by nothing
    EXPECT_EQ(NozzlePercent(12345, 12, 0), 3);
    EXPECT_EQ(NozzleMarkerLeft(3, 22, 309, 6), 22 + 3 * 303 / 100);
    EXPECT_EQ(NozzleMarkerLeft(88, 22, 309, 6), 22 + 88 * 303 / 100);
}

TEST(VisualizzaRules, Thermometer)
{
    EXPECT_EQ(ThermometerHeight(-5, 182), 0);
    EXPECT_EQ(ThermometerHeight(50, 182), 91);
    EXPECT_EQ(ThermometerHeight(120, 182), 182);
    EXPECT_EQ(ThermometerLabelValue(-5, false), -5);
    EXPECT_EQ(ThermometerLabelValue(50, false), 50);
    EXPECT_EQ(ThermometerLabelValue(120, false), 110);
    EXPECT_EQ(ThermometerLabelValue(50, true), 122);
    EXPECT_EQ(ThermometerLabelValue(120, true), 230);
}

TEST(VisualizzaRules, ObdModels)
{
    // The configuration screen's models without 53; 88 with sub-version 3 only.
    for (int model : {55, 56, 94, 99})
        EXPECT_TRUE(livetick::ObdIconsModel(model, 0, kObdModels)) << model;
    EXPECT_FALSE(livetick::ObdIconsModel(53, 0, kObdModels));
    EXPECT_TRUE(livetick::ObdIconsModel(88, 3, kObdModels));
    EXPECT_FALSE(livetick::ObdIconsModel(88, 0, kObdModels));
    EXPECT_FALSE(livetick::ObdIconsModel(50, 3, kObdModels));
}
