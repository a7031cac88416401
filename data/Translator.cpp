/*
 * Supplies the program's texts by number, from a language library when one is loaded and from a
 * small built-in table otherwise. The library holds the languages one after another, so a text is
 * found at its id plus the language index times the texts per language. GetString and
 * GetLanguageName look it up through resourceText and turn to the OnMissingString handler when
 * nothing comes back. LoadLanguageLibrary sets the counts on which this arithmetic and the range
 * checks of SetLanguage depend.
 */
#include "Translator.h"

#include <QLibrary>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <limits>

#include "LibraryLoader.h"
#include "Logging.h"
#include "Windows1252.h"

namespace {

// The program's own texts, read when the language library is missing.
struct OwnText {
    // Compared with the full resource number. After a failed load the language index is 0, so that
    // number equals the plain id.
    int id;
    const char *text;
};
// Entries 0, 1 and 2 hold the language's name, character set and code page, where GetLanguageName
// and SetLanguage look for them.
constexpr OwnText kOwnTexts[] = {
    {0, "English"},
    {1, "0"},
    {2, "1252"},
    {31, "Connection with the ECU failed."},
    {42, "Loading configuration"},
    {43, "Writing to the ECU"},
    {44, "Saving configuration"},
    {45, "Reading the configuration, please wait..."},
    {46, "Writing data into the ECU, please wait..."},
    {47, "Saving, please wait..."},
    {52, "completed"},
    {63, "Retry?"},
    {222, "Continue?"},
    {467, "Communication settings error."},
    {468, "The ECU does not reply."},
    {469, "Reconnection failed."},
    {470, "Operation failed."},
    {471, "ECU disconnected."},
    {472, "Automatic reconnection..."},
    {473, "The configuration file cannot be read."},
    {474, "The default configuration cannot be read."},
    {475, "Error while transferring the configuration."},
    {476, "Error while completing the transfer."},
    {530, "The configuration is not compatible with the injectors"},
    {531, "The ECU is set for injector type"},
    {1098, "Injection type not allowed for this ECU: it has been changed."},
};

QString ownText(qint64 resource)
{
    for (const OwnText &t : kOwnTexts) {
        if (t.id == resource)
            return QString::fromLatin1(t.text);
    }
    return {};
}

QByteArray codecName(int codePage)
{
    if (codePage == 65001)
        return "UTF-8";
    return "windows-" + QByteArray::number(codePage);
}

// The text as an 8-bit loader gives it: through the code page and back.
QString narrowed(const QString &text, int codePage)
{
    if (codePage == 1252)
        return qev::fromWindows1252(qev::toWindows1252(text));
    QStringEncoder encoder(codecName(codePage).constData());
    QStringDecoder decoder(codecName(codePage).constData());
    // Without a codec for the page the text passes through unchanged.
    if (!encoder.isValid() || !decoder.isValid())
        return text;
    return decoder.decode(encoder.encode(text));
}

// A count answered by the library: below 1 counts as 1.
template <typename Fn> int countFrom(QLibrary &lib, const char *symbol, bool lowByte)
{
    auto fn = reinterpret_cast<Fn>(lib.resolve(symbol));
    if (!fn)
        return 1;
    // Preset so that a function that writes nothing still yields 1.
    int32_t n = 1;
    fn(&n);
    if (lowByte)
        n = int8_t(n & 0xFF);
    return std::max<int32_t>(n, 1);
}

}  // namespace

TTranslator::TTranslator(QObject *owner) : QObject(owner)
{}

TTranslator::~TTranslator()
{
    unload();
}

void TTranslator::SetDllName(const QString &name)
{
    if (name == m_dllName)
        return;
    m_dllName = name;
    // A new name reloads only when a library is already in place; otherwise it waits for
    // LoadLanguageLibrary.
    if (m_library)
        LoadLanguageLibrary();
}

void TTranslator::unload()
{
    // The pointer leads into the library's code, so it must not outlive the unload.
    m_loadText = nullptr;
    if (m_library) {
        m_library->unload();
        m_library.reset();
    }
}

bool TTranslator::LoadLanguageLibrary()
{
    unload();
    // Both counts go back to 1 first, so that a failed load leaves a single language.
    m_languageCount = 1;
    m_textsPerLanguage = 1;
    m_error.clear();
    std::unique_ptr<QLibrary> lib;
    if (!m_dllName.isEmpty()) {
        lib = qev::LibraryLoader::libraryFor(m_dllName);
        if (!lib->load()) {
            m_error = lib->errorString();
            lib.reset();
        }
    } else {
        m_error = QStringLiteral("No language library named");
    }
    if (lib) {
        m_languageCount = countFrom<MaxLanguagesFn>(*lib, QEV_LANGUAGES_MAX_LANGUAGES, true);
        m_textsPerLanguage = countFrom<MaxStringsFn>(*lib, QEV_LANGUAGES_MAX_STRINGS, false);
        m_loadText = reinterpret_cast<LoadTextFn>(lib->resolve(QEV_LANGUAGES_LOAD_TEXT));
        // The library is kept even without the lookup and the load counts as successful;
        // resourceText then returns empty texts and the built-in table is not used.
        if (!m_loadText)
            qCWarning(lcData) << "The language library has no text lookup:" << lib->fileName();
        m_library = std::move(lib);
    } else {
        qCInfo(lcData) << "Language library not loaded, the program's own texts serve:" << m_error;
    }
    // With three languages an index of 4 becomes 2. Only the index changes here; character set and
    // code page are set by SetLanguage.
    if (m_language >= m_languageCount)
        m_language = m_languageCount - 1;
    return m_library != nullptr;
}

QString TTranslator::resourceText(qint64 resource, int maxLength) const
{
    // The number arrives in 64 bits so that the sum cannot overflow, and is checked here because
    // the lookup takes 32.
    if (resource < 0 || resource > std::numeric_limits<int32_t>::max())
        return {};
    QString text;
    if (m_library) {
        if (!m_loadText)
            return {};
        std::array<uint16_t, kMaxTextLength + 1> buffer;
        // One place more than the wanted length, for a terminator: 10 gives 11, while 0 or too
        // large a length gives the whole buffer.
        const int capacity = (maxLength > 0 && maxLength < kMaxTextLength ? maxLength : kMaxTextLength) + 1;
        const int32_t n = m_loadText(int32_t(resource), buffer.data(), capacity);
        // The reported length is capped, so a larger answer cannot lead to reading past the
        // buffer.
        if (n > 0)
            text = QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer.data()), std::min(n, capacity - 1));
    } else {
        text = ownText(resource);
    }
    if (maxLength > 0 && text.size() > maxLength)
        text.truncate(maxLength);
    return m_isUnicode ? text : narrowed(text, m_codePage);
}

// The handler receives the plain id, not the resource number, and fills in the text; without a
// handler it stays empty.
QString TTranslator::missing(int id) const
{
    QString text;
    if (OnMissingString)
        OnMissingString(const_cast<TTranslator *>(this), id, text);
    return text;
}

QString TTranslator::GetString(int id, int maxLength) const
{
    // With 1500 texts per language, id 52 in language 2 is resource 3052.
    QString text = resourceText(qint64(id) + qint64(m_language) * m_textsPerLanguage, maxLength);
    if (text.isEmpty())
        text = missing(id);
    // Needed again because a text from the handler can have any length.
    if (maxLength > 0 && text.size() > maxLength)
        text.truncate(maxLength);
    return text;
}

void TTranslator::SetLanguage(int index)
{
    if (index < 0 || index >= m_languageCount)
        return;
    m_language = index;
    const qint64 base = qint64(index) * m_textsPerLanguage;
    bool ok = false;
    // Character set and code page are taken over separately: one that is no number or is not
    // accepted leaves its earlier value in force.
    const int charSet = resourceText(base + 1, 0).toInt(&ok);
    if (ok && isAcceptedCharSet(charSet))
        m_charSet = charSet;
    const int codePage = resourceText(base + 2, 0).toInt(&ok);
    if (ok && isKnownCodePage(codePage))
        m_codePage = codePage;
}

QString TTranslator::GetLanguageName(int index) const
{
    if (index < 0 || index >= m_languageCount)
        return missing(0);
    const QString name = resourceText(qint64(index) * m_textsPerLanguage, kMaxNameLength);
    return name.isEmpty() ? missing(0) : name;
}

bool TTranslator::isAcceptedCharSet(int charSet)
{
    static constexpr int kAccepted[] = {0,   1,   2,   77,  128, 129, 130, 134, 136, 161,
                                        162, 163, 177, 178, 186, 204, 222, 238, 255};
    return std::find(std::begin(kAccepted), std::end(kAccepted), charSet) != std::end(kAccepted);
}

bool TTranslator::isKnownCodePage(int codePage)
{
    // Accepted without asking Qt, since narrowed converts this page with its own routines.
    if (codePage == 1252)
        return true;
    if (codePage <= 0)
        return false;
    return QStringDecoder(codecName(codePage).constData()).isValid();
}
