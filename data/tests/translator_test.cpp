/*
 * Loads language libraries through a translator and checks the texts, language names, character
 * sets and code pages it returns, as well as its own built-in texts when no library can be loaded.
 * Each test gets a new translator, but the search folder is static and shared, so it is set before
 * loading and reset after each test. The real library provides known Italian and English texts.
 * The fake ones answer with the resource number asked for, which exposes the numbering, and offer
 * counts and settings that must be corrected or ignored.
 */
#include <gtest/gtest.h>

#include "LibraryLoader.h"
#include "Translator.h"

namespace {

class TranslatorTest : public ::testing::Test {
protected:
    void TearDown() override { qev::LibraryLoader::setSearchFolder(QString()); }

    // A failed assertion here leaves only this helper, not the calling test, which goes on with
    // whatever the translator then holds.
    void load(const char *folder, const char *name)
    {
        qev::LibraryLoader::setSearchFolder(QString::fromUtf8(folder));
        tr.SetDllName(QString::fromUtf8(name));
        ASSERT_TRUE(tr.LoadLanguageLibrary()) << qPrintable(tr.ErrorString());
    }

    TTranslator tr;
};

}  // namespace

TEST_F(TranslatorTest, ReadsItalianAndEnglishFromTheLanguageLibrary)
{
    load(QEV_BIN_DIR, "Languages.dll");
    EXPECT_EQ(tr.LanguageCount(), 2);
    EXPECT_EQ(tr.GetLanguageName(0), "Italiano");
    EXPECT_EQ(tr.GetLanguageName(1), "English");
    EXPECT_EQ(tr.GetString(63), "Riprovare?");
    EXPECT_EQ(tr.GetString(31, 4), "Conn");
    EXPECT_EQ(tr.GetString(531), QString::fromUtf8("La centralina è impostata per gli iniettori di tipo"));
    tr.SetLanguage(1);
    EXPECT_EQ(tr.GetString(63), "Retry?");
    EXPECT_EQ(tr.CharSet(), 0);
    EXPECT_EQ(tr.CodePage(), 1252);
    EXPECT_EQ(tr.GetString(11), "");  // an id without a text
    // The handler is asked only for ids without a text, and what it puts into text is returned
    // instead of the empty string.
    tr.OnMissingString = [](TTranslator *, int id, QString &text) { text = QStringLiteral("missing %1").arg(id); };
    EXPECT_EQ(tr.GetString(11), "missing 11");
    // A language's name is its text 0, so an index past the last language reports id 0 as missing.
    EXPECT_EQ(tr.GetLanguageName(2), "missing 0");
}

TEST_F(TranslatorTest, OwnTextsServeWithoutTheLibrary)
{
    qev::LibraryLoader::setSearchFolder(QStringLiteral(QEV_BIN_DIR "/no-such-folder"));
    tr.SetDllName(QStringLiteral("Languages.dll"));
    EXPECT_FALSE(tr.LoadLanguageLibrary());
    EXPECT_FALSE(tr.ErrorString().isEmpty());
    EXPECT_EQ(tr.LanguageCount(), 1);
    EXPECT_EQ(tr.GetLanguageName(0), "English");
    EXPECT_EQ(tr.GetString(473), "The configuration file cannot be read.");
    tr.SetLanguage(1);  // out of range: ignored
    EXPECT_EQ(tr.Language(), 0);
}

TEST_F(TranslatorTest, OwnTextsMatchTheLibrarysEnglish)
{
    // Never loads a library, so it answers from the built-in texts. They must be kept equal to the
    // library's English, id by id.
    TTranslator own;
    load(QEV_BIN_DIR, "Languages.dll");
    tr.SetLanguage(1);
    for (int id :
         {0, 31, 42, 43, 44, 45, 46, 47, 52, 63, 222, 467, 468, 469, 470, 471, 472, 473, 474, 475, 476, 530, 531, 1098})
        EXPECT_EQ(own.GetString(id), tr.GetString(id)) << id;
}

TEST_F(TranslatorTest, NumbersResourcesByLanguageAndClampsTheLanguage)
{
    tr.SetDllName(QStringLiteral("Languages.dll"));
    load(QEV_TESTLIBS_DIR, "FakeLanguages3x1000.dll");
    EXPECT_EQ(tr.LanguageCount(), 3);
    EXPECT_EQ(tr.TextsPerLanguage(), 1000);
    tr.SetLanguage(2);
    // The resource number is language * texts per language + id: 2 * 1000 + 25 = 2025.
    EXPECT_EQ(tr.GetString(25), "T2025");
    EXPECT_EQ(tr.GetLanguageName(1), "T1000");
    tr.SetLanguage(3);  // not below the count: nothing changes
    EXPECT_EQ(tr.Language(), 2);

    // Two languages and no text count: language 2 becomes 1, one text each.
    load(QEV_TESTLIBS_DIR, "FakeLanguagesNoStrings.dll");
    EXPECT_EQ(tr.Language(), 1);
    EXPECT_EQ(tr.TextsPerLanguage(), 1);
    // With one text per language this is 1 * 1 + 25 = 26. The id is not checked against the text
    // count.
    EXPECT_EQ(tr.GetString(25), "T26");

    // Counts below 1 (a low byte of 0, a negative count) count as 1.
    load(QEV_TESTLIBS_DIR, "FakeLanguagesZero.dll");
    EXPECT_EQ(tr.LanguageCount(), 1);
    EXPECT_EQ(tr.TextsPerLanguage(), 1);
    EXPECT_EQ(tr.Language(), 0);
}

TEST_F(TranslatorTest, TakesOnlyValidCharacterSetsAndCodePages)
{
    load(QEV_TESTLIBS_DIR, "FakeLanguages3x1000.dll");
    // The order matters: a rejected setting leaves the value of the language chosen before, so an
    // accepted one has to come first.
    tr.SetLanguage(0);
    EXPECT_EQ(tr.CharSet(), 0);
    tr.SetLanguage(1);  // "abc": kept
    EXPECT_EQ(tr.CharSet(), 0);
    tr.SetLanguage(2);  // "3" is no accepted set, 99999 no code page: both kept
    EXPECT_EQ(tr.CharSet(), 0);
    EXPECT_EQ(tr.CodePage(), 1252);
}

TEST_F(TranslatorTest, EightBitTextsGoThroughTheCodePage)
{
    load(QEV_BIN_DIR, "Languages.dll");
    tr.SetIsUnicode(false);
    // The accented letter lies outside ASCII, so a wrong code page would show here, while plain
    // letters could hide it.
    EXPECT_EQ(tr.GetString(531), QString::fromUtf8("La centralina è impostata per gli iniettori di tipo"));
}
