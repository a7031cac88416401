// The data module's live data over the real libraries: the conversions of
// the live items, the refresh that fills them from the simulated ECU every
// 50 ms, and the battery ratio the ECU gives. The fixtures are in
// IoDataFixture.h.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "IoDataFixture.h"
#include "MessageRecorder.h"
#include "QevPacketData.h"
#include "SensorCurves.h"
#include "WinMessages.h"
#include "iodata.h"

using namespace qevtest::iodata;

// ---- conversions of the live items ----

TEST_F(DataModule, LiveConversions)
{
    make();
    double u = 0;
    dm->ValoreLambdaConvertToUser(nullptr, 255, u);
    EXPECT_DOUBLE_EQ(u, 5.0);
    dm->TInjConvertToUser(nullptr, 1000, u);
    EXPECT_NEAR(u, 2.56, 1e-12);
    dm->TInjConvertToUser(nullptr, -1, u);  // TInj2 with 0xFF 0xFF: a negative time
    EXPECT_LT(u, 0);
    // The temperatures on the sensors' curves, built as the end of a
    // configuration's reading builds them: a curve's point reads its
    // degrees, a raw between points the interpolation's whole degrees.
    dm->BuildGasTempCurve(dm->RawValue(134));
    dm->BuildReducerTempCurve(dm->GetGeneralFlag(10));
    ASSERT_GT(dm->ReducerCurve().Step(), 0);
    ASSERT_GT(dm->GasCurve().Step(), 0);
    const auto pointAt = [](const TSensorCurve &c, int degrees) { return c.Point((degrees - c.First()) / c.Step()); };
    dm->TempRidConvertToUser(nullptr, pointAt(dm->ReducerCurve(), 40), u);
    EXPECT_EQ(u, 40);
    dm->TempGasConvertToUser(nullptr, pointAt(dm->GasCurve(), 40), u);
    EXPECT_EQ(u, 40);
    dm->TempRidConvertToUser(nullptr, 120, u);
    EXPECT_EQ(u, std::trunc(double(dm->RawToReducerTemp(120))));
    dm->TempGasConvertToUser(nullptr, 120, u);
    EXPECT_EQ(u, std::trunc(double(dm->RawToGasTemp(120))));
    // Battery: r x 5 / 255 x k, k = 3 for model 55.
    dm->TensioneBatteriaConvertToUser(nullptr, 255, u);
    EXPECT_DOUBLE_EQ(u, 15.0);
    dm->SetParamAvailable(181, true);
    dm->SetOfflineIdentity(93);
    EXPECT_FALSE(dm->FlexFuelPresent());
    dm->TensioneBatteriaConvertToUser(nullptr, 255, u);
    EXPECT_DOUBLE_EQ(u, 20.0);

    // The manifold pressure: from the sensor calibration, or the fixed sensor of flag 12.
    dm->SetRawValue(120, 2, 100);  // offset
    dm->SetRawValue(120, 3, 255);  // slope
    dm->ValoreMapConvertToUser(nullptr, 102, u);
    EXPECT_NEAR(u, (2.0 * 102 * 255 / 1020 + 10.0) * 0.01, 1e-12);
    ASSERT_TRUE(dm->SetGeneralFlag(12, true));
    dm->ValoreMapConvertToUser(nullptr, 0, u);
    EXPECT_NEAR(u, 0.1, 1e-12);

    // Through an item: the packet's bytes, sign and precision.
    std::array<uint8_t, 4 + 46> record{};
    const int32_t count = 46;
    std::memcpy(record.data(), &count, 4);
    record[4 + 24] = 0xFF;
    record[4 + 25] = 0xFF;
    record[4 + 0] = 0x20;
    record[4 + 1] = 0x03;
    for (TQevPacketData *item : dm->LivePacketItems())
        item->SetFromPacketBuffer(record.data(), int(record.size()));
    EXPECT_EQ(dm->TInj2->RawValue(), -1);
    EXPECT_EQ(dm->Giri->GetUserValue(), 800);
}

// ---- live data from the ECU ----

TEST_F(WithEcu, LiveValuesArriveEvery50Ms)
{
    Recorder control;
    dm->Giri->AddLink(&control);
    std::vector<double> rpm;
    for (int i = 0; i < 60; ++i) {  // 3 s of simulated time
        clock.advance(TStreamDati::TimerRefreshInterval);
        dm->TimerRefreshTimer();
        rpm.push_back(dm->Giri->GetUserValue());
    }
    EXPECT_EQ(mainWindow.countNotify(qev::NotifyLiveDataRead), 60);  // sent: handled at once
    EXPECT_EQ(control.got.size(), 60u);
    EXPECT_TRUE(dm->IsTimerRefreshActive());
    EXPECT_GT(rpm.back(), 500);  // cranked and idling
    EXPECT_EQ(rpm.front(), 0);

    // Every item holds the bytes at its offset of the record.
    const auto &rec = dm->LivePacketRecord();
    int32_t count = 0;
    std::memcpy(&count, rec.data(), 4);
    EXPECT_EQ(count, 46);
    for (TQevPacketData *item : dm->LivePacketItems()) {
        const uint8_t *p = rec.data() + 4 + item->Offset();
        int raw = item->DataLength() == 2 ? (p[0] | (p[1] << 8)) : p[0];
        if (item->Signed())
            raw = item->DataLength() == 2 ? int(int16_t(raw)) : int(int8_t(raw));
        EXPECT_EQ(item->RawValue(), raw) << qPrintable(item->objectName());
        EXPECT_TRUE(item->Valid());
    }
    EXPECT_NEAR(dm->TensioneBatteria->GetUserValue(), 13.5, 2.0);
    EXPECT_GT(dm->TempRid->GetUserValue(), -40);
}

TEST_F(WithEcu, BatteryRatioFromTheEcuIsARealQuotient)
{
    setSwitch("model", "99");
    dm->SetRawValue(194, 12, 0x01);  // the battery-divider capability
    sim->PokeValue(267, 0, 33);
    sim->PokeValue(267, 1, 10);
    double u = 0;
    dm->TensioneBatteriaConvertToUser(nullptr, 255, u);  // 33 / 10
    EXPECT_NEAR(u, 5.0 * 3.3, 1e-9);
    sim->PokeValue(267, 1, 0);  // no denominator: k is the numerator
    dm->TensioneBatteriaConvertToUser(nullptr, 51, u);
    EXPECT_NEAR(u, 1.0 * 33, 1e-9);
}
