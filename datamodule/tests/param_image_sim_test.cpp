// Access by id against the simulated ECU of the real communication library:
// what lands in the ECU's memory, refused writes, and the configuration marks.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <vector>

#include "ParamCodes.h"
#include "ParameterImage.h"
#include "SimulatedEcuFixture.h"

namespace {

// Pairs the simulated ECU of the base fixture with an image on the same connection. Tests change
// one side alone, with SetRawValue on the image or PokeValue on the simulator, and then check
// which side an access by id updates.
class ParamImageSim : public qevtest::SimulatedEcuFixture {
protected:
    void SetUp() override
    {
        qevtest::SimulatedEcuFixture::SetUp();
        // Temperature ids such as 117, 15 and 231 convert through these two curves, so both are
        // built before a test body runs.
        image.BuildGasTempCurve(1);
        image.BuildReducerTempCurve(false);
        // The ECU holds the image's official "Standard" configuration name.
        for (int i = 0; i < 30; ++i)
            ecu.poke(53, i, image.RawValue(53, i));
    }

    // Declared before image, whose initializer takes it: members are constructed in declaration
    // order.
    TParamCodeTables codes;
    TParameterImage image{&connection, codes};
};

}  // namespace

// Scalars and array elements by id: the raw value the ECU receives, and the value shown after.
TEST_F(ParamImageSim, ScalarsAndElementsByIdReachTheEcu)
{
    struct Case {
        int id, index;  // index -1: SetParamValue
        double value;
        int32_t raw;
        double shown;
    };
    const int32_t reducer40 = image.ReducerTempToRaw(40.0), gas40 = image.GasTempToRaw(40.0);
    // The raw values follow from each id's step. For 5, 0.45 * 255 / 5 = 22.95 rounds to 23; for
    // 24, 2.0 / 0.00256 = 781.25 gives 781; 136 adds 100; 188 stores 128 / 4 = 32. The shown
    // column is computed from the raw value, because rounding can move it away from the value
    // typed.
    const Case cases[] = {
        {4, -1, 3, 4, 3},
        {5, -1, 0.45, 23, 23 * 5.0 / 255},
        {16, -1, 1800, 1800, 1800},
        {24, -1, 2.0, 781, 781 * 0.00256},
        {52, -1, 4, 3, 4},
        {56, -1, 1.5, 15, 1.5},
        {75, -1, 1400, 1400, 1400},
        {109, -1, 0.4, 20, 0.4},
        {117, -1, 40, gas40, double(image.RawToGasTemp(gas40))},
        {15, -1, 40, reducer40, double(image.RawToReducerTemp(reducer40))},
        {136, -1, 10, 110, 10},
        {152, -1, 1.2, 1200, 1.2},
        {188, -1, 4, 32, 4},
        {74, 1, 3.0, 1172, 1172 * 0.00256},
        {113, 1, 0.35, 35, 0.35},
        {158, 0, -20, -20, -20},
        {198, 3, 0.5, 256, 0.5},
        {231, 2, 40, reducer40, double(image.RawToReducerTemp(reducer40))},
        {244, 1, -150, -150, -150},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " index " << c.index);
        const int r = c.index < 0 ? image.SetParamValue(c.id, c.value) : image.SetParamElement(c.id, c.index, c.value);
        ASSERT_EQ(r, 1);
        EXPECT_EQ(ecuValue(c.id, std::max(c.index, 0)), c.raw);
        const double shown = c.index < 0 ? image.GetParamValue(c.id) : image.GetParamElement(c.id, c.index);
        EXPECT_NEAR(shown, c.shown, 1e-9);
    }
}

TEST_F(ParamImageSim, RefusedWriteLeavesTheImage)
{
    image.SetRawValue(56, 0, 12);
    // 53 is not in the list, so its flag staying set at the end shows that no clear took effect
    // after a refused edit, not that the ECU turned the clear down.
    setSwitch("refuse_write", "56,25");
    EXPECT_EQ(image.SetParamValue(56, 2.0), 0);
    EXPECT_EQ(image.GetParamValue(56), 1.2);
    EXPECT_EQ(image.SetParamElement(25, 4, 7), 0);
    EXPECT_EQ(image.RawValue(25, 4), 0);
    EXPECT_FALSE(image.IsModified());
    EXPECT_TRUE(image.IsOfficialConfiguration());
    EXPECT_EQ(ecuValue(53) & 0x80, 0x80);
}

TEST_F(ParamImageSim, EqualWriteStillGoesToTheEcu)
{
    image.SetRawValue(6, 0, 40);
    // The ECU now differs from the image. The write still brings it to 40, but the marks depend on
    // the image's old value, which is 40 already, so they stay.
    sim->PokeValue(6, 0, 99);
    EXPECT_EQ(image.SetParamValue(6, 40), 1);
    EXPECT_EQ(ecuValue(6), 40);
    EXPECT_FALSE(image.IsModified());
    EXPECT_TRUE(image.IsOfficialConfiguration());
}

TEST_F(ParamImageSim, FirstAcceptedEditClearsTheOfficialFlagInTheEcu)
{
    ASSERT_EQ(ecuValue(53) & 0x80, 0x80);
    EXPECT_EQ(image.SetParamValue(6, 33), 1);
    EXPECT_EQ(ecuValue(53) & 0x80, 0);
    EXPECT_EQ(ecuValue(53, 2), 'S');
    EXPECT_FALSE(image.IsOfficialConfiguration());
    EXPECT_TRUE(image.IsModified());

    // set again by the named accessor, then a refused clear keeps it in both
    ASSERT_TRUE(image.SetOfficialFlag(true));
    EXPECT_EQ(ecuValue(53) & 0x80, 0x80);
    // Just the clear of parameter 53 is refused: the edit itself still returns 1, and image and
    // ECU both keep the flag.
    setSwitch("refuse_write", "53");
    EXPECT_EQ(image.SetParamValue(6, 34), 1);
    EXPECT_EQ(ecuValue(53) & 0x80, 0x80);
    EXPECT_TRUE(image.IsOfficialConfiguration());
}

TEST_F(ParamImageSim, ReReadIdsShowTheEcuValue)
{
    sim->PokeValue(59, 0, 7);
    EXPECT_EQ(image.GetParamValue(59), 140);
    // Changed in the ECU alone, so the second result needs a new read: raw 7 gives 140 and raw 8
    // gives 160, 20 per unit.
    sim->PokeValue(59, 0, 8);
    EXPECT_EQ(image.GetParamValue(59), 160);
    EXPECT_EQ(image.GetParamValue(172), 1.0);
    setSwitch("absent", "172");
    EXPECT_EQ(image.GetParamValue(172), 0.0);
}

TEST_F(ParamImageSim, ChangeoverPointsReachTheEcu)
{
    ASSERT_TRUE(image.SetRifTempCambio(1, 60.0));
    EXPECT_EQ(ecuValue(261, 1), image.ReducerTempToRaw(60.0));
    EXPECT_EQ(image.GetRifTempCambio(1), 60);
    setSwitch("refuse_write", "270");
    EXPECT_FALSE(image.SetRifColdCranking(0, 5.0));
    EXPECT_EQ(image.RawValue(270, 0), 0);
}

// Every parameter of the image has the same element width and element count in
// the ECU: the ECU's area holds the image's larger form and no element more.
TEST_F(ParamImageSim, EcuAreasMatchTheImage)
{
    for (int id = 0; id <= 255; ++id) {
        const TParamEntry *e = TParameterImage::ParamEntry(id);
        if (!e)
            continue;
        // The form with the most elements and the widest element are searched separately, since a
        // form can win on one and not on the other.
        int largest = 0, bits = 8;
        for (int f = 0; f < e->formCount; ++f) {
            if (e->forms[f].Count() > e->forms[largest].Count())
                largest = f;
            bits = std::max(bits, int(e->forms[f].bits));
        }
        SCOPED_TRACE(testing::Message() << "id " << id);
        const uint32_t whole = image.ParamDescriptor(id, TDescShape::Whole, largest);
        const int n = ecu::descCount(whole);
        // One element of room beyond the area, so that the oversized reads below stay inside the
        // buffer whatever the link does.
        std::vector<int32_t> values(size_t(n) + 1);
        EXPECT_EQ(link->GetElementSize(whole, 0), bits / 8);
        EXPECT_TRUE(link->ReadValue(whole, values.data(), n + 1)) << "status " << link->GetStatus();
        const uint32_t oneMore =
            (whole & ~ecu::kDescCountMask) | (uint32_t(n + 1) << ecu::kDescCountShift);
        EXPECT_FALSE(link->ReadValue(oneMore, values.data(), n + 1)) << n + 1 << " elements";
    }
}
