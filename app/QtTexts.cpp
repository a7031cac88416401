/*
 * Puts Qt's own interface texts into a chosen language by installing translators in the
 * application. SetLanguage() turns a language name into a code, loads the qtbase file of that code
 * and, where kMissingTexts has entries for it, adds a second translator on top. One TQtTexts
 * object owns both, and Remove() takes them out again at a change of language and on destruction.
 */
#include "QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "WidgetDialogs.h"

namespace {

// A text of Qt's that Qt's translations of a language lack: its context and
// source text as Qt asks for them, and the translation.
struct TMissingText {
    const char *language;
    const char *context;
    const char *source;
    const char *text;  // UTF-8
};

// The print dialog's (Qt 6.4): its output options (the page list, double-sided
// printing) and the printer properties' last tab.
constexpr TMissingText kMissingTexts[] = {
    {"it", "QPrintSettingsOutput", "Pages", "Pagine"},
    {"it", "QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
     "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Indicare pagine o intervalli separati da virgole; un intervallo \u00E8 dato da due numeri separati da un "
     "trattino. Ad esempio, 3,5-7,9 stampa le pagine 3, 5, 6, 7 e 9."},
    {"it", "QPrintSettingsOutput", "Double Sided Printing", "Stampa fronte/retro"},
    {"it", "QPrintSettingsOutput", "Off", "Disattivata"},
    {"it", "QPrintSettingsOutput", "Long side binding", "Rilegatura sul lato lungo"},
    {"it", "QPrintSettingsOutput", "Short side binding", "Rilegatura sul lato corto"},
    {"it", "QPrintPropertiesWidget", "Advanced", "Avanzate"},
    {"it", "QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
     "Alcune opzioni sono in conflitto: correggerle."},
};

// Answers the texts above for one language, nothing else (Qt then asks the
// translators installed before it).
class TQtMissingTexts : public QTranslator {
public:
    TQtMissingTexts(const QString &language, QObject *parent) : QTranslator(parent), m_language(language.toLatin1())
    {
    }
    static bool Has(const QString &language)
    {
        for (const TMissingText &t : kMissingTexts)
            if (language == QLatin1String(t.language))
                return true;
        return false;
    }
    // No file is loaded into this translator, so the base class would report it as empty, and
    // installTranslator() would then return false and send no LanguageChange event.
    bool isEmpty() const override { return false; }
    // Context and source must both match exactly: "Off" asked for in another context gets a null
    // string, which makes Qt go on to the next translator.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (!context || !sourceText)
            return {};
        for (const TMissingText &t : kMissingTexts)
            if (m_language == t.language && qstrcmp(context, t.context) == 0 && qstrcmp(sourceText, t.source) == 0)
                return QString::fromUtf8(t.text);
        return {};
    }

private:
    QByteArray m_language;
};

}  // namespace

TQtTexts::TQtTexts(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("QtTexts"));
}

TQtTexts::~TQtTexts() { Remove(); }

void TQtTexts::Remove()
{
    // Each pointer is nulled after the delete, so a repeated call finds nothing left to remove.
    for (QTranslator **t : {&m_missing, &m_translator}) {
        if (!*t)
            continue;
        QCoreApplication::removeTranslator(*t);
        delete *t;
        *t = nullptr;
    }
    m_code.clear();
}

QString TQtTexts::TranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

QString TQtTexts::LanguageCode(const QString &languageName)
{
    const QString name = languageName.trimmed();
    if (name.isEmpty())
        return {};
    for (int l = QLocale::AnyLanguage + 1; l <= QLocale::LastLanguage; ++l) {
        const auto language = QLocale::Language(l);
        const QLocale locale(language);
        // For a language without locale data QLocale falls back to another locale, whose native
        // name would then be matched to the wrong language.
        if (locale.language() != language)
            continue;
        // Either the English or the native name will do. The locale name "it_IT" is cut at the
        // underscore to "it", the form used by kMissingTexts and by the file name qtbase_it.
        if (name.compare(QLocale::languageToString(language), Qt::CaseInsensitive) == 0 ||
            name.compare(locale.nativeLanguageName(), Qt::CaseInsensitive) == 0)
            return locale.name().section(QLatin1Char('_'), 0, 0);
    }
    return {};
}

bool TQtTexts::SetLanguage(const QString &languageName)
{
    const QString code = LanguageCode(languageName);
    // The file dialogs' dates follow the language, with or without Qt's texts.
    qev::SetDialogLocale(code.isEmpty() ? QLocale() : QLocale(code));
    if (m_translator && code == m_code)
        return true;
    // The old texts go before the new ones are looked for, so an unknown language or a failed load
    // ends with Qt's source texts, not with the previous language.
    Remove();
    if (code.isEmpty())
        return false;
    auto *translator = new QTranslator(this);
    if (!translator->load(QStringLiteral("qtbase_") + code, TranslationsFolder())) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    m_translator = translator;
    m_code = code;
    // Installed after Qt's, so asked first.
    if (TQtMissingTexts::Has(code)) {
        m_missing = new TQtMissingTexts(code, this);
        QCoreApplication::installTranslator(m_missing);
    }
    return true;
}
