// The lists of the configuration screen by ECU model, sub-version,
// capabilities and edition.
#include <gtest/gtest.h>

#include "ConfigLists.h"

namespace {

// Keeps the list order, so the comparisons below fail on a misplaced item as well as on a missing
// or extra one.
QList<int> objects(const QList<TConfigListItem> &items)
{
    QList<int> o;
    for (const auto &i : items)
        o << i.object;
    return o;
}

struct CylinderCase {
    int model, subVersion;
    bool twoCylinders;
    QList<int> objects;
};

class CylinderList : public testing::TestWithParam<CylinderCase> {};

TEST_P(CylinderList, ObjectsByModel)
{
    const CylinderCase &c = GetParam();
    EXPECT_EQ(objects(configlists::CylinderItems(c.model, c.subVersion, c.twoCylinders)), c.objects);
}

// The two-cylinder flag puts 2 at the front, and for model 53 it also adds 20 between 4 and 5.
// Sub-version matters too: model 94 ends at 6 with sub-version 1 but gains 8 with sub-version 3.
INSTANTIATE_TEST_SUITE_P(Models, CylinderList,
                         testing::Values(CylinderCase{53, 0, false, {3, 4, 5, 6, 8, 10}},
                                         CylinderCase{53, 0, true, {2, 3, 4, 20, 5, 6, 8, 10}},
                                         CylinderCase{94, 1, false, {3, 4, 5, 6}},
                                         CylinderCase{94, 3, false, {3, 4, 5, 6, 8}},
                                         CylinderCase{50, 0, false, {3, 4}}, CylinderCase{50, 0, true, {2, 3, 4}},
                                         CylinderCase{93, 3, true, {2, 3, 4}}));

// Model 93 appears twice because the sub-version decides there: 5 gives four types, 1 gives six.
TEST(LambdaTypeList, FourTypesForModels50And79AndSubVersion5)
{
    const struct {
        int model, subVersion;
        qsizetype count;
    } cases[] = {{50, 0, 4}, {79, 1, 4}, {93, 5, 4}, {53, 0, 6}, {94, 3, 6}, {93, 1, 6}};
    for (const auto &c : cases) {
        const auto items = configlists::LambdaTypeItems(c.model, c.subVersion);
        EXPECT_EQ(items.size(), c.count) << c.model << "/" << c.subVersion;
        // Places 4 and 5 exist only in the six-type lists, so the shorter ones are not indexed
        // there.
        if (c.count == 6) {
            EXPECT_EQ(items[4].text, QStringLiteral("UEGO"));
            EXPECT_EQ(items[5].textId, 631);
        }
    }
}

TEST(LevelSensorList, EditionCodes5And6HaveTheirResistors)
{
    // Both codes put 2 in the second place, where the same call with a default edition has 5
    // (checked below).
    for (int code : {5, 6}) {
        const TConfigEdition ed{0x800000, code};
        EXPECT_EQ(objects(configlists::LevelSensorItems(53, true, ed)), (QList<int>{0, 2, 1, 7, 8})) << code;
    }
    // Without the editions feature the code does not count.
    EXPECT_EQ(objects(configlists::LevelSensorItems(53, false, TConfigEdition{0, 5})), (QList<int>{0, 1, 7, 8}));
    EXPECT_EQ(objects(configlists::LevelSensorItems(53, true, TConfigEdition{})), (QList<int>{0, 5, 1, 7, 8}));
    EXPECT_EQ(objects(configlists::LevelSensorItems(50, false, TConfigEdition{0x4 | 0x100, 0})),
              (QList<int>{0, 1, 3, 4, 7, 8}));
    // Object values need not be unique: 4 is expected twice here, so a search by object alone
    // cannot tell those two rows apart.
    EXPECT_EQ(objects(configlists::LevelSensorItems(93, false, TConfigEdition{0x800000 | 0x100, 28})),
              (QList<int>{0, 1, 4, 4, 7, 8}));
    EXPECT_EQ(objects(configlists::LevelSensorItems(93, false, TConfigEdition{0x800000, 32})),
              (QList<int>{0, 1, 6, 7, 8}));
}

TEST(InjectionModeList, OrderByEditionAndOptions)
{
    // Compares text ids, which show the visible order: 0x400 swaps 550 and 607, while the two
    // options append 975 and 1018 at the end.
    auto ids = [](const QList<TConfigListItem> &items) {
        QList<int> o;
        for (const auto &i : items)
            o << i.textId;
        return o;
    };
    EXPECT_EQ(ids(configlists::InjectionModeItems(TConfigEdition{}, false, false)), (QList<int>{550, 607, 551}));
    EXPECT_EQ(ids(configlists::InjectionModeItems(TConfigEdition{0x400, 0}, true, true)),
              (QList<int>{607, 550, 551, 975, 1018}));
}

// Each item carries its mode: the first three by place whatever the text
// order, 975 mode 3, 1018 mode 4 also without 975 (its flags, not mode 3's).
TEST(InjectionModeList, ItemsCarryTheirMode)
{
    auto objects = [](const QList<TConfigListItem> &items) {
        QList<int> o;
        for (const auto &i : items)
            o << i.object;
        return o;
    };
    EXPECT_EQ(objects(configlists::InjectionModeItems(TConfigEdition{0x400, 0}, true, true)),
              (QList<int>{0, 1, 2, 3, 4}));
    // With only the second option on, mode 4 stands at place 3, so a row's place cannot be used as
    // its mode.
    EXPECT_EQ(objects(configlists::InjectionModeItems(TConfigEdition{}, false, true)), (QList<int>{0, 1, 2, 4}));
    // Round trip: each mode is turned into three flags and back, which keeps the two functions
    // inverse to each other. Mode 4, for instance, becomes true, false, true and must return as 4.
    for (int mode = 0; mode <= 4; ++mode) {
        bool a = false, b = false, c = false;
        ASSERT_TRUE(configlists::InjectionModeFlags(mode, &a, &b, &c));
        EXPECT_EQ(configlists::InjectionModeIndex(a, b, c), mode);
    }
    bool a = false, b = false, c = false;
    // Modes just outside 0 to 4 are reported by the return value, so a caller has to check it
    // before using the flags.
    EXPECT_FALSE(configlists::InjectionModeFlags(-1, &a, &b, &c));
    EXPECT_FALSE(configlists::InjectionModeFlags(5, &a, &b, &c));
}

TEST(InjectionModeIndex, FlagCombinations)
{
    EXPECT_EQ(configlists::InjectionModeIndex(false, false, false), 0);
    EXPECT_EQ(configlists::InjectionModeIndex(false, true, false), 1);
    EXPECT_EQ(configlists::InjectionModeIndex(true, false, false), 2);
    EXPECT_EQ(configlists::InjectionModeIndex(false, false, true), 3);
    EXPECT_EQ(configlists::InjectionModeIndex(true, false, true), 4);
    // The second flag excludes the other two: paired with either it matches no mode and gives -1,
    // whereas the first and third together are mode 4.
    EXPECT_EQ(configlists::InjectionModeIndex(true, true, false), -1);
    EXPECT_EQ(configlists::InjectionModeIndex(false, true, true), -1);
}

}  // namespace
