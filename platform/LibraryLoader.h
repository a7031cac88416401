// Run-time loading of the outside libraries by their logical name.
//
// "ProtoQev.dll" is found as libProtoQev.so (ProtoQev.dll on Windows) in the
// program's folder; tests may point the loader at another folder.
#pragma once

#include <QLibrary>
#include <QString>
#include <memory>

namespace qev {

class LibraryLoader {
public:
    // The platform's file name for a logical library name.
    static QString fileNameFor(const QString &logicalName);
    // The folder libraries are taken from: the override, else the program's folder.
    static QString searchFolder();
    // Overrides the folder (empty: back to the program's folder).
    static void setSearchFolder(const QString &folder);
    // A QLibrary for the logical name (not loaded yet).
    static std::unique_ptr<QLibrary> libraryFor(const QString &logicalName);
};

// The folder that holds the running program.
QString programFolder();

}  // namespace qev
