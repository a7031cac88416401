// The named accessors against the simulated ECU of the real communication
// library: what lands in the ECU's memory, what the image and the
// configuration marks do, bounds, clamps and the packing of the texts.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>
#include <functional>
#include <vector>

#include "Clock.h"
#include "MessageRecorder.h"
#include "ParamAccessors.h"
#include "SimulatedEcuFixture.h"
#include "WinMessages.h"

namespace {

// The function-local statics are built on the first call and live until the process ends.
// QCoreApplication keeps references to argc and argv, so these must be static as well: ordinary
// locals would dangle once the function returned. Later calls return the same instance, as a
// process may have just one.
QCoreApplication &app()
{
    static int argc = 1;
    static char name[] = "param_accessors_test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

// The using declarations make base class members callable from the test bodies and inherit the
// constructors, so the subclass adds no behaviour of its own to what is tested.
class TestAccessors : public TParamAccessors {
public:
    using TParamAccessors::ClassWriteValue;
    using TParamAccessors::RoundDegrees;
    using TParamAccessors::TParamAccessors;
    using TParamAccessors::TWriteClass;
};

// Joins an accessor image to the simulated ECU of the base fixture. The tests compare two sides:
// what the image returns, and what ecuValue finds in the ECU's memory.
class ParamAccessors : public qevtest::SimulatedEcuFixture {
protected:
    // Brings image and ECU to a common start. The application object is created before the base
    // fixture sets up its side, and both temperature curves are built before any test converts
    // degrees.
    void SetUp() override
    {
        app();
        qevtest::SimulatedEcuFixture::SetUp();
        image.BuildGasTempCurve(1);
        image.BuildReducerTempCurve(false);
        image.SetMainWindow(&window);
        // The ECU holds the image's official "Standard" configuration name.
        for (int i = 0; i < 30; ++i)
            ecu.poke(53, i, image.RawValue(53, i));
    }

    // Puts values straight into the simulated ECU in consecutive elements from first on; the image
    // does not learn of them. A failed ASSERT here leaves just this helper, not the calling test.
    void poke(int code, std::initializer_list<int32_t> values, int first = 0)
    {
        for (int32_t v : values)
            ASSERT_TRUE(sim->PokeValue(code, first++, v));
    }
    // Back to an unmodified official configuration (in the image and the ECU).
    void resetMarks()
    {
        // Setting the official flag also writes parameter 53 in the ECU, which the tests read back
        // as bit 0x80. Call this before refusing writes to 53, otherwise its own assertion fails.
        image.ClearModified();
        ASSERT_TRUE(image.SetOfficialFlag(true));
    }

    // The declaration order matters: image is given the addresses of window and codes, and as the
    // last member it is destroyed first, while both still exist.
    qevtest::MessageRecorder window;
    TParamCodeTables codes;
    TestAccessors image{&connection, codes};
};

using WC = TestAccessors::TWriteClass;

}  // namespace

// Each write class after an accepted and after a refused write: the image,
// the configuration mark, and the official flag in the image and the ECU.
TEST_F(ParamAccessors, WriteClassesAfterAcceptedAndRefusedWrites)
{
    // One row describes one write class. The write and the look at its result are functions, so
    // the same loop can drive setters with quite different signatures.
    struct Case {
        const char *what;
        int code;
        std::function<bool(TestAccessors &)> write;
        std::function<int32_t(TestAccessors &)> stored;  // what the write stores in the image
        int32_t expected;
        bool refusedMarks, refusedClearsOfficial;    // after a refusal
        bool acceptedMarks, acceptedClearsOfficial;  // after acceptance
    };
    // The rows differ mainly in their marks. A refused K write still marks the image and clears
    // the official flag, a refused B write marks without clearing it, and an accepted M write does
    // the same. N leaves both marks alone in either case.
    const Case cases[] = {
        {"A SetGeneralFlag", 3, [](TestAccessors &a) { return a.SetGeneralFlag(0, true); },
         [](TestAccessors &a) { return a.RawValue(3, 0) & 0x100; }, 0x100, false, false, true, true},
        {"B SetLevelThreshold", 37, [](TestAccessors &a) { return a.SetLevelThreshold(2, 10); },
         [](TestAccessors &a) { return a.RawValue(37, 2); }, 245 /* inverted sensor 129 */, true, false, true, true},
        {"K SetKMapCell", 84, [](TestAccessors &a) { return a.SetKMapCell(1, 2, 77); },
         [](TestAccessors &a) { return a.GetKMapCell(1, 2); }, 77, true, true, true, true},
        {"M ClassWriteValue", 6, [](TestAccessors &a) { return a.ClassWriteValue(WC::M, 6, 0, 99); },
         [](TestAccessors &a) { return a.RawValue(6); }, 99, false, false, true, false},
        {"N SetServiceFlag", 227, [](TestAccessors &a) { return a.SetServiceFlag(1, true); },
         [](TestAccessors &a) { return a.RawValue(227, 0); }, 2, false, false, false, false},
    };
    // 129 has bit 7 set, which makes the level sensor inverted: the threshold 10 of row B is then
    // stored as 255 - 10 = 245.
    image.SetRawValue(36, 0, 129);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray code = QByteArray::number(c.code);
        // The refusal names one parameter code, so writes to 53 still get through. That lets
        // resetMarks succeed here, and lets a refused K write clear the official bit in the ECU.
        setSwitch("refuse_write", code.constData());
        resetMarks();
        // Taken before the refused write, because the image must still hold this value afterwards:
        // a value the ECU did not accept may not appear in it.
        const int32_t before = c.stored(image);
        EXPECT_FALSE(c.write(image));
        EXPECT_EQ(c.stored(image), before);
        EXPECT_EQ(image.IsModified(), c.refusedMarks);
        EXPECT_EQ(image.IsOfficialConfiguration(), !c.refusedClearsOfficial);
        EXPECT_EQ(ecuValue(53) & 0x80, c.refusedClearsOfficial ? 0 : 0x80);

        setSwitch("refuse_write", "");
        // The refused half may have left marks behind, as row K does, so the accepted half needs
        // its own reset.
        resetMarks();
        EXPECT_TRUE(c.write(image));
        EXPECT_EQ(c.stored(image), c.expected);
        EXPECT_EQ(image.IsModified(), c.acceptedMarks);
        EXPECT_EQ(image.IsOfficialConfiguration(), !c.acceptedClearsOfficial);
        EXPECT_EQ(ecuValue(53) & 0x80, c.acceptedClearsOfficial ? 0 : 0x80);
    }
}

// Checks where each flag number lands in the two words of parameter 3. The place depends on the
// layout: flag 33 is bit 7 of word 1 normally and bit 9 in the alternate layout, while flag 28
// exists in the alternate layout alone.
TEST_F(ParamAccessors, GeneralFlagBitsByLayout)
{
    struct Case {
        int n;
        bool alt;
        int word, bit;  // word -1: no bit with this layout
    };
    const Case cases[] = {
        {0, false, 0, 8},   {1, false, 0, 1},   {7, true, 0, 15},  {9, false, 1, 1},  {12, false, 0, 3},
        {17, false, 1, 10}, {26, false, 1, 11}, {27, true, 0, 5},  {28, true, 0, 15}, {28, false, -1, 0},
        {29, true, 1, 3},   {30, false, -1, 0}, {30, true, 1, 6},  {32, true, 1, 8},  {33, false, 1, 7},
        {33, true, 1, 9},   {34, false, 1, 8},  {34, true, 1, 10}, {35, true, 1, 11}, {35, false, -1, 0},
        {36, true, -1, 0},  {-1, false, -1, 0},
    };
    // 0x2004 is bits 2 and 13 of word 0, 0x4000 is bit 14 of word 1. With a non-zero background, a
    // setter that overwrote the word instead of changing one bit would be noticed.
    constexpr int32_t kWords[2] = {0x2004, 0x4000};  // bits that no case touches
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "flag " << c.n << (c.alt ? " alternate" : ""));
        image.SetAlternateLayout(c.alt);
        image.SetRawValue(3, 0, kWords[0]);
        image.SetRawValue(3, 1, kWords[1]);
        // The ECU starts from zeros while the image holds the background, so the result shows
        // which side the write is built from. For flag 0 the ECU's words go from 0, 0 to 0x2104,
        // 0x4000: both words are sent, and both come from the image.
        poke(3, {0, 0});
        // Counted after the poke, so that the comparison below covers nothing but the setter.
        const int calls = sim->CallCount();
        EXPECT_EQ(image.SetGeneralFlag(c.n, true), c.word >= 0);
        if (c.word < 0) {
            EXPECT_EQ(sim->CallCount(), calls);  // no ECU write
            EXPECT_FALSE(image.GetGeneralFlag(c.n));
            continue;
        }
        const int32_t bit = 1 << c.bit;
        EXPECT_EQ(ecuValue(3, c.word), kWords[c.word] | bit);
        EXPECT_EQ(ecuValue(3, 1 - c.word), kWords[1 - c.word]);
        EXPECT_TRUE(image.GetGeneralFlag(c.n));
        // Clearing must bring back the exact background, which also shows that setting the flag
        // did not disturb a neighbouring bit.
        EXPECT_TRUE(image.SetGeneralFlag(c.n, false));
        EXPECT_EQ(ecuValue(3, c.word), kWords[c.word]);
        EXPECT_FALSE(image.GetGeneralFlag(c.n));
    }
}

// The second flag group lives in parameter 192, or 193 with the alternate layout, and spans two
// words; the third has a single flag in 250.
TEST_F(ParamAccessors, SecondAndThirdFlagWords)
{
    struct Case {
        int which;  // 2: GeneralFlag2, 3: GeneralFlag3
        int n;
        bool alt;
        int code, word, bit;  // code -1: no bit
    };
    // Flags 0 to 15 fill word 0 and flag 16 starts word 1 at bit 0. Flags 24 and 25 leave that
    // pattern: they sit at bits 15 and 13, not 8 and 9.
    const Case cases[] = {
        {2, 0, false, 192, 0, 0}, {2, 15, true, 193, 0, 15},  {2, 16, false, 192, 1, 0},
        {2, 23, true, 193, 1, 7}, {2, 24, false, 192, 1, 15}, {2, 25, false, 192, 1, 13},
        {2, 26, false, -1, 0, 0}, {3, 0, false, 250, 0, 0},   {3, 1, false, -1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "flag" << c.which << " " << c.n << (c.alt ? " alternate" : ""));
        image.SetAlternateLayout(c.alt);
        auto set = [&](bool on) {
            return c.which == 2 ? image.SetGeneralFlag2(c.n, on) : image.SetGeneralFlag3(c.n, on);
        };
        auto get = [&] { return c.which == 2 ? image.GetGeneralFlag2(c.n) : image.GetGeneralFlag3(c.n); };
        EXPECT_EQ(set(true), c.code >= 0);
        // A flag without a bit reads as false, so one expectation covers both the known and the
        // unknown numbers.
        EXPECT_EQ(get(), c.code >= 0);
        if (c.code >= 0) {
            // Compares the whole word, not just the bit. This works because the rows before it
            // have cleared their own bit again.
            EXPECT_EQ(ecuValue(c.code, c.word), 1 << c.bit);
            EXPECT_TRUE(set(false));
            EXPECT_EQ(ecuValue(c.code, c.word), 0);
        }
    }
}

// Flag 1 is bit 1 of word 0, so the start value 0x0002 means set. Clearing it and setting it again
// must send two notifications with the old states 1 and 0.
TEST_F(ParamAccessors, FuelFlagTellsTheMainWindowFirst)
{
    image.SetRawValue(3, 0, 0x0002);
    ASSERT_TRUE(image.SetGeneralFlag(1, false));
    ASSERT_TRUE(image.SetGeneralFlag(1, true));
    const auto got = window.takeNotify();
    // An ASSERT, because the lines below index the first two entries.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, qev::NotifyFuelChanged);
    EXPECT_EQ(got[0].second, 1);  // the bit before the change
    EXPECT_EQ(got[1].second, 0);
    ASSERT_TRUE(image.SetGeneralFlag(0, true));
    // Flag 0 belongs to the same word but sends nothing. The list is empty here because the
    // earlier takeNotify call already removed the two entries.
    EXPECT_TRUE(window.takeNotify().empty());
}

// Flags 9 and 10 move the meaning of raw temperatures: the degrees stay,
// in every element the curve's change writes again (the first and the last
// of each parameter too).
TEST_F(ParamAccessors, CurveChangeKeepsTheDegrees)
{
    // These values are written while the old gas curve is in force. They sit in several parameters
    // (92, 47 and 117), all of which have to be converted when the curve changes.
    ASSERT_TRUE(image.SetGasTempRef(3, 40));
    // The gas values 10, 15 .. 50 degrees.
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(image.SetGasTempValue(i, 10 + 5 * i));
    ASSERT_EQ(image.SetParamValue(117, 30.0), 1);  // the changeover temperature on the gas curve
    // Goes into the image alone and converts nothing yet, so the values recorded below still
    // belong to the old curve. The new curve takes effect with flag 9.
    image.SetRawValue(134, 0, 2);                  // another gas sensor type
    // Holds the degrees as read back, not as requested: storing them as whole raw numbers may
    // already have shifted a value, and that shift must not count against the conversion.
    int gasValues[9];
    for (int i = 0; i < 9; ++i)
        gasValues[i] = image.GetGasTempValue(i);
    const int32_t oldRaw = ecuValue(92, 3);
    const int32_t oldLastValueRaw = ecuValue(47, 8);
    ASSERT_TRUE(image.SetGeneralFlag(9, true));
    // Without this check the test would also pass if the curve had not changed at all, since the
    // degrees would then stay the same trivially.
    EXPECT_NE(ecuValue(92, 3), oldRaw);
    EXPECT_EQ(ecuValue(92, 3), image.GasTempToRaw(40));
    EXPECT_EQ(image.GetGasTempRef(3), 40);
    EXPECT_NE(ecuValue(47, 8), oldLastValueRaw);  // the last value moves on the new curve too
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(testing::Message() << "gas value " << i);
        // The expected raw value is the old reading converted on the new curve. ECU and image must
        // agree on it, and reading it back may differ by one degree because raw values are whole
        // numbers.
        EXPECT_EQ(ecuValue(47, i), image.GasTempToRaw(gasValues[i]));
        EXPECT_EQ(image.RawValue(47, i), ecuValue(47, i));
        EXPECT_NEAR(image.GetGasTempValue(i), gasValues[i], 1);
    }
    EXPECT_NEAR(image.GetParamValue(117), 30.0, 1.0);

    // Flag 10: the reducer curve comes from the vehicle description.
    const int32_t p138[5] = {0x12, 0x8E, 5, -20, 30};
    // Describes the reducer curve in the image before flag 10 is set, since switching the flag on
    // makes the accessors build the curve from it.
    for (int i = 0; i < 5; ++i)
        image.SetRawValue(138, i, p138[i]);
    // A strictly falling table from 250 down to 250 - 8 * 29 = 18, so the entries stay within a
    // byte and no two are equal.
    for (int i = 0; i < 30; ++i)
        image.SetRawValue(139, i, 250 - 8 * i);
    // One value in each of four places that depend on the reducer curve, written while the old
    // curve still applies.
    ASSERT_TRUE(image.SetReducerTempRef(4, 60));
    ASSERT_TRUE(image.SetMonofuelTemperature(1, 45));
    ASSERT_EQ(image.SetParamElement(231, 2, 50.0), 1);
    ASSERT_TRUE(image.SetRifTempCambio(0, 35));
    // Recorded before the switch, so that the check after it can prove that the raw value really
    // moved.
    const int32_t oldReducerRaw = ecuValue(42, 4);
    ASSERT_TRUE(image.SetGeneralFlag(10, true));
    EXPECT_NE(ecuValue(42, 4), oldReducerRaw);
    EXPECT_EQ(image.GetReducerTempRef(4), 60);
    EXPECT_NEAR(image.GetMonofuelTemperature(1), 45, 1);
    EXPECT_NEAR(image.GetParamElement(231, 2), 50, 1);
    EXPECT_EQ(image.GetRifTempCambio(0), 35);
    // ReducerTempToRaw already works with the new curve here, so 35 degrees must have been written
    // again in the new raw form.
    EXPECT_EQ(ecuValue(261, 0), image.ReducerTempToRaw(35));
}

// Rounding goes to the nearest degree on both sides of zero. Adding 0.5 and truncating would fail
// below zero: -9.7 + 0.5 = -9.2 would become -9 where -10 is expected.
TEST_F(ParamAccessors, RoundedTemperaturesOfNegativeDegrees)
{
    EXPECT_EQ(TestAccessors::RoundDegrees(-10.0L), -10);
    EXPECT_EQ(TestAccessors::RoundDegrees(-9.7L), -10);
    EXPECT_EQ(TestAccessors::RoundDegrees(-9.4L), -9);
    EXPECT_EQ(TestAccessors::RoundDegrees(12.5L), 13);
    // Every breakpoint shows its nearest whole degree, below zero too.
    int negatives = 0;
    // Runs over the raw values 1 to 254 and leaves out the two ends of the byte range.
    for (int raw = 1; raw < 255; ++raw) {
        image.SetRawValue(92, 1, raw);
        const long double t = image.RawToGasTemp(raw);
        // Skips temperatures that lie within 1e-9 of a half degree. There a tiny calculation error
        // decides the direction, and the comparison with lround would be arbitrary.
        if (std::fabs(t - std::floor(t) - 0.5L) < 1e-9L)
            continue;
        // Adds 1 for a temperature below zero. The count is checked after the loop, so the test
        // cannot pass without having met a negative value.
        negatives += t < 0;
        EXPECT_EQ(image.GetGasTempRef(1), int(std::lround(double(t)))) << "raw " << raw;
    }
    EXPECT_GT(negatives, 0);
}

// Values outside 0..255 are clamped and accepted, whereas cells outside the map are refused. The
// two must not be confused: a clamped write reaches the ECU, a refused one does not.
TEST_F(ParamAccessors, KMapClampsAndBounds)
{
    struct Case {
        int rows, cols;  // the counts
        int row, col, value;
        bool accepted;
        int32_t stored;
    };
    // Rows run up to the row count plus one: with 12 rows, row 13 is accepted and 14 refused; with
    // 5 rows, 6 is accepted and 7 refused. Columns must stay below the column count.
    const Case cases[] = {
        {12, 12, 0, 0, -5, true, 0},  {12, 12, 0, 1, 256, true, 255}, {12, 12, 0, 2, 100000, true, 255},
        {12, 12, 13, 11, 7, true, 7}, {12, 12, 14, 0, 7, false, 0},   {12, 12, 0, 12, 7, false, 0},
        {5, 6, 6, 5, 9, true, 9},     {5, 6, 7, 0, 9, false, 0},      {5, 6, 0, 6, 9, false, 0},
        {5, 6, -1, 0, 9, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << "x" << c.cols << " cell " << c.row << "," << c.col);
        ASSERT_TRUE(image.SetKMapSize(c.rows, c.cols));
        // Read after the resize, so any ECU traffic of SetKMapSize stays out of the comparison.
        const int calls = sim->CallCount();
        EXPECT_EQ(image.SetKMapCell(c.row, c.col, c.value), c.accepted);
        EXPECT_EQ(image.GetKMapCell(c.row, c.col), c.stored);
        // A row takes 12 elements however many columns are in use. Cell 6,5 of the 5 x 6 map is
        // therefore element 6 * 12 + 5 = 77.
        if (c.accepted)
            EXPECT_EQ(ecuValue(84, c.row * 12 + c.col), c.stored);
        else
            EXPECT_EQ(sim->CallCount(), calls);
    }
    // Counts outside 1..12 keep the previous ones.
    ASSERT_TRUE(image.SetKMapSize(8, 9));
    // In each pair one count is valid and the other is not. Neither may be taken over, so a
    // half-applied size would show up in the two getters.
    for (auto [r, c] : std::initializer_list<std::pair<int, int>>{{0, 5}, {13, 5}, {5, 0}, {5, 13}}) {
        EXPECT_FALSE(image.SetKMapSize(r, c));
        EXPECT_EQ(image.GetKMapRowCount(), 8);
        EXPECT_EQ(image.GetKMapColCount(), 9);
    }
    // Breakpoints: a column equal to the count is refused; rows up to the count.
    EXPECT_TRUE(image.SetRifGiriK(8, 4500));
    EXPECT_EQ(ecuValue(61, 8), 4500);
    EXPECT_FALSE(image.SetRifGiriK(9, 4500));
    EXPECT_FALSE(image.SetRifGiriK(0, 40000));  // beyond a signed word
    // One raw step is 0.00256, so 2.56 is stored as 2.56 / 0.00256 = 1000.
    EXPECT_TRUE(image.SetRifTempiK(8, 2.56));
    EXPECT_EQ(ecuValue(55, 8), 1000);
    EXPECT_DOUBLE_EQ(image.GetRifTempiK(8), 1000 * 0.00256);
    EXPECT_FALSE(image.SetRifTempiK(9, 1.0));
    EXPECT_EQ(image.GetRifGiriK(9), 0);
}

// The map is divided into load ranges by row and zones by column, and a correction shifts the
// cells of one such area together.
TEST_F(ParamAccessors, CarburationZones)
{
    // Starting both at -1 shows that the call really sets them: left untouched, they would combine
    // to -11.
    int load = -1, zone = -1;
    image.GetKMapCellZone(4, 0, load, zone);
    // Packs both results into one number with the load as the tens digit: 10 is load 1, zone 0,
    // and 31 is load 3, zone 1.
    EXPECT_EQ(load * 10 + zone, 10);
    image.GetKMapCellZone(12, 11, load, zone);
    EXPECT_EQ(load * 10 + zone, 31);
    image.GetKMapCellZone(13, 1, load, zone);
    EXPECT_EQ(load * 10 + zone, 0);

    ASSERT_TRUE(image.SetKMapSize(4, 3));
    // Fills six rows although the count is 4, because rows 4 and 5 are writable too and are needed
    // to see where the correction stops.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 3; ++c)
            ASSERT_TRUE(image.SetKMapCell(r, c, 100));
    // This cell lies inside the corrected area but so near the upper limit that adding 10 would
    // exceed 255.
    ASSERT_TRUE(image.SetKMapCell(3, 2, 250));
    ASSERT_TRUE(image.SetCarbCorrection(1, 1, -3));
    // Adds 10 to the stored correction, giving -3 + 10 = 7, and to the cells of the area, giving
    // 100 + 10 = 110. Row 4, equal to the count, still takes part.
    ASSERT_TRUE(image.AddCarbCorrection(1, 1, 10));  // load 1 (rows 3-5), zone 1 (columns 1..)
    EXPECT_EQ(ecuValue(84, 3 * 12 + 1), 110);
    EXPECT_EQ(ecuValue(84, 4 * 12 + 2), 110);
    // The cell keeps its old value and is not clamped to 255, unlike a direct SetKMapCell with too
    // large a value.
    EXPECT_EQ(ecuValue(84, 3 * 12 + 2), 250);  // 260 would leave the range
    EXPECT_EQ(ecuValue(84, 3 * 12 + 0), 100);  // zone 0
    EXPECT_EQ(ecuValue(84, 2 * 12 + 1), 100);  // load 0
    EXPECT_EQ(ecuValue(84, 5 * 12 + 1), 100);  // row 5 lies beyond the row count
    EXPECT_EQ(image.GetCarbCorrection(1, 1), 7);
    EXPECT_EQ(ecuValue(149, 5), 7);
    // The correction itself is clamped at the lower end of a signed byte, and the call still
    // succeeds.
    EXPECT_TRUE(image.SetCarbCorrection(0, 0, -300));
    EXPECT_EQ(image.GetCarbCorrection(0, 0), -128);
}

// One rule for every road: a setter that stores what the image already
// holds leaves the configuration unmodified and official; a change marks it.
TEST_F(ParamAccessors, OnlyAChangedValueMarksTheConfiguration)
{
    // Stores the starting values. The "same" writes in the table repeat exactly these, so the two
    // lists have to be kept in step.
    ASSERT_TRUE(image.SetGeneralFlag(0, true));
    ASSERT_TRUE(image.SetConfigurationName("Same"));
    ASSERT_TRUE(image.SetConfigurationNotes("SAME"));
    ASSERT_TRUE(image.SetVehicleText(2, "EURO 6"));
    ASSERT_TRUE(image.SetParamValue(6, 12) == 1);
    const struct {
        const char *what;
        std::function<bool(TestAccessors &)> same, other;
    } cases[] = {
        {"class A flag", [](TestAccessors &a) { return a.SetGeneralFlag(0, true); },
         [](TestAccessors &a) { return a.SetGeneralFlag(0, false); }},
        {"configuration name", [](TestAccessors &a) { return a.SetConfigurationName("Same"); },
         [](TestAccessors &a) { return a.SetConfigurationName("Other"); }},
        {"notes", [](TestAccessors &a) { return a.SetConfigurationNotes("SAME"); },
         [](TestAccessors &a) { return a.SetConfigurationNotes("OTHER"); }},
        {"vehicle text", [](TestAccessors &a) { return a.SetVehicleText(2, "EURO 6"); },
         [](TestAccessors &a) { return a.SetVehicleText(2, "EURO 5"); }},
        {"by id", [](TestAccessors &a) { return a.SetParamValue(6, 12) == 1; },
         [](TestAccessors &a) { return a.SetParamValue(6, 13) == 1; }},
    };
    // The order inside the loop matters: "same" runs first, against the values stored above, and
    // must leave both marks alone. Then "other" changes the value and must set them.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        resetMarks();
        EXPECT_TRUE(c.same(image));
        EXPECT_FALSE(image.IsModified());
        EXPECT_TRUE(image.IsOfficialConfiguration());
        // The official flag is checked in the ECU as well as in the image, since an unnecessary
        // write could clear it on one side alone.
        EXPECT_EQ(ecuValue(53) & 0x80, 0x80);
        EXPECT_TRUE(c.other(image));
        EXPECT_TRUE(image.IsModified());
        EXPECT_FALSE(image.IsOfficialConfiguration());
        EXPECT_EQ(ecuValue(53) & 0x80, 0);
    }
}

// The name occupies elements 2 to 29 of parameter 53, which is 28 characters, in the same
// parameter as the official flag. Longer names are cut, and the call still succeeds.
TEST_F(ParamAccessors, ConfigurationNameLengths)
{
    struct Case {
        QByteArray text;
        QByteArray shown;
    };
    // The order is deliberate coverage: a short name after one that fills the field shows whether
    // old characters remain. Each name also differs from the one before it, so every row has to
    // mark the configuration.
    const Case cases[] = {
        {"Talma 1.6 16V", "Talma 1.6 16V"},
        {QByteArray(40, 'x'), QByteArray(28, 'x')},
        {"Abc", "Abc"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.constData());
        resetMarks();
        // Empties the recorder, so that the notifications checked below come from setting the
        // name.
        window.takeNotify();
        ASSERT_TRUE(image.SetConfigurationName(c.text));
        EXPECT_EQ(image.GetConfigurationName(), c.shown);
        // Checks the full field: positions after the end of the text must be zero, or "Abc" would
        // be followed by the x characters of the previous row.
        for (int i = 0; i < 28; ++i)
            EXPECT_EQ(ecuValue(53, 2 + i), i < c.shown.size() ? uint8_t(c.shown[i]) : 0) << i;
        EXPECT_TRUE(image.IsModified());
        EXPECT_FALSE(image.IsOfficialConfiguration());
        const auto got = window.takeNotify();
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back().first, qev::NotifyConfigName);
    }
    // Must come before the refusal, because the official flag is written to parameter 53 too.
    resetMarks();
    setSwitch("refuse_write", "53");
    EXPECT_FALSE(image.SetConfigurationName("Other"));
    // The name from the last row of the table must survive the refused write.
    EXPECT_EQ(image.GetConfigurationName(), "");
    EXPECT_FALSE(image.IsModified());
}

// Unpacks the 48 bytes of parameter 27 into the 64 characters (c + 32).
static QByteArray unpackNotes(const std::function<int32_t(int)> &byte)
{
    QByteArray text;
    // Each group of 3 bytes carries 4 characters of 6 bits, so 16 groups turn 48 bytes into 64
    // characters.
    for (int g = 0; g < 16; ++g) {
        const int b0 = byte(3 * g), b1 = byte(3 * g + 1), b2 = byte(3 * g + 2);
        // The low six bits of the bytes hold the second to fourth characters. The first is spread
        // over the top two bits of each byte: b0 gives its bits 0 and 1, b1 bits 2 and 3, b2 bits
        // 4 and 5.
        const int c0 = ((b0 >> 6) & 3) | ((b1 >> 4) & 0x0C) | ((b2 >> 2) & 0x30);
        for (int c : {c0, b0 & 0x3F, b1 & 0x3F, b2 & 0x3F})
            text.append(char(c + 32));
    }
    return text;
}

// Checks the packing against a hand-worked example first, and then with an independent unpacker,
// so an error made alike in the setter and the getter cannot hide.
TEST_F(ParamAccessors, NotesPacking)
{
    ASSERT_TRUE(image.SetConfigurationNotes("AB"));
    std::vector<int32_t> expected(48, 0);
    // 'A' - 32 is 33 (binary 100001) and 'B' - 32 is 34 (0x22). The low bits 01 of A become 0x40
    // in byte 0, together 0x62, and its top bits 10 become 0x80 in byte 2. Spaces pack to 0, so
    // all other bytes are zero.
    expected[0] = 0x62, expected[2] = 0x80;
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(ecuValue(27, i), expected[size_t(i)]) << i;
    EXPECT_EQ(image.GetConfigurationNotes(), "AB");

    struct Case {
        QByteArray text, stored;
    };
    const QByteArray full = "SERVICE 12/05: FILTER, PLUGS; K MAP +3% (ZONE 2) OK? _^[]\\@#=-!Z";
    ASSERT_EQ(full.size(), 64);
    // The second row stores the same text as the first after being cut, so it also tests that an
    // unchanged result does not mark the configuration.
    const Case cases[] = {
        {full, full},
        {full + "TAIL", full},                // cut to 64
        {"lower case {x}~", "LOWER CASE X"},  // upper-cased; { } ~ dropped
    };
    // Tracks what is stored at the moment, starting with the "AB" written above. It has to be
    // compared with the stored form, not the text passed in.
    QByteArray previous = "AB";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.constData());
        resetMarks();
        ASSERT_TRUE(image.SetConfigurationNotes(c.text));
        EXPECT_EQ(image.GetConfigurationNotes(), c.stored);
        const QByteArray unpacked = unpackNotes([&](int i) { return ecuValue(27, i); });
        // The ECU holds the full 64 characters padded with spaces; the getter returns the text
        // without that padding.
        EXPECT_EQ(unpacked, c.stored.leftJustified(64, ' '));
        EXPECT_EQ(image.RawValue(27, 5), ecuValue(27, 5));
        // Only notes that differ from the stored ones mark the configuration.
        const bool changed = c.stored != previous;
        EXPECT_EQ(image.IsModified(), changed);
        EXPECT_EQ(image.IsOfficialConfiguration(), !changed);
        previous = c.stored;
    }
    resetMarks();
    setSwitch("refuse_write", "27");
    EXPECT_FALSE(image.SetConfigurationNotes("NEW"));
    EXPECT_EQ(image.GetConfigurationNotes(), "LOWER CASE X");
    EXPECT_FALSE(image.IsModified());
}

// Field 2 holds 10 characters and field 5 holds 50. Longer texts are cut and accepted, while the
// numbers 0 and 6 lie outside the valid fields and are refused.
TEST_F(ParamAccessors, VehicleTextsAreCutToTheirFields)
{
    EXPECT_TRUE(image.SetVehicleText(2, "EURO 6d-TEMP-EVAP"));
    EXPECT_EQ(image.GetVehicleText(2), "EURO 6d-TE");
    EXPECT_TRUE(image.SetVehicleText(5, QByteArray(60, 'c')));
    EXPECT_EQ(image.GetVehicleText(5).size(), 50);
    EXPECT_TRUE(image.IsModified());
    EXPECT_FALSE(image.SetVehicleText(0, "x"));
    EXPECT_FALSE(image.SetVehicleText(6, "x"));
}

// Choosing a sensor type also writes its four default thresholds if it has any. For types with bit
// 7 set in the code, the raw value is 255 minus the threshold: 199 is stored as 56.
TEST_F(ParamAccessors, LevelSensorTypesAndThresholds)
{
    struct Case {
        int index;
        int code;
        std::vector<int> thresholds;  // empty: none written
        std::vector<int32_t> raw;
    };
    const Case cases[] = {
        {0, 129, {199, 140, 93, 39}, {56, 115, 162, 216}},  // inverted
        {1, 2, {17, 44, 77, 100}, {17, 44, 77, 100}},
        {6, 136, {183, 163, 127, 43}, {72, 92, 128, 212}},
        {7, 4, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        // Image and ECU both start with 1 to 4, values that no default uses, so a type without
        // thresholds can be seen to leave all four alone.
        poke(37, {1, 2, 3, 4});
        for (int i = 0; i < 4; ++i)
            image.SetRawValue(37, i, i + 1);
        ASSERT_TRUE(image.SetLevelSensorType(c.index));
        EXPECT_EQ(ecuValue(36), c.code);
        EXPECT_EQ(image.GetLevelSensorType(), c.index);
        // The inversion follows from bit 7 of the code alone: 129 and 136 have it, 2 and 4 do not.
        EXPECT_EQ(image.IsLevelSensorInverted(), (c.code & 0x80) != 0);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(ecuValue(37, i), c.raw.empty() ? i + 1 : c.raw[size_t(i)]);
            if (!c.thresholds.empty()) {
                EXPECT_EQ(image.GetLevelThreshold(i), c.thresholds[size_t(i)]);
            }
        }
    }
    // Invalid arguments must be turned down before anything is sent, so the number of ECU calls
    // may not change.
    const int calls = sim->CallCount();
    EXPECT_FALSE(image.SetLevelSensorType(13));
    EXPECT_FALSE(image.SetLevelThreshold(0, 256));
    EXPECT_FALSE(image.SetLevelThreshold(0, -1));
    EXPECT_FALSE(image.SetLevelThreshold(4, 10));
    EXPECT_EQ(sim->CallCount(), calls);
    EXPECT_EQ(image.GetLevelThreshold(4), 0);
    // A code that belongs to no list entry gives -1, not the index of some neighbouring type.
    image.SetRawValue(36, 0, 77);
    EXPECT_EQ(image.GetLevelSensorType(), -1);
}

// One word holds both the changeover rpm and the mode: an even value is mode 0, the same value
// plus 1 is mode 1, and 0 is mode 2. As 0 has no room for the rpm, the accessor object remembers
// it.
TEST_F(ParamAccessors, ChangeoverMode)
{
    struct Step {
        int mode;
        bool accepted;
        int32_t word;  // in the ECU afterwards
        int shown;
    };
    struct Case {
        const char *what;
        int32_t stored;
        std::vector<Step> steps;
    };
    // In the third row 1800 becomes 1801, then 0, and returns as 1800 from memory. In the fourth,
    // the second change to mode 2 must not replace the remembered 2400 with 0. With nothing stored
    // or remembered, 1600 is used.
    const Case cases[] = {
        {"nothing stored or kept", 0, {{0, true, 1600, 0}, {1, true, 1601, 1}}},
        {"mode 1 from nothing", 0, {{1, true, 1601, 1}}},
        {"rpm kept while on gas", 1800, {{1, true, 1801, 1}, {2, true, 0, 2}, {0, true, 1800, 0}}},
        {"start on gas twice keeps the rpm", 2400, {{2, true, 0, 2}, {2, true, 0, 2}, {1, true, 2401, 1}}},
        {"other modes do nothing", 2000, {{3, false, 2000, 0}, {-1, false, 2000, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, because the remembered rpm lives in the object and would
        // otherwise carry over into the next row.
        TestAccessors fresh(&connection, codes);
        fresh.SetRawValue(16, 0, c.stored);
        poke(16, {c.stored});
        for (const Step &s : c.steps) {
            SCOPED_TRACE(s.mode);
            EXPECT_EQ(fresh.SetChangeoverMode(s.mode), s.accepted);
            EXPECT_EQ(ecuValue(16), s.word);
            EXPECT_EQ(fresh.GetChangeoverMode(), s.shown);
        }
    }
}

// The voltages are stored on a scale of 255 steps for 5 V, rounded: 1.35 V is 1.35 * 51 = 68.85,
// stored as 69.
TEST_F(ParamAccessors, LambdaTypeDefaults)
{
    image.SetRawValue(4, 0, 4);  // index 3
    ASSERT_TRUE(image.ApplyLambdaTypeThresholds());
    EXPECT_EQ(ecuValue(5), 69);   // 1.35 V
    EXPECT_EQ(ecuValue(72), 41);  // 0.8 V
    EXPECT_EQ(ecuValue(71), 82);  // 1.6 V
    ASSERT_TRUE(image.ApplyLambdaTypeMapDefaults());
    EXPECT_EQ(ecuValue(130, 11), 69);
    // Element 35 is 2 * 12 + 11, so the defaults are shown to reach the third row of twelve cells.
    EXPECT_EQ(ecuValue(112, 35), 69);

    struct Case {
        int code;
        int32_t raw;  // of every reference and emissions cell
        double shown;
    };
    // Code 136 has bit 7 set and shows 127 - raw, so its default of 127 reads as 0. The other two
    // show volts: raw 26 is about 0.51 V.
    const Case cases[] = {{2, 26, 26 * 5.0 / 255}, {136, 127, 0.0}, {25, 128, 128 * 5.0 / 255}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        image.SetRawValue(4, 0, c.code);
        ASSERT_TRUE(image.ApplyLambdaTypeMapDefaults());
        EXPECT_EQ(ecuValue(130, 0), c.raw);
        EXPECT_EQ(ecuValue(112, 2 * 12 + 7), c.raw);
        EXPECT_DOUBLE_EQ(image.GetLambdaRefValue(0), c.shown);
    }
    // With bit 7 the references are 127 - raw, clamped to -127..127.
    image.SetRawValue(4, 0, 136);
    // -200 is first clamped to -127 and then stored as 127 - (-127) = 254.
    ASSERT_TRUE(image.SetLambdaRefValue(3, -200));
    EXPECT_EQ(ecuValue(130, 3), 254);
    EXPECT_EQ(image.GetLambdaRefValue(3), -127);
    // A type without defaults makes both calls fail.
    image.SetRawValue(4, 0, 5);
    EXPECT_FALSE(image.ApplyLambdaTypeThresholds());
    EXPECT_FALSE(image.ApplyLambdaTypeMapDefaults());
}

// The probe count comes from bit 2 of flag word 0: clear means two probes, set means one.
TEST_F(ParamAccessors, LambdaProbes)
{
    image.SetRawValue(3, 0, 0);
    EXPECT_EQ(image.GetLambdaProbeCount(), 2);
    ASSERT_TRUE(image.SetLambdaProbeCount(1));
    EXPECT_EQ(ecuValue(3) & 4, 4);
    EXPECT_FALSE(image.HasSecondLambdaProbe());
    EXPECT_FALSE(image.HasLambdaProbe(2));  // availability flag clear: from the count
    EXPECT_TRUE(image.HasLambdaProbe(1));

    struct Case {
        int probe, kind;
        int32_t raw;
    };
    // The rows build on each other in one byte, with probe 1 in the low four bits and probe 2 in
    // the high four. Kinds 0, 1 and 2 are stored as 0, 1 and 3, so the byte runs 0x03, 0x13, 0x10,
    // 0x30.
    const Case cases[] = {{1, 2, 0x03}, {2, 1, 0x13}, {1, 0, 0x10}, {2, 2, 0x30}};
    for (const Case &c : cases) {
        ASSERT_TRUE(image.SetLambdaProbeType(c.probe, c.kind));
        EXPECT_EQ(ecuValue(171), c.raw);
        EXPECT_EQ(image.GetLambdaProbeType(c.probe), c.kind);
    }
    EXPECT_FALSE(image.SetLambdaProbeType(3, 1));
    EXPECT_FALSE(image.SetLambdaProbeType(1, 3));
    // Once the parameter is available, the types decide instead of the count. The byte is 0x30
    // now, so probe 1 is absent and probe 2 present, the reverse of the answers above.
    image.SetParamAvailable(171, true);
    EXPECT_FALSE(image.HasLambdaProbe(1));
    EXPECT_TRUE(image.HasLambdaProbe(2));
    EXPECT_FALSE(image.HasLambdaProbe(0));
}

TEST_F(ParamAccessors, InjectionSequenceAcquisition)
{
    // Marks a slot without an injector.
    constexpr int U = 182;
    struct Case {
        const char *what;
        std::vector<int32_t> detected;
        int result;
    };
    // With four cylinders, slots 0 to 3 are in use. The second row also has an unused value in
    // slot 3, yet expects -3: the duplicate is reported first.
    const Case cases[] = {
        {"good", {3, 2, 1, 0, U, U, U, U}, 0},
        {"a cylinder twice", {0, 1, 1, U, U, U, U, U}, -3},
        {"a value above 7", {0, 1, 9, 3, U, U, U, U}, -4},
        {"unused value in a used slot", {0, 1, U, 3, U, U, U, U}, -5},
    };
    image.SetRawValue(52, 0, 3);  // four cylinders ("4 cilindri" writes raw 3)
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Fills the target with a value that differs from the detected ones, so a rejected
        // sequence can be seen to leave parameter 13 as it was.
        poke(13, {7, 7, 7, 7, 7, 7, 7, 7});
        for (int i = 0; i < 8; ++i)
            ASSERT_TRUE(sim->PokeValue(14, i, c.detected[size_t(i)]));
        EXPECT_EQ(image.AcquireInjectionSequence(), c.result);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(ecuValue(13, i), c.result == 0 ? c.detected[size_t(i)] : 7) << i;
    }
    // The 3 is from the accepted first row; the three rejected sequences have not changed the
    // image either.
    EXPECT_EQ(image.GetInjectionSequence(0, 0), 3);
    // If parameter 14 cannot be read at all, the result is -2, distinct from the codes for bad
    // contents.
    setSwitch("absent", "14");
    EXPECT_EQ(image.AcquireInjectionSequence(), -2);
}

// What the ECU finds for each cylinder count of the CAMBIO list passes the
// table check: each fired slot has its injector, the others none.
TEST_F(ParamAccessors, AcquisitionOfTheEcuFitsTheTableOfEveryCylinderCount)
{
    qev::FakeClock clock;
    // The simulated ECU now runs on test time, so the acquisition finishes through clock.advance
    // without real waiting.
    ecu.useClock(&clock);
    for (int cylinders : {2, 3, 4, 5, 6, 8}) {
        SCOPED_TRACE(cylinders);
        const int raw = cylinders - 1;  // the list's object is raw + 1
        // The cylinder count goes to both sides: the ECU needs it to produce the sequence, and the
        // image needs it to choose the table it checks against.
        image.SetRawValue(52, 0, raw);
        ASSERT_TRUE(sim->PokeValue(52, 0, raw));
        clock.advance(3000);
        // The speed follows the first byte with its low byte first: 0xB8 + 0x0B * 256 = 3000.
        uint8_t start[5] = {0, 0xB8, 0x0B, 0, 0};  // at 3000 rpm
        int32_t len = 3;
        ASSERT_TRUE(link->SendCommand(39, start, &len, 5, 5));
        clock.advance(3000);
        ASSERT_EQ(image.AcquireInjectionSequence(), 0);
        int used = 0;
        // Counts slots that the table marks as used and for which an injector was found. The total
        // must equal the number of cylinders.
        for (int s = 0; s < 8; ++s)
            used += image.IsSequenceSlotUsed(s) && image.GetInjectionSequence(0, s) != 182;
        EXPECT_EQ(used, cylinders);
    }
    // The ECU belongs to the fixture and outlives the local clock, so it must let go of the
    // pointer before the test ends.
    ecu.useClock(nullptr);
}

// Parameter 13 holds the petrol sequence in elements 0 to 7 and the gas sequence in 8 to 15. Gas
// entries are bit masks, normally 1 shifted by the petrol number.
TEST_F(ParamAccessors, InjectionSequenceDefaultsAndAdvance)
{
    constexpr int U = 182;
    image.SetRawValue(52, 0, 4);  // five cylinders: table row 3
    ASSERT_TRUE(image.SetDefaultInjectionSequence());
    // Slot 2 has two bits, 12 = 4 + 8. Slots marked U on the petrol side have a gas mask of 0,
    // which is what makes them count as unused.
    const int32_t petrol[8] = {0, 1, 2, U, 4, 5, U, U}, gas[8] = {1, 2, 12, 0, 16, 32, 0, 0};
    for (int s = 0; s < 8; ++s) {
        EXPECT_EQ(ecuValue(13, s), petrol[s]) << s;
        EXPECT_EQ(ecuValue(13, 8 + s), gas[s]) << s;
        EXPECT_EQ(image.IsSequenceSlotUsed(s), gas[s] != 0);
    }
    // This variant writes plain petrol numbers into the gas half instead of bit masks.
    ASSERT_TRUE(image.SetDefaultInjectionSequence2());
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ(ecuValue(13, 8 + s), petrol[s]) << s;

    // Eight cylinders fired in order: one step gives each slot the next cylinder's bits.
    image.SetRawValue(52, 0, 7);
    // Restores the bit masks, since the previous variant left plain numbers in the gas half.
    ASSERT_TRUE(image.SetDefaultInjectionSequence());
    ASSERT_TRUE(image.AdvanceGasSequence(1));
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ(ecuValue(13, 8 + s), 1 << ((s + 1) % 8)) << s;
    // 10 steps on 8 slots amount to 2. The expected result is 2 steps from the petrol order, not
    // 3, so each call starts afresh instead of adding to the previous advance.
    ASSERT_TRUE(image.AdvanceGasSequence(8 + 2));  // a full turn and two steps
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ(ecuValue(13, 8 + s), 1 << ((s + 2) % 8)) << s;

    // The alternate layout travels under 160; a petrol value with no slot fails.
    image.SetAlternateLayout(true);
    // Replaces the petrol number 0 in slot 0 with 5, so the number 0 is missing from the sequence
    // and the next advance has nothing to match it with.
    ASSERT_TRUE(image.SetInjectionSequence(0, 0, 5));
    EXPECT_EQ(ecuValue(160, 0), 5);
    EXPECT_FALSE(image.AdvanceGasSequence(1));  // value 0 is no slot's any more
    EXPECT_FALSE(image.SetInjectionSequence(2, 0, 1));
    EXPECT_FALSE(image.SetInjectionSequence(0, 8, 1));
}

// Hours are stored in thirds and limited to 60000 units: 25000 hours would be 75000 and are cut to
// 60000, which reads back as 20000. A PIN outside 0..0x9999 becomes 0, and texts are cut to 20
// characters.
TEST_F(ParamAccessors, ServiceBlockClampsAndPinLimit)
{
    struct Case {
        int hours, pin;
        QByteArray text;
        int units, storedPin;
        QByteArray storedText;
    };
    const Case cases[] = {
        {25000, 0x9999 + 1, "Garage Rossi", 60000, 0, "Garage Rossi"},
        {-5, -1, "", 0, 0, ""},
        {100, 0x9999, QByteArray(30, 'T'), 300, 0x9999, QByteArray(20, 'T')},
        {1, 1234, "x", 3, 1234, "x"},
    };
    // Sets flags 0 and 2 in the image. Writing the block sends the flags along, so they must come
    // out unchanged after every row.
    image.SetRawValue(227, 0, 0x05);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hours);
        ASSERT_TRUE(image.WriteServiceBlock(c.hours, c.pin, c.text));
        // Units and PIN are each split over two elements with the low byte first: 60000 is 0xEA60,
        // stored as 0x60 and then 0xEA.
        EXPECT_EQ(ecuValue(227, 1) | (ecuValue(227, 2) << 8), c.units);
        EXPECT_EQ(ecuValue(227, 3) | (ecuValue(227, 4) << 8), c.storedPin);
        EXPECT_EQ(ecuValue(227, 0), 0x05);  // the flags as the image holds them
        EXPECT_EQ(image.GetServiceHours(), c.units / 3);
        EXPECT_EQ(image.GetServicePin(), c.storedPin);
        EXPECT_EQ(image.GetServiceText(), c.storedText);
    }
    EXPECT_FALSE(image.IsModified());  // class N
    EXPECT_TRUE(image.GetServiceFlag(2));
    EXPECT_FALSE(image.SetServiceFlag(3, true));

    setSwitch("refuse_write", "227");
    EXPECT_FALSE(image.WriteServiceBlock(5, 5, "no"));
    // After a refused write the text of the last accepted row must still be there.
    EXPECT_EQ(image.GetServiceText(), "x");

    // Poked into the ECU alone, so the value 6 can reach the image through ReadServiceCounters and
    // no other way.
    poke(237, {4, 5, 6});
    EXPECT_TRUE(image.ReadServiceCounters());
    EXPECT_EQ(image.RawValue(237, 2), 6);
    setSwitch("absent", "237");
    EXPECT_FALSE(image.ReadServiceCounters());
}

// These accessors ask the ECU first. Requesting injector type 1 fetches the whole parameter, which
// is why element 0 of the image holds 33 afterwards.
TEST_F(ParamAccessors, ReadersOfTheEcu)
{
    poke(148, {33, 40});
    EXPECT_EQ(image.GetInjectorType(1), 40);
    EXPECT_EQ(image.RawValue(148, 0), 33);
    EXPECT_EQ(image.GetInjectorType(2), 0);
    EXPECT_TRUE(image.ReadIdentificationBlock());
    EXPECT_TRUE(image.HasAdaptivityRpmThreshold());
    // The answer depends on whether the ECU has parameter 239, so the same call turns from true to
    // false once it is absent.
    setSwitch("absent", "239");
    EXPECT_FALSE(image.HasAdaptivityRpmThreshold());
    image.SetRawValue(21, 0, 7);
    image.SetRawValue(26, 0, 3);
    EXPECT_EQ(image.GetEcuSubVersion(), 7);
    EXPECT_TRUE(image.GetTpsTypeBit0());
    EXPECT_EQ(image.GetBaseClock(), 2560);
}

// Each member is tested in three states: its own bits clear and all others set, its bit alone set
// in its byte, and the same bit with the block unavailable.
TEST_F(ParamAccessors, CapabilityBitsNeedTheBlock)
{
    using Member = bool (TParamAccessors::*)() const;
    struct Case {
        Member member;
        int byte, mask;
        // Needed when a member accepts more than one bit. To expect false, all of its bits have to
        // be clear, not just the one its row tests.
        int all = 0;  // every bit the member reads (0: the mask)
    };
    // HasLambdaScopeSeries has two rows because either of the bits 0x04 and 0x08 is enough by
    // itself.
    const Case cases[] = {
        {&TParamAccessors::HasLambdaScopeSeries, 1, 0x04, 0x0C},
        {&TParamAccessors::HasLambdaScopeSeries, 1, 0x08, 0x0C},
        {&TParamAccessors::HasInjectorHeating, 6, 0x01},
        {&TParamAccessors::HasValvetronikMultiAir, 6, 0x80},
        {&TParamAccessors::HasTwoCylinderOptions, 7, 0x10},
        {&TParamAccessors::HasStartAndStop, 7, 0x40},
        {&TParamAccessors::HasEmergencyStarts, 8, 0x01},
        {&TParamAccessors::HasTankEmptying, 8, 0x80},
        {&TParamAccessors::HasCurrentFeedback, 9, 0x01},
        {&TParamAccessors::HasAdvancedCalibration, 9, 0x08},
        {&TParamAccessors::HasAutoGasPressureCompensation, 9, 0x40},
        {&TParamAccessors::HasHotGasStartTemperature, 10, 0x20},
        {&TParamAccessors::HasBafPanel, 10, 0x80},
        {&TParamAccessors::HasMilBackSwitch, 11, 0x01},
        {&TParamAccessors::HasInjectionModeOption1018, 11, 0x40},
        {&TParamAccessors::HasBatteryDividerRatio, 12, 0x01},
        {&TParamAccessors::HasInjectorExclusion, 12, 0x02},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "byte " << c.byte << " mask " << c.mask);
        // Sets everything except the bits the member reads; for the first row byte 1 becomes 0xF3.
        // A member that looked at a wrong bit or byte would then answer true.
        for (int i = 0; i < 30; ++i)
            image.SetRawValue(194, i, i == c.byte ? 0xFF & ~(c.all ? c.all : c.mask) : 0xFF);
        image.SetCapabilityAvailable(true);
        EXPECT_FALSE((image.*c.member)());
        image.SetRawValue(194, c.byte, c.mask);
        EXPECT_TRUE((image.*c.member)());
        // The bit is still set here, so the false answer can come from the availability mark
        // alone.
        image.SetCapabilityAvailable(false);
        EXPECT_FALSE((image.*c.member)());
    }
}
