// The live tick's pure decisions: lights, lambda captions, tank gauge,
// pressure-sensor names, OBD icons and connection types, the OBD byte texts
// and the autocalibration phase table.
#include <gtest/gtest.h>

#include "LiveTickRules.h"

using namespace livetick;

// Only bits 3 and 4 count. 0x08 gives red, 0x10 yellow, and 0x18 with both set gives red, so bit 3
// must be tested before bit 4. 0xE7 sets every other bit and still gives grey.
TEST(LiveTickRules, PetrolContributionLed)
{
    const struct {
        int zona;
        TPetrolLed led;
    } cases[] = {{0x00, TPetrolLed::Grey}, {0x08, TPetrolLed::Red},  {0x10, TPetrolLed::Yellow},
                 {0x18, TPetrolLed::Red},  {0x01, TPetrolLed::Grey}, {0xE7, TPetrolLed::Grey}};
    for (const auto &c : cases)
        EXPECT_EQ(PetrolContributionLed(c.zona), c.led) << c.zona;
}

TEST(LiveTickRules, LambdaCaption)
{
    // The second field of the caption is its enabled state. These two expected values both have it
    // set, matching the last argument of the calls that use them.
    const TLambdaCaption good{kColourGood, true}, bad{kColourBad, true};
    // Without the probe kinds: the sense of the reference alone.
    EXPECT_EQ(LambdaCaption(false, false, 0, 0.8, 0.45, true, true), good);
    EXPECT_EQ(LambdaCaption(false, false, 0, 0.8, 0.45, false, true), bad);
    EXPECT_EQ(LambdaCaption(false, false, 0, 0.45, 0.45, true, true), bad);  // on the reference: neither side
    // Flipping the sense does not rescue a value equal to the reference, so both comparisons have
    // to be strict. Relaxing either one to include equality would turn one of these two cases
    // good.
    EXPECT_EQ(LambdaCaption(false, false, 0, 0.45, 0.45, false, true), bad);
    EXPECT_EQ(LambdaCaption(false, false, 2, 0.3, 0.45, true, false), (TLambdaCaption{kColourBad, false}));
    // With them: an absent probe is white and enabled; a rear probe is good below 0.55 V.
    EXPECT_EQ(LambdaCaption(true, false, 0, 0.8, 0.45, true, false), (TLambdaCaption{kColourAbsent, true}));
    EXPECT_EQ(LambdaCaption(true, true, 2, 0.5, 0.45, true, true), good);
    EXPECT_EQ(LambdaCaption(true, true, 2, 0.6, 0.45, false, true), bad);
    // At index 1 the 0.55 V limit does not apply: 0.6 V is compared with the 0.45 V reference and
    // is good. The false last argument clears only the enabled field, not the colour.
    EXPECT_EQ(LambdaCaption(true, true, 1, 0.6, 0.45, true, false), (TLambdaCaption{kColourGood, false}));
}

TEST(LiveTickRules, TankGauge)
{
    const std::array<uint32_t, 4> t{40, 90, 140, 190};
    // The last field, the reserve, is derived from the first quarter: it is lit exactly when the
    // lowest quarter is dark.
    auto gauge = [](bool a, bool b, bool c, bool d) { return TTankGauge{{a, b, c, d}, !a}; };
    // Level 100 reaches the thresholds 40 and 90 but not 140 or 190, so two quarters light. The
    // next calls add the edges: 10 is below them all and leaves the reserve lit, while 190 equals
    // the top threshold and still counts as reached.
    EXPECT_EQ(TankGauge(0x90, 100, t, false), gauge(true, true, false, false));
    EXPECT_EQ(TankGauge(0x88, 10, t, false), gauge(false, false, false, false));
    EXPECT_EQ(TankGauge(0x98, 190, t, false), gauge(true, true, true, true));
    // Inverted sensor: a threshold at or above the level lights its quarter.
    EXPECT_EQ(TankGauge(0x90, 0, t, true), gauge(true, true, true, true));
    // Same level, opposite reading: 140 and 190 are at or above 100, so the upper two quarters
    // light. The first one is dark, which also lights the reserve.
    EXPECT_EQ(TankGauge(0x90, 100, t, true), gauge(false, false, true, true));
    // Bit 7 clear, or neither fuel bit: the gauge is empty, reserve included.
    EXPECT_EQ(TankGauge(0x18, 255, t, false), TTankGauge{});
    EXPECT_EQ(TankGauge(0x80, 255, t, false), TTankGauge{});
}

// A sensor is recognised by offset and slope together, and the sign of the offset matters: -108
// with 542 gives 517, while 108 with 542 falls back to 519. A name is either a text number or,
// with -1 in its place, a literal string. The personalised flag changes the name for 125 with 750
// but not for -108 with 542.
TEST(LiveTickRules, PressureSensorName)
{
    const struct {
        int offset, slope;
        bool personalised;
        TSensorName name;
    } cases[] = {
        {-108, 542, false, {517, {}}},
        {35, 826, false, {518, {}}},
        {-444, 2222, false, {596, {}}},
        {556, 2222, false, {596, {}}},
        {-937, 2875, false, {980, {}}},
        {0, 1000, false, {981, {}}},
        {125, 750, false, {-1, QStringLiteral("BOSCH")}},
        {125, 750, true, {-1, QStringLiteral("Dardel Type 97")}},
        {-108, 542, true, {517, {}}},
        {108, 542, false, {519, {}}},
        {0, 0, false, {519, {}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PressureSensorName(c.offset, c.slope, c.personalised), c.name) << c.offset << "," << c.slope;
}

TEST(LiveTickRules, ObdIcons)
{
    for (int model : {53, 55, 56, 94, 99})
        EXPECT_TRUE(ObdIconsModel(model, 0)) << model;
    // Model 88 depends on the second argument: 3 is accepted and 2 is not. The value 3 does not
    // help a model outside the list, as 93 shows.
    EXPECT_TRUE(ObdIconsModel(88, 3));
    EXPECT_FALSE(ObdIconsModel(88, 2));
    EXPECT_FALSE(ObdIconsModel(93, 3));
    EXPECT_FALSE(ObdIconsModel(50, 0));
    // A screen's own list.
    const TObdModel list[] = {{55, TObdFamily::Always}, {88, TObdFamily::SubVersion3}};
    EXPECT_TRUE(ObdIconsModel(55, 0, list));
    // A list passed in replaces the default one and does not extend it: 53 is accepted above
    // without a list and refused here. An empty list therefore refuses even 55.
    EXPECT_FALSE(ObdIconsModel(53, 0, list));
    EXPECT_TRUE(ObdIconsModel(88, 3, list));
    EXPECT_FALSE(ObdIconsModel(88, 1, list));
    EXPECT_FALSE(ObdIconsModel(55, 0, {}));

    // error, info, ok, ko, BAF temperatures
    EXPECT_EQ(ObdIcons(0x07, true, true), (TObdIcons{true, false, false, false, false}));
    // Bits 0 and 1 together give ok and the temperatures. Adding bit 2, as in 0x07 above, leaves
    // only the error icon, so that bit has to be tested first.
    EXPECT_EQ(ObdIcons(0x03, true, true), (TObdIcons{false, false, true, false, true}));
    EXPECT_EQ(ObdIcons(0x00, true, false), (TObdIcons{false, false, false, true, false}));
    // Bit 1 without bit 0 counts as ko, the same as no bits at all.
    EXPECT_EQ(ObdIcons(0x02, true, true), (TObdIcons{false, false, false, true, false}));
    // Found but not ready: the information icon blinks on the sixth ticks only.
    EXPECT_EQ(ObdIcons(0x01, false, true), (TObdIcons{false, true, false, false, false}));
    // With 0x01 the information icon is the third argument, flipped when the second is true: true
    // and true give off, true and false give on. When the second is false the icon keeps the third
    // argument's value.
    EXPECT_EQ(ObdIcons(0x01, true, true), (TObdIcons{false, false, false, false, false}));
    EXPECT_EQ(ObdIcons(0x01, true, false), (TObdIcons{false, true, false, false, false}));
    EXPECT_EQ(ObdIcons(0x01, false, false), (TObdIcons{false, false, false, false, false}));
}

// The mapping follows no arithmetic order (4 gives 6 but 5 gives 5), so it has to stay a table.
// Type 1 alone carries a second number, 3. The gap at 2 and values outside 0 to 6, negative ones
// included, share item 8 with the flag cleared.
TEST(LiveTickRules, ObdTypeItem)
{
    const struct {
        int type;
        TObdTypeItem item;
    } cases[] = {{0, {2, -1, true}},    {1, {1, 3, true}},   {3, {4, -1, true}},  {4, {6, -1, true}},
                 {5, {5, -1, true}},    {6, {7, -1, true}},  {2, {8, -1, false}}, {7, {8, -1, false}},
                 {255, {8, -1, false}}, {-1, {8, -1, false}}};
    for (const auto &c : cases)
        EXPECT_EQ(ObdTypeItem(c.type), c.item) << c.type;
}

TEST(LiveTickRules, ObdByteTexts)
{
    // The correction is (b - 128) * 100 / 128 and the voltage b * 0.005. Byte 136 gives 6.25,
    // shown as 6.3, and 120 gives -6.3, so halves round away from zero. Byte 255 gives 1.275 V,
    // shown as 1.28.
    const struct {
        uint8_t b;
        const char *correction, *voltage;
    } cases[] = {{128, "0.0", "0.64"},  {129, "0.8", "0.65"},  {127, "-0.8", "0.64"}, {136, "6.3", "0.68"},
                 {120, "-6.3", "0.60"}, {0, "-100.0", "0.00"}, {255, "99.2", "1.28"}, {1, "-99.2", "0.01"},
                 {140, "9.4", "0.70"},  {200, "56.3", "1.00"}};
    for (const auto &c : cases) {
        EXPECT_EQ(ObdCorrectionText(c.b), QString::fromLatin1(c.correction)) << int(c.b);
        EXPECT_EQ(ObdVoltageText(c.b), QString::fromLatin1(c.voltage)) << int(c.b);
    }
    const QString na = QStringLiteral("n.d.");
    EXPECT_EQ(BafTemperatureText(25, 0, na), QStringLiteral("25"));
    // The first byte is a signed temperature: 0xF6 is 246 - 256 = -10.
    EXPECT_EQ(BafTemperatureText(0xF6, 0, na), QStringLiteral("-10"));
    EXPECT_EQ(BafTemperatureText(0xFF, 0, na), na);
    // 0xFF in either byte means no reading, so -1 can't be shown as a temperature. Other values of
    // the second byte, such as 0x10 below, leave the text unchanged.
    EXPECT_EQ(BafTemperatureText(25, 0xFF, na), na);
    EXPECT_EQ(BafTemperatureText(0xFE, 0x10, na), QStringLiteral("-2"));
    // In °F: 25 °C is 77 °F, -10 °C is 14 °F, -2 °C is 28.4 °F.
    EXPECT_EQ(BafTemperatureText(25, 0, na, true), QStringLiteral("77"));
    EXPECT_EQ(BafTemperatureText(0xF6, 0, na, true), QStringLiteral("14"));
    EXPECT_EQ(BafTemperatureText(0xFE, 0, na, true), QStringLiteral("28"));
    // The 0xFF test must come before the conversion, or -1 °C would appear as 30.
    EXPECT_EQ(BafTemperatureText(0xFF, 0, na, true), na);

    // As a double, 1.005 lies just below the half, so ordinary formatting to two decimals would
    // give 1.00.
    EXPECT_EQ(FixedText(1.005, 2), QStringLiteral("1.01"));  // hundredths kept as they read
    EXPECT_EQ(FixedText(0.125, 2), QStringLiteral("0.13"));
    EXPECT_EQ(FixedText(-0.125, 2), QStringLiteral("-0.13"));
    EXPECT_EQ(FixedText(4.999, 2), QStringLiteral("5.00"));
    EXPECT_EQ(FixedText(6.25, 1), QStringLiteral("6.3"));
    EXPECT_EQ(FixedText(0, 2), QStringLiteral("0.00"));
}

TEST(LiveTickRules, AutocalPhaseTable)
{
    using T = TTriState;
    // A tri-state field can also say Keep, which is distinct from Off: phase 0 asks for the end
    // button Off every time, while phases 1 to 3 have Keep there.
    const TAutocalPhaseRule idle = AutocalPhaseRule(0);
    EXPECT_EQ(idle.textId, 874);
    EXPECT_EQ(idle.overlayButton, T::On);
    EXPECT_EQ(idle.endButtonEveryTime, T::Off);
    EXPECT_FALSE(idle.readPetrolMaps || idle.readKMap || idle.showKMapOnChange);
    for (int phase : {1, 2, 3}) {
        const TAutocalPhaseRule r = AutocalPhaseRule(phase);
        EXPECT_EQ(r.textId, 875);
        EXPECT_EQ(r.endButtonOnChange, T::Off);
        EXPECT_EQ(r.endButtonEveryTime, T::Keep);
        EXPECT_TRUE(r.readPetrolMaps);
        EXPECT_FALSE(r.readKMap);
        EXPECT_EQ(r.overlayButton, T::On);
    }
    // Phases 4 to 6 reverse the earlier group: the K map is read instead of the petrol maps, the
    // end button goes On at the change and the overlay button goes Off.
    for (int phase : {4, 5, 6}) {
        const TAutocalPhaseRule r = AutocalPhaseRule(phase);
        EXPECT_EQ(r.textId, 876);
        EXPECT_TRUE(r.showKMapOnChange);
        EXPECT_EQ(r.endButtonOnChange, T::On);
        EXPECT_TRUE(r.readKMap);
        EXPECT_FALSE(r.readPetrolMaps);
        EXPECT_EQ(r.overlayButton, T::Off);
    }
    EXPECT_EQ(AutocalPhaseRule(7).textId, 877);
    EXPECT_EQ(AutocalPhaseRule(7).overlayButton, T::Off);
    // A phase past 7 gets the default rule, so an unexpected number is handled without reading
    // beyond the table.
    for (int phase : {8, 200})
        EXPECT_EQ(AutocalPhaseRule(phase), TAutocalPhaseRule{});
}
