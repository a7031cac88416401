// The fault codes of the return-to-petrol list: the checks of a typed code,
// its conversions, and the list read packed and written back.
#include <gtest/gtest.h>

#include "FaultCodes.h"

using namespace faultcodes;

TEST(FaultCodes, TypedCodeChecks)
{
    const QStringList listed = {QStringLiteral("P0420"), QStringLiteral("P0171")};
    const struct {
        const char *text;
        int message;
    } cases[] = {
        {"p0430", 0},   {"P1A2F", 0},    {"P042", 997},  {"P04201", 997}, {"", 997},
        {"X0420", 998}, {"p0420", 999},  {"P0420", 999}, {"P04G0", 1000}, {"P 420", 1000},
        {"P0000", 1000},  // 0 marks an empty element: it would be lost
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckFaultCode(QString::fromLatin1(c.text), listed), c.message) << c.text;
}

TEST(FaultCodes, Conversions)
{
    EXPECT_EQ(ParseFaultCode(QStringLiteral("p0420")), 0x0420);
    EXPECT_EQ(ParseFaultCode(QStringLiteral("P1A2F")), 0x1A2F);
    EXPECT_EQ(ParseFaultCode(QStringLiteral("P04G0")), 0x04);  // up to the first other character
    EXPECT_EQ(ParseFaultCode(QStringLiteral("P")), 0);
    EXPECT_EQ(FormatFaultCode(0x00A1), QStringLiteral("P00A1"));
    EXPECT_EQ(FormatFaultCode(0x0420), QStringLiteral("P0420"));
    EXPECT_EQ(FormatFaultCode(0xFFFF), QStringLiteral("PFFFF"));
}

TEST(FaultCodes, StoredListPackedAndRewritten)
{
    std::array<int, ListSize> stored{};
    stored[0] = 0x0420;
    stored[2] = 0x0171;  // a gap before it
    stored[5] = 0x0300;
    const TStoredList list = ReadStoredList(stored);
    EXPECT_EQ(list.codes, (QStringList{"P0420", "P0171", "P0300"}));
    EXPECT_EQ(list.countAtOpen, 6);
    // One code removed: the list is written packed and the rest of what it
    // held cleared; elements above are not written.
    const auto out = ElementsToWrite({"P0171", "P0300"}, list.countAtOpen);
    const std::array<int, 8> head = {0x0171, 0x0300, 0, 0, 0, 0, -1, -1};
    for (size_t i = 0; i < head.size(); ++i)
        EXPECT_EQ(out[i], head[i]) << i;
    EXPECT_EQ(ReadStoredList({}).countAtOpen, 0);
    // A full list.
    QStringList twenty;
    for (int i = 1; i <= ListSize; ++i)
        twenty.append(FormatFaultCode(i));
    const auto full = ElementsToWrite(twenty, 3);
    EXPECT_EQ(full[19], 20);
}
