// A coded failure as the user sees it: the text, then "\n(ERR.CODE: " + a
// letter and two digits + ")" (C for the connection and the firmware
// restore, P for the reprogramming).
#pragma once

#include <QString>

inline QString CodedMessage(const QString &text, const QString &code)
{
    return text + QStringLiteral("\n(ERR.CODE: ") + code + QLatin1Char(')');
}
