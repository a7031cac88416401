// The scramble and unscramble commands of the qevfile tool, run as a user
// would run them.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ConfigFile.h"
#include "QevFileTool.h"

namespace {

// Starts the built tool on files in a temporary folder and checks its exit codes, error texts and
// output files. The expected scrambled bytes come from qev::scrambler::scramble called in the test
// process, so the tool is held to the library and not to stored samples. readAll and writeAll move
// bytes without text conversion, which lets binary content be compared exactly. The failure tests
// also check that the output file they named does not exist.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A text in place of an empty result, so that a file that cannot be opened is not taken for an
    // empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    // WriteOnly empties an existing file, so the loops below can reuse one name without keeping
    // the tail of a longer earlier text.
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

using qevtest::qevfile;
using qevtest::ToolRun;

class QevFileScramble : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running.
        ASSERT_TRUE(QFile::exists(qevtest::kQevFileTool));
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const char *name) const { return dir.filePath(QLatin1StringView(name)); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(QevFileScramble, RoundTripsAnyText)
{
    QByteArray binary;
    // 131 is odd, so any 256 steps in a row give every byte value once (7, 138, 13, ...); 1000
    // steps cover each value at least three times, zero and line ends included.
    for (int i = 0; i < 1000; ++i)
        binary.append(char((i * 131 + 7) & 0xFF));
    const QList<QByteArray> texts = {
        QByteArray(),
        "[Generale]\r\nFlag1=3\r\n",
        "[Sez0000]\r\nPrt0000=2.13\r\nPrt0001=1.0\r\nPrt0002=Linux",
        binary,
    };
    const QByteArray key("Key \xE9/01");  // 8-bit key text
    for (const QByteArray &plain : texts) {
        ASSERT_TRUE(writeAll(path("in.ini"), plain));
        ToolRun r = qevfile({"scramble", QString::fromLatin1(key), path("in.ini"), path("out.cfg")});
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
        EXPECT_EQ(readAll(path("out.cfg")), qev::scrambler::scramble(plain, key));

        r = qevfile({"unscramble", QString::fromLatin1(key), path("out.cfg"), path("back.ini")});
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
        // Unscrambling puts a marker line before the text. The next step shows that scramble
        // leaves it out again, or again.cfg would differ from out.cfg.
        EXPECT_EQ(readAll(path("back.ini")), "DECRYPTED_QNDR_FILE\r\n" + plain);

        // The plain copy scrambles back to the same file.
        r = qevfile({"scramble", QString::fromLatin1(key), path("back.ini"), path("again.cfg")});
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
        EXPECT_EQ(readAll(path("again.cfg")), readAll(path("out.cfg")));
    }
}

TEST_F(QevFileScramble, FailuresWriteNoOutput)
{
    ASSERT_TRUE(writeAll(path("in.ini"), "[A]\r\nB=1\r\n"));
    const QList<QStringList> failing = {
        {"scramble", "key", path("missing.ini"), path("out")},
        {"unscramble", "key", path("missing.cfg"), path("out")},
        {"scramble", "key", path("in.ini"), path("no/such/folder/out")},
        {"scramble", "", path("in.ini"), path("out")},
        {"unscramble", QString(50, 'k'), path("in.ini"), path("out")},
    };
    for (const QStringList &args : failing) {
        const ToolRun r = qevfile(args);
        EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.trimmed().isEmpty()) << args.join(' ').toStdString();
    }
    // One check after the loop is enough: a file left by an earlier run under this name would
    // still be there.
    EXPECT_FALSE(QFile::exists(path("out")));
    EXPECT_EQ(qevfile({"scramble", "key", path("in.ini")}).exitCode, 2);  // too few arguments
}

// The key from a file: the same output as the key on the command line; the
// file's line end is not part of the key.
TEST_F(QevFileScramble, TakesTheKeyFromAFile)
{
    const QByteArray key("Key \xE9/01");
    const QByteArray plain("[Generale]\r\nFlag1=3\r\n");
    ASSERT_TRUE(writeAll(path("in.ini"), plain));
    // All four files must yield the same key: the tool cuts at the first '\n' and then drops one
    // '\r', so a second line is ignored too.
    for (const QByteArray &line : {key, key + "\n", key + "\r\n", key + "\r\nsecond line"}) {
        ASSERT_TRUE(writeAll(path("key.txt"), line));
        ToolRun r = qevfile({"scramble", "--key-file", path("key.txt"), path("in.ini"), path("out.cfg")});
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
        EXPECT_EQ(readAll(path("out.cfg")), qev::scrambler::scramble(plain, key));
        r = qevfile({"unscramble", "--key-file", path("key.txt"), path("out.cfg"), path("back.ini")});
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
        EXPECT_EQ(readAll(path("back.ini")), "DECRYPTED_QNDR_FILE\r\n" + plain);
    }
    EXPECT_EQ(qevfile({"scramble", "--key-file", path("missing.txt"), path("in.ini"), path("x")}).exitCode, 1);
    // Cut at its '\n' and rid of the '\r', this file leaves no key text; the run must end as a
    // failed operation (1), not as a bad command line (2).
    ASSERT_TRUE(writeAll(path("empty.txt"), "\r\n"));
    EXPECT_EQ(qevfile({"scramble", "--key-file", path("empty.txt"), path("in.ini"), path("x")}).exitCode, 1);
    EXPECT_FALSE(QFile::exists(path("x")));
}

// A cut scrambled file is refused, not unscrambled into a shorter copy.
TEST_F(QevFileScramble, RefusesACutFile)
{
    const QByteArray scrambled = qev::scrambler::scramble("[Sez0000]\r\nPrt0000=2.13\r\n", "key");
    ASSERT_TRUE(writeAll(path("cut.cfg"), scrambled.chopped(1)));
    const ToolRun r = qevfile({"unscramble", "key", path("cut.cfg"), path("out.ini")});
    EXPECT_EQ(r.exitCode, 1);
    // Exit code 1 covers other failures too, so the word in the message shows that the missing
    // last byte was the reason.
    EXPECT_TRUE(r.err.contains(QLatin1String("cut"))) << qPrintable(r.err);
    EXPECT_FALSE(QFile::exists(path("out.ini")));
}
