// Qt's own texts (the buttons of message boxes and button boxes, the file
// and print dialogs' labels and buttons) in the program's language, from
// Qt's translations for that language, and, beside them, the texts of the
// print dialog those translations lack (QtTexts.cpp). Installed once by the
// main window and switched with the language; a language without Qt
// translations (English, or a machine that lacks them) keeps Qt's English.
#pragma once

#include <QObject>
#include <QString>

class QTranslator;

class TQtTexts : public QObject {
    Q_OBJECT
public:
    explicit TQtTexts(QObject *parent);
    ~TQtTexts() override;

    // Takes Qt's texts of the language so named (its own name, as the
    // language menu shows it: "Italiano", "English"). True when Qt's
    // translations of that language were found and are now in force.
    bool SetLanguage(const QString &languageName);
    // The code of a language name ("it" for "Italiano" or "Italian"), empty
    // when no language has that name.
    static QString LanguageCode(const QString &languageName);
    // The folder of Qt's translations.
    static QString TranslationsFolder();

private:
    void Remove();

    QTranslator *m_translator = nullptr;  // installed while it holds a language
    QTranslator *m_missing = nullptr;     // the texts m_translator lacks, installed after it
    QString m_code;
};
