// The calibration and command helpers and a set of parameter members against
// the simulated ECU of the real communication library: what the ECU answers,
// what lands in its memory, and what the autocalibration reads bring into the
// image.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "DataModuleOps.h"
#include "ParamCodes.h"
#include "ParameterImage.h"
#include "SimulatedEcuFixture.h"

namespace {

class TestOps : public TDataModuleOps {
public:
    using TDataModuleOps::TDataModuleOps;
    std::vector<int> waits;

protected:
    void WaitMs(int ms) override { waits.push_back(ms); }
};

class DataModuleOpsSim : public qevtest::SimulatedEcuFixture {
protected:
    void SetUp() override
    {
        qevtest::SimulatedEcuFixture::SetUp();
        // The ECU holds the image's official "Standard" configuration name.
        for (int i = 0; i < 30; ++i)
            ecu.poke(53, i, ops.RawValue(53, i));
    }

    // A petrol map whose every cell tells its row and column.
    static int32_t petrolCell(int r, int c) { return 900 + 40 * r + 25 * c; }
    void pokePetrolMap()
    {
        for (int r = 0; r < 18; ++r)
            for (int c = 0; c < 12; ++c)
                ASSERT_TRUE(sim->PokeValue(204, r * 12 + c, petrolCell(r, c)));
    }

    TParamCodeTables codes;
    TestOps ops{&connection, codes};
};

}  // namespace

// Command 36 answers 1 when the ECU did it and 0 when it could not (ending
// an adaptive calibration that is not acquiring); offline nothing is sent.
TEST_F(DataModuleOpsSim, AdaptiveCalibrationCommands)
{
    sim->PokeValue(217, 0, 1);
    EXPECT_FALSE(ops.EndAutocalibration());  // not started: reply 0
    EXPECT_TRUE(ops.RestartAutocalibration());
    EXPECT_TRUE(ops.EndAutocalibration());
    EXPECT_TRUE(ops.ResetAutocalibration());
    EXPECT_EQ(ecuValue(217) & 1, 0);  // the reset disarmed it

    const int calls = sim->CallCount();
    link->Disconnect();
    EXPECT_FALSE(ops.RestartAutocalibration());
    EXPECT_EQ(sim->CallCount(), calls);
}

TEST_F(DataModuleOpsSim, ObdConnectionType)
{
    setSwitch("obd_type", "5");
    EXPECT_EQ(ops.ReadObdConnectionType(), 5);
    link->Disconnect();  // the command fails
    EXPECT_EQ(ops.ReadObdConnectionType(), 0);
}

TEST_F(DataModuleOpsSim, AutocalibrationState)
{
    sim->PokeValue(217, 0, 1);
    sim->PokeValue(217, 9, 0x04);
    ASSERT_TRUE(ops.ReadAutocalState());
    EXPECT_TRUE(ops.GetAutocalStatusBit(1));
    EXPECT_TRUE(ops.GetAutocalStatusBit(4));
    EXPECT_FALSE(ops.GetAutocalStatusBit(3));
    setSwitch("absent", "217");
    EXPECT_FALSE(ops.ReadAutocalState());
}

// The reload reads each table into its own place: the row references of 203
// into 203 (not over rows of the petrol map), whole 12-cell rows of the
// K-difference map, 18 rows of 12 of the petrol map and its counts.
TEST_F(DataModuleOpsSim, ReloadReadsEveryTableIntoItsOwnPlace)
{
    for (int r = 0; r < 18; ++r)
        sim->PokeValue(203, r, 200 + 50 * r);
    pokePetrolMap();
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 12; ++c)
            sim->PokeValue(216, r * 12 + c, (r - c) * 3);
    for (int i = 0; i < 216; ++i)
        sim->PokeValue(205, i, i % 200);
    for (int i = 0; i < 12; ++i)
        sim->PokeValue(234, i, 20 + i);
    sim->PokeValue(217, 9, 0x02);
    sim->PokeValue(218, 9, 4000);
    for (int i = 0; i < 10; ++i)
        ops.SetRawValue(233, i, 10 * i);
    ops.SetKDiffMapFileDiffers(true);
    ops.SetPetrolMapFileDiffers(true);

    ops.ReloadAutocalibrationTables();

    EXPECT_EQ(ops.waits, std::vector<int>{500});
    for (int r = 0; r < 18; ++r) {
        SCOPED_TRACE(r);
        EXPECT_DOUBLE_EQ(ops.GetPetrolMapRowRef(r), r < 12 ? (200 + 50 * r) / 1000.0 : 0.0);
        EXPECT_EQ(ops.RawValue(204, r * 12), petrolCell(r, 0));
        EXPECT_EQ(ops.RawValue(204, r * 12 + 11), petrolCell(r, 11));
        EXPECT_EQ(ops.GetPetrolAcqCount(r, 11), (r * 12 + 11) % 200);
    }
    EXPECT_EQ(ops.GetKDiffCell(0, 11), -33);
    EXPECT_EQ(ops.GetKDiffCell(11, 0), 33);
    EXPECT_EQ(ops.GetKDiffCell(11, 11), 0);
    EXPECT_EQ(ops.RawValue(234, 11), 31);
    EXPECT_TRUE(ops.GetAutocalStatusBit(3));
    EXPECT_EQ(ops.RawValue(218, 9), 4000);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(ecuValue(233, i), 10 * i);
    EXPECT_FALSE(ops.KDiffMapFileDiffers());
    EXPECT_FALSE(ops.PetrolMapFileDiffers());
}

TEST_F(DataModuleOpsSim, PetrolMapsSkipAnAbsentTableAndStopAtAnError)
{
    pokePetrolMap();
    setSwitch("absent", "205");
    EXPECT_TRUE(ops.ReadPetrolMaps());
    EXPECT_EQ(ops.RawValue(204, 17 * 12 + 11), petrolCell(17, 11));
    EXPECT_EQ(ops.GetPetrolAcqCount(0, 0), 0);

    TestOps fresh{&connection, codes};
    setSwitch("absent", "");
    setSwitch("lose_link_at", "ReadIndexedValue:3");
    EXPECT_FALSE(fresh.ReadPetrolMaps());
    EXPECT_EQ(fresh.RawValue(204, 12), petrolCell(1, 0));  // row 1 read
    EXPECT_EQ(fresh.RawValue(204, 24), 0);                 // row 2 lost, nothing after it

    EXPECT_FALSE(fresh.ReadPetrolMaps());  // offline: nothing read
}

TEST_F(DataModuleOpsSim, KMapRowsUpToTheCountPlusOne)
{
    for (int c = 0; c < 12; ++c)
        sim->PokeValue(84, 13 * 12 + c, 200 + c);
    ops.ReadKMapRow(13);
    EXPECT_EQ(ops.GetKMapCell(13, 0), 200);
    EXPECT_EQ(ops.GetKMapCell(13, 11), 211);
    const int calls = sim->CallCount();
    ops.ReadKMapRow(14);
    ops.ReadKMapRow(-1);
    EXPECT_EQ(sim->CallCount(), calls);
}

// The descriptors and shapes the members use are the ones the ECU takes.
TEST_F(DataModuleOpsSim, MembersLandInTheEcu)
{
    ops.SetRawValue(120, 3, 500);
    struct Case {
        const char *name;
        std::function<bool(TestOps &)> set;
        int code, index;
        int32_t raw;
    };
    const Case cases[] = {
        {"filter cell", [](TestOps &o) { return o.SetFilterMapCell(2, 3, 1.4); }, 113, 2 * 12 + 3, 7},
        {"filter row time", [](TestOps &o) { return o.SetFilterRowTime(4, 0.85); }, 114, 4, 850},
        {"release", [](TestOps &o) { return o.SetReleaseValue(5, 40); }, 115, 5, 40},
        {"petrol map cell", [](TestOps &o) { return o.SetPetrolMapCell(17, 11, 5.12); }, 204, 17 * 12 + 11, 2000},
        {"adaptivity cell", [](TestOps &o) { return o.SetAdaptMapCell(11, 5, -9); }, 235, 11 * 6 + 5, -9},
        {"rpm breakpoint", [](TestOps &o) { return o.SetRifGiri(3, 2500); }, 12, 3, 2500},
        {"emissions MAP row", [](TestOps &o) { return o.SetEmissionMapRowMap(1, 0.6); }, 111, 1, 600},
        {"delay cell", [](TestOps &o) { return o.SetDelayMapCell(3, 11, 700); }, 103, 3 * 12 + 11, 700},
        {"level difference", [](TestOps &o) { return o.SetDifMaxLevel(2, 0.2); }, 177, 2, 10},
        {"cut-off time", [](TestOps &o) { return o.SetCutoffSetting(1, 0.512); }, 50, 1, 200},
        {"default injection time", [](TestOps &o) { return o.SetTInjDefault(7, 1, 2.56); }, 143, 7 * 2 + 1, 1000},
        {"engine curve parameter", [](TestOps &o) { return o.SetEngineTempCurveParam(3, -25); }, 138, 3, -25},
        {"sensor calibration", [](TestOps &o) { return o.SetSensorCalibration(4, -200); }, 120, 4, -200},
        {"injector opening time", [](TestOps &o) { return o.SetInjectorTime(1, 1.28); }, 83, 0, 500},
        {"diagnosis action", [](TestOps &o) { return o.SetDiagnosisAction(2, 2, 3); }, 31, 8, 3},
        {"variator cell", [](TestOps &o) { return o.SetVariatorMapCell(4, 7, 12); }, 44, 4 * 8 + 7, 12},
        {"differential coefficient", [](TestOps &o) { return o.SetPressDiffCoeff(14, -9.5); }, 124, 14, -950},
        {"manifold coefficient", [](TestOps &o) { return o.SetPressCollCoeff(0, 12.5); }, 96, 0, 1250},
        {"split fuel axis", [](TestOps &o) { return o.SetSplitFuelAxis(9, 2.0); }, 196, 9, 40},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.set(ops));
        EXPECT_EQ(ecuValue(c.code, c.index), c.raw);
    }
    // A refused write leaves the image; the ECU keeps its value too.
    setSwitch("refuse_write", "113");
    EXPECT_FALSE(ops.SetFilterMapCell(2, 3, 3.0));
    EXPECT_EQ(ops.GetFilterMapCell(2, 3), 1.4);
    EXPECT_EQ(ecuValue(113, 2 * 12 + 3), 7);
}

TEST_F(DataModuleOpsSim, PetrolBackSwitchOnMilReachesTheEcu)
{
    ASSERT_TRUE(ops.SetPetrolBackSwitchOnMil(true));
    EXPECT_EQ(ecuValue(28, 1) & 0x80, 0x80);
    EXPECT_EQ(ecuValue(31, 1) & 0x80, 0x80);
    ASSERT_TRUE(ops.SetPetrolBackSwitchOnMil(false));
    EXPECT_EQ(ecuValue(28, 1) & 0x80, 0);
    EXPECT_EQ(ecuValue(31, 1) & 0x80, 0x80);
    EXPECT_EQ(ecuValue(31, 4) & 0x80, 0);
}
