// The 8-bit text of the program's files (Windows code page 1252), converted
// without the help of any system codec, so it reads the same on every machine.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace qev {

// Every byte maps to one character (the five bytes the code page leaves
// undefined map to the control characters of the same number).
QString fromWindows1252(QByteArrayView bytes);
// A character the code page cannot hold becomes '?'.
QByteArray toWindows1252(QStringView text);

}  // namespace qev
