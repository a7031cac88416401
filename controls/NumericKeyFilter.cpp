/*
 * Decides key by key what a numeric field accepts: digits and control keys return first, a
 * thousands separator turns into the decimal one, and separators and minus signs must then pass
 * the field's flags and selection.
 */
#include "NumericKeyFilter.h"

#include "NumberFormat.h"

namespace qev {

namespace {

// The text holds c outside the selection.
bool heldOutsideSelection(const NumericKeyContext &f, QChar c)
{
    if (!f.text.contains(c))
        return false;
    const QString selected = f.text.mid(f.selStart, f.selLength);
    return !selected.contains(c);
}

}  // namespace

bool precisionAllowsDecimals(double precision)
{
    return precision == 0.0 || precisionDecimals(precision) > 0;
}

bool limitsAllowMinus(bool disableLimit, double minValue, double maxValue)
{
    return disableLimit || minValue < 0 || (minValue == 0 && maxValue == 0);
}

QChar filterNumericKey(QChar key, const NumericKeyContext &field)
{
    if (key.isDigit() && key.unicode() < 128)
        return key;
    if (key.unicode() == 8 || key.unicode() == 13)
        return key;
    const QChar dec = decimalSeparator();
    const QChar thousands = thousandsSeparator();
    // The swap comes before the decimal test so that the replaced key meets the same checks. The
    // null guard keeps an unset separator from matching a null key.
    if (!thousands.isNull() && key == thousands)
        key = dec;
    if (key == dec) {
        if (!field.decimalAllowed || heldOutsideSelection(field, dec))
            return QChar();
        return key;
    }
    if (key == QLatin1Char('-')) {
        if (!field.minusAllowed || field.selStart != 0 || heldOutsideSelection(field, key))
            return QChar();
        return key;
    }
    return QChar();
}

}  // namespace qev
