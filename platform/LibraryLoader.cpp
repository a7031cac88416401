#include "LibraryLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qev {

namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}
}  // namespace

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
#if defined(Q_OS_LINUX)
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
#else
    return QDir::currentPath();
#endif
}

QString LibraryLoader::fileNameFor(const QString &logicalName)
{
#if defined(Q_OS_WIN)
    return logicalName;
#else
    QString base = QFileInfo(logicalName).fileName();
    if (base.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        base.chop(4);
#if defined(Q_OS_MACOS)
    return QStringLiteral("lib") + base + QStringLiteral(".dylib");
#else
    return QStringLiteral("lib") + base + QStringLiteral(".so");
#endif
#endif
}

QString LibraryLoader::searchFolder()
{
    return overrideFolder().isEmpty() ? programFolder() : overrideFolder();
}

void LibraryLoader::setSearchFolder(const QString &folder) { overrideFolder() = folder; }

std::unique_ptr<QLibrary> LibraryLoader::libraryFor(const QString &logicalName)
{
    const QString path = QDir(searchFolder()).filePath(fileNameFor(logicalName));
    auto lib = std::make_unique<QLibrary>(path);
    // Several owners may load one library (two connections, a test beside the
    // program); unloading only ends the owner's use, the code stays mapped, so
    // one owner's unload can never pull the code from under another.
    lib->setLoadHints(QLibrary::PreventUnloadHint);
    return lib;
}

}  // namespace qev
