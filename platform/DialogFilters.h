// The default extension of a save dialog, from its filter; where a file
// dialog opens.
#pragma once

#include <QString>

namespace qev {

// The extension (no dot) that a save dialog gives a name typed without one:
// that of the filter's first pattern ("Text|*.txt" or "Text (*.txt)" gives
// "txt"); empty when that pattern names no single extension ("*", "*.*").
QString defaultSaveSuffix(const QString &filter);

// Where a file dialog opens and the name it offers. `location` names the
// folder to start in; a save's may end in a proposed file name (a last part
// with an extension, not an existing folder). A folder that does not exist
// gives way to its nearest existing parent and is never offered as the name.
struct DialogStart {
    QString folder;
    QString name;
};
DialogStart dialogStart(const QString &location, bool forSave);

}  // namespace qev
