// What the benchmarks share: the edition from the build folder over a
// temporary settings folder (never the user's), the data module over it, the
// simulated ECU behind the module's link on a fake clock, and the screen
// under measurement. The application object is made by the benchmark
// program's main (BenchMain.cpp), offscreen unless QT_QPA_PLATFORM names
// another platform.
//
//   qevbench::TScreenBench<TFormConfig> s;
//   if (!s.openDataModule(state, &s.main) || !s.attachEcu(state))
//       return;  // skipped, with the reason
//   s.showConfigScreen();
#pragma once

#include <benchmark/benchmark.h>

#include <QEvent>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "Clock.h"
#include "Dialogs.h"
#include "EditionFixture.h"
#include "LibraryLoader.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "SimulatedEcu.h"
#include "iodata.h"

namespace qevbench {

// Skips the running benchmark with `why`; answers false for the caller to return.
inline bool skip(benchmark::State &state, const QString &why)
{
    state.SkipWithError(why.toUtf8().constData());
    return false;
}

// A main window that takes the data module's notifications and does nothing with them.
class TSilentWindow : public QObject {
public:
    bool event(QEvent *) override { return true; }
};

// The data module with the ECU's model set directly, as identification would set it.
class TBenchDataModule : public TStreamDati {
public:
    using TStreamDati::TStreamDati;
    void setModel(int model) { EcuIdentification.modelCode = uint8_t(model); }
};

// The edition, the data module and the simulated ECU. `Window` is the main
// window's class; whether the module reports to it is the benchmark's choice.
// Freed in reverse: the ECU back on its own clock, the module, the search folder.
template <class Window = QWidget> class TBench {
public:
    TBench() = default;
    TBench(const TBench &) = delete;
    TBench &operator=(const TBench &) = delete;
    ~TBench()
    {
        ecu.release();
        dm.reset();
        qev::LibraryLoader::setSearchFolder(QString());
    }

    // The edition and the data module; its notifications go to `window`
    // (null: nowhere). False: the benchmark is skipped with the reason.
    bool openDataModule(benchmark::State &state, QObject *window)
    {
        const QString why = qevtest::prepareEdition(settings, pers);
        if (!why.isEmpty())
            return skip(state, why);
        dm = std::make_unique<TBenchDataModule>(pers, &clock, &dialogs, window);
        return true;
    }

    // The simulated ECU behind the data module's link, reset and on the fake
    // clock; connected when asked.
    bool attachEcu(benchmark::State &state, bool connectNow = true)
    {
        if (!ecu.attach(dm->QevConnection()->Link(), connectNow))
            return skip(state, ecu.errorString());
        ecu.useClock(&clock);
        return true;
    }

    QTemporaryDir settings;
    TPersonalisation pers;
    qev::ScriptedDialogs dialogs;
    qev::FakeClock clock;
    Window main;
    std::unique_ptr<TBenchDataModule> dm;
    qevtest::SimulatedEcu ecu;
};

// A screen `Form` over the bench's data module; the screen goes first.
template <class Form> class TScreenBench : public TBench<QWidget> {
public:
    ~TScreenBench() { form.reset(); }

    // A configuration screen at the program's size, shown, translated when
    // asked, its live timer stopped: the benchmark calls the tick itself.
    void showConfigScreen(bool translate = true)
    {
        form = std::make_unique<Form>(*dm, &dialogs);
        if (translate)
            form->TranslateForm();
        form->resize(1024, 745);
        form->show();
        form->TimerDati->stop();
    }

    std::unique_ptr<Form> form;
};

// Registers what must go before the application object: main runs these,
// last registered first, once the benchmarks are done.
void atShutdown(void (*release)());
void runShutdown();

// One `T` for every benchmark that asks, made at the first call and freed
// before the application object.
template <class T> T &shared()
{
    static T *p = nullptr;
    if (!p) {
        p = new T;
        atShutdown([] {
            delete p;
            p = nullptr;
        });
    }
    return *p;
}

}  // namespace qevbench
