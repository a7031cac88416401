// Transfer table III: save-load and write-read round trips under both
// layouts, the differential-pressure coefficients in their byte and word
// forms, the K-map-shaped tables, the injector dead times, the keys of one
// item in two sections, the ignition temperatures' status test and the group
// masks.
#include <set>

#include "TransferTable2TestHelpers.h"
#include "TransferTables.h"

using namespace table23;

namespace {

// The engine holds transfer table III alone unless a test builds another. Block 146 has helpers of
// its own because its values change form on the way between file, image and ECU: a word is 30
// times the byte for the same coefficient, and a flag in dm says which form the image holds.
class Table3 : public TableFixture {
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        makeEngine(transferTableIII());
    }
    std::vector<int32_t> coefficients() { return values(*dm, block(146)); }
    // Clears the block before copying, so a short list leaves zeros behind it: {114, -10} gives
    // 114, -10 and then zeros. The list must not be longer than the block, as the copy does not
    // check.
    void setCoefficients(std::initializer_list<int32_t> v)
    {
        std::span<int32_t> p = place(*dm, block(146));
        std::fill(p.begin(), p.end(), 0);
        std::copy(v.begin(), v.end(), p.begin());
    }
    // Reads parameter 124 straight from the simulated ECU, past the image, so a test sees the form
    // that was really sent.
    std::vector<int32_t> ecuCoefficients(int n)
    {
        std::vector<int32_t> v;
        for (int i = 0; i < n; ++i)
            v.push_back(ecu.peek(124, i));
        return v;
    }
};

class Table3Layouts : public Table3, public ::testing::WithParamInterface<bool> {};

TEST_P(Table3Layouts, SaveThenLoadGivesBackEveryKeyedValue)
{
    const bool alt = GetParam();
    dm->SetAlternateLayout(alt);
    ASSERT_TRUE(run(TransferLoad));
    std::map<int, std::vector<int32_t>> expected;
    for (const TTransferBlock &b : engine->Table())
        if (runsUnder(b, alt) && b.keyForm != TKeyForm::None)
            fill(*dm, b, 1);
    // The values are marked as words and would not survive a trip through bytes: 3420 and -4000 do
    // not fit once taken as bytes, and -31 is no multiple of 30. They come after the fill, which
    // would overwrite them.
    dm->SetCoeffPressDiffByte(false);
    if (!alt)
        setCoefficients({3420, -4000, 30, 0, -31});
    for (const TTransferBlock &b : engine->Table())
        if (runsUnder(b, alt) && b.keyForm != TKeyForm::None)
            expected[b.number] = values(*dm, b);
    // Block 150 is set after the snapshot and compared by itself. Were it in expected as well, the
    // loop below would hold it to the older values.
    const std::vector<int32_t> filter = {200, 3, 99};
    std::copy(filter.begin(), filter.end(), place(*dm, block(150)).begin());

    const QString file = path("round3.qcfg");
    ASSERT_TRUE(run(TransferSave, file));
    ASSERT_TRUE(run(TransferLoad));
    ASSERT_TRUE(run(TransferLoad, file));

    for (const auto &[number, v] : expected)
        EXPECT_EQ(values(*dm, block(number)), v) << "block " << number;
    EXPECT_EQ(values(*dm, block(150)), filter);
    EXPECT_FALSE(dm->CoeffPressDiffByte());
    // One item, two sections; only elements 1 and 2 carry their index.
    EXPECT_EQ(readConfig(*dm, file, "Iniezione", "KFiltro"), "200");
    EXPECT_EQ(readConfig(*dm, file, "Emulazione", "TempoEmulazioneMagra1"), "3");
    EXPECT_EQ(readConfig(*dm, file, "Iniezione", "KFiltro2"), "99");
}

TEST_P(Table3Layouts, WriteThenReadThroughTheEcuGivesBackTheImage)
{
    const bool alt = GetParam();
    dm->SetAlternateLayout(alt);
    // The simulated ECU keeps parameter 114 as a flat vector, not as the
    // alternate layout's 8 x 8 rows: there it stands for an ECU that lacks it.
    if (alt) {
        ASSERT_TRUE(ecu.setSwitch("absent", "114"));
    }
    ASSERT_TRUE(run(TransferLoad));
    std::map<int, std::vector<int32_t>> expected;
    // Unlike the save test, this one filters neither by key form nor by operation: each block of
    // the layout has to survive the trip, apart from 114 where the ECU lacks it.
    for (const TTransferBlock &b : engine->Table())
        if (runsUnder(b, alt) && !(alt && b.id == 114))
            fill(*dm, b, 2);
    // This ECU keeps words, so values marked as words pass unchanged; marked as bytes, they would
    // be multiplied by 30.
    dm->SetCoeffPressDiffByte(false);
    if (!alt)
        setCoefficients({3420, -4000, 30, 0, -31});
    for (const TTransferBlock &b : engine->Table())
        if (runsUnder(b, alt) && !(alt && b.id == 114))
            expected[b.number] = values(*dm, b);

    ASSERT_TRUE(run(TransferWrite));
    for (const TTransferBlock &b : engine->Table())
        if (expected.count(b.number))
            std::fill(place(*dm, b).begin(), place(*dm, b).end(), 0);
    ASSERT_TRUE(run(TransferRead));

    for (const auto &[number, v] : expected)
        EXPECT_EQ(values(*dm, block(number)), v) << "block " << number;
}

INSTANTIATE_TEST_SUITE_P(Table3, Table3Layouts, ::testing::Values(false, true),
                         [](const auto &p) { return p.param ? "alternate" : "standard"; });

// ---- block 146: the differential-pressure coefficients

TEST_F(Table3, CoefficientsLoadInWordForm)
{
    Keys keys;
    // The coefficients run from -7 to 7, and the two files differ by the flag key alone. Without
    // it -7 is taken as a byte and becomes -210; with the flag at 0 it is a word and stays -7.
    // Either way the image ends in word form.
    for (int i = 0; i < 15; ++i)
        keys[{"PressioneDifferenziale", QStringLiteral("CoeffPressDiff%1").arg(i)}] = QByteArray::number(i - 7);
    const QString bytesFile = path("bytes.qcfg");
    ASSERT_TRUE(writeConfig(*dm, bytesFile, keys));  // no CoeffPressDiffByte: byte form
    keys[{"PressioneDifferenziale", "CoeffPressDiffByte"}] = "0";
    const QString wordsFile = path("words.qcfg");
    ASSERT_TRUE(writeConfig(*dm, wordsFile, keys));

    ASSERT_TRUE(run(TransferLoad, bytesFile));
    EXPECT_FALSE(dm->CoeffPressDiffByte());
    EXPECT_EQ(coefficients()[0], -210);
    EXPECT_EQ(coefficients()[14], 210);
    ASSERT_TRUE(run(TransferLoad, wordsFile));
    EXPECT_FALSE(dm->CoeffPressDiffByte());
    EXPECT_EQ(coefficients()[0], -7);
    // The defaults: the byte table times 30.
    ASSERT_TRUE(run(TransferLoad));
    EXPECT_EQ(coefficients()[0], 114 * 30);
    EXPECT_EQ(coefficients()[14], -31 * 30);
}

TEST_F(Table3, WordCoefficientsReachAByteEcuDividedAndClamped)
{
    ASSERT_TRUE(ecu.setSwitch("pressdiff_bytes", "1"));
    ASSERT_TRUE(run(TransferLoad));
    dm->SetCoeffPressDiffByte(false);
    // Words are divided by 30, cut toward zero and clamped to a signed byte: 3420 gives 114, 5000
    // gives 166 and so 127, -4000 gives -133 and so -128, -29 gives 0 and 59 gives 1.
    setCoefficients({3420, 5000, -4000, -29, 59});
    ASSERT_TRUE(run(TransferWrite));
    EXPECT_EQ(ecuCoefficients(5), (std::vector<int32_t>{114, 127, -128, 0, 1}));
    // The image keeps the form the ECU has.
    EXPECT_TRUE(dm->CoeffPressDiffByte());
    EXPECT_EQ(coefficients()[0], 114);
}

TEST_F(Table3, ByteCoefficientsReachAWordEcuMultiplied)
{
    ASSERT_TRUE(run(TransferLoad));
    // The flag has to be set after the load, which clears it. Each value then goes out times 30,
    // 114 as 3420 and -10 as -300, and the image ends in word form too.
    dm->SetCoeffPressDiffByte(true);
    setCoefficients({114, -10});
    ASSERT_TRUE(run(TransferWrite));
    EXPECT_EQ(ecuCoefficients(2), (std::vector<int32_t>{3420, -300}));
    EXPECT_FALSE(dm->CoeffPressDiffByte());
}

TEST_F(Table3, BytesReadFromTheEcuAreSavedAsBytesAndLoadAsWords)
{
    ASSERT_TRUE(ecu.setSwitch("pressdiff_bytes", "1"));
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(ecu.poke(124, i, i - 7));
    ASSERT_TRUE(run(TransferRead));
    EXPECT_TRUE(dm->CoeffPressDiffByte());
    EXPECT_EQ(coefficients()[0], -7);
    const QString file = path("fromecu.qcfg");
    ASSERT_TRUE(run(TransferSave, file));
    // The save keeps the byte -7 and marks its form with CoeffPressDiffByte 1; the multiplication
    // by 30 waits for the load, which gives -210.
    EXPECT_EQ(readConfig(*dm, file, "PressioneDifferenziale", "CoeffPressDiff0"), "-7");
    EXPECT_EQ(readConfig(*dm, file, "PressioneDifferenziale", "CoeffPressDiffByte"), "1");
    ASSERT_TRUE(run(TransferLoad, file));
    EXPECT_EQ(coefficients()[0], -210);
}

TEST_F(Table3, CoefficientsOfAnEcuWithoutThemAreLeftAlone)
{
    ASSERT_TRUE(ecu.setSwitch("absent", "124"));
    ASSERT_TRUE(run(TransferLoad));
    const std::vector<int32_t> before = coefficients();
    // The run succeeds although the ECU lacks parameter 124, and neither the values nor the form
    // flag may change.
    ASSERT_TRUE(run(TransferRead | TransferWrite));
    EXPECT_EQ(coefficients(), before);
    EXPECT_FALSE(dm->CoeffPressDiffByte());
}

// The load turns byte-form values into words and clears the flag; when a later
// block fails, the values come back in byte form and so must the flag.
TEST_F(Table3, AFailedLoadPutsBackTheCoefficientFormWithTheValues)
{
    ASSERT_TRUE(run(TransferLoad));
    dm->SetCoeffPressDiffByte(true);
    setCoefficients({114, -10});
    ASSERT_TRUE(ecu.setSwitch("refuse_write", "125"));  // block 147, after the coefficients
    // Load and write share one run, so block 146 already holds words when the write of parameter
    // 125 is refused. With the values put back but the flag left at word form, 114 would count as
    // 114 instead of 3420.
    ASSERT_FALSE(run(TransferLoad | TransferWrite));
    EXPECT_EQ(coefficients()[0], 114);
    EXPECT_EQ(coefficients()[1], -10);
    EXPECT_TRUE(dm->CoeffPressDiffByte());
}

// ---- blocks 128, 131, 134: tables shaped like the K map

TEST_F(Table3, KMapShapedTablesFollowTheKMapSize)
{
    ASSERT_TRUE(dm->SetKMapSize(10, 10));
    makeEngine(transferTableIII());
    // The 7s, like 777 and 778 below, mark cells the load must leave alone. Rows lie 12 cells
    // apart although the map has 10 columns, so row r, column c is at r * 12 + c, and row 10, just
    // past the map, still holds its 7s afterwards.
    for (int i = 0; i < 12 * 14; ++i)
        dm->SetRawValue(113, i, 7, 0);
    dm->SetRawValue(114, 10, 777, 0);
    dm->SetRawValue(114, 11, 778, 0);
    ASSERT_TRUE(run(TransferLoad));
    // Defaults: the filter map's rows below the K map's row count, in every column.
    const std::array<int32_t, 12> row0 = {41, 45, 49, 51, 49, 49, 49, 49, 49, 49, 49, 49};
    const std::array<int32_t, 12> row9 = {80, 87, 94, 103, 98, 98, 98, 98, 98, 98, 98, 98};
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(dm->RawValue(113, c, 0), row0[size_t(c)]) << c;
        EXPECT_EQ(dm->RawValue(113, 9 * 12 + c, 0), row9[size_t(c)]) << c;
        EXPECT_EQ(dm->RawValue(113, 10 * 12 + c, 0), 7) << c;
        EXPECT_EQ(dm->RawValue(115, c, 0), 0) << c;
    }
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(dm->RawValue(114, r, 0), 450 + 50 * r) << r;
    EXPECT_EQ(dm->RawValue(114, 10, 0), 777);
    EXPECT_EQ(dm->RawValue(114, 11, 0), 778);

    const QString file = path("kshape.qcfg");
    ASSERT_TRUE(run(TransferSave, file));
    // Keys follow the same bounds: row 9 is saved out to column 11 and row 10 not at all; the row
    // times stop at element 9, while the last vector goes on to element 11. A missing key reads as
    // false.
    EXPECT_TRUE(readConfig(*dm, file, "Sez0003", "Prt00009_11"));
    EXPECT_FALSE(readConfig(*dm, file, "Sez0003", "Prt000010_0"));
    EXPECT_TRUE(readConfig(*dm, file, "Sez0003", "Prt00019"));
    EXPECT_FALSE(readConfig(*dm, file, "Sez0003", "Prt000110"));
    EXPECT_TRUE(readConfig(*dm, file, "Sez0003", "Prt000211"));

    // The ECU gets the K map's 10 columns of 10 rows, and all 12 row times.
    useRecordingLink();
    ASSERT_TRUE(run(TransferWrite));
    int rows = 0;
    for (const auto &w : link.writes) {
        const int code = int(w.descriptor & 0xFF);
        // Bits 12 to 19 of the descriptor hold the element count. For a row it has to be the map's
        // 10 columns, not the 12 cells the row takes in the image.
        const int count = int((w.descriptor >> 12) & 0xFF);
        if (code == 113) {
            EXPECT_EQ(w.op, qevtest::RecordingLink::Op::Row);
            EXPECT_EQ(count, 10);
            EXPECT_EQ(w.values.size(), 10u);
            ++rows;
        } else if (code == 114) {
            EXPECT_EQ(count, 12);
        } else if (code == 115) {
            EXPECT_EQ(count, 10);
        }
    }
    // One write for each K map row; without this count, a run that sent no row of table 113 would
    // pass.
    EXPECT_EQ(rows, 10);
}

TEST_F(Table3, KMapShapedRowsAreReLaidOutForAnEcuWithMoreColumns)
{
    // The whole transfer order: block 7 finds the ECU's K map of 12 columns.
    useRecordingLink();
    makeEngine(transferTables());
    ASSERT_TRUE(run(TransferLoad));
    ASSERT_TRUE(dm->SetKMapSize(12, 6));
    for (int c = 0; c < 6; ++c) {
        dm->SetRawValue(113, c, 10 * (c + 1), 0);
        dm->SetRawValue(115, c, 10 * (c + 1), 0);
    }
    link.mapSizeReply = {12, 13};
    link.writes.clear();
    ASSERT_TRUE(run(TransferWrite));
    // Column c of the 12 takes the value at position (c + 1) / 2 - 1 among the six: column 2 lies
    // at 0.5, between 10 and 20, and gets 15; column 11 lies at 5 and gets 60. Column 0 would fall
    // before the first and takes its 10.
    const std::vector<int32_t> spread = {10, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60};
    bool row0 = false, vector = false;
    for (const auto &w : link.writes) {
        if ((w.descriptor & 0xFF) == 113 && w.a == 0) {
            row0 = true;
            EXPECT_EQ(w.values, spread);
        }
        if ((w.descriptor & 0xFF) == 115) {
            vector = true;
            EXPECT_EQ(w.values, spread);
        }
    }
    EXPECT_TRUE(row0);
    EXPECT_TRUE(vector);
    // The image takes over the ECU's column count as well, and its own vector is spread like the
    // one sent.
    EXPECT_EQ(dm->GetKMapColCount(), 12);
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ(dm->RawValue(115, c, 0), spread[size_t(c)]) << c;
}

// ---- injector dead times and the other time defaults

TEST_F(Table3, TimeDefaultsFollowTheBaseClock)
{
    struct Case {
        int clock;
        int32_t petrol, gas, outOfStable;
    };
    // 0 counts as unreadable: the default clock of 2560 serves.
    for (const Case &c : {Case{2560, 117, 430, 234}, Case{5120, 59, 215, 117}, Case{0, 117, 430, 234}}) {
        // The load works out its time defaults from the clock in parameter 121, inversely: from
        // 2560 to 5120, 430 becomes 215, 234 becomes 117, and 117 becomes 59, so the half is not
        // cut off.
        dm->SetRawValue(121, 0, c.clock);
        ASSERT_TRUE(run(TransferLoad));
        EXPECT_EQ(dm->RawValue(125), c.petrol) << c.clock;
        EXPECT_EQ(dm->RawValue(126), c.gas) << c.clock;
        EXPECT_EQ(dm->RawValue(128), c.outOfStable) << c.clock;
    }
}

// ---- blocks 122, 176 and 180: status bit 2 means absent, whatever else

// A link whose calls on one parameter answer status 4 with another bit beside it.
class NoisyAbsentLink : public KMapLink {
public:
    int code = 110;
    bool ReadValue(uint32_t d, int32_t *values, int32_t capacity) override
    {
        // Each read or array write sets the mark anew, so a call on another parameter clears it
        // and GetStatus then gives the base link's own status.
        m_noisy = int(ecu::descCode(d)) == code;
        return m_noisy ? false : KMapLink::ReadValue(d, values, capacity);
    }
    bool WriteArray(uint32_t d, const int32_t *values, int32_t count) override
    {
        m_noisy = int(ecu::descCode(d)) == code;
        return m_noisy ? false : KMapLink::WriteArray(d, values, count);
    }
    int32_t GetStatus() override
    {
        if (!m_noisy)
            return KMapLink::GetStatus();
        // The noisy status is given once per refused call. With 0x08 beside the absent bit,
        // comparing the whole status with kStatusAbsent would fail; the bit has to be tested by
        // itself.
        m_noisy = false;
        return ecu::kStatusAbsent | 0x08;
    }

private:
    bool m_noisy = false;
};

struct NoisyCase {
    int block;
    int code;
    bool alternate;
    // A block of the same parameter without that rule, under the other layout (-1: none).
    int plainBlock;
};

class Table3Noisy : public Table3, public ::testing::WithParamInterface<NoisyCase> {
protected:
    void SetUp() override
    {
        Table3::SetUp();
        TTransferTable table = transferTableIII();
        // Table IV is appended so that one engine holds the blocks of all the cases. The loop
        // keeps the returned table alive, so its blocks can be moved out.
        for (TTransferBlock &b : transferTableIV())
            table.push_back(std::move(b));
        makeEngine(std::move(table));
    }
    // Swaps the simulated ECU for the noisy link: the old link goes first, and the replies and the
    // code are in place before the new one is attached.
    void attachNoisyLink(int code)
    {
        ecu.release();
        dm->QevConnection()->UnloadDll();
        noisy.reads[2] = {172};
        noisy.code = code;
        dm->QevConnection()->AttachLink(&noisy, nullptr);
    }
    // A member because it is attached by address: a local of attachNoisyLink would be gone before
    // the first run.
    NoisyAbsentLink noisy;
};

TEST_P(Table3Noisy, Bit2MeansAbsentWhateverElseTheStatusSays)
{
    const NoisyCase c = GetParam();
    attachNoisyLink(c.code);
    dm->SetAlternateLayout(c.alternate);
    ASSERT_TRUE(run(TransferLoad));
    const std::vector<int32_t> before = values(*dm, block(c.block));
    EXPECT_TRUE(run(TransferRead | TransferWrite));
    EXPECT_EQ(values(*dm, block(c.block)), before);
    EXPECT_TRUE(dialogs.boxes.isEmpty());
    // The same status on a block without that rule fails the transfer.
    if (c.plainBlock >= 0) {
        // The other layout brings in the plain block of the same parameter, 121 instead of 122 for
        // parameter 110, so the different outcome lies in the block's rule and not in the link.
        dm->SetAlternateLayout(!c.alternate);
        EXPECT_FALSE(run(TransferRead));
    }
}

// Block 176 is tried under both layouts, which leaves none for a contrasting block; 122 and 180
// run under the alternate one and have 121 and 179 under the standard one.
INSTANTIATE_TEST_SUITE_P(Blocks, Table3Noisy,
                         ::testing::Values(NoisyCase{122, 110, true, 121}, NoisyCase{176, 155, false, -1},
                                           NoisyCase{176, 155, true, -1}, NoisyCase{180, 158, true, 179}));

// ---- group masks

TEST_F(Table3, GroupMaskGeneralMovesNoFuelBlocksButKeepsTheirProgress)
{
    useRecordingLink();
    ASSERT_TRUE(run(TransferRead, QString(), GroupGeneral));
    std::set<int> codes;
    for (const auto &[descriptor, capacity] : link.readLog)
        codes.insert(int(descriptor & 0xFF));
    for (int code : {98, 104, 105, 108, 122})
        EXPECT_TRUE(codes.count(code)) << code;
    for (int code : {93, 95, 96, 100, 113, 114, 115, 123, 124, 125, 126, 128, 129})
        EXPECT_FALSE(codes.count(code)) << code;
    // The fuel blocks were passed over without a read, yet their share is counted, so the progress
    // still ends at the table's full total.
    EXPECT_EQ(dm->RunningTotal(), TTransferEngine::GrandTotal(*dm, engine->Table()));
}

}  // namespace
