// The data module over the real libraries (personalisation, languages and the
// simulated ECU) for the tests of iodata_test.cpp and the files beside it:
//   DataModule  the default edition loaded, the settings in a temporary
//               folder, a fake clock, scripted dialogs and a window that
//               records messages; make() builds the data module, bindEdition()
//               replaces a few of the edition's answers
//   WithEcu     the same with the simulated ECU connected, its time on the
//               fake clock
// Declared here once for every file that uses them: the files share one
// runner, and a test suite has one fixture class across it.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "ConnectedByConnect.h"
#include "Clock.h"
#include "Dialogs.h"
#include "EcuSim.h"
#include "LibraryLoader.h"
#include "MessageRecorder.h"
#include "Personalisation.h"
#include "SimulatedEcu.h"
#include "iodata.h"

namespace qevtest::iodata {

using Recorder = qevtest::MessageRecorder;

// An edition made of our library's getters with the feature answers, the
// sub-customer code and the interface colour under the test's control.
struct Edition {
    static inline PersGetPersDataFn real = nullptr;
    static inline QList<QByteArray> granted;
    static inline uint16_t subCli = 0;
    static int32_t PERS_CALL persData(const char *code)
    {
        return granted.contains(QByteArray(code)) ? 1 : real(code);
    }
    static uint16_t PERS_CALL subCliCode() { return subCli; }
};

// Scripted dialogs that can run code while a box is up, as a modal loop
// delivers timer ticks.
class HookedDialogs : public qev::ScriptedDialogs {
public:
    std::function<void()> whileShown;
    int messageBox(const QString &text, const QString &caption, qev::MsgIcon icon, int buttons) override
    {
        const int answer = qev::ScriptedDialogs::messageBox(text, caption, icon, buttons);
        if (whileShown)
            std::exchange(whileShown, nullptr)();
        return answer;
    }
};

class DataModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        ASSERT_TRUE(m_settings.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        qev::LibraryLoader::setSearchFolder(QStringLiteral(QEV_BIN_DIR));
        ASSERT_TRUE(pers.load()) << qPrintable(pers.errorString());
        pers.InitPers();
        pers.InitPersonalisation();
    }
    void TearDown() override
    {
        dm.reset();
        qev::LibraryLoader::setSearchFolder(QString());
    }
    // An edition of our library with a few answers replaced.
    void bindEdition(const QList<uint32_t> &features, uint16_t subCli)
    {
        TPersGetters g = pers.getters();
        if (g.GetPersData != &Edition::persData)
            Edition::real = g.GetPersData;
        Edition::granted.clear();
        for (uint32_t mask : features)
            Edition::granted.append(pers.persCode(mask));
        Edition::subCli = subCli;
        g.GetPersData = &Edition::persData;
        g.GetSubCliCode = &Edition::subCliCode;
        ASSERT_TRUE(pers.bind(g));
        pers.InitPersonalisation();
    }
    void make()
    {
        dm = std::make_unique<TStreamDati>(pers, &clock, &dialogs, &mainWindow);
        dm->LoadMessageTexts();
    }
    QStringList boxTexts() const
    {
        QStringList t;
        for (const auto &b : dialogs.boxes)
            t.append(b.text);
        return t;
    }

    QTemporaryDir m_settings;
    TPersonalisation pers;
    qev::FakeClock clock;
    HookedDialogs dialogs;
    Recorder mainWindow;
    std::unique_ptr<TStreamDati> dm;

private:
    static QCoreApplication &app()
    {
        static int argc = 1;
        static char name[] = "iodata_test";
        static char *argv[] = {name, nullptr};
        static QCoreApplication instance(argc, argv);
        return instance;
    }
};

// The data module with the simulated ECU connected, its time on the fake clock.
class WithEcu : public DataModule {
protected:
    void SetUp() override
    {
        DataModule::SetUp();
        make();
        ASSERT_TRUE(ecu.attach(dm->QevConnection()->Link())) << qPrintable(ecu.errorString());
        ecu.useClock(&clock);
        qevtest::connectedAsByTheConnect(*dm);
        link = ecu.link();
        sim = ecu.sim();
    }
    void TearDown() override
    {
        ecu.release();
        DataModule::TearDown();
    }
    void setSwitch(const char *key, const std::string &value)
    {
        ASSERT_TRUE(ecu.setSwitch(key, value.c_str())) << qPrintable(ecu.errorString());
    }

    qevtest::SimulatedEcu ecu;
    ecu::EcuLink *link = nullptr;
    ecu::EcuSimulation *sim = nullptr;
};

}  // namespace qevtest::iodata
