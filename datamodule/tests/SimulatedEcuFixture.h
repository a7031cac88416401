// The real communication library with its simulated ECU connected: the base
// of the data module's tests that check what lands in the ECU's memory.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include "EcuSim.h"
#include "LibraryLoader.h"
#include "ParamCodes.h"
#include "ParameterImage.h"
#include "QevConnection.h"

class SimulatedEcuFixture : public testing::Test {
protected:
    void SetUp() override
    {
        qev::LibraryLoader::setSearchFolder(QStringLiteral(QEV_BIN_DIR));
        connection.SetDllName(QStringLiteral("ProtoQev.dll"));
        ASSERT_TRUE(connection.LoadDll()) << qPrintable(connection.ErrorString());
        link = connection.Link();
        sim = link->Simulation();
        ASSERT_NE(sim, nullptr);
        sim->ResetSimulation();
        ASSERT_TRUE(link->Connect());
    }
    void TearDown() override { qev::LibraryLoader::setSearchFolder(QString()); }

    // The ECU holds the image's official "Standard" configuration name.
    void seedConfigurationName(const TParameterImage &image)
    {
        for (int i = 0; i < 30; ++i)
            sim->PokeValue(53, i, image.RawValue(53, i));
    }
    int32_t ecuValue(int code, int index = 0)
    {
        int32_t v = -999999;
        EXPECT_TRUE(sim->PeekValue(code, index, &v)) << "code " << code << " index " << index;
        return v;
    }
    void setSwitch(const char *key, const char *value) { ASSERT_TRUE(sim->SetSwitch(key, value)) << sim->LastError(); }

    TQevConnection connection;
    TParamCodeTables codes;
    ecu::EcuLink *link = nullptr;
    ecu::EcuSimulation *sim = nullptr;
};
