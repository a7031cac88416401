// The remaining parameter members, the calibration and command helpers and
// the screens' operations against a fake link object: what each setter
// writes (descriptor, place, raw value), its limits and bounds, how the image
// and the configuration marks follow an accepted and a refused write, and the
// answers of the commands.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "DataModuleOps.h"
#include "RecordingLink.h"
#include "QevConnection.h"

namespace {

using Op = qevtest::RecordingLink::Op;

// Records every write; refuses the codes it is told to; answers reads and
// commands from what the test puts in (other reads time out).
class FakeLink : public qevtest::RecordingLink {
public:
    // With filling off, a read the test did not script fails instead of returning made-up data.
    // The link also starts offline, yet parameter writes are still recorded in that state, so just
    // the tests of connection-dependent calls switch it on.
    FakeLink()
    {
        fillReads = false;
        setConnected(false);
    }
};

// The layer with the edition answers and the waits a test controls.
class TestOps : public TDataModuleOps {
public:
    using TDataModuleOps::TDataModuleOps;
    // Masks that count as enabled; empty at the start, so each feature query answers no until a
    // test puts its mask in.
    std::set<uint32_t> features;
    bool joined = false;
    // Pauses asked for, in milliseconds and in call order. They are recorded instead of slept, so
    // a test can compare them and still run at once.
    std::vector<int> waits;
    // The model code is kept in one byte, so the numbers used here (55, 79, 93) must stay below
    // 256.
    void setModel(int model) { EcuIdentification.modelCode = uint8_t(model); }

protected:
    // The mask is looked up whole, not bit by bit: with 0x80 in the set, a query for 0x80 is true
    // but one for 0x81 would be false.
    bool IsEditionFeatureEnabled(uint32_t mask) const override { return features.count(mask) != 0; }
    bool IsEditionFeatureJoined(uint32_t first, uint32_t second) const override
    {
        // The order of the arguments matters: 0x1000 with 0x20 answers `joined`, while the same
        // two swapped, or another pair, answers false.
        return joined && first == 0x1000 && second == 0x20;
    }
    void WaitMs(int ms) override { waits.push_back(ms); }
};

// A link, a connection and the layer over them, with a few image values the
// conversions need.
struct Rig {
    // The order of these members matters: they are built from top to bottom and destroyed from
    // bottom to top, so ops goes first, then the connection, and the link last.
    FakeLink link;  // outlives the connection
    TQevConnection connection;
    TParamCodeTables codes;
    TestOps ops{&connection, codes};

    // SetRawValue puts values into the image without a write or a mark, so a new Rig starts with
    // an empty write list, unmodified and official. The tests that expect no write and no mark
    // rely on this.
    Rig()
    {
        connection.AttachLink(&link, nullptr);
        ops.SetRawValue(120, 2, 100);   // external MAP sensor offset (mbar)
        ops.SetRawValue(120, 3, 500);   // and slope (mbar/V)
        // The bit also shows that the rpm signal setters keep the rest of the byte: 0x04 becomes
        // 0x44 for the weak signal and 0x84 for signal off.
        ops.SetRawValue(20, 0, 0x04);   // four cylinders
        // Two fields share this value: 0xA0 is 101 in bits 5-7 and 00000 in bits 0-4. Setting gas
        // type 3 must give 0xA3, and setting reducer type 2 must give 0x40, each leaving the other
        // field as it was.
        ops.SetRawValue(134, 0, 0xA0);  // reducer type 5, gas type 0
    }
};

using WriteClass = char;  // 'A', 'B', 'K', 'M', 'N'

// Flags that are or-ed onto a parameter code to form the descriptor of a word or a signed element;
// both together mean a signed word.
constexpr uint32_t W = ecu::kDescWord, S = ecu::kDescSigned;

// One row of the member table: a setter call, the write it must cause, and what the getter must
// answer afterwards. The same row serves for the accepted and the refused run.
struct MemberCase {
    const char *name;
    std::function<bool(TestOps &)> set;
    Op op;
    uint32_t descriptor;
    // Row and column of the write. An index the operation does not have is -1: b for an indexed
    // write, both for a plain value.
    int a, b;
    // The value as sent, after limiting and scaling, so 2.56 ms at 0.00256 ms per count is 1000
    // here.
    int32_t raw;
    // Returns double so that getters answering int or bool fit in the same column; a flag then
    // shows as 0 or 1.
    std::function<double(TestOps &)> get;
    double shown;
    // Selects the marks expected after the write, through marksAfter.
    WriteClass cls;
};

// What each class leaves: configuration marked, official flag cleared.
struct Marks {
    // officialCleared is the inverse of IsOfficialConfiguration, so false in both fields is the
    // state of a new Rig.
    bool modified, officialCleared;
};
// A marks both only if the write was accepted. B marks modified even after a refusal but clears
// the official flag only on acceptance. K does both whatever the answer. M marks modified on
// acceptance and never touches the official flag.
Marks marksAfter(WriteClass cls, bool accepted)
{
    switch (cls) {
    case 'A':
        return {accepted, accepted};
    case 'B':
        return {true, accepted};
    case 'K':
        return {true, true};
    case 'M':
        return {accepted, false};
    default:
        return {false, false};
    }
}

}  // namespace

// Every member: the write it makes, the value shown after, and the class's
// marks after an accepted and after a refused write (image unchanged).
TEST(DataModuleOps, MembersWriteConvertAndMarkByClass)
{
    // Expected raw values follow from limit, then scale, then rounding. Filter cells count 0.2
    // each: 0.7 is 3.5, sent as 4, and 0.5 is 2.5, sent as 2. An emissions row time of 40 is
    // limited to 30 ms, and 30 / 0.00256 = 11718.75 gives 11719. The release value is cut, not
    // rounded: 77.9 gives 77. The variator MAP row uses the Rig's sensor: 1.2 bar less the 0.1 bar
    // offset, times 102, is 112.2, sent as 112 and read back as about 1.198.
    const MemberCase cases[] = {
        {"filter cell, half to even up", [](TestOps &o) { return o.SetFilterMapCell(1, 2, 0.7); }, Op::Matrix, 113, 1,
         2, 4, [](TestOps &o) { return o.GetFilterMapCell(1, 2); }, 0.8, 'K'},
        {"filter cell, half to even down", [](TestOps &o) { return o.SetFilterMapCell(0, 0, 0.5); }, Op::Matrix, 113, 0,
         0, 2, [](TestOps &o) { return o.GetFilterMapCell(0, 0); }, 0.4, 'K'},
        {"filter cell, at most 255", [](TestOps &o) { return o.SetFilterMapCell(12, 11, 80); }, Op::Matrix, 113, 12, 11,
         255, [](TestOps &o) { return o.GetFilterMapCell(12, 11); }, 51.0, 'K'},
        {"filter row time", [](TestOps &o) { return o.SetFilterRowTime(2, 1.2); }, Op::Indexed, 114 | W, 2, -1, 1200,
         [](TestOps &o) { return o.GetFilterRowTime(2); }, 1.2, 'K'},
        {"filter row time, at most 3", [](TestOps &o) { return o.SetFilterRowTime(12, 3.5); }, Op::Indexed, 114 | W, 12,
         -1, 3000, [](TestOps &o) { return o.GetFilterRowTime(12); }, 3.0, 'K'},
        {"release value", [](TestOps &o) { return o.SetReleaseValue(11, 77.9); }, Op::Indexed, 115, 11, -1, 77,
         [](TestOps &o) { return o.GetReleaseValue(11); }, 77, 'K'},
        {"petrol map cell", [](TestOps &o) { return o.SetPetrolMapCell(17, 11, 2.56); }, Op::Matrix, 204 | W, 17, 11,
         1000, [](TestOps &o) { return o.GetPetrolMapCell(17, 11); }, 2.56, 'K'},
        {"petrol map cell, at most 50 ms", [](TestOps &o) { return o.SetPetrolMapCell(0, 0, 60); }, Op::Matrix, 204 | W,
         0, 0, 19531, [](TestOps &o) { return o.GetPetrolMapCell(0, 0); }, 19531 * 0.00256, 'K'},
        {"adaptivity, at most 127", [](TestOps &o) { return o.SetAdaptMapCell(0, 0, 200); }, Op::Matrix, 235 | S, 0, 0,
         127, [](TestOps &o) { return o.GetAdaptMapCell(0, 0); }, 127, 'K'},
        {"adaptivity, at least -127", [](TestOps &o) { return o.SetAdaptMapCell(11, 5, -200); }, Op::Matrix, 235 | S,
         11, 5, -127, [](TestOps &o) { return o.GetAdaptMapCell(11, 5); }, -127, 'K'},
        {"rpm breakpoint", [](TestOps &o) { return o.SetRifGiri(11, 6500); }, Op::Indexed, 12 | W, 11, -1, 6500,
         [](TestOps &o) { return o.GetRifGiri(11); }, 6500, 'B'},
        {"emissions row MAP rounds to mbar", [](TestOps &o) { return o.SetEmissionMapRowMap(3, 1.2345); }, Op::Indexed,
         111 | W, 3, -1, 1235, [](TestOps &o) { return o.GetEmissionMapRowMap(3); }, 1.235, 'A'},
        {"emissions row MAP, at most 3 bar", [](TestOps &o) { return o.SetEmissionMapRowMap(0, 4); }, Op::Indexed,
         111 | W, 0, -1, 3000, [](TestOps &o) { return o.GetEmissionMapRowMap(0); }, 3.0, 'A'},
        {"delay cell, at most 1000", [](TestOps &o) { return o.SetDelayMapCell(3, 11, 1500); }, Op::Matrix, 103 | W, 3,
         11, 1000, [](TestOps &o) { return o.GetDelayMapCell(3, 11); }, 1000, 'A'},
        {"emissions row time, at most 30 ms", [](TestOps &o) { return o.SetEmissionMapRowTime(0, 40); }, Op::Indexed,
         132 | W, 0, -1, 11719, [](TestOps &o) { return o.GetEmissionMapRowTime(0); }, 11719 * 0.00256, 'A'},
        {"rich emulation delay, at most 2000", [](TestOps &o) { return o.SetRitardoEmulazioneRicca(0, 2500); },
         Op::Indexed, 131 | W, 0, -1, 2000, [](TestOps &o) { return o.GetRitardoEmulazioneRicca(0); }, 2000, 'A'},
        {"level difference, at most 0.5 V", [](TestOps &o) { return o.SetDifMaxLevel(11, 1.0); }, Op::Indexed, 177, 11,
         -1, 26, [](TestOps &o) { return o.GetDifMaxLevel(11); }, 26 * 5.0 / 255, 'A'},
        {"cut-off rpm", [](TestOps &o) { return o.SetCutoffSetting(0, 1500); }, Op::Indexed, 50 | W, 0, -1, 1500,
         [](TestOps &o) { return o.GetCutoffSetting(0); }, 1500, 'A'},
        {"cut-off time", [](TestOps &o) { return o.SetCutoffSetting(1, 2.56); }, Op::Indexed, 50 | W, 1, -1, 1000,
         [](TestOps &o) { return o.GetCutoffSetting(1); }, 2.56, 'A'},
        {"petrol interval, at most 2000", [](TestOps &o) { return o.SetPetrolInterval(1, 3000); }, Op::Indexed, 101 | W,
         1, -1, 2000, [](TestOps &o) { return o.GetPetrolInterval(1); }, 2000, 'A'},
        {"minimum deviation", [](TestOps &o) { return o.SetScartoMinimo(1, 0.256); }, Op::Indexed, 145 | W, 1, -1, 100,
         [](TestOps &o) { return o.GetScartoMinimo(1); }, 0.256, 'B'},
        {"injector type", [](TestOps &o) { return o.SetInjectorType(1, 33); }, Op::Indexed, 148, 1, -1, 33,
         [](TestOps &o) { return o.RawValue(148, 1); }, 33, 'B'},
        {"default injection time", [](TestOps &o) { return o.SetTInjDefault(7, 1, 5.12); }, Op::Matrix, 143 | W, 7, 1,
         2000, [](TestOps &o) { return o.GetTInjDefault(7, 1); }, 5.12, 'B'},
        {"filter parameter 0 raw", [](TestOps &o) { return o.SetTInjFilterParam(0, 7.9); }, Op::Indexed, 152 | W, 0, -1,
         7, [](TestOps &o) { return o.GetTInjFilterParam(0); }, 7, 'B'},
        {"filter parameter 3 in tens of ticks", [](TestOps &o) { return o.SetTInjFilterParam(3, 2.56); }, Op::Indexed,
         152 | W, 3, -1, 100, [](TestOps &o) { return o.GetTInjFilterParam(3); }, 2.56, 'B'},
        {"filter parameter 6 in ticks", [](TestOps &o) { return o.SetTInjFilterParam(6, 2.56); }, Op::Indexed, 152 | W,
         6, -1, 1000, [](TestOps &o) { return o.GetTInjFilterParam(6); }, 2.56, 'B'},
        {"engine curve parameter", [](TestOps &o) { return o.SetEngineTempCurveParam(3, -20); }, Op::Indexed, 138 | S,
         3, -1, -20, [](TestOps &o) { return o.GetEngineTempCurveParam(3); }, -20, 'B'},
        {"engine curve parameter, its top", [](TestOps &o) { return o.SetEngineTempCurveParam(1, 127); }, Op::Indexed,
         138 | S, 1, -1, 127, [](TestOps &o) { return o.GetEngineTempCurveParam(1); }, 127, 'B'},
        {"engine curve point", [](TestOps &o) { return o.SetEngineTempCurvePoint(29, 8); }, Op::Indexed, 139, 29, -1, 8,
         [](TestOps &o) { return o.GetEngineTempCurvePoint(29); }, 8, 'B'},
        {"sensor calibration", [](TestOps &o) { return o.SetSensorCalibration(5, -108); }, Op::Indexed, 120 | W | S, 5,
         -1, -108, [](TestOps &o) { return o.GetSensorCalibration(5); }, -108, 'B'},
        {"gas sensor type keeps bits 5-7", [](TestOps &o) { return o.SetGasTempSensorType(3); }, Op::Value, 134 | W, -1,
         -1, 0xA3, [](TestOps &o) { return o.GetGasTempSensorType(); }, 3, 'B'},
        {"reducer sensor type keeps bits 0-4", [](TestOps &o) { return o.SetReducerTempSensorType(2); }, Op::Value,
         134 | W, -1, -1, 0x40, [](TestOps &o) { return o.GetReducerTempSensorType(); }, 2, 'B'},
        {"weak rpm signal", [](TestOps &o) { return o.SetWeakRpmSignal(true); }, Op::Value, 20, -1, -1, 0x44,
         [](TestOps &o) { return o.GetWeakRpmSignal(); }, 1, 'M'},
        {"rpm signal off", [](TestOps &o) { return o.SetRpmSignalEnabled(false); }, Op::Value, 20, -1, -1, 0x84,
         [](TestOps &o) { return o.IsRpmSignalEnabled(); }, 0, 'M'},
        {"injector closing time", [](TestOps &o) { return o.SetInjectorTime(2, 2.56); }, Op::Value, 82 | W, -1, -1,
         1000, [](TestOps &o) { return o.GetInjectorTime(2); }, 2.56, 'A'},
        {"gas injector offset", [](TestOps &o) { return o.SetInjectorTime(4, 0.512); }, Op::Value, 126 | W, -1, -1, 200,
         [](TestOps &o) { return o.GetInjectorTime(4); }, 0.512, 'A'},
        {"diagnosis enable byte", [](TestOps &o) { return o.SetDiagnosisByte(2, 2, 0x81); }, Op::Indexed, 28, 2, -1,
         0x81, [](TestOps &o) { return o.GetDiagnosisByte(2, 2); }, 0x81, 'B'},
        {"fault byte", [](TestOps &o) { return o.SetDiagnosisByte(4, 1, 0); }, Op::Indexed, 29, 4, -1, 0,
         [](TestOps &o) { return o.RawValue(29, 4); }, 0, 'B'},
        {"diagnosis action", [](TestOps &o) { return o.SetDiagnosisAction(2, 1, 5); }, Op::Matrix, 31, 2, 1, 5,
         [](TestOps &o) { return o.GetDiagnosisAction(2, 1); }, 5, 'B'},
        {"variator advance, at most 31", [](TestOps &o) { return o.SetVariatorAdvance(7, 40); }, Op::Indexed, 39, 7, -1,
         31, [](TestOps &o) { return o.GetVariatorAdvance(7); }, 31, 'B'},
        {"variator rpm, at most 10000", [](TestOps &o) { return o.SetVariatorRpm(0, 12000); }, Op::Indexed, 38 | W, 0,
         -1, 10000, [](TestOps &o) { return o.GetVariatorRpm(0); }, 10000, 'B'},
        {"variator cell, at most 31", [](TestOps &o) { return o.SetVariatorMapCell(4, 7, 32); }, Op::Matrix, 44, 4, 7,
         31, [](TestOps &o) { return o.GetVariatorMapCell(4, 7); }, 31, 'B'},
        {"variator MAP row through the sensor", [](TestOps &o) { return o.SetVariatorMapRow(4, 1.2); }, Op::Indexed, 45,
         4, -1, 112, [](TestOps &o) { return o.GetVariatorMapRow(4); }, (10 + 112 * 1000.0 / 1020) * 0.01, 'B'},
        {"gas coefficient, at most 200", [](TestOps &o) { return o.SetGasTempCoeff(8, 250); }, Op::Indexed, 93, 8, -1,
         200, [](TestOps &o) { return o.GetGasTempCoeff(8); }, 200, 'B'},
        {"reducer coefficient", [](TestOps &o) { return o.SetReducerTempCoeff(0, 150); }, Op::Indexed, 43, 0, -1, 150,
         [](TestOps &o) { return o.GetReducerTempCoeff(0); }, 150, 'B'},
        {"differential coefficient, words", [](TestOps &o) { return o.SetPressDiffCoeff(14, -12.345); }, Op::Indexed,
         124 | W | S, 14, -1, -1234, [](TestOps &o) { return o.GetPressDiffCoeff(14); }, -12.34, 'A'},
        {"differential point, 1.2 bar is 1200", [](TestOps &o) { return o.SetPressDiffRif(0, 1.2); }, Op::Indexed,
         123 | W, 0, -1, 1200, [](TestOps &o) { return o.GetPressDiffRif(0); }, 1.2, 'B'},
        {"manifold coefficient, at most 99.9", [](TestOps &o) { return o.SetPressCollCoeff(14, 150); }, Op::Indexed,
         96 | W | S, 14, -1, 9990, [](TestOps &o) { return o.GetPressCollCoeff(14); }, 99.9, 'A'},
        {"manifold point", [](TestOps &o) { return o.SetPressCollRif(0, 0.35); }, Op::Indexed, 95 | W, 0, -1, 350,
         [](TestOps &o) { return o.GetPressCollRif(0); }, 0.35, 'A'},
        {"split fuel value, at most 25", [](TestOps &o) { return o.SetSplitFuelValue(9, 30); }, Op::Indexed, 197, 9, -1,
         25, [](TestOps &o) { return o.GetSplitFuelValue(9); }, 25, 'A'},
        {"split fuel axis", [](TestOps &o) { return o.SetSplitFuelAxis(0, 1.15); }, Op::Indexed, 196, 0, -1, 23,
         [](TestOps &o) { return o.GetSplitFuelAxis(0); }, 1.15, 'A'},
        {"split fuel axis, at most 10", [](TestOps &o) { return o.SetSplitFuelAxis(9, 11); }, Op::Indexed, 196, 9, -1,
         200, [](TestOps &o) { return o.GetSplitFuelAxis(9); }, 10, 'A'},
        {"split fuel axis, at least 1", [](TestOps &o) { return o.SetSplitFuelAxis(1, 0.2); }, Op::Indexed, 196, 1, -1,
         20, [](TestOps &o) { return o.GetSplitFuelAxis(1); }, 1, 'A'},
    };
    // Each row runs twice, accepted and refused, and each run has its own Rig, since the marks and
    // the image would otherwise carry over from one run to the next.
    for (const MemberCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The writes are looked up by the bare code, without flags. A setter that sends the wrong
        // flags is therefore still found, and fails on the descriptor comparison below.
        const int code = ecu::descCode(c.descriptor);
        {
            Rig rig;
            ASSERT_TRUE(c.set(rig.ops));
            const auto writes = rig.link.writesTo(code);
            // Must stop the test here: front() on an empty vector is undefined behaviour.
            ASSERT_FALSE(writes.empty());
            const auto &w = writes.front();
            EXPECT_EQ(int(w.op), int(c.op));
            EXPECT_EQ(w.descriptor, c.descriptor);
            EXPECT_EQ(w.a, c.a);
            EXPECT_EQ(w.b, c.b);
            EXPECT_EQ(w.value, c.raw);
            // The getter scales the raw value back, and factors such as 0.00256 have no exact
            // binary form, hence the small tolerance.
            EXPECT_NEAR(c.get(rig.ops), c.shown, 1e-12);
            const Marks m = marksAfter(c.cls, true);
            EXPECT_EQ(rig.ops.IsModified(), m.modified);
            EXPECT_EQ(!rig.ops.IsOfficialConfiguration(), m.officialCleared);
        }
        {
            Rig rig;
            // Taken from the untouched image, because the Rig preloads some of these parameters
            // and the value before is not zero for each row.
            const double before = c.get(rig.ops);
            // Refusal goes by code, so it applies whatever flags or indices the setter uses.
            rig.link.refusedCodes.insert(code);
            EXPECT_FALSE(c.set(rig.ops));
            // Exactly one attempt: the write did reach the link, and a refusal is not followed by
            // a second try.
            EXPECT_EQ(rig.link.writesTo(code).size(), 1u);
            // Exact comparison is right here, since an unchanged raw value converts to the very
            // same double.
            EXPECT_EQ(c.get(rig.ops), before);
            const Marks m = marksAfter(c.cls, false);
            EXPECT_EQ(rig.ops.IsModified(), m.modified);
            EXPECT_EQ(!rig.ops.IsOfficialConfiguration(), m.officialCleared);
        }
    }
}

// Outside a member's bounds, or a value its element cannot hold: nothing at
// all happens (no write, no mark).
TEST(DataModuleOps, OutsideTheBoundsNothingHappens)
{
    // Indices past the end are refused, but for values it depends on the member: SetRifGiri
    // refuses 12000, while SetVariatorRpm in the table above limits it to 10000. With the default
    // size of 12, the filter tables take rows 0 to 12, one more than the count, and columns 0 to
    // 11. That is why row 13 but column 12 is the first one refused.
    const std::pair<const char *, std::function<bool(TestOps &)>> cases[] = {
        {"rpm above 10000", [](TestOps &o) { return o.SetRifGiri(0, 12000); }},
        {"negative rpm", [](TestOps &o) { return o.SetRifGiri(0, -1); }},
        {"rpm breakpoint 12", [](TestOps &o) { return o.SetRifGiri(12, 100); }},
        {"filter column equal to the count", [](TestOps &o) { return o.SetFilterMapCell(0, 12, 1); }},
        {"filter row above the count", [](TestOps &o) { return o.SetFilterMapCell(13, 0, 1); }},
        {"filter row time above the count", [](TestOps &o) { return o.SetFilterRowTime(13, 1); }},
        {"release column equal to the count", [](TestOps &o) { return o.SetReleaseValue(12, 1); }},
        {"petrol map row 18", [](TestOps &o) { return o.SetPetrolMapCell(18, 0, 1); }},
        {"adaptivity row 12", [](TestOps &o) { return o.SetAdaptMapCell(12, 0, 1); }},
        {"adaptivity column 6", [](TestOps &o) { return o.SetAdaptMapCell(0, 6, 1); }},
        {"delay row 4", [](TestOps &o) { return o.SetDelayMapCell(4, 0, 1); }},
        {"cut-off setting 2", [](TestOps &o) { return o.SetCutoffSetting(2, 1); }},
        {"injector time kind 0", [](TestOps &o) { return o.SetInjectorTime(0, 1); }},
        {"injector time kind 5", [](TestOps &o) { return o.SetInjectorTime(5, 1); }},
        {"default time bank 2", [](TestOps &o) { return o.SetTInjDefault(0, 2, 1); }},
        {"engine curve point 30", [](TestOps &o) { return o.SetEngineTempCurvePoint(30, 1); }},
        {"engine curve parameter 200", [](TestOps &o) { return o.SetEngineTempCurveParam(0, 200); }},
        {"engine curve parameter 128, one past a signed byte",
         [](TestOps &o) { return o.SetEngineTempCurveParam(0, 128); }},
        {"engine curve parameter -129", [](TestOps &o) { return o.SetEngineTempCurveParam(0, -129); }},
        {"sensor word 40000", [](TestOps &o) { return o.SetSensorCalibration(0, 40000); }},
        {"sensor word 32768, one past a signed word", [](TestOps &o) { return o.SetSensorCalibration(0, 32768); }},
        {"sensor word 6", [](TestOps &o) { return o.SetSensorCalibration(6, 1); }},
        {"gas sensor type 32", [](TestOps &o) { return o.SetGasTempSensorType(32); }},
        {"reducer sensor type 8", [](TestOps &o) { return o.SetReducerTempSensorType(8); }},
        {"diagnosis byte 5", [](TestOps &o) { return o.SetDiagnosisByte(5, 2, 1); }},
        {"diagnosis kind 3", [](TestOps &o) { return o.SetDiagnosisByte(0, 3, 1); }},
        {"diagnosis action column 3", [](TestOps &o) { return o.SetDiagnosisAction(0, 3, 1); }},
        {"negative differential point", [](TestOps &o) { return o.SetPressDiffRif(0, -1); }},
        {"differential point 15", [](TestOps &o) { return o.SetPressDiffRif(15, 1); }},
        {"injector type bank 2", [](TestOps &o) { return o.SetInjectorType(2, 1); }},
        {"split fuel axis NaN", [](TestOps &o) { return o.SetSplitFuelAxis(0, std::nan("")); }},
        {"variator MAP row 5", [](TestOps &o) { return o.SetVariatorMapRow(5, 1); }},
    };
    for (const auto &[name, set] : cases) {
        SCOPED_TRACE(name);
        // A new Rig for each row, so that a write or a mark can be blamed on the row named in the
        // trace.
        Rig rig;
        EXPECT_FALSE(set(rig.ops));
        // Looks at the whole write list, not at one code, so a write under another descriptor
        // would be noticed as well.
        EXPECT_TRUE(rig.link.writes.empty());
        EXPECT_FALSE(rig.ops.IsModified());
        EXPECT_TRUE(rig.ops.IsOfficialConfiguration());
    }
}

// Getters take the same bounds as the setters and answer 0 instead of reading a neighbouring
// element. The map size is made smaller than the image row first, so that the current count and
// the storage width differ.
TEST(DataModuleOps, GettersAnswerZeroOutsideTheirBounds)
{
    Rig rig;
    TestOps &o = rig.ops;
    // 216 cells are 18 rows of 12. The last one, row 17 column 11, is index 17 * 12 + 11 = 215 and
    // must answer 3 below, while row 18 and column 12 must answer 0.
    for (int i = 0; i < 216; ++i)
        o.SetRawValue(204, i, 1000), o.SetRawValue(205, i, 3);
    // Sets 8 rows and 6 columns as the counts in use: row 8 still answers because one row above
    // the last counted index is allowed, and column 5 is the last column.
    ASSERT_TRUE(o.SetKMapSize(8, 6));
    // The image row stays 12 wide whatever the map size, so cell (8, 5) lies at 8 * 12 + 5 = 101,
    // not at 8 * 6 + 5.
    o.SetRawValue(216, 8 * 12 + 5, -3);
    o.SetRawValue(113, 8 * 12 + 5, 10);
    EXPECT_EQ(o.GetKDiffCell(8, 5), -3);
    // Raw 10 at 0.2 per count.
    EXPECT_EQ(o.GetFilterMapCell(8, 5), 2.0);
    EXPECT_EQ(o.GetKDiffCell(9, 0), 0);  // row above the count
    EXPECT_EQ(o.GetKDiffCell(0, 6), 0);  // column equal to the count
    EXPECT_EQ(o.GetFilterMapCell(9, 0), 0.0);
    // Release values run along the columns, so with 6 columns index 6 is the first one outside.
    EXPECT_EQ(o.GetReleaseValue(6), 0.0);
    // Row times follow the row count: 8 would still be inside, 9 is not.
    EXPECT_EQ(o.GetFilterRowTime(9), 0.0);
    EXPECT_EQ(o.GetPetrolMapCell(18, 0), 0.0);
    EXPECT_EQ(o.GetPetrolAcqCount(17, 12), 0);
    EXPECT_EQ(o.GetPetrolAcqCount(17, 11), 3);
    EXPECT_EQ(o.GetPetrolMapRowRef(18), 0.0);
    EXPECT_EQ(o.GetSensorCalibration(6), 0);
    EXPECT_EQ(o.GetCutoffSetting(2), 0.0);
    EXPECT_EQ(o.GetInjectorTime(5), 0.0);
    EXPECT_EQ(o.GetDiagnosisByte(0, 3), 0);
    EXPECT_EQ(o.GetVariatorMapRow(5), 0.0);
    EXPECT_EQ(o.GetSplitFuelAxis(10), 0.0);
}

// The K-difference map and the file copies change the image only: no write, no mark.
TEST(DataModuleOps, ImageOnlyMembers)
{
    Rig rig;
    TestOps &o = rig.ops;
    // A value too low is limited and accepted, not refused. The floor is -128, the lowest signed
    // byte, whereas the adaptivity map stops at -127.
    EXPECT_TRUE(o.SetKDiffCell(11, 11, -200));
    EXPECT_EQ(o.GetKDiffCell(11, 11), -128);
    // The file copy has its own place in the image: writing 7 there must leave the same cell of
    // the map in use at 0.
    EXPECT_TRUE(o.SetKDiffFileCell(0, 0, 7));
    EXPECT_EQ(o.GetKDiffFileCell(0, 0), 7);
    EXPECT_EQ(o.GetKDiffCell(0, 0), 0);
    // Limiting applies to the value, not to the index: a row past the end is refused.
    EXPECT_FALSE(o.SetKDiffCell(12, 0, 1));
    EXPECT_TRUE(o.SetPetrolMapFileCell(17, 11, 2.56));
    EXPECT_EQ(o.GetPetrolMapCell(17, 11), 0.0);  // the map in use keeps its value
    EXPECT_TRUE(rig.link.writes.empty());
    EXPECT_FALSE(o.IsModified());
    EXPECT_TRUE(o.IsOfficialConfiguration());
}

// With the alternate layout the layout pairs travel under their other ids;
// the values stay in their one place of the image.
TEST(DataModuleOps, AlternateLayoutWritesTheOtherIds)
{
    Rig rig;
    TestOps &o = rig.ops;
    // Must come before the setters, because the layout in force at the time of the call decides
    // the id that is written.
    o.SetAlternateLayout(true);
    ASSERT_TRUE(o.SetDiagnosisByte(1, 1, 4));
    ASSERT_TRUE(o.SetDiagnosisByte(1, 2, 5));
    ASSERT_TRUE(o.SetDiagnosisAction(1, 1, 6));
    ASSERT_TRUE(o.SetGasTempCoeff(0, 90));
    ASSERT_TRUE(o.SetReducerTempCoeff(0, 110));
    // Fault and enable bytes go out under 57 and 58, and the action under 49. The coefficient
    // codes 43 and 93 belong to both layouts, which is why they are missing from the list of quiet
    // codes below.
    for (int code : {57, 58, 49, 43, 93})
        EXPECT_EQ(rig.link.writesTo(code).size(), 1u) << code;
    // The ids of the usual layout must stay quiet; a setter that wrote both would send the value
    // twice.
    for (int code : {29, 28, 31})
        EXPECT_TRUE(rig.link.writesTo(code).empty()) << code;
    // Back in the usual layout, the values written under the other ids are found under the usual
    // ones. The layout changes the id on the wire, not the place in the image.
    o.SetAlternateLayout(false);
    EXPECT_EQ(o.RawValue(29, 1), 4);
    EXPECT_EQ(o.GetDiagnosisByte(1, 2), 5);
    EXPECT_EQ(o.GetDiagnosisAction(1, 1), 6);
    EXPECT_EQ(o.GetGasTempCoeff(0), 90);
    EXPECT_EQ(o.GetReducerTempCoeff(0), 110);
}

// A fault byte can change in the ECU at any time, so the getter for kind 1 asks the link on each
// call and uses the image as a fallback.
TEST(DataModuleOps, FaultBytesAreReadEveryTime)
{
    Rig rig;
    // Scripted reads are matched by the full descriptor, so the array flag and the count of 5 must
    // be exactly what the getter asks for. The getter reads the whole array even when one byte is
    // wanted.
    const uint32_t whole = 29 | ecu::kDescArray | (5u << ecu::kDescCountShift);
    rig.link.reads[whole] = {1, 2, 3, 4, 5};
    EXPECT_EQ(rig.ops.GetDiagnosisByte(3, 1), 4);
    // Same call, new answer: 4 must become 9, which a value kept from the first read would not
    // show.
    rig.link.reads[whole] = {1, 2, 3, 9, 5};
    EXPECT_EQ(rig.ops.GetDiagnosisByte(3, 1), 9);
    rig.link.reads.clear();  // a failed read keeps what the image holds
    EXPECT_EQ(rig.ops.GetDiagnosisByte(3, 1), 9);
}

// In byte form a coefficient is a signed byte counting 0.3 each, and the write drops the word
// flag. The limit follows from the element: 127 * 0.3 = 38.1 is the largest value that can be
// held.
TEST(DataModuleOps, DifferentialCoefficientsInByteForm)
{
    Rig rig;
    TestOps &o = rig.ops;
    o.SetCoeffPressDiffByte(true);
    ASSERT_TRUE(o.SetPressDiffCoeff(0, 50));  // 166 bytes would not fit: 127
    // -12 / 0.3 = -40 fits in the byte, so this one comes back unchanged.
    ASSERT_TRUE(o.SetPressDiffCoeff(1, -12));
    const auto w = rig.link.writesTo(124);
    // Stops the test before the indexing below if a write is missing.
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].descriptor, 124 | S);
    EXPECT_EQ(w[0].value, 127);
    EXPECT_EQ(w[1].value, -40);
    EXPECT_NEAR(o.GetPressDiffCoeff(0), 38.1, 1e-12);
    EXPECT_NEAR(o.GetPressDiffCoeff(1), -12.0, 1e-12);
}

// The axis may go up to 12 instead of 10 only when both conditions hold: the edition answers
// joined, and the injector type read from the ECU is 33. The same value 13 is set three times,
// changing one condition at a time.
TEST(DataModuleOps, SplitFuelAxisWideWithTheEditionAndInjectorType33)
{
    Rig rig;
    TestOps &o = rig.ops;
    // Two types, one for each bank; here 33 stands in the second.
    rig.link.reads[148 | ecu::kDescArray | (2u << ecu::kDescCountShift)] = {1, 33};
    // Type 33 alone is not enough: without the edition the value is limited to 10.
    ASSERT_TRUE(o.SetSplitFuelAxis(0, 13));
    o.joined = true;
    ASSERT_TRUE(o.SetSplitFuelAxis(1, 13));
    // The type is read again by the next setter call, so changing the answer to 32 brings the
    // limit back to 10 although the edition still answers joined.
    rig.link.reads[148 | ecu::kDescArray | (2u << ecu::kDescCountShift)] = {1, 32};
    ASSERT_TRUE(o.SetSplitFuelAxis(2, 13));
    EXPECT_EQ(o.GetSplitFuelAxis(0), 10.0);
    EXPECT_EQ(o.GetSplitFuelAxis(1), 12.0);
    EXPECT_EQ(o.GetSplitFuelAxis(2), 10.0);
}

// A slope of 0 would divide by zero: the write is refused.
TEST(DataModuleOps, VariatorRowWithoutSensorSlopeIsRefused)
{
    Rig rig;
    // Overrides the slope of 500 that the Rig put in; the offset stays valid, so the refusal comes
    // from the slope alone.
    rig.ops.SetRawValue(120, 3, 0);
    EXPECT_FALSE(rig.ops.SetVariatorMapRow(0, 1.0));
    EXPECT_TRUE(rig.link.writes.empty());
    EXPECT_FALSE(rig.ops.IsModified());
}

// The off bit is inverted with respect to the argument: 0x80 set means signal off. For model 93
// the setter forces it, so a request for on sends 0x04 | 0x80 = 0x84.
TEST(DataModuleOps, RpmSignalOfModel93IsAlwaysOff)
{
    Rig rig;
    rig.ops.setModel(93);
    // Returns true because the write was accepted, not because the signal is on; the getter below
    // tells the real state.
    ASSERT_TRUE(rig.ops.SetRpmSignalEnabled(true));
    EXPECT_EQ(rig.link.writesTo(20).front().value, 0x84);
    EXPECT_FALSE(rig.ops.IsRpmSignalEnabled());
}

// The sensor type's curve is rebuilt and the temperatures on it keep their
// degrees; a refused type leaves curve and temperatures alone.
TEST(DataModuleOps, GasSensorTypeReexpressesTheGasTemperatures)
{
    Rig rig;
    TestOps &o = rig.ops;
    // The curve must exist before SetGasTempRef, which uses it to turn degrees into the raw value
    // kept in the image.
    o.BuildGasTempCurve(0);
    ASSERT_TRUE(o.SetGasTempRef(4, 30));
    const int rawBefore = o.RawValue(92, 4);
    // Drops the write made by SetGasTempRef, so that the count below covers the type change alone.
    rig.link.writes.clear();
    rig.link.refusedCodes = {134};
    EXPECT_FALSE(o.SetGasTempSensorType(1));
    // The type is written first, and nothing may follow once it is refused. Temperatures converted
    // for a curve that the ECU does not use would be wrong.
    EXPECT_EQ(rig.link.writes.size(), 1u);
    EXPECT_EQ(o.RawValue(92, 4), rawBefore);
    rig.link.refusedCodes.clear();
    ASSERT_TRUE(o.SetGasTempSensorType(1));
    EXPECT_EQ(o.GetGasTempRef(4), 30);
    // GasTempToRaw now works on the new curve, so this proves that the stored value was converted
    // again and not just shown differently.
    EXPECT_EQ(o.RawValue(92, 4), o.GasTempToRaw(30));
    EXPECT_NE(o.RawValue(92, 4), rawBefore);  // the raw value follows the new curve
}

// The switch is bit 0x80, spread over one enable byte and three action cells. The call has to
// change this bit alone, so the 0x01 in each of them must survive.
TEST(DataModuleOps, PetrolBackSwitchOnMil)
{
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        Rig rig;
        TestOps &o = rig.ops;
        // Starts from the opposite of what is asked, 0x01 before switching on and 0x81 before
        // switching off, so a call that did nothing would fail.
        o.SetRawValue(28, 1, 0x01 | (on ? 0 : 0x80));
        // The action table has 3 columns, so r * 3 + 1 is column 1 of each row: indices 1, 4 and
        // 7.
        for (int r = 0; r < 3; ++r)
            o.SetRawValue(31, r * 3 + 1, 0x81);
        // Row 0 starts without the bit and rows 1 and 2 with it, the reverse of what the call must
        // leave, so each row has to change.
        o.SetRawValue(31, 1, 0x01);
        ASSERT_TRUE(o.SetPetrolBackSwitchOnMil(on));
        EXPECT_EQ(o.GetDiagnosisByte(1, 2), on ? 0x81 : 0x01);
        EXPECT_EQ(o.GetDiagnosisAction(0, 1), 0x81);  // set whatever `on` is
        EXPECT_EQ(o.GetDiagnosisAction(1, 1), 0x01);
        EXPECT_EQ(o.GetDiagnosisAction(2, 1), 0x01);
    }
}

// ---- calibration and commands -----------------------------------------------

TEST(DataModuleOps, AutocalibrationCommandAnswers)
{
    // replyLength and reply are what the fake link hands back; result is whether the command
    // itself succeeded.
    struct Case {
        const char *name;
        bool connected, result;
        int32_t replyLength;
        uint8_t reply;
        bool expected;
    };
    // Success needs all of it together: online, command accepted, a reply of one byte, and that
    // byte equal to 1. Each of the other rows breaks one of these. The reply of 2 shows that an
    // echo of the argument sent below does not count.
    const Case cases[] = {
        {"reply 1", true, true, 1, 1, true},
        {"reply 2", true, true, 1, 2, false},
        {"reply 0", true, true, 1, 0, false},
        {"no reply", true, true, 0, 1, false},
        {"command failed with a stale 1", true, false, 1, 1, false},
        {"offline", false, true, 1, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.link.setConnected(c.connected);
        rig.link.commands[36] = {c.result, c.replyLength, c.reply};
        EXPECT_EQ(rig.ops.SendAutocalibrationCommand(2), c.expected);
        // Offline the command must not go out at all; online it is sent once, and a bad reply does
        // not cause a second try.
        EXPECT_EQ(rig.link.sentCommands.size(), c.connected ? 1u : 0u);
    }
}

// Each table is read with its own descriptor into buffers of the image row's
// size; a failed read leaves the image as it was.
TEST(DataModuleOps, ReloadDescriptorsAndCapacities)
{
    Rig rig;
    rig.link.setConnected(true);
    // Marker values for two tables that are left unscripted below: their reads fail, and these
    // values must still be there at the end.
    rig.ops.SetRawValue(216, 0, -7);
    rig.ops.SetRawValue(203, 0, 250);
    constexpr uint32_t A = ecu::kDescArray;
    // Puts the element count into its field of the descriptor; a read with another count is a
    // different key.
    const auto count = [](int n) { return uint32_t(n) << ecu::kDescCountShift; };
    // The descriptor asks for 18 elements but 12 values are supplied, because the image row has 12
    // cells and the buffer passed to the link is that long.
    rig.link.reads[204 | W | A | count(18)] = std::vector<int32_t>(12, 1000);
    rig.link.reads[205 | A | count(18)] = std::vector<int32_t>(12, 3);
    rig.ops.ReloadAutocalibrationTables();
    // One pause of 500 ms for the whole reload, not one for each table or row.
    EXPECT_EQ(rig.ops.waits, std::vector<int>{500});
    std::map<uint32_t, std::pair<int, int>> seen;  // descriptor -> reads, capacity
    for (const auto &[d, capacity] : rig.link.readLog) {
        ++seen[d].first;
        // Keeps the capacity of the last read with this descriptor; the number of reads is counted
        // separately.
        seen[d].second = capacity;
    }
    // Descriptor, number of reads, buffer capacity. The tables 203 and 216 still expect all 12
    // reads although each of them fails, so one failed row must not end the loop.
    const std::tuple<uint32_t, int, int> expected[] = {
        {203 | W, 12, 1},                   // element i of the row references
        {216 | S | A | count(12), 12, 12},  // K-difference rows
        {204 | W | A | count(18), 18, 12},  // petrol map rows: the ECU's count, the image's row
        {205 | A | count(18), 18, 12},
        {234, 12, 1},  // counts
        {217 | A | count(10), 1, 10},
        {218 | W | A | count(10), 1, 10},
    };
    for (const auto &[d, reads, capacity] : expected) {
        SCOPED_TRACE(d);
        // A descriptor that was never read is created here with 0 reads and 0 capacity, so it
        // shows up as a plain mismatch.
        EXPECT_EQ(seen[d].first, reads);
        EXPECT_EQ(seen[d].second, capacity);
    }
    // The last cell of the last row, index 215, shows that all 18 rows were stored at 12 cells
    // each.
    EXPECT_EQ(rig.ops.GetPetrolAcqCount(17, 11), 3);
    // The reads of 216 and 203 failed (time-out): the image keeps its values.
    EXPECT_EQ(rig.ops.GetKDiffCell(0, 0), -7);
    EXPECT_EQ(rig.ops.RawValue(203, 0), 250);
    // The reload also writes: parameter 233 goes out once, as a single array of ten elements, not
    // element by element.
    const auto zones = rig.link.writesTo(233);
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0].op, Op::Array);
    EXPECT_EQ(zones[0].descriptor, 233 | A | count(10));
}

// A failed command 38 answers the data byte as the link left it: the request
// byte 0 when the link wrote nothing, else what it wrote there.
TEST(DataModuleOps, ObdConnectionTypeAfterAFailedCommandIsTheByteTheLinkLeft)
{
    Rig rig;  // no connection test: asked offline too
    // The entry holds the command's result, the reply length and the reply byte.
    rig.link.commands[38] = {true, 1, 6};
    EXPECT_EQ(rig.ops.ReadObdConnectionType(), 6);
    rig.link.commands[38] = {false, 1, 6};
    EXPECT_EQ(rig.ops.ReadObdConnectionType(), 6);
    // With length 0 the link delivers nothing, so the 6 never arrives and the request byte 0 is
    // the answer. The length decides, not the result: the successful case below gives 0 too.
    rig.link.commands[38] = {false, 0, 6};
    EXPECT_EQ(rig.ops.ReadObdConnectionType(), 0);
    rig.link.commands[38] = {true, 0, 6};
    EXPECT_EQ(rig.ops.ReadObdConnectionType(), 0);
}

// Offline the answer comes from the model, online from whether the state array 217 can be read.
// The status bits are taken from the image, so they outlive a failed read.
TEST(DataModuleOps, AutocalibrationState)
{
    Rig rig;
    TestOps &o = rig.ops;
    // offline: only model 79 has it
    o.setModel(79);
    EXPECT_TRUE(o.ReadAutocalState());
    o.setModel(55);
    EXPECT_FALSE(o.ReadAutocalState());

    // The model is still 55, which answered no offline; online the successful read alone makes the
    // answer true.
    rig.link.setConnected(true);
    const uint32_t whole = 217 | ecu::kDescArray | (10u << ecu::kDescCountShift);
    // The last byte, 0x0A, is binary 1010: bits 1 and 3, which match the true entries for n = 1
    // and n = 3 below.
    rig.link.reads[whole] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A};
    EXPECT_TRUE(o.ReadAutocalState());
    // n = 5 is true although bit 5 of 0x0A is clear, so the status numbers must not be taken as
    // plain bit positions in that byte.
    const bool bits[] = {false, true, false, true, false, true, false};  // n = 0..6
    for (int n = 0; n <= 6; ++n)
        EXPECT_EQ(o.GetAutocalStatusBit(n), bits[n]) << n;
    rig.link.reads.clear();  // a failed read is not "available"
    EXPECT_FALSE(o.ReadAutocalState());
    // A parameter the ECU does not have gives the same answer as a read that fails.
    rig.link.absentCodes = {217};
    EXPECT_FALSE(o.ReadAutocalState());
    EXPECT_TRUE(o.GetAutocalStatusBit(1));  // the image keeps the last state read
}

// Mask 0x80 works as a restriction: without it the scope and the live LEDs are on, with it both
// are off. The pressure part checks the default and the fallback of the nominal value.
TEST(DataModuleOps, EditionAnswersAndReducerPressure)
{
    Rig rig;
    TestOps &o = rig.ops;
    EXPECT_TRUE(o.IsScopeEnabled());
    EXPECT_TRUE(o.AreLiveLedsEnabled());
    o.features = {0x80};
    EXPECT_FALSE(o.IsScopeEnabled());
    EXPECT_FALSE(o.AreLiveLedsEnabled());

    EXPECT_EQ(o.NominalReducerPressure(), 2.0);
    o.SetNominalReducerPressure(3.2);
    EXPECT_EQ(o.NominalReducerPressure(), 3.2);
    // A value that is too low goes back to the default of 2.0; it neither stays as given nor
    // leaves the earlier 3.2 in place.
    o.SetNominalReducerPressure(1.5);
    EXPECT_EQ(o.NominalReducerPressure(), 2.0);
    // NaN compares false with any limit, so it needs its own path to the default; stored, it would
    // spoil each calculation made with it.
    o.SetNominalReducerPressure(std::nan(""));
    EXPECT_EQ(o.NominalReducerPressure(), 2.0);
    // 5.0 is still returned as it is, while 5.5 comes back lowered by 1.
    EXPECT_EQ(TDataModuleOps::AdjustLowPressure(5.0), 5.0);
    EXPECT_EQ(TDataModuleOps::AdjustLowPressure(5.5), 4.5);
}

// On a new layer the service block counts as present and the optional parameters do not, until
// they are marked available.
TEST(DataModuleOps, PresenceFlagsAndScreenState)
{
    Rig rig;
    TestOps &o = rig.ops;
    EXPECT_TRUE(o.HasServiceBlock());
    EXPECT_FALSE(o.FlexFuelPresent());
    EXPECT_FALSE(o.LambdaKindsPresent());
    o.SetParamAvailable(181, true);
    o.SetParamAvailable(192, true);
    EXPECT_TRUE(o.FlexFuelPresent());
    EXPECT_TRUE(o.ParamPresent(181));
    EXPECT_TRUE(o.SecondFlagPairPresent());
    // The availability was marked under 192 and not under 193, yet the pair must still count as
    // present after the layout change.
    o.SetAlternateLayout(true);  // Flag3/Flag4 travel under 193, one flag
    EXPECT_TRUE(o.SecondFlagPairPresent());
    EXPECT_FALSE(o.ObdLatch());
    EXPECT_FALSE(o.ScopeAutoMarkerEnabled());
    EXPECT_EQ(TDataModuleOps::AnsiStringConcat("AB", "CD"), QByteArray("ABCD"));
    // A null pointer must give an empty array and not be read as a string.
    EXPECT_EQ(TDataModuleOps::AnsiStringOfChars(nullptr), QByteArray());
    EXPECT_EQ(TDataModuleOps::AnsiStringOfChars("x1"), QByteArray("x1"));
}
