// The link's state over every road that touches the link, from each state a
// road may begin in, with each kind of failure: the state is Offline exactly
// when the user chose it, "connected" means the link is up and the image is
// the ECU's (compared value by value), a link down without the user's choice
// is lost and comes back by itself with the ECU's image, the user's
// configuration is never replaced by a default behind the user's back, and
// nothing is told twice.
//
// The table is long: its roads are shared out between the files
// linkroads<N>_qtest.cpp (road r runs in part r % LinkRoadsFixture::kParts),
// so that each file, a ctest entry of its own, runs well inside its time
// limit on a loaded machine.
#pragma once

#include <QAction>
#include <QCoreApplication>
#include <QSet>
#include <QtTest>
#include <functional>

#include "EcuLink.h"
#include "FuelSwitch.h"
#include "Main.h"
#include "MainWindowFixture.h"
#include "QevConnection.h"
#include "TransferEngine.h"
#include "iodata.h"

namespace qevtest {
namespace linkroads {

#define QEV_VERIFY_READY_FX(step)                                                                                      \
    do {                                                                                                               \
        const QString why = (step);                                                                                    \
        QVERIFY2(why.isEmpty(), qPrintable(why));                                                                      \
    } while (false)

using TState = TStreamDati::TLinkState;

enum class TStart { Connected, Offline, Lost };
enum class TFailure { None, Refused, LostLater, AwayLonger };

// Parameters that are the ECU's running state, not its configuration: the
// identification block, the start-up state, the fault bytes, the operating
// times and counters (which leave the image at Disconnetti) and the service
// block.
inline const QSet<int> kRunningState{0, 2, 29, 59, 60, 86, 172, 227};

}  // namespace linkroads

// What each part's test class runs from its slots: initTestCase() prepare(),
// cleanup() cleanupRow(), the test function roads with addRows(part) from
// its _data and runRow(); part 1 also noConnectInsideAnother().
class LinkRoadsFixture {
protected:
    static constexpr int kParts = 4;
    using TState = linkroads::TState;
    using TStart = linkroads::TStart;
    using TFailure = linkroads::TFailure;

    void prepare() { QEV_VERIFY_READY_FX(m_fx.prepare()); }
    void cleanupRow() { m_fx.tearDown(); }
    void addRows(int part);
    void runRow();
    void noConnectInsideAnother();

    using TRoad = std::function<void(LinkRoadsFixture &)>;
    TStreamDati &dm() { return *m_fx.dm; }
    TFormMain &main() { return *m_fx.main; }
    ecu::EcuLink *link() { return dm().QevConnection()->Link(); }
    void connectAsTheUser()
    {
        dm().ClearModified();
        main().ActionConnetti->trigger();
        QCoreApplication::sendPostedEvents();
    }
    // The program connected by the user's Connetti, ticked by hand; what the
    // connect's read does not bring is noted.
    void startConnected()
    {
        m_fx.build();
        QVERIFY(m_fx.built);
        dm().LoadMessageTexts();
        dm().SetTimerIOEnabled(false);
        connectAsTheUser();
        QCOMPARE(dm().LinkState(), TState::Connected);
        m_notRead.clear();
        (void)imageDiffersFromEcu(&m_notRead);
    }
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i) {
            m_fx.clock.advance(3000);
            dm().TimerIOTimer();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    // The first parameter whose image value differs from the ECU's, "" when
    // none does.
    QString imageDiffersFromEcu(QSet<int> *notRead = nullptr)
    {
        const auto snapshot = dm().TakeSnapshot();
        QStringList diffs;
        for (size_t id = 0; id < snapshot.slotValues.size(); ++id) {
            if (linkroads::kRunningState.contains(int(id)) || m_notRead.contains(int(id)))
                continue;
            const auto &slot = snapshot.slotValues[id];
            for (size_t i = 0; i < slot.size(); ++i) {
                const int32_t ecu = m_fx.ecu.peek(int(id), int(i));
                if (ecu != -999999 && ecu != slot[i]) {
                    diffs << QStringLiteral("%1[%2]: image %3, ECU %4").arg(id).arg(i).arg(slot[i]).arg(ecu);
                    if (notRead)
                        notRead->insert(int(id));
                    break;
                }
            }
        }
        return diffs.join(QStringLiteral("; "));
    }
    void checkState(const char *when, bool userOffline)
    {
        const QString where = QString::fromLatin1(when);
        QVERIFY2((dm().LinkState() == TState::Offline) == userOffline, qPrintable(where + ": offline only by choice"));
        if (dm().LinkState() == TState::Connected) {
            QVERIFY2(link()->IsConnected(), qPrintable(where));
            const QString diff = imageDiffersFromEcu();
            QVERIFY2(diff.isEmpty(), qPrintable(where + ": connected over " + diff));
        }
        if (!link()->IsConnected() && !userOffline)
            QVERIFY2(dm().LinkState() == TState::Lost, qPrintable(where + ": down is lost"));
    }

    qevtest::MainWindowFixture<> m_fx;
    int32_t m_marker = 0;  // the user's own value of parameter 17 before the road
    // What the connect's read does not bring (image-only values, map cells
    // past the ECU's rows), found right after a healthy connect.
    QSet<int> m_notRead;
};

inline void LinkRoadsFixture::addRows(int part)
{
    QTest::addColumn<int>("road");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("failure");
    static const char *const roadNames[] = {"Connetti", "Disconnetti", "read", "write", "restart",
                                            "edit",     "fuel switch", "posted connect"};
    static const char *const startNames[] = {"connected", "offline", "lost"};
    static const char *const failureNames[] = {"no failure", "refused", "lost later", "away longer"};
    for (int r = part; r < 8; r += kParts)
        for (int s = 0; s < 3; ++s)
            for (int f = 0; f < 4; ++f)
                QTest::addRow("%s from %s, %s", roadNames[r], startNames[s], failureNames[f]) << r << s << f;
}

inline void LinkRoadsFixture::runRow()
{
    QFETCH(int, road);
    QFETCH(int, start);
    QFETCH(int, failure);
    // The starting state, by the user's own roads.
    startConnected();
    m_marker = int32_t(dm().GetParamValue(17)) + 1;
    if (TStart(start) == TStart::Offline) {
        main().ActionDisconnetti->trigger();
        QCOMPARE(dm().SetParamValue(17, m_marker), 1);  // an offline edit
    } else if (TStart(start) == TStart::Lost) {
        QVERIFY(m_fx.ecu.setSwitch("link_down_ms", "4000"));
        QVERIFY(m_fx.ecu.setSwitch("lose_link_at", "ReadPacket"));
        dm().TimerRefreshTimer();  // a live read finds the link gone
        QCOMPARE(dm().LinkState(), TState::Lost);
        QVERIFY(m_fx.ecu.setSwitch("lose_link_at", ""));
        m_marker = dm().RawValue(17);  // the user's configuration is the ECU's
    }
    const bool userOffline = TStart(start) == TStart::Offline;
    dm().ClearModified();
    QCoreApplication::processEvents();
    m_fx.dialogs.boxes.clear();
    for (int i = 0; i < 12; ++i)
        m_fx.dialogs.queueAnswer(qev::BtnNo);  // no retry, no save: Enter on each question

    // The failure.
    switch (TFailure(failure)) {
    case TFailure::None: break;
    case TFailure::Refused: QVERIFY(m_fx.ecu.setSwitch("refuse_write", "1,16,17,84")); break;
    case TFailure::LostLater:
        QVERIFY(m_fx.ecu.setSwitch("link_down_ms", "4000"));
        QVERIFY(m_fx.ecu.setSwitch("lose_link_after", "6"));
        break;
    case TFailure::AwayLonger:
        QVERIFY(m_fx.ecu.setSwitch("link_down_ms", "60000"));
        QVERIFY(m_fx.ecu.setSwitch("lose_link_after", "6"));
        QVERIFY(m_fx.ecu.setSwitch("restart_ms", "60000"));
        break;
    }

    // The road.
    bool userConnects = false;
    switch (road) {
    case 0: connectAsTheUser(); userConnects = true; break;
    case 1: main().ActionDisconnetti->trigger(); break;
    case 2: {
        TTransferEngine engine(dm());
        (void)engine.TransferConfiguration(TransferRead, QString(), 0, GroupAll, false);
        break;
    }
    case 3: {
        TTransferEngine engine(dm());
        (void)engine.TransferConfiguration(TransferWrite, QString(), 0, GroupAll, false);
        break;
    }
    case 4: (void)dm().ResetEcu(); break;  // told by itself when the ECU stays away
    case 5: (void)dm().SetParamValue(17, dm().GetParamValue(17) + 1); break;  // told after the event
    case 6: (void)fuelswitch::RunFuelSwitch(dm(), true); break;               // told after the event
    case 7:
        qev::postMessage(&main(), qev::WM_MAIN_NOTIFY, 0, qev::NotifyRunConnect);
        QCoreApplication::sendPostedEvents();
        break;
    }
    QCoreApplication::processEvents();
    const bool nowOffline = road == 1 || (userOffline && !(userConnects && dm().LinkState() != TState::Offline));
    checkState("after the road", nowOffline);
    // The user's configuration stays, unless the user connected (the ECU's
    // is read) or edited it on the road.
    if (!userConnects && road != 5 && road != 6 && TStart(start) != TStart::Connected)
        QCOMPARE(dm().RawValue(17), m_marker);

    // The ECU answers again.
    for (const char *key : {"refuse_write", "lose_link_at"})
        QVERIFY(m_fx.ecu.setSwitch(key, ""));
    QVERIFY(m_fx.ecu.setSwitch("lose_link_after", "0"));
    m_fx.clock.advance(70000);
    ticks(3);
    checkState("once the ECU answers", nowOffline);
    if (!nowOffline) {
        QCOMPARE(dm().LinkState(), TState::Connected);
        QCOMPARE(dm().FuelSwitchFlagPending(), false);
    }
    // Nothing told twice.
    QStringList texts;
    for (const auto &b : m_fx.dialogs.boxes)
        if (b.icon == qev::MsgIcon::Error)
            texts << b.text;
    QVERIFY2(QSet<QString>(texts.begin(), texts.end()).size() == texts.size(), qPrintable(texts.join(" | ")));
}

// The user's Connetti asks to save while the link is lost over an image that
// is no longer the ECU's, and the ECU answers: the supervision's ticks while
// the question is up ask for no connect of their own, the question comes
// once, and the one connect ends connected.
inline void LinkRoadsFixture::noConnectInsideAnother()
{
    startConnected();
    QVERIFY(m_fx.ecu.setSwitch("link_down_ms", "0"));
    QVERIFY(m_fx.ecu.setSwitch("lose_link_after", "6"));
    m_fx.dialogs.queueAnswer(qev::BtnNo);  // no retry
    {
        TTransferEngine engine(dm());
        QVERIFY(!engine.TransferConfiguration(TransferWrite, QString(), 0, GroupAll, false));
    }
    QVERIFY(m_fx.ecu.setSwitch("lose_link_after", "0"));
    QCOMPARE(dm().LinkState(), TState::Lost);
    QVERIFY(!dm().ImageIsEcus());
    dm().SetModified();

    m_fx.dialogs.boxes.clear();
    int ticks = 0;
    m_fx.dialogs.whileUp = [&](const qev::ScriptedDialogs::Box &) {
        ++ticks;
        m_fx.clock.advance(3000);
        dm().TimerIOTimer();
        QCoreApplication::sendPostedEvents();
    };
    m_fx.dialogs.queueAnswer(qev::BtnNo);  // the save question
    main().ActionConnetti->trigger();
    m_fx.dialogs.whileUp = nullptr;
    QCoreApplication::sendPostedEvents();

    QVERIFY(ticks >= 1);
    int questions = 0;
    for (const auto &b : m_fx.dialogs.boxes)
        questions += b.text == main().MainTexts.Text(51) ? 1 : 0;
    QCOMPARE(questions, 1);
    QCOMPARE(dm().LinkState(), TState::Connected);
    QVERIFY2(imageDiffersFromEcu().isEmpty(), qPrintable(imageDiffersFromEcu()));
}

}  // namespace qevtest
