/*
 * Checks a settings object that holds lists of "name=value" entries and saves them through
 * QSettings. The fixture sends the storage to a temporary folder, and make() builds an object with
 * a key name and the default lists but does not load it. Tests act out program starts by saving or
 * destroying one object and loading the next from the same folder.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "QevRegistryData.h"

namespace {

// Points the user's settings at a temporary folder for the whole test.
class RegistryDataTest : public ::testing::Test {
protected:
    // setPath changes a setting of the whole process and affects QSettings objects made
    // afterwards, so it has to run before make(). A fatal failure here keeps the test body from
    // running.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }

    // The last part of the key name becomes the name of the settings file. The lists name the
    // values to load, so they are set before the caller runs Load().
    std::unique_ptr<TQevRegistryData> make()
    {
        auto r = std::make_unique<TQevRegistryData>();
        r->SetKeyName(QStringLiteral("\\Software\\QuendrasilTest"));
        r->SetStringDataList(TQevRegistryData::DefaultStringDataList());
        r->SetIntegerDataList(TQevRegistryData::DefaultIntegerDataList());
        return r;
    }

    // GoogleTest builds a new fixture for each test, so no test sees another's settings. Objects
    // local to a test are destroyed, and may save, before this folder is removed.
    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(RegistryDataTest, FirstLoadGivesDefaultsAndTheNextStartReadsWhatWasSaved)
{
    auto r = make();
    QStringList missing;
    // The handler gets the default by reference and can replace it: ComPort becomes 3, and the
    // next start reads that 3 from the file without a handler.
    r->OnMissingIntegerValue = [&](TQevRegistryData *, const QString &name, int &def) {
        missing.append(name);
        if (name == "ComPort")
            def = 3;
    };
    // Load() reports false because nothing is stored yet, but the defaults are in place all the
    // same.
    EXPECT_FALSE(r->Load());
    EXPECT_EQ(missing.size(), 8);
    EXPECT_EQ(r->GetInteger("Zoom"), 100);
    EXPECT_EQ(r->GetInteger("WinColor"), -1);
    EXPECT_EQ(r->GetInteger("comport"), 3);
    EXPECT_EQ(r->GetString("LanguageName"), "");
    r->SetString("LanguageName", "English.ini");
    r->SetInteger("Zoom", 120);
    r.reset();  // the destructor saves

    // The settings file lives in the temporary folder.
    EXPECT_TRUE(QFile::exists(m_dir.filePath("QuendrasilTest.ini")));
    r = make();
    EXPECT_TRUE(r->Load());
    EXPECT_EQ(r->GetString("LanguageName"), "English.ini");
    EXPECT_EQ(r->GetInteger("Zoom"), 120);
    EXPECT_EQ(r->GetInteger("ComPort"), 3);

    // An emptied text stays empty on the next start.
    r->SetString("LanguageName", "");
    EXPECT_TRUE(r->Save());
    // make() runs before the old object is destroyed and saves once more; Load() follows only
    // after both.
    r = make();
    EXPECT_TRUE(r->Load());
    EXPECT_EQ(r->GetString("LanguageName"), "");
    EXPECT_TRUE(r->StringDataList().contains("LanguageName="));
}

TEST_F(RegistryDataTest, ListsAreCleanedAndNamesAppended)
{
    TQevRegistryData r;
    // Entries without an equals sign are dropped, outer blanks are trimmed, and a value that is no
    // number becomes 0.
    r.SetIntegerDataList({"Zoom", "  Zoom=100  ", "Port=abc", "Neg=-4"});
    EXPECT_EQ(r.IntegerDataList(), QStringList({"Zoom=100", "Port=0", "Neg=-4"}));
    EXPECT_EQ(r.GetInteger("NEG"), -4);
    EXPECT_EQ(r.GetInteger("Unknown"), 0);
    r.SetInteger("Colour", 120);
    EXPECT_EQ(r.IntegerDataList().last(), "Colour=120");
    r.SetStringDataList({"Path = C:\\x ", "junk"});
    EXPECT_EQ(r.StringDataList(), QStringList({"Path = C:\\x"}));
    // Only the ends of a string entry are trimmed. Blanks around the equals sign stay part of the
    // name and the value, so the name here is "Path " with its space.
    EXPECT_EQ(r.GetString("Path "), " C:\\x");
    r.SetStringDataList({"Mode=fast"});
    r.SetString("mode", "slow");  // the listed spelling stays
    EXPECT_EQ(r.StringDataList(), QStringList({"Mode=slow"}));
}

TEST_F(RegistryDataTest, NoKeyNoAccess)
{
    TQevRegistryData r;
    EXPECT_FALSE(r.Load());
    EXPECT_FALSE(r.Save());
    // Nothing but separators and dots leaves no usable name, so this key is refused like an unset
    // one.
    r.SetKeyName("\\..\\.\\");
    EXPECT_FALSE(r.Load());
}
