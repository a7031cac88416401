// A reprogramming after which the ECU takes longer to answer than the
// reconnection waits, and the user answers No to trying again: the main
// window shows the link lost (not connected, firmware 0.00, Connetti offered),
// and the program connects by itself once the ECU answers again.
#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include "CodedMessage.h"
#include "EncryptedFile.h"
#include "FirmwareHeader.h"
#include "HeldTimers.h"
#include "Main.h"
#include "MainWindowFixture.h"
#include "PanelImage.h"
#include "RealMessageBoxes.h"

namespace {

// Real message boxes; the firmware file is the one the test hands in.
class ProgramBoxes : public qevtest::RealMessageBoxes {
public:
    QString firmware;
    QString openFileName(const QString &, const QString &, const QString &, int) override { return firmware; }
};

}  // namespace

class ReprogramLostTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void noToTheRetryLeavesTheLinkLostUntilTheEcuAnswers();
    void aFailedWriteLeavesTheLinkLostUntilTheEcuAnswers();

private:
    // The main window connected by the user's Connetti, the supervision on.
    void connectAsTheUser();
    // A firmware file of version 4.13 for model 55, the one the dialog gives.
    void offerFirmware(const QString &name);

    qevtest::MainWindowFixture<ProgramBoxes> m_fx;
    QTemporaryDir m_files;
};

void ReprogramLostTest::connectAsTheUser()
{
    m_fx.build();
    QVERIFY(m_fx.built);
    m_fx.dm->SetTimerIOEnabled(true);  // the supervision runs, as in the program
    m_fx.main->ActionConnetti->trigger();
    QCoreApplication::sendPostedEvents();
    QVERIFY(m_fx.dm->LinkState() == TStreamDati::TLinkState::Connected);
}

void ReprogramLostTest::offerFirmware(const QString &name)
{
    TFirmwareBuild build;
    build.version = 0x040D;  // 4.13
    build.modelCode = 55;
    build.program = QByteArray(256, '\x5A');
    m_fx.dialogs.firmware = m_files.filePath(name + QLatin1Char('.') + QString::fromLatin1(m_fx.pers.GetProgExt(55)));
    QFile file(m_fx.dialogs.firmware);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(EncryptContainer(BuildFirmwarePayload(build))) > 0);
}

void ReprogramLostTest::initTestCase()
{
    QVERIFY(m_files.isValid());
    const QString why = m_fx.prepare();
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void ReprogramLostTest::cleanup() { m_fx.tearDown(); }

void ReprogramLostTest::noToTheRetryLeavesTheLinkLostUntilTheEcuAnswers()
{
    connectAsTheUser();
    TStreamDati &dm = *m_fx.dm;
    TFormMain &main = *m_fx.main;
    ProgramBoxes &boxes = m_fx.dialogs;
    QVERIFY(!main.ActionConnetti->isEnabled());
    offerFirmware(QStringLiteral("fw"));
    // The ECU restarts after the write and answers only after a minute:
    // longer than the reconnection tries.
    QVERIFY(m_fx.ecu.setSwitch("restart_ms", "60000"));
    boxes.answers << QMessageBox::No;  // "try again?"
    main.ActionProgramma->trigger();
    qevtest::deliverPending();  // anything told after the action

    QVERIFY2(boxes.failures.isEmpty(), qPrintable(boxes.failures.join(QStringLiteral("; "))));
    QCOMPARE(boxes.texts, QStringList{CodedMessage(main.MainTexts.Text(379), QStringLiteral("C01"))});
    QVERIFY(dm.LinkLost());
    QCOMPARE(main.PanelEcu->Caption(), main.MainTexts.Text(30));
    QCOMPARE(main.PanelFirmware->Caption(), main.MainTexts.Text(28) + QStringLiteral(": 0.00"));
    QVERIFY(main.ActionConnetti->isEnabled());
    // Disconnetti too: the way out of the automatic reconnect.
    QVERIFY(main.ActionDisconnetti->isEnabled());
    QVERIFY(dm.IsTimerIOEnabled());

    // Still restarting: the supervision's tick finds no ECU, and says nothing.
    m_fx.clock.advance(10000);
    dm.TimerIOTimer();
    QCoreApplication::sendPostedEvents();
    QVERIFY(dm.LinkLost());
    QVERIFY(main.ActionConnetti->isEnabled());
    // The ECU answers: the next tick connects the program by itself, and the
    // main window reads the ECU afresh.
    m_fx.clock.advance(60000);
    dm.TimerIOTimer();
    qevtest::deliverPending();
    QVERIFY2(boxes.failures.isEmpty(), qPrintable(boxes.failures.join(QStringLiteral("; "))));
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(dm.LinkState() == TStreamDati::TLinkState::Connected);
    QVERIFY(m_fx.ecu.link()->IsConnected());
    QCOMPARE(main.PanelEcu->Caption(), main.MainTexts.Text(29));
    QCOMPARE(main.PanelFirmware->Caption(), TFormMain::FirmwareText(main.MainTexts.Text(28), 4, 13));
    QVERIFY(!main.ActionConnetti->isEnabled());
    QVERIFY(main.ActionDisconnetti->isEnabled());
}

// The firmware write fails (no ECU answers it): told once, the link lost
// and shown so, Disconnetti offered; once the ECU answers the program's own
// connect reads it (the ECU's memory is no longer what the image holds).
void ReprogramLostTest::aFailedWriteLeavesTheLinkLostUntilTheEcuAnswers()
{
    connectAsTheUser();
    TStreamDati &dm = *m_fx.dm;
    TFormMain &main = *m_fx.main;
    ProgramBoxes &boxes = m_fx.dialogs;
    qevtest::deliverPending();
    boxes.texts.clear();
    offerFirmware(QStringLiteral("fail"));
    QVERIFY(m_fx.ecu.setSwitch("reprogram_result", "1"));
    dm.ClearModified();
    main.ActionProgramma->trigger();
    qevtest::deliverPending();

    QVERIFY2(boxes.failures.isEmpty(), qPrintable(boxes.failures.join(QStringLiteral("; "))));
    // The write's own tries (each asked), then its closing message.
    QVERIFY(!boxes.texts.isEmpty());
    QVERIFY(boxes.texts.last().startsWith(main.MainTexts.Text(58)));
    const qsizetype told = boxes.texts.size();
    QVERIFY(dm.LinkLost());
    QVERIFY(!dm.ImageIsEcus());
    QCOMPARE(main.PanelEcu->Caption(), main.MainTexts.Text(30));
    QCOMPARE(main.PanelFirmware->Caption(), main.MainTexts.Text(28) + QStringLiteral(": 0.00"));
    QVERIFY(main.ActionConnetti->isEnabled());
    QVERIFY(main.ActionDisconnetti->isEnabled());

    QVERIFY(m_fx.ecu.setSwitch("reprogram_result", ""));
    m_fx.clock.advance(10000);
    dm.TimerIOTimer();
    qevtest::deliverPending();
    QVERIFY2(boxes.failures.isEmpty(), qPrintable(boxes.failures.join(QStringLiteral("; "))));
    QCOMPARE(boxes.texts.size(), told);  // nothing told again
    QVERIFY(dm.LinkState() == TStreamDati::TLinkState::Connected);
    QCOMPARE(main.PanelEcu->Caption(), main.MainTexts.Text(29));
}

QTEST_MAIN(ReprogramLostTest)
#include "reprogramlost_qtest.moc"
