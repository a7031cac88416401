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
#include "ImageMatchesEcu.h"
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

enum class TStart { Connected, Offline, Lost, LostNotEcus, OfflineOtherCar };
enum class TFailure { None, Refused, LostLater, AwayLonger };

// Values the ECU changes by itself, left out of the comparison: the start-up
// state (2), the fault bytes (29), the running hours (59, 60, which also
// leave the image at Disconnetti), the changeover's live counters (86), the
// ready state after a restart (172) and the service block's counters (227).
inline const QSet<int> kByItself{2, 29, 59, 60, 86, 172, 227};

enum TRoadKind { RConnect, RDisconnect, RRead, RWrite, RRestart, REdit, RFuelSwitch, RPostedConnect };

// Whether a failure can be met on a road from a start: a refusal only on
// the roads that write to a connected ECU; a loss only on the roads that
// talk to the ECU; the user's Connetti only where the action is offered,
// the program's connect only where the link is lost.
inline bool rowRuns(int road, TStart start, TFailure failure)
{
    const bool connected = start == TStart::Connected;
    const bool lost = start == TStart::Lost || start == TStart::LostNotEcus;
    if (road == RConnect && connected)
        return failure == TFailure::None;  // asserts the action is disabled
    if (road == RPostedConnect && !lost)
        return false;
    if (road == RDisconnect)
        return failure == TFailure::None;
    if (failure == TFailure::Refused)
        return connected && (road == RWrite || road == REdit);
    // Away longer, for the user's Connetti begun lost: the ECU stays away
    // from the start, and the connect fails at its probe.
    if (failure != TFailure::None)
        return connected ? road != RDisconnect
                         : (failure == TFailure::LostLater && (road == RConnect || road == RPostedConnect)) ||
                               (failure == TFailure::AwayLonger && road == RConnect && lost);
    return true;
}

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
    using enum linkroads::TRoadKind;

    void prepare() { QEV_VERIFY_READY_FX(m_fx.prepare()); }
    void cleanupRow() { m_fx.tearDown(); }
    void addRows(int part);
    void runRow();
    void noConnectInsideAnother();

    // One row as it runs (runRow's steps, below).
    struct TRowRun {
        int road = 0;
        TStart from = TStart::Connected;
        TFailure failure = TFailure::None;
        bool userOffline = false;  // the row began offline by the user's choice
        int lossAt = 0;            // the call at which the link drops
        bool awayAtStart = false;  // the ECU away before the road begins
        int32_t ecu17 = 0;         // the ECU's parameter 17 before the road
        bool userConnects = false;
        bool failed = false;  // the road said it failed
        bool met() const { return failure != TFailure::None; }
    };
    void startFrom(TStart from);
    void armFailure(TRowRun &row);
    void runRoad(TRowRun &row);
    void checkAfterRoad(const TRowRun &row, bool nowOffline);
    void checkOnceBack(bool nowOffline);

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
        QVERIFY2(imageDiffersFromEcu().isEmpty(), qPrintable(imageDiffersFromEcu()));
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
    // Every element of the image that differs from the ECU's, "" when none does.
    QString imageDiffersFromEcu()
    {
        return qevtest::imageDiffersFromEcu(dm(), m_fx.ecu, linkroads::kByItself).mid(0, 8).join(QStringLiteral("; "));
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
};

inline void LinkRoadsFixture::addRows(int part)
{
    QTest::addColumn<int>("road");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("failure");
    static const char *const roadNames[] = {"Connetti", "Disconnetti", "read", "write", "restart",
                                            "edit",     "fuel switch", "posted connect"};
    static const char *const startNames[] = {"connected", "offline", "lost", "lost over an image not the ECU's",
                                             "offline after another ECU was put on"};
    static const char *const failureNames[] = {"no failure", "refused", "lost later", "away longer"};
    for (int r = part; r < 8; r += kParts)
        for (int s = 0; s < 5; ++s)
            for (int f = 0; f < 4; ++f)
                if (linkroads::rowRuns(r, TStart(s), TFailure(f)))
                    QTest::addRow("%s from %s, %s", roadNames[r], startNames[s], failureNames[f]) << r << s << f;
}

inline void LinkRoadsFixture::runRow()
{
    QFETCH(int, road);
    QFETCH(int, start);
    QFETCH(int, failure);
    TRowRun row;
    row.road = road;
    row.from = TStart(start);
    row.failure = TFailure(failure);
    row.userOffline = row.from == TStart::Offline || row.from == TStart::OfflineOtherCar;
    startFrom(row.from);
    if (QTest::currentTestFailed())
        return;
    armFailure(row);
    if (QTest::currentTestFailed())
        return;
    if (road == RConnect && row.from == TStart::Connected) {
        // Nothing to connect: the action is not offered.
        QVERIFY(!main().ActionConnetti->isEnabled());
        return;
    }
    runRoad(row);
    if (QTest::currentTestFailed())
        return;
    const bool nowOffline = road == RDisconnect ||
                            (row.userOffline && !(row.userConnects && dm().LinkState() != TState::Offline));
    checkAfterRoad(row, nowOffline);
    if (QTest::currentTestFailed())
        return;
    checkOnceBack(nowOffline);
}

// The starting state, by the user's own roads.
inline void LinkRoadsFixture::startFrom(TStart from)
{
    startConnected();
    m_marker = int32_t(dm().GetParamValue(17)) + 1;
    if (from == TStart::Offline || from == TStart::OfflineOtherCar) {
        main().ActionDisconnetti->trigger();
        QCOMPARE(dm().SetParamValue(17, m_marker), 1);  // an offline edit
        m_marker = dm().RawValue(17);
        if (from == TStart::OfflineOtherCar) {
            QVERIFY(m_fx.ecu.setSwitch("serial", "4711"));
            QVERIFY(m_fx.ecu.setSwitch("fuel", "cng"));
        }
    } else if (from == TStart::Lost) {
        QVERIFY(m_fx.ecu.setSwitch("link_down_ms", "4000"));
        QVERIFY(m_fx.ecu.setSwitch("lose_link_at", "ReadPacket"));
        dm().TimerRefreshTimer();  // a live read finds the link gone
        QCOMPARE(dm().LinkState(), TState::Lost);
        QVERIFY(m_fx.ecu.setSwitch("lose_link_at", ""));
        m_marker = dm().RawValue(17);  // the user's configuration is the ECU's
    } else if (from == TStart::LostNotEcus) {
        // A write of the whole configuration that loses the link half-way:
        // the ECU holds part of it.
        QVERIFY(m_fx.ecu.setSwitch("link_down_ms", "4000"));
        QVERIFY(m_fx.ecu.setSwitch("lose_link_after", QString::number(m_fx.ecu.sim()->CallCount() + 40)));
        QCOMPARE(dm().SetParamValue(17, m_marker), 1);
        m_fx.dialogs.queueAnswer(qev::BtnNo);  // no retry
        {
            TTransferEngine engine(dm());
            QVERIFY(!engine.TransferConfiguration(TransferWrite, QString(), 0, GroupAll, false));
        }
        QCOMPARE(dm().LinkState(), TState::Lost);
        m_marker = dm().RawValue(17);
    }
}

// The failure, armed a few calls into the road.
inline void LinkRoadsFixture::armFailure(TRowRun &row)
{
    dm().ClearModified();
    QCoreApplication::processEvents();
    m_fx.dialogs.boxes.clear();
    for (int i = 0; i < 12; ++i)
        m_fx.dialogs.queueAnswer(qev::BtnNo);  // no retry, no save: Enter on each question
    // The user's connect and the program's meet the ECU answering again.
    if (row.road == RConnect || row.road == RPostedConnect)
        m_fx.clock.advance(5000);
    const int road = row.road;
    const int calls = m_fx.ecu.sim()->CallCount();
    row.lossAt = calls + ((road == REdit || road == RFuelSwitch || road == RRestart) ? 0 : 6);
    const bool lost = row.from == TStart::Lost || row.from == TStart::LostNotEcus;
    switch (row.failure) {
    case TFailure::None: break;
    case TFailure::Refused: QVERIFY(m_fx.ecu.setSwitch("refuse_write", "1,16,17,84")); break;
    case TFailure::LostLater:
        QVERIFY(m_fx.ecu.setSwitch("link_down_ms", "4000"));
        QVERIFY(m_fx.ecu.setSwitch("lose_link_after", QString::number(row.lossAt)));
        break;
    case TFailure::AwayLonger:
        QVERIFY(m_fx.ecu.setSwitch("link_down_ms", "60000"));  // the loss before the road lasts
        row.awayAtStart = lost;
        if (row.awayAtStart)
            break;
        QVERIFY(m_fx.ecu.setSwitch("lose_link_after", QString::number(row.lossAt)));
        QVERIFY(m_fx.ecu.setSwitch("restart_ms", "60000"));
        break;
    }
    row.ecu17 = m_fx.ecu.peek(qevtest::ecuCodeOf(dm(), 17));
}

inline void LinkRoadsFixture::runRoad(TRowRun &row)
{
    switch (row.road) {
    case RConnect:
        connectAsTheUser();
        row.userConnects = true;
        break;
    case RDisconnect: main().ActionDisconnetti->trigger(); break;
    case RRead: {
        TTransferEngine engine(dm());
        row.failed = !engine.TransferConfiguration(TransferRead, QString(), 0, GroupAll, false);
        break;
    }
    case RWrite: {
        TTransferEngine engine(dm());
        row.failed = !engine.TransferConfiguration(TransferWrite, QString(), 0, GroupAll, false);
        break;
    }
    case RRestart: (void)dm().ResetEcu(); break;  // told by itself when the ECU stays away
    case REdit: row.failed = dm().SetParamValue(17, dm().GetParamValue(17) + 1) != 1; break;  // told after the event
    case RFuelSwitch: row.failed = !fuelswitch::RunFuelSwitch(dm(), true); break;           // told after the event
    case RPostedConnect:
        qev::postMessage(&main(), qev::WM_MAIN_NOTIFY, 0, qev::NotifyRunConnect);
        QCoreApplication::sendPostedEvents();
        break;
    }
    QCoreApplication::processEvents();
}

// The failure was met where the row says; the state, the user's
// configuration and what was told.
inline void LinkRoadsFixture::checkAfterRoad(const TRowRun &row, bool nowOffline)
{
    const int road = row.road;
    if ((row.failure == TFailure::LostLater || row.failure == TFailure::AwayLonger) && !row.awayAtStart)
        QVERIFY2(m_fx.ecu.sim()->CallCount() > row.lossAt, "the road ended before the link was to drop");
    if (row.awayAtStart)
        QVERIFY2(!link()->IsConnected(), "the ECU answered the road");
    if (row.failure == TFailure::Refused) {
        QVERIFY2(row.failed, "the road met no refusal");
        QCOMPARE(m_fx.ecu.peek(qevtest::ecuCodeOf(dm(), 17)), row.ecu17);
    }
    checkState("after the road", nowOffline);
    if (road == RPostedConnect && row.from != TStart::LostNotEcus && !row.met())
        QCOMPARE(dm().LinkState(), TState::Connected);
    if (road == RConnect && !row.met())
        QCOMPARE(dm().LinkState(), TState::Connected);
    // The user's configuration stays, unless the user connected (the ECU's
    // is read) or edited it on the road.
    if (!row.userConnects && road != REdit && road != RFuelSwitch && road != RPostedConnect &&
        row.from != TStart::Connected)
        QCOMPARE(dm().RawValue(17), m_marker);
    // A user's connect that did not end connected: the user's own
    // configuration, no longer taken as any ECU's.
    if (row.userConnects && dm().LinkState() != TState::Connected) {
        QCOMPARE(dm().RawValue(17), m_marker);
        QVERIFY2(!dm().ImageToken().Known(), "a failed connect left the image the token it had");
    }
    // Told exactly once: one box of any icon (the save question aside) for
    // a failure the road met, none for a road that met none.
    QStringList told;
    for (const auto &b : m_fx.dialogs.boxes)
        if (b.text != main().MainTexts.Text(51))
            told << b.text;
    if (road == RPostedConnect)  // the program's connect tells nothing: the loss was told before
        QVERIFY2(told.isEmpty(), qPrintable(told.join(" | ")));
    else if (row.met() && row.failure != TFailure::Refused && dm().LinkState() == TState::Connected)
        // A loss the road overcame by itself (it ended connected over the
        // ECU's image, checked above): nothing left to tell, nothing twice.
        QVERIFY2(told.size() <= 1, qPrintable(told.join(" | ")));
    else if (row.met())
        QVERIFY2(told.size() == 1, qPrintable(QStringLiteral("told %1 times, link %2: ").arg(told.size()).arg(int(dm().LinkState())) + told.join(" | ")));
    else if (row.from == TStart::Connected)
        QVERIFY2(told.isEmpty(), qPrintable(told.join(" | ")));
    else
        QVERIFY2(told.size() <= 1, qPrintable(told.join(" | ")));
}

// The ECU answers again: lost comes back connected by itself.
inline void LinkRoadsFixture::checkOnceBack(bool nowOffline)
{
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
