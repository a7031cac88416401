// The program's own start-up over the built libraries, for the widget tests
// that run it whole: settings and the home folder in a temporary folder
// (never the user's), scripted dialogs, a fake clock, the libraries looked
// for in the build's bin folder. A test class derives from it and calls
// startupInit() / startupCleanup() from its init() / cleanup().
#pragma once

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "Clock.h"
#include "Dialogs.h"
#include "LibraryLoader.h"
#include "Startup.h"

namespace qevtest {

class StartupFixture {
protected:
    void startupInit()
    {
        QVERIFY(m_settings.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        qputenv("HOME", m_settings.path().toUtf8());
        qev::LibraryLoader::setSearchFolder(QStringLiteral(QEV_BIN_DIR));
        m_dialogs = qev::ScriptedDialogs();
    }
    void startupCleanup() { qev::LibraryLoader::setSearchFolder(QString()); }

    // Start-up without its message loop or the first show's pauses.
    TStartupOptions options()
    {
        TStartupOptions o;
        o.Dialogs = &m_dialogs;
        o.Clock = &m_clock;
        o.RunMessageLoop = false;
        o.QuietFirstShow = true;
        return o;
    }

    QTemporaryDir m_settings;
    qev::ScriptedDialogs m_dialogs;
    qev::FakeClock m_clock;
};

}  // namespace qevtest
