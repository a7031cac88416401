// MAPPA of the liquid-injection screen, "Azzera mappa" with the link lost at
// the fourth row written and the retry asked for at once, while the ECU is
// still away (MapResetRetry.h): told and asked again, Enter answers No, the
// image is the one before the reset.
#include <QtTest>

#include "LiqPages.h"
#include "LiqScreenFixture.h"
#include "MapResetRetry.h"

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
    m_form->SetActivePage(liq::TLiqPage::KCoefficienti);
    m_form->TimerDati->stop();
    qevtest::resetMapWhileTheEcuIsAway(*m_dm, m_ecu, m_dialogs, m_form->TabKCoefficienti->ButtonAzzeraMappa);
}

QTEST_MAIN(LiqMapResetRetryTest)
#include "liqmapresetretry_qtest.moc"
