// The configuration screen for its tests: the real data module over the
// default edition (or one the test binds), the settings and HOME in a
// temporary folder (never the user's), the libraries from the build folder, a
// fake clock, message boxes answered from a script, and, when asked, the
// simulated ECU on the data module's link and the screen shown at the
// design's 1024 x 745 for the mouse and keys. A test class derives from it
// beside QObject and finds the members below.
//
// One screen for the whole class, no ECU:
//   class PagesTest : public QObject, protected qevtest::FormConfigFixture<> {
//       Q_OBJECT
//   private slots:
//       void initTestCase() { QEV_VERIFY_READY(openFormConfig()); }
// One screen for the whole class over the simulated ECU, shown and made
// ready for each test:
//       void initTestCase() { QEV_VERIFY_READY(openFormOverEcu()); }
//       void init() { QVERIFY(readyForm()); }
// A new screen for each test over the simulated ECU (model 55):
//   class PageTest : public QObject, protected qevtest::PageFixture { ... };
//       void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
//       void init() { QVERIFY2(openScreen(), qPrintable(m_ecu.errorString())); openPage(m_form->ButtonSensori); }
//       void cleanup() { closeScreen(); }
// Or the steps one by one, with the test's own between them:
//   prepareEdition(), openDataModule() (or makeDataModule() and attachEcu()),
//   openForm(), m_form->TranslateForm(), showForm(), activateForm().
// The fixture closes the screen, releases the ECU and forgets the library
// folder when the test object goes.
//
// The interface (stable: the tests of other screens use it too):
//   members  m_settings m_pers m_clock m_dialogs m_main   around the data module
//            m_dm m_form                                   the data module, the screen (null until opened)
//            m_ecu                                         the simulated ECU (once attached)
//            m_link                                        the forwarding link (openScreen(.., true))
//   steps    prepareEdition makeDataModule attachEcu openDataModule openForm
//            openFormConfig openFormOverEcu showForm activateForm readyForm
//            openScreen closeFormConfig closeScreen
//   handy    form showPage openPage choose typeInto tick
// `DataModule` is the data module's class (TTestDataModule below sets the
// ECU model; a test's own subclass may open a protected member);
// `DialogService` the dialogs the module and screen use (TCountingDialogs
// below counts the hourglass). PageFixture is the fixture with both.
//
// Beside the fixture: QEV_VERIFY_READY (a step's "empty when ready" checked),
// TTestDataModule, TCountingDialogs, TEditionOverride (an edition with extra
// features and its own code), click/key/type (the user's mouse and keys),
// answerCellChange (the next cell-change dialog answered from the keyboard),
// setLiveRaw (a live item as a live packet sets it).
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <array>
#include <cstring>
#include <functional>
#include <memory>

#include "ButtonImage.h"
#include "ChooseItem.h"
#include "Clock.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "EditionFixture.h"
#include "ForwardingLink.h"
#include "KeyComboBox.h"
#include "LibraryLoader.h"
#include "ModMappa.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QevPacketData.h"
#include "SimulatedEcu.h"
#include "TransferBlock.h"
#include "TransferEngine.h"
#include "iodata.h"

// Fails the running test function with what a set-up step returned, unless
// that is empty (ready): QEV_VERIFY_READY(openFormConfig());
#define QEV_VERIFY_READY(step)                                                                                         \
    do {                                                                                                               \
        const QString qevWhy = (step);                                                                                 \
        QVERIFY2(qevWhy.isEmpty(), qPrintable(qevWhy));                                                                \
    } while (false)

namespace qevtest {

// The data module whose ECU model the test sets, and whose chart feature a
// test may turn off.
class TTestDataModule : public TStreamDati {
public:
    using TStreamDati::TStreamDati;
    void setModel(int model) { EcuIdentification.modelCode = uint8_t(model); }
    bool scopeOff = false;

protected:
    bool IsEditionFeatureEnabled(uint32_t mask) const override
    {
        if (scopeOff && mask == ScopeFeatureMask)
            return true;
        return TStreamDati::IsEditionFeatureEnabled(mask);
    }
};

// Message boxes answered from a script; the hourglass counted.
class TCountingDialogs : public qev::ScriptedDialogs {
public:
    void setBusyCursor(bool busy) override
    {
        if (busy)
            ++busyCount;
        ScriptedDialogs::setBusyCursor(busy);
    }
    int busyCount = 0;
};

// An edition with extra features (masks), features taken away and an edition
// code on top of the default edition's answers. One at a time: the library's
// getters are plain functions.
struct TEditionOverride {
    static inline QList<QByteArray> codes;
    static inline QList<QByteArray> refused;
    static inline uint16_t editionCode = 0;
    static inline PersGetPersDataFn realData = nullptr;
    static int32_t PERS_CALL data(const char *code)
    {
        for (const QByteArray &c : codes)
            if (code && c == code)
                return 1;
        for (const QByteArray &c : refused)
            if (code && c == code)
                return 0;
        return realData ? realData(code) : 0;
    }
    static uint16_t PERS_CALL subCode() { return editionCode; }

    // Binds `edition` as `base` plus `features` and without `without`,
    // answering `code`; false when the library names no code for one of the
    // features or will not bind.
    static bool bind(const TPersonalisation &base, TPersonalisation &edition, const QList<uint32_t> &features,
                     uint16_t code, const QList<uint32_t> &without = {})
    {
        TPersGetters getters = base.getters();
        realData = getters.GetPersData;
        codes.clear();
        refused.clear();
        for (uint32_t mask : features) {
            codes.append(base.persCode(mask));
            if (codes.last().isEmpty())
                return false;
        }
        for (uint32_t mask : without) {
            refused.append(base.persCode(mask));
            if (refused.last().isEmpty())
                return false;
        }
        editionCode = code;
        getters.GetPersData = data;
        getters.GetSubCliCode = subCode;
        if (!edition.bind(getters))
            return false;
        edition.InitPers();
        edition.InitPersonalisation();
        return true;
    }
};

// The user's mouse and keys: a click (at the centre unless told), a key and
// text to the focused control.
inline void click(QWidget *w, QPoint at = QPoint())
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
}
inline void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClick(w, k, mods);
}
inline void type(const QString &text)
{
    QWidget *w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClicks(w, text);
}

// A live item takes `raw` as if a live packet brought it.
inline void setLiveRaw(TQevPacketData *item, int raw)
{
    std::array<uint8_t, 4 + 64> record{};
    const int32_t count = 64;
    std::memcpy(record.data(), &count, 4);
    record[size_t(4 + item->Offset())] = uint8_t(raw & 0xFF);
    record[size_t(5 + item->Offset())] = uint8_t((raw >> 8) & 0xFF);
    item->SetFromPacketBuffer(record.data(), int(record.size()));
}

// Answers the screen's next cell-change dialog as a person does: the dialog
// active, `look` (when given) sees it as it opens, then `text` typed, the
// mode chosen by its Alt+letter (-1: as offered), Enter.
inline void answerCellChange(TFormConfig &form, const QString &text, int modeKey = -1,
                             std::function<void(TFormModificaMappa *)> look = nullptr)
{
    form.CellChangeDialog->SetModalRunner([=](TFormModificaMappa *d) {
        QApplication::setActiveWindow(d);
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        if (look) {
            look(d);
            if (QTest::currentTestFailed())
                return;
        }
        QTest::keyClicks(d->EditData, text);
        if (modeKey >= 0) {
            // A radio button's mnemonic clicks it after a moment.
            QTest::keyClick(d->EditData, Qt::Key(modeKey), Qt::AltModifier);
            const int wanted = modeKey == Qt::Key_P ? 2 : modeKey == Qt::Key_L ? 1 : 0;
            QTRY_COMPARE(d->ItemIndex(), wanted);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
}

template <class DataModule = TStreamDati, class DialogService = qev::ScriptedDialogs> class FormConfigFixture {
protected:
    FormConfigFixture() = default;
    ~FormConfigFixture()
    {
        closeFormConfig();
        qev::LibraryLoader::setSearchFolder(QString());
    }
    FormConfigFixture(const FormConfigFixture &) = delete;
    FormConfigFixture &operator=(const FormConfigFixture &) = delete;

    // Loads the default edition, the settings and HOME in m_settings (what
    // the program keeps under the user's home lands there too); empty when
    // ready, else what went wrong.
    QString prepareEdition()
    {
        const QString why = qevtest::prepareEdition(m_settings, m_pers);
        if (m_settings.isValid())
            qputenv("HOME", m_settings.path().toUtf8());
        return why;
    }

    // A data module over `edition` (m_pers when null).
    std::unique_ptr<DataModule> makeDataModule(TPersonalisation *edition = nullptr)
    {
        return std::make_unique<DataModule>(edition ? *edition : m_pers, &m_clock, &m_dialogs, &m_main);
    }

    // The simulated ECU on m_dm's link, reset, connected, on the fake clock;
    // false (why in m_ecu.errorString()) when it could not.
    bool attachEcu()
    {
        if (!m_ecu.attach(m_dm->QevConnection()->Link()))
            return false;
        m_ecu.useClock(&m_clock);
        return true;
    }

    // m_dm over `edition` (m_pers when null) and the simulated ECU, the ECU
    // model 55; false as attachEcu().
    // `forwarded`: the ECU's library loaded by the fixture and the data
    // module's link m_link, which hands every call on to it and records the
    // commands sent with their bytes.
    bool openDataModule(TPersonalisation *edition = nullptr, bool forwarded = false)
    {
        m_dm = makeDataModule(edition);
        if (forwarded) {
            m_dm->QevConnection()->UnloadDll();
            if (!m_ecu.load())
                return false;
            m_link = std::make_unique<qevtest::ForwardingLink>(m_ecu.link());
            m_dm->QevConnection()->AttachLink(m_link.get(), nullptr);
            m_ecu.useClock(&m_clock);
        } else if (!attachEcu()) {
            return false;
        }
        m_dm->setModel(55);
        return true;
    }

    // The screen over m_dm.
    void openForm() { m_form = std::make_unique<TFormConfig>(*m_dm, &m_dialogs); }

    // The values of a real configuration: the screen's built-in default, as
    // the program loads it without an ECU.
    bool loadBuiltInDefault()
    {
        TTransferEngine engine(*m_dm);
        return engine.TransferConfiguration(TransferLoad, QString(), m_form->DefaultDataResourceId(), GroupAll, false);
    }

    // The edition, the data module and the screen; empty when ready.
    QString openFormConfig()
    {
        const QString why = prepareEdition();
        if (!why.isEmpty())
            return why;
        m_dm = makeDataModule();
        openForm();
        return QString();
    }

    // The edition, the data module over the simulated ECU (the data module's
    // own model) and the screen translated, not shown; empty when ready.
    QString openFormOverEcu()
    {
        const QString why = prepareEdition();
        if (!why.isEmpty())
            return why;
        m_dm = makeDataModule();
        if (!attachEcu())
            return m_ecu.errorString();
        openForm();
        m_form->TranslateForm();
        return QString();
    }

    // Shows the screen at `size` (the design's 1024 x 745 unless told): the
    // offscreen screen is smaller, on which the showing maximises the screen,
    // so back to the size after it. The live tick stopped: the tests tick by
    // hand. False when the screen never showed.
    bool showForm(QSize size = QSize(1024, 745))
    {
        m_form->resize(size);
        m_form->show();
        if (!QTest::qWaitForWindowExposed(m_form.get()))
            return false;
        m_form->setWindowState(Qt::WindowNoState);
        m_form->resize(size);
        QCoreApplication::processEvents();
        m_form->TimerDati->stop();
        return true;
    }

    // The screen the active window (what a window manager does on a click
    // into it, or after a dialog closed), the live tick stopped.
    bool activateForm()
    {
        m_form->activateWindow();
        QApplication::setActiveWindow(m_form.get());
        if (!QTest::qWaitForWindowActive(m_form.get()))
            return false;
        m_form->TimerDati->stop();
        return true;
    }

    // The class's one screen ready for the next test: shown the first time,
    // no live reads behind the test's back (the screen's tick and the data
    // module's own refresh off), the active window.
    bool readyForm()
    {
        if (!m_form->isVisible() && !showForm())
            return false;
        m_dm->SetTimerRefreshEnabled(false);
        return activateForm();
    }

    // openDataModule(edition), then the screen translated, shown and active
    // with no message boxes yet.
    bool openScreen(TPersonalisation *edition = nullptr, bool forwarded = false)
    {
        if (!openDataModule(edition, forwarded))
            return false;
        openForm();
        m_form->TranslateForm();
        if (!showForm() || !activateForm())
            return false;
        m_dialogs.boxes.clear();
        return true;
    }

    // The screen first (it holds the data module's items), then the ECU.
    // Through m_link, the data module talks to the fixture's library until it goes.
    void closeFormConfig()
    {
        m_form.reset();
        if (m_link) {
            m_dm.reset();
            m_link.reset();
            m_ecu.release();
        } else {
            m_ecu.release();
            m_dm.reset();
        }
    }
    void closeScreen() { closeFormConfig(); }

    TFormConfig &form() { return *m_form; }

    // Makes `page` the active one, its showing done, the live tick stopped.
    void showPage(TConfigPage page)
    {
        m_form->SetActivePage(page);
        QCoreApplication::processEvents();
        m_form->TimerDati->stop();
    }

    // Opens a page with its page button (and shows it again: the page reads
    // the image as it is now).
    void openPage(TButtonImage *pageButton) { click(pageButton); }

    // Chooses item `index` of a list as a person does: a click opens it, the
    // arrow keys walk to the item, Enter takes it; the list then shows it.
    static void choose(TKeyComboBox *combo, int index)
    {
        qevtest::chooseItem(combo, index);
        QCOMPARE(combo->currentIndex(), index);
    }
    static void choose(TKeyComboBox *combo, const QString &item)
    {
        const int index = combo->findText(item);
        QVERIFY2(index >= 0, qPrintable(item));
        choose(combo, index);
    }

    // Types `text` over an edit's value and presses Enter, from the keyboard.
    static void typeInto(QWidget *edit, const QString &text)
    {
        click(edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // The screen's live tick once (the snapshot the handlers read).
    void tick()
    {
        m_form->TimerDatiTimer();
        m_form->TimerDati->stop();
    }

    // One wait of the fuel switch: its length and general flags 4 and 5 as
    // they stood when it began.
    struct TFuelSwitchWait {
        qint64 ms;
        bool flag4, flag5;
    };
    // The waits that `act` (a click on a fuel picture of either screen) runs
    // on the clock, and whether `statusPanel` stayed disabled through them.
    QList<TFuelSwitchWait> recordFuelSwitch(QWidget *statusPanel, const std::function<void()> &act,
                                            bool *panelDisabled)
    {
        QList<TFuelSwitchWait> waits;
        qint64 last = m_clock.nowMs();
        bool disabled = true;
        m_clock.onAdvance = [&](qint64 now) {
            waits.append({now - last, m_dm->GetGeneralFlag(4), m_dm->GetGeneralFlag(5)});
            last = now;
            disabled = disabled && !statusPanel->isEnabled();
        };
        act();
        m_clock.onAdvance = nullptr;
        *panelDisabled = disabled;
        return waits;
    }
    // The switch from the fuel running (`gas`): flag 5 set to it with flag 4
    // raised, flag 5 inverted, flag 4 down.
    static void verifyFuelSwitchOrder(const QList<TFuelSwitchWait> &waits, bool gas)
    {
        QCOMPARE(waits.size(), 3);
        QCOMPARE(waits[0].flag4, true);
        QCOMPARE(waits[0].flag5, gas);
        QCOMPARE(waits[1].flag4, true);
        QCOMPARE(waits[1].flag5, !gas);
        QCOMPARE(waits[2].flag4, false);
    }

    QTemporaryDir m_settings;
    TPersonalisation m_pers;
    qev::FakeClock m_clock;
    DialogService m_dialogs;
    QWidget m_main;
    std::unique_ptr<DataModule> m_dm;
    std::unique_ptr<TFormConfig> m_form;
    qevtest::SimulatedEcu m_ecu;
    std::unique_ptr<qevtest::ForwardingLink> m_link;
};

// The fixture as the page tests use it: the ECU model set by the test, the
// hourglass counted.
using PageFixture = FormConfigFixture<TTestDataModule, TCountingDialogs>;

}  // namespace qevtest
