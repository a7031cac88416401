// The main window over the real libraries and the simulated ECU, for the
// widget tests of the program: settings and the home folder in a temporary
// folder (never the user's), a fake clock, scripted dialogs of the test's own
// kind, the data module and the main window after its first show (menus and
// texts), and the simulated ECU of the data module's link. On the fake clock
// the data module's own timers (the link supervision, the live refresh, the
// OBD read) are held (HeldTimers.h): they keep the state the program gives
// them, and the test runs their ticks (dm->TimerIOTimer()) at the fake time it
// chooses, never the real clock behind its back.
//
//   qevtest::MainWindowFixture<MyDialogs> fx;
//   initTestCase: QVERIFY2(fx.prepare().isEmpty(), ...);
//   init:         fx.build();            // or fx.build(&otherEdition)
//   cleanup:      fx.tearDown();
#pragma once

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

#include "ConnectedByConnect.h"
#include "Clock.h"
#include "Dialogs.h"
#include "EditionFixture.h"
#include "HeldTimers.h"
#include "Main.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "SimulatedEcu.h"
#include "iodata.h"

namespace qevtest {

template <class Dialogs = qev::ScriptedDialogs>
class MainWindowFixture {
public:
    // Once per test case: the edition and the folders. Empty when ready.
    QString prepare()
    {
        const QString why = prepareEdition(settings, pers);
        if (why.isEmpty())
            qputenv("HOME", settings.path().toUtf8());
        return why;
    }

    // Before each test: fresh dialogs, the data module with its link timer
    // off, the main window shown, the simulated ECU reset (connected when
    // asked), on the fake clock or on its own.
    void build(TPersonalisation *edition = nullptr, bool connectEcu = false, bool ecuOnTheClock = true)
    {
        tearDown();
        TPersonalisation &p = edition ? *edition : pers;
        dialogs = Dialogs();
        dm = std::make_unique<TStreamDati>(p, &clock, &dialogs, nullptr);
        dm->SetTimerIOEnabled(false);
        if (ecuOnTheClock) {
            held = std::make_unique<HeldTimers>();
            held->holdNamed(dm.get(), {"TimerIO", "TimerRefresh", "TimerOBD"});
        }
        main = std::make_unique<TFormMain>(*dm, p, &dialogs, &clock);
        main->SetQuietFirstShow(true);
        dm->SetMainWindow(main.get());
        main->show();  // first show: language menus and texts
        built = ecu.attach(dm->QevConnection()->Link(), connectEcu);
        ecu.useClock(ecuOnTheClock ? &clock : nullptr);
        if (built && connectEcu)
            qevtest::connectedAsByTheConnect(*dm);
        QCoreApplication::sendPostedEvents();
    }

    // After each test, in the order the objects need.
    void tearDown()
    {
        ecu.release();
        main.reset();
        held.reset();
        dm.reset();
    }

    QTemporaryDir settings;
    TPersonalisation pers;
    qev::FakeClock clock;
    Dialogs dialogs;
    std::unique_ptr<TStreamDati> dm;
    std::unique_ptr<TFormMain> main;
    std::unique_ptr<HeldTimers> held;  // the data module's timers, on the fake clock
    SimulatedEcu ecu;
    bool built = false;  // the simulated ECU took the link
};

}  // namespace qevtest
