// The map reset of either configuration screen while the ECU goes away: the
// installer's cells 2.00 ms and 18.00 ms at the first speed (K-map cells
// (0, 0) and (11, 0)) written into the ECU, then the screen's "Azzera mappa"
// clicked with the link lost at the fourth row written and a long wait for
// it. The real message boxes answer Yes to the reset and Yes to the retry at
// once; the reconnection fails, which they tell, asking again, and Enter
// answers No. Checked: the three texts, the image's cells back to the
// installer's and marked as no longer the ECU's, and the ECU holding the
// reset's first row and the installer's last.
//
//   qevtest::resetMapWhileTheEcuIsAway(*m_dm, m_ecu, m_dialogs, screen.ButtonAzzeraMappa);
#pragma once

#include <QMessageBox>
#include <QtTest>

#include "RealMessageBoxes.h"
#include "ScreenFixture.h"
#include "SimulatedEcu.h"
#include "iodata.h"

namespace qevtest {

inline void resetMapWhileTheEcuIsAway(TStreamDati &dm, SimulatedEcu &ecu, RealMessageBoxes &boxes,
                                      QWidget *resetButton)
{
    constexpr int kLastRow = 11;
    constexpr int kImageCols = 12;
    dm.LoadMessageTexts();
    QVERIFY(!dm.MessErrConn.isEmpty() && dm.MessErrConn != dm.MessErrInitLoadSave);
    const int first = ecu.peek(84, 0), last = ecu.peek(84, kLastRow * kImageCols);
    QVERIFY(dm.SetKMapCell(0, 0, first + 2));
    QVERIFY(dm.SetKMapCell(kLastRow, 0, last + 2));
    QCOMPARE(ecu.peek(84, 0), first + 2);
    QCOMPARE(ecu.peek(84, kLastRow * kImageCols), last + 2);
    dm.ClearModified();
    const auto before = dm.TakeSnapshot();

    QVERIFY(ecu.setSwitch("lose_link_at", "WriteRow:4"));
    QVERIFY(ecu.setSwitch("link_down_ms", "50000"));
    boxes.texts.clear();
    boxes.answers = {QMessageBox::Yes, QMessageBox::Yes};  // reset the map; retry at once
    click(resetButton);

    QCOMPARE(boxes.texts.size(), 3);
    QCOMPARE(boxes.texts[1], dm.MessErrInitLoadSave + QLatin1Char(' ') + dm.MessRetray);
    QCOMPARE(boxes.texts[2], dm.MessErrConn + QLatin1Char(' ') + dm.MessRetray);
    QVERIFY(dm.TakeSnapshot().slotValues == before.slotValues);
    QCOMPARE(dm.GetKMapCell(0, 0), first + 2);
    QCOMPARE(dm.GetKMapCell(kLastRow, 0), last + 2);
    QVERIFY(dm.IsModified());
    QCOMPARE(ecu.peek(84, 0), first);  // its row went before the loss
    QCOMPARE(ecu.peek(84, kLastRow * kImageCols), last + 2);
}

}  // namespace qevtest
