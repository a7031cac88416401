// The vehicle screen open while its link is lost behind the user's back
// (LostLinkOnScreen.h): its live values show "n.d." at once, the user is
// told once, and its own live tick connects the link again when the ECU
// answers, the screen still open.
#include <QtTest>

#include "FormConfigFixture.h"
#include "LostLinkOnScreen.h"

class LostLinkScreenTest : public QObject, protected qevtest::PageFixture {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void cleanup() { closeScreen(); }
    void liveValuesNotAvailableAndBackWithTheScreenOpen();
};

void LostLinkScreenTest::liveValuesNotAvailableAndBackWithTheScreenOpen()
{
    QVERIFY2(openScreen(), qPrintable(m_ecu.errorString()));
    m_form->TimerDati->stop();  // ticked by hand
    qevtest::loseTheLinkWithTheScreenOpen(*m_dm, m_ecu, m_clock, m_dialogs, m_form->RtLabelGiri,
                                          m_form->MessageText(118), [this] { m_form->TimerDatiTimer(); });
}

QTEST_MAIN(LostLinkScreenTest)
#include "lostlinkscreen_qtest.moc"
