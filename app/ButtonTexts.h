// The captions of the platform's standard buttons (Yes, No, OK, Cancel, ...
// of every message box and button box) in the program's language, from the
// language library. Installed once by the main window; it reads the language
// in force each time a box is built.
#pragma once

#include <QTranslator>

class TTranslator;

class TButtonTexts : public QTranslator {
    Q_OBJECT
public:
    // `texts` is the program's translator (it may change language later).
    TButtonTexts(const TTranslator *texts, QObject *parent);
    ~TButtonTexts() override;

    // The language's caption of a standard button's English text ("&Yes"),
    // an empty text for anything else (the platform keeps its own).
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

    // Text ids of the captions in the language library.
    static int TextId(QStringView englishCaption);

private:
    const TTranslator *m_texts;
};
