// The flag and K-map blocks: the K map's size and column re-layout, the note
// encoding, a save-load round trip, and the link calls of a full read.
#include <QFile>
#include <algorithm>

#include "ConfigFile.h"
#include "IniFile.h"
#include "TransferContext.h"
#include "TransferFlagsKMap.h"
#include "TransferTables.h"
#include "TransferTestFixture.h"

namespace {

using Row = std::array<int32_t, 12>;

// ---- column re-layout

struct RelayoutCase {
    // Each case is a pure call of relayoutRow, without an engine or a link. The name becomes the
    // test's suffix, so it must be unique and hold only letters, digits and underscores.
    const char *name;
    Row in;
    // The change is a code from columnChangeFor, 0 for none and 1 to 4 for the conversions, and n
    // is the number of columns after it.
    int change, n;
    bool breakpoints;
    // Computed cells are held to this range: 0 to 255 for the map's bytes, the signed 16-bit range
    // for the rpm breakpoints.
    int32_t lo, hi;
    // All twelve cells are compared, so the cells past n count too: they repeat the last valid
    // one.
    Row out;
};

class Relayout : public ::testing::TestWithParam<RelayoutCase> {};

TEST_P(Relayout, GivesTheRowTheEcuExpects)
{
    const RelayoutCase &c = GetParam();
    // Going from 6 to 12, old column i lands in 2i+1 and the even columns between take the mean of
    // their neighbours: 10 and 20 give 15 in column 2. Column 0 has no left neighbour. A map row
    // repeats its first value there (10), while a breakpoint row takes half of it (1000 gives
    // 500), so that the axis keeps rising.
    EXPECT_EQ(TTransferContext::relayoutRow(c.in, c.change, c.n, c.breakpoints, c.lo, c.hi), c.out);
}

INSTANTIATE_TEST_SUITE_P(FlagsKMap, Relayout,
                         ::testing::Values(RelayoutCase{"none",
                                                        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                                                        0,
                                                        12,
                                                        false,
                                                        0,
                                                        255,
                                                        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                                           RelayoutCase{"sixToTwelveMap",
                                                        {10, 20, 30, 40, 50, 60, 0, 0, 0, 0, 0, 0},
                                                        1,
                                                        12,
                                                        false,
                                                        0,
                                                        255,
                                                        {10, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60}},
                                           RelayoutCase{
                                               "sixToTwelveRpm",
                                               {1000, 2000, 3000, 4000, 5000, 6000, 0, 0, 0, 0, 0, 0},
                                               1,
                                               12,
                                               true,
                                               -32768,
                                               32767,
                                               {500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 5500, 6000}},
                                           RelayoutCase{"twelveToSix",
                                                        {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120},
                                                        2,
                                                        6,
                                                        false,
                                                        0,
                                                        255,
                                                        {20, 40, 60, 80, 100, 120, 120, 120, 120, 120, 120, 120}},
                                           RelayoutCase{"tenToTwelve",
                                                        {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0, 0},
                                                        3,
                                                        12,
                                                        false,
                                                        0,
                                                        255,
                                                        {10, 20, 30, 40, 50, 60, 70, 80, 90, 95, 100, 105}},
                                           RelayoutCase{"tenToTwelveClamped",
                                                        {0, 0, 0, 0, 0, 0, 0, 0, 250, 255, 0, 0},
                                                        3,
                                                        12,
                                                        false,
                                                        0,
                                                        255,
                                                        {0, 0, 0, 0, 0, 0, 0, 0, 250, 252, 255, 255}},
                                           RelayoutCase{"twelveToTen",
                                                        {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120},
                                                        4,
                                                        10,
                                                        false,
                                                        0,
                                                        255,
                                                        {10, 20, 30, 40, 50, 60, 70, 80, 90, 110, 110, 110}}),
                         [](const auto &p) { return std::string(p.param.name); });

TEST(FlagsKMap, ColumnChangeNamesOnlyItsFourPairs)
{
    // Each triple is c, e and the expected code. Going from 6 to 8 shares code 1 with 6 to 12, and
    // 10 to 6 shares code 2 with 12 to 6. Between 8 and 12 the code is 0 in both directions, which
    // relayoutRow treats as no change.
    const std::vector<std::array<int, 3>> cases = {{6, 12, 1},  {6, 8, 1},  {12, 6, 2}, {10, 6, 2}, {10, 12, 3},
                                                   {12, 10, 4}, {8, 12, 0}, {12, 8, 0}, {6, 6, 0}};
    for (const auto &[c, e, change] : cases)
        EXPECT_EQ(TTransferContext::columnChangeFor(c, e), change) << c << " -> " << e;
}

// ---- the note

TEST(FlagsKMap, NoteEncodingPacksFourCharactersIntoThreeBytes)
{
    // Each group of four characters becomes three bytes. The last three characters fill the low
    // six bits of a byte each, and the first is split over the three free top pairs. 64 characters
    // therefore fit in 48 bytes.
    const std::array<uint8_t, 48> b = flags_kmap::encodeNote("ABCD");
    // 'A' - 32 = 33: its low, middle and high bit pairs go to the tops of the three bytes.
    EXPECT_EQ(b[0], (1 << 6) | 34);
    // 33 is binary 100001, so its middle pair is 00 and this byte is just 'C' - 32 = 35.
    EXPECT_EQ(b[1], 0 | 35);
    // The high pair of 33 is 10, which shifted to the top gives 128; with 'D' - 32 = 36 the byte
    // is 164.
    EXPECT_EQ(b[2], (0x20 << 2) | 36);
    EXPECT_EQ(b[3], 0);  // NUL padding stays 0

    // A zero code decodes to character 32, so a short note comes back padded with spaces to 64
    // characters, not at its old length.
    EXPECT_EQ(flags_kmap::decodeNote(flags_kmap::encodeNote("OK 1-2_3?")),
              QByteArray("OK 1-2_3?").leftJustified(64, ' '));
    // Only characters 32..95 survive the six bits: lower case comes back changed.
    EXPECT_EQ(flags_kmap::decodeNote(flags_kmap::encodeNote("ab")).left(2), "!\"");
    // 64 characters are the whole capacity, and the encoder drops whatever follows them.
    const QByteArray full(64, 'Z');
    EXPECT_EQ(flags_kmap::decodeNote(flags_kmap::encodeNote(full + "overflow")), full);
}

// ---- the table against the data module

class Table1Engine : public TransferFixture {
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        makeEngine(flagsKMapBlocks());
    }
    // With no file named, a load takes the coded defaults. The last argument keeps progress
    // messages off.
    bool run(uint32_t ops, const QString &file = QString(), uint32_t groups = GroupAll)
    {
        return engine->TransferConfiguration(ops, file, 0, groups, false);
    }
    // Every value the flag and K-map blocks move, with the fields beside them.
    struct Snapshot {
        // The values are copied out by id, so a snapshot stays as it was while later transfers
        // change the image.
        std::map<int, std::vector<int32_t>> values;
        int rows, cols;
        QByteArray note;
        bool operator==(const Snapshot &) const = default;
    };
    Snapshot tableIImage() const
    {
        Snapshot s;
        // Id 30, the date stamp, is not among these, so a snapshot does not compare it.
        for (int id : {3, 192, 121, 134, 138, 139, 55, 61, 127, 84, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15}) {
            const auto slot = dm->ImageSlot(id);
            s.values[id] = std::vector<int32_t>(slot.begin(), slot.end());
        }
        s.rows = dm->GetKMapRowCount();
        s.cols = dm->GetKMapColCount();
        s.note = dm->GetConfigurationNotes();
        return s;
    }
    QList<QByteArray> sectionsOf(const QString &file) const
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // The file on disk is scrambled with the edition's key and has to be turned back into text
        // before its lines can be searched.
        const QByteArray plain = qev::scrambler::unscramble(f.readAll(), pers.GetPass());
        QList<QByteArray> sections;
        // Sections keep their file order and any repeats, so the caller's comparison also catches
        // a header written twice or in another place.
        for (const QByteArray &line : plain.split('\n'))
            if (line.startsWith('['))
                sections.append(line.trimmed());
        return sections;
    }
    void setKMapRow(int r, const std::vector<int32_t> &v)
    {
        // The stride is 12 whatever the current column count. A narrower map leaves the end of
        // each row unused, so cell (5, 7) is at index 67 for 8 columns as for 12.
        for (size_t c = 0; c < v.size(); ++c)
            dm->SetRawValue(84, r * 12 + int(c), v[c]);
    }

};

TEST_F(Table1Engine, DefaultsSaveAndLoadBackEqual)
{
    // Starting from a reset simulator and a closed link, the values checked next can come only
    // from the load.
    ecu.sim()->ResetSimulation();
    dm->QevConnection()->Link()->Disconnect();
    ASSERT_TRUE(run(TransferLoad));
    // The coded defaults of a few blocks.
    EXPECT_EQ(dm->RawValue(3, 0), 0x414);
    EXPECT_EQ(dm->RawValue(121), 2560);
    EXPECT_EQ(dm->RawValue(138, 3), -20);
    // The edition's K-map size, rows 0 .. row count of the default map.
    const int rows = pers.GetDefRowKMap(), cols = pers.GetDefColKMap();
    EXPECT_EQ(dm->GetKMapRowCount(), rows);
    EXPECT_EQ(dm->GetKMapColCount(), cols);
    // A row count of n means rows 0 to n, so index rows is the last row and the map holds one row
    // more than its count.
    EXPECT_EQ(dm->RawValue(84, rows * 12 + 3), flags_kmap::defaultKMapRow(rows)[3]);
    // 2,000,000 ns / 2560 = 781.25, stored as 781.
    EXPECT_EQ(dm->RawValue(55, 0), 781);  // 2.0 ms at the 2560 base clock
    EXPECT_EQ(dm->RawValue(127, 11), 11719);
    // The axis ends at 6000 in the last used column and starts at one equal step, for example 500
    // with 12 columns.
    EXPECT_EQ(dm->RawValue(61, cols - 1), 6000);
    EXPECT_EQ(dm->RawValue(61, 0), 6000 / cols);
    EXPECT_EQ(dm->RawValue(13, 8), 1);
    EXPECT_EQ(dm->RawValue(30), TTransferEngine::DefaultDateStamp);
    EXPECT_EQ(dm->GetFirmwareVersionText(), "xxx.xx");

    // Values of our own, then a save.
    dm->SetRawValue(138, 3, -35);
    dm->SetRawValue(84, 5 * 12 + 7, 201);
    dm->SetRawValue(61, 2, 2222);
    dm->SetRawValue(8, 0, 44);
    dm->SetConfigurationNotesText("NOTE FOR THE INSTALLER");
    // The size is set before the snapshot, so the file has to carry the counts as well. The edited
    // cell (5, 7) still lies inside 10 rows by 8 columns.
    ASSERT_TRUE(dm->SetKMapSize(10, 8));
    const Snapshot saved = tableIImage();
    const QString file = path("tableI.qcf");
    ASSERT_TRUE(run(TransferSave, file));
    EXPECT_EQ(sectionsOf(file),
              QList<QByteArray>({"[Generale]", "[Temperatura]", "[MappaCoefficientiK]", "[RiferimentiTempiK]",
                                 "[RiferimentiGiriK]", "[TempiKOpenLoop]", "[Lambda]", "[RiferimentiGiri]", "[Sez0001]",
                                 "[Accensione-Cambio]", "[Sez0000]"}));

    ASSERT_TRUE(run(TransferLoad));
    // The defaults must first have replaced the saved values. Otherwise the comparison after the
    // file load would pass even if that load did nothing.
    ASSERT_NE(tableIImage(), saved);
    ASSERT_TRUE(run(TransferLoad, file));
    EXPECT_EQ(tableIImage(), saved);
    EXPECT_FALSE(dialogs.boxes.size());
}

TEST_F(Table1Engine, KMapCountsFromAFileAreCheckedOneByOne)
{
    const QString file = path("counts.qcf");
    ASSERT_TRUE(run(TransferSave, file));
    // A refused count keeps the edition's default (d).
    const int d = -100;
    for (auto [rows, cols, wantRows, wantCols] :
         std::vector<std::array<int, 4>>{{6, 8, 6, 8}, {20, 6, d, 6}, {0, 13, d, d}, {-3, 1, d, 1}}) {
        // The structured binding holds copies, so the expected values can be changed here without
        // touching the table of cases.
        wantRows = wantRows == d ? pers.GetDefRowKMap() : wantRows;
        wantCols = wantCols == d ? pers.GetDefColKMap() : wantCols;
        ASSERT_TRUE(dm->ConfigFile().OpenConfigurationIni(true));
        // Writing the keys directly gets counts into the file that the image would not hold. Each
        // count is judged alone: 20 rows by 6 columns keeps the default rows but still takes the 6
        // columns.
        dm->ConfigFile().WriteIniInteger(rows, "NumeroRighe", "MappaCoefficientiK");
        dm->ConfigFile().WriteIniInteger(cols, "NumeroColonne", "MappaCoefficientiK");
        ASSERT_TRUE(dm->ConfigFile().CloseConfigurationIni(false));
        ASSERT_TRUE(run(TransferLoad, file, GroupKMap));
        EXPECT_EQ(dm->GetKMapRowCount(), wantRows) << rows << "x" << cols;
        EXPECT_EQ(dm->GetKMapColCount(), wantCols) << rows << "x" << cols;
    }
}

TEST_F(Table1Engine, FullReadMakesExactlyTheCallsTheBlocksNeed)
{
    // A size other than the ECU's, so the 12 by 12 found afterwards must have come from the read.
    ASSERT_TRUE(dm->SetKMapSize(6, 6));
    // The simulator's counter runs on from earlier calls, so only the difference belongs to this
    // read.
    const int before = ecu.sim()->CallCount();
    ASSERT_TRUE(run(TransferRead)) << qPrintable(dialogs.boxes.value(0).text);
    const int calls = ecu.sim()->CallCount() - before;
    // The ECU's map (command 4): 12 rows of 12 columns.
    EXPECT_EQ(dm->GetKMapRowCount(), 12);
    EXPECT_EQ(dm->GetKMapColCount(), 12);
    // 1 flags + 1 flags 3/4 + 1 base clock + 1 gas sensor + 2 engine-temperature
    // tables + command 4 and RifTempiK + RifGiriK + TOpenLoop + 13 map rows +
    // identification + capabilities + 48 note bytes + 8 lambda + RifGiri +
    // 2 Sez0001 rows + changeover temperature + the date stamp.
    EXPECT_EQ(engine->LastLinkCalls(), 86);
    // The simulator's own count has to agree with the engine's, which shows that no link call goes
    // uncounted.
    EXPECT_EQ(calls, engine->LastLinkCalls());
    // The map grew from 6 by 6 during the run, yet the progress total still has to be reached
    // exactly.
    EXPECT_EQ(dm->RunningTotal(), dm->GrandTotal());
    EXPECT_TRUE(dm->IsModified());
}

// With a recording link: what goes to the ECU.
class Table1Link : public Table1Engine {
protected:
    void SetUp() override
    {
        // The base SetUp comes first because it builds the engine and the data module; the
        // recording link is put in afterwards.
        Table1Engine::SetUp();
        useRecordingLink();
    }
    std::vector<qevtest::RecordingLink::Write> rowsOf84() const { return link.writesTo(84); }
};

TEST_F(Table1Link, SixColumnsSpreadOverTheEcusTwelveAndEnterTheImageOnSuccess)
{
    ASSERT_TRUE(dm->SetKMapSize(12, 6));
    setKMapRow(0, {10, 20, 30, 40, 50, 60});
    for (int c = 0; c < 6; ++c)
        dm->SetRawValue(61, c, 1000 * (c + 1));
    // The reply to command 4 is the column count, then the number of stored rows, which is the row
    // count plus one: 12 columns and 12 rows here.
    link.mapSizeReply = {12, 13};

    // The first attempt fails after the map rows: nothing converted stays.
    link.commands[18] = {false, 0, 0};
    // The failure asks whether to retry; No ends the run there.
    dialogs.queueAnswer(qev::BtnNo);
    ASSERT_FALSE(run(TransferWrite, QString(), GroupKMap));
    EXPECT_EQ(dm->GetKMapColCount(), 6);
    // The second cell is still 20; a converted row left in the image would show 10 here.
    EXPECT_EQ(dm->RawValue(84, 1), 20);
    EXPECT_EQ(dm->RawValue(61, 0), 1000);

    link.commands.erase(18);
    // Clearing the record drops the first attempt's writes, so the 13 rows counted below belong to
    // the second one alone.
    link.clear();
    // The failure disconnected: the link comes up again and identifies the ECU.
    ASSERT_TRUE(dm->QevConnection()->Link()->Connect());
    ASSERT_TRUE(run(TransferWrite, QString(), GroupKMap));
    EXPECT_EQ(engine->KMapColumnChange(), 1);
    const auto rows = rowsOf84();
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[0].values, std::vector<int32_t>({10, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60}));
    // The top four bits hold 12, the ECU's column count and not the image's 6; the low byte 0x54
    // is id 84.
    EXPECT_EQ(rows[0].descriptor, 0xC154u);
    const auto rpm = link.writesTo(61);
    // The breakpoints go out as one vector, while the map goes row by row.
    ASSERT_EQ(rpm.size(), 1u);
    EXPECT_EQ(rpm[0].values,
              std::vector<int32_t>({500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 5500, 6000}));
    // Now the image holds what the ECU holds.
    EXPECT_EQ(dm->GetKMapColCount(), 12);
    EXPECT_EQ(dm->RawValue(84, 1), 10);
    EXPECT_EQ(dm->RawValue(84, 11), 60);
    EXPECT_EQ(dm->RawValue(61, 0), 500);
}

TEST_F(Table1Link, BadKMapSizeReplyFails)
{
    // In turn: a reply one byte short, no columns, 14 stored rows (a row count of 13), 13 columns,
    // and one stored row, which means a row count of 0.
    for (const std::vector<uint8_t> &reply : {std::vector<uint8_t>{12}, {0, 13}, {12, 14}, {13, 13}, {12, 1}}) {
        link.mapSizeReply = reply;
        link.setConnected(true);  // each failure disconnects
        dialogs.queueAnswer(qev::BtnNo);
        EXPECT_FALSE(run(TransferRead, QString(), GroupKMap)) << int(reply[0]);
        // A refused reply must leave the size alone, so the image is still 12 by 12 after every
        // pass.
        EXPECT_EQ(dm->GetKMapRowCount(), 12);
        EXPECT_EQ(dm->GetKMapColCount(), 12);
        EXPECT_EQ(dialogs.boxes.last().text, blockError());
    }
    // A good reply with unequal numbers shows which byte is which: 8 columns, and 7 stored rows
    // for a row count of 6.
    link.mapSizeReply = {8, 7};
    link.setConnected(true);
    ASSERT_TRUE(run(TransferRead, QString(), GroupKMap));
    EXPECT_EQ(dm->GetKMapRowCount(), 6);
    EXPECT_EQ(dm->GetKMapColCount(), 8);
}

TEST_F(Table1Link, EcuWithoutNoteOrBaseClock)
{
    // Code 27 is the note and 121 the base clock. An ECU without them must not make the run fail.
    link.absentCodes = {27, 121};
    dm->SetConfigurationNotesText("OLD");
    // The key is built as the engine describes the read: a word array of 2 elements with id 3.
    // 0x434 is the default 0x414 with 0x20 added.
    link.reads[ecu::kDescArray | ecu::kDescWord | (2u << 12) | 3u] = {0x434, 1};  // Flag1 with bit 5
    ASSERT_TRUE(run(TransferRead, QString(), GroupGeneral | GroupFlags));
    // The old note must go, or the image would show a text that this ECU does not hold.
    EXPECT_EQ(dm->GetConfigurationNotes(), "");
    EXPECT_EQ(dm->RawValue(121), 2560);
    int noteReads = 0;
    for (const QString &call : link.calls)
        noteReads += call.startsWith("ReadIndexedValue(0x1b,");
    // The first refused byte ends the note; the other 47 are not asked for. 0x1b is 27.
    EXPECT_EQ(noteReads, 1);
    EXPECT_EQ(dm->RawValue(3, 0), 0x434);

    // Model 53 never keeps bit 5 of Flag1.
    dm->SetOfflineIdentity(53);
    ASSERT_EQ(dm->GetEcuModelCode(), 53);
    link.setConnected(true);
    ASSERT_TRUE(run(TransferRead, QString(), GroupFlags));
    // The ECU still answers 0x434, so it is the read that clears 0x20 for this model and leaves
    // 0x414.
    EXPECT_EQ(dm->RawValue(3, 0), 0x414);
}

TEST_F(Table1Link, NoteGoesToTheEcuByteByByte)
{
    dm->SetConfigurationNotesText("ABCD");
    ASSERT_TRUE(run(TransferWrite, QString(), GroupGeneral));
    std::vector<int32_t> bytes;
    for (const auto &w : link.writesTo(27)) {
        EXPECT_EQ(w.descriptor, 27u);
        // The index sent must equal the number of bytes already seen, so the bytes run from 0
        // upwards without gaps or repeats.
        EXPECT_EQ(w.a, int(bytes.size()));
        bytes.push_back(w.value);
    }
    // Four characters fill only three bytes, but all 48 are sent, so the zero padding overwrites
    // the rest of any longer note in the ECU.
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(bytes[0], (1 << 6) | 34);
    EXPECT_EQ(bytes[2], (0x20 << 2) | 36);
}

}  // namespace
