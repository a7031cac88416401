// The parameter image against a fake link object: descriptors, slots, the
// layout switch, the by-id conversions and the store rules of a write.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "RecordingLink.h"
#include "ParameterImage.h"
#include "QevConnection.h"

namespace {

// Records every write; refuses what it is told to; answers reads from a map
// (other reads time out).
class FakeLink : public qevtest::RecordingLink {
public:
    FakeLink()
    {
        // A read without an entry in reads has to fail instead of returning filler. The re-read
        // tests rely on this: 59 goes on showing the image's value until the test adds an entry.
        fillReads = false;
        setConnected(false);
    }
};

// The image with the edition answers a test chooses.
class TestImage : public TParameterImage {
public:
    using TParameterImage::TParameterImage;
    std::set<uint32_t> features;
    int subCustomer = 0;
    void setModel(int model) { EcuIdentification.modelCode = uint8_t(model); }

protected:
    // Looks the mask up as a whole, so a test has to insert exactly the mask the image asks for; a
    // combined mask does not match its single bits.
    bool IsEditionFeatureEnabled(uint32_t mask) const override { return features.count(mask) != 0; }
    int EditionSubCustomerCode() const override { return subCustomer; }
};

class ParamImage : public testing::Test {
protected:
    ParamImage() { connection.AttachLink(&link, nullptr); }

    FakeLink link;  // outlives the connection
    TQevConnection connection;
    TParamCodeTables codes;
    // Comes after connection and codes because its initializer uses both. The link is attached in
    // the constructor body, when the image already exists but no test has run.
    TestImage image{&connection, codes};
};

// Descriptor flags under short names, to be joined by OR with a parameter code and, for arrays,
// with count(n). X marks the extended range, where the code counts from 255: id 261 has code 6 and
// id 270 has code 15.
constexpr uint32_t W = ecu::kDescWord, S = ecu::kDescSigned, A = ecu::kDescArray, X = ecu::kDescExtended;
constexpr uint32_t count(int n) { return uint32_t(n) << ecu::kDescCountShift; }

}  // namespace

TEST_F(ParamImage, DescriptorsByShape)
{
    // A form of -1 names no particular form and leaves the choice to the image; alt selects the
    // layout in force when the descriptor is built.
    struct Case {
        int id;
        TDescShape shape;
        int form;
        bool alt;
        uint32_t expected;
    };
    using enum TDescShape;
    // Parameter 84 shows the shapes side by side: Whole counts 14 * 12 = 168 elements, Row counts
    // 12, and Element carries neither array flag nor count. 103 depends on the form, 48 words or
    // 12 bytes, and 178 turns from byte to word with the alternate layout. Rows 0, 3 and 227 use
    // literal numbers, so they also pin the positions of the descriptor's fields.
    const Case cases[] = {
        {5, Scalar, -1, false, 5},
        {16, Scalar, -1, false, 16 | W},
        {0, Whole, -1, false, 0x14100},  // the identification block
        {3, Whole, -1, false, 3 | 0x2300},
        {227, Whole, -1, false, 227 | 0x19100},
        {55, Whole, -1, false, 55 | W | S | A | count(12)},
        {84, Whole, -1, false, 84 | A | count(14 * 12)},  // 14 rows of 12
        {84, Row, -1, false, 84 | A | count(12)},
        {204, Row, -1, false, 204 | W | A | count(18)},
        {205, Row, -1, false, 205 | A | count(18)},
        {84, Element, -1, false, 84},
        {216, Element, -1, false, 216 | S},
        {232, Element, -1, false, 232 | W | S},
        {103, Whole, 0, false, 103 | W | A | count(48)},
        {103, Whole, 1, false, 103 | A | count(12)},
        {13, Whole, -1, false, 13 | A | count(16)},
        {13, Whole, -1, true, 13 | A | count(5)},
        {178, Scalar, -1, false, 178},
        {178, Scalar, -1, true, 178 | W},
        {57, Whole, -1, true, 57 | A | count(5)},
        {261, Whole, -1, false, X | 6 | A | count(6)},
        {270, Whole, -1, false, X | 15 | A | count(8)},
        {270, Element, -1, false, X | 15 | A | count(8)},  // the extended range always carries its count
        {261, Element, -1, false, X | 6 | A | count(6)},
        {261, Scalar, -1, false, X | 6 | A | count(6)},
        {19, Scalar, -1, false, 0},  // no slot
        {300, Whole, -1, false, 0},
    };
    for (const Case &c : cases) {
        // Set for each case, also to false, so that an alternate case does not leak its layout
        // into the next one.
        image.SetAlternateLayout(c.alt);
        EXPECT_EQ(image.ParamDescriptor(c.id, c.shape, c.form), c.expected)
            << "id " << c.id << " shape " << int(c.shape) << " form " << c.form << " alt " << c.alt;
    }
}

TEST_F(ParamImage, DescriptorsTakeTheCodeTables)
{
    TParamCodeTables other;
    other.ParamCodeTable[84] = 0x44;
    // The extended table is indexed by id - 255, so entry 6 belongs to id 261. The replaced code
    // goes into the descriptor while shape and count still come from the id.
    other.ExtParamCodeTable[6] = 0x21;
    TestImage img(&connection, other);
    EXPECT_EQ(img.ParamDescriptor(84, TDescShape::Row), 0x44 | A | count(12));
    EXPECT_EQ(img.ParamDescriptor(261, TDescShape::Element), X | 0x21 | A | count(6));
    ASSERT_EQ(img.SetParamValue(5, 1.0), 1);
    // The first write is the parameter itself. An accepted change can be followed by a second
    // write that clears the official flag in parameter 53, so back() would not do here.
    EXPECT_EQ(link.writes.front().descriptor, 5u);
}

TEST_F(ParamImage, SlotsHoldTheLargerForm)
{
    EXPECT_EQ(image.ImageSlot(84).size(), 14u * 12u);
    EXPECT_EQ(image.ImageSlot(103).size(), 48u);
    EXPECT_EQ(image.ImageSlot(114).size(), 64u);
    EXPECT_EQ(image.ImageSlot(14).size(), 8u);  // the 8-byte block of the detected sequence
    EXPECT_TRUE(image.ImageSlot(19).empty());
    // Parameter 25 has elements 0 to 9. One past the end is refused on writing and reads as 0,
    // without touching a neighbour.
    EXPECT_FALSE(image.SetRawValue(25, 10, 1));
    EXPECT_EQ(image.RawValue(25, 10), 0);
}

TEST_F(ParamImage, SharedSlots)
{
    image.BuildGasTempCurve(1);
    // Writes through one id and reads through another. Both conversions take part, so a case
    // passes only if the two ids meet in one slot and the raw value means the expected thing under
    // the second id.
    struct Case {
        bool alt;
        int writeId, writeIndex;  // index -1: SetParamValue
        double value;
        int readId, readIndex;
        double expected;
    };
    const Case cases[] = {
        {false, 22, -1, 7, 14, -1, 7},
        {false, 162, -1, 0.5, 54, -1, 0.5},
        {false, 54, -1, 0.2, 162, -1, 0.2},
        {false, 31, -1, 0.4, 110, -1, 0.4},
        {true, 31, -1, 0.6, 110, -1, 0.6},
        {false, 177, -1, 1234, 100, -1, 1234},
        {false, 189, 1, 9, 185, 1, 9},
        {false, 176, 1, 300, 161, 1, 300},
        {false, 175, 2, 2.56, 160, 2, 2.56},
        {true, 122, -1, 64, 188, -1, 2.0},  // 128 / 64
        {true, 116, -1, 9, 187, -1, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.writeId << " -> " << c.readId << (c.alt ? " alternate" : ""));
        // The layout decides which ids share a slot, so it has to be in force before both the
        // write and the read of the case.
        image.SetAlternateLayout(c.alt);
        const int r = c.writeIndex < 0 ? image.SetParamValue(c.writeId, c.value)
                                       : image.SetParamElement(c.writeId, c.writeIndex, c.value);
        ASSERT_EQ(r, 1);
        const double got =
            c.readIndex < 0 ? image.GetParamValue(c.readId) : image.GetParamElement(c.readId, c.readIndex);
        EXPECT_NEAR(got, c.expected, 1e-9);
    }
    // Only with the alternate layout do 122 and 188 meet.
    image.SetAlternateLayout(false);
    // With a shared slot 188 would now show 128 / 32 = 4. It shows 2.0 because its own slot still
    // holds the 64 written in the loop under the alternate layout.
    ASSERT_EQ(image.SetParamValue(122, 32), 1);
    EXPECT_EQ(image.GetParamValue(188), 2.0);
    // 110 as a vector and 177 as a vector keep slots of their own.
    EXPECT_NE(image.ImageSlot(110, 1).data(), image.ImageSlot(110, 0).data());
    // Different data pointers mean separate storage, so writing one form cannot change the other
    // parameter.
    EXPECT_NE(image.ImageSlot(177, 0).data(), image.ImageSlot(100).data());
}

TEST_F(ParamImage, LayoutSwitchMovesNoValue)
{
    // Each pair names the id of a value in the standard layout and its id in the alternate one. 92
    // and 42, like 117 and 15, appear in both directions because the two ids trade places.
    const std::pair<int, int> moves[] = {{29, 57},  {28, 58},  {31, 49},  {192, 193}, {13, 160},
                                         {172, 178}, {92, 42}, {93, 43}, {42, 92},   {117, 15}, {15, 117}};
    // Raised before each write, so the eleven pairs use 11 to 21. A value left over from an
    // earlier pair can then not pass for the moved one.
    int v = 10;
    for (auto [standard, alternate] : moves) {
        image.SetAlternateLayout(false);
        ASSERT_TRUE(image.SetRawValue(standard, 0, ++v)) << standard;
        image.SetAlternateLayout(true);
        EXPECT_EQ(image.RawValue(alternate, 0), v) << standard << " -> " << alternate;
        // The slot keeps the value while the descriptor follows the layout: the value is now
        // addressed under the alternate id.
        EXPECT_EQ(ecu::descCode(image.ParamDescriptor(alternate, TDescShape::Whole)), alternate);
    }
    // The gas-curve changeover temperature shows the same degrees under 15.
    image.BuildGasTempCurve(1);
    image.BuildReducerTempCurve(false);
    image.SetAlternateLayout(false);
    ASSERT_EQ(image.SetParamValue(117, 25.0), 1);
    const double before = image.GetParamValue(117);
    image.SetAlternateLayout(true);
    // Compared exactly, without a tolerance: the same raw value goes through the same gas curve,
    // so even the rounding agrees.
    EXPECT_EQ(image.GetParamValue(15), before);
    EXPECT_EQ(image.ImageSlot(13).size(), 5u);  // the alternate 5-byte vector, a slot of its own
}

// Scalars and array elements by id: descriptor and raw value written, user value read back.
TEST_F(ParamImage, ConversionsOfScalarsAndElementsById)
{
    image.BuildGasTempCurve(1);
    image.BuildReducerTempCurve(false);
    // stored is placed in the slot before the write, which shows what a conversion keeps. For id
    // 20, 0xC3 with value 4 becomes 0xC4: the upper four bits survive and the lower four take the
    // value. Id 16 keeps nothing of 0x0641.
    struct Case {
        int id, index;  // index -1: scalar
        bool alt;
        int32_t stored;  // raw in the image before the write
        double value;
        uint32_t descriptor;
        int32_t raw;
        double readBack;
    };
    const int32_t t1at25 = image.ReducerTempToRaw(25), t0at25 = image.GasTempToRaw(25);
    // Rounding differs by id: 6 cuts 17.9 to 17, while 75 rounds 1598.6 to 1599 and 5 rounds 2.5 *
    // 255 / 5 = 127.5 to 128. Within one array the index can choose the conversion: 198 stores 128
    // / 2 = 64 at index 1, but 1.0 / 0.00256 = 390.6, so 391, at index 2. 106 and 116 change with
    // the layout, the first in its scale, the second in its sign flag.
    const Case cases[] = {
        {4, -1, false, 0, 2.0, 4, 25, 2.0},
        {5, -1, false, 0, 2.5, 5, 128, 128 * 5.0 / 255},
        {6, -1, false, 0, 17.9, 6, 17, 17},
        {16, -1, false, 0x0641, 1500, 16 | W, 0x05DD, 1500},
        {20, -1, false, 0xC3, 4, 20, 0xC4, 4},
        {24, -1, false, 0, 1.0, 24 | W, 391, 391 * 0.00256},
        {31, -1, false, 0, 0.5, 31, 25, 0.5},
        {52, -1, false, 0, 3.0, 52, 2, 3.0},
        {56, -1, false, 0, 1.1, 56, 11, 1.1},
        {59, -1, false, 0, 100, 59 | W, 8, 160},
        {75, -1, false, 0, 1598.6, 75 | W, 1599, 1599},
        {88, -1, false, 0, 21600, 88 | W, 1080, 21600},
        {106, -1, false, 0, 12, 106, 12, 12},
        {106, -1, true, 0, 0.35, 106, 35, 0.35},
        {116, -1, false, 0, 9, 116 | S, 9, 9},
        {116, -1, true, 0, 9, 116, 9, 9},
        {136, -1, false, 0, -5, 136, 95, -5},
        {152, -1, false, 0, 1.2, 152 | W, 1200, 1.2},  // not 1199
        {201, -1, false, 0, 4.35, 201 | W, 4350, 4.35},
        {178, -1, false, 0, 7, 178, 7, 7},
        {188, -1, false, 0, 2.0, 188, 64, 2.0},
        {15, -1, false, 0, 25, 15, t1at25, double(image.RawToReducerTemp(t1at25))},
        {15, -1, true, 0, 25, 15, t0at25, double(image.RawToGasTemp(t0at25))},
        {117, -1, false, 0, 25, 117, t0at25, double(image.RawToGasTemp(t0at25))},
        {144, -1, false, 0, 25, 144, t1at25, double(image.RawToReducerTemp(t1at25))},
        {74, 1, false, 0, 1.0, 74 | W, 391, 391 * 0.00256},
        {105, 0, false, 0, 77, 105 | W, 77, 77},
        {105, 3, false, 0, 1.0, 105 | W, 391, 391 * 0.00256},
        {113, 1, false, 0, 0.29, 113 | W, 29, 0.29},
        {158, 2, false, 0, -5, 158 | S, -5, -5},
        {158, 3, false, 251, 251, 158 | S, 251, -5},  // written as typed, read with its sign
        {170, 0, false, 0, 1.0, 170, 51, 1.0},
        {198, 1, false, 0, 2.0, 198 | W, 64, 2.0},
        {198, 2, false, 0, 1.0, 198 | W, 391, 391 * 0.00256},
        {231, 0, false, 0, 25, 231, t1at25, double(image.RawToReducerTemp(t1at25))},
        {232, 1, false, 0, -300, 232 | W | S, -300, -300},
        {176, -1, false, 0, 1.0, 176, 51, 1.0},
        {176, 0, false, 0, 70, 176 | W, 70, 70},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " index " << c.index << (c.alt ? " alternate" : ""));
        image.SetAlternateLayout(c.alt);
        const int form = (c.id == 176 && c.index >= 0) || c.id == 31 ? 1 : -1;  // the forms these ids use here
        image.SetRawValue(c.id, std::max(c.index, 0), c.stored, form);
        // Drops the writes of earlier cases, so the single write expected below belongs to this
        // case.
        link.writes.clear();
        const int r = c.index < 0 ? image.SetParamValue(c.id, c.value) : image.SetParamElement(c.id, c.index, c.value);
        ASSERT_EQ(r, 1);
        // Filtered by id because the first accepted change also writes parameter 53; counting all
        // writes would make the result depend on the order of the cases.
        const auto w = link.writesTo(c.id);
        ASSERT_EQ(w.size(), 1u);
        EXPECT_EQ(w[0].descriptor, c.descriptor);
        // A scalar write carries -1 as its index, an element write the element's number, so the
        // table's index serves both.
        EXPECT_EQ(w[0].a, c.index);
        EXPECT_EQ(w[0].value, c.raw);
        if (c.id != 59 && c.id != 88) {  // re-read ids: the fake has nothing to read, the image stays
            EXPECT_EQ(image.RawValue(c.id, std::max(c.index, 0), form), c.raw);
        }
        const double got = c.index < 0 ? image.GetParamValue(c.id) : image.GetParamElement(c.id, c.index);
        EXPECT_NEAR(got, c.readBack, 1e-9);
    }
}

TEST_F(ParamImage, ResultCodesAndRefusedConversions)
{
    // Three results are told apart: -1 for a negative id, 0 for a write that is not possible or is
    // refused, 1 for one that was accepted.
    EXPECT_EQ(image.SetParamValue(-1, 1), -1);
    EXPECT_EQ(image.SetParamElement(-1, 0, 1), -1);
    EXPECT_EQ(image.SetParamValue(19, 1), 0);
    EXPECT_EQ(image.SetParamValue(25, 1), 0);       // an element parameter
    EXPECT_EQ(image.SetParamElement(5, 0, 1), 0);   // a scalar parameter
    EXPECT_EQ(image.GetParamValue(19), TParameterImage::NoValue);
    EXPECT_EQ(image.GetParamValue(-4), TParameterImage::NoValue);
    EXPECT_EQ(image.GetParamElement(19, 0), TParameterImage::NoValue);
    // element outside the parameter
    EXPECT_EQ(image.SetParamElement(25, 10, 1), 0);
    EXPECT_EQ(image.SetParamElement(25, -1, 1), 0);
    EXPECT_EQ(image.GetParamElement(25, 10), TParameterImage::NoValue);
    EXPECT_EQ(image.GetParamElement(113, 2), TParameterImage::NoValue);  // the two-element form
    EXPECT_EQ(image.GetParamElement(105, 4), TParameterImage::NoValue);  // the four monofuel words
    EXPECT_EQ(image.SetParamElement(105, 4, 1), 0);
    // values without a raw form
    EXPECT_EQ(image.SetParamValue(4, 6), 0);
    EXPECT_EQ(image.SetParamValue(4, -1), 0);
    EXPECT_EQ(image.SetParamValue(188, 0.004), 0);  // 12800 / 0
    EXPECT_EQ(image.SetParamValue(188, 200), 0);    // 12800 / 20000 = 0
    EXPECT_EQ(image.SetParamElement(198, 3, 0), 0);
    // NaN, infinity and 1e12, which is beyond 32 bits, have no int32_t form. They have to be
    // refused before the cast, since converting such a double to an integer is undefined in C++.
    EXPECT_EQ(image.SetParamValue(5, std::nan("")), 0);
    EXPECT_EQ(image.SetParamValue(6, INFINITY), 0);
    EXPECT_EQ(image.SetParamValue(6, 1e12), 0);
    // Covers all refusals above at once: none of them reached the link, and none left a mark.
    EXPECT_TRUE(link.writes.empty());
    EXPECT_FALSE(image.IsModified());
    // 86 writes 0 whatever the value
    EXPECT_EQ(image.SetParamElement(86, 1, 123.0), 1);
    EXPECT_EQ(link.writes.back().value, 0);
}

TEST_F(ParamImage, ZeroBaseClockKeepsTheDefault)
{
    image.SetRawValue(24, 0, 391);
    image.SetRawValue(121, 0, 0);
    // A stored clock of 0 is replaced by the default when it is used. Otherwise the step of 24,
    // which is the clock divided by 1,000,000, would be 0 and the value would vanish.
    EXPECT_EQ(image.BaseClock(), TParameterImage::BaseClockDefault);
    EXPECT_NEAR(image.GetParamValue(24), 391 * 0.00256, 1e-12);
    EXPECT_EQ(image.SetParamValue(59, 100), 1);
    EXPECT_EQ(link.writesTo(59).back().value, 8);
    image.SetRawValue(121, 0, 5120);
    // A clock that is not zero is taken as stored: 5120 doubles the step from 0.00256 to 0.00512,
    // and the same raw 391 shows twice the value.
    EXPECT_NEAR(image.GetParamValue(24), 391 * 0.00512, 1e-12);
}

TEST_F(ParamImage, WriteStoreRulesAndConfigurationMarks)
{
    ASSERT_TRUE(image.IsOfficialConfiguration());  // the "Standard" defaults
    ASSERT_FALSE(image.IsModified());
    // Gives the slot a known value without a write to the link and without marks, so 40 and 41
    // below are an equal and a changed value.
    image.SetRawValue(6, 0, 40);

    // refused: nothing changes
    link.writeResult = false;
    EXPECT_EQ(image.SetParamValue(6, 41), 0);
    EXPECT_EQ(image.RawValue(6), 40);
    EXPECT_FALSE(image.IsModified());
    EXPECT_TRUE(image.IsOfficialConfiguration());
    link.writeResult = true;

    // equal value: the ECU is still written, no mark changes
    link.writes.clear();
    EXPECT_EQ(image.SetParamValue(6, 40), 1);
    ASSERT_EQ(link.writes.size(), 1u);
    EXPECT_FALSE(image.IsModified());
    EXPECT_TRUE(image.IsOfficialConfiguration());

    // the first accepted change clears the official flag in the ECU, then marks
    link.writes.clear();
    EXPECT_EQ(image.SetParamValue(6, 41), 1);
    // The order matters: the parameter goes first and the flag is cleared only after the ECU
    // accepted it. Element 0 of 53 falls from 128 to 0, which removes bit 0x80.
    ASSERT_EQ(link.writes.size(), 2u);
    EXPECT_EQ(link.writes[1].descriptor, 53u);
    EXPECT_EQ(link.writes[1].a, 0);
    EXPECT_EQ(link.writes[1].value, 0);
    EXPECT_FALSE(image.IsOfficialConfiguration());
    EXPECT_TRUE(image.IsModified());
    EXPECT_EQ(image.RawValue(53, 2), 'S');  // the name stays

    // later changes leave parameter 53 alone
    link.writes.clear();
    EXPECT_EQ(image.SetParamElement(25, 3, 9), 1);
    // The flag is already clear in the image, so there is nothing more to send for 53.
    EXPECT_EQ(link.writesTo(53).size(), 0u);
}

TEST_F(ParamImage, RefusedOfficialClearKeepsTheFlag)
{
    // Refuses by parameter code: 6 is still accepted. The edit counts as done, with result 1 and
    // the modified mark, although the flag could not be cleared, so an image can be modified and
    // official together.
    link.refusedCodes = {53};
    EXPECT_EQ(image.SetParamValue(6, 3), 1);
    EXPECT_EQ(image.RawValue(6), 3);
    EXPECT_TRUE(image.IsOfficialConfiguration());
    EXPECT_TRUE(image.IsModified());
}

TEST_F(ParamImage, ReReadIdsAndStatusWord)
{
    image.SetRawValue(59, 0, 3);
    EXPECT_EQ(image.GetParamValue(59), 60);  // the read failed: the image stays
    // Answers are stored under the full descriptor, so a word parameter needs the W flag in the
    // key; 181 below is a byte and goes without. Raw 5 gives 5 * 20 = 100.
    link.reads[59 | W] = {5};
    EXPECT_EQ(image.GetParamValue(59), 100);
    link.reads[181] = {7};
    EXPECT_EQ(image.GetParamValue(181), 7);
    // The re-read also stores the raw value, so later access to the slot sees what the ECU
    // answered.
    EXPECT_EQ(image.RawValue(181), 7);
    // a plain parameter is not read
    const int before = int(link.readLog.size());
    image.GetParamValue(6);
    EXPECT_EQ(int(link.readLog.size()), before);

    // the status word answers whether it could be read
    EXPECT_EQ(image.GetParamValue(172), 0.0);
    link.reads[172 | W] = {0x1234};
    // The caller gets 1.0 for a successful read, never the word itself; the 0x1234 is found in the
    // slot alone.
    EXPECT_EQ(image.GetParamValue(172), 1.0);
    EXPECT_EQ(image.RawValue(172), 0x1234);
    image.SetAlternateLayout(true);
    link.reads[178 | W] = {0x55};
    EXPECT_EQ(image.GetParamValue(178), 1.0);
    EXPECT_EQ(image.RawValue(178), 0x55);
    image.SetAlternateLayout(false);
    EXPECT_EQ(image.RawValue(172), 0x55);  // one slot for the status word

    // 86: zeroed, re-read, whole minutes
    image.SetRawValue(86, 1, 999);
    // The slot is cleared before the read, so after a failed read the old 999 is gone, unlike 59,
    // which keeps its last value.
    EXPECT_EQ(image.GetParamElement(86, 1), 0.0);
    EXPECT_EQ(image.RawValue(86, 1), 0);
    // 125 / 60 gives 2 whole minutes, and the remaining 5 are dropped.
    link.reads[86 | W] = {125};
    EXPECT_EQ(image.GetParamElement(86, 1), 2.0);
}

TEST_F(ParamImage, WithoutALibraryNothingIsWritten)
{
    TQevConnection none;  // no library name: never loads
    TestImage img(&none, codes);
    // With no link a write counts as refused: result 0, nothing stored and no mark. Direct access
    // to the slot goes on working, as the 12 below shows.
    EXPECT_EQ(img.SetParamValue(6, 3), 0);
    EXPECT_EQ(img.RawValue(6), 0);
    EXPECT_FALSE(img.IsModified());
    img.SetRawValue(6, 0, 12);
    EXPECT_EQ(img.GetParamValue(6), 12);
    EXPECT_EQ(img.GetParamValue(172), 0.0);
}

TEST_F(ParamImage, AccessFlagsOfTheTableMatchTheOperations)
{
    // Runs through both ranges, 0 to 255 and the extended ids. An id without an entry must give
    // NoValue both ways, and one with an entry must answer exactly where its flags say so. A new
    // conversion therefore needs its flag in the table too.
    for (int id = 0; id <= 270; ++id) {
        const TParamEntry *e = TParameterImage::ParamEntry(id);
        const bool value = image.GetParamValue(id) != TParameterImage::NoValue;
        const bool element = image.GetParamElement(id, 0) != TParameterImage::NoValue;
        EXPECT_EQ(value, e && e->byValue) << id;
        EXPECT_EQ(element, e && e->byElement) << id;
    }
}

TEST_F(ParamImage, ReducerCurveFromTheVehicleOrTheTable)
{
    // The first two elements form the pull-up, 0x12 high and 0x34 low. Then come the step 10, the
    // start -20 and the number of points 4. The points of 139 thus lie at -20, -10, 0 and 10
    // degrees, and raw 100, the third, reads as 0.
    const int32_t p138[5] = {0x12, 0x34, 10, -20, 4};
    const int32_t p139[4] = {220, 160, 100, 50};
    for (int i = 0; i < 5; ++i)
        image.SetRawValue(138, i, p138[i]);
    for (int i = 0; i < 4; ++i)
        image.SetRawValue(139, i, p139[i]);
    image.SetRawValue(134, 0, 1 << 5);  // reducer type 1
    image.BuildReducerTempCurve(true);
    EXPECT_EQ(image.ReducerCurve().Count(), 4);
    EXPECT_EQ(image.ReducerCurve().PullUp(), 0x1234);
    EXPECT_EQ(double(image.RawToReducerTemp(100)), 0.0);

    image.SetRawValue(138, 2, 0);  // step 0: the sensor table instead
    image.BuildReducerTempCurve(true);
    EXPECT_EQ(image.ReducerCurve().Count(), 37);  // table 8

    image.BuildReducerTempCurve(false);
    EXPECT_EQ(image.ReducerCurve().Count(), 37);
    image.SetRawValue(134, 0, 0);
    image.BuildReducerTempCurve(false);
    EXPECT_EQ(image.ReducerCurve().Count(), 48);
    // Two ways to the same 34-point table: the feature 0x4000000 alone, or the feature 0x800000
    // together with sub-customer 6. Both go before the sensor type, which is still 0.
    image.features = {0x4000000};
    image.BuildReducerTempCurve(false);
    EXPECT_EQ(image.ReducerCurve().Count(), 34);
    image.features = {0x800000};
    image.subCustomer = 6;
    image.BuildReducerTempCurve(false);
    EXPECT_EQ(image.ReducerCurve().Count(), 34);
}

TEST_F(ParamImage, SubCustomer17WithoutSensorTypeTakesReducerType1)
{
    image.features = {0x800000};
    image.subCustomer = 17;
    // The read succeeds and answers 0, which is a valid type, so the image stays at 0. Only an ECU
    // without the parameter, set up below, gets the forced value.
    link.reads[134 | W] = {0};  // the ECU has parameter 134: nothing forced
    image.BuildReducerTempCurve(false);
    EXPECT_EQ(image.RawValue(134), 0);
    link.absentCodes = {134};
    image.BuildReducerTempCurve(false);
    // 0x20 is 1 << 5, reducer type 1, and so the 37-point table is chosen.
    EXPECT_EQ(image.RawValue(134), 0x20);
    EXPECT_EQ(image.ReducerCurve().Count(), 37);
}

TEST_F(ParamImage, GasCurveBySensorTypeAndEdition)
{
    image.BuildGasTempCurve(0);
    EXPECT_EQ(image.GasCurve().First(), -55);
    // The same sensor type 0 takes another curve once the edition has this feature: the first
    // point moves from -55 to -40.
    image.features = {0x2000};
    image.BuildGasTempCurve(0);
    EXPECT_EQ(image.GasCurve().First(), -40);
    image.setModel(56);
    image.BuildGasTempCurve(2);
    EXPECT_EQ(image.GasCurve().PullUp(), 4700);
    image.BuildGasTempCurve(9);  // no such type: the curve stays
    EXPECT_EQ(image.GasCurve().PullUp(), 4700);
}

TEST_F(ParamImage, ChangeoverAndColdCrankingPoints)
{
    image.BuildReducerTempCurve(false);
    ASSERT_TRUE(image.SetRifTempCambio(2, 40.0));
    const int raw = image.ReducerTempToRaw(40.0);
    ASSERT_EQ(link.writes.size(), 2u);  // the point, then the official flag
    // The extended range sends the descriptor with its full count even for one point; which point
    // is meant travels separately in the index.
    EXPECT_EQ(link.writes[0].descriptor, X | 6 | A | count(6));
    EXPECT_EQ(link.writes[0].a, 2);
    EXPECT_EQ(link.writes[0].value, raw);
    EXPECT_EQ(image.RawValue(261, 2), raw);
    EXPECT_EQ(image.GetRifTempCambio(2), 40);
    EXPECT_TRUE(image.IsModified());
    EXPECT_FALSE(image.IsOfficialConfiguration());

    // refused: marked modified, nothing stored
    image.ClearModified();
    link.writeResult = false;
    EXPECT_FALSE(image.SetRifColdCranking(7, -10.0));
    EXPECT_EQ(image.RawValue(270, 7), 0);
    EXPECT_TRUE(image.IsModified());
    link.writeResult = true;
    ASSERT_TRUE(image.SetRifColdCranking(7, -10.0));
    // The last write is the point itself, because the official flag was already cleared by the
    // first changeover point.
    EXPECT_EQ(link.writes.back().descriptor, X | 15 | A | count(8));
    EXPECT_EQ(image.GetRifColdCranking(7), -10);  // an exact -10 is not shown as -9

    // outside the points: nothing at all
    link.writes.clear();
    image.ClearModified();
    EXPECT_FALSE(image.SetRifTempCambio(6, 20.0));
    EXPECT_FALSE(image.SetRifColdCranking(-1, 20.0));
    EXPECT_TRUE(link.writes.empty());
    EXPECT_FALSE(image.IsModified());
    // Outside the points the getters give 0, not NoValue, so a caller cannot tell a bad index from
    // a real 0 degrees.
    EXPECT_EQ(image.GetRifTempCambio(6), 0);
    EXPECT_EQ(image.GetRifColdCranking(8), 0);
}

TEST_F(ParamImage, DefaultsAndTextsBesideTheImage)
{
    EXPECT_EQ(image.RawValue(121), 2560);
    EXPECT_EQ(image.RawValue(53, 0), 128);
    QByteArray name;
    // The name starts at element 2, after the flag, and ends at the first zero or at the end of
    // the 30 elements.
    for (int i = 2; i < 30 && image.RawValue(53, i); ++i)
        name += char(image.RawValue(53, i));
    EXPECT_EQ(name, "Standard");
    image.SetVersionTexts(QByteArray(25, 'f'), "1.0.0", QByteArray(100, 'w'));
    // Long texts are cut without an error: 25 characters to 19 here, and 100 to 80 for the last
    // one.
    EXPECT_EQ(image.GetFirmwareVersionText().size(), 19);
    EXPECT_EQ(image.GetSoftwareVersionText(), "1.0.0");
    EXPECT_EQ(image.GetPcVersionText().size(), 80);
    EXPECT_TRUE(TParameterImage::IsAlternateLayoutModel(71));
    EXPECT_FALSE(TParameterImage::IsAlternateLayoutModel(55));
}
