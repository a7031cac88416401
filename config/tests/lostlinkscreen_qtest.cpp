// The vehicle screen open while its link is lost behind the user's back
// (LostLinkOnScreen.h): its live values show "n.d." at once, the user is
// told once, and its own live tick connects the link again when the ECU
// answers, the screen still open. The user's own Disconnetti is no lost
// link: the values show "n.d." and nobody is told.
#include <QtTest>

#include "FormConfigFixture.h"
#include "LostLinkOnScreen.h"

class LostLinkScreenTest : public QObject, protected qevtest::PageFixture {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void cleanup() { closeScreen(); }
    void liveValuesNotAvailableAndBackWithTheScreenOpen();
    void userDisconnectTellsNothing();
};

void LostLinkScreenTest::liveValuesNotAvailableAndBackWithTheScreenOpen()
{
    QVERIFY2(openScreen(), qPrintable(m_ecu.errorString()));
    m_form->TimerDati->stop();  // ticked by hand
    qevtest::loseTheLinkWithTheScreenOpen(*m_dm, m_ecu, m_clock, m_dialogs, m_form->RtLabelGiri,
                                          m_form->MessageText(118), [this] { m_form->TimerDatiTimer(); });
}

// The link ended by the user (the main window's Disconnetti forgets the link,
// then disconnects it): the screen's ticks show the live values not
// available, tell nothing and leave the link down.
void LostLinkScreenTest::userDisconnectTellsNothing()
{
    QVERIFY2(openScreen(), qPrintable(m_ecu.errorString()));
    m_form->TimerDati->stop();  // ticked by hand
    const QString notAvailable = m_form->MessageText(118);
    m_form->TimerDatiTimer();
    QVERIFY(m_form->RtLabelGiri->text() != notAvailable);

    m_dm->SetUserOffline(true);
    m_ecu.link()->Disconnect();
    for (int i = 0; i < 3; ++i) {
        m_clock.advance(1000);
        m_form->TimerDatiTimer();
    }
    QCOMPARE(m_form->RtLabelGiri->text(), notAvailable);
    QVERIFY(m_dialogs.boxes.isEmpty());
    QVERIFY(!m_dm->LinkLost());
    QVERIFY(!m_ecu.link()->IsConnected());
}

QTEST_MAIN(LostLinkScreenTest)
#include "lostlinkscreen_qtest.moc"
