// What the tests of both configuration screens stand on: the real data
// module over the default edition (or one the test binds), the settings and
// HOME in a temporary folder (never the user's), the libraries from the build
// folder, a fake clock, message boxes answered from a script, and, when
// asked, the simulated ECU on the data module's link. Each screen's fixture
// (config/tests/FormConfigFixture.h, configliq/tests/LiqScreenFixture.h)
// derives from ScreenFixture and adds its screen.
//
// The interface (stable: the tests of other screens use it too):
//   members  m_settings m_pers m_clock m_dialogs m_main   around the data module
//            m_dm                                          the data module
//            m_ecu                                         the simulated ECU (once attached)
//            m_link                                        the forwarding link (see FormConfigFixture)
//   steps    prepareEdition makeDataModule attachEcu closeDataModule
//   handy    choose typeInto recordFuelSwitch verifyFuelSwitchOrder
// `DataModule` is the data module's class (TTestDataModule below sets the
// ECU model; a test's own subclass may open a protected member);
// `DialogService` the dialogs the module and screen use (TCountingDialogs
// below counts the hourglass).
//
// Beside the fixture: QEV_VERIFY_READY (a step's "empty when ready" checked),
// TTestDataModule, TCountingDialogs, TEditionOverride (an edition with extra
// features and its own code), click/key/type (the user's mouse and keys),
// setLiveRaw (a live item as a live packet sets it), offerCapabilities and
// readConfiguration (a car whose ECU offers more, read as the connect reads
// it).
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <array>
#include <cstring>
#include <functional>
#include <memory>

#include "ChooseItem.h"
#include "Clock.h"
#include "ConnectedByConnect.h"
#include "Dialogs.h"
#include "EditionFixture.h"
#include "ForwardingLink.h"
#include "KeyComboBox.h"
#include "LibraryLoader.h"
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
// A list changed to its next item, or a check box clicked on its box, as the
// installer does, while the ECU refuses every write; the posted work then
// runs and `liveTimer` is stopped. Empty when the control still shows what it
// showed before (what the ECU holds); else why not: the control not offered
// (hidden or disabled), a list of fewer than two items, the refused choice
// shown.
inline QString refusedChangeLeavesTheControl(SimulatedEcu &ecu, QWidget *control, QTimer *liveTimer)
{
    auto *list = qobject_cast<TKeyComboBox *>(control);
    auto *box = qobject_cast<QAbstractButton *>(control);
    if (!list && !box)
        return QStringLiteral("neither a list nor a box");
    if (!control->isVisible() || !control->isEnabled())
        return QStringLiteral("not offered on this car: visible %1, enabled %2")
            .arg(control->isVisible())
            .arg(control->isEnabled());
    if (list && list->count() < 2)
        return QStringLiteral("a list of one item");
    const int index = list ? list->currentIndex() : -1;
    const bool checked = box && box->isChecked();
    QStringList codes;
    for (int code = 0; code <= 300; ++code)
        codes << QString::number(code);
    if (!ecu.setSwitch("refuse_write", codes.join(QLatin1Char(','))))
        return ecu.errorString();
    if (list)
        chooseItem(list, (std::max(index, 0) + 1) % list->count());
    else
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    QTest::qWait(0);
    QCoreApplication::processEvents();
    const bool cleared = ecu.setSwitch("refuse_write", "");
    liveTimer->stop();
    if (!cleared)
        return ecu.errorString();
    if (list ? list->currentIndex() != index : box->isChecked() != checked)
        return QStringLiteral("the refused choice is shown");
    return QString();
}
// The simulated ECU's capability block (parameter 194) offering, beside its
// own, the bits `bits` names as "byte:mask" pairs ("8:0x80,9:0x01"): an ECU
// whose firmware has those functions. False when the list or the ECU refuses.
inline bool offerCapabilities(SimulatedEcu &ecu, const QString &bits)
{
    constexpr int kCapabilities = 194;
    for (const QString &pair : bits.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split(QLatin1Char(':'));
        bool byteOk = false, maskOk = false;
        const int byte = parts.value(0).toInt(&byteOk);
        const int mask = parts.value(1).toInt(&maskOk, 0);
        if (parts.size() != 2 || !byteOk || !maskOk || !ecu.has(kCapabilities, byte) ||
            !ecu.poke(kCapabilities, byte, ecu.peek(kCapabilities, byte) | mask))
            return false;
    }
    return true;
}
// The ECU's whole configuration read into `dm`, as the connect reads it (its
// capability block included); false when the read failed.
inline bool readConfiguration(TStreamDati &dm)
{
    TTransferEngine engine(dm);
    return engine.TransferConfiguration(TransferRead, QString(), 0, GroupAll, false);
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

template <class DataModule = TStreamDati, class DialogService = qev::ScriptedDialogs> class ScreenFixture {
protected:
    ScreenFixture() = default;
    ~ScreenFixture()
    {
        closeDataModule();
        qev::LibraryLoader::setSearchFolder(QString());
    }
    ScreenFixture(const ScreenFixture &) = delete;
    ScreenFixture &operator=(const ScreenFixture &) = delete;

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
        connectedAsByTheConnect(*m_dm);
        return true;
    }

    // The ECU released and the data module gone (a screen over it goes
    // first). Through m_link, the data module talks to the fixture's library
    // until it goes.
    void closeDataModule()
    {
        if (m_link) {
            m_dm.reset();
            m_link.reset();
            m_ecu.release();
        } else {
            m_ecu.release();
            m_dm.reset();
        }
    }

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
    qevtest::SimulatedEcu m_ecu;
    std::unique_ptr<qevtest::ForwardingLink> m_link;
};

}  // namespace qevtest
