#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>

#include "ConfigFile.h"
#include "configfile_testfiles.h"
#include "EncryptedFile.h"
#include "IniFile.h"
#include "Personalisation.h"

namespace sc = qev::scrambler;

namespace {

const QByteArray kKey("TestKey-01");
const QByteArray kHeader("ENCRYPTED_QNDR_FILE\r\n");
const QByteArray kPlainHeader("DECRYPTED_QNDR_FILE\r\n");

QString fixture(const char *name)
{
    return QStringLiteral(QEV_TEST_DATA "/configfile/") + QLatin1StringView(name);
}

class ConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(cf.SetScrambleKey(kKey));
    }
    QString path(const char *name) const { return dir.filePath(QLatin1StringView(name)); }

    QTemporaryDir dir;
    TConfigFile cf;
};

}  // namespace

// Round trips over texts that exercise both modes of the scrambler.
TEST(Scrambler, RoundTripsEveryKindOfText)
{
    const QByteArray binary = [] {
        QByteArray b;
        for (int i = 0; i < 600; ++i)
            b.append(char((i * 37 + 11) & 0xFF));
        return b;
    }();
    const QList<QByteArray> texts = {
        QByteArray(),
        "[Generale]\r\nFlag1=3\r\n",                                  // no "Prt0"
        "[Sez0000]\r\nPrt0000=2.13\r\nPrt0001=1.0\r\nX=1\r\n",        // "Prt0" lines
        "Prt0000=a\rb\nc\r\n\r\nPrt0=\r\r\n",                        // lone CR / LF and empty lines in mode B
        "A=1\r\nPrt0002=Linux",                                       // last line without CR LF, ends in mode B
        "Prt0\r\n",                                                   // mode B holds only the line end
        "Prt0\r",                                                     // cut before the LF
        QByteArray("K=\0\xFF\x80Prt0\0\r\n", 13),                     // 8-bit and NUL bytes
        "ENCRYPTED_QNDR_FILE data that is not a marker line\r\n",     // marker text as data
        binary,
    };
    for (const QByteArray &key : {QByteArray("k"), kKey, QByteArray(49, '\xE9')}) {
        for (const QByteArray &plain : texts) {
            const QByteArray scrambled = sc::scramble(plain, key);
            ASSERT_TRUE(scrambled.startsWith(kHeader));
            EXPECT_EQ(sc::unscramble(scrambled, key), plain) << plain.toHex().constData();
            // A plain copy with its marker line scrambles to the same file.
            EXPECT_EQ(sc::scramble(kPlainHeader + plain, key), scrambled);
        }
    }
}

// Expected bytes worked out independently of this code.
TEST(Scrambler, MatchesTheFileFormatByteForByte)
{
    // "Prt0" switches to the chained mode after the '0'; its line end is
    // repeated in the plain mode; "Z" is plain again.
    EXPECT_EQ(sc::scramble("Prt0x\r\nZ", "AB"), kHeader + QByteArray::fromHex("11f6702058c87b05027a"));
    EXPECT_EQ(sc::scramble("A=1\r\nPrt0001=abc\r\nB=2\r\n", "Key"),
              kHeader + QByteArray::fromHex("0af7d5555a29e4e0f8b09a0ddd8868b05d1b555a3baba6c5ba"));
    // A whole configuration file.
    EXPECT_EQ(sc::scramble(readAll(fixture("vehicle.ini")), kKey), readAll(fixture("vehicle.qcfg")));
}

TEST(Scrambler, SizeRules)
{
    // Without "Prt0" every byte is coded alone: the marker line is all that is added.
    const QByteArray plain("[Generale]\r\nFlag1=3\r\nPrt=1\r\nPrt1=2\r\n");
    EXPECT_EQ(sc::scramble(plain, kKey).size(), plain.size() + 21);
    // Each line from "Prt0" on adds its CR LF once more.
    const QByteArray one("[Sez0000]\r\nPrt0001=1.0.0.0\r\n");
    EXPECT_EQ(sc::scramble(one, kKey).size(), one.size() + 23);
    const QByteArray two = one + "Prt0002=Linux\r\nX=1\r\n";
    EXPECT_EQ(sc::scramble(two, kKey).size(), two.size() + 25);
}

TEST(Scrambler, DecodesAFileWithoutMarkerFromItsFirstByte)
{
    const QByteArray plain("[Generale]\r\nPrt0000=1\r\nFlag1=3\r\n");
    const QByteArray body = sc::scramble(plain, kKey).mid(21);
    EXPECT_EQ(sc::unscramble(body, kKey), plain);
    // The marker must be the whole first line: anything else is data.
    const QByteArray notMarker = "ENCRYPTED_QNDR_FILEX\r\n" + body;
    EXPECT_EQ(sc::unscramble(notMarker, kKey), sc::unscramble(kHeader + notMarker, kKey));
}

TEST(Scrambler, CodedBlanksRightAfterTheMarkerAreData)
{
    // With key "A" the first key byte is 0x41: these plain bytes code to
    // LF, CR, space and tab.
    for (const char first : {char(0x0A ^ 0x41), char(0x0D ^ 0x41), char(0x20 ^ 0x41), char(0x09 ^ 0x41)}) {
        const QByteArray plain = QByteArray(1, first) + "=1\r\n";
        const QByteArray scrambled = sc::scramble(plain, "A");
        ASSERT_EQ(quint8(scrambled.at(21)) ^ 0x41, quint8(first));
        EXPECT_EQ(sc::unscramble(scrambled, "A"), plain);
    }
}

// The functions refuse an unusable key themselves (no division by an empty key).
TEST(Scrambler, RefusesAnEmptyOrOverlongKey)
{
    const QByteArray scrambled = sc::scramble("[Generale]\r\n", kKey);
    for (const QByteArray &key : {QByteArray(), QByteArray(""), QByteArray(50, 'k')}) {
        EXPECT_TRUE(sc::scramble("[Generale]\r\n", key).isNull());
        EXPECT_TRUE(sc::unscramble(scrambled, key).isNull());
        EXPECT_TRUE(sc::unscrambleToPlainFile(scrambled, key).isNull());
        QByteArray plain("x");
        EXPECT_FALSE(sc::unscrambleWhole(scrambled, key, &plain));
        EXPECT_TRUE(plain.isEmpty());
    }
}

// A text cut inside the repeated line end of a chained line does not
// unscramble whole; the whole text does.
TEST(Scrambler, ACutTextDoesNotUnscrambleWhole)
{
    const QByteArray plainText("[Sez0000]\r\nPrt0000=2.13\r\n");
    const QByteArray scrambled = sc::scramble(plainText, kKey);
    QByteArray plain;
    ASSERT_TRUE(sc::unscrambleWhole(scrambled, kKey, &plain));
    EXPECT_EQ(plain, plainText);
    for (int cut : {1, 2}) {
        EXPECT_FALSE(sc::unscrambleWhole(scrambled.chopped(cut), kKey, &plain)) << cut;
        EXPECT_TRUE(plain.isEmpty());
    }
}

TEST_F(ConfigFileTest, ScrambleKeyRules)
{
    const QByteArray plain("[A]\r\nB=1\r\n");
    EXPECT_FALSE(cf.SetScrambleKey(QByteArray(50, 'x')));
    EXPECT_FALSE(cf.SetScrambleKey(""));
    // The previous key still scrambles.
    ASSERT_TRUE(writeAll(path("plain.ini"), plain));
    ASSERT_TRUE(cf.ScrambleConfigurationFile(path("plain.ini"), path("out.cfg")));
    EXPECT_EQ(readAll(path("out.cfg")), sc::scramble(plain, kKey));
    EXPECT_TRUE(cf.SetScrambleKey(QByteArray(49, 'x')));

    TConfigFile fresh;  // no key yet: nothing can be scrambled
    EXPECT_FALSE(fresh.ScrambleConfigurationFile(path("plain.ini"), path("none.cfg")));
    EXPECT_FALSE(QFile::exists(path("none.cfg")));
}

TEST_F(ConfigFileTest, FileForms)
{
    const QByteArray plain = readAll(fixture("vehicle.ini"));
    ASSERT_TRUE(cf.UnscrambleFile(fixture("vehicle.qcfg"), path("plain.ini")));
    EXPECT_EQ(readAll(path("plain.ini")), kPlainHeader + plain);
    // Scrambling the plain copy gives the file back.
    ASSERT_TRUE(cf.ScrambleConfigurationFile(path("plain.ini"), path("again.qcfg")));
    EXPECT_EQ(readAll(path("again.qcfg")), readAll(fixture("vehicle.qcfg")));
    // From memory: the plain text alone.
    const QByteArray scrambled = readAll(fixture("vehicle.qcfg"));
    ASSERT_TRUE(cf.UnscrambleFromMemory(scrambled, path("memory.ini")));
    EXPECT_EQ(readAll(path("memory.ini")), plain);
    EXPECT_FALSE(cf.UnscrambleFromMemory(QByteArrayView(), path("null.ini")));
    EXPECT_FALSE(cf.UnscrambleFromMemory(scrambled, QString()));

    // A file that cannot be read or written: false, and no target is made.
    EXPECT_FALSE(cf.UnscrambleFile(path("missing.qcfg"), path("x.ini")));
    EXPECT_FALSE(cf.ScrambleConfigurationFile(path("missing.ini"), path("x.qcfg")));
    EXPECT_FALSE(cf.ScrambleConfigurationFile(path("plain.ini"), path("no/such/folder/x.qcfg")));
    EXPECT_FALSE(cf.UnscrambleFile(dir.path(), path("x.ini")));  // a folder is no file
    // A cut file is not unscrambled into a shorter copy.
    ASSERT_TRUE(writeAll(path("cut.qcfg"), scrambled.chopped(1)));
    EXPECT_FALSE(cf.UnscrambleFile(path("cut.qcfg"), path("x.ini")));
    EXPECT_FALSE(cf.UnscrambleFromMemory(scrambled.chopped(1), path("x.ini")));
    EXPECT_FALSE(QFile::exists(path("x.ini")));
    EXPECT_FALSE(QFile::exists(path("x.qcfg")));
}

TEST_F(ConfigFileTest, WrappersWithoutAnOpenIniDoNothing)
{
    int i = 7;
    bool b = true;
    QByteArray s("keep");
    cf.WriteIniInteger(3, "Flag1", "Generale");
    EXPECT_FALSE(cf.ReadIniInteger(i, "Flag1", "Generale"));
    EXPECT_FALSE(cf.ReadIniBool(b, "Ufficiale", "Generale"));
    EXPECT_FALSE(cf.ReadIniString(s, "Euro", "Generale", 11));
    EXPECT_EQ(i, 7);
    EXPECT_TRUE(b);
    EXPECT_EQ(s, "keep");
    EXPECT_EQ(cf.Ini(), nullptr);
}

TEST_F(ConfigFileTest, WrapperRules)
{
    ASSERT_TRUE(cf.OpenConfigurationIni(false));
    cf.WriteIniInteger(-40, "RifGiri0", "RiferimentiGiri");
    cf.WriteIniString(QByteArray("not a number"), "RifGiri1", "RiferimentiGiri");
    cf.WriteIniBool(true, "Ufficiale", "Generale");
    cf.WriteIniString(QByteArray("0123456789ABCDE"), "Euro", "Generale");
    cf.WriteIniString(QByteArray("Tarv\xEBn"), "DescrizAuto", "Generale");

    int i = 99;
    EXPECT_FALSE(cf.ReadIniInteger(i, "RifGiri2", "RiferimentiGiri"));  // absent: the caller's default stands
    EXPECT_EQ(i, 99);
    EXPECT_FALSE(cf.ReadIniInteger(i, "RifGiri0", "Generale"));  // a key counts in its own section only
    EXPECT_TRUE(cf.ReadIniInteger(i, "rifgiri0", "RIFERIMENTIGIRI"));
    EXPECT_EQ(i, -40);
    EXPECT_TRUE(cf.ReadIniInteger(i, "RifGiri1", "RiferimentiGiri"));  // present, not a number: 0
    EXPECT_EQ(i, 0);

    bool b = false;
    EXPECT_TRUE(cf.ReadIniBool(b, "Ufficiale", "Generale"));
    EXPECT_TRUE(b);

    QByteArray s;
    EXPECT_TRUE(cf.ReadIniString(s, "Euro", "Generale", 11));
    EXPECT_EQ(s, "0123456789");
    EXPECT_TRUE(cf.ReadIniString(s, "Euro", "Generale", 16));
    EXPECT_EQ(s, "0123456789ABCDE");
    EXPECT_TRUE(cf.ReadIniString(s, "Euro", "Generale", 0));  // no limit
    EXPECT_EQ(s, "0123456789ABCDE");
    EXPECT_TRUE(cf.ReadIniString(s, "DescrizAuto", "Generale", 0));
    EXPECT_EQ(s, QByteArray("Tarv\xEBn"));  // 8-bit text both ways
    // A cut that ends in blanks drops them, as a save and a reload would.
    cf.WriteIniString(QByteArray("Orvo    Talma"), "Motore", "Generale");
    EXPECT_TRUE(cf.ReadIniString(s, "Motore", "Generale", 8));
    EXPECT_EQ(s, "Orvo");
    EXPECT_TRUE(cf.ReadIniString(s, "Motore", "Generale", 7));
    EXPECT_EQ(s, "Orvo");
    cf.DiscardConfigurationIni();
    EXPECT_FALSE(cf.IsIniOpen());
}

TEST_F(ConfigFileTest, SaveThenLoad)
{
    cf.SetConfigurationFileName(path("car.qcfg"));
    ASSERT_TRUE(cf.OpenConfigurationIni(false));
    ASSERT_NE(cf.Ini(), nullptr);
    EXPECT_TRUE(cf.Ini()->isEmpty());
    cf.WriteIniInteger(12, "Flag1", "Generale");
    cf.WriteIniString(QByteArray("2.13"), "Prt0000", "Sez0000");
    ASSERT_TRUE(cf.CloseConfigurationIni(false));
    EXPECT_FALSE(cf.IsIniOpen());
    const QByteArray saved = readAll(path("car.qcfg"));
    EXPECT_EQ(saved, sc::scramble("[Generale]\r\nFlag1=12\r\n\r\n[Sez0000]\r\nPrt0000=2.13\r\n", kKey));

    ASSERT_TRUE(cf.OpenConfigurationIni(true));
    int flag = 0;
    EXPECT_TRUE(cf.ReadIniInteger(flag, "Flag1", "Generale"));
    EXPECT_EQ(flag, 12);
    // Opening again while open does nothing.
    cf.SetConfigurationFileName(path("missing.qcfg"));
    EXPECT_TRUE(cf.OpenConfigurationIni(true));
    EXPECT_TRUE(cf.ReadIniInteger(flag, "Flag1", "Generale"));
    // Closing after a load writes nothing.
    cf.SetConfigurationFileName(path("car.qcfg"));
    cf.WriteIniInteger(13, "Flag1", "Generale");
    EXPECT_TRUE(cf.CloseConfigurationIni(true));
    EXPECT_EQ(readAll(path("car.qcfg")), saved);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"car.qcfg"}));  // nothing left behind
}

// A save replaces the file through a temporary file renamed over it: a
// second name of the old file still shows the old content.
TEST_F(ConfigFileTest, SaveReplacesTheFileInsteadOfWritingIntoIt)
{
    const QByteArray old = sc::scramble("[Generale]\r\nFlag1=1\r\n", kKey);
    ASSERT_TRUE(writeAll(path("car.qcfg"), old));
    std::error_code ec;
    std::filesystem::create_hard_link(path("car.qcfg").toStdString(), path("old.qcfg").toStdString(), ec);
    ASSERT_FALSE(ec) << ec.message();
    cf.SetConfigurationFileName(path("car.qcfg"));
    ASSERT_TRUE(cf.OpenConfigurationIni(false));
    cf.WriteIniInteger(2, "Flag1", "Generale");
    ASSERT_TRUE(cf.CloseConfigurationIni(false));
    EXPECT_EQ(readAll(path("car.qcfg")), sc::scramble("[Generale]\r\nFlag1=2\r\n", kKey));
    EXPECT_EQ(readAll(path("old.qcfg")), old);
}

// What is not a configuration never opens as one: random bytes, an empty
// file, a cut file, a file scrambled with another key, a scrambled text
// without any section of the layout. Each fails with the read-failure text
// and leaves no INI open; the same bytes as a built-in default fail too.
TEST_F(ConfigFileTest, WhatIsNotAConfigurationNeverOpens)
{
    const QByteArray good = readAll(fixture("vehicle.qcfg"));
    const QByteArray random = [] {
        QByteArray b;
        quint32 x = 12345;
        for (int i = 0; i < 4000; ++i) {
            x = x * 1103515245u + 12345u;
            b.append(char(x >> 24));
        }
        return b;
    }();
    const QByteArray plain = readAll(fixture("vehicle.ini"));
    const qsizetype midLine = plain.indexOf("Motore=") + 3;  // the file cut inside a line
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"random bytes", random},
        {"random bytes after the marker", kHeader + random},
        {"an empty file", QByteArray()},
        {"the marker line alone", kHeader},
        {"a file cut inside a line", sc::scramble(plain.left(midLine), kKey)},
        {"a file cut inside a repeated line end", good.chopped(1)},
        {"a file cut before the repeated line end", good.chopped(2)},
        {"another key", sc::scramble(plain, "AnotherKey")},
        {"no section of the layout", sc::scramble("[Unknown]\r\nFlag1=1\r\n", kKey)},
    };
    TConfigFile::Messages texts;
    texts.ReadFile = "read file";
    texts.ReadResource = "read resource";
    cf.SetMessages(texts);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeAll(path("bad.qcfg"), c.bytes));
        cf.SetConfigurationFileName(path("bad.qcfg"));
        EXPECT_FALSE(cf.OpenConfigurationIni(true));
        EXPECT_EQ(cf.ErrorText(), "read file");
        EXPECT_FALSE(cf.IsIniOpen());
        TVehicleHeader h;
        EXPECT_FALSE(cf.ReadVehicleHeader(path("bad.qcfg"), h));
        cf.SetResourceReader([&](int) { return std::optional<QByteArray>(c.bytes); });
        EXPECT_FALSE(cf.OpenDefaultConfiguration(1));
        EXPECT_EQ(cf.ErrorText(), "read resource");
        EXPECT_FALSE(cf.IsIniOpen());
    }
    // The whole file opens, with or without its marker line.
    for (const QByteArray &bytes : {good, good.sliced(kHeader.size())}) {
        ASSERT_TRUE(writeAll(path("good.qcfg"), bytes));
        cf.SetConfigurationFileName(path("good.qcfg"));
        ASSERT_TRUE(cf.OpenConfigurationIni(true));
        int cc = 0;
        EXPECT_TRUE(cf.ReadIniInteger(cc, "CentCubici", "Generale"));
        EXPECT_EQ(cc, 1598);
        cf.DiscardConfigurationIni();
    }
}

TEST_F(ConfigFileTest, FailuresCarryTheirTextsAndLeaveNoIniOpen)
{
    TConfigFile::Messages texts;
    texts.ReadFile = "read file";
    texts.ReadResource = "read resource";
    texts.EndLoadSave = "end load save";
    cf.SetMessages(texts);

    cf.SetConfigurationFileName(path("missing.qcfg"));
    EXPECT_FALSE(cf.OpenConfigurationIni(true));
    EXPECT_EQ(cf.ErrorText(), "read file");
    EXPECT_FALSE(cf.IsIniOpen());

    // A save whose file cannot be written leaves what stands there.
    ASSERT_TRUE(QDir(dir.path()).mkdir("target.qcfg"));  // a folder stands where the file would go
    cf.SetConfigurationFileName(path("target.qcfg"));
    ASSERT_TRUE(cf.OpenConfigurationIni(false));
    cf.WriteIniInteger(1, "Flag1", "Generale");
    EXPECT_FALSE(cf.CloseConfigurationIni(false));
    EXPECT_EQ(cf.ErrorText(), "end load save");
    EXPECT_FALSE(cf.IsIniOpen());
    EXPECT_TRUE(QFileInfo(path("target.qcfg")).isDir());

    EXPECT_FALSE(cf.OpenDefaultConfiguration(5));  // no resource reader bound
    EXPECT_EQ(cf.ErrorText(), "read resource");
    EXPECT_FALSE(cf.IsIniOpen());
}

TEST_F(ConfigFileTest, BuiltInDefaults)
{
    const QByteArray scrambled = readAll(fixture("vehicle.qcfg"));
    cf.SetResourceReader([&](int id) -> std::optional<QByteArray> {
        if (id == 3)
            return scrambled;
        if (id == 4)
            return EncryptContainer("[Generale]\r\nValvole=8\r\n");
        return std::nullopt;
    });

    ASSERT_TRUE(cf.OpenDefaultConfiguration(3));
    int v = 0;
    EXPECT_TRUE(cf.ReadIniInteger(v, "CentCubici", "Generale"));
    EXPECT_EQ(v, 1598);
    QByteArray text;
    EXPECT_TRUE(cf.ReadIniString(text, "Prt0002", "Sez0000", 81));
    EXPECT_EQ(text, "Linux 6.1");
    cf.DiscardConfigurationIni();

    EXPECT_FALSE(cf.OpenDefaultConfiguration(9));
    EXPECT_FALSE(cf.IsIniOpen());

    ASSERT_TRUE(cf.OpenDefaultConfigurationContainer(4));
    EXPECT_TRUE(cf.ReadIniInteger(v, "Valvole", "Generale"));
    EXPECT_EQ(v, 8);
    cf.DiscardContainerIni();
    EXPECT_FALSE(cf.OpenDefaultConfigurationContainer(3));  // not a container
    EXPECT_FALSE(cf.IsIniOpen());
}

TEST_F(ConfigFileTest, ReadVehicleHeader)
{
    ASSERT_TRUE(cf.OpenConfigurationIni(false));
    cf.WriteIniInteger(5, "Flag1", "Generale");

    TVehicleHeader h;
    ASSERT_TRUE(cf.ReadVehicleHeader(fixture("vehicle.qcfg"), h));
    EXPECT_EQ(h.DescrizAuto, "A vehicle description that is much longer than fif");
    EXPECT_EQ(h.DescrizAuto.size(), 50);
    EXPECT_EQ(h.Euro, "Euro 6d-TE");
    EXPECT_EQ(h.CentCubici, 1598);
    EXPECT_EQ(h.Valvole, 16);
    EXPECT_EQ(h.NCilindri, 4);
    EXPECT_FLOAT_EQ(h.Potenza, 88.5f);
    EXPECT_EQ(h.Motore, "K4M");
    EXPECT_EQ(h.Centralina, "MODELLO_X");
    EXPECT_EQ(h.Cambio, "Manuale");
    EXPECT_EQ(h.AnnoVettura, 2011);

    // An unreadable file gives an empty header.
    EXPECT_FALSE(cf.ReadVehicleHeader(path("missing.qcfg"), h));
    EXPECT_TRUE(h.DescrizAuto.isEmpty());
    EXPECT_EQ(h.AnnoVettura, 0);

    // The open INI is left alone.
    int flag = 0;
    EXPECT_TRUE(cf.ReadIniInteger(flag, "Flag1", "Generale"));
    EXPECT_EQ(flag, 5);
}

TEST_F(ConfigFileTest, EditionKeyAndDefaultsFromThePersonalisationLibrary)
{
    TPersonalisation pers;
    ASSERT_TRUE(pers.load()) << pers.errorString().toStdString();
    ASSERT_TRUE(cf.SetPersonalisation(pers));
    const QByteArray plain("[Generale]\r\nPrt0000=1\r\n");
    ASSERT_TRUE(writeAll(path("plain.ini"), plain));
    ASSERT_TRUE(cf.ScrambleConfigurationFile(path("plain.ini"), path("out.cfg")));
    EXPECT_EQ(readAll(path("out.cfg")), sc::scramble(plain, pers.GetPass()));
    EXPECT_NE(pers.GetPass(), kKey);
    // An id the edition has no default for.
    EXPECT_FALSE(cf.OpenDefaultConfiguration(999999));
    EXPECT_EQ(cf.ErrorText(), TConfigFile::Messages().ReadResource);
}
