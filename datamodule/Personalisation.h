// The program's side of the personalisation library ("Resources.dll").
//
// TPersonalisation is made once by the start-up, lives until the message loop
// has ended and is handed to the data module and the screens: it loads the
// library through qev::LibraryLoader, binds its getters by name, keeps the 27
// feature codes and answers the edition tests. Texts taken from the library
// are copied at once and cut to their fields.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "ParamCodes.h"
#include "PersExports.h"

class QLibrary;

// What the start-up shows when the library or one of its required getters is missing.
inline constexpr char PersMissingFilesText[] =
    "It is not possible to start the program,\n      very important files missing.\nReinstall the program and try again.";

// Masks of the feature codes in the order InitPersonalisation fetches them.
inline constexpr std::array<uint32_t, pers::kFeatureCount> PersFetchOrder = {
    0x800000, 0x1,     0x2,     0x4,     0x8,      0x10,     0x20,     0x40,      0x80,
    0x100,    0x200,   0x400,   0x800,   0x1000,   0x2000,   0x4000,   0x8000,    0x10000,
    0x20000,  0x40000, 0x80000, 0x100000, 0x200000, 0x400000, 0x1000000, 0x2000000, 0x4000000};

// The bound entry points, one per getter of the library (binding order).
struct TPersGetters {
    PersInitPersFn InitPers = nullptr;
    PersGetPersDataFn GetPersData = nullptr;
    PersGetPersProgFn GetPersProg = nullptr;
    PersGetCliCodeFn GetCliCode = nullptr;
    PersGetSubCliCodeFn GetSubCliCode = nullptr;  // optional: answers 0 when missing
    PersGetPersIndexFn GetPersIndex = nullptr;
    PersGetPersEcuFn GetPersEcu = nullptr;
    PersGetPersCodeFn GetPersCode = nullptr;
    PersGetStringCliCodeFn GetStringCliCode = nullptr;
    PersGetMaxPersFn GetMaxPers = nullptr;
    PersGetPassFn GetPass = nullptr;
    PersGetPassIndexFn GetPassIndex = nullptr;
    PersGetLoginDataFn GetLoginData = nullptr;
    PersGetConfExtFn GetConfExt = nullptr;
    PersGetConfExtIndexFn GetConfExtIndex = nullptr;
    PersGetProgExtFn GetProgExt = nullptr;
    PersGetDefInjTypeFn GetDefInjType = nullptr;
    PersGetDefFuelTypeFn GetDefFuelType = nullptr;
    PersGetInjNameFn GetInjName = nullptr;
    PersGetInjCodeFn GetInjCode = nullptr;
    PersGetDefKMapFn GetDefRowKMap = nullptr;
    PersGetDefKMapFn GetDefColKMap = nullptr;
    PersGetRegKeyFn GetRegKey = nullptr;
    PersGetAppNameFn GetAppName = nullptr;
    PersGetResourceIdFn GetResourceId = nullptr;
    PersGetCalibratingIdFn GetCalibratingId = nullptr;
    PersGetDefInterColorFn GetDefInterColor = nullptr;  // optional: answers 0 when missing
    PersGetInjParamFn GetInjParam = nullptr;            // optional: stays null when missing
    PersGetResourceDataFn GetResourceData = nullptr;    // optional: no resources when missing
};

class TPersonalisation {
public:
    TPersonalisation();
    ~TPersonalisation();  // frees the library
    TPersonalisation(const TPersonalisation &) = delete;
    TPersonalisation &operator=(const TPersonalisation &) = delete;

    // Loads the library by its logical name and binds its getters by name.
    // False, with errorString(), when it does not load or lacks a required
    // getter; the start-up then shows PersMissingFilesText and ends.
    bool load(const QString &logicalName = QStringLiteral("Resources.dll"));
    // Binds entry points given directly (a test's own edition); the same
    // checks and stand-ins as load().
    bool bind(const TPersGetters &getters);
    // Frees the library; every getter answers its neutral value afterwards.
    void unload();
    bool isBound() const { return m_bound; }
    QString errorString() const { return m_error; }
    const TPersGetters &getters() const { return m_getters; }

    // The stand-ins bound for _GetSubCliCode and _GetDefInterColor when the library lacks them.
    static uint16_t PERS_CALL NoSubCliCode();
    static uint32_t PERS_CALL NoInterColor();

    // Start-up, in this order, right after load(): _InitPers, then InitPersonalisation.
    void InitPers() const;
    // Fetches the 27 feature codes and fills both parameter-code tables with the identity.
    void InitPersonalisation(TParamCodeTables &tables);
    void InitPersonalisation() { InitPersonalisation(m_paramCodes); }
    const TParamCodeTables &paramCodes() const { return m_paramCodes; }
    TParamCodeTables &paramCodes() { return m_paramCodes; }

    // Feature codes.
    QByteArray GetPersCodeText(uint32_t mask) const;  // asks the library
    const std::array<QByteArray, pers::kFeatureCount> &PersFeatureCodes() const { return m_codes; }
    QByteArray persCode(uint32_t mask) const;  // the kept code; empty for anything but a single-bit mask 0..26
    QByteArray GetPersCodeMask1() const { return persCode(0x1); }
    QByteArray GetPersCodeMask2() const { return persCode(0x2); }
    QByteArray GetPersCodeMask4() const { return persCode(0x4); }
    QByteArray GetPersCodeMask8() const { return persCode(0x8); }
    QByteArray GetPersCodeMask10() const { return persCode(0x10); }
    QByteArray GetPersCodeMask20() const { return persCode(0x20); }
    QByteArray GetPersCodeMask80() const { return persCode(0x80); }
    QByteArray GetPersCodeMask100() const { return persCode(0x100); }
    QByteArray GetPersCodeMask200() const { return persCode(0x200); }
    QByteArray GetPersCodeMask400() const { return persCode(0x400); }
    QByteArray GetPersCodeMask800() const { return persCode(0x800); }
    QByteArray GetPersCodeMask1000() const { return persCode(0x1000); }
    QByteArray GetPersCodeMask2000() const { return persCode(0x2000); }
    QByteArray GetPersCodeMask4000() const { return persCode(0x4000); }
    QByteArray GetPersCodeMask8000() const { return persCode(0x8000); }
    QByteArray GetPersCodeMask10000() const { return persCode(0x10000); }
    QByteArray GetPersCodeMask20000() const { return persCode(0x20000); }
    QByteArray GetPersCodeMask80000() const { return persCode(0x80000); }
    QByteArray GetPersCodeMask100000() const { return persCode(0x100000); }
    QByteArray GetPersCodeMask800000() const { return persCode(0x800000); }
    QByteArray GetPersCodeMask4000000() const { return persCode(0x4000000); }

    // The edition tests: one code, or several joined into one text.
    bool IsPersFeatureEnabled(const QByteArray &code) const;
    // The edition has the feature of the single-bit mask (persCode's masks).
    bool HasPersFeature(uint32_t mask) const { return IsPersFeatureEnabled(persCode(mask)); }
    bool QueryPersFeatureSet() const;
    // The use-DTC-notation flag for the data module; useDtcNotation reads the
    // registry value "UseDtcNotation" and is asked only when it matters.
    bool InitDtcNotation(const std::function<int()> &useDtcNotation) const;

    // The getters, with their texts copied (empty when the library gave none).
    int32_t GetPersProg(int32_t selector = -1) const;
    uint8_t GetCliCode() const;
    uint16_t GetSubCliCode() const;
    QByteArray GetPersEcu(uint8_t model) const;
    QByteArray GetPass() const;  // at most 49 characters
    QByteArray GetConfExt(uint8_t model) const;
    QByteArray GetProgExt(int32_t model) const;
    uint8_t GetDefInjType(int32_t prog, int32_t index) const;
    uint8_t GetDefFuelType(int32_t prog) const;
    QByteArray GetInjName(uint8_t type) const;
    uint8_t GetInjCode(const QByteArray &name) const;
    int8_t GetDefRowKMap() const;
    int8_t GetDefColKMap() const;
    QByteArray GetRegKey() const;
    QByteArray GetAppName() const;
    int32_t GetResourceId(int32_t model, int32_t fuel, int32_t fullGroup, int32_t injType, int32_t cliCode,
                          int32_t subCliCode) const;
    uint32_t GetDefInterColor() const;
    bool HasInjParam() const { return m_getters.GetInjParam != nullptr; }
    // The twelve injector defaults of a type; nullopt when the library has no
    // such getter or no record for the type.
    std::optional<std::array<uint32_t, pers::kInjParamWords>> GetInjParam(uint8_t type) const;

    // Resources of the module by type (pers::kResIcon, kResPng, kResBitmap,
    // kResDefaultConfig) and id; nullopt when the module has none.
    std::optional<QByteArray> ReadPersResource(const char *type, int id) const;
    // The built-in default configuration of an id (the configuration-file container's reader).
    std::optional<QByteArray> ReadDefaultConfiguration(int id) const
    {
        return ReadPersResource(pers::kResDefaultConfig, id);
    }

private:
    std::unique_ptr<QLibrary> m_library;
    TPersGetters m_getters;
    bool m_bound = false;
    QString m_error;
    std::array<QByteArray, pers::kFeatureCount> m_codes;
    TParamCodeTables m_paramCodes;
};

// The shell-folder id of the user's Documents folder.
inline constexpr int ShellFolderDocuments = 5;

// The program's file version (the project version), at most 19 characters.
QString GetExeFileVersion();
// A file-version text cut to its field of 19 characters.
QString FileVersionField(const QString &version);
// The path of a shell folder with a trailing separator, or an empty text
// (also for an id other than ShellFolderDocuments).
QString GetSpecialFolderPath(int shellFolderId);
