// The autocalibration blocks: the autocalibration petrol map and its counts (rows into
// 12 cells, a lacking cell ends its row, every status tested), the petrol-map
// row references, the K-difference map, the faults that force the return to
// petrol (read before written), the edition's limit of 188, the defaults that
// depend on fuel and injector type, and the extended serial codes 261 and 270.
#include <functional>

#include "ConfigFile.h"
#include "QevVector.h"
#include "TransferContext.h"
#include "TransferTables.h"
#include "TransferTestFixture.h"

namespace {

// A recording link whose calls can answer a status of the test's choice for
// one code and row (and column).
class CellLink : public KMapLink {
public:
    // Status of a call on (code, row, col); 0: the call's own. col is -1 for
    // row calls.
    std::function<int(int code, int row, int col)> cellStatus;

    bool WriteMatrixValue(uint32_t d, int32_t r, int32_t c, int32_t v) override
    {
        script(d, r, c);
        return KMapLink::WriteMatrixValue(d, r, c, v);
    }
    bool ReadMatrixValue(uint32_t d, int32_t *v, int32_t r, int32_t c) override
    {
        script(d, r, c);
        return KMapLink::ReadMatrixValue(d, v, r, c);
    }
    bool ReadIndexedValue(uint32_t d, int32_t *v, int32_t capacity, int32_t index) override
    {
        script(d, index, -1);
        return KMapLink::ReadIndexedValue(d, v, capacity, index);
    }
    bool WriteIndexedValue(uint32_t d, int32_t i, int32_t v) override
    {
        script(d, i, -1);
        return KMapLink::WriteIndexedValue(d, i, v);
    }
    bool WriteRow(uint32_t d, const int32_t *v, int32_t n, int32_t row) override
    {
        script(d, row, -1);
        return KMapLink::WriteRow(d, v, n, row);
    }

private:
    void script(uint32_t d, int r, int c)
    {
        if (const int st = cellStatus ? cellStatus(ecu::descCode(d), r, c) : 0)
            statuses.push_front(st);
    }
};

class Autocalibration : public TransferFixture {
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        makeEngine(autocalibrationBlocks());
        refuseRetries();
    }
    void useCellLink()
    {
        ecu.release();
        dm->QevConnection()->UnloadDll();
        cells.reads[2] = {172};
        dm->QevConnection()->AttachLink(&cells, nullptr);
        qevtest::connectedAsByTheConnect(*dm);  // the fake ECU is the one the image equals
        cells.clear();
    }
    bool run(uint32_t ops, const QString &file = QString(), uint32_t groups = GroupAll)
    {
        return engine->TransferConfiguration(ops, file, 0, groups, false);
    }
    bool failsWithoutRetry(uint32_t ops, uint32_t groups = GroupAll)
    {
        dialogs.queueAnswer(qev::BtnNo);
        const bool ok = run(ops, QString(), groups);
        // The failure disconnected: the link comes up again and identifies the ECU.
        (void)dm->QevConnection()->Link()->Connect();
        return !ok && dialogs.boxes.size() > 0 && dialogs.boxes.back().text == blockError();
    }
    std::vector<qevtest::RecordingLink::Write> writesTo(int code, qevtest::RecordingLink::Op op) const
    {
        std::vector<qevtest::RecordingLink::Write> out;
        for (const auto &w : cells.writesTo(code))
            if (w.op == op)
                out.push_back(w);
        return out;
    }
    QString fileWith(const std::vector<std::tuple<const char *, const char *, QByteArray>> &keys)
    {
        const QString file = path("keys.qcf");
        TConfigFile &cf = dm->ConfigFile();
        cf.SetConfigurationFileName(file);
        EXPECT_TRUE(cf.OpenConfigurationIni(false));
        for (const auto &[section, key, text] : keys)
            cf.WriteIniString(text, QString::fromLatin1(key), QString::fromLatin1(section));
        EXPECT_TRUE(cf.CloseConfigurationIni(false));
        return file;
    }

    CellLink cells;
};

TEST_F(Autocalibration, PetrolMapRowsAreReadIntoTwelveCellsWithTheEcusRowDescriptor)
{
    useCellLink();
    ASSERT_TRUE(run(TransferRead, QString(), GroupGeneral));
    const uint32_t map = 204 | 0x300 | (18 << 12), counts = 205 | 0x100 | (18 << 12);
    int mapRows = 0, countRows = 0;
    for (const auto &[d, capacity] : cells.readLog) {
        if (d == map || d == counts) {
            EXPECT_EQ(capacity, 12);
            ++(d == map ? mapRows : countRows);
        }
    }
    EXPECT_EQ(mapRows, 18);
    EXPECT_EQ(countRows, 18);
    EXPECT_EQ(dm->RawValue(204, 17 * 12 + 11), 10 + 11);  // the fill pattern of each row
    EXPECT_EQ(dm->RawValue(205, 5 * 12), 10);
}

TEST_F(Autocalibration, PetrolMapWriteEndsARowAtALackingCellAndFailsOnAnyOtherError)
{
    useCellLink();
    for (int i = 0; i < 18 * 12; ++i) {
        dm->SetRawValue(204, i, 1000 + i);
        dm->SetRawValue(205, i, i % 200);
    }
    cells.cellStatus = [](int code, int r, int c) { return code == 204 && r == 5 && c == 3 ? 4 : 0; };
    ASSERT_TRUE(run(TransferWrite, QString(), GroupGeneral));
    const auto cellsOf204 = writesTo(204, qevtest::RecordingLink::Op::Matrix);
    ASSERT_EQ(cellsOf204.size(), size_t(18 * 12 - 8));  // row 5 stops after column 3
    const auto row5 = std::count_if(cellsOf204.begin(), cellsOf204.end(), [](const auto &w) { return w.a == 5; });
    EXPECT_EQ(row5, 4);
    EXPECT_EQ(cellsOf204.back().value, 1000 + 18 * 12 - 1);
    // Every cell's descriptor counts the map's 18 rows, as the reads' do.
    for (const auto &w : cellsOf204)
        ASSERT_EQ(w.descriptor, 204u | 0x300 | (18 << 12));
    const auto cellsOf205 = writesTo(205, qevtest::RecordingLink::Op::Matrix);
    EXPECT_EQ(cellsOf205.size(), size_t(18 * 12));
    for (const auto &w : cellsOf205)
        ASSERT_EQ(w.descriptor, 205u | 0x100 | (18 << 12));

    // Any other error fails at once, not only on the last cell.
    for (int code : {204, 205}) {
        cells.clear();
        cells.cellStatus = [code](int c, int r, int col) { return c == code && r == 2 && col == 7 ? 2 : 0; };
        EXPECT_TRUE(failsWithoutRetry(TransferWrite, GroupGeneral)) << code;
        EXPECT_EQ(writesTo(code, qevtest::RecordingLink::Op::Matrix).size(), size_t(2 * 12 + 8)) << code;
    }
}

TEST_F(Autocalibration, EveryCallOfTheRowReferencesAndTheKDifferenceMapIsTested)
{
    useCellLink();
    // A failure on an early element or row is not hidden by later good ones.
    const std::vector<std::tuple<int, int, uint32_t>> cases = {
        {203, 3, TransferRead}, {203, 3, TransferWrite}, {216, 2, TransferRead}, {216, 2, TransferWrite}};
    for (const auto &[code, at, ops] : cases) {
        cells.cellStatus = [code = code, at = at](int c, int r, int) { return c == code && r == at ? 1 : 0; };
        EXPECT_TRUE(failsWithoutRetry(ops, GroupGeneral)) << code << " " << ops;
    }
    // An ECU without the references: the loop ends, nothing fails.
    cells.cellStatus = nullptr;
    cells.clear();
    cells.absentCodes = {203};
    ASSERT_TRUE(run(TransferRead, QString(), GroupGeneral));
    EXPECT_EQ(cells.calls.filter(QStringLiteral("ReadMatrixValue(0x123cb,")).size(), 1);
    cells.absentCodes.clear();
    cells.clear();
    ASSERT_TRUE(run(TransferRead | TransferWrite, QString(), GroupGeneral));
    EXPECT_EQ(cells.calls.filter(QStringLiteral("ReadMatrixValue(0x123cb,")).size(), 18);
    EXPECT_TRUE(cells.calls.contains(QStringLiteral("ReadMatrixValue(0x123cb,17,0)")));
    // Reads and writes of the references name the 16-bit array of 18.
    const auto refs = writesTo(203, qevtest::RecordingLink::Op::Indexed);
    EXPECT_EQ(refs.size(), 18u);
    for (const auto &w : refs)
        EXPECT_EQ(w.descriptor, 203u | 0x300 | (18 << 12));
    EXPECT_EQ(writesTo(216, qevtest::RecordingLink::Op::Row).size(), 12u);
}

TEST_F(Autocalibration, FaultListToThePetrolIsReadBeforeItIsWritten)
{
    useCellLink();
    ecu::EcuLink *l = dm->QevConnection()->Link();
    const uint32_t d = 246 | 0x300 | (20 << 12);
    std::vector<int32_t> ecuList(20, 0);
    ecuList[0] = 0x0301;
    ecuList[1] = 0x0420;
    cells.reads[d] = ecuList;
    l->Disconnect();
    ASSERT_TRUE(run(TransferLoad, fileWith({{"Sez0004", "DtcListRetropWordArray0", "777"}})));
    EXPECT_EQ(dm->RawValue(246, 0), 777);
    ASSERT_TRUE(l->Connect());
    ASSERT_TRUE(run(TransferWrite, QString(), GroupGeneral));
    EXPECT_EQ(dm->RawValue(246, 0), 0x0301);
    const auto writes = writesTo(246, qevtest::RecordingLink::Op::Array);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].values, ecuList);

    // A read that does not answer cleanly writes nothing and raises nothing.
    cells.clear();
    dm->SetRawValue(246, 0, 555);
    cells.cellStatus = nullptr;
    cells.absentCodes = {246};
    ASSERT_TRUE(run(TransferWrite, QString(), GroupGeneral));
    EXPECT_TRUE(writesTo(246, qevtest::RecordingLink::Op::Array).empty());
    EXPECT_EQ(dm->RawValue(246, 0), 555);
}

TEST_F(Autocalibration, LoadDefaultsDependOnFuelInjectorAndEdition)
{
    dm->QevConnection()->Link()->Disconnect();
    ASSERT_TRUE(run(TransferLoad));
    EXPECT_EQ(dm->RawValue(189, 0, 1), 1000);  // LPG
    EXPECT_EQ(dm->RawValue(189, 11, 1), 1440);
    EXPECT_EQ(dm->RawValue(185, 1), 100);  // the Emulazione pair keeps its own values
    EXPECT_EQ(dm->RawValue(219, 1), 2);    // injector type 0
    EXPECT_EQ(dm->RawValue(188), 128);
    EXPECT_EQ(dm->RawValue(203, 17), 1000);
    EXPECT_EQ(dm->RawValue(215, 2 * 6 + 5), 6641);  // 17 ms
    EXPECT_EQ(dm->RawValue(206, 7), 5000);

    dm->SetRawValue(3, 0, dm->RawValue(3, 0) | 0x02);  // general flag 1: CNG
    ASSERT_TRUE(dm->GetGeneralFlag(1));
    dm->SetRawValue(148, 1, 5);
    dm->SetRawValue(206, 10, 4321);
    dm->SetRawValue(227, 3, 99);
    const QString file = fileWith({{"Accensione-Cambio", "Prt00252", "300"},
                                   {"Accensione-Cambio", "Prt00253", "255"},
                                   {"Sez0005", "Prt0002", "200"}});
    ASSERT_TRUE(run(TransferLoad, file));
    EXPECT_EQ(dm->RawValue(189, 0, 1), 1800);
    EXPECT_EQ(dm->RawValue(219, 1), 22);
    EXPECT_EQ(dm->RawValue(226, 2), 0);  // above 255
    EXPECT_EQ(dm->RawValue(226, 3), 255);
    EXPECT_EQ(dm->RawValue(206, 10), 4321);  // only elements 0-7 take defaults
    EXPECT_EQ(dm->RawValue(227, 3), 99);     // the service block is no part of a file
    EXPECT_EQ(dm->RawValue(188), 200);

    // The edition that limits 188 to 85.
    static PersGetPersDataFn real = nullptr;
    static QByteArray limitCode;
    TPersGetters g = pers.getters();
    real = g.GetPersData;
    limitCode = pers.persCode(0x2000);
    g.GetPersData = [](const char *code) -> int32_t { return QByteArray(code) == limitCode ? 1 : real(code); };
    ASSERT_TRUE(pers.bind(g));
    pers.InitPersonalisation();
    ASSERT_TRUE(run(TransferLoad, file));
    EXPECT_EQ(dm->RawValue(188), 85);
    ASSERT_TRUE(run(TransferLoad));
    EXPECT_EQ(dm->RawValue(188), 85);
}

TEST_F(Autocalibration, ExtendedCodesMoveThroughTheImageWithTheExtendedDescriptor)
{
    useCellLink();
    cells.reads[0x10006106] = {200, 190, 150, 100, 60, 30};
    ASSERT_TRUE(run(TransferRead, QString(), GroupFuel));
    EXPECT_TRUE(cells.calls.contains(QStringLiteral("ReadValue(0x10006106,6)")));
    EXPECT_TRUE(cells.calls.contains(QStringLiteral("ReadValue(0x1000810f,8)")));
    EXPECT_EQ(dm->RawValue(TParameterImage::ExtRifTempCambio, 2), 150);
    EXPECT_EQ(dm->RifTempRitardoCambio->RawValue(2), 150);  // the bound vector follows
    cells.clear();
    ASSERT_TRUE(run(TransferWrite, QString(), GroupFuel));
    EXPECT_TRUE(cells.calls.contains(QStringLiteral("WriteArray(0x10006106,[200,190,150,100,60,30])")));
}

// Read: 31 scalars and vectors, 12 + 12 + 24 + 3 + 12 map rows, 18 row
// references, 18 + 18 petrol-map rows, then the date stamp. Write: the same
// without 206 and with the fault list read first, the petrol map and its
// counts cell by cell (2 x 216), commands 17 and 18, then 206 and the
// control word, the ECU's own, read back. The 45 liquid-injection
// items of this ECU add one read each.
TEST_F(Autocalibration, FullReadAndWriteMakeTheCallsOfTheirBlocks)
{
    for (const auto &[ops, want] : std::vector<std::pair<uint32_t, int>>{{TransferRead, 154}, {TransferWrite, 554}}) {
        const int before = ecu.sim()->CallCount();
        ASSERT_TRUE(run(ops));
        EXPECT_EQ(engine->LastLinkCalls(), want) << ops;
        if (ops == TransferRead) {
            EXPECT_EQ(ecu.sim()->CallCount() - before, want + 45);
        }
    }
}

TEST_F(Autocalibration, ProgressOfAWholeRunAddsUpToTheGrandTotal)
{
    for (uint32_t groups : {uint32_t(GroupAll), uint32_t(GroupGeneral), uint32_t(GroupKMap), 0u}) {
        ASSERT_TRUE(run(TransferRead | TransferLoad, QString(), groups));
        EXPECT_EQ(dm->RunningTotal(), dm->GrandTotal()) << groups;
    }
}

}  // namespace
