// Encrypted settings files and the user list.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "EncryptedFile.h"
#include "IniFile.h"
#include "LoginUtility.h"

namespace {

// Each test gets its own new temporary folder, removed with the fixture, so no test sees another's
// files. The folder is checked in SetUp, because a failed assertion there skips the test body.
class LoginUtilityTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // The QFile closes when it leaves the scope, so the bytes are on disk before the code under
    // test opens the same path. A failed open ends only this helper, not the test that called it.
    void writeFile(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that can't be opened reads as an empty array, just like an empty file. Callers that
    // care about the difference have to check that the file exists.
    QByteArray readFile(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir m_dir;
};

TEST_F(LoginUtilityTest, SavedIniLoadsBackAndTheFileIsACreatedContainer)
{
    TQevIniFile ini;
    ini.writeString(QStringLiteral("Trace1"), QStringLiteral("Color"), QStringLiteral("255"));
    ini.writeString(QStringLiteral("Trace1"), QStringLiteral("Visible"), QStringLiteral("1"));
    const QString file = path("OscConfig.osc");
    ASSERT_FALSE(QFile::exists(file));
    ASSERT_TRUE(TLoginUtility::SaveEncryptedIni(file, ini));
    const QByteArray bytes = readFile(file);
    EXPECT_TRUE(bytes.startsWith(encryptedFileMagic()));
    EXPECT_FALSE(bytes.contains("Visible"));  // never stored in plain

    TQevIniFile back;
    // The section put in beforehand proves that loading replaces the contents rather than merging
    // into them: after the load only what the file holds may be left.
    back.writeString(QStringLiteral("Old"), QStringLiteral("Key"), QStringLiteral("x"));
    ASSERT_TRUE(TLoginUtility::LoadEncryptedIni(file, back));
    EXPECT_FALSE(back.sectionExists(QStringLiteral("Old")));
    EXPECT_EQ(back.readString(QStringLiteral("Trace1"), QStringLiteral("Color")), QStringLiteral("255"));
    EXPECT_EQ(back.readString(QStringLiteral("Trace1"), QStringLiteral("Visible")), QStringLiteral("1"));
}

TEST_F(LoginUtilityTest, UnreadableFilesGiveFalseAndAnEmptyIni)
{
    // A valid container, used for the truncated case: cut to one byte less than the header, it
    // can't even give a complete header.
    const QByteArray container = EncryptContainer("[U]\r\nUsername=a\r\n");
    const struct {
        const char *name;
        QByteArray bytes;
        bool create;
    } cases[] = {
        {"missing.csc", QByteArray(), false},
        {"plain.csc", "[U]\r\nUsername=a\r\n", true},
        {"cut.csc", container.left(kEncryptedHeaderSize - 1), true},
        {"empty.csc", QByteArray(), true},
        {"foreign.csc", QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(300, 'x'), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.create)
            writeFile(path(c.name), c.bytes);
        // The object starts with a key in it, so an empty one afterwards shows that the failed
        // load cleared it and did not just leave it alone.
        TQevIniFile ini;
        ini.writeString(QStringLiteral("Old"), QStringLiteral("Key"), QStringLiteral("x"));
        QString error;
        EXPECT_FALSE(TLoginUtility::LoadEncryptedIni(path(c.name), ini, &error));
        EXPECT_TRUE(ini.isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST_F(LoginUtilityTest, RefusedSaveLeavesNothingBehind)
{
    TQevIniFile ini;
    ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
    // The parent folders do not exist, so the file cannot be created. The save has to report this
    // through its result and the error text, without making the folders and the file itself.
    const QString file = m_dir.filePath(QStringLiteral("no/such/folder/LoginCheck.csc"));
    QString error;
    EXPECT_FALSE(TLoginUtility::SaveEncryptedIni(file, ini, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(LoginUtilityTest, UsersInFileOrderWithMissingKeysAsNull)
{
    TLoginUtility store(m_dir.path());
    EXPECT_EQ(store.FileName(), QDir(m_dir.path()).filePath(QStringLiteral("LoginCheck.csc")));
    // The sections are deliberately not in alphabetical order and one name comes twice: a reader
    // that sorts the sections, or keys the users by name, would fail the checks below.
    writeFile(store.FileName(), EncryptContainer("[Zeta]\r\nUsername=mario\r\nPassword=secret\r\n"
                                                 "[Alpha]\r\nUsername=luigi\r\n"
                                                 "[Again]\r\nUsername=mario\r\nPassword=other\r\n"));
    ASSERT_TRUE(store.LoadUsers());
    ASSERT_EQ(store.Users().size(), 3);
    EXPECT_EQ(store.Users()[0].Username, QStringLiteral("mario"));
    EXPECT_EQ(store.Users()[0].Password, QStringLiteral("secret"));
    EXPECT_EQ(store.Users()[1].Username, QStringLiteral("luigi"));
    // A missing Password key gives the four-letter text NULL, not a null or empty string, so code
    // that looks for a user without a password has to compare with that text.
    EXPECT_EQ(store.Users()[1].Password, QStringLiteral("NULL"));
    EXPECT_EQ(store.Users()[2].Username, QStringLiteral("mario"));
    // A second load lists the file's users once, not twice.
    ASSERT_TRUE(store.LoadUsers());
    EXPECT_EQ(store.Users().size(), 3);
}

TEST_F(LoginUtilityTest, MissingUserListLoadsNoUser)
{
    TLoginUtility store(m_dir.path());
    // The new folder holds no user list, so the load gives false and the list stays empty.
    EXPECT_FALSE(store.LoadUsers());
    EXPECT_TRUE(store.Users().isEmpty());
}

}  // namespace
