// The injection blocks: the defaults computed from the base clock, the safety
// delay's minimum, the injector type and name, the injection sequences, the
// lambda kinds, Text0004, Prt0003's flag, the script records and the ids that
// carry other parameters with the alternate layout.
#include <QFile>

#include "CommandScript.h"
#include "ConfigFile.h"
#include "TransferContext.h"
#include "TransferInjection.h"
#include "TransferTables.h"
#include "TransferTestFixture.h"

namespace {

// Every test here runs an engine whose table holds the injection blocks alone, so call counts and
// image values come from those blocks and from the frame around them. A load without a file name
// puts the built-in defaults into the image; a test that needs file values names a file.
class Injection : public TransferFixture {
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        makeEngine(injectionBlocks());
        refuseRetries();
    }
    // Groups default to all of them, so a test of one block in a full run has to pick its calls
    // out afterwards. Progress notification stays off.
    bool run(uint32_t ops, const QString &file = QString(), uint32_t groups = GroupAll)
    {
        return engine->TransferConfiguration(ops, file, 0, groups, false);
    }
    void offline() { dm->QevConnection()->Link()->Disconnect(); }
    // A configuration file holding these keys, and nothing else.
    QString fileWith(const std::vector<std::tuple<const char *, const char *, QByteArray>> &keys)
    {
        const QString file = path("keys.qcf");
        TConfigFile &cf = dm->ConfigFile();
        cf.SetConfigurationFileName(file);
        EXPECT_TRUE(cf.OpenConfigurationIni(false));
        // WriteIniString takes text, key and section, the reverse of the order in the tuple.
        for (const auto &[section, key, text] : keys)
            cf.WriteIniString(text, QString::fromLatin1(key), QString::fromLatin1(section));
        EXPECT_TRUE(cf.CloseConfigurationIni(false));
        return file;
    }
    // Splitting at the line feed leaves the carriage return on each line, which is why the
    // expected lines of the tests end in \r. The key must be the one the file was scrambled with:
    // configuration files and scripts use different ones.
    QList<QByteArray> plainLines(const QString &file, const QByteArray &key)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return qev::scrambler::unscramble(f.readAll(), key).split('\n');
    }

};

// The expected ticks are milliseconds times 1,000,000 divided by the base clock, rounded to the
// nearest. At 2560 one millisecond is 390.625 ticks: 2 ms is 781.25 and gives 781, 2.5 ms is
// 976.56 and gives 977.
TEST_F(Injection, TimeDefaultsFollowTheBaseClockOfTheImage)
{
    offline();
    ASSERT_TRUE(run(TransferLoad));
    EXPECT_EQ(dm->RawValue(142), 781);  // SafeDelay: 2 ms at 2560
    // TInjDefault: 2.5 ms + 0.1 ms per row, both cells.
    for (int r = 0; r < 8; ++r) {
        // The expectation comes from the conversion helper itself, so the literal 977 for row 0
        // below is what pins the helper to a known result.
        EXPECT_EQ(dm->RawValue(143, 2 * r), injection_blocks::msToTicks(*dm, 2.5 + 0.1 * r)) << r;
        EXPECT_EQ(dm->RawValue(143, 2 * r + 1), dm->RawValue(143, 2 * r)) << r;
    }
    EXPECT_EQ(dm->RawValue(143, 0), 977);
    // TInjFiltro: element 0 plain, 3 and 7 in units of ten ticks.
    const std::vector<int32_t> filter = {1000, 977, 3125, 7813, 1172, 4688, 8984, 7813};
    // 7813 at elements 3 and 7 stands for 78130 ticks, about 200 ms at this clock; the other
    // elements hold their ticks directly.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(dm->RawValue(152, i), filter[size_t(i)]) << i;
    // One tick more on elements 1 to 3 of Prt0004.
    EXPECT_EQ(dm->RawValue(132, 0), 1953);
    // 3906 plus the extra tick; element 0 above stays at its bare 1953.
    EXPECT_EQ(dm->RawValue(132, 1), 3907);
    EXPECT_EQ(dm->RawValue(163, 1), 5);

    // Another base clock gives other ticks.
    dm->SetRawValue(121, 0, 5120);
    // At 5120 a millisecond is half as many ticks, so 2 ms is 390.625 and rounds up to 391. The
    // second load must replace the 781 left by the first.
    ASSERT_TRUE(run(TransferLoad));
    EXPECT_EQ(dm->RawValue(142), 391);
    // A clock of 0 counts as the start-up clock.
    dm->SetRawValue(121, 0, 0);
    ASSERT_TRUE(run(TransferLoad));
    EXPECT_EQ(dm->RawValue(142), 781);
}

// One call per scalar or vector, one per row of 161 and 168, two writes of the
// injector type; then the date stamp, and commands 17 and 18 around a write,
// after which the ECU's control word is read back.
TEST_F(Injection, FullReadAndWriteMakeTheCallsOfTheirBlocks)
{
    for (const auto &[ops, want] : std::vector<std::pair<uint32_t, int>>{{TransferRead, 45}, {TransferWrite, 49}}) {
        const int before = ecu.sim()->CallCount();
        ASSERT_TRUE(run(ops));
        EXPECT_EQ(engine->LastLinkCalls(), want) << ops;
        // Only a read compares the simulation's own counter: after command 18 a write also makes
        // the data module reconnect, and the engine does not count those calls.
        if (ops == TransferRead) {
            EXPECT_EQ(ecu.sim()->CallCount() - before, want);
        }
    }
}

TEST_F(Injection, SafeDelayBelowATenthOfAMillisecondGoesBackToItsDefault)
{
    offline();
    // A tenth of a millisecond is 39.06 ticks at the start-up clock, so 39 falls below the minimum
    // and 40 is the first value kept. Text that is no number ends at the default as well. The case
    // after 40 shows that a refused value gives 781 and does not leave the previous value
    // standing.
    const std::vector<std::pair<const char *, int>> cases = {
        {"39", 781}, {"40", 40}, {"0", 781}, {"x", 781}, {"3000", 3000}};
    for (const auto &[text, want] : cases) {
        ASSERT_TRUE(run(TransferLoad, fileWith({{"Arricchimento", "SafeDelay", text}})));
        EXPECT_EQ(dm->RawValue(142), want) << text;
    }
}

TEST_F(Injection, InjectorTypeFillsBothElementsAndItsNameIsCutToItsField)
{
    offline();
    // The file has no injector type, so both elements take the default 0 while the name is still
    // read.
    ASSERT_TRUE(run(TransferLoad, fileWith({{"Iniezione", "NomeIniettore", "ABC"}})));
    EXPECT_EQ(dm->RawValue(148, 0), 0);
    EXPECT_EQ(dm->RawValue(148, 1), 0);
    EXPECT_EQ(dm->GetInjectorNameBuffer(), "ABC");

    // The name has 30 characters, of which the first 19 stay: INJECTOR-NAME-OF-30.
    const QByteArray longName = "INJECTOR-NAME-OF-30-CHARACTERS";
    ASSERT_TRUE(run(TransferLoad,
                    fileWith({{"Iniezione", "TipoIniettoreSoftware", "7"}, {"Iniezione", "NomeIniettore", longName}})));
    EXPECT_EQ(dm->RawValue(148, 0), 7);
    EXPECT_EQ(dm->RawValue(148, 1), 7);
    EXPECT_EQ(dm->GetInjectorNameBuffer(), longName.left(19));

    // A save keeps element 1 and the name.
    const QString file = path("saved.qcf");
    ASSERT_TRUE(run(TransferSave, file));
    // Changing the name in the image first proves that the load brings it back from the file.
    dm->GetInjectorNameBuffer() = "other";
    ASSERT_TRUE(run(TransferLoad, file));
    EXPECT_EQ(dm->RawValue(148, 0), 7);
    EXPECT_EQ(dm->GetInjectorNameBuffer(), longName.left(19));
}

// In the image the petrol keys fill elements 0 to 7 and the gas keys 8 to 15, so SequenzaInjGas2
// is element 10. The file alternates the two: Benz0, Gas0, Benz1, Gas1, Benz2, Gas2, which puts
// Gas2 five lines after Benz0. Keys missing from the loaded file keep their defaults, as elements
// 2 and 12 show.
TEST_F(Injection, SequencesOfTheAlternateLayoutSaveTheirKeysPairwise)
{
    offline();
    dm->SetAlternateLayout(true);
    ASSERT_TRUE(run(TransferLoad, fileWith({{"Iniezione", "SequenzaInjGas2", "5"}})));
    EXPECT_EQ(dm->RawValue(160, 2), 2);
    EXPECT_EQ(dm->RawValue(160, 8 + 2), 5);
    EXPECT_EQ(dm->RawValue(160, 8 + 4), 182);
    const QString file = path("alt.qcf");
    ASSERT_TRUE(run(TransferSave, file));
    const QList<QByteArray> lines = plainLines(file, pers.GetPass());
    const qsizetype benz0 = lines.indexOf("SequenzaInjBenz0=0\r");
    // A missing key gives index -1, and the offsets below would then look at unrelated lines, so
    // the test stops here.
    ASSERT_GE(benz0, 0);
    EXPECT_EQ(lines.value(benz0 + 1), "SequenzaInjGas0=0\r");
    EXPECT_EQ(lines.value(benz0 + 5), "SequenzaInjGas2=5\r");
}

// Puts a recording link under the same engine. Tests compare the text of its calls, their order
// included, and choose by parameter code which ones the link answers as absent or refused.
class InjectionLink : public Injection {
protected:
    void SetUp() override
    {
        Injection::SetUp();
        useRecordingLink();
    }
    // Picks the recorded calls by parameter code, whatever the shape of the descriptor: 0x94 and
    // 0x2194 both belong to code 148. The descriptor is the hexadecimal text between the opening
    // parenthesis and the first comma; calls without one are skipped.
    QStringList callsTo(int code) const
    {
        QStringList out;
        const QString hex = QStringLiteral("(0x");
        for (const QString &c : link.calls) {
            const qsizetype open = c.indexOf(hex);
            if (open < 0)
                continue;
            const uint32_t d = c.mid(open + 1, c.indexOf(QLatin1Char(','), open) - open - 1).toUInt(nullptr, 16);
            if (ecu::descCode(d) == code)
                out << c;
        }
        return out;
    }
};

TEST_F(InjectionLink, InjectorTypeGoesToElementOneThenElementZero)
{
    // The two elements differ so that the calls show which one is the source: 7 from element 1
    // goes to both places, and the 3 is never sent.
    dm->SetRawValue(148, 0, 3);
    dm->SetRawValue(148, 1, 7);
    ASSERT_TRUE(run(TransferWrite));
    EXPECT_EQ(callsTo(148), QStringList({"WriteIndexedValue(0x94,1,7)", "WriteIndexedValue(0x94,0,7)"}));
    link.clear();
    ASSERT_TRUE(run(TransferRead, QString(), GroupInjectors));
    EXPECT_EQ(callsTo(148), QStringList({"ReadValue(0x2194,2)"}));
}

TEST_F(InjectionLink, Text0004IsWrittenOnlyAfterItsFirstElement)
{
    dm->SetAlternateLayout(true);
    for (int i = 0; i < 16; ++i)
        dm->SetRawValue(172, i, i - 8);
    ASSERT_TRUE(run(TransferWrite, QString(), GroupFuel));
    // Element 0 goes out alone first and the whole array follows only if that write succeeds. The
    // values run from -8 to 7, so the sign must survive as well.
    EXPECT_EQ(callsTo(172).mid(0, 2),
              QStringList({"WriteIndexedValue(0x6ac,0,-8)", "WriteArray(0x107ac,[-8,-7,-6,-5,-4,-3,-2,-1,0,1,2,3,4,"
                                                            "5,6,7])"}));
    // An ECU without the table: element 0 ends the write, without failure.
    link.clear();
    link.absentCodes = {172};
    ASSERT_TRUE(run(TransferWrite, QString(), GroupFuel));
    EXPECT_EQ(callsTo(172), QStringList({"WriteIndexedValue(0x6ac,0,-8)"}));
    // Offline: element 0 alone too.
    link.clear();
    // The absent code is cleared first, so that the missing connection alone explains the single
    // call.
    link.absentCodes.clear();
    link.setConnected(false);
    dm->SetUserOffline(true);  // the user works offline
    ASSERT_TRUE(run(TransferWrite, QString(), GroupFuel));
    EXPECT_EQ(callsTo(172), QStringList({"WriteIndexedValue(0x6ac,0,-8)"}));
    // Any other error fails.
    link.setConnected(true);
    link.clear();
    link.refusedCodes = {172};
    // The refusal raises a question box; answering No ends the transfer as failed without another
    // try.
    dialogs.queueAnswer(qev::BtnNo);
    EXPECT_FALSE(run(TransferWrite, QString(), GroupFuel));
}

TEST_F(InjectionLink, LambdaKindsArePresentOnlyFromSubVersionTwo)
{
    // Sub-version 1 gives no lambda kinds even though the link has the parameter. The last case
    // follows one that set the flag, so the read must also clear it.
    for (const auto &[subVersion, absent, want] :
         std::vector<std::tuple<int, bool, bool>>{{1, false, false}, {2, false, true}, {2, true, false}}) {
        dm->SetRawValue(21, 0, subVersion);
        link.absentCodes = absent ? std::set<int>{171} : std::set<int>{};
        ASSERT_TRUE(run(TransferRead, QString(), GroupGeneral));
        EXPECT_EQ(dm->IsParamAvailable(171), want) << subVersion << absent;
    }
    link.setConnected(false);
    dm->SetUserOffline(true);  // the user works offline
    // The flag is false after the last case, so it is this offline load that sets it.
    ASSERT_TRUE(run(TransferLoad, QString(), GroupGeneral));
    EXPECT_TRUE(dm->IsParamAvailable(171));
    // An offline write leaves the flag.
    dm->SetRawValue(21, 0, 1);
    ASSERT_TRUE(run(TransferWrite, QString(), GroupGeneral));
    EXPECT_TRUE(dm->IsParamAvailable(171));
}

// The flag is kept under id 100 while the values lie under 177. Each step starts from the opposite
// state, so none passes by leaving the flag alone: the load turns it on, the offline write with
// 177 absent turns it off, and the last write turns it on again.
TEST_F(InjectionLink, Prt0003FlagFollowsEveryWriteConnectedOrNot)
{
    dm->SetAlternateLayout(true);
    link.absentCodes = {177};
    ASSERT_TRUE(run(TransferWrite, QString(), GroupGeneral));
    EXPECT_FALSE(dm->IsParamAvailable(100));
    link.setConnected(false);
    dm->SetUserOffline(true);  // the user works offline
    ASSERT_TRUE(run(TransferLoad, QString(), GroupGeneral));
    EXPECT_TRUE(dm->IsParamAvailable(100));
    EXPECT_EQ(dm->RawValue(177, 0, 1), 10000);
    // Offline too, the write's answer sets the flag.
    ASSERT_TRUE(run(TransferWrite, QString(), GroupGeneral));
    EXPECT_FALSE(dm->IsParamAvailable(100));
    link.absentCodes.clear();
    ASSERT_TRUE(run(TransferWrite, QString(), GroupGeneral));
    EXPECT_TRUE(dm->IsParamAvailable(100));
}

TEST_F(Injection, ScriptExportAloneHasNoRecordsOfTheKeylessTables)
{
    const auto export_ = [&](uint32_t ops) {
        const QString file = path("script.ehcf");
        EXPECT_TRUE(engine->TransferConfiguration(ops, file, 0, GroupAll, false));
        return plainLines(file, TCommandScript::DefaultScriptScrambleKey());
    };
    const auto hasCode = [](const QList<QByteArray> &lines, uint32_t descriptor) {
        // The space after the number keeps a descriptor from matching a longer one that starts
        // with the same digits.
        const QByteArray head = "F3 " + QByteArray::number(descriptor, 16).toUpper() + ' ';
        return std::any_of(lines.begin(), lines.end(), [&](const QByteArray &l) { return l.startsWith(head); });
    };
    const uint32_t d153 = dm->ParamDescriptor(153, TDescShape::Whole);
    const uint32_t d154 = dm->ParamDescriptor(154, TDescShape::Whole);
    const QList<QByteArray> alone = export_(TransferScriptExport);
    EXPECT_FALSE(hasCode(alone, d153));
    EXPECT_FALSE(hasCode(alone, d154));
    // Parameter 130 has a record in the plain export, which shows that the two missing ones are
    // not merely a search that never matches.
    EXPECT_TRUE(hasCode(alone, dm->ParamDescriptor(130, TDescShape::Whole)));
    const QList<QByteArray> records = export_(TransferScriptExport | TransferScriptRecords);
    EXPECT_TRUE(hasCode(records, d153));
    EXPECT_TRUE(hasCode(records, d154));
}

TEST_F(Injection, StatusWordIsNeverSavedAndLoadsAsZero)
{
    offline();
    // If the word were saved, the load would bring back 0x55; without a key in the file it takes
    // the default 0.
    dm->SetRawValue(172, 0, 0x55);
    const QString file = path("status.qcf");
    ASSERT_TRUE(run(TransferSave, file));
    ASSERT_TRUE(run(TransferLoad, file));
    EXPECT_EQ(dm->RawValue(172), 0);
}

TEST_F(Injection, StandardFileLoadedWithTheAlternateLayoutSharesItsSez0004Keys)
{
    offline();
    ASSERT_TRUE(run(TransferLoad));
    dm->SetRawValue(160, 1, 1111);  // Sez0004 Prt0001 (175 with the alternate layout)
    dm->SetRawValue(161, 1, 2222);  // Sez0004 Prt0000 (176)
    dm->SetRawValue(158, 0, -5);    // CorrSecondaBancata
    dm->SetRawValue(152, 0, 1234);  // TInjFiltro
    const QString file = path("standard.qcf");
    ASSERT_TRUE(run(TransferSave, file));

    dm->SetAlternateLayout(true);
    dm->SetRawValue(158, 0, 77);  // the ignition temperatures now
    // Values cross over by key, not by id: 160 of the standard layout arrives in 175, and 161 in
    // 176. Ids 158 and 152 mean something else in the alternate layout, so neither the saved -5
    // and 1234 nor the 77 set just above may remain there.
    ASSERT_TRUE(run(TransferLoad, file));
    EXPECT_EQ(dm->RawValue(175, 1), 1111);
    EXPECT_EQ(dm->RawValue(176, 1, 1), 2222);
    EXPECT_EQ(dm->RawValue(177, 0, 1), 10000);  // absent from the file: the alternate default
    // The alternate-layout blocks of the same ids took their defaults.
    EXPECT_EQ(dm->RawValue(158, 0, 1), 0);
    EXPECT_EQ(dm->RawValue(158, 8, 1), 255);
    EXPECT_EQ(dm->RawValue(152, 0, 1), 400);
    EXPECT_EQ(dm->RawValue(163, 0, 1), 26);
}

}  // namespace
