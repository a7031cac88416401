// The lists of the liquid-injection screen whose rules differ from the
// vehicle screen's: the cylinders at showing and at translation, and the
// level sensors.
#include <gtest/gtest.h>

#include "LiqLists.h"

namespace {

QList<int> objects(const QList<TConfigListItem> &items)
{
    QList<int> o;
    for (const TConfigListItem &i : items)
        o << i.object;
    return o;
}

struct CylinderCase {
    int model;
    int subVersion;
    bool two;
    QList<int> atShow;
    QList<int> atTranslation;
};

class CylinderList : public testing::TestWithParam<CylinderCase> {};

TEST_P(CylinderList, ShowAndTranslationByModel)
{
    const CylinderCase &c = GetParam();
    EXPECT_EQ(objects(liqlists::CylinderItemsAtShow(c.model, c.subVersion, c.two)), c.atShow);
    EXPECT_EQ(objects(liqlists::CylinderItemsAtTranslation(c.model, c.two)), c.atTranslation);
}

const QList<int> kBasic{3, 4};
const QList<int> kExtended{3, 4, 5, 6, 8};

INSTANTIATE_TEST_SUITE_P(Models, CylinderList,
                         testing::Values(
                             // The liquid ECU: the extended entries at showing only at sub-version 1;
                             // the translation's list always has them (the showing's is the one seen).
                             CylinderCase{99, 0, false, kBasic, kExtended},
                             CylinderCase{99, 2, false, kBasic, kExtended},
                             CylinderCase{99, 1, false, kExtended, kExtended},
                             CylinderCase{99, 1, true, {2, 3, 4, 20, 5, 6, 8}, {2, 3, 4, 20, 5, 6, 8}},
                             CylinderCase{99, 0, true, {2, 3, 4}, {2, 3, 4, 20, 5, 6, 8}},
                             // Model 53 ends with ten cylinders; 94 has eight at any sub-version.
                             CylinderCase{53, 0, false, {3, 4, 5, 6, 8, 10}, {3, 4, 5, 6, 8, 10}},
                             CylinderCase{94, 0, false, kExtended, kExtended},
                             CylinderCase{55, 1, false, kBasic, kBasic}));

TEST(CylinderList, TextIdsFollowTheObjects)
{
    const auto items = liqlists::CylinderItemsAtShow(53, 0, true);
    QList<int> ids;
    for (const TConfigListItem &i : items)
        ids << i.textId;
    EXPECT_EQ(ids, (QList<int>{824, 125, 126, 825, 127, 128, 129, 620}));
}

struct SensorCase {
    uint32_t features;
    int code;
    QList<int> objects;
};

class LevelSensorList : public testing::TestWithParam<SensorCase> {};

TEST_P(LevelSensorList, ByEdition)
{
    const SensorCase &c = GetParam();
    TConfigEdition edition;
    edition.features = c.features;
    edition.code = c.code;
    EXPECT_EQ(objects(liqlists::LevelSensorItems(55, false, edition)), c.objects);
}

INSTANTIATE_TEST_SUITE_P(Editions, LevelSensorList,
                         testing::Values(SensorCase{0, 0, {0, 1, 7, 8}},
                                         // Codes 5 and 6 replace the first entries.
                                         SensorCase{0x800000, 5, {0, 2, 1, 7, 8}},
                                         SensorCase{0x800000, 6, {0, 2, 1, 7, 8}},
                                         // TLR-6 with code 17 only (the vehicle screen also lists it for 32).
                                         SensorCase{0x800000, 17, {0, 1, 6, 7, 8}},
                                         SensorCase{0x800000, 32, {0, 1, 7, 8}},
                                         // A code without the editions feature counts for nothing.
                                         SensorCase{0, 17, {0, 1, 7, 8}}));

}  // namespace
