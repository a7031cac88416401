/*
 * Converts fault codes between text and stored number, and the stored elements to and from a
 * packed list. Text is upper-cased before it is compared or parsed. The count from ReadStoredList
 * goes back into ElementsToWrite, which cannot otherwise tell how far the old codes reached.
 */
#include "FaultCodes.h"

#include <algorithm>

namespace faultcodes {

namespace {

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

}  // namespace

int CheckFaultCode(const QString &text, const QStringList &listed)
{
    const QString s = text.toUpper();
    if (s.size() != 5)
        return 997;
    if (!s.startsWith(QLatin1Char('P')))
        return 998;
    if (listed.contains(s))
        return 999;
    for (int i = 1; i < 5; ++i)
        if (!isHexDigit(s[i]))
            return 1000;
    // Four good digits can still give 0, which would be stored as an empty element.
    if (ParseFaultCode(s) == 0)
        return 1000;
    return 0;
}

int ParseFaultCode(const QString &text)
{
    const QString s = text.toUpper();
    int value = 0;
    for (int i = 1; i < std::min<int>(s.size(), 5); ++i) {
        const QChar c = s[i];
        if (!isHexDigit(c))
            break;
        // "P0420" goes through 0, 4, 66 and 1056, which is 0x0420.
        value = value * 16 + (c.isDigit() ? c.unicode() - '0' : c.unicode() - 'A' + 10);
    }
    return value;
}

QString FormatFaultCode(int value)
{
    return QLatin1Char('P') + QString::number(value, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

TStoredList ReadStoredList(const std::array<int, ListSize> &elements)
{
    TStoredList list;
    for (int i = 0; i < ListSize; ++i) {
        if (elements[size_t(i)] != 0) {
            list.codes.append(FormatFaultCode(elements[size_t(i)]));
            // Codes in elements 0 and 3 alone give two codes but a count of 4.
            list.countAtOpen = i + 1;
        }
    }
    return list;
}

std::array<int, ListSize> ElementsToWrite(const QStringList &codes, int countAtOpen)
{
    std::array<int, ListSize> out;
    out.fill(-1);
    for (int i = 0; i < ListSize; ++i) {
        // Two codes with a count of 4 fill elements 0 and 1, clear 2 and 3, and leave -1 from 4
        // on.
        if (i < codes.size())
            out[size_t(i)] = ParseFaultCode(codes[i]);
        else if (i < countAtOpen)
            out[size_t(i)] = 0;
    }
    return out;
}

}  // namespace faultcodes
