// The transfer frame against a toy table of three blocks, with a recording
// link: busy refusal, the order of the operations, commands 17 and 18 with
// the reconnection, offline writes, progress, retry, the injector check, the
// script export and what a failure leaves of the image and of the files.
#include <QFile>
#include <QStringList>
#include <QTimer>
#include <algorithm>

#include "CommandScript.h"
#include "ConfigFile.h"
#include "QevMatrix.h"
#include "QevNumber.h"
#include "TransferContext.h"
#include "TransferTestFixture.h"
#include "WinMessages.h"

namespace {

class Frame : public TransferFixture {
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        useRecordingLink();
        makeEngine(toyTable());
    }

    // A block that notes each operation it runs in `trace`.
    TTransferBlock traced(TTransferBlock b, QString tag)
    {
        const auto note = [this, tag](const char *op) {
            return [this, tag, op](TTransferContext &, const TTransferBlock &) { trace << tag + QLatin1String(op); };
        };
        b.hooks.afterLoad = note("L");
        b.hooks.afterRead = note("R");
        b.hooks.beforeSave = note("S");
        b.hooks.beforeWrite = note("W");
        b.hooks.beforeScript = note("X");
        return b;
    }
    TTransferTable toyTable()
    {
        return {
            traced({.number = 0,
                    .id = 5,
                    .section = "Lambda",
                    .key = "RifLambda",
                    .keyForm = TKeyForm::Scalar,
                    .groups = GroupGeneral,
                    .defaults = {28}},
                   QStringLiteral("a")),
            traced({.number = 1,
                    .id = 12,
                    .section = "RiferimentiGiri",
                    .key = "RifGiri",
                    .keyForm = TKeyForm::Indexed,
                    .bits = 16,
                    .cols = 12,
                    .groups = GroupFuel,
                    .defaults = {500},
                    .defaultFill = 900},
                   QStringLiteral("b")),
            traced({.number = 2,
                    .id = 13,
                    .section = "Sez0001",
                    .key = "Prt0000",
                    .keyForm = TKeyForm::Cells,
                    .rows = 2,
                    .cols = 8,
                    .move = TMoveForm::ByRow,
                    .groups = GroupGeneral,
                    .defaults = {7}},
                   QStringLiteral("c")),
        };
    }
    std::vector<intptr_t> progress() const
    {
        std::vector<intptr_t> p;
        for (const auto &m : window.of(qev::WM_TRANSFER_PROGRESS))
            p.push_back(m.wParam);
        return p;
    }
    int todayStamp() const { return int(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 16))); }

    QStringList trace;
};

TEST_F(Frame, SecondCallWhileBusyIsRefusedAndTouchesNothing)
{
    dm->SetTransferBusy(true);
    EXPECT_FALSE(engine->TransferConfiguration(TransferRead | TransferWrite, QString(), 0, GroupAll, true));
    EXPECT_TRUE(link.calls.isEmpty());
    EXPECT_TRUE(trace.isEmpty());
    EXPECT_TRUE(window.got.empty());
    EXPECT_TRUE(dialogs.boxes.isEmpty());
    EXPECT_TRUE(dm->IsTransferBusy());
}

TEST_F(Frame, OperationsRunInOrderInsideCommands17And18)
{
    ASSERT_TRUE(dm->IsTimerIOEnabled());
    const uint32_t ops = TransferLoad | TransferRead | TransferSave | TransferWrite | TransferScriptRecords;
    ASSERT_TRUE(engine->TransferConfiguration(ops, QString(), 0, GroupAll, false))
        << qPrintable(dialogs.boxes.value(0).text);
    EXPECT_EQ(trace, QStringList({"aL", "aR", "aS", "aW", "aX", "bL", "bR", "bS", "bW", "bX",
                                  "cL", "cR", "cS", "cW", "cX", "cL", "cR", "cS", "cW", "cX"}));
    // Command 17 before the first block, 18 after the date stamp, then a
    // disconnection and a reconnection that waits for the ECU.
    ASSERT_GE(link.calls.size(), 3);
    EXPECT_EQ(link.calls.first(), "SendCommand(17,5)");
    const int c18 = int(link.calls.indexOf("SendCommand(18,5)"));
    ASSERT_GT(c18, 0);
    EXPECT_EQ(link.calls.at(c18 - 1), QStringLiteral("WriteValue(0x21e,%1)").arg(todayStamp()));
    // The link up again identifies the ECU; then the reconnection's readiness test.
    EXPECT_EQ(link.calls.at(c18 + 1), "ReadValue(0x14100,20)");
    EXPECT_EQ(link.calls.at(c18 + 2), "ReadValue(0x2,1)");
    EXPECT_EQ(link.sentCommands, std::vector<int>({17, 18}));
    // Rows go one by one, the vector at once.
    EXPECT_TRUE(link.calls.contains("WriteRow(0x810d,[10,11,12,13,14,15,16,17],1)"));
    EXPECT_TRUE(link.calls.contains("ReadValue(0xc30c,12)"));
    EXPECT_TRUE(dm->IsModified());  // a read: the image differs from every file
    EXPECT_FALSE(dm->IsTransferBusy());
    EXPECT_TRUE(dm->IsTimerIOEnabled());
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST_F(Frame, GroupMaskAndLayoutSelectBlocks)
{
    ASSERT_TRUE(engine->TransferConfiguration(TransferLoad, QString(), 0, GroupFuel, false));
    EXPECT_EQ(trace, QStringList({"bL"}));
    EXPECT_EQ(dm->RawValue(12, 0), 500);
    EXPECT_EQ(dm->RawValue(12, 11), 900);
    EXPECT_TRUE(dm->IsModified());  // one group over the rest: no file holds the whole
}

TEST_F(Frame, OfflineWriteIsSilentSkipsCommandsAndStampsToday)
{
    link.setConnected(false);
    dm->SetUserOffline(true);  // the user works offline
    link.writeResult = false;  // whatever the link answers offline
    ASSERT_TRUE(engine->TransferConfiguration(TransferWrite, QString(), 0, GroupAll, false));
    EXPECT_TRUE(link.sentCommands.empty());
    EXPECT_TRUE(dialogs.boxes.isEmpty());
    EXPECT_EQ(dm->RawValue(30), todayStamp());
    EXPECT_EQ(dm->GetDownloadDate(), todayStamp());

    // The day is the data module's clock's, asked at each write.
    clock.setToday(QDate(2031, 7, 15));
    ASSERT_TRUE(engine->TransferConfiguration(TransferWrite, QString(), 0, GroupAll, false));
    EXPECT_EQ(dm->RawValue(30), int(QDate(1899, 12, 30).daysTo(QDate(2031, 7, 15))));
}

TEST_F(Frame, WriteThatLosesTheLinkFails)
{
    // Began connected; the link drops at the first write and reports itself
    // disconnected: the run fails, though an offline write would pass.
    link.statuses = {0, 1};
    link.dropOnFailedWrite = true;
    dialogs.queueAnswer(qev::BtnNo);
    EXPECT_FALSE(engine->TransferConfiguration(TransferWrite, QString(), 0, GroupAll, false));
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.boxes[0].text, blockError());
    EXPECT_EQ(dialogs.boxes[0].buttons, qev::BtnYes | qev::BtnNo);
    EXPECT_EQ(dialogs.boxes[0].defaultButton, int(qev::BtnNo));  // Enter writes nothing again
    EXPECT_EQ(link.sentCommands, std::vector<int>({17}));  // no 18 after a failure
    EXPECT_FALSE(dm->IsTransferBusy());
    EXPECT_TRUE(dm->IsTimerIOEnabled());
}

TEST_F(Frame, LiveRefreshReadsNothingBetweenCommands17And18)
{
    auto *refresh = dm->findChild<QTimer *>(QStringLiteral("TimerRefresh"));
    ASSERT_NE(refresh, nullptr);
    refresh->setInterval(0);  // due at every pump of events
    dm->SetTimerRefreshEnabled(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(link.calls.join(' ').contains(QLatin1String("ReadPacket(")));  // the pump reaches the refresh

    // A progress receiver that pumps events after every block, as the wait dialog does.
    TTransferTable table = toyTable();
    for (TTransferBlock &b : table)
        b.hooks.atEnd = [](TTransferContext &, const TTransferBlock &) { QCoreApplication::processEvents(); };
    TTransferEngine pumping(*dm, std::move(table));
    link.clear();
    ASSERT_TRUE(pumping.TransferConfiguration(TransferRead | TransferWrite, QString(), 0, GroupAll, true));
    const int c17 = int(link.calls.indexOf("SendCommand(17,5)"));
    const int c18 = int(link.calls.indexOf("SendCommand(18,5)"));
    ASSERT_TRUE(c17 >= 0 && c18 > c17);
    for (int i = c17; i < c18; ++i)
        EXPECT_FALSE(link.calls.at(i).startsWith(QLatin1String("ReadPacket("))) << i;
    EXPECT_TRUE(dm->IsTimerRefreshActive());
    EXPECT_TRUE(dm->IsTimerIOEnabled());
    dm->SetTimerRefreshEnabled(false);
}

TEST_F(Frame, ProgressOnlyWhenAskedAndEndingAtTheWholeTotal)
{
    ASSERT_TRUE(engine->TransferConfiguration(TransferRead, QString(), 0, GroupAll, false));
    EXPECT_EQ(window.count(qev::WM_TRANSFER_PROGRESS), 0);

    // 1 + 24 + 2 x 8 bytes: the last block reaches 100% before the closing 100.
    EXPECT_EQ(dm->GrandTotal(), 41);
    ASSERT_TRUE(engine->TransferConfiguration(TransferRead, QString(), 0, GroupGeneral, true));
    EXPECT_EQ(progress(), std::vector<intptr_t>({0, 2, 60, 80, 100, 100}));
    EXPECT_EQ(dm->RunningTotal(), dm->GrandTotal());
}

TEST_F(Frame, YesRetriesFromTheFirstBlockAfterAReconnection)
{
    link.statuses = {0, 2};  // command 17 passes, the first write is refused
    dialogs.queueAnswer(qev::BtnYes);
    ASSERT_TRUE(engine->TransferConfiguration(TransferWrite, QString(), 0, GroupAll, true));
    EXPECT_EQ(trace.first(), "aW");
    EXPECT_EQ(trace.count("aW"), 2);
    EXPECT_EQ(link.sentCommands, std::vector<int>({17, 17, 18}));
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.boxes[0].text, blockError());
    // Progress starts again at 0.
    const std::vector<intptr_t> p = progress();
    EXPECT_EQ(std::count(p.begin(), p.end(), 0), 2);
    EXPECT_EQ(p.back(), 100);
}

TEST_F(Frame, InjectorMismatchAnsweredNoLeavesTheLinkLostWithoutAMessage)
{
    link.reads[148] = {7};  // the ECU's injector type
    dm->SetRawValue(148, 1, 3);
    dialogs.queueAnswer(qev::BtnNo);
    EXPECT_FALSE(engine->TransferConfiguration(TransferInjectorCheck | TransferWrite, QString(), 0, GroupAll, true));
    ASSERT_EQ(dialogs.boxes.size(), 1);  // the question only
    EXPECT_TRUE(dialogs.boxes[0].text.startsWith(dm->MessErrInjNotComp0 + "!!!\n" + dm->MessErrInjNotComp1));
    EXPECT_TRUE(dialogs.boxes[0].text.endsWith("!!!\n" + dm->MessContinue));
    EXPECT_EQ(dialogs.boxes[0].buttons, qev::BtnYes | qev::BtnNo);
    EXPECT_EQ(dialogs.boxes[0].defaultButton, int(qev::BtnNo));  // Enter keeps the ECU as it is
    EXPECT_TRUE(link.sentCommands.empty());
    EXPECT_TRUE(trace.isEmpty());
    // Nothing written: the link is lost with the image still equal to the
    // ECU's state, and once the same ECU is up again it is connected as it
    // was (no connect asked).
    EXPECT_TRUE(dm->LinkLost());
    EXPECT_EQ(window.countNotify(qev::NotifyRunConnect), 0);
    EXPECT_FALSE(dm->IsTransferBusy());
    ASSERT_TRUE(dm->ConnectLink());
    EXPECT_EQ(dm->LinkState(), TStreamDati::TLinkState::Connected);
}

TEST_F(Frame, InjectorTypeThatCannotBeReadIsToldAndNothingIsWritten)
{
    link.statuses = {8};  // the read of the ECU's injector type fails
    EXPECT_FALSE(engine->TransferConfiguration(TransferInjectorCheck | TransferWrite, QString(), 0, GroupAll, true));
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.boxes[0].text, dm->MessErrInitLoadSave);
    EXPECT_TRUE(link.writes.empty());
    EXPECT_TRUE(link.sentCommands.empty());
    // A write run that failed with the ECU is taken as having touched it:
    // the connect that reads the ECU follows once it answers.
    EXPECT_TRUE(dm->LinkLost());
    EXPECT_FALSE(dm->ImageIsEcus());
}

TEST_F(Frame, FailureWithInjectorCheckIsShownAndLeavesTheImageNotTheEcus)
{
    link.reads[148] = {0};  // the same type as the image: no question
    dm->SetRawValue(148, 1, 0);
    link.commands[17] = {false, 0, 0};
    EXPECT_FALSE(engine->TransferConfiguration(TransferInjectorCheck | TransferWrite, QString(), 0, GroupAll, true));
    ASSERT_EQ(dialogs.boxes.size(), 1);
    // No retry: the failure alone, without the retry question; the connect
    // action follows.
    EXPECT_EQ(dialogs.boxes[0].text, dm->MessErrInitLoadSave);
    EXPECT_EQ(dialogs.boxes[0].buttons, int(qev::BtnOk));
    // The write began: the image is no longer the ECU's, and once the ECU
    // answers the supervision asks for the connect that reads it.
    EXPECT_TRUE(dm->LinkLost());
    EXPECT_FALSE(dm->ImageIsEcus());
}

// A file that cannot be read: its failure, then the retry question, Yes/No
// with No the default; Yes reads the file again, No ends with the image as
// it was.
TEST_F(Frame, UnreadableFileAsksItsRetryQuestionAndYesReadsAgain)
{
    const QString broken = path("random.qe0");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    quint32 seed = 7;
    for (int i = 0; i < 2048; ++i) {
        seed = seed * 1103515245u + 12345u;
        f.putChar(char(seed >> 16));
    }
    f.close();
    dm->SetRawValue(148, 1, 5);
    dialogs.queueAnswer(qev::BtnYes);
    dialogs.queueAnswer(qev::BtnNo);
    EXPECT_FALSE(engine->TransferConfiguration(TransferLoad, broken, 0, GroupAll, false));
    ASSERT_EQ(dialogs.boxes.size(), 2);  // Yes read it again
    for (const auto &box : dialogs.boxes) {
        EXPECT_EQ(box.text, dm->MessErrReadFile + "\n" + dm->MessRetray);
        EXPECT_EQ(box.buttons, qev::BtnYes | qev::BtnNo);
        EXPECT_EQ(box.defaultButton, int(qev::BtnNo));
    }
    EXPECT_EQ(dm->RawValue(148, 1), 5);
    // A failure that asks already is not asked twice.
    EXPECT_EQ(engine->RetryQuestion(blockError()), blockError());
    EXPECT_EQ(engine->FailureStatement(blockError()), dm->MessErrInitLoadSave);
}

TEST_F(Frame, ScriptExportScramblesRecordsIntoTheTargetAndLeavesNoTemporary)
{
    const QString target = path("export.ehcf");
    ASSERT_TRUE(engine->TransferConfiguration(TransferScriptExport, target, 0, GroupAll, true));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray plain = qev::scrambler::unscramble(f.readAll(), TCommandScript::DefaultScriptScrambleKey());
    const QList<QByteArray> lines = plain.split('\n');
    ASSERT_GE(lines.size(), 8);
    EXPECT_TRUE(lines[0].startsWith("C0 "));
    EXPECT_TRUE(lines[1].startsWith("L0 "));
    EXPECT_TRUE(lines[2].startsWith("T0 "));
    EXPECT_TRUE(lines[3].startsWith("T1 "));
    EXPECT_EQ(lines[4], TCommandScript::ScalarRecord(5, dm->RawValue(5)).chopped(1));
    EXPECT_TRUE(lines[5].startsWith("F3 C30C "));
    EXPECT_TRUE(lines[6].startsWith("F4 810D 0 "));
    EXPECT_TRUE(lines[7].startsWith("F4 810D 1 "));
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files), QStringList({"export.ehcf"}));
    EXPECT_TRUE(link.sentCommands.empty());
    // The edition's key is back for the configuration files.
    EXPECT_TRUE(dm->ConfigFile().HasScrambleKey());
}

TEST_F(Frame, ConfigurationSavedAfterAScriptExportReadsBackWithTheEditionsKey)
{
    // The export puts in the script's key for its last step: it must give the
    // edition's key back whether that step works or fails (a folder in the
    // target's place).
    ASSERT_TRUE(QDir(files.path()).mkdir(QStringLiteral("taken.ehcf")));
    for (const char *target : {"export.ehcf", "taken.ehcf"}) {
        const bool good = QByteArray(target) == "export.ehcf";
        if (!good)
            dialogs.queueAnswer(qev::BtnNo);
        EXPECT_EQ(engine->TransferConfiguration(TransferScriptExport, path(target), 0, GroupAll, false), good)
            << target;
        const QString saved = path("after-export.qcf");
        ASSERT_TRUE(engine->TransferConfiguration(TransferSave, saved, 0, GroupAll, false)) << target;
        QFile f(saved);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray plain = qev::scrambler::unscramble(f.readAll(), pers.GetPass());
        EXPECT_TRUE(TConfigFile::IsConfigurationText(plain)) << target;
    }
}

TEST_F(Frame, ScriptExportThatCannotCreateItsTemporaryFails)
{
    const QString target = path("missing-folder/export.ehcf");
    dialogs.queueAnswer(qev::BtnNo);
    EXPECT_FALSE(engine->TransferConfiguration(TransferScriptExport, target, 0, GroupAll, true));
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.boxes[0].text, blockError());
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(Frame, FailedSaveLeavesTheTargetUntouched)
{
    const QString target = path("kept.qcf");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    link.statuses = {0, 0, 0, 8};  // the read of the map's second row fails
    dialogs.queueAnswer(qev::BtnNo);
    EXPECT_FALSE(engine->TransferConfiguration(TransferRead | TransferSave, target, 0, GroupAll, false));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old contents");
    EXPECT_FALSE(dm->ConfigFile().IsIniOpen());
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files), QStringList({"kept.qcf"}));
}

TEST_F(Frame, FailedLoadPutsTheImageBack)
{
    // A file with its own values for the first two blocks.
    const QString file = path("load.qcf");
    link.setConnected(false);
    dm->SetUserOffline(true);  // the user works offline
    dm->SetRawValue(5, 0, 77);
    dm->SetRawValue(12, 3, 1234);
    ASSERT_TRUE(engine->TransferConfiguration(TransferSave, file, 0, GroupAll, false));
    dm->SetRawValue(5, 0, 40);
    dm->SetRawValue(12, 3, 4000);
    dm->SetConfigurationNotesText("before");
    dm->SetModified();

    // Load and read offline: the reads fail after the file's first values are in.
    link.fillReads = false;
    dialogs.queueAnswer(qev::BtnNo);
    EXPECT_FALSE(engine->TransferConfiguration(TransferLoad | TransferRead, file, 0, GroupAll, false));
    EXPECT_EQ(trace.last(), "aL");
    EXPECT_EQ(dm->RawValue(5), 40);
    EXPECT_EQ(dm->RawValue(12, 3), 4000);
    EXPECT_EQ(dm->GetConfigurationNotes(), "before");
    EXPECT_TRUE(dm->IsModified());

    // The same load alone succeeds and takes the file's values.
    link.fillReads = true;
    ASSERT_TRUE(engine->TransferConfiguration(TransferLoad, file, 0, GroupAll, false));
    EXPECT_EQ(dm->RawValue(5), 77);
    EXPECT_EQ(dm->RawValue(12, 3), 1234);
    EXPECT_FALSE(dm->IsModified());
}

TEST_F(Frame, FailedReadPutsTheImageBack)
{
    // The image as a built-in default left it; the read of the map's second
    // row fails after the first blocks have come in.
    dm->SetRawValue(5, 0, 40);
    dm->SetRawValue(12, 3, 4000);
    link.statuses = {0, 0, 0, 8};
    dialogs.queueAnswer(qev::BtnNo);
    EXPECT_FALSE(engine->TransferConfiguration(TransferRead, QString(), 0, GroupAll, true));
    ASSERT_EQ(dialogs.boxes.size(), 1);  // the user is told
    EXPECT_TRUE(trace.contains("bR"));
    EXPECT_EQ(dm->RawValue(5), 40);
    EXPECT_EQ(dm->RawValue(12, 3), 4000);
}

TEST_F(Frame, FailedLoadPutsTheDataItemsBack)
{
    // The data items of one serial code, then a block that fails on demand.
    bool failNow = false;
    TTransferEngine items(
        *dm, {{.number = 0, .serialCode = 263},
              {.number = 1, .id = 5, .hooks = {.run = [&failNow](TTransferContext &ctx, const TTransferBlock &) {
                                         if (failNow)
                                             ctx.fail();
                                     }}}});
    auto *item = qobject_cast<TQevNumber *>(dm->BoundComponents(263).value(0));
    ASSERT_NE(item, nullptr);
    const QString file = path("items.qcf");
    link.setConnected(false);
    dm->SetUserOffline(true);  // the user works offline
    item->SetRawValue(7);
    ASSERT_TRUE(items.TransferConfiguration(TransferSave, file, 0, GroupAll, false));
    ASSERT_TRUE(items.TransferConfiguration(TransferLoad, file, 0, GroupAll, false));
    EXPECT_EQ(item->RawValue(), 7);

    item->SetRawValue(9);
    failNow = true;
    dialogs.queueAnswer(qev::BtnNo);
    EXPECT_FALSE(items.TransferConfiguration(TransferLoad, file, 0, GroupAll, false));
    EXPECT_EQ(item->RawValue(), 9);
}

// The liquid screen's maps of one row and many columns: a failed load puts
// every cell back in its own row and column.
TEST_F(Frame, FailedLoadPutsTheMapsBackCellByCell)
{
    bool failNow = false;
    TTransferEngine items(
        *dm, {{.number = 0, .serialCode = 256},
              {.number = 1, .serialCode = 258},
              {.number = 2, .id = 5, .hooks = {.run = [&failNow](TTransferContext &ctx, const TTransferBlock &) {
                                         if (failNow)
                                             ctx.fail();
                                     }}}});
    QList<TQevMatrix *> maps;
    for (uint32_t code : {256u, 258u})
        for (TQevSerialData *item : dm->BoundComponents(code))
            if (auto *m = qobject_cast<TQevMatrix *>(item))
                maps << m;
    ASSERT_EQ(maps.size(), 2);
    for (TQevMatrix *m : maps)
        ASSERT_NE(m->RowCount(), m->ColCount());
    const auto fill = [&](int base) {
        for (TQevMatrix *m : maps)
            for (int r = 0; r < m->RowCount(); ++r)
                for (int c = 0; c < m->ColCount(); ++c)
                    m->SetRawValue(r, c, base + r * 16 + c);
    };
    const QString file = path("maps.qcf");
    link.setConnected(false);
    dm->SetUserOffline(true);  // the user works offline
    fill(10);
    ASSERT_TRUE(items.TransferConfiguration(TransferSave, file, 0, GroupAll, false));
    fill(100);
    failNow = true;
    dialogs.queueAnswer(qev::BtnNo);
    EXPECT_FALSE(items.TransferConfiguration(TransferLoad, file, 0, GroupAll, false));
    for (TQevMatrix *m : maps)
        for (int r = 0; r < m->RowCount(); ++r)
            for (int c = 0; c < m->ColCount(); ++c)
                EXPECT_EQ(m->RawValue(r, c), 100 + r * 16 + c) << qPrintable(m->objectName()) << " " << r << "," << c;
}

TEST_F(Frame, UnreadableFileFailsWithTheContainerText)
{
    dialogs.queueAnswer(qev::BtnNo);
    dm->SetRawValue(5, 0, 41);
    EXPECT_FALSE(engine->TransferConfiguration(TransferLoad, path("absent.qcf"), 0, GroupAll, true));
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.boxes[0].text, dm->ConfigFile().messages().ReadFile + "\n" + dm->MessRetray);
    EXPECT_EQ(dm->RawValue(5), 41);
}

}  // namespace
