// The default edition of the personalisation library, checked directly.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Edition.h"
#include "PersExports.h"
#include "ResourceTable.h"

using pers::Edition;

namespace {

const Edition &ed() { return Edition::standard(); }

// Copies the view into a string so that the cases below can join codes with +.
std::string code(uint32_t mask) { return std::string(ed().featureCode(mask)); }

}  // namespace

TEST(Edition, FeatureCodesAreDistinctAndFitTheirBuffer)
{
    std::set<std::string> codes;
    for (int bit = 0; bit < pers::kFeatureCount; ++bit) {
        const std::string c = code(1u << bit);
        EXPECT_FALSE(c.empty());
        EXPECT_LE(c.size(), std::size_t(pers::kFeatureCodeCapacity - 1));
        // The set drops duplicates, so the size check after the loop fails if two bits share a
        // code.
        codes.insert(c);
    }
    EXPECT_EQ(codes.size(), std::size_t(pers::kFeatureCount));
    // 0 and 3 are not single bits; 0x8000000 is bit 27, the first past the range, and 0x80000000
    // is the top bit.
    for (uint32_t notSingle : {0u, 3u, 0x8000000u, 0x80000000u})
        EXPECT_TRUE(ed().featureCode(notSingle).empty()) << notSingle;
}

TEST(Edition, GrantsTheCapabilityFeaturesOnly)
{
    // Repeats kGrantedFeatures from Edition.cpp, which is private to that file; a change to one
    // needs the same change here.
    const std::set<uint32_t> granted = {0x1, 0x4, 0x8, 0x10, 0x200, 0x400, 0x10000, 0x20000};
    for (int bit = 0; bit < pers::kFeatureCount; ++bit) {
        const uint32_t mask = 1u << bit;
        // Asks by text, so each mask goes through featureCode, the chunk lookup and the granted
        // set in one round trip.
        EXPECT_EQ(ed().isGranted(code(mask)), granted.count(mask) == 1) << std::hex << mask;
    }
}

TEST(Edition, JoinedCodesAskForAnyOfTheirGroups)
{
    struct Case {
        std::string text;
        bool granted;
    };
    // Two rules meet here: one granted code is enough, yet one unknown or partial chunk refuses
    // the whole text, even after a granted code, as with "QX99". Matching is case-sensitive, hence
    // "qf00".
    const Case cases[] = {
        // the combined model set (0x1, 0x4, 0x8, 0x10, 0x100, 0x200)
        {code(0x1) + code(0x4) + code(0x8) + code(0x10) + code(0x100) + code(0x200), true},
        // 0x10 + 0x8000 + 0x400 + 0x80 + 0x100000: monofuel offered
        {code(0x10) + code(0x8000) + code(0x400) + code(0x80) + code(0x100000), true},
        {code(0x4000) + code(0x20000), true},
        {code(0x1000) + code(0x20), false},
        {code(0x80) + code(0x4000000), false},
        // an absent code in the join adds nothing
        {code(0x80) + "" + code(0x800000), false},
        // anything but whole known codes is refused
        {"", false},
        {code(0x1).substr(0, 3), false},
        {code(0x1) + "QX99", false},
        {code(0x1) + code(0x4).substr(0, 2), false},
        {"qf00", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ed().isGranted(c.text), c.granted) << c.text;
}

TEST(Edition, EnablesEveryEcuModel)
{
    for (int m = 0; m < 256; ++m) {
        // Each model in the table has a non-empty firmware extension, so an empty one marks a
        // model outside it. The loop then compares that with the answer to the model's code for
        // all 256 bytes.
        const bool inTable = ed().progExt(m)[0] != '\0';
        EXPECT_EQ(ed().isGranted(ed().modelCode(uint8_t(m))), inTable) << m;
    }
    for (const auto &m : Edition::models()) {
        EXPECT_TRUE(ed().modelEnabled(m.code));
        EXPECT_EQ(std::string(ed().confExt(m.code)).size(), 3u);
    }
    // Pins the table size; adding or removing a model means changing this number.
    EXPECT_EQ(Edition::models().size(), 15u);
}

TEST(Edition, ExtensionsFollowTheFileKind)
{
    EXPECT_STREQ(ed().confExt(55), ed().confExt(30));   // kind 30
    EXPECT_STREQ(ed().confExt(94), ed().confExt(31));   // kind 31
    EXPECT_STRNE(ed().confExt(37), ed().confExt(38));
    EXPECT_STREQ(ed().confExt(99), "qel");
    EXPECT_STREQ(ed().confExt(200), ed().confExt(30));  // unknown model: the common extension
    // The list has five extensions, at indexes 0 to 4, so 5 is the first past its end.
    EXPECT_STREQ(ed().confExtByIndex(5), "");
    EXPECT_STREQ(ed().progExt(30), "q30");
    EXPECT_STREQ(ed().progExt(20), "");
}

TEST(Edition, InjectorCatalogue)
{
    const int prog = ed().programme();
    int count = 0;
    // The loop ends only on kNoInjector, so it also checks that the list is terminated.
    while (ed().offeredInjector(prog, count) != pers::kNoInjector)
        ++count;
    EXPECT_EQ(count, int(Edition::injectors().size()));
    EXPECT_EQ(ed().offeredInjector(prog + 1, 0), pers::kNoInjector);
    EXPECT_EQ(ed().offeredInjector(prog, -1), pers::kNoInjector);
    for (const auto &t : Edition::injectors()) {
        EXPECT_EQ(ed().injectorCode(t.name), t.code);
        // Compares addresses: injector() must return the catalogue entry itself, not a copy.
        EXPECT_EQ(ed().injector(t.code), &t);
        EXPECT_EQ(t.defaults[0], t.code);  // word 0 is the type
        EXPECT_LE(std::string(t.name).size(), 20u);
    }
    EXPECT_EQ(ed().injectorCode("no such injector"), pers::kNoInjector);
    EXPECT_EQ(ed().injector(33), nullptr);
}

// The ids follow 100 + 10 × family + 2 × fuel + full group + 1. Model 55 shares family 0 with
// model 30: 101 with both flags 0, 104 with both 1. Model 99 is family 9, so fuel 1 without full
// group gives 100 + 90 + 2 + 0 + 1 = 193.
TEST(Edition, ResourceIds)
{
    const int cli = ed().customerCode();
    EXPECT_EQ(ed().resourceId(55, 0, 0, 10, cli, 0), 101);
    EXPECT_EQ(ed().resourceId(30, 1, 1, 10, cli, 0), 104);
    // Injector type 12 instead of 10 leaves the id unchanged, since the type takes no part in the
    // sum.
    EXPECT_EQ(ed().resourceId(94, 0, 1, 12, cli, 0), 112);
    EXPECT_EQ(ed().resourceId(99, 1, 0, 10, cli, 0), 193);
    EXPECT_EQ(ed().resourceId(20, 0, 0, 10, cli, 0), 0);       // model not in the edition
    EXPECT_EQ(ed().resourceId(55, 2, 0, 10, cli, 0), 0);       // no such fuel
    EXPECT_EQ(ed().resourceId(55, 0, 0, 10, cli + 1, 0), 0);  // another customer's
}

TEST(ResourceTable, FindsByTypeAndId)
{
    const unsigned char a[] = {1, 2, 3};
    const unsigned char b[] = {4};
    // Both entries share id 11, so only the type tells them apart; a lookup by id alone would
    // return the PNG for "256".
    const pers::EmbeddedResource table[] = {{"PNG", 11, a, 3}, {"256", 11, b, 1}};
    EXPECT_EQ(pers::findResource(table, "256", 11), &table[1]);
    EXPECT_EQ(pers::findResource(table, "PNG", 11), &table[0]);
    EXPECT_EQ(pers::findResource(table, "PNG", 12), nullptr);
    // Types are compared exactly, so the lower-case name finds nothing.
    EXPECT_EQ(pers::findResource(table, "png", 11), nullptr);
    // An empty table skips the loop and gives null.
    EXPECT_EQ(pers::findResource({}, "PNG", 11), nullptr);
}
