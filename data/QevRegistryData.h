// The program's user settings: named text and integer values held in memory,
// loaded from and saved to one key of the user's settings (the registry under
// HKEY_CURRENT_USER on Windows, an INI file in the user's configuration
// folder elsewhere; see settingsFor()).
//
// The lists hold "name=value" lines; the lines set before Load() are the
// names and their defaults. Names are matched without regard to case.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QSettings;

class TQevRegistryData : public QObject {
    Q_OBJECT
public:
    using TMissingStringValueEvent =
        std::function<void(TQevRegistryData *sender, const QString &valueName, QString &defaultValue)>;
    using TMissingIntegerValueEvent =
        std::function<void(TQevRegistryData *sender, const QString &valueName, int &defaultValue)>;

    explicit TQevRegistryData(QObject *owner = nullptr);
    // Saves the values (when a key is set).
    ~TQevRegistryData() override;

    // The key path under HKEY_CURRENT_USER, e.g. "\Software\Quendrasil".
    const QString &KeyName() const { return m_keyName; }
    void SetKeyName(const QString &keyName) { m_keyName = keyName; }

    const QStringList &StringDataList() const { return m_strings; }
    const QStringList &IntegerDataList() const { return m_integers; }
    // Lines with "=" are kept, trimmed; lines without are dropped. In the
    // integer list a value that is not an integer becomes "0".
    void SetStringDataList(const QStringList &lines);
    void SetIntegerDataList(const QStringList &lines);

    // The program's settings and their defaults.
    static QStringList DefaultStringDataList();   // MainPath, LanguageName
    static QStringList DefaultIntegerDataList();  // ComPort, Language, WinColor, ...

    TMissingStringValueEvent OnMissingStringValue;
    TMissingIntegerValueEvent OnMissingIntegerValue;

    // Fills both lists from the settings; false without a key, when the key
    // cannot be opened, or when a value was missing (it then takes its default).
    bool Load();
    // Writes both lists; false without a key or when a value fails (the
    // others are still written).
    bool Save();

    // Empty when the name is not listed.
    QString GetString(const QString &name) const;
    // 0 when the name is not listed or its value is not a number.
    int GetInteger(const QString &name) const;
    // In memory only, until Save(). A new name is appended. An empty text is
    // kept as an empty value (and saved as such).
    void SetString(const QString &name, const QString &value);
    void SetInteger(const QString &name, int value);

    // The start-up-allowed mark of the data module.
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // The settings store behind a key path: the native registry on Windows;
    // elsewhere an INI file <user config folder>/<first part>/<rest>.ini
    // (the leading "Software" dropped; empty, "." and ".." parts ignored).
    static std::unique_ptr<QSettings> settingsFor(const QString &keyName);

private:
    static qsizetype indexOf(const QStringList &list, const QString &name);
    static QString valueAt(const QStringList &list, qsizetype i);
    static void setValue(QStringList &list, const QString &name, const QString &value);
    static QStringList cleaned(const QStringList &lines);

    QString m_keyName;
    QStringList m_strings;
    QStringList m_integers;
    int m_tag = 0;
};
