// The default extension of a save dialog, from its filter.
#pragma once

#include <QString>

namespace qev {

// The extension (no dot) that a save dialog gives a name typed without one:
// that of the filter's first pattern ("Text|*.txt" or "Text (*.txt)" gives
// "txt"); empty when that pattern names no single extension ("*", "*.*").
QString defaultSaveSuffix(const QString &filter);

}  // namespace qev
