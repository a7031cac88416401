// The components bound to the data module's items (the liquid-injection
// settings and the changeover points), over the real libraries: saved to the
// configuration file in the registry's order, loaded, read and written
// through the simulated ECU, and items the ECU lacks. The fixtures are in
// IoDataFixture.h.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <string>

#include "ConfigFile.h"
#include "EcuSim.h"
#include "IniFile.h"
#include "IoDataFixture.h"
#include "QevNumber.h"
#include "QevVector.h"
#include "SerialData.h"
#include "iodata.h"

using namespace qevtest::iodata;

// ---- without an ECU ----

TEST_F(DataModule, BoundComponentsSaveInRegistryOrder)
{
    make();
    ASSERT_TRUE(dm->ConfigFile().OpenConfigurationIni(false));
    TQevIniFile *ini = dm->ConfigFile().Ini();
    ASSERT_NE(ini, nullptr);
    EXPECT_TRUE(dm->TransferBoundComponents(263, TStreamDati::OpSave));
    const QStringList keys = ini->keys("LIQUID_INJECTION");
    ASSERT_GE(keys.size(), 3);
    EXPECT_EQ(keys.mid(0, 3),
              QStringList({"TEMPO_ACCENSIONE_POMPA_LI0", "RITARDO_RITORNO_BENZ_LI4", "INIT_PWM_ACC_POMPA3"}));
    // Offline a write counts as done.
    EXPECT_TRUE(dm->TransferBoundComponents(264, TStreamDati::OpWrite));
    EXPECT_TRUE(dm->TransferBoundComponents(268, TStreamDati::OpRead));  // no items
    dm->ConfigFile().DiscardConfigurationIni();
}

// ---- on the simulated ECU ----

TEST_F(WithEcu, BoundComponentsLoadReadAndWrite)
{
    setSwitch("model", "99");  // a liquid-injection ECU
    sim->PokeValue(264, 0, 1500);
    sim->PokeValue(267, 0, 33);
    ASSERT_TRUE(dm->ConfigFile().OpenConfigurationIni(false));
    TQevIniFile *ini = dm->ConfigFile().Ini();
    ini->writeInteger("LIQUID_INJECTION", "GIRI_MIN_PASS_GAS_LI0", 1700);
    ini->writeInteger("LIQUID_INJECTION", "PRESS_DRY_RUN_DROP10", 120);

    // The flag set: the loaded values stay in memory.
    dm->SetLoadWithoutEcuWrite(true);
    EXPECT_TRUE(dm->TransferBoundComponents(264, TStreamDati::OpLoad));
    int32_t v = 0;
    sim->PeekValue(264, 0, &v);
    EXPECT_EQ(v, 1500);
    EXPECT_EQ(dm->GiriMinPassGas->RawValue(), 1700);
    for (TQevSerialData *item : dm->BoundComponents(264))
        EXPECT_FALSE(item->OldReadFileMode());

    // The flag clear: every loaded value goes to the ECU at once.
    dm->SetLoadWithoutEcuWrite(false);
    ini->writeInteger("LIQUID_INJECTION", "GIRI_MIN_PASS_GAS_LI0", 1800);
    EXPECT_TRUE(dm->TransferBoundComponents(264, TStreamDati::OpLoad));
    sim->PeekValue(264, 0, &v);
    EXPECT_EQ(v, 1800);
    sim->PeekValue(264, 10, &v);
    EXPECT_EQ(v, 120);

    // Read back; the ratio items are read too but never written.
    sim->PokeValue(264, 1, 5000);
    EXPECT_TRUE(dm->TransferBoundComponents(264, TStreamDati::OpRead | TStreamDati::OpWrite));
    EXPECT_EQ(dm->GiriMaxPassGas->RawValue(), 5000);
    EXPECT_TRUE(dm->TransferBoundComponents(267, TStreamDati::OpRead | TStreamDati::OpWrite));
    EXPECT_EQ(dm->NumKRes->RawValue(), 33);
    dm->ConfigFile().DiscardConfigurationIni();

    // A refused write, and a read on a lost link, fail with the transfer text.
    setSwitch("refuse_write", "263");
    QString error;
    EXPECT_FALSE(dm->TransferBoundComponents(263, TStreamDati::OpWrite, &error));
    EXPECT_EQ(error, dm->MessErrInitLoadSave + " " + dm->MessRetray);
    error.clear();
    setSwitch("lose_link_after", std::to_string(sim->CallCount()));
    EXPECT_FALSE(dm->TransferBoundComponents(264, TStreamDati::OpRead, &error));
    EXPECT_EQ(error, dm->MessErrInitLoadSave + " " + dm->MessRetray);
}

TEST_F(WithEcu, ItemsTheEcuLacksDoNotFailATransfer)
{
    // Model 55 has no liquid injection: every read and every write answers status 4.
    for (uint32_t key : {254u, 263u, 264u}) {
        EXPECT_TRUE(dm->TransferBoundComponents(key, TStreamDati::OpRead)) << key;
        EXPECT_TRUE(dm->TransferBoundComponents(key, TStreamDati::OpWrite)) << key;
    }
    EXPECT_EQ(link->GetStatus(), ecu::kStatusAbsent);
    // The changeover points of the image follow their item.
    dm->BuildReducerTempCurve(false);
    EXPECT_TRUE(dm->SetRifTempCambio(0, 40));
    int32_t v = 0;
    sim->PeekValue(261, 0, &v);
    EXPECT_EQ(v, dm->RifTempRitardoCambio->RawValue(0));
    EXPECT_EQ(dm->GetRifTempCambio(0), 40);
}
