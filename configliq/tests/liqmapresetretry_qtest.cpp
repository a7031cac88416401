// MAPPA of the liquid-injection screen, "Azzera mappa" with the link lost at
// the fourth row written and the retry asked for at once, while the ECU is
// still away: the real message boxes tell that the reconnection failed and
// ask again, Enter answers No, and the image is the one before the reset,
// marked as no longer the ECU's, while the ECU holds the reset's first rows.
#include <QMessageBox>
#include <QtTest>

#include "LiqPages.h"
#include "LiqScreenFixture.h"
#include "RealMessageBoxes.h"

class LiqMapResetRetryTest : public QObject, protected liqtest::LiqScreenFixture<qevtest::RealMessageBoxes> {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void cleanup() { closeScreen(); }
    void retryWhileTheEcuIsAwayIsToldAndNoKeepsTheImage();
};

void LiqMapResetRetryTest::retryWhileTheEcuIsAwayIsToldAndNoKeepsTheImage()
{
    QEV_VERIFY_READY(openScreen());
    m_dm->LoadMessageTexts();
    QVERIFY(!m_dm->MessErrConn.isEmpty() && m_dm->MessErrConn != m_dm->MessErrInitLoadSave);
    m_form->SetActivePage(liq::TLiqPage::KCoefficienti);
    m_form->TimerDati->stop();

    // Two cells of the K map, in a row the reset writes before the loss and
    // in one it never reaches, written into the ECU as the grid writes them.
    const int first = m_ecu.peek(84, 0), last = m_ecu.peek(84, 11 * 12);
    QVERIFY(m_dm->SetKMapCell(0, 0, first + 2));
    QVERIFY(m_dm->SetKMapCell(11, 0, last + 2));
    QCOMPARE(m_ecu.peek(84, 0), first + 2);
    m_dm->ClearModified();
    const auto before = m_dm->TakeSnapshot();

    QVERIFY(m_ecu.setSwitch("lose_link_at", "WriteRow:4"));
    QVERIFY(m_ecu.setSwitch("link_down_ms", "50000"));
    m_dialogs.answers = {QMessageBox::Yes, QMessageBox::Yes};  // reset the map; retry at once
    qevtest::click(m_form->TabKCoefficienti->ButtonAzzeraMappa);
    m_form->TimerDati->stop();

    QCOMPARE(m_dialogs.texts.size(), 3);
    QCOMPARE(m_dialogs.texts[1], m_dm->MessErrInitLoadSave + QLatin1Char(' ') + m_dm->MessRetray);
    QCOMPARE(m_dialogs.texts[2], m_dm->MessErrConn + QLatin1Char(' ') + m_dm->MessRetray);
    QVERIFY(m_dm->TakeSnapshot().slotValues == before.slotValues);
    QVERIFY(m_dm->IsModified());
    QCOMPARE(m_ecu.peek(84, 11 * 12), last + 2);
    QVERIFY(m_ecu.peek(84, 0) != first + 2);  // its row went before the loss
}

QTEST_MAIN(LiqMapResetRetryTest)
#include "liqmapresetretry_qtest.moc"
