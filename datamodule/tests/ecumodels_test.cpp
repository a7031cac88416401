// The ECU model table both ways.
#include <gtest/gtest.h>

#include "EcuModels.h"

TEST(EcuModels, NameAndCodeBothWays)
{
    ASSERT_EQ(EcuModelTable().size(), 15u);
    for (const auto &m : EcuModelTable()) {
        EXPECT_EQ(GetEcuModelName(m.Code), QLatin1String(m.Text));
        EXPECT_EQ(GetEcuModelCode(QLatin1String(m.Text)), m.Code);
    }
    const struct {
        uint8_t code;
        const char *text;
        uint8_t kind;
    } rows[] = {{30, "MODELLO_KX40", 30}, {80, "MODELLO_KX41", 30}, {53, "MODELLO_KX49", 31},
                {56, "MODELLO_KX50", 31}, {37, "MODELLO_KX52", 37}, {99, "MODELLO_KX54", 99}};
    for (const auto &r : rows) {
        EXPECT_EQ(GetEcuModelName(r.code), QLatin1String(r.text));
        ASSERT_NE(FindEcuModel(r.code), nullptr);
        EXPECT_EQ(FindEcuModel(r.code)->FileKind, r.kind);
    }
}

TEST(EcuModels, UnknownGivesEmptyOr255)
{
    EXPECT_EQ(GetEcuModelName(0), QString());
    EXPECT_EQ(GetEcuModelName(20), QString());
    for (const char *text : {"", "modello_kx54", "MODELLO_KX54 ", "KX54", "MODELLO_KX55"})
        EXPECT_EQ(GetEcuModelCode(QLatin1String(text)), 255) << text;
}
