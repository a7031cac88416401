#include "Edition.h"

#include <cstdio>
#include <cstring>

namespace pers {

namespace {

// The features our default edition grants: the groups that add a capability
// (the combined model set of 0x1/0x4/0x8/0x10 that opens models 37 and 38, the
// serial-number menu and monofuel panel of 0x200 and 0x400, the pressure and
// K-map reference controls of 0x10000, the nozzle limits of 0x20000).
// Refused: 0x80 (it takes the chart and the live LEDs away), 0x100 (hides the
// manuals), 0x1000 and 0x4000 (another product's sensors, injectors and fixed
// default configurations), 0x2000 (accepts only some ECUs), 0x8000 (drops the
// service PIN), 0x80000 (initialises blank ECUs instead of reprogramming them),
// 0x800000 (the sub-customer special cases), 0x4000000 (the language-INI
// edition with the other communication library), and every unused bit.
constexpr uint32_t kGrantedFeatures = 0x1 | 0x4 | 0x8 | 0x10 | 0x200 | 0x400 | 0x10000 | 0x20000;

constexpr std::size_t kCodeLength = 4;

// Every ECU model of the program; each is enabled in this edition.
constexpr EcuModelEntry kModels[] = {
    {30, 30, "q30"}, {31, 31, "q31"}, {37, 37, "q37"}, {38, 38, "q38"}, {50, 30, "q50"},
    {53, 31, "q53"}, {54, 30, "q54"}, {55, 30, "q55"}, {56, 31, "q56"}, {79, 30, "q79"},
    {80, 30, "q80"}, {88, 30, "q88"}, {93, 30, "q93"}, {94, 31, "q94"}, {99, 99, "q99"},
};

struct ConfExt {
    uint8_t fileKind;
    const char *ext;
};
constexpr ConfExt kConfExts[] = {{30, "qe0"}, {31, "qe1"}, {37, "qe7"}, {38, "qe8"}, {99, "qel"}};

// Our injector catalogue. The last type is for CNG only (the screen drops the
// last entry of a list of more than two for LPG).
constexpr InjectorType kInjectors[] = {
    {10, "QV Standard", {10, 250, 150, 100, 0, 400, 200, 300, 100, 150, 400, 120}},
    {11, "QV Rapid", {11, 200, 160, 80, 0, 420, 180, 240, 80, 120, 350, 100}},
    {12, "QV High Flow", {12, 300, 180, 120, 0, 450, 150, 350, 120, 180, 450, 140}},
    {13, "QV CNG Heavy", {13, 350, 200, 140, 0, 500, 120, 400, 150, 200, 500, 160}},
};

// Index of a default-configuration family by file kind; the id is
// 100 + 10 × index + 2 × fuel + full group + 1 (101 .. 194).
int familyIndex(uint8_t fileKind)
{
    switch (fileKind) {
    case 30: return 0;
    case 31: return 1;
    case 37: return 2;
    case 38: return 3;
    case 99: return 9;
    default: return -1;
    }
}

}  // namespace

const Edition &Edition::standard()
{
    static const Edition edition;
    return edition;
}

Edition::Edition()
{
    char text[8];
    for (int bit = 0; bit < 27; ++bit) {
        std::snprintf(text, sizeof text, "QF%02d", bit);
        m_featureCodes[bit] = text;
    }
    for (int m = 0; m < 256; ++m) {
        std::snprintf(text, sizeof text, "QM%02X", m);
        m_modelCodes[m] = text;
    }
}

const char *Edition::scrambleKey() const { return "Quendrasil/edition-key/2b71c9"; }

int Edition::maskIndex(uint32_t mask)
{
    if (mask == 0 || (mask & (mask - 1)) != 0)
        return -1;
    int bit = 0;
    while ((mask >> bit) != 1)
        ++bit;
    return bit < 27 ? bit : -1;
}

std::string_view Edition::featureCode(uint32_t mask) const
{
    const int bit = maskIndex(mask);
    return bit < 0 ? std::string_view() : std::string_view(m_featureCodes[bit]);
}

bool Edition::featureGranted(uint32_t mask) const { return maskIndex(mask) >= 0 && (kGrantedFeatures & mask) != 0; }

const EcuModelEntry *Edition::model(int code)
{
    for (const auto &m : kModels)
        if (m.code == code)
            return &m;
    return nullptr;
}

bool Edition::modelEnabled(uint8_t code) const { return model(code) != nullptr; }

bool Edition::chunkGranted(std::string_view chunk, bool &known) const
{
    known = false;
    for (int bit = 0; bit < 27; ++bit)
        if (chunk == m_featureCodes[bit]) {
            known = true;
            return featureGranted(1u << bit);
        }
    if (chunk.substr(0, 2) == "QM")
        for (int m = 0; m < 256; ++m)
            if (chunk == m_modelCodes[m]) {
                known = true;
                return modelEnabled(uint8_t(m));
            }
    return false;
}

bool Edition::isGranted(std::string_view text) const
{
    if (text.empty() || text.size() % kCodeLength != 0)
        return false;
    bool granted = false;
    for (std::size_t at = 0; at < text.size(); at += kCodeLength) {
        bool known = false;
        granted = chunkGranted(text.substr(at, kCodeLength), known) || granted;
        if (!known)
            return false;
    }
    return granted;
}

const char *Edition::confExt(uint8_t code) const
{
    // A model not in the table gets the extension of the common kind 30.
    const EcuModelEntry *m = model(code);
    const uint8_t kind = m ? m->fileKind : code;
    for (const auto &e : kConfExts)
        if (e.fileKind == kind)
            return e.ext;
    return kConfExts[0].ext;
}

const char *Edition::confExtByIndex(int index) const
{
    return index >= 0 && index < int(std::size(kConfExts)) ? kConfExts[index].ext : "";
}

const char *Edition::progExt(int code) const
{
    const EcuModelEntry *m = model(code);
    return m ? m->progExt : "";
}

uint8_t Edition::offeredInjector(int32_t prog, int index) const
{
    if (prog != programme() || index < 0 || index >= int(std::size(kInjectors)))
        return kNoInjector;
    return kInjectors[index].code;
}

const InjectorType *Edition::injector(uint8_t code) const
{
    for (const auto &t : kInjectors)
        if (t.code == code)
            return &t;
    return nullptr;
}

uint8_t Edition::injectorCode(std::string_view name) const
{
    for (const auto &t : kInjectors)
        if (name == t.name)
            return t.code;
    return kNoInjector;
}

int32_t Edition::resourceId(int32_t code, int32_t fuel, int32_t fullGroup, int32_t injType, int32_t cliCode,
                            int32_t subCliCode) const
{
    // One default configuration per model family, fuel and full-group flag;
    // the injector type it brings is the edition's first one, and the screens
    // put another chosen type back with its own defaults.
    (void)injType;
    (void)subCliCode;
    const EcuModelEntry *m = model(code);
    if (!m || cliCode != customerCode() || (fuel != 0 && fuel != 1))
        return 0;
    return 100 + 10 * familyIndex(m->fileKind) + 2 * fuel + (fullGroup ? 1 : 0) + 1;
}

std::span<const EcuModelEntry> Edition::models() { return kModels; }

std::span<const InjectorType> Edition::injectors() { return kInjectors; }

}  // namespace pers
