#include <gtest/gtest.h>

#include <string>

#include "LanguageTables.h"

using namespace languages;

namespace {
std::u16string textOf(int32_t resource)
{
    const char16_t *t = findText(resource);
    return t ? std::u16string(t) : std::u16string();
}
}  // namespace

TEST(LanguageTables, EveryLanguageHasNameCharsetAndCodePage)
{
    ASSERT_EQ(kLanguageCount, 2);
    EXPECT_EQ(textOf(0), u"Italiano");
    EXPECT_EQ(textOf(kTextsPerLanguage), u"English");
    for (int l = 0; l < kLanguageCount; ++l) {
        EXPECT_EQ(textOf(1 + l * kTextsPerLanguage), u"0");
        EXPECT_EQ(textOf(2 + l * kTextsPerLanguage), u"1252");
    }
    EXPECT_EQ(textOf(531), u"La centralina \u00e8 impostata per gli iniettori di tipo");
    EXPECT_EQ(textOf(63 + kTextsPerLanguage), u"Retry?");
}

TEST(LanguageTables, MissingResourcesGiveNothing)
{
    for (int32_t r : {-1, 11, kTextsPerLanguage * kLanguageCount, kTextsPerLanguage * kLanguageCount + 63})
        EXPECT_EQ(findText(r), nullptr) << r;
}

TEST(LanguageTables, LoadTextNeverWritesPastTheCapacity)
{
    uint16_t buf[8];
    for (auto &c : buf)
        c = 0xEEEE;
    // "Italiano" has 8 characters: 5 of them and the terminator fit in 6.
    EXPECT_EQ(loadText(0, buf, 6), 5);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t *>(buf)), u"Itali");
    EXPECT_EQ(buf[6], 0xEEEE);
    EXPECT_EQ(loadText(0, buf, 1), 0);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[1], 't');  // untouched beyond the capacity
    EXPECT_EQ(loadText(0, buf, 0), 0);
    EXPECT_EQ(loadText(0, nullptr, 8), 0);
    EXPECT_EQ(loadText(11, buf, 8), 0);
    EXPECT_EQ(buf[0], 0);
}
