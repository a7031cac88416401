// The diagnosis screen's decisions: fault texts, injector masks and captions,
// positions, panels, times, and the cut-out and keep-alive link sequences.
#include <gtest/gtest.h>

#include <QLocale>

#include "Clock.h"
#include "DiagnosiRules.h"
#include "RecordingLink.h"

using namespace diagnosi;

namespace {

QString fakeText(int id)
{
    if (id == kUnnamedFaultTextId)
        return QStringLiteral("Fault byte %1 bit %2");
    return QStringLiteral("T%1").arg(id);
}

}  // namespace

TEST(DiagnosiRules, FaultTextList)
{
    const QStringList plain = FaultTextList(false, false, fakeText);
    ASSERT_EQ(plain.size(), kFaultCount);
    EXPECT_EQ(plain[0], "T249");
    EXPECT_EQ(plain[3], "T252");
    EXPECT_EQ(plain[19], "T1097");
    // Indexes beyond the named ones name their byte and bit.
    EXPECT_EQ(plain[20], "Fault byte 2 bit 4");
    EXPECT_EQ(plain[24], "Fault byte 3 bit 0");
    EXPECT_EQ(plain[39], "Fault byte 4 bit 7");

    const QStringList dtc = FaultTextList(true, false, fakeText);
    EXPECT_EQ(dtc[0], "T249");  // its codes come with the row
    EXPECT_EQ(dtc[2], "P0231 - T251");
    EXPECT_EQ(dtc[11], "P0181 - T862");
    EXPECT_EQ(dtc[12], "T863");
    EXPECT_EQ(dtc[24], "Fault byte 3 bit 0");

    EXPECT_EQ(FaultTextList(true, true, fakeText)[3], "T868");
}

TEST(DiagnosiRules, RemapInjectorMask)
{
    const struct {
        int cylinders, mask, remapped;
    } cases[] = {
        {2, 0x3FF, 0xFF},  {8, 0x1F0, 0xF0},  {5, 0x11, 0x09},   {6, 0x77, 0x3F},
        {10, 0x201, 0x201}, {10, 0x100, 0x10}, {10, 0x10, 0x20}, {10, 0xF0, 0x1E0},
        {7, 0xFF, 0},       {0, 0xFF, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RemapInjectorMask(c.mask, c.cylinders), c.remapped) << c.cylinders << " " << c.mask;
}

TEST(DiagnosiRules, InjectorCaption)
{
    EXPECT_EQ(InjectorCaption("Gas", 0x201, true), "P0201 P0210 - Gas (1, 10)");
    EXPECT_EQ(InjectorCaption("Gas", 0x09, false), "Gas (1, 4)");
    EXPECT_EQ(InjectorCaption("Gas", 0, true), "Gas");
    EXPECT_EQ(InjectorCaption("Gas", 0x400, true), "Gas");  // beyond position L
}

TEST(DiagnosiRules, PositionsByCylinderCode)
{
    using P = std::array<bool, kPositionCount>;
    //                         A  B  C  D  E  F  G  H  I  L
    EXPECT_EQ(InjectorPositions(2, false), (P{1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(InjectorPositions(3, false), (P{1, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(InjectorPositions(4, false), (P{1, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(InjectorPositions(6, false), (P{1, 1, 1, 0, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(InjectorPositions(8, false), (P{1, 1, 1, 1, 1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(InjectorPositions(10, false), (P{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(InjectorPositions(8, true), (P{1, 1, 0, 0, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(PositionCaption(4, false), "A");
    EXPECT_EQ(PositionCaption(4, true), "C");
    EXPECT_EQ(PositionCaption(5, true), "D");
    EXPECT_EQ(PositionCaption(8, false), "E");
    EXPECT_EQ(PositionLetter(9), "L");
    EXPECT_EQ(PositionTop(8), 155);  // I closes the first bank
}

TEST(DiagnosiRules, PanelsShown)
{
    EXPECT_TRUE(CutOutAvailable(55, 2, false, false));
    EXPECT_FALSE(CutOutAvailable(55, 1, false, false));
    EXPECT_FALSE(CutOutAvailable(55, 3, true, false));
    EXPECT_TRUE(CutOutAvailable(99, 0, true, false));
    EXPECT_TRUE(CutOutAvailable(93, 0, true, true));
    EXPECT_FALSE(CutOutAvailable(93, 0, true, false));

    EXPECT_TRUE(OperatingTimesShown(0, 0));
    EXPECT_TRUE(OperatingTimesShown(0, 0x8000));  // about 546 hours of petrol
    EXPECT_TRUE(OperatingTimesShown(0, 0xFFFE));
    EXPECT_FALSE(OperatingTimesShown(0, 0xFFFF));
    EXPECT_FALSE(OperatingTimesShown(ecu::kStatusAbsent, 0));
}

TEST(DiagnosiRules, TimesAndNumbers)
{
    EXPECT_EQ(HoursMinutes(59), "0:59");
    EXPECT_EQ(HoursMinutes(60), "1:00");
    EXPECT_EQ(HoursMinutes(125), "2:05");
    EXPECT_EQ(HoursMinutes(-3), "0:00");

    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Italian));
    EXPECT_EQ(FormatFixed(12.345678, 4, 2), "12,35");
    EXPECT_EQ(FormatFixed(123.456, 4, 2), "123,50");
    EXPECT_EQ(FormatFixed(0.0, 4, 2), "0,00");
    EXPECT_EQ(InjectionTimeText(0xFFFF, 2560), "0,00");
    // 2560 x 0.00025 x 0.004 x 1000 = 2.56 ms
    EXPECT_EQ(InjectionTimeText(1000, 2560), "2,56");
    QLocale::setDefault(QLocale(QLocale::English));
    EXPECT_EQ(FormatFixed(-0.0001, 4, 2), "0.00");
    EXPECT_EQ(InjectionTimeText(1000, 2560), "2.56");
    QLocale::setDefault(saved);
}

TEST(DiagnosiRules, CutOutWritesOnlyAfterAGoodRead)
{
    const uint32_t d = 172 | ecu::kDescWord;
    qevtest::RecordingLink link;
    link.reads[d] = {0x0F};
    // ON on C clears bit 2 only; OFF on E sets bit 4; both keep the rest as read.
    EXPECT_TRUE(WriteCutOut(link, d, 0x04, false));
    EXPECT_TRUE(WriteCutOut(link, d, 0x10, true));
    ASSERT_EQ(link.writes.size(), 2u);
    EXPECT_EQ(link.writes[0].descriptor, d);
    EXPECT_EQ(link.writes[0].value, 0x0B);
    EXPECT_EQ(link.writes[1].value, 0x1F);

    // A failed read (a timeout, or the ECU lacks the item) writes nothing.
    link.clear();
    link.reads.clear();
    link.fillReads = false;
    EXPECT_FALSE(WriteCutOut(link, d, 0x04, false));
    link.fillReads = true;
    link.absentCodes.insert(172);
    EXPECT_FALSE(WriteCutOut(link, d, 0x04, true));
    EXPECT_TRUE(link.writes.empty());

    // A refused write is told.
    link.absentCodes.clear();
    link.writeResult = false;
    bool refused = false;
    EXPECT_TRUE(WriteCutOut(link, d, 0x04, true, &refused));
    EXPECT_TRUE(refused);
}

namespace {

// A link whose Connect fails until `failures` calls have been made.
class FlakyLink : public qevtest::RecordingLink {
public:
    int failures = 0;
    int connects = 0;
    bool Connect() override { return ++connects > failures; }
};

}  // namespace

TEST(DiagnosiRules, KeepAliveRetriesForFourSeconds)
{
    qev::FakeClock clock;
    FlakyLink link;
    link.failures = 1000;
    EXPECT_FALSE(KeepAlive(link, clock));
    // The first attempt, then one every 500 ms up to 4000 ms after it.
    EXPECT_EQ(clock.sleptMs, 4000);
    EXPECT_EQ(link.connects, 9);

    FlakyLink good;
    good.failures = 2;
    qev::FakeClock clock2;
    EXPECT_TRUE(KeepAlive(good, clock2));
    EXPECT_EQ(good.connects, 3);
    EXPECT_EQ(clock2.sleptMs, 1000);
}
