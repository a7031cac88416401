// Numbers on screen: how every control writes and reads them.
//
// Writing uses the general format (up to 15 significant digits, no thousands
// separators) with the locale's decimal separator; reading takes the locale's
// decimal separator. "The locale" is QLocale() (the default locale, which is
// the system's unless a test sets another), so every control agrees.
#pragma once

#include <QChar>
#include <QString>

namespace qev {

// The locale's decimal and thousands separators.
QChar decimalSeparator();
QChar thousandsSeparator();

// General format: 15 significant digits, the locale's decimal separator, no
// trailing zeros, no thousands separators; -0 is written "0".
QString floatToStr(double value);
// Fixed notation: the value rounded to `significant` digits, written with
// `decimals` decimals and the locale's separator (2.5 -> "2.500" with 5, 3);
// a value with more whole digits than `significant` is written in scientific
// notation ("1.2346E+05").
QString floatToStrFixed(double value, int significant, int decimals);
// Reads a number written with the locale's decimal separator (a '.' is also
// taken when the locale's separator is another). Surrounding blanks are
// allowed; an empty text, letters, a thousands separator or a value out of
// range give false and leave *value untouched.
bool tryStrToFloat(const QString &text, double *value);

// A picture format ("#0.00", "####0", "##0 %"): '0' a digit always written,
// '#' a digit written when significant, '.' the decimal separator (written as
// the locale's), ',' thousands grouping; any other character, and text in
// quotes, is copied. Sections after ';' are for negative numbers and zero as
// usual. An empty picture gives floatToStr.
QString formatFloat(const QString &picture, double value);

// The number of decimals of a step: 0.01 -> 2, 0.02 -> 2, 0.005 -> 3, 0.1 -> 1,
// 1 and 50 -> 0. Up to 15.
int precisionDecimals(double precision);
// value rounded to the decimals of precision (half away from zero); precision
// 0 leaves it as it is.
double roundToPrecisionDecimals(double value, double precision);

// value snapped to the nearest multiple of precision; an exact half goes up
// (toward +infinity): with 50, 125 -> 150, -125 -> -100. Precision 0: as is.
double snapToPrecision(double value, double precision);

}  // namespace qev
