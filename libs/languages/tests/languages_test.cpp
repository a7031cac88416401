/*
 * Checks the built text tables, both through findText and loadText and by walking kLanguages
 * directly: the three leading texts of each language, lookups that must miss, the capacity limit
 * of the copy, and that the languages hold the same ids. Several expectations quote real texts and
 * ids, so editing the text source can require a change here.
 */
#include <gtest/gtest.h>

#include <string>

#include "LanguageTables.h"

using namespace languages;

namespace {
// Turns a null result into an empty string, because building a u16string from null is undefined.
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
    // -1 lies below the range and 11 is an id without an entry. The last two lie past the last
    // language: with two languages, the final one splits into language 2, id 63, a usable id in a
    // language that does not exist.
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
    // Capacity 1 has room for the terminator only, so buf[1] keeps the 't' of the earlier copy.
    EXPECT_EQ(loadText(0, buf, 1), 0);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[1], 't');  // untouched beyond the capacity
    EXPECT_EQ(loadText(0, buf, 0), 0);
    EXPECT_EQ(loadText(0, nullptr, 8), 0);
    EXPECT_EQ(loadText(11, buf, 8), 0);
    EXPECT_EQ(buf[0], 0);
}

// Every text exists in every language, is not empty, and can be shown by a
// Windows-1252 user interface (the code page both tables declare).
TEST(LanguageTables, EveryLanguageHasTheSameTextsInItsCodePage)
{
    // The characters that Windows-1252 places in 0x80 to 0x9F; their Unicode values lie above
    // 0xFF, so the c < 0x100 test would reject them.
    const std::u16string cp1252Extra = u"\u20ac\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039\u0152"
                                       u"\u017d\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a"
                                       u"\u0153\u017e\u0178";
    ASSERT_GE(kLanguageCount, 2);
    const LanguageTable &first = kLanguages[0];
    EXPECT_GT(first.count, 700);
    for (int l = 0; l < kLanguageCount; ++l) {
        const LanguageTable &table = kLanguages[l];
        // Must stop the test on a mismatch, since the loop indexes both tables with the same i.
        ASSERT_EQ(table.count, first.count) << "language " << l;
        for (int32_t i = 0; i < table.count; ++i) {
            EXPECT_EQ(table.entries[i].id, first.entries[i].id) << "language " << l;
            const std::u16string text(table.entries[i].text);
            EXPECT_FALSE(text.empty()) << "text " << table.entries[i].id << " of language " << l;
            for (char16_t c : text)
                EXPECT_TRUE(c < 0x100 || cp1252Extra.find(c) != std::u16string::npos)
                    << "text " << table.entries[i].id << " of language " << l;
        }
    }
    // The language menu's caption has an id of its own.
    EXPECT_EQ(textOf(1104), u"Lingua");
    EXPECT_EQ(textOf(1104 + kTextsPerLanguage), u"Language");
}
