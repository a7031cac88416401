// Whole-file helpers of the configuration-file tests.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A failed open returns a marker text, so it cannot pass for an empty file.
inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Replaces existing content; a short write returns false.
inline bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
