/*
 * Checks the text records TCommandScript writes to a QIODevice, byte for byte. A table of cases
 * runs each record type through an in-memory QBuffer, and further tests feed the writers from a
 * built TSensorCurve and a loaded TPersonalisation. The rest cover refused input and the choice of
 * the scramble key. Tests share only the constant kCurve34, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <functional>
#include <vector>

#include "CommandScript.h"
#include "Personalisation.h"
#include "SensorCurves.h"

namespace {

struct RecordCase {
    const char *name;
    // Called twice per case, with an open buffer and with a null device, so it must keep no state
    // between calls.
    std::function<bool(QIODevice *)> write;
    QByteArray expected;
};

// Falls by 7 per point from 250 to 250 - 33 * 7 = 19, so no point is negative or repeated.
const std::vector<int32_t> kCurve34 = [] {
    std::vector<int32_t> p;
    for (int i = 0; i < 34; ++i)
        p.push_back(250 - i * 7);
    return p;
}();

}  // namespace

TEST(CommandScript, Records)
{
    using S = TCommandScript;
    // The trailing 99 is surplus: code 0x3100 takes three values and the T1 case two, so it must
    // not appear in either record.
    const std::vector<int32_t> v123 = {1, 2, 3, 99};
    const std::vector<int32_t> negative = {-1, 0x7FFFFFFF};
    // In the F3 and F4 codes the digit above the low 12 bits is the value count: 0x3100 gives 3,
    // 0x2654 gives 2, 0x100 gives none. C0 keeps the low byte of the first code and the low 16
    // bits of the second, so 0x1A7 becomes A7 and 0x12345 becomes 2345. C0, L0, T0 and T1 end in a
    // blank before CR LF, the F records do not.
    const std::vector<RecordCase> cases = {
        {"F0", [](QIODevice *f) { return S::WriteScriptScalar(f, 0x205, 1500); }, "F0 205 5DC\r\n"},
        {"F0 negative", [](QIODevice *f) { return S::WriteScriptScalar(f, 0x605, -40); }, "F0 605 FFFFFFD8\r\n"},
        {"F0 zero", [](QIODevice *f) { return S::WriteScriptScalar(f, 0, 0); }, "F0 0 0\r\n"},
        {"F1", [](QIODevice *f) { return S::WriteScriptElement(f, 0x1D, 3, 255); }, "F1 1D 3 FF\r\n"},
        {"F1 extended", [](QIODevice *f) { return S::WriteScriptElement(f, 0x10000206, 11, 0xABCD); },
         "F1 10000206 B ABCD\r\n"},
        {"F3 first n", [&](QIODevice *f) { return S::WriteScriptArray(f, 0x3100, v123); }, "F3 3100 1 2 3\r\n"},
        {"F3 count 0", [&](QIODevice *f) { return S::WriteScriptArray(f, 0x100, v123); }, "F3 100\r\n"},
        {"F4", [&](QIODevice *f) { return S::WriteScriptRow(f, 0x2654, 13, negative); },
         "F4 2654 D FFFFFFFF 7FFFFFFF\r\n"},
        {"C0", [](QIODevice *f) { return S::WriteScriptClientCodes(f, 0x1A7, 0x12345); }, "C0 A7 2345 \r\n"},
        {"C0 no sub-customer", [](QIODevice *f) { return S::WriteScriptClientCodes(f, 1, 0); }, "C0 1 0 \r\n"},
        {"L0", [](QIODevice *f) { return S::WriteScriptLevelSensor(f, true, {199, 140, 93, 0}); },
         "L0 1 C7 8C 5D 0 \r\n"},
        {"T0", [](QIODevice *f) { return S::WriteScriptCurve(f, 0, 34, -40, 5, kCurve34); },
         [] {
             // Hexadecimal header: 34 points are 22, and -40 is its 32-bit two's complement
             // FFFFFFD8.
             QByteArray r("T0 22 FFFFFFD8 5 ");
             for (const int32_t p : kCurve34)
                 r += QByteArray::number(p, 16).toUpper() + ' ';
             return r + "\r\n";
         }()},
        {"T1", [&](QIODevice *f) { return S::WriteScriptCurve(f, 1, 2, -55, 5, v123); }, "T1 2 FFFFFFC9 5 1 2 \r\n"},
    };
    for (const RecordCase &c : cases) {
        QByteArray out;
        QBuffer buffer(&out);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        EXPECT_TRUE(c.write(&buffer)) << c.name;
        EXPECT_EQ(out, c.expected) << c.name;
        EXPECT_FALSE(c.write(nullptr)) << c.name;  // no script open
    }
}

TEST(CommandScript, CurveRecordsFromTheSensorCurves)
{
    TSensorCurve gas;
    ASSERT_TRUE(gas.BuildFromDef({1, -40, 5, 4700, 5000}));  // 34 points from -40 degrees
    QByteArray out;
    QBuffer buffer(&out);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(TCommandScript::WriteScriptCurveT0(&buffer, gas));
    EXPECT_TRUE(out.startsWith("T0 22 FFFFFFD8 5 " + QByteArray::number(gas.Point(0), 16).toUpper() + ' '));
    EXPECT_TRUE(out.endsWith(' ' + QByteArray::number(gas.Point(33), 16).toUpper() + " \r\n"));
    // Three blanks between the four header fields, one after the header and one per point make 38.
    EXPECT_EQ(out.count(' '), 3 + 34 + 1);

    out.clear();
    // Clearing the array does not move the buffer's position; without the seek the next record
    // would start at the old offset, behind filler bytes.
    buffer.seek(0);
    ASSERT_TRUE(TCommandScript::WriteScriptCurveT1(&buffer, TSensorCurve()));  // not built yet
    EXPECT_EQ(out, "T1 0 0 0 \r\n");
}

TEST(CommandScript, ClientCodesOfTheEdition)
{
    TPersonalisation pers;
    ASSERT_TRUE(pers.load()) << pers.errorString().toStdString();
    QByteArray out;
    QBuffer buffer(&out);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(TCommandScript::WriteScriptClientCodes(&buffer, pers));
    // The record of the edition's codes, upper-case hexadecimal, a blank after each.
    const QByteArray expected = QStringLiteral("C0 %1 %2 \r\n")
                                    .arg(QString::number(pers.GetCliCode() & 0xFF, 16).toUpper(),
                                         QString::number(pers.GetSubCliCode() & 0xFFFF, 16).toUpper())
                                    .toLatin1();
    EXPECT_EQ(out, expected);
}

TEST(CommandScript, RefusesTooFewValuesAndClosedFiles)
{
    const std::vector<int32_t> two = {1, 2};
    QByteArray out;
    QBuffer buffer(&out);
    EXPECT_FALSE(TCommandScript::WriteScriptScalar(&buffer, 1, 1));  // not open
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    // 0x3100 asks for three values and only two are given.
    EXPECT_FALSE(TCommandScript::WriteScriptArray(&buffer, 0x3100, two));
    EXPECT_FALSE(TCommandScript::WriteScriptRow(&buffer, 0x3100, 0, two));
    EXPECT_FALSE(TCommandScript::WriteScriptCurve(&buffer, 0, 3, -40, 5, two));
    EXPECT_FALSE(TCommandScript::WriteScriptCurve(&buffer, 2, 2, -40, 5, two));  // no such curve
    // A refusal must come before the first byte, so no partial record is left in the script.
    EXPECT_TRUE(out.isEmpty());
}

TEST(CommandScript, ScrambleKeySetting)
{
    const QByteArray builtIn = TCommandScript::DefaultScriptScrambleKey();
    EXPECT_FALSE(builtIn.isEmpty());
    // 49 bytes is the longest usable key, hence the 50-character setting below falls back to the
    // built-in one.
    EXPECT_LE(builtIn.size(), 49);
    EXPECT_EQ(TCommandScript::ScriptScrambleKey(QString()), builtIn);  // setting absent
    EXPECT_EQ(TCommandScript::ScriptScrambleKey(QString(50, 'x')), builtIn);  // unusable: ignored
    EXPECT_EQ(TCommandScript::ScriptScrambleKey("site key"), "site key");
}
