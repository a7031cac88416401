// Either configuration screen, open, while its link is lost behind the
// user's back (the live read finds it gone, the ECU away for 5000 ms): at
// once `liveValue` (a live value of its status bar) shows the not-available
// text and the user is told once; the screen stays open and its own live
// tick connects the link again when the ECU answers, and the value is live
// again. `tick` runs one live tick of the screen.
//
//   qevtest::loseTheLinkWithTheScreenOpen(*m_dm, m_ecu, m_clock, m_dialogs, m_form->RtLabelGiri,
//                                         notAvailableText, [&] { m_form->TimerDatiTimer(); });
#pragma once

#include <QtTest>
#include <functional>

#include "Clock.h"
#include "Dialogs.h"
#include "QevConnection.h"
#include "QevLabel.h"
#include "SimulatedEcu.h"
#include "iodata.h"

namespace qevtest {

inline void loseTheLinkWithTheScreenOpen(TStreamDati &dm, SimulatedEcu &ecu, qev::FakeClock &clock,
                                         qev::ScriptedDialogs &dialogs, TQevLabel *liveValue,
                                         const QString &notAvailable, const std::function<void()> &tick)
{
    QVERIFY(!notAvailable.isEmpty());
    tick();
    QVERIFY(liveValue->isVisible());
    QVERIFY(liveValue->text() != notAvailable);
    QVERIFY(ecu.setSwitch("link_down_ms", "5000"));
    QVERIFY(ecu.setSwitch("lose_link_at", "ReadPacket"));
    dialogs.boxes.clear();
    tick();
    QVERIFY(dm.LinkLost());
    QCOMPARE(liveValue->text(), notAvailable);
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].text, dm.LinkLostText());
    for (int i = 0; i < 4; ++i) {  // the ECU still away: tried again, said once
        clock.advance(1000);
        tick();
    }
    QVERIFY(!ecu.link()->IsConnected());
    QCOMPARE(liveValue->text(), notAvailable);
    QCOMPARE(dialogs.boxes.size(), 1);

    clock.advance(3000);  // the ECU answers again
    tick();
    QVERIFY(ecu.link()->IsConnected());
    QVERIFY(!dm.LinkLost());
    QVERIFY(liveValue->isVisible());
    QVERIFY(liveValue->text() != notAvailable);
    QCOMPARE(dialogs.boxes.size(), 1);
}

}  // namespace qevtest
