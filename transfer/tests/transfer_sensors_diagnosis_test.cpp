// The sensor and diagnosis blocks: save-load and write-read round trips under both
// layouts, the configuration header, the injection-type check, the fault
// bytes and the values the engine only reads, availability flags, the script
// records of the keyless values and the group masks.
#include <QFile>
#include <set>

#include "CommandScript.h"
#include "TransferBlockTestHelpers.h"
#include "TransferTables.h"

using namespace block_tests;

namespace {

// SetUp runs the base fixture first and builds the engine after it. The engine gets the sensor and
// diagnosis blocks alone, so a run, its export and its progress total cover just these. The tests
// call run() with operation flags and then compare the image in dm with a file, the simulated ECU
// or a recording link.
class SensorsDiagnosis : public TableFixture {
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        makeEngine(sensorsDiagnosisBlocks());
    }
};

class SensorsDiagnosisLayouts : public SensorsDiagnosis, public ::testing::WithParamInterface<bool> {};

// Blocks whose values go through the ECU unchanged (the fault bytes are
// cleared, parameters 21 and 193 only read).
bool roundTripsThroughEcu(const TTransferBlock &b)
{
    // The ops test drops blocks that are not both read and written. The fault bytes are left out
    // by number, 49 and 77: a write sends zeros for them, so filled values would not come back.
    return (b.ops & OpR) && (b.ops & OpW) && b.number != 49 && b.number != 77;
}

TEST_P(SensorsDiagnosisLayouts, SaveThenLoadGivesBackEveryKeyedValue)
{
    const bool alt = GetParam();
    dm->SetAlternateLayout(alt);
    ASSERT_TRUE(run(TransferLoad));
    std::map<int, std::vector<int32_t>> expected;
    for (const TTransferBlock &b : engine->Table())
        if (runsUnder(b, alt) && b.keyForm != TKeyForm::None)
            fill(*dm, b, 1);
    // The snapshot waits for a second pass, when the blocks are all filled: should one fill touch
    // another block's values, the expected ones are still those the save will see.
    for (const TTransferBlock &b : engine->Table())
        if (runsUnder(b, alt) && b.keyForm != TKeyForm::None)
            expected[b.number] = values(*dm, b);
    dm->SetVehicleTextImage(1, "Berlina 1.6 16V");
    dm->SetVehicleTextImage(2, "Euro 4");
    dm->SetVehicleNumbers({1598, 16, 4, 88.5, 2004});

    const QString file = path("round.qcfg");
    ASSERT_TRUE(run(TransferSave, file));
    // Without this load the last one could pass by doing nothing, as the saved values would still
    // be in the image.
    ASSERT_TRUE(run(TransferLoad));  // everything back to its default
    ASSERT_TRUE(run(TransferLoad, file));

    for (const auto &[number, v] : expected)
        EXPECT_EQ(values(*dm, block(number)), v) << "block " << number;
    EXPECT_EQ(dm->GetConfigurationName(), "Berlina 1.6 16V");
    EXPECT_EQ(dm->GetVehicleText(2), "Euro 4");
    const auto numbers = dm->GetVehicleNumbers();
    EXPECT_EQ(numbers.CentCubici, 1598);
    EXPECT_EQ(numbers.Valvole, 16);
    EXPECT_EQ(numbers.NCilindri, 4);
    EXPECT_DOUBLE_EQ(numbers.Potenza, 88.5);
    EXPECT_EQ(numbers.AnnoVettura, 2004);
}

TEST_P(SensorsDiagnosisLayouts, WriteThenReadThroughTheEcuGivesBackTheImage)
{
    const bool alt = GetParam();
    dm->SetAlternateLayout(alt);
    ASSERT_TRUE(run(TransferLoad));
    std::map<int, std::vector<int32_t>> expected;
    for (const TTransferBlock &b : engine->Table())
        if (runsUnder(b, alt) && roundTripsThroughEcu(b))
            fill(*dm, b, 2);
    for (const TTransferBlock &b : engine->Table())
        if (runsUnder(b, alt) && roundTripsThroughEcu(b))
            expected[b.number] = values(*dm, b);
    // The fault bytes start as 1 to 5 in the ECU, so the zeros found at the end show that the
    // write cleared them.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(ecu.poke(alt ? 57 : 29, i, i + 1));

    ASSERT_TRUE(run(TransferWrite));
    // The image is zeroed between write and read, so a value that matches afterwards has come from
    // the ECU.
    for (const TTransferBlock &b : engine->Table())
        if (expected.count(b.number))
            std::fill(place(*dm, b).begin(), place(*dm, b).end(), 0);
    ASSERT_TRUE(run(TransferRead));

    for (const auto &[number, v] : expected)
        EXPECT_EQ(values(*dm, block(number)), v) << "block " << number;
    // A write clears the fault bytes in the ECU.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ecu.peek(alt ? 57 : 29, i), 0) << i;
}

INSTANTIATE_TEST_SUITE_P(SensorsDiagnosis, SensorsDiagnosisLayouts, ::testing::Values(false, true),
                         [](const auto &p) { return p.param ? "alternate" : "standard"; });

// ---- the temperature tables follow the id, not the table

TEST_F(SensorsDiagnosis, BreakpointsSavedAsReducerLoadAsGasUnderTheAlternateLayout)
{
    ASSERT_TRUE(run(TransferLoad));
    for (int i = 0; i < 10; ++i)
        dm->SetRawValue(42, i, 200 - i);  // standard layout: the reducer breakpoints
    const QString file = path("rif.qcfg");
    ASSERT_TRUE(run(TransferSave, file));
    EXPECT_EQ(readConfig(*dm, file, "Temperatura", "Rif3"), "197");

    dm->SetAlternateLayout(true);
    ASSERT_TRUE(run(TransferLoad, file));
    // The load ran under the alternate layout, but the check goes by the standard one, where
    // parameter 92 is the gas breakpoints: the values 200 to 191 have moved from one table to the
    // other through the file.
    dm->SetAlternateLayout(false);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(dm->RawValue(92, i), 200 - i) << i;  // the gas breakpoints' place
}

// ---- block 74: the configuration header

TEST_F(SensorsDiagnosis, HeaderTakesItsNameFromTheDescriptionAndKeepsTheVehicle)
{
    const QByteArray description = "Station wagon 2.0 turbodiesel 4x4 ab";  // 36 characters
    const QString file = path("header.qcfg");
    ASSERT_TRUE(writeConfig(*dm, file,
                            {{{"Generale", "DescrizAuto"}, description},
                             {{"Generale", "Potenza"}, "8850"},
                             {{"Generale", "CentCubici"}, "1998"},
                             {{"Generale", "Centralina"}, "MODELLO_55"}}));
    ASSERT_TRUE(run(TransferLoad, file));
    // The name keeps 28 of the 36 characters and so ends in "turbodiese", while vehicle text 1
    // holds the description whole.
    EXPECT_EQ(dm->GetConfigurationName(), description.left(28));
    EXPECT_TRUE(dm->IsOfficialConfiguration());  // no Ufficiale: official
    EXPECT_EQ(dm->GetVehicleText(1), description);
    EXPECT_EQ(dm->GetVehicleText(4), "MODELLO_55");
    // The file holds the power in hundredths: 8850 is 88.5, and the save below turns it back into
    // 8850.
    EXPECT_DOUBLE_EQ(dm->GetVehicleNumbers().Potenza, 88.5);
    EXPECT_EQ(dm->GetVehicleNumbers().CentCubici, 1998);

    const QString saved = path("Mia auto.qcfg");
    ASSERT_TRUE(run(TransferSave, saved));
    // The save writes the target's own file name, extension included, and not the name that was
    // loaded.
    EXPECT_EQ(readConfig(*dm, saved, "Generale", "NomeConfigurazione"), "Mia auto.qcfg");
    EXPECT_EQ(readConfig(*dm, saved, "Generale", "Potenza"), "8850");
    EXPECT_EQ(readConfig(*dm, saved, "Generale", "VersioneFile"), "1");
    EXPECT_EQ(readConfig(*dm, saved, "Generale", "DescrizAuto"), description);

    // Without a description the name is "Standard"; Ufficiale 0 clears the
    // official bit; without Potenza the power is 0.
    const QString bare = path("bare.qcfg");
    ASSERT_TRUE(writeConfig(*dm, bare, {{{"Generale", "Ufficiale"}, "0"}}));
    ASSERT_TRUE(run(TransferLoad, bare));
    EXPECT_EQ(dm->GetConfigurationName(), "Standard");
    EXPECT_FALSE(dm->IsOfficialConfiguration());
    EXPECT_EQ(dm->GetVehicleText(1), "Standard");
    EXPECT_DOUBLE_EQ(dm->GetVehicleNumbers().Potenza, 0.0);
    // The load before left 1998 here, so 1600 shows that a missing displacement takes its default
    // instead of keeping the old value.
    EXPECT_EQ(dm->GetVehicleNumbers().CentCubici, 1600);
}

TEST_F(SensorsDiagnosis, HeaderReadFromTheEcuResetsTheVehicleWithTheImageDisplacement)
{
    dm->SetVehicleTextImage(2, "Euro 5");
    ASSERT_TRUE(dm->SetParamValue(75, 1390) == 1);
    const QByteArray name = "Dal centralina";
    // Element 0 is 0, which reads as not official. The name starts at element 2: its 14 characters
    // fill elements 2 to 15, and zeros follow.
    for (int i = 0; i < 30; ++i)
        ecu.poke(53, i, i == 0 ? 0 : (i >= 2 && i - 2 < name.size()) ? uint8_t(name[i - 2]) : 0);
    ASSERT_TRUE(run(TransferRead, QString(), GroupFlags));
    EXPECT_EQ(dm->GetConfigurationName(), name);
    EXPECT_FALSE(dm->IsOfficialConfiguration());
    EXPECT_EQ(dm->GetVehicleText(1), name);
    // The text was "Euro 5" before the read, so its emptiness shows the reset.
    EXPECT_EQ(dm->GetVehicleText(2), "");
    EXPECT_EQ(dm->GetVehicleNumbers().CentCubici, 1390);
}

// ---- block 73: injection type 7 on model 94 with sub-version 2

TEST_F(SensorsDiagnosis, InjectionTypeSevenIsReplacedOnModel94Only)
{
    const QString file = path("type7.qcfg");
    ASSERT_TRUE(writeConfig(*dm, file, {{{"Arricchimento", "TipoIniezione"}, "7"}}));

    // The 3 tells whether a load writes to the ECU: on model 55 it stays, and the image takes the
    // 7 from the file without a dialog.
    ASSERT_TRUE(ecu.poke(52, 0, 3));
    dm->SetOfflineIdentity(55);
    ASSERT_TRUE(run(TransferLoad, file));
    EXPECT_EQ(dm->RawValue(52), 7);
    EXPECT_EQ(ecu.peek(52), 3);
    EXPECT_TRUE(dialogs.boxes.isEmpty());

    dm->SetOfflineIdentity(94);
    // The same file on model 94 puts 5 in the image and also in the ECU, although the run asks for
    // a load alone. The box count covers both loads, so 1 means that this one warned once.
    ASSERT_TRUE(run(TransferLoad, file));
    EXPECT_EQ(dm->RawValue(52), 5);
    EXPECT_EQ(ecu.peek(52), 5);
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.boxes[0].text, dm->MessInjectionTypeWarning);
    EXPECT_EQ(dialogs.boxes[0].icon, qev::MsgIcon::Warning);
}

TEST_F(SensorsDiagnosis, LoadSetsTheSubVersionExceptOnModel99AndRpmSignalOffOnModel93)
{
    const QString file = path("cyl.qcfg");
    ASSERT_TRUE(writeConfig(*dm, file, {{{"Accensione-Cambio", "NumeroCilindri"}, "4"}}));
    // Each triple is the model, the expected sub-version and the expected cylinder value. 0x84 is
    // the 4 from the file with bit 0x80 added for the rpm signal. The 9 set before each load
    // differs from the usual 2, so on model 99 it shows that the value was kept.
    for (const auto &[model, subVersion, cylinders] :
         {std::array<int, 3>{55, 2, 4}, std::array<int, 3>{99, 9, 4}, std::array<int, 3>{93, 2, 0x84}}) {
        dm->SetOfflineIdentity(model);
        dm->SetRawValue(21, 0, 9);
        ASSERT_TRUE(run(TransferLoad, file));
        EXPECT_EQ(dm->RawValue(21), subVersion) << "model " << model;
        EXPECT_EQ(dm->RawValue(20), cylinders) << "model " << model;
    }
}

// ---- blocks 40, 41, 49: a write reads 21 and 193 and clears the fault bytes

TEST_F(SensorsDiagnosis, WriteReadsTheSubVersionAndParam193AndWritesZeroFaultBytes)
{
    useRecordingLink();
    // The link answers for these two descriptors, so 3 and 0x1234 reach the image through reads
    // made during the write run.
    link.reads[dm->ParamDescriptor(21, TDescShape::Scalar)] = {3};
    link.reads[0x200 | 193] = {0x1234};
    // The image holds 1 to 5, yet five zeros have to go out: the values sent are not the image's.
    for (int i = 0; i < 5; ++i)
        dm->SetRawValue(29, i, i + 1);
    ASSERT_TRUE(run(TransferWrite, QString(), GroupAll));
    EXPECT_EQ(dm->RawValue(21), 3);
    EXPECT_EQ(dm->RawValue(193), 0x1234);
    for (const auto &w : link.writes) {
        EXPECT_NE(w.descriptor & 0xFF, 21u);
        EXPECT_NE(w.descriptor & 0xFF, 193u);
    }
    // The check in the loop says nothing when no write of parameter 29 was logged, so the flag
    // makes sure there was one.
    bool faultBytesWritten = false;
    for (const auto &w : link.writes)
        if ((w.descriptor & 0xFF) == 29) {
            faultBytesWritten = true;
            EXPECT_EQ(w.values, std::vector<int32_t>(5, 0));
        }
    EXPECT_TRUE(faultBytesWritten);
}

TEST_F(SensorsDiagnosis, LoadUnderTheAlternateLayoutKeepsTheFlagWordsOfParam193)
{
    dm->SetAlternateLayout(true);
    dm->SetRawValue(193, 0, 0x0102);
    dm->SetRawValue(193, 1, 0x0304);
    ASSERT_TRUE(run(TransferLoad));
    EXPECT_EQ(dm->RawValue(193, 0), 0x0102);
    EXPECT_EQ(dm->RawValue(193, 1), 0x0304);
}

// ---- availability flags

TEST_F(SensorsDiagnosis, AvailabilityFollowsEachReadAndALoadSetsIt)
{
    // The switch lists parameters the simulated ECU lacks. The read still succeeds, and marks
    // these unavailable and the others available.
    ASSERT_TRUE(ecu.setSwitch("absent", "39,45"));
    ASSERT_TRUE(run(TransferRead));
    for (int id : {39, 45})
        EXPECT_FALSE(dm->IsParamAvailable(id)) << id;
    for (int id : {22, 47, 50})
        EXPECT_TRUE(dm->IsParamAvailable(id)) << id;

    // The ECU still lacks 39 and 45 here: after a load the flags no longer reflect what the last
    // read found.
    ASSERT_TRUE(run(TransferLoad));
    for (int id : {22, 39, 45, 47, 50})
        EXPECT_TRUE(dm->IsParamAvailable(id)) << id;
}

// ---- script records of the keyless values

TEST_F(SensorsDiagnosis, KeylessValuesWriteTheirRecordsOnlyWhenRecordsAreAsked)
{
    // Runs an export and returns its lines as a set, so neither order nor repetition matters. The
    // old file is removed first, or a run that wrote nothing could pass on the earlier export.
    const auto records = [this](uint32_t ops) {
        const QString target = path("export.ehcf");
        QFile::remove(target);
        EXPECT_TRUE(run(ops, target));
        QFile f(target);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray plain = qev::scrambler::unscramble(f.readAll(), TCommandScript::DefaultScriptScrambleKey());
        std::set<QByteArray> lines;
        for (const QByteArray &l : plain.split('\n'))
            lines.insert(l.trimmed());
        return lines;
    };
    // The records do not carry these raw values: 59 holds 77 but its record has 0, and 88 holds 5
    // but its record has 1080. Element 1 of parameter 28 goes with the 1 at the same index in the
    // fault record.
    dm->SetRawValue(59, 0, 77);
    dm->SetRawValue(88, 0, 5);
    dm->SetRawValue(28, 1, 0x81);
    const auto exportOnly = records(TransferScriptExport);
    const auto withRecords = records(TransferScriptExport | TransferScriptRecords);
    const QByteArray r59 = TCommandScript::ScalarRecord(dm->ParamDescriptor(59, TDescShape::Scalar), 0).trimmed();
    const QByteArray r88 = TCommandScript::ScalarRecord(dm->ParamDescriptor(88, TDescShape::Scalar), 1080).trimmed();
    const int32_t faults[5] = {0, 1, 0, 0, 0};
    const QByteArray r29 = TCommandScript::ArrayRecord(dm->ParamDescriptor(29, TDescShape::Whole), faults).trimmed();
    for (const QByteArray &r : {r59, r88, r29}) {
        EXPECT_FALSE(exportOnly.count(r)) << r.constData();
        EXPECT_TRUE(withRecords.count(r)) << r.constData();
    }
    // Parameter 16 has a key: its record comes with the export alone.
    const QByteArray r16 = TCommandScript::ScalarRecord(dm->ParamDescriptor(16, TDescShape::Scalar), dm->RawValue(16));
    EXPECT_TRUE(exportOnly.count(r16.trimmed()));
}

// ---- group masks

std::set<int> readCodes(const qevtest::RecordingLink &link)
{
    // The low eight bits of a descriptor are the parameter number, so a parameter read more than
    // once or in several shapes counts once.
    std::set<int> codes;
    for (const auto &[descriptor, capacity] : link.readLog)
        codes.insert(int(descriptor & 0xFF));
    return codes;
}

TEST_F(SensorsDiagnosis, GroupMaskSelectsBlocksAndTheProgressStillAddsUp)
{
    useRecordingLink();
    struct Case {
        uint32_t mask;
        std::set<int> read, notRead;
    };
    // The lists are samples, and a code in neither goes unchecked. The groups overlap: 53 is read
    // under flags and injectors, 42 under injectors and fuel, 16 under flags and fuel.
    const Case cases[] = {
        {GroupGeneral, {18, 20, 23, 46, 52, 67, 88}, {16, 26, 28, 36, 53, 56, 81}},
        {GroupFlags, {16, 17, 53, 59}, {18, 26, 28, 36, 56, 60}},
        {GroupInjectors, {26, 29, 31, 42, 44, 53, 83}, {16, 28, 36, 43, 81, 92}},
        {GroupFuel, {16, 28, 36, 37, 42, 43, 81, 92}, {18, 59, 60}},
    };
    for (const Case &c : cases) {
        // The log grows from run to run; without this, codes read under the mask before could fail
        // the notRead checks.
        link.readLog.clear();
        ASSERT_TRUE(run(TransferRead, QString(), c.mask));
        const std::set<int> codes = readCodes(link);
        for (int code : c.read)
            EXPECT_TRUE(codes.count(code)) << "mask " << c.mask << " code " << code;
        for (int code : c.notRead)
            EXPECT_FALSE(codes.count(code)) << "mask " << c.mask << " code " << code;
        // Blocks the mask leaves out still add their share, so the progress reaches the table's
        // full total under each of these masks.
        EXPECT_EQ(dm->RunningTotal(), TTransferEngine::GrandTotal(*dm, engine->Table())) << "mask " << c.mask;
    }
}

}  // namespace
