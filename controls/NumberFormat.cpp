/*
 * Converts numbers to text and back with the separators of the default locale, and rounds values
 * to a step. The writers let Qt produce text with a '.' and swap in the locale's separator last,
 * while tryStrToFloat() goes the other way and parses in the C locale. formatFloat() splits a
 * picture into sections, picks one by the sign of the value, parses it into a Picture and renders
 * that. snapToPrecision() finds the nearest multiple and uses roundToPrecisionDecimals() to remove
 * binary residue.
 */
#include "NumberFormat.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace qev {

QChar decimalSeparator()
{
    const QString s = QLocale().decimalPoint();
    return s.isEmpty() ? QLatin1Char('.') : s.at(0);
}

QChar thousandsSeparator()
{
    // A null QChar stands for a locale without grouping; render() tests for it before inserting
    // anything.
    const QString s = QLocale().groupSeparator();
    return s.isEmpty() ? QChar() : s.at(0);
}

QString floatToStr(double value)
{
    // Negative zero compares equal to 0.0, so it takes this branch too and loses its sign.
    if (value == 0.0)
        return QStringLiteral("0");
    // The 'g' format turns to an exponent for very large or small values, such as 1e-05.
    // tryStrToFloat() accepts that form, so such text can be read back.
    QString s = QString::number(value, 'g', 15);
    const QChar sep = decimalSeparator();
    if (sep != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), sep);
    return s;
}

QString floatToStrFixed(double value, int significant, int decimals)
{
    if (!std::isfinite(value))
        return floatToStr(value);
    significant = std::max(1, significant);
    // Rounded to the significant digits first (as text, so no binary residue).
    const double rounded = QString::number(value, 'g', significant).toDouble();
    QString s;
    // The whole digits are counted on the rounded value, since rounding can add one: 99999.6 with
    // 5 significant digits becomes 100000, which has 6, and is written "1.0000E+05".
    if (rounded != 0.0 && std::floor(std::log10(std::fabs(rounded))) + 1 > significant)
        s = QString::number(rounded, 'E', significant - 1);
    else
        s = QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', std::max(0, decimals));
    // True when everything after the minus is a zero or the point: "-0.000" has 4 zeros and 1
    // point, which equals 6 - 1. It must run before the separator is replaced, because it counts
    // '.'.
    if (s.startsWith(QLatin1Char('-')) && s.mid(1).count(QLatin1Char('0')) + s.count(QLatin1Char('.')) == s.size() - 1)
        s.remove(0, 1);  // -0.000
    const QChar sep = decimalSeparator();
    if (sep != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), sep);
    return s;
}

bool tryStrToFloat(const QString &text, double *value)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    const QChar sep = decimalSeparator();
    if (sep != QLatin1Char('.')) {
        // The point is no decimal separator here: "1.500" is no number,
        // rather than a wrong one.
        if (s.contains(QLatin1Char('.')))
            return false;
        s.replace(sep, QLatin1Char('.'));
    }
    // Only a plain number: sign, digits, one point, an exponent.
    for (const QChar c : s) {
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+') ||
              c == QLatin1Char('e') || c == QLatin1Char('E')))
            return false;
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(s, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    // A null pointer is allowed, for callers that only want to know whether the text is a number.
    if (value)
        *value = v;
    return true;
}

int precisionDecimals(double precision)
{
    const double p = std::fabs(precision);
    if (p == 0.0 || !std::isfinite(p))
        return 0;
    double scaled = p;
    for (int d = 0; d <= 15; ++d) {
        // The tolerance absorbs binary error in the scaled step, and it is relative so that tiny
        // steps are not taken for zero. 0.25 is tried as 0.25, 2.5 and 25, which gives 2 decimals.
        if (std::fabs(scaled - std::round(scaled)) <= 1e-9 * scaled)
            return d;
        scaled *= 10.0;
    }
    return 15;
}

// Works on decimals, not on multiples: with precision 0.02 the value 1.23 stays 1.23, while
// snapToPrecision() makes it 1.24.
double roundToPrecisionDecimals(double value, double precision)
{
    if (precision == 0.0 || !std::isfinite(value))
        return value;
    const int d = precisionDecimals(precision);
    const double scale = std::pow(10.0, d);
    const double scaled = value * scale;
    if (std::fabs(scaled) >= 4503599627370496.0)  // 2^52: nothing left to round
        return value;
    return std::round(scaled) / scale;
}

double snapToPrecision(double value, double precision)
{
    if (precision == 0.0 || !std::isfinite(value) || !std::isfinite(precision))
        return value;
    const double q = value / precision;
    // So many steps that no fraction of one is left (or more than a double
    // holds): the value is already a multiple.
    if (!(std::fabs(q) < 4503599627370496.0))  // 2^52
        return value;
    // 7.3 with precision 0.5 gives q = 14.6, so the candidates are 7.5 and 7.0. The value lies 0.3
    // above the lower and 0.2 below the upper, and 7.5 is taken.
    const double up = precision * std::ceil(q);
    const double down = precision * std::floor(q);
    // A decimal half (0.03 between 0.02 and 0.04) is a half, whatever the
    // last bits of the binary differences say.
    const double below = value - down, above = up - value;
    const double r = (below >= above || std::fabs(below - above) <= 1e-9 * std::fabs(precision)) ? up : down;
    // The multiple as the nearest double to its decimal text (0.02 x 3 is 0.06).
    return roundToPrecisionDecimals(r, precision);
}

namespace {

struct Picture {
    QString prefix, suffix;
    int minInt = 0;   // '0' before the point
    int minFrac = 0;  // '0' after the point
    int maxFrac = 0;  // '0' and '#' after the point
    bool grouping = false;
    bool hasDigits = false;
};

// Splits one section into literal prefix, digit part and literal suffix.
Picture parsePicture(const QString &section)
{
    Picture p;
    bool afterPoint = false;
    bool inDigits = false, doneDigits = false;
    QChar quote;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        // Quoted text joins the prefix until the digit part has begun, and the suffix from then
        // on.
        QString &lit = (p.hasDigits || inDigits) ? p.suffix : p.prefix;
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                lit += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        const bool digitChar = c == QLatin1Char('0') || c == QLatin1Char('#');
        if (!doneDigits && (digitChar || c == QLatin1Char('.') || (c == QLatin1Char(',') && inDigits))) {
            inDigits = true;
            p.hasDigits = p.hasDigits || digitChar;
            if (c == QLatin1Char('.'))
                afterPoint = true;
            else if (c == QLatin1Char(','))
                p.grouping = true;
            else if (afterPoint) {
                ++p.maxFrac;
                // A '0' also forces the places before it, so "0.#0" always writes two decimals.
                if (c == QLatin1Char('0'))
                    p.minFrac = p.maxFrac;
            } else if (c == QLatin1Char('0')) {
                ++p.minInt;
            }
            continue;
        }
        // The first unquoted literal after the digits ends the digit part; a later '0' or '#' is
        // copied as plain text.
        if (inDigits)
            doneDigits = true;
        (inDigits ? p.suffix : p.prefix) += c;
    }
    return p;
}

QString render(const Picture &p, double value)
{
    if (!p.hasDigits)
        return p.prefix + p.suffix;
    // With "#,##0.0#" and 1234.5 this is "1234.50". The fraction is trimmed to "5" and the whole
    // part grouped, giving "1,234.5" where the separators are ',' and '.'.
    QString digits = QString::number(std::fabs(value), 'f', p.maxFrac);
    QString intPart = digits, frac;
    const int dot = digits.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        intPart = digits.left(dot);
        frac = digits.mid(dot + 1);
    }
    while (frac.size() > p.minFrac && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    if (intPart == QLatin1String("0") && p.minInt == 0)
        intPart.clear();
    // Padding comes before grouping so that the added zeros are grouped too: "0,000" writes 12 as
    // "0,012".
    while (intPart.size() < p.minInt)
        intPart.prepend(QLatin1Char('0'));
    if (p.grouping && thousandsSeparator() != QChar()) {
        for (int i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, thousandsSeparator());
    }
    QString number = intPart;
    if (!frac.isEmpty())
        number += decimalSeparator() + frac;
    // A picture of '#' alone drops every digit of a zero; one "0" is put back so that something is
    // shown.
    if (number.isEmpty())
        number = QStringLiteral("0");
    // The sign depends on the digits written, not on the value: -0.004 in "0.00" becomes "0.00"
    // without a minus.
    bool nonZero = false;
    for (const QChar c : number)
        nonZero = nonZero || (c.isDigit() && c != QLatin1Char('0'));
    const bool negative = value < 0 && nonZero;
    return (negative ? QStringLiteral("-") : QString()) + p.prefix + number + p.suffix;
}

// Splits at ';' outside quotes.
QStringList sections(const QString &picture)
{
    // Starts with one empty section, so out.last() is valid from the first character and
    // formatFloat() can rely on entry 0. The quotes are kept for parsePicture() to remove.
    QStringList out(QString{});
    QChar quote;
    for (const QChar c : picture) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            out.append(QString{});
            continue;
        }
        out.last() += c;
    }
    return out;
}

}  // namespace

QString formatFloat(const QString &picture, double value)
{
    if (picture.isEmpty() || !std::isfinite(value))
        return floatToStr(value);
    const QStringList s = sections(picture);
    // An empty section counts as absent, so "0.0;" writes negatives with the first section and a
    // minus. With "0.0;(0.0)" the value -2.5 becomes "(2.5)".
    if (value < 0 && s.size() >= 2 && !s.at(1).isEmpty()) {
        // The negative section writes its own sign, if any.
        return render(parsePicture(s.at(1)), std::fabs(value));
    }
    if (value == 0 && s.size() >= 3 && !s.at(2).isEmpty())
        return render(parsePicture(s.at(2)), 0);
    return render(parsePicture(s.at(0)), value);
}

}  // namespace qev
