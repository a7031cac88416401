// MAPPA, "Azzera mappa" with the link lost at the map's fourth row and the
// retry asked for at once, while the ECU is still away: the real message
// boxes tell that the reconnection failed and ask again, Enter answers No,
// and the screen's map is the one the installer had, marked as no longer the
// ECU's, while the ECU holds the reset's first rows and the installer's last.
#include <QMessageBox>
#include <QtTest>

#include "FormConfigFixture.h"
#include "RealMessageBoxes.h"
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
    m_dm->LoadMessageTexts();
    QVERIFY(!m_dm->MessErrConn.isEmpty() && m_dm->MessErrConn != m_dm->MessErrInitLoadSave);
    openForm();
    QVERIFY(loadBuiltInDefault());
    m_form->TranslateForm();
    QVERIFY(showForm());
    QVERIFY(activateForm());
    m_dm->SetTimerRefreshEnabled(false);
    showPage(TConfigPage::KCoefficienti);

    // The installer's two cells, 2.00 ms and 18.00 ms at the first speed,
    // written into the ECU as the grid writes them.
    const int first = m_dm->GetKMapCell(0, 0), last = m_dm->GetKMapCell(11, 0);
    QVERIFY(m_dm->SetKMapCell(0, 0, first + 2));
    QVERIFY(m_dm->SetKMapCell(11, 0, last + 2));
    QCOMPARE(m_ecu.peek(84, 0), first + 2);
    QCOMPARE(m_ecu.peek(84, 11 * 12), last + 2);
    m_dm->ClearModified();

    QVERIFY(m_ecu.setSwitch("lose_link_at", "WriteRow:4"));
    QVERIFY(m_ecu.setSwitch("link_down_ms", "50000"));
    m_dialogs.answers = {QMessageBox::Yes, QMessageBox::Yes};  // reset the map; retry at once
    qevtest::click(m_form->TabKCoefficienti->ButtonAzzeraMappa);
    m_form->TimerDati->stop();

    QCOMPARE(m_dialogs.texts.size(), 3);
    QCOMPARE(m_dialogs.texts[1], m_dm->MessErrInitLoadSave + QLatin1Char(' ') + m_dm->MessRetray);
    QCOMPARE(m_dialogs.texts[2], m_dm->MessErrConn + QLatin1Char(' ') + m_dm->MessRetray);
    QCOMPARE(m_dm->GetKMapCell(0, 0), first + 2);
    QCOMPARE(m_dm->GetKMapCell(11, 0), last + 2);
    QVERIFY(m_dm->IsModified());
    QCOMPARE(m_ecu.peek(84, 0), first);  // its row went before the loss
    QCOMPARE(m_ecu.peek(84, 11 * 12), last + 2);
}

QTEST_MAIN(MapResetRetryTest)
#include "mapresetretry_qtest.moc"
