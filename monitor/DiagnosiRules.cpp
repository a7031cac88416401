/*
 * Holds the rules behind the diagnosis screen as free functions without state: each result comes
 * from the arguments alone, save that numbers take the decimal separator of the user's locale. An
 * ECU injector mask goes through RemapInjectorMask first and then into InjectorCaption, because
 * the caption counts bits in cylinder order. WriteCutOut and KeepAlive are the two that talk to
 * the ECU, over a link the caller owns.
 */
#include "DiagnosiRules.h"

#include <QLocale>
#include <cmath>

#include "Clock.h"
#include "EcuLink.h"

namespace diagnosi {

namespace {

// Read by position: row k is fault k, so a row moved or inserted gives later faults the wrong
// text. Row 12, text 863, is byte 1 bit 4 (1 x 8 + 4).
struct TFaultEntry {
    int textId;
    const char *prefix;  // with DTC notation
};

// Indexes 0..19; index 0's codes and index 1's numbers come with the row.
constexpr TFaultEntry kFaults[20] = {
    {249, ""},         {250, ""},         {251, "P0231 - "}, {252, "P0230 - "}, {253, "P0190 - "},
    {254, "P0105 - "}, {255, "P0180 - "}, {256, "P0115 - "}, {257, "P0600 - "}, {860, ""},
    {861, ""},         {862, "P0181 - "}, {863, ""},         {864, ""},         {865, ""},
    {866, ""},         {867, ""},         {1095, ""},        {1096, ""},        {1097, ""},
};

}  // namespace

QStringList FaultTextList(bool dtc, bool reducerTextAlternative, const std::function<QString(int)> &text)
{
    QStringList list;
    list.reserve(kFaultCount);
    for (int k = 0; k < kFaultCount; ++k) {
        if (k >= 20) {
            // Index 20 names byte 2, bit 4; the first arg fills %1 and the second %2.
            list.append(text(kUnnamedFaultTextId).arg(k / 8).arg(k % 8));
            continue;
        }
        // Tested before the table is read, so this text stays without "P0252"-style prefix even
        // when dtc is set.
        if (k == 3 && reducerTextAlternative) {
            list.append(text(868));
            continue;
        }
        const TFaultEntry &e = kFaults[k];
        list.append((dtc ? QString::fromLatin1(e.prefix) : QString()) + text(e.textId));
    }
    return list;
}

int RemapInjectorMask(int mask, int cylinderCode)
{
    switch (cylinderCode) {
    case 2:
    case 3:
    case 4:
    case 8:
        return mask & 0xFF;
    case 5:
    case 6:
        // Bits 4-6 close up behind bits 0-2: mask 0x12 becomes 0x02 | 0x08 = 0x0A, injectors 2 and
        // 4.
        return (mask & 0x07) | ((mask & 0x70) >> 1);
    case 10:
        // Bit 8 moves down to 4 and bits 4-7 move up by one to make room: 0x110 becomes 0x30,
        // injectors 5 and 6.
        return (mask & 0x0F) | ((mask & 0x100) >> 4) | ((mask & 0xF0) << 1) | (mask & 0x200);
    default:
        // An unlisted code gives no bits, so the caption stays without numbers.
        return 0;
    }
}

QString InjectorCaption(const QString &text, int remappedMask, bool codes)
{
    QStringList numbers;
    QString codeList;
    for (int n = 0; n < 10; ++n) {
        if (!(remappedMask & (1 << n)))
            continue;
        numbers.append(QString::number(n + 1));
        codeList += QStringLiteral("P02%1 ").arg(n + 1, 2, 10, QLatin1Char('0'));
    }
    if (numbers.isEmpty())
        return text;
    const QString numberList = numbers.join(QStringLiteral(", "));
    return (codes ? codeList + QStringLiteral("- ") : QString()) + text + QStringLiteral(" (") + numberList +
           QStringLiteral(")");
}

QString PositionLetter(int n)
{
    static const char letters[kPositionCount + 1] = "ABCDEFGHIL";
    return (n >= 0 && n < kPositionCount) ? QString(QLatin1Char(letters[n])) : QString();
}

QString PositionCaption(int n, bool fourInjectorLayout)
{
    static const char captions[kPositionCount + 1] = "ABCDABCDEE";
    if (fourInjectorLayout && (n == 4 || n == 5))
        return n == 4 ? QStringLiteral("C") : QStringLiteral("D");
    return (n >= 0 && n < kPositionCount) ? QString(QLatin1Char(captions[n])) : QString();
}

int PositionTop(int n)
{
    static constexpr int tops[kPositionCount] = {75, 95, 115, 135, 185, 205, 225, 245, 155, 265};
    return (n >= 0 && n < kPositionCount) ? tops[n] : 0;
}

std::array<bool, kPositionCount> InjectorPositions(int cylinderCode, bool fourInjectorLayout)
{
    const int w = cylinderCode;
    if (fourInjectorLayout)
        return {true, true, false, false, true, true, false, false, false, false};
    // Position D is skipped for codes 5 to 7, whose first bank ends at C; this matches the
    // three-bit banks in RemapInjectorMask.
    return {w >= 2, w >= 2, w >= 3, w == 4 || w >= 8, w >= 5, w >= 5, w >= 6, w >= 8, w >= 10, w >= 10};
}

bool CutOutAvailable(int model, int subVersion, bool flag27, bool hasInjectorExclusion)
{
    if (model == 99 || (model == 93 && hasInjectorExclusion))
        return true;
    return subVersion >= 2 && !flag27;
}

bool OperatingTimesShown(int32_t status, int32_t raw60)
{
    return !ecu::isAbsent(status) && raw60 != 0xFFFF;
}

QString HoursMinutes(int minutes)
{
    minutes = std::max(0, minutes);
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString FormatFixed(double value, int precision, int decimals)
{
    double r = value;
    // Zero and non-finite values have no usable logarithm and go to the output unrounded.
    if (std::isfinite(value) && value != 0.0 && precision > 0) {
        // Digits before the decimal point: 123.456 has 3, so with precision 4 the scale is 10 and
        // the result 123.5.
        const int digits = int(std::floor(std::log10(std::fabs(value)))) + 1;
        const double scale = std::pow(10.0, precision - digits);
        r = std::round(value * scale) / scale;
    }
    QString s = QString::number(r, 'f', decimals);
    // The two characters beyond the zeros are the minus and the point: "-0.00" has 3 zeros and 5
    // characters.
    if (s.startsWith(QLatin1Char('-')) && s.count(QLatin1Char('0')) + 2 == s.size())
        s.remove(0, 1);  // no "-0,00"
    return s.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

QString InjectionTimeText(uint16_t word, int baseClock)
{
    if (word == 0xFFFF)
        return FormatFixed(0.0, 4, 2);
    return FormatFixed(baseClock * 0.00025 * 0.004 * word, 4, 2);
}

bool WriteCutOut(ecu::EcuLink &link, uint32_t descriptor, int bits, bool off, bool *refused)
{
    if (refused)
        *refused = false;
    int32_t mask = 0;
    // A read can return true with another status; both must be good, or the write would rest on a
    // mask never received.
    if (!link.ReadValue(descriptor, &mask, 1) || link.GetStatus() != ecu::kStatusOk)
        return false;
    // The other injectors' bits go back as they were read.
    mask = off ? (mask | bits) : (mask & ~bits);
    const bool ok = link.WriteValue(descriptor, mask);
    if (refused)
        *refused = !ok;
    // True means a write was tried; its refusal shows only in *refused.
    return true;
}

bool KeepAlive(ecu::EcuLink &link, qev::IClock &clock)
{
    link.BeginReconnect();
    bool connected = link.Connect();
    if (!connected) {
        const qint64 firstFailure = clock.nowMs();
        // The limit is tested before the wait, so a last attempt may start after it: at 3900 ms
        // the next Connect comes at about 4400.
        while (!connected && clock.nowMs() - firstFailure < 4000) {
            clock.sleepMs(500);
            connected = link.Connect();
        }
    }
    link.EndReconnect();
    return connected;
}

}  // namespace diagnosi
