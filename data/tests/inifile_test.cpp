/*
 * Checks an INI store that keeps sections and keys in the order of their first write and finds
 * names without regard to case or outer blanks. Most tests fill a store by write calls or
 * loadFromBytes(), query it, and often pass toBytes() to a second store to prove that the text
 * form loses nothing. Numbers are read and written with a decimal point whatever the default
 * locale is. Names that the line format could not carry are refused at the write, so a saved file
 * reads back with the same sections and keys.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "IniFile.h"

TEST(IniFile, KeepsFirstWriteOrderAndWritesCrLf)
{
    TQevIniFile ini;
    ini.writeString("Zeta", "b", "1");
    ini.writeString("Alpha", "N cilindri", "4");
    ini.writeString("zeta", "A", "2");
    ini.writeString("ZETA", "B", "3"); // same key, place kept, first spelling kept
    EXPECT_EQ(ini.sections(), QStringList({"Zeta", "Alpha"}));
    EXPECT_EQ(ini.keys("zeta"), QStringList({"b", "A"}));
    // A blank line stands between sections but not after the last one, and a rewritten key takes
    // the new value in its old place.
    EXPECT_EQ(ini.toBytes(), QByteArray("[Zeta]\r\nb=3\r\nA=2\r\n\r\n[Alpha]\r\nN cilindri=4\r\n"));
}

TEST(IniFile, ReadsCaseInsensitivelyAndIgnoresJunk)
{
    TQevIniFile ini;
    // Lines before the first header belong to no section and are dropped, as are comments and
    // lines without an equals sign. The second header differs only in case and continues the first
    // section. On loading, the first of two equal keys wins, whereas a later writeString replaces
    // the value.
    ini.loadFromBytes("DECRYPTED_QNDR_FILE\r\nstray=1\r\n[Generale]\r\n  N cilindri = 6 \r\n; note=1\r\n"
                      "no equals sign\r\nDescrizAuto=Norvia =Talmo\n[GENERALE]\r\nValvole=16\r\nn CILINDRI=8\r\n"
                      "[Empty]");
    EXPECT_EQ(ini.sections(), QStringList({"Generale", "Empty"}));
    EXPECT_EQ(ini.readInteger("generale", "N CILINDRI", -1), 6); // first one counts
    // Only the first equals sign separates key from value; a later one is part of the text.
    EXPECT_EQ(ini.readString("Generale", "descrizauto"), "Norvia =Talmo");
    EXPECT_EQ(ini.readInteger("Generale", "Valvole"), 16);
    EXPECT_FALSE(ini.valueExists("Generale", "stray"));
    EXPECT_FALSE(ini.valueExists("Generale", "; note"));
    // A header with no keys and no line end after it still makes a section.
    EXPECT_TRUE(ini.sectionExists("empty"));
}

TEST(IniFile, NumbersFollowNoLocale)
{
    // A default-constructed QLocale copies the current default, which is put back at the end
    // because it applies to the whole process.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    TQevIniFile ini;
    ini.loadFromBytes("[S]\nint=-12\nhex=0x1F\nneg=0xFFFFFFFE\nfrac=12.5\ncomma=12,5\nword=abc\nbig=4294967296\n"
                      "exp=2.5e+06\nempty=\nboth=1,234.5\n");
    struct Case {
        const char *key;
        int integer;
        double real;
    };
    // A value that is no number gives the default the caller passes (here 0 / 1 and -1.0).
    const Case cases[] = {{"int", -12, -12},  {"hex", 31, -1}, {"neg", -2, -1},          {"frac", 0, 12.5},
                          {"comma", 0, 12.5}, {"word", 0, -1}, {"big", 0, 4294967296.0}, {"exp", 0, 2.5e6},
                          {"empty", 0, -1},   {"both", 0, -1}, {"missing", 0, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.readInteger("S", c.key, 0), c.integer);
        // An expected 0 could be either a parsed value or the default. Reading again with 1 as the
        // default settles that it is the default.
        if (c.integer == 0) {
            EXPECT_EQ(ini.readInteger("S", c.key, 1), 1);
        }
        EXPECT_DOUBLE_EQ(ini.readFloat("S", c.key, -1.0), c.real);
    }
    ini.writeFloat("S", "w", 12.5);
    ini.writeFloat("S", "small", 0.1);
    EXPECT_EQ(ini.readString("S", "w"), "12.5");
    // The text is the short form "0.1", not the long expansion of the nearest double, and it still
    // reads back to the same value.
    EXPECT_EQ(ini.readString("S", "small"), "0.1");
    EXPECT_DOUBLE_EQ(ini.readFloat("S", "small"), 0.1);
    ini.writeBool("S", "b", true);
    EXPECT_TRUE(ini.readBool("S", "b"));
    EXPECT_TRUE(ini.readBool("S", "word", true));
    QLocale::setDefault(saved);
}

TEST(IniFile, EraseAndDelete)
{
    TQevIniFile ini;
    ini.writeInteger("A", "k1", 1);
    ini.writeInteger("A", "k2", 2);
    ini.writeInteger("A", "k3", 3);
    ini.writeInteger("B", "k", 4);
    ini.writeInteger("C", "k", 5);
    ini.deleteKey("a", "K2");
    EXPECT_EQ(ini.keys("A"), QStringList({"k1", "k3"}));
    // Removing a key from the middle moves the later ones up, so k3 must still be found with its
    // own value. The same holds for section C once B is erased.
    EXPECT_EQ(ini.readInteger("A", "k3"), 3);
    ini.eraseSection("b");
    EXPECT_EQ(ini.sections(), QStringList({"A", "C"}));
    EXPECT_EQ(ini.readInteger("C", "k"), 5);
    ini.writeInteger("B", "k", 6); // comes back at the end
    EXPECT_EQ(ini.sections(), QStringList({"A", "C", "B"}));
    const QByteArray before = ini.toBytes();
    // Deleting what does not exist changes nothing, not even by creating the section it names.
    ini.deleteKey("missing", "k");
    ini.deleteKey("A", "missing");
    ini.eraseSection("missing");
    EXPECT_EQ(ini.toBytes(), before);
}

// A name the file cannot carry is refused and spoils nothing; every other
// name reads back the same after a save and a load.
TEST(IniFile, NamesReadBackTheSameAfterASaveAndALoad)
{
    struct Case {
        const char *section;
        const char *key;
        bool writable;
    };
    // The refused names would change meaning in the file: "a=b" would split at its first equals
    // sign, ";comment" would become a comment, "[T]" would start a line with a bracket, and "S]x"
    // would close its header early. The same characters are accepted where the reader does not act
    // on them, such as the bracket inside "k[0]".
    const Case cases[] = {
        {"S", "a=b", false},     {"S", ";comment", false}, {"S", "[T]", false},       {"S]x", "k", false},
        {"S", "", false},        {"S", " \t ", false},     {"S", "N cilindri", true}, {"S", "k;v", true},
        {"S", "k[0]", true},     {"[S", "k", true},        {"S[1", "k", true},        {" S ", " pad ", true},
        {"S", "v\xe0lue", true},
    };
    TQevIniFile ini;
    ini.writeInteger("S", "a", 1);
    for (const Case &c : cases) {
        const QString section = QString::fromLatin1(c.section), key = QString::fromLatin1(c.key);
        // The write reports a refusal through its result, and isWritableName must give the same
        // answer beforehand.
        EXPECT_EQ(ini.writeInteger(section, key, 2), c.writable) << c.section << " / " << c.key;
        EXPECT_EQ(TQevIniFile::isWritableName(section, key), c.writable) << c.section << " / " << c.key;
    }
    TQevIniFile back;
    back.loadFromBytes(ini.toBytes());
    EXPECT_EQ(back.readString("S", "a"), "1");  // its neighbours left it alone
    for (const Case &c : cases) {
        if (!c.writable)
            continue;
        const QString section = QString::fromLatin1(c.section), key = QString::fromLatin1(c.key);
        EXPECT_EQ(back.readInteger(section, key, -1), 2) << c.section << " / " << c.key;
        EXPECT_EQ(ini.readInteger(section, key, -1), 2) << c.section << " / " << c.key;
    }
    EXPECT_EQ(back.keys("S"), ini.keys("S"));
    EXPECT_EQ(back.sections(), ini.sections());
}

// Names are trimmed alike when written and when looked up.
TEST(IniFile, NamesAreTrimmedAlikeOnWriteAndLookup)
{
    TQevIniFile ini;
    ASSERT_TRUE(ini.writeString(" S\t", "\tk ", "v"));
    EXPECT_EQ(ini.sections(), QStringList({"S"}));
    EXPECT_EQ(ini.keys("S"), QStringList({"k"}));
    for (const char *section : {"S", " S", "S\t", "s "}) {
        for (const char *key : {"k", " k", "K\t"}) {
            EXPECT_TRUE(ini.valueExists(section, key)) << section << "/" << key;
            EXPECT_EQ(ini.readString(section, key), "v");
        }
    }
    ini.deleteKey(" s ", " K ");
    EXPECT_FALSE(ini.valueExists("S", "k"));
    ini.eraseSection("\tS");
    EXPECT_TRUE(ini.isEmpty());
}

TEST(IniFile, EightBitTextAndLineBreaksStayInTheirLine)
{
    TQevIniFile ini;
    ini.writeString("S", "Città", QString::fromUtf8("€ 5 — àè"));
    // Each line break character becomes one space, so CR LF turns into two and a lone LF into one.
    // Otherwise the value would open a section of its own on the next load.
    ini.writeString("S", "two", "line\r\n[Injected]\nx=1");
    const QByteArray bytes = ini.toBytes();
    // The bytes are Windows-1252: 0x80 is the euro sign and 0x97 the long dash, which Latin-1 does
    // not have.
    EXPECT_TRUE(bytes.contains("Citt\xe0=\x80 5 \x97 \xe0\xe8\r\n"));
    TQevIniFile back;
    back.loadFromBytes(bytes);
    EXPECT_EQ(back.sections(), QStringList({"S"}));
    EXPECT_EQ(back.readString("S", QString::fromUtf8("CITTÀ")), QString::fromUtf8("€ 5 — àè"));
    EXPECT_EQ(back.readString("S", "two"), "line  [Injected] x=1");
}

// Whatever line ends a file holds, a load, a save and a reload give the same
// image: the reader ends a line where the writer would.
TEST(IniFile, LineEndsOfEveryKindReadBackAfterASave)
{
    struct Case {
        const char *name;
        QByteArray text;
        QString value;  // of key "k" after the load
    };
    // A lone CR ends a line too. In "k=A\rB\rj=2" the piece "B" has no equals sign and is dropped,
    // while in "k=A\rB=3" it becomes a key of its own.
    const Case cases[] = {
        {"CR LF", "[S]\r\nk=A B\r\nj=2\r\n", "A B"},
        {"lone LF", "[S]\nk=A B\nj=2\n", "A B"},
        {"lone CR", "[S]\rk=A\rB\rj=2\r", "A"},
        {"lone CR then CR LF", "[S]\r\nk=A\rB=3\r\nj=2", "A"},
        {"CR CR LF", "[S]\r\r\nk=A\r\r\nj=2\r\n", "A"},
    };
    for (const Case &c : cases) {
        TQevIniFile first;
        first.loadFromBytes(c.text);
        EXPECT_EQ(first.readString("S", "k"), c.value) << c.name;
        EXPECT_EQ(first.readString("S", "j"), "2") << c.name;
        TQevIniFile again;
        again.loadFromBytes(first.toBytes());
        EXPECT_EQ(again.toBytes(), first.toBytes()) << c.name;
        EXPECT_EQ(again.readString("S", "k"), c.value) << c.name;
    }
}

TEST(IniFile, FileRoundTripAndFailures)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    // The constructor remembers the path even though the file is missing, so updateFile() later
    // knows where to save.
    TQevIniFile ini(path); // no file yet: empty
    EXPECT_TRUE(ini.isEmpty());
    ini.writeString("S", "k", "v");
    ASSERT_TRUE(ini.updateFile());
    TQevIniFile back;
    ASSERT_TRUE(back.loadFromFile(path));
    EXPECT_EQ(back.readString("s", "K"), "v");
    EXPECT_EQ(back.fileName(), path);

    QString error;
    // A failed load empties the store, so values from the earlier file cannot pass for those of
    // the new one.
    EXPECT_FALSE(back.loadFromFile(dir.filePath("none.ini"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(back.isEmpty());
    EXPECT_FALSE(ini.saveToFile(dir.filePath("no/such/folder/a.ini"), &error));
    // Without a file name there is nowhere to save, and that counts as a failure.
    EXPECT_FALSE(TQevIniFile().updateFile());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[S]\r\nk=v\r\n"));
}
