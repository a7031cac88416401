// Firmware reprogramming against the simulated ECU (offscreen): the result
// table of the write, every refusal before the first attempt, the counters
// and codes kept across the write, and the road from an ECU without an
// application through the connect action.
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "Clock.h"
#include "Dialogs.h"
#include "EditionFixture.h"
#include "FakeScopeChart.h"
#include "EncryptedFile.h"
#include "FirmwareHeader.h"
#include "Grab.h"
#include "HeldTimers.h"
#include "LibraryLoader.h"
#include "Main.h"
#include "MainWindowFixture.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "SimulatedEcu.h"
#include "WriteRow.h"
#include "iodata.h"

namespace {

// The transfer engine's "retry?" (Yes/No) is answered No; the reconnection
// question too unless an answer is queued.
class ProgramDialogs : public qev::ScriptedDialogs {
public:
    // A box offering exactly Yes and No is recorded by hand, because it never reaches the scripted
    // base class; without the append, codes() would miss it. Any other set of buttons, even one
    // that contains Yes and No, goes on to the base class and its queued answers.
    int messageBox(const QString &text, const QString &caption, qev::MsgIcon icon, int buttons) override
    {
        if (buttons == (qev::BtnYes | qev::BtnNo)) {
            boxes.append({text, caption, icon, buttons});
            return qev::BtnNo;
        }
        return ScriptedDialogs::messageBox(text, caption, icon, buttons);
    }
    // Collects the error codes of the recorded boxes, oldest first. Boxes without a code are
    // skipped, so an index in this list need not be the index of the same box in boxes.
    QStringList codes() const
    {
        QStringList out;
        for (const Box &b : boxes) {
            // The marker is 11 characters long. For a text ending in "(ERR.CODE: P05)", mid(at +
            // 11) gives "P05)" and chopped(1) drops the bracket, leaving "P05". This relies on the
            // code closing the text; anything after the bracket would stay in the result.
            const int at = b.text.lastIndexOf(QStringLiteral("(ERR.CODE: "));
            if (at >= 0)
                out << b.text.mid(at + 11).chopped(1);
        }
        return out;
    }
};

}  // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each data row, so a
// row starts with a newly built window and an identified ECU. The helpers stand under plain
// private so that they are not taken for tests.
class ProgramTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    // Qt Test pairs this slot with resultTable() by the _data suffix; renaming one without the
    // other would leave the test without its rows.
    void resultTable_data();
    void resultTable();
    void refusedBeforeTheFirstAttempt_data();
    void refusedBeforeTheFirstAttempt();
    void successKeepsCountersAndCodes();
    void whatCannotBeWrittenBackIsTold_data();
    void whatCannotBeWrittenBackIsTold();
    void ecuWithoutApplicationThroughConnect();
    void runningRecordingStopsWithAWarning();

private:
    QString firmwareFile(const QString &name, uint8_t model, uint8_t mask = 0xFF, uint16_t minPc = 0,
                         uint16_t version = 0x0400);
    // A failed check in here returns from this helper alone: the test is marked failed, but the
    // caller runs on. The tests therefore call it last.
    void checkEnding();

    // Must stay ahead of the references below: members are initialised in the order of
    // declaration, and those references are bound to parts of this one.
    qevtest::MainWindowFixture<ProgramDialogs> m_fx;
    // Lives as long as the test object, so the files outlast a single test. Tests that reuse a
    // name such as "ok." simply overwrite the earlier file.
    QTemporaryDir m_files;
    TPersonalisation &m_pers = m_fx.pers;
    qev::FakeClock &m_clock = m_fx.clock;
    ProgramDialogs &m_dialogs = m_fx.dialogs;
    // This and m_main refer to the owning pointers, not to the objects behind them, so they remain
    // valid when the fixture replaces those objects between tests.
    std::unique_ptr<TStreamDati> &m_dm = m_fx.dm;
    std::unique_ptr<TFormMain> &m_main = m_fx.main;
    qevtest::SimulatedEcu &m_ecu = m_fx.ecu;
};

void ProgramTest::initTestCase()
{
    // A failure in this slot makes Qt Test skip the test functions, so a missing directory or an
    // unprepared fixture is reported once, here.
    QVERIFY(m_files.isValid());
    const QString why = m_fx.prepare();
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void ProgramTest::init()
{
    m_fx.build(nullptr, true);
    QVERIFY(m_fx.built);
    QVERIFY(m_dm->IdentifyEcu());
    // Delivers what the identification has posted, so that the window has handled it before the
    // test body starts.
    QCoreApplication::sendPostedEvents();
    // checkEnding() wants the timer enabled at the end; it has to be running beforehand for that
    // check to show that the action put it back.
    m_dm->SetTimerIOEnabled(true);
}

void ProgramTest::cleanup() { m_fx.tearDown(); }

// Builds a firmware file in the temporary directory and returns its path, or an empty string if it
// cannot be opened or written. Version and minPc carry the major number in the high byte and the
// minor in the low one: 0x040D is 4.13, and a minPc of 0x6300 is 99.0.
QString ProgramTest::firmwareFile(const QString &name, uint8_t model, uint8_t mask, uint16_t minPc, uint16_t version)
{
    TFirmwareBuild build;
    build.version = version;
    build.modelCode = model;
    build.hardwareMask = mask;
    build.minPcMajor = uint8_t(minPc >> 8);
    build.minPcMinor = uint8_t(minPc & 0xFF);
    build.program = QByteArray(256, '\x5A');
    const QString path = m_files.filePath(name);
    QFile f(path);
    // QFile::write returns -1 on an error, hence the comparison with zero. The file is closed by
    // the destructor of f on either return, before a caller uses the path.
    if (!f.open(QIODevice::WriteOnly) || f.write(EncryptContainer(BuildFirmwarePayload(build))) < 0)
        return {};
    return path;
}

// Every ending: no wait dialog left, normal cursor, timers back, window usable.
void ProgramTest::checkEnding()
{
    // The search goes through all descendants and also finds hidden dialogs, so a wait dialog that
    // was merely hidden and not deleted fails here.
    QVERIFY(m_main->findChildren<QDialog *>().isEmpty());
    QVERIFY(!m_dialogs.busy());
    QVERIFY(m_dm->IsTimerIOEnabled());
    QVERIFY(m_main->isEnabled());
}

void ProgramTest::resultTable_data()
{
    // The expected codes follow no single formula: 1 and 2 give P05 and P06, -1 to -6 give P07 to
    // P12, while -1000 and -1003 keep their own digits. The row without an answer is the one that
    // expects text 68 between attempts.
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("between");  // text id of the boxes between attempts
    QTest::newRow("1 no answer") << "1"
                                 << "P05" << 68;
    QTest::newRow("2 bad image") << "2"
                                 << "P06" << 61;
    QTest::newRow("-1 link lost") << "-1"
                                  << "P07" << 61;
    QTest::newRow("-2") << "-2"
                        << "P08" << 61;
    QTest::newRow("-3 checksum") << "-3"
                                 << "P09" << 61;
    QTest::newRow("-4") << "-4"
                        << "P10" << 61;
    QTest::newRow("-5") << "-5"
                        << "P11" << 61;
    QTest::newRow("-1000") << "-1000"
                           << "P1000" << 61;
    QTest::newRow("-1003") << "-1003"
                           << "P1003" << 61;
    QTest::newRow("-6 other") << "-6"
                              << "P12" << 61;
}

void ProgramTest::resultTable()
{
    QFETCH(QString, result);
    QFETCH(QString, code);
    QFETCH(int, between);
    QVERIFY(m_ecu.setSwitch("reprogram_result", result));
    const QString ext = QString::fromLatin1(m_pers.GetProgExt(55));
    m_dialogs.queueFileName(firmwareFile(QStringLiteral("fw.") + ext, 55));
    m_main->ActionProgrammaExecute();
    // Four boxes between the five attempts, then the final failure.
    QCOMPARE(m_dialogs.codes(), QStringList(5, code));
    // The comparison above has returned on any mismatch, and a box yields at most one code, so at
    // least five boxes exist here and indexes 0 and 4 are valid.
    QVERIFY(m_dialogs.boxes[0].text.startsWith(m_main->MainTexts.Text(between)));
    QVERIFY(m_dialogs.boxes[4].text.startsWith(m_main->MainTexts.Text(58)));
    // After a write that failed for good the link stays down; the successful write below is
    // expected to end connected.
    QVERIFY(!m_ecu.link()->IsConnected());
    checkEnding();
}

void ProgramTest::refusedBeforeTheFirstAttempt_data()
{
    QTest::addColumn<QStringList>("switches");
    // A key for the chain of comparisons in the test, not a file name. A key missing from that
    // chain would leave the path empty.
    QTest::addColumn<QString>("file");  // kind of file chosen
    QTest::addColumn<QString>("code");  // empty: the engine's own message, no code
    // Begun offline (the user's Disconnetti): the road connects the link for
    // its checks and ends with it down again, offline.
    QTest::addColumn<bool>("offline");
    const auto row = [](const char *name, const QStringList &switches, const char *file, const char *code,
                        bool offline = false) {
        QTest::newRow(name) << switches << QString::fromLatin1(file) << QString::fromLatin1(code) << offline;
    };
    row("no ECU", {"no_ecu=1"}, "good", "P01");
    row("extension in another case", {}, "upper", "P02");
    row("file missing", {}, "missing", "P03");
    row("not a container", {}, "plain", "P04");
    row("shorter than the container header", {}, "short", "P04");
    row("no program records", {}, "headeronly", "P04");
    row("another model", {}, "model79", "P13/2");
    // The file admits mask 0x01 while the simulated ECU reports sub-version 2. The model matches,
    // so the refusal comes from the mask.
    row("sub-version outside the mask", {"sub_version=2"}, "mask1", "P13/3");
    row("newer program required", {}, "minpc", "P13/5");
    row("unreadable header", {}, "badheader", "P13/8");
    row("service interval expired", {}, "service", "P17");
    row("offline, file missing", {}, "missing", "P03", true);
    row("offline, not a container", {}, "plain", "P04", true);
    // The ECU read first (the program has not watched it) fails: nothing
    // goes on to the write.
    row("offline, the first read of the ECU cut", {"lose_link_at=ReadMatrixValue"}, "good", "", true);
}

void ProgramTest::refusedBeforeTheFirstAttempt()
{
    QFETCH(QStringList, switches);
    QFETCH(QString, file);
    QFETCH(QString, code);
    QFETCH(bool, offline);
    // Any attempt would show P09.
    QVERIFY(m_ecu.setSwitch("reprogram_result", "-3"));
    // The disconnection comes before the row's switches are set, so a switch such as lose_link_at
    // can only affect what the action itself does afterwards.
    if (offline) {
        m_main->ActionDisconnetti->trigger();
        QVERIFY(!m_ecu.link()->IsConnected());
        QCOMPARE(m_dm->LinkState(), TStreamDati::TLinkState::Offline);
    }
    for (const QString &s : switches) {
        // "no_ecu=1" splits into "no_ecu" and "1". An entry without the equals sign would leave
        // kv[1] out of range.
        const QStringList kv = s.split(QLatin1Char('='));
        QVERIFY2(m_ecu.setSwitch(kv[0].toUtf8().constData(), kv[1]), qPrintable(m_ecu.errorString()));
    }
    // The extension is taken from the personalisation, so the other rows pass the extension check
    // and reach the one they are about; the "upper" row changes nothing but its case.
    const QString ext = QString::fromLatin1(m_pers.GetProgExt(55));
    QString path;
    // Sets path itself, named after the kind of file. A failed QVERIFY leaves just the lambda, so
    // the test still goes on, already marked as failed.
    auto writeRaw = [&](const QByteArray &bytes) {
        path = m_files.filePath(file + QLatin1Char('.') + ext);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // The files differ from a good one in a single respect where possible: "plain" is a payload
    // without its container, "short" has the right magic but ten bytes after it, and "headeronly"
    // is a proper container holding one S0 record and no program.
    if (file == QLatin1String("good") || file == QLatin1String("service"))
        path = firmwareFile(QStringLiteral("good.") + ext, 55);
    else if (file == QLatin1String("upper"))
        path = firmwareFile(QStringLiteral("up.") + ext.toUpper(), 55);
    else if (file == QLatin1String("missing"))
        path = m_files.filePath(QStringLiteral("none.") + ext);
    else if (file == QLatin1String("plain"))
        writeRaw(BuildFirmwarePayload(TFirmwareBuild{}));
    else if (file == QLatin1String("short"))
        writeRaw(encryptedFileMagic() + QByteArray(10, 'x'));
    else if (file == QLatin1String("headeronly"))
        writeRaw(EncryptContainer(MakeSRecord(0, 0, "A") + "\r\n"));
    else if (file == QLatin1String("model79"))
        path = firmwareFile(QStringLiteral("m79.") + ext, 79);
    else if (file == QLatin1String("mask1"))
        path = firmwareFile(QStringLiteral("mask.") + ext, 55, 0x01);
    else if (file == QLatin1String("minpc"))
        path = firmwareFile(QStringLiteral("minpc.") + ext, 55, 0xFF, 0x6300);
    else if (file == QLatin1String("badheader")) {
        // The second S0 record is not hexadecimal. Data (S1) and end (S9) records follow, so the
        // file does have a program and is refused for its header with P13/8, not with P04 as in
        // the "headeronly" row.
        const QByteArray s0 = MakeSRecord(0, 0, "HDR") + "\r\n";
        writeRaw(EncryptContainer(s0 + "S0ZZZZZZZZZZZZZZZZZZZZZZ\r\n" + s0 + MakeSRecord(1, 0, QByteArray(16, 'A')) +
                                  "\r\n" + MakeSRecord(9, 0, {}) + "\r\n"));
    }
    if (file == QLatin1String("service")) {
        QVERIFY(m_ecu.poke(227, 0, 0x02));  // gas inhibited at the interval's expiry
        // The poke changed the ECU alone and the program's own copy still shows both flags clear,
        // so P17 can appear only if the action reads the ECU again before deciding.
        QVERIFY(!m_dm->GetServiceFlag(0) && !m_dm->GetServiceFlag(1));
    }
    const int32_t hoursBefore = m_ecu.peek(86, 0);
    m_dialogs.queueFileName(path);
    m_main->ActionProgrammaExecute();
    // A row without a code expects no coded box at all; the check that follows then makes sure
    // that the user was told something.
    QCOMPARE(m_dialogs.codes(), code.isEmpty() ? QStringList{} : QStringList{code});
    if (code.isEmpty())  // the engine told its failed read
        QVERIFY(!m_dialogs.boxes.isEmpty());
    // The counter is read straight from the simulated ECU, so this also holds for the rows that
    // end offline.
    QCOMPARE(m_ecu.peek(86, 0), hoursBefore);
    if (offline) {
        QVERIFY(!m_ecu.link()->IsConnected());
        QCOMPARE(m_dm->LinkState(), TStreamDati::TLinkState::Offline);
    }
    checkEnding();
}

void ProgramTest::successKeepsCountersAndCodes()
{
    QVERIFY(m_ecu.setSwitch("subcustomer", "1234"));
    QVERIFY(m_ecu.poke(59, 0, 321));
    QVERIFY(m_ecu.poke(60, 0, 654));
    // Three different values, 1000, 1001 and 1002, so that counters restored in the wrong order
    // would show.
    for (int i = 0; i < 3; ++i)
        QVERIFY(m_ecu.poke(86, i, 1000 + i));
    // The identification made in init() is older than the sub-customer code set above; it is
    // repeated so that the program knows 1234 before the write.
    QVERIFY(m_dm->IdentifyEcu());
    const QString ext = QString::fromLatin1(m_pers.GetProgExt(55));
    m_dialogs.queueFileName(firmwareFile(QStringLiteral("ok.") + ext, 55, 0xFF, 0, 0x040D));  // 4.13
    m_main->ActionProgrammaExecute();
    QCOMPARE(m_dialogs.codes(), QStringList{});
    QVERIFY(m_ecu.link()->IsConnected());
    // The ECU runs the new version, and the action ends by saying so.
    QCOMPARE(int(m_dm->GetEcuIdentification().firmwareMajor), 4);
    QCOMPARE(int(m_dm->GetEcuIdentification().firmwareMinor), 13);
    const QString version = TFormMain::FirmwareText(m_main->MainTexts.Text(28), 4, 13);
    QCOMPARE(m_main->PanelFirmware->Caption(), version);
    QVERIFY(!m_dialogs.boxes.isEmpty());
    // The icon tells the outcome apart: Information when everything went back, Warning in
    // whatCannotBeWrittenBackIsTold() when something was refused.
    QCOMPARE(m_dialogs.boxes.last().icon, qev::MsgIcon::Information);
    QVERIFY(m_dialogs.boxes.last().text.endsWith(version));
    m_main->resize(TFormMain::DesignWidth, TFormMain::DesignHeight);
    qevtest::saveGrab(m_main.get(), QStringLiteral("main_after_reprogramming.png"));
    QCOMPARE(m_ecu.peek(59), 321);
    QCOMPARE(m_ecu.peek(60), 654);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_ecu.peek(86, i), 1000 + i);
    // The checks above looked into the ECU; these two look at the program's own copy, which must
    // agree with it after the reconnection.
    QCOMPARE(m_dm->RawValue(59), 321);
    QCOMPARE(m_dm->GetEcuIdentification().subCustomerCode, 1234);
    checkEnding();
}

// The ECU's codes, the configuration and the operating-time counters go
// back after the write; what the ECU refuses is told with the new version,
// as a warning, and nowhere else.
void ProgramTest::whatCannotBeWrittenBackIsTold_data()
{
    // Number of the variable whose writing the simulated ECU refuses, handed as it is to the
    // refuse_write switch.
    QTest::addColumn<QString>("refused");
    QTest::addColumn<bool>("codesTold");
    QTest::addColumn<bool>("configurationTold");
    QTest::addColumn<bool>("countersTold");
    QTest::newRow("counters") << QStringLiteral("86") << false << false << true;
    // The refused configuration ends with the link down (its retry answered
    // No): the counters cannot go back either, and the message says so.
    QTest::newRow("configuration") << QStringLiteral("123") << false << true << true;
    QTest::newRow("sub-customer code") << QStringLiteral("51") << true << false << false;
}

void ProgramTest::whatCannotBeWrittenBackIsTold()
{
    QFETCH(QString, refused);
    QFETCH(bool, codesTold);
    QFETCH(bool, configurationTold);
    QFETCH(bool, countersTold);
    QVERIFY(m_ecu.setSwitch("subcustomer", "1234"));
    QVERIFY(m_dm->IdentifyEcu());
    for (int i = 0; i < 3; ++i)
        QVERIFY(m_ecu.poke(86, i, 1000 + i));
    QVERIFY(m_ecu.setSwitch("refuse_write", refused));
    const QString ext = QString::fromLatin1(m_pers.GetProgExt(55));
    m_dialogs.queueFileName(firmwareFile(QStringLiteral("ok.") + ext, 55));
    m_main->ActionProgrammaExecute();
    // Counted before the pending events are delivered, so that a message posted for later would
    // raise the number and fail the comparison.
    const int shown = m_dialogs.boxes.size();
    qevtest::deliverPending();  // nothing told again after the action
    QCOMPARE(m_dialogs.boxes.size(), shown);
    QVERIFY(!m_dialogs.boxes.isEmpty());
    const auto &last = m_dialogs.boxes.last();
    QCOMPARE(last.icon, qev::MsgIcon::Warning);
    // Comparing with the expected flag checks both ways: the refused part must be named, and parts
    // that went back must not be.
    QCOMPARE(last.text.contains(WriteRefusedText(*m_dm)), codesTold);
    QCOMPARE(last.text.contains(m_main->MainTexts.Text(475)), configurationTold);
    QCOMPARE(last.text.endsWith(m_main->HoursNotRestoredText()), countersTold);
    checkEnding();
}

void ProgramTest::ecuWithoutApplicationThroughConnect()
{
    // init() has left the link connected to an ECU of model 55; it is taken down before the ECU
    // changes to model 79 without an application.
    m_ecu.link()->Disconnect();
    QVERIFY(m_ecu.setSwitch("no_application", "1"));
    QVERIFY(m_ecu.setSwitch("model", "79"));
    const QString ext = QString::fromLatin1(m_pers.GetProgExt(79));
    // Queued before connecting, because the file is asked for in the course of the connect action.
    // The file is for model 79, to match the changed ECU.
    m_dialogs.queueFileName(firmwareFile(QStringLiteral("new.") + ext, 79));
    m_dm->ClearModified();
    m_main->ActionConnettiExecute();
    // C05, then the reprogramming, which reconnects to the new application.
    QCOMPARE(m_dialogs.codes().value(0), QStringLiteral("C05"));
    QVERIFY(!m_dialogs.codes().contains(QStringLiteral("C01")));
    QVERIFY(m_ecu.link()->IsApplicationPresent());
    QVERIFY(m_ecu.link()->IsConnected());
    QCOMPARE(m_dm->GetEcuModelCode(), 79);
    checkEnding();
}

// Generates main(). The include after it is needed because the Q_OBJECT class is declared in a
// source file and not in a header.
QTEST_MAIN(ProgramTest)
#include "program_qtest.moc"

void ProgramTest::runningRecordingStopsWithAWarning()
{
    // Local to the test, so it exists for the whole action and is gone before cleanup() tears the
    // window down.
    qevtest::FakeScopeChart chart;
    chart.recording = true;
    QVERIFY(m_dm->IdentifyEcu());
    const QString ext = QString::fromLatin1(m_pers.GetProgExt(55));
    m_dialogs.queueFileName(firmwareFile(QStringLiteral("ok.") + ext, 55));
    m_main->ActionProgrammaExecute();
    // Exactly one stop: none would leave the recording running during the write, and a second
    // would mean that it was stopped twice.
    QCOMPARE(chart.stops, 1);
    QCOMPARE(m_dialogs.boxes.value(0).text, m_main->MainTexts.Text(962));
    QCOMPARE(m_dialogs.boxes.value(0).icon, qev::MsgIcon::Warning);
    // The warning does not block the action: no error code follows it, and the link is up again at
    // the end.
    QCOMPARE(m_dialogs.codes(), QStringList{});
    QVERIFY(m_ecu.link()->IsConnected());
    checkEnding();
}
