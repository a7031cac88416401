// The qevfile tool run as a user runs it, for its tests: its exit code and
// what it printed on each stream.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace qevtest {

inline const QString kQevFileTool = QStringLiteral(QEV_BIN_DIR "/qevfile");

struct ToolRun {
    int exitCode = -1;  // -1: it did not end by itself within a minute
    QString out, err;
};

// `folder`: the working folder (empty: this process's).
inline ToolRun qevfile(const QStringList &args, const QString &folder = QString())
{
    QProcess p;
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(kQevFileTool, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

}  // namespace qevtest
