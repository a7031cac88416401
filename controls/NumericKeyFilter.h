// The keystroke filter of the numeric fields, as plain functions: what a typed
// character becomes before it reaches the field.
#pragma once

#include <QChar>
#include <QString>

namespace qev {

// What the filter needs of the field at the moment of the key.
struct NumericKeyContext {
    QString text;                // the field's text
    int selStart = 0;            // caret / selection start
    int selLength = 0;           // selected characters
    bool decimalAllowed = true;  // the step has decimals (or is 0)
    bool minusAllowed = true;    // negative values can be typed
};

// The character to pass on (a thousands separator becomes the decimal
// separator), or a null QChar when the key is refused. Digits, Backspace (8)
// and Enter (13) always pass; one decimal separator when decimals are allowed
// (a second one only when the selection holds the first); one '-' at position
// 0 when negatives are allowed (a second one only when the selection holds
// the first); anything else is refused.
QChar filterNumericKey(QChar key, const NumericKeyContext &field);

// The step allows a decimal separator: precision 0, or a precision that is
// not a whole number (0.02 yes, 1 and 50 no).
bool precisionAllowsDecimals(double precision);
// Negative values can be typed: limits off, a negative minimum, or no limits.
bool limitsAllowMinus(bool disableLimit, double minValue, double maxValue);

}  // namespace qev
