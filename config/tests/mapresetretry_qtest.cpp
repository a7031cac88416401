// MAPPA, "Azzera mappa" with the link lost at the map's fourth row and the
// retry asked for at once, while the ECU is still away (MapResetRetry.h):
// told and asked again, Enter answers No, the screen's map is the one the
// installer had.
#include <QtTest>

#include "FormConfigFixture.h"
#include "MapResetRetry.h"
#include "TabKCoefficienti.h"

class MapResetRetryTest : public QObject,
                          protected qevtest::FormConfigFixture<qevtest::TTestDataModule, qevtest::RealMessageBoxes> {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void cleanup() { closeScreen(); }
    void retryWhileTheEcuIsAwayIsToldAndNoKeepsTheMap();
};

void MapResetRetryTest::retryWhileTheEcuIsAwayIsToldAndNoKeepsTheMap()
{
    QVERIFY2(openDataModule(), qPrintable(m_ecu.errorString()));
    openForm();
    QVERIFY(loadBuiltInDefault());
    m_form->TranslateForm();
    QVERIFY(showForm());
    QVERIFY(activateForm());
    m_dm->SetTimerRefreshEnabled(false);
    showPage(TConfigPage::KCoefficienti);
    qevtest::resetMapWhileTheEcuIsAway(*m_dm, m_ecu, m_dialogs, m_form->TabKCoefficienti->ButtonAzzeraMappa);
}

QTEST_MAIN(MapResetRetryTest)
#include "mapresetretry_qtest.moc"
