// The firmware restore in the wait dialog against the simulated ECU, with the
// program's transfer engine: read, firmware write, configuration write over a
// bar of 300; a container that does not open or a refused write stops it.
#include <QApplication>
#include <QProgressBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "Attesa.h"
#include "AttesaRestore.h"
#include "Clock.h"
#include "DataModuleSimFixture.h"
#include "Dialogs.h"
#include "EditionFixture.h"
#include "EncryptedFile.h"
#include "LibraryLoader.h"
#include "Personalisation.h"
#include "SimulatedEcu.h"
#include "TransferBlock.h"
#include "TransferEngine.h"
#include "iodata.h"

// Runs one restore per data row, comparing the result and the order of the transfers with what the
// row expects. Qt Test calls initTestCase once, then init and cleanup around each row, so a row
// gets its own attached data module. The restore takes its transfers through a callback, which is
// how the test sees them.
class RestoreFirmwareTest : public QObject, protected qevtest::DataModuleSimFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void restores_data();
    void restores();
};

void RestoreFirmwareTest::initTestCase()
{
    const QString why = prepareLiveEdition();
    // A failure here makes Qt Test skip the rows altogether.
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void RestoreFirmwareTest::init()
{
    // Drops boxes and answers left by the previous row.
    m_dialogs = qev::ScriptedDialogs();
    const QString why = attachDataModule();
    QVERIFY2(why.isEmpty(), qPrintable(why));
    m_dm->LoadMessageTexts();
    m_dm->SetTimerIOEnabled(false);
}

void RestoreFirmwareTest::cleanup()
{
    closeDataModule();
}

void RestoreFirmwareTest::restores_data()
{
    QTest::addColumn<QByteArray>("firmware");
    QTest::addColumn<QString>("reprogramResult");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<uint32_t>>("ops");
    // Two valid S-records: in the first, 05 counts two address, two data and one checksum byte,
    // and 05+00+00+01+02 = 08, whose complement is F7.
    const QByteArray records("S10500000102F7\r\nS9030000FC\r\n");
    const QList<uint32_t> both = {RestoreReadOps, RestoreWriteOps};
    QTest::newRow("restored") << EncryptContainer(records) << QString() << true << both;
    // The read comes before the firmware write, so it still appears; the configuration write is
    // never reached.
    QTest::newRow("refused write") << EncryptContainer(records) << QStringLiteral("-3") << false
                                   << QList<uint32_t>{RestoreReadOps};
    QTest::newRow("not a container") << records << QString() << false << QList<uint32_t>{};
    QTest::newRow("cut container") << EncryptContainer(records).left(30) << QString() << false << QList<uint32_t>{};
}

void RestoreFirmwareTest::restores()
{
    QFETCH(QByteArray, firmware);
    QFETCH(QString, reprogramResult);
    QFETCH(bool, ok);
    QFETCH(QList<uint32_t>, ops);
    // An empty string leaves the simulation's own reprogramming result in place.
    if (!reprogramResult.isEmpty())
        QVERIFY(m_dm->QevConnection()->Link()->Simulation()->SetSwitch("reprogram_result",
                                                                       reprogramResult.toLatin1().constData()));
    TTransferEngine engine(*m_dm);
    QList<uint32_t> ran;
    TFormAttesa wait(nullptr, &m_clock);
    const bool done = RestoreEcuFirmware(wait, *m_dm, firmware, [&](uint32_t o) {
        // Noted before the transfer runs, so one that fails is listed too.
        ran << o;
        return engine.TransferConfiguration(o, QString(), 0, GroupAll, true);
    });
    QCOMPARE(done, ok);
    QCOMPARE(ran, ops);
    if (!ops.isEmpty())
        QCOMPARE(wait.ProgressBar->maximum(), RestoreProgressMax);
    if (ok) {
        // The closing range covers the last 65 of the bar's 300 steps.
        QCOMPARE(wait.ProgressFrom, 235);
        QCOMPARE(wait.ProgressTo, 300);
    }
}

QTEST_MAIN(RestoreFirmwareTest)
#include "file_restore_qtest.moc"
