// The personalisation binder against our library and its faulty variants,
// the edition tests, and the version and folder helpers.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

#include "LibraryLoader.h"
#include "Personalisation.h"

namespace {

const QString kTestLibs = QStringLiteral(QEV_TESTRESOURCES_DIR);

class Binder : public ::testing::Test {
protected:
    // The search folder is static and outlives a test, so it is reset to keep a test's folder from
    // reaching the next one.
    void TearDown() override { qev::LibraryLoader::setSearchFolder(QString()); }

    // A library loaded from a folder (QEV_BIN_DIR for the real one).
    bool loadFrom(TPersonalisation &p, const QString &folder)
    {
        // The folder has to be set before load, which looks for the library there.
        qev::LibraryLoader::setSearchFolder(folder);
        return p.load();
    }
    // Our library's getters, for a test to replace a few with its own.
    TPersGetters realGetters()
    {
        // A non-fatal check, because the fatal ASSERT macros return without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(loadFrom(m_real, QStringLiteral(QEV_BIN_DIR)));
        return m_real.getters();
    }

private:
    // A member rather than a local of realGetters, so the object that loaded the library lives as
    // long as the test that calls the copied function pointers.
    TPersonalisation m_real;
};

// A stand-in edition: our library's getters with a few replaced.
struct Fake {
    static inline std::vector<uint32_t> codeCalls;
    static inline QSet<QByteArray> granted;
    static inline uint16_t subCliCode = 0;

    static void PERS_CALL persCode(char *buffer, int32_t capacity, uint32_t mask)
    {
        codeCalls.push_back(mask);
        // The text holds the mask in decimal, so a test can tell which feature a code belongs to:
        // 0x800000 gives C8388608.
        const std::string code = "C" + std::to_string(mask);
        std::snprintf(buffer, std::size_t(capacity), "%s", code.c_str());
    }
    // Fills the whole buffer and leaves no terminator.
    static void PERS_CALL persCodeFilling(char *buffer, int32_t capacity, uint32_t)
    {
        for (int32_t i = 0; i < capacity; ++i)
            buffer[i] = 'A';
    }
    // Both answers have a bit set above the low byte, so code that tests the whole number would
    // take 0x100 as granted.
    static int32_t PERS_CALL persData(const char *code) { return granted.contains(QByteArray(code)) ? 0x101 : 0x100; }
    static uint16_t PERS_CALL subCli() { return subCliCode; }
    static const char *PERS_CALL longPass() { return "0123456789012345678901234567890123456789012345678901234567890"; }
};

}  // namespace

TEST_F(Binder, BindsOurLibraryAndItsDefaultEdition)
{
    TPersonalisation p;
    ASSERT_TRUE(loadFrom(p, QStringLiteral(QEV_BIN_DIR))) << p.errorString().toStdString();
    p.InitPers();
    TParamCodeTables tables;
    // Filled with a value that is no valid entry, so a table entry that InitPersonalisation leaves
    // out is noticed.
    tables.ParamCodeTable.fill(-1);
    tables.ExtParamCodeTable.fill(-1);
    p.InitPersonalisation(tables);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(tables.ParamCodeTable[i], i);
        ASSERT_EQ(tables.ExtParamCodeTable[i], i);
    }

    // Every code is there, distinct and fits its field; the edition grants
    // the capability features and none of the others.
    const QSet<uint32_t> granted = {0x1, 0x4, 0x8, 0x10, 0x200, 0x400, 0x10000, 0x20000};
    QSet<QByteArray> codes;
    for (uint32_t mask : PersFetchOrder) {
        const QByteArray code = p.persCode(mask);
        EXPECT_FALSE(code.isEmpty());
        EXPECT_LE(code.size(), 11);
        EXPECT_EQ(code, p.GetPersCodeText(mask));
        // The answer has to match the list in both directions: a feature granted beyond it fails
        // as well as one withheld.
        EXPECT_EQ(p.IsPersFeatureEnabled(code), granted.contains(mask)) << std::hex << mask;
        codes.insert(code);
    }
    // The set drops duplicates, so its size reaches the feature count only if no two features
    // share a code.
    EXPECT_EQ(codes.size(), pers::kFeatureCount);
    EXPECT_EQ(p.GetPersCodeMask4000000(), p.persCode(0x4000000));
    // 0x3 joins two bits and is no feature of its own, so it has no code.
    EXPECT_TRUE(p.persCode(0x3).isEmpty());

    // Joined codes: the combined model set opens models 37 and 38; the chart
    // and language-INI groups stay out; an absent code is an empty text.
    EXPECT_TRUE(p.QueryPersFeatureSet());
    // Groups are asked for by joining the codes into one text, which the library judges as a
    // whole.
    EXPECT_TRUE(p.IsPersFeatureEnabled(p.GetPersCodeMask10() + p.GetPersCodeMask8000() + p.GetPersCodeMask400() +
                                       p.GetPersCodeMask80() + p.GetPersCodeMask100000()));
    EXPECT_FALSE(p.IsPersFeatureEnabled(p.GetPersCodeMask80() + p.GetPersCodeMask4000000()));
    EXPECT_FALSE(p.IsPersFeatureEnabled(QByteArray()));
    EXPECT_FALSE(p.InitDtcNotation([] { return 1; }));  // the DTC menu is not in this edition

    EXPECT_EQ(p.GetAppName(), "Quendrasil");
    EXPECT_FALSE(p.GetRegKey().isEmpty());
    EXPECT_FALSE(p.GetPass().isEmpty());
    EXPECT_EQ(p.GetDefInterColor(), 0u);
    EXPECT_EQ(p.GetSubCliCode(), 0);
    EXPECT_EQ(p.GetConfExt(55).size(), 3);
    EXPECT_EQ(p.GetProgExt(50), "q50");

    // The injector catalogue both ways, with its defaults.
    const int32_t prog = p.GetPersProg();
    int offered = 0;
    // Walks the injectors of the program by position until the end mark. Each one has to survive
    // the way from code to name and back, and its parameter block has to begin with its own code.
    for (uint8_t t; (t = p.GetDefInjType(prog, offered)) != pers::kNoInjector; ++offered) {
        const QByteArray name = p.GetInjName(t);
        EXPECT_FALSE(name.isEmpty());
        EXPECT_EQ(p.GetInjCode(name), t);
        ASSERT_TRUE(p.GetInjParam(t));
        EXPECT_EQ((*p.GetInjParam(t))[0], t);
    }
    EXPECT_GE(offered, 2);
    EXPECT_FALSE(p.GetInjParam(250));

    // The offline default load of the program asks for an id the edition has.
    EXPECT_NE(p.GetResourceId(55, p.GetDefFuelType(prog), 0, p.GetDefInjType(prog, 0), p.GetCliCode(),
                              p.GetSubCliCode()),
              0);
    EXPECT_FALSE(p.ReadDefaultConfiguration(7));  // the test resource is not in the real library
}

TEST_F(Binder, RefusesAMissingLibraryOrRequiredGetter)
{
    QTemporaryDir empty;
    // Two different failures: the empty folder has no library at all, while the second holds one
    // that loads but lacks a required getter. Both have to leave the object unbound, and questions
    // to it then answer false.
    for (const QString &folder : {empty.path(), kTestLibs + QStringLiteral("/norequired")}) {
        TPersonalisation p;
        EXPECT_FALSE(loadFrom(p, folder)) << folder.toStdString();
        EXPECT_FALSE(p.isBound());
        EXPECT_FALSE(p.errorString().isEmpty());
        EXPECT_EQ(p.getters().GetPersData, nullptr);  // nothing of a refused library stays bound
        EXPECT_FALSE(p.IsPersFeatureEnabled("QF00"));
    }
    TPersonalisation p;
    ASSERT_FALSE(loadFrom(p, kTestLibs + QStringLiteral("/norequired")));
    EXPECT_TRUE(p.errorString().contains(QLatin1String("_GetAppName"))) << p.errorString().toStdString();
    EXPECT_TRUE(QString::fromLatin1(PersMissingFilesText).contains(QLatin1String("\n      very important files")));
}

TEST_F(Binder, OptionalGettersMayBeMissing)
{
    TPersonalisation p;
    ASSERT_TRUE(loadFrom(p, kTestLibs + QStringLiteral("/nooptional"))) << p.errorString().toStdString();
    // A function with a neutral answer takes the place of an absent optional getter, so the
    // pointer can be called without a null test.
    EXPECT_EQ(p.getters().GetSubCliCode, &TPersonalisation::NoSubCliCode);
    EXPECT_EQ(p.getters().GetDefInterColor, &TPersonalisation::NoInterColor);
    EXPECT_EQ(p.GetSubCliCode(), 0);
    EXPECT_EQ(p.GetDefInterColor(), 0u);
    EXPECT_FALSE(p.HasInjParam());
    EXPECT_FALSE(p.GetInjParam(10));

    // The resources of the module by type and id.
    const auto config = p.ReadDefaultConfiguration(7);
    // Stops the test here if the resource is absent, since the next lines dereference the result.
    ASSERT_TRUE(config);
    EXPECT_TRUE(config->startsWith("Sezione test")) << config->toStdString();
    EXPECT_TRUE(config->endsWith("\r\n"));
    const auto picture = p.ReadPersResource(pers::kResPng, 11);
    ASSERT_TRUE(picture);
    EXPECT_EQ(*picture, QByteArray("\x89PNG\r\n\x1a\n"));
    // Resources are found by type and id together: 7 exists as a configuration but not as a
    // picture.
    EXPECT_FALSE(p.ReadPersResource(pers::kResPng, 7));
    EXPECT_FALSE(p.ReadPersResource(pers::kResIcon, 10));

    p.unload();
    // After unload neither resources nor texts are available, and the calls answer with empty
    // results.
    EXPECT_FALSE(p.ReadDefaultConfiguration(7));
    EXPECT_EQ(p.GetAppName(), QByteArray());
}

TEST_F(Binder, FetchesTheCodesInOrderAndCutsTexts)
{
    TPersGetters g = realGetters();
    g.GetPersCode = &Fake::persCode;
    g.GetPass = &Fake::longPass;
    TPersonalisation p;
    ASSERT_TRUE(p.bind(g));
    // Emptied after bind and right before the call, so the list holds exactly the requests of
    // InitPersonalisation, in their order.
    Fake::codeCalls.clear();
    p.InitPersonalisation();
    EXPECT_EQ(Fake::codeCalls, std::vector<uint32_t>(PersFetchOrder.begin(), PersFetchOrder.end()));
    EXPECT_EQ(p.GetPersCodeMask800000(), "C8388608");
    EXPECT_EQ(p.GetPass().size(), 49);

    g.GetPersCode = &Fake::persCodeFilling;
    ASSERT_TRUE(p.bind(g));
    // The getter wrote no terminator, so the binder has to end the text itself; 11 characters are
    // what the field holds.
    EXPECT_EQ(p.GetPersCodeText(0x1), QByteArray(11, 'A'));

    // bind checks the required getters too, not just load: one null pointer among them is enough
    // for a refusal.
    g.GetAppName = nullptr;
    EXPECT_FALSE(p.bind(g));
}

TEST_F(Binder, DtcNotationByEditionAndSetting)
{
    TPersGetters g = realGetters();
    g.GetPersCode = &Fake::persCode;
    g.GetPersData = &Fake::persData;
    g.GetSubCliCode = &Fake::subCli;
    TPersonalisation p;
    ASSERT_TRUE(p.bind(g));
    p.InitPersonalisation();

    struct Case {
        bool editions;  // feature 0x800000
        uint16_t subCli;
        bool menu;  // feature 0x1000
        int setting;
        bool expected;
        bool settingAsked;
    };
    // With feature 0x800000, sub-customers 22 and 15 get the notation without the setting being
    // asked. Otherwise the menu feature decides: without it the answer is false, again unasked;
    // with it the setting counts, and a value such as 7 is as good as 1. Sub-customer 22 without
    // the first feature has no privilege.
    const Case cases[] = {
        {true, 22, false, 0, true, false},  {true, 15, true, 0, true, false}, {true, 5, false, 1, false, false},
        {false, 22, true, 1, true, true},   {false, 22, true, 0, false, true}, {true, 5, true, 7, true, true},
        {false, 0, false, 1, false, false},
    };
    for (const auto &c : cases) {
        Fake::granted.clear();
        if (c.editions)
            Fake::granted.insert(p.GetPersCodeMask800000());
        if (c.menu)
            Fake::granted.insert(p.GetPersCodeMask1000());
        Fake::subCliCode = c.subCli;
        bool asked = false;
        EXPECT_EQ(p.InitDtcNotation([&] {
            asked = true;
            return c.setting;
        }),
                  c.expected)
            << c.subCli << " " << c.setting;
        // The callback has to run only where its answer matters, so the test checks the call as
        // well as the result.
        EXPECT_EQ(asked, c.settingAsked);
    }
    // Only the low byte of the library's answer counts.
    Fake::granted = {p.GetPersCodeMask1()};
    EXPECT_TRUE(p.IsPersFeatureEnabled(p.GetPersCodeMask1()));
    EXPECT_FALSE(p.IsPersFeatureEnabled(p.GetPersCodeMask2()));
}

TEST(Helpers, FileVersionIsCutToItsField)
{
    EXPECT_EQ(FileVersionField(QStringLiteral("6.2.1.0")), QStringLiteral("6.2.1.0"));
    // The field holds 19 characters; the 25 given here lose their last six.
    EXPECT_EQ(FileVersionField(QStringLiteral("1234567890123456789012345")), QStringLiteral("1234567890123456789"));
    EXPECT_EQ(FileVersionField(QString()), QString());
    const QString v = GetExeFileVersion();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+(\\.\\d+)*$")).match(v).hasMatch()) << v.toStdString();
    EXPECT_LE(v.size(), 19);
}

TEST(Helpers, DocumentsFolderWithTrailingSeparator)
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // Points the home and configuration folders at a temporary one, so the expected path does not
    // depend on the user's own settings.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    const QString documents = GetSpecialFolderPath(ShellFolderDocuments);
    const QString other = GetSpecialFolderPath(26);
    // Restored before the checks, so that a failure does not leave later tests with the temporary
    // folder.
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    // qgetenv gives an empty array for an unset variable, and the line above would leave it set
    // but empty, so it is removed.
    if (oldConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(documents, home.path() + QStringLiteral("/Documents/"));
    // A folder number that is not supported gives an empty text, without a separator.
    EXPECT_EQ(other, QString());
}
