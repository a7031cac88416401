/*
 * Puts the program's own texts on the platform's standard buttons by joining Qt's chain of
 * translators. Once constructed, the object is asked by Qt for each text being translated; it maps
 * the English caption to a text id and fetches that text. An empty answer means "not mine", and Qt
 * goes on to the next translator or the source text.
 */
#include "ButtonTexts.h"

#include <QCoreApplication>

#include "Translator.h"

TButtonTexts::TButtonTexts(const TTranslator *texts, QObject *parent) : QTranslator(parent), m_texts(texts)
{
    setObjectName(QStringLiteral("ButtonTexts"));
    QCoreApplication::installTranslator(this);
}

TButtonTexts::~TButtonTexts() = default;  // QTranslator takes itself out

int TButtonTexts::TextId(QStringView englishCaption)
{
    static const struct {
        const char *caption;
        int id;
    } ids[] = {{"OK", 80},      {"Cancel", 81},  {"Yes", 1190},  {"No", 1191}, {"Abort", 1192},
               {"Retry", 1193}, {"Ignore", 1194}, {"Close", 1195}, {"Save", 1196}};
    QString plain = englishCaption.toString();
    // The mnemonic mark is dropped before comparing, so "&Yes" and "Yes" both give 1190.
    plain.remove(QLatin1Char('&'));
    for (const auto &i : ids)
        if (plain == QLatin1String(i.caption))
            return i.id;
    return -1;
}

QString TButtonTexts::translate(const char *context, const char *sourceText, const char *, int) const
{
    if (!m_texts || !context || !sourceText || qstrcmp(context, "QPlatformTheme") != 0)
        return QString();
    const int id = TextId(QString::fromUtf8(sourceText));
    if (id < 0)
        return QString();
    QString text = m_texts->GetString(id, 0);
    // A caption the library lacks keeps the platform's own.
    if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
        return QString();
    return text;
}
