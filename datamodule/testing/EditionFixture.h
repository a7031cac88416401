// The start of a test that builds the data module: the settings in a
// temporary folder (never the user's), the libraries from the build folder,
// the edition loaded and initialised.
//
//   QVERIFY2(qevtest::prepareEdition(m_settings, m_pers), "...");
#pragma once

#include <QSettings>
#include <QTemporaryDir>

#include "LibraryLoader.h"
#include "Personalisation.h"

namespace qevtest {

// Empty when ready, else what went wrong.
inline QString prepareEdition(const QTemporaryDir &settings, TPersonalisation &pers)
{
    if (!settings.isValid())
        return QStringLiteral("no temporary settings folder: ") + settings.errorString();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QSettings::setDefaultFormat(QSettings::IniFormat);
#ifdef QEV_BIN_DIR
    qev::LibraryLoader::setSearchFolder(QStringLiteral(QEV_BIN_DIR));
#endif
    if (!pers.load())
        return pers.errorString();
    pers.InitPers();
    pers.InitPersonalisation();
    return QString();
}

}  // namespace qevtest
