/*
 * Binds a library's entry points into one table of function pointers and wraps them in calls that
 * copy texts and give a neutral value while a pointer is null. load() resolves the names and hands
 * the table to bind(), which refuses it when a required entry is missing; unload() empties it
 * again. After a load, InitPers comes first, then InitPersonalisation, which stores the feature
 * codes that the edition tests later pass back to the library.
 */
#include "Personalisation.h"

#include <QDir>
#include <QLibrary>
#include <QStandardPaths>
#include <QStringList>

#include <bit>
#include <cstring>
#include <type_traits>

#include "LibraryLoader.h"
#include "Logging.h"
#include "QevProgramVersion.h"

namespace {

// Longest text taken from the library where the caller gives no field of its own.
constexpr int kTextField = 255;
constexpr int kPassField = 49;
constexpr int kVersionField = 19;

// Calls v(name, entry, required) for every entry point, in binding order.
template <typename Visitor>
void visitGetters(TPersGetters &g, Visitor &&v)
{
    // This list serves twice: load() resolves each name through it and bind() checks the required
    // flag. A getter left out here would stay null after load() without being reported as missing.
    v("_InitPers", g.InitPers, true);
    v("_GetPersData", g.GetPersData, true);
    v("_GetPersProg", g.GetPersProg, true);
    v("_GetCliCode", g.GetCliCode, true);
    v("_GetSubCliCode", g.GetSubCliCode, false);
    v("_GetPersIndex", g.GetPersIndex, true);
    v("_GetPersEcu", g.GetPersEcu, true);
    v("_GetPersCode", g.GetPersCode, true);
    v("_GetStringCliCode", g.GetStringCliCode, true);
    v("_GetMaxPers", g.GetMaxPers, true);
    v("_GetPass", g.GetPass, true);
    v("_GetPassIndex", g.GetPassIndex, true);
    v("_GetLoginData", g.GetLoginData, true);
    v("_GetConfExt", g.GetConfExt, true);
    v("_GetConfExtIndex", g.GetConfExtIndex, true);
    v("_GetProgExt", g.GetProgExt, true);
    v("_GetDefInjType", g.GetDefInjType, true);
    v("_GetDefFuelType", g.GetDefFuelType, true);
    v("_GetInjName", g.GetInjName, true);
    v("_GetInjCode", g.GetInjCode, true);
    v("_GetDefRowKMap", g.GetDefRowKMap, true);
    v("_GetDefColKMap", g.GetDefColKMap, true);
    v("_GetRegKey", g.GetRegKey, true);
    v("_GetAppName", g.GetAppName, true);
    v("_GetResourceId", g.GetResourceId, true);
    v("_GetCalibratingId", g.GetCalibratingId, true);
    v("_GetDefInterColor", g.GetDefInterColor, false);
    v("_GetInjParam", g.GetInjParam, false);
    v("_GetResourceData", g.GetResourceData, false);
}

// A copy of a library text, at most `field` characters; empty for none.
QByteArray copyText(const char *text, int field = kTextField)
{
    // The count stops at `field` before reading further, so a text without a terminator is read
    // for at most `field` bytes.
    if (!text)
        return {};
    std::size_t n = 0;
    while (n < std::size_t(field) && text[n] != '\0')
        ++n;
    return QByteArray(text, qsizetype(n));
}

}  // namespace

TPersonalisation::TPersonalisation() = default;

TPersonalisation::~TPersonalisation() { unload(); }

// Static and declared with PERS_CALL, so that its address fits the same pointer type as the
// library's own entry.
uint16_t PERS_CALL TPersonalisation::NoSubCliCode() { return 0; }

uint32_t PERS_CALL TPersonalisation::NoInterColor() { return 0; }

bool TPersonalisation::load(const QString &logicalName)
{
    // The old library goes first, so a failed load leaves nothing bound rather than the previous
    // edition.
    unload();
    auto library = qev::LibraryLoader::libraryFor(logicalName);
    if (!library->load()) {
        m_error = library->errorString();
        qCWarning(lcDataModule) << "personalisation library not loaded:" << m_error;
        return false;
    }
    TPersGetters found;
    visitGetters(found, [&](const char *name, auto &entry, bool) {
        // resolve() gives null for a name the library lacks; the cast takes its type from the
        // entry itself, and bind() judges the nulls afterwards.
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(library->resolve(name));
    });
    // Ownership moves before bind(), so that unload() on a refusal also frees this library. The
    // error text survives, as unload() does not touch it.
    m_library = std::move(library);
    if (!bind(found)) {
        unload();
        return false;
    }
    return true;
}

bool TPersonalisation::bind(const TPersGetters &getters)
{
    TPersGetters bound = getters;
    QStringList missing;
    visitGetters(bound, [&](const char *name, const auto &entry, bool required) {
        // Collects every missing name instead of stopping at the first, so the error text lists
        // them all.
        if (required && !entry)
            missing << QLatin1String(name);
    });
    // Cleared before the verdict, so a refused table leaves the getters neutral and not on the
    // earlier binding.
    m_getters = {};
    m_bound = false;
    if (!missing.isEmpty()) {
        m_error = QStringLiteral("missing getters: ") + missing.join(QStringLiteral(", "));
        qCWarning(lcDataModule) << "personalisation library refused:" << m_error;
        return false;
    }
    if (!bound.GetSubCliCode)
        bound.GetSubCliCode = &NoSubCliCode;
    if (!bound.GetDefInterColor)
        bound.GetDefInterColor = &NoInterColor;
    m_getters = bound;
    m_bound = true;
    m_error.clear();
    return true;
}

void TPersonalisation::unload()
{
    // The pointers are dropped before the library is freed, as they would otherwise lead into
    // unmapped code. The fetched feature codes are kept.
    m_getters = {};
    m_bound = false;
    if (m_library) {
        // Needed explicitly: destroying a QLibrary does not unload it.
        m_library->unload();
        m_library.reset();
    }
}

void TPersonalisation::InitPers() const
{
    if (m_getters.InitPers)
        m_getters.InitPers();
}

void TPersonalisation::InitPersonalisation(TParamCodeTables &tables)
{
    // The bit position is the slot: 0x800000 is fetched first but lands in m_codes[23]. The masks
    // are 27 different single bits, so each slot is filled once.
    for (uint32_t mask : PersFetchOrder)
        m_codes[std::countr_zero(mask)] = GetPersCodeText(mask);
    tables.FillIdentity();
}

QByteArray TPersonalisation::GetPersCodeText(uint32_t mask) const
{
    // Zeroed, so the text is empty when no getter is bound.
    char buffer[pers::kFeatureCodeCapacity] = {};
    if (m_getters.GetPersCode)
        m_getters.GetPersCode(buffer, int32_t(sizeof buffer), mask);
    // One less than the capacity, so the result stays within the buffer even if the library fills
    // it without a terminator.
    return copyText(buffer, pers::kFeatureCodeCapacity - 1);
}

QByteArray TPersonalisation::persCode(uint32_t mask) const
{
    // Guards the index below. 0x6 & 0x5 leaves 0x4, so a two-bit mask is rejected; 0x4000000 is
    // bit 26, the last slot.
    if (mask == 0 || (mask & (mask - 1)) != 0 || mask > 0x4000000)
        return {};
    return m_codes[std::countr_zero(mask)];
}

bool TPersonalisation::IsPersFeatureEnabled(const QByteArray &code) const
{
    // Only the low byte decides: a result of 0x100 would count as off, 0x101 as on.
    return m_getters.GetPersData && (m_getters.GetPersData(code.constData()) & 0xFF) != 0;
}

bool TPersonalisation::QueryPersFeatureSet() const
{
    // The six codes are joined in this order and asked as one text, not tested one by one; the
    // library decides what the combination means.
    return IsPersFeatureEnabled(persCode(0x1) + persCode(0x4) + persCode(0x8) + persCode(0x10) + persCode(0x100) +
                                persCode(0x200));
}

// With feature 0x800000 and sub-code 26 the third pass returns true and the callback is never
// asked. Otherwise it is asked only if feature 0x1000 is on, and any nonzero answer counts.
bool TPersonalisation::InitDtcNotation(const std::function<int()> &useDtcNotation) const
{
    // Editions that always show the DTC notation; each asks afresh.
    for (uint16_t edition : {24, 30, 26, 15, 22})
        if (HasPersFeature(0x800000) && GetSubCliCode() == edition)
            return true;
    return HasPersFeature(0x1000) && useDtcNotation && useDtcNotation() != 0;
}

int32_t TPersonalisation::GetPersProg(int32_t selector) const
{
    return m_getters.GetPersProg ? m_getters.GetPersProg(selector) : 0;
}

uint8_t TPersonalisation::GetCliCode() const { return m_getters.GetCliCode ? m_getters.GetCliCode("") : 0; }

uint16_t TPersonalisation::GetSubCliCode() const { return m_getters.GetSubCliCode ? m_getters.GetSubCliCode() : 0; }

QByteArray TPersonalisation::GetPersEcu(uint8_t model) const
{
    return m_getters.GetPersEcu ? copyText(m_getters.GetPersEcu(model)) : QByteArray();
}

QByteArray TPersonalisation::GetPass() const
{
    return m_getters.GetPass ? copyText(m_getters.GetPass(), kPassField) : QByteArray();
}

QByteArray TPersonalisation::GetConfExt(uint8_t model) const
{
    return m_getters.GetConfExt ? copyText(m_getters.GetConfExt(model)) : QByteArray();
}

QByteArray TPersonalisation::GetProgExt(int32_t model) const
{
    return m_getters.GetProgExt ? copyText(m_getters.GetProgExt(model)) : QByteArray();
}

uint8_t TPersonalisation::GetDefInjType(int32_t prog, int32_t index) const
{
    // Without a binding the answer is kNoInjector, as in GetInjCode, whereas GetDefFuelType falls
    // back to 0.
    return m_getters.GetDefInjType ? m_getters.GetDefInjType(prog, index) : pers::kNoInjector;
}

uint8_t TPersonalisation::GetDefFuelType(int32_t prog) const
{
    return m_getters.GetDefFuelType ? m_getters.GetDefFuelType(prog) : 0;
}

QByteArray TPersonalisation::GetInjName(uint8_t type) const
{
    return m_getters.GetInjName ? copyText(m_getters.GetInjName(type)) : QByteArray();
}

uint8_t TPersonalisation::GetInjCode(const QByteArray &name) const
{
    return m_getters.GetInjCode ? m_getters.GetInjCode(name.constData()) : pers::kNoInjector;
}

int8_t TPersonalisation::GetDefRowKMap() const { return m_getters.GetDefRowKMap ? m_getters.GetDefRowKMap() : 0; }

int8_t TPersonalisation::GetDefColKMap() const { return m_getters.GetDefColKMap ? m_getters.GetDefColKMap() : 0; }

QByteArray TPersonalisation::GetRegKey() const
{
    return m_getters.GetRegKey ? copyText(m_getters.GetRegKey()) : QByteArray();
}

QByteArray TPersonalisation::GetAppName() const
{
    return m_getters.GetAppName ? copyText(m_getters.GetAppName()) : QByteArray();
}

int32_t TPersonalisation::GetResourceId(int32_t model, int32_t fuel, int32_t fullGroup, int32_t injType,
                                        int32_t cliCode, int32_t subCliCode) const
{
    return m_getters.GetResourceId ? m_getters.GetResourceId(model, fuel, fullGroup, injType, cliCode, subCliCode)
                                   : 0;
}

uint32_t TPersonalisation::GetDefInterColor() const
{
    return m_getters.GetDefInterColor ? m_getters.GetDefInterColor() : 0;
}

std::optional<std::array<uint32_t, pers::kInjParamWords>> TPersonalisation::GetInjParam(uint8_t type) const
{
    const uint32_t *record = m_getters.GetInjParam ? m_getters.GetInjParam(type) : nullptr;
    if (!record)
        return std::nullopt;
    // Copied out so the values outlive unload(); the library's record must hold all kInjParamWords
    // words, since that many are read.
    std::array<uint32_t, pers::kInjParamWords> words;
    std::memcpy(words.data(), record, sizeof words);
    return words;
}

std::optional<QByteArray> TPersonalisation::ReadPersResource(const char *type, int id) const
{
    if (!m_getters.GetResourceData || !type)
        return std::nullopt;
    // Preset to 0, so data returned without a size gives an empty array, which differs from
    // nullopt.
    uint32_t size = 0;
    const unsigned char *data = m_getters.GetResourceData(type, id, &size);
    if (!data)
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

QString FileVersionField(const QString &version) { return version.left(kVersionField); }

QString GetExeFileVersion() { return FileVersionField(QStringLiteral(QEV_PROGRAM_VERSION)); }

QString GetSpecialFolderPath(int shellFolderId)
{
    if (shellFolderId != ShellFolderDocuments)
        return {};
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Tested before the separator is added, as an unknown location would otherwise turn into "/",
    // the root.
    if (path.isEmpty())
        return {};
    return QDir::fromNativeSeparators(path) + QLatin1Char('/');
}
