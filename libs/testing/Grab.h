// Pictures of windows for a look by eye: saved only when the environment
// variable QEV_GRAB_DIR names a folder, so a test run writes nothing.
//
//   qevtest::saveGrab(&form, "workingpoint_mappa.png");
#pragma once

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace qevtest {

inline QString grabFolder()
{
    return qEnvironmentVariable("QEV_GRAB_DIR");
}

// Saves the widget's picture as `fileName` in the grab folder; false when
// no folder is named or the file could not be written.
inline bool saveGrab(QWidget *widget, const QString &fileName)
{
    const QString dir = grabFolder();
    if (dir.isEmpty() || !widget)
        return false;
    return widget->grab().save(QDir(dir).filePath(fileName));
}
inline bool saveGrab(const QImage &picture, const QString &fileName)
{
    const QString dir = grabFolder();
    return !dir.isEmpty() && picture.save(QDir(dir).filePath(fileName));
}

}  // namespace qevtest
