#include "QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "WidgetDialogs.h"

TQtTexts::TQtTexts(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("QtTexts"));
}

TQtTexts::~TQtTexts()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator);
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
        if (locale.language() != language)
            continue;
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
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
        m_translator = nullptr;
        m_code.clear();
    }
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
    return true;
}
