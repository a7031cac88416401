// The liquid-injection screen open while its link is lost behind the user's
// back (LostLinkOnScreen.h): its live values show "n.d." at once, the user
// is told once, and its own live tick connects the link again when the ECU
// answers, the screen still open.
#include <QtTest>

#include "LiqScreenFixture.h"
#include "LostLinkOnScreen.h"

class LiqLostLinkTest : public QObject, protected liqtest::LiqScreenFixture<> {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void cleanup() { closeScreen(); }
    void liveValuesNotAvailableAndBackWithTheScreenOpen();
};

void LiqLostLinkTest::liveValuesNotAvailableAndBackWithTheScreenOpen()
{
    QEV_VERIFY_READY(openScreen());
    qevtest::loseTheLinkWithTheScreenOpen(*m_dm, m_ecu, m_clock, m_dialogs, m_form->RtLabelGiri,
                                          m_form->NotAvailableText(), [this] { m_form->TimerDatiTimer(); });
}

QTEST_MAIN(LiqLostLinkTest)
#include "liqlostlink_qtest.moc"
