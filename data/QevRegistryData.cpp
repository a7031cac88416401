/*
 * Keeps settings in memory as two lists of "name=value" lines, one for text and one for integers,
 * and copies them to and from a QSettings store chosen by the key name. The lists also say which
 * names exist: Load and Save go through their lines and leave other stored entries alone. Getters
 * and setters work on the lists only, so a change reaches the store with the next Save, at the
 * latest the one in the destructor. The key name must be set before either transfer.
 */
#include "QevRegistryData.h"

#include <QSettings>

#include "IniFile.h"
#include "Logging.h"

TQevRegistryData::TQevRegistryData(QObject *owner) : QObject(owner)
{
}

TQevRegistryData::~TQevRegistryData()
{
    // The lists are written as they stand, even if Load never ran, and the result is dropped.
    // Without a key name there is no store to open.
    if (!m_keyName.isEmpty())
        Save();
}

QStringList TQevRegistryData::DefaultStringDataList()
{
    // The text after the sign is the starting value, which Load falls back on when the store has
    // no such entry.
    return {"MainPath=", "LanguageName="};
}

QStringList TQevRegistryData::DefaultIntegerDataList()
{
    return {"ComPort=0", "Language=0",       "WinColor=-1",  "WinPosition=0",
            "Zoom=100",  "UseDtcNotation=0", "PressureMu=5", "TemperatureMu=1"};
}

QStringList TQevRegistryData::cleaned(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines) {
        // Later code splits at the sign without checking for it, so lines lacking one are dropped
        // here. Only the ends are trimmed: "Zoom = 100" keeps the name "Zoom " with its space and
        // is not found as "Zoom".
        if (line.contains(u'='))
            out.append(line.trimmed());
    }
    return out;
}

void TQevRegistryData::SetStringDataList(const QStringList &lines)
{
    m_strings = cleaned(lines);
}

void TQevRegistryData::SetIntegerDataList(const QStringList &lines)
{
    m_integers = cleaned(lines);
    for (QString &line : m_integers) {
        const qsizetype eq = line.indexOf(u'=');
        int v = 0;
        // Text that is no integer is replaced by 0, so "Zoom=big" becomes "Zoom=0" and the name
        // stays known.
        if (!TQevIniFile::parseInteger(QStringView(line).mid(eq + 1), &v))
            line = line.left(eq + 1) + u'0';
    }
}

qsizetype TQevRegistryData::indexOf(const QStringList &list, const QString &name)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString &line = list[i];
        const qsizetype eq = line.indexOf(u'=');
        // Comparing the lengths first keeps a mere prefix from matching: "Zoom" does not find
        // "ZoomMax=1". With duplicate names the first line wins.
        if (eq == name.size() && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TQevRegistryData::valueAt(const QStringList &list, qsizetype i)
{
    const QString &line = list[i];
    // Cuts at the first sign only, so a value may contain more of them: "Path=a=b" gives "a=b".
    return line.mid(line.indexOf(u'=') + 1);
}

void TQevRegistryData::setValue(QStringList &list, const QString &name, const QString &value)
{
    const qsizetype i = indexOf(list, name);
    // An existing line keeps its own spelling of the name: setting "zoom" to 80 turns "Zoom=100"
    // into "Zoom=80". An unknown name is appended and from then on is saved too.
    const QString line = (i >= 0 ? list[i].left(list[i].indexOf(u'=')) : name) + u'=' + value;
    if (i >= 0)
        list[i] = line;
    else
        list.append(line);
}

QString TQevRegistryData::GetString(const QString &name) const
{
    const qsizetype i = indexOf(m_strings, name);
    return i >= 0 ? valueAt(m_strings, i) : QString();
}

int TQevRegistryData::GetInteger(const QString &name) const
{
    const qsizetype i = indexOf(m_integers, name);
    int v = 0;
    // 0 stands for a missing name as well as for text that does not parse.
    return (i >= 0 && TQevIniFile::parseInteger(valueAt(m_integers, i), &v)) ? v : 0;
}

void TQevRegistryData::SetString(const QString &name, const QString &value)
{
    setValue(m_strings, name, value);
}

void TQevRegistryData::SetInteger(const QString &name, int value)
{
    setValue(m_integers, name, QString::number(value));
}

std::unique_ptr<QSettings> TQevRegistryData::settingsFor(const QString &keyName)
{
    QStringList parts;
    // Both slashes separate parts. Empty parts, "." and ".." are dropped and not resolved, so
    // "A/../B" becomes A, B.
    for (const QString &p : QString(keyName).replace(u'/', u'\\').split(u'\\', Qt::SkipEmptyParts)) {
        if (p != QLatin1String(".") && p != QLatin1String(".."))
            parts.append(p);
    }
    if (parts.isEmpty())
        return nullptr;
#if defined(Q_OS_WIN)
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\") + parts.join(u'\\'),
                                       QSettings::NativeFormat);
#else
    // The leading "Software" goes only if another part follows, so takeFirst() always has one to
    // take. "Software\A\B\C" gives organisation A and application B-C.
    if (parts.size() > 1 && parts.first().compare(QLatin1String("Software"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    const QString organisation = parts.takeFirst();
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, organisation, parts.join(u'-'));
#endif
}

bool TQevRegistryData::Load()
{
    auto settings = settingsFor(m_keyName);
    // Write access is required even for loading; without it the lists stay untouched.
    if (!settings || !settings->isWritable()) {
        qCWarning(lcData) << "Settings key cannot be opened:" << m_keyName;
        return false;
    }
    // False later means that at least one entry fell back to its default; the lists are complete
    // all the same.
    bool result = true;
    for (QString &line : m_strings) {
        const qsizetype eq = line.indexOf(u'=');
        const QString name = line.left(eq);
        if (settings->contains(name)) {
            line = name + u'=' + settings->value(name).toString();
            continue;
        }
        // The line's present text is the default, and a handler, if set, is called before the line
        // is rebuilt.
        QString def = line.mid(eq + 1);
        if (OnMissingStringValue)
            OnMissingStringValue(this, name, def);
        line = name + u'=' + def;
        result = false;
    }
    for (QString &line : m_integers) {
        const qsizetype eq = line.indexOf(u'=');
        const QString name = line.left(eq);
        int v = 0;
        // A stored value that is no integer is treated like a missing one.
        if (settings->contains(name) && TQevIniFile::parseInteger(settings->value(name).toString(), &v)) {
            line = name + u'=' + QString::number(v);
            continue;
        }
        int def = 0;
        TQevIniFile::parseInteger(QStringView(line).mid(eq + 1), &def);
        if (OnMissingIntegerValue)
            OnMissingIntegerValue(this, name, def);
        line = name + u'=' + QString::number(def);
        result = false;
    }
    return result;
}

bool TQevRegistryData::Save()
{
    auto settings = settingsFor(m_keyName);
    if (!settings || !settings->isWritable())
        return false;
    bool result = true;
    for (const QString &line : std::as_const(m_strings)) {
        const qsizetype eq = line.indexOf(u'=');
        settings->setValue(line.left(eq), line.mid(eq + 1));
    }
    for (const QString &line : std::as_const(m_integers)) {
        const qsizetype eq = line.indexOf(u'=');
        int v = 0;
        // Integers are stored as numbers, not text. A line that does not parse is skipped and
        // makes the result false, while the others are still written.
        if (TQevIniFile::parseInteger(QStringView(line).mid(eq + 1), &v))
            settings->setValue(line.left(eq), v);
        else
            result = false;
    }
    // setValue may only buffer the change, so the status is asked after sync() has tried to write
    // it out.
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        qCWarning(lcData) << "Settings not saved:" << m_keyName;
        return false;
    }
    return result;
}
