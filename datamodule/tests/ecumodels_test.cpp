// The ECU model table both ways.
#include <gtest/gtest.h>

#include "EcuModels.h"

// Every row is looked up in both directions, so this also proves that codes and names are unique.
// Two rows sharing a code but not a text would get one answer from the name lookup, and one of
// them would fail.
TEST(EcuModels, NameAndCodeBothWays)
{
    // Adding or removing a model means changing this count too.
    ASSERT_EQ(EcuModelTable().size(), 15u);
    for (const auto &m : EcuModelTable()) {
        EXPECT_EQ(GetEcuModelName(m.Code), QLatin1String(m.Text));
        EXPECT_EQ(GetEcuModelCode(QLatin1String(m.Text)), m.Code);
    }
    // The loop above compares the table with itself; these literals pin it to fixed values.
    // FileKind is shared between models (30 and 80 both give 30), so it cannot be turned back into
    // a model code.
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
    // 255 means "not found", so no model may use it as its code. Matching is exact: lower case, a
    // trailing space or a dropped prefix all miss.
    for (const char *text : {"", "modello_kx54", "MODELLO_KX54 ", "KX54", "MODELLO_KX55"})
        EXPECT_EQ(GetEcuModelCode(QLatin1String(text)), 255) << text;
}

// The table answers what the program's switches over model codes used to.
TEST(EcuModels, FirmwareConfigurationAndObdColumns)
{
    const struct {
        uint8_t code;
        TModelOffer offer;
        // Models may share firmware: 80 and 50 give 30, while 55 gives itself.
        uint8_t firmwareModel;
        int filterText, filterIndex, kindText;
        bool obd, obdOnSub3;
    } rows[] = {
        {30, TModelOffer::Always, 30, 402, 1, 406, false, false},
        {80, TModelOffer::Always, 30, 402, 1, 406, false, false},
        {50, TModelOffer::Always, 30, 402, 1, 406, false, false},
        {55, TModelOffer::Always, 55, 402, 1, 406, true, true},
        {88, TModelOffer::Always, 88, 402, 1, 406, false, true},
        {31, TModelOffer::Always, 31, 403, 2, 407, false, false},
        {53, TModelOffer::Always, 53, 403, 2, 407, true, true},
        {94, TModelOffer::Always, 94, 1099, 2, 407, true, true},
        {37, TModelOffer::WithFeatureSet, 37, 496, 3, 494, false, false},
        {38, TModelOffer::WithFeatureSet, 38, 497, 4, 495, false, false},
        {99, TModelOffer::Always, 99, 1045, 2, 1044, true, true},
    };
    for (const auto &r : rows) {
        const TEcuModel *m = FindEcuModel(r.code);
        // Stops before the null row is dereferenced. The int() makes the message print a number,
        // as a uint8_t would print as a character.
        ASSERT_NE(m, nullptr) << int(r.code);
        EXPECT_EQ(m->Offer, r.offer) << int(r.code);
        EXPECT_EQ(m->FirmwareModel, r.firmwareModel) << int(r.code);
        EXPECT_EQ(m->FirmwareFilterText, r.filterText) << int(r.code);
        EXPECT_EQ(m->FirmwareFilterIndex, r.filterIndex) << int(r.code);
        EXPECT_EQ(m->ConfigKindText, r.kindText) << int(r.code);
        EXPECT_EQ(IsObdModel(r.code, 0), r.obd) << int(r.code);
        // Model 88 is the row that tells the two calls apart: false with 0, true with 3.
        EXPECT_EQ(IsObdModel(r.code, 3), r.obdOnSub3) << int(r.code);
    }
    // The argument 3 does not turn an unknown code into an OBD model.
    EXPECT_FALSE(IsObdModel(20, 3));
    EXPECT_FALSE(IsObdModel(-1, 3));
}
