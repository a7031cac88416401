// Every text the user reads comes from here by its text id, in the chosen
// language. The texts live in the language library ("Languages.dll",
// loaded through qev::LibraryLoader); without it the program's own small
// table (English: the language name and the data module's messages) serves,
// with one language and one text per language.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "LanguagesApi.h"

class QLibrary;

class TTranslator : public QObject {
    Q_OBJECT
public:
    using TMissingStringEvent = std::function<void(TTranslator *sender, int stringId, QString &defaultString)>;

    static constexpr int kMaxTextLength = 2000;
    static constexpr int kMaxNameLength = 255;

    explicit TTranslator(QObject *owner = nullptr);
    ~TTranslator() override;

    // Wide texts (true) or texts narrowed through the language's code page.
    bool IsUnicode() const { return m_isUnicode; }
    void SetIsUnicode(bool v) { m_isUnicode = v; }
    // Logical name of the library ("Languages.dll"); a change reloads a
    // loaded library.
    const QString &DllName() const { return m_dllName; }
    void SetDllName(const QString &name);

    TMissingStringEvent OnMissingString;

    // (Re)loads the library named by DllName(); true when loaded. Counts that
    // the library leaves out, or answers below 1, count as 1.
    bool LoadLanguageLibrary();
    bool IsLoaded() const { return m_library != nullptr; }
    // Why the last load failed (empty after success).
    const QString &ErrorString() const { return m_error; }

    // The text of id in the current language (resource id + language x texts
    // per language); maxLength > 0 keeps at most that many characters. A text
    // the library lacks gives the OnMissingString answer, else "".
    QString GetString(int id, int maxLength = 0) const;
    // Ignored outside 0 .. LanguageCount() - 1. Takes the language's
    // character set (text 1) and code page (text 2) when they are valid.
    void SetLanguage(int index);
    // Text 0 of a language (at most 255 characters), for the language menu.
    QString GetLanguageName(int index) const;

    int Language() const { return m_language; }
    int LanguageCount() const { return m_languageCount; }
    int TextsPerLanguage() const { return m_textsPerLanguage; }
    int CharSet() const { return m_charSet; }
    int CodePage() const { return m_codePage; }

    // Character sets a language may declare.
    static bool isAcceptedCharSet(int charSet);
    // Code pages this program can convert.
    static bool isKnownCodePage(int codePage);

private:
    void unload();
    // The raw text of a resource number (library or own table), narrowed
    // through the code page when IsUnicode() is false; "" when none.
    QString resourceText(qint64 resource, int maxLength) const;
    QString missing(int id) const;

    bool m_isUnicode = true;
    QString m_dllName;
    QString m_error;
    std::unique_ptr<QLibrary> m_library;
    LoadTextFn m_loadText = nullptr;
    int m_language = 0;
    int m_languageCount = 1;
    int m_textsPerLanguage = 1;
    int m_charSet = 1;
    int m_codePage = 1252;
};
