// The list of OBD powertrain codes that send the engine back to petrol when
// the MIL lights (parameter 246: 20 elements, "P0420" stored as 0x0420, 0 an
// empty element): the checks of a typed code, its conversions, and the list
// as the dialog shows and stores it. No widgets here.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace faultcodes {

inline constexpr int ListSize = 20;

// The message of the first rule a typed code breaks, 0 when it is valid:
// 997 not five characters, 998 not beginning with "P", 999 already in
// `listed` (codes as shown), 1000 a character after the "P" that is not a
// hexadecimal digit, or the code P0000 (0 marks an empty element).
int CheckFaultCode(const QString &text, const QStringList &listed);
// The value of "Pxxxx": the hexadecimal digits after the first character,
// up to the first other one (0 for none).
int ParseFaultCode(const QString &text);
// "P" and the value as four upper-case hexadecimal digits (at least four).
QString FormatFaultCode(int value);

// The stored elements as the dialog shows them: the codes packed from slot 0
// (a stored list may hold empty elements between codes), and the count of
// elements up to the last code, which OK clears when the list got shorter.
struct TStoredList {
    QStringList codes;
    int countAtOpen = 0;
};
TStoredList ReadStoredList(const std::array<int, ListSize> &elements);
// The elements OK writes: the codes packed from 0, then 0 up to
// `countAtOpen`; elements above are left alone (-1).
std::array<int, ListSize> ElementsToWrite(const QStringList &codes, int countAtOpen);

}  // namespace faultcodes
