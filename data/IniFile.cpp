/*
 * Holds INI text in memory as a list of sections, each with a list of entries, and reads and
 * writes it as Windows-1252 bytes. The lists keep the order of the file, while a hash beside each
 * list maps the folded name to a position, so both must change together. Loading goes from file to
 * bytes to text to setValue(); the typed readers and writers convert to and from the stored
 * strings. Changes stay in memory until saveToFile() or updateFile() is called. Comment lines are
 * skipped on loading and so are not written back.
 */
#include "IniFile.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <charconv>
#include <cmath>
#include <limits>

#include "Windows1252.h"

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QStringView trimmed(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// A name or value must stay on its line.
QString oneLine(const QString &text)
{
    // Most texts have no line break and are returned as they are. Otherwise each CR and each LF
    // becomes a space, so a CR LF pair gives two.
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString out = text;
    out.replace(u'\r', u' ').replace(u'\n', u' ');
    return out;
}

}  // namespace

TQevIniFile::TQevIniFile(const QString &fileName) : m_fileName(fileName)
{
    // A missing file is no error: the object starts empty and keeps the name, so updateFile() can
    // create the file.
    if (QFile::exists(fileName))
        loadFromFile(fileName);
}

bool TQevIniFile::loadFromFile(const QString &fileName, QString *error)
{
    // Old content goes and the new name is taken before the file is opened; after a failure the
    // object is empty but carries the new name.
    clear();
    m_fileName = fileName;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = f.errorString();
        return false;
    }
    loadFromBytes(bytes);
    return true;
}

void TQevIniFile::loadFromBytes(QByteArrayView bytes)
{
    loadFromText(qev::fromWindows1252(bytes));
}

void TQevIniFile::loadFromText(const QString &text)
{
    clear();
    // Null until the first section line; keys met before that have no place and are dropped.
    Section *current = nullptr;
    const QStringView all(text);
    qsizetype pos = 0;
    // CR LF, a lone LF and a lone CR each end a line, as the writer never
    // keeps either inside a value.
    while (pos <= all.size()) {
        qsizetype end = pos;
        while (end < all.size() && all[end] != u'\n' && all[end] != u'\r')
            ++end;
        QStringView line = all.mid(pos, end - pos);
        // Steps over the line end. On the last line this gives size + 1, which ends the loop: for
        // "ab" end is 2 and pos becomes 3.
        pos = end + 1;
        if (end + 1 < all.size() && all[end] == u'\r' && all[end + 1] == u'\n')
            ++pos;
        line = trimmed(line);
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            qsizetype close = line.indexOf(u']');
            // Without a closing bracket the rest of the line is the name. With one, whatever
            // follows it is ignored: "[ Main ] x" gives "Main".
            if (close < 0)
                close = line.size();
            // A section that appears twice is continued and not doubled. Adding a section may move
            // the list's elements, but current is set anew at that very moment and so never goes
            // stale.
            current = &sectionFor(trimmed(line.mid(1, close - 1)).toString());
            continue;
        }
        // The first equals sign divides the line, so "a=b=c" is key "a" with value "b=c".
        const qsizetype eq = line.indexOf(u'=');
        if (!current || eq <= 0)
            continue;  // junk before the first section, or no key
        const QStringView key = trimmed(line.left(eq));
        if (key.isEmpty())
            continue;
        // When a key is repeated in a section, the first value counts; writeString() passes false
        // instead and replaces it.
        setValue(*current, key.toString(), trimmed(line.mid(eq + 1)).toString(), true);
    }
}

QByteArray TQevIniFile::toBytes() const
{
    QString text;
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        const Section &s = m_sections[i];
        // A blank line goes between sections, none before the first.
        if (i > 0)
            text += QLatin1String("\r\n");
        text += u'[' + s.name + QLatin1String("]\r\n");
        for (const Entry &e : s.entries)
            text += e.key + u'=' + e.value + QLatin1String("\r\n");
    }
    return qev::toWindows1252(text);
}

bool TQevIniFile::saveToFile(const QString &fileName, QString *error) const
{
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QByteArray bytes = toBytes();
    // The target is replaced only when every byte was written and the commit succeeded.
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    return true;
}

bool TQevIniFile::updateFile(QString *error) const
{
    if (m_fileName.isEmpty()) {
        if (error)
            *error = QStringLiteral("No file name");
        return false;
    }
    return saveToFile(m_fileName, error);
}

// List and index go together, since the index holds positions in the list.
void TQevIniFile::clear()
{
    m_sections.clear();
    m_sectionIndex.clear();
}

QStringList TQevIniFile::sections() const
{
    QStringList out;
    out.reserve(m_sections.size());
    for (const Section &s : m_sections)
        out.append(s.name);
    return out;
}

// An unknown section gives an empty list, the same as a section without keys.
QStringList TQevIniFile::keys(const QString &section) const
{
    QStringList out;
    if (const Section *s = findSection(section)) {
        out.reserve(s->entries.size());
        for (const Entry &e : s->entries)
            out.append(e.key);
    }
    return out;
}

bool TQevIniFile::sectionExists(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool TQevIniFile::valueExists(const QString &section, const QString &key) const
{
    return findEntry(section, key) != nullptr;
}

QString TQevIniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Entry *e = findEntry(section, key);
    return e ? e->value : def;
}

int TQevIniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const Entry *e = findEntry(section, key);
    int v = 0;
    // A missing key and a text that is no valid integer both give the default.
    return (e && parseInteger(e->value, &v)) ? v : def;
}

double TQevIniFile::readFloat(const QString &section, const QString &key, double def) const
{
    const Entry *e = findEntry(section, key);
    double v = 0;
    return (e && parseFloat(e->value, &v)) ? v : def;
}

bool TQevIniFile::readBool(const QString &section, const QString &key, bool def) const
{
    // Any number but 0 counts as true. A word such as "yes" is no number and gives the default.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

// Trims as the loader does, so a written name is found again after saving and loading.
QString TQevIniFile::normalName(const QString &name)
{
    return trimmed(oneLine(name)).toString();
}

bool TQevIniFile::isWritableName(const QString &section, const QString &key)
{
    const QString k = normalName(key);
    // A key that would read back as another key (or as a comment or a
    // section line), a section whose line would close early.
    return !k.isEmpty() && !k.contains(u'=') && !k.startsWith(u';') && !k.startsWith(u'[') &&
           !normalName(section).contains(u']');
}

bool TQevIniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    if (!isWritableName(section, key))
        return false;
    // Creates the section when it is missing. The name check comes first, so a refused key leaves
    // no empty section behind.
    setValue(sectionFor(normalName(section)), normalName(key), oneLine(value), false);
    return true;
}

bool TQevIniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool TQevIniFile::writeFloat(const QString &section, const QString &key, double value)
{
    return writeString(section, key, formatFloat(value));
}

bool TQevIniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TQevIniFile::eraseSection(const QString &section)
{
    const auto it = m_sectionIndex.constFind(fold(section));
    if (it == m_sectionIndex.cend())
        return;
    m_sections.removeAt(*it);
    // Removing a section moves the later ones down by one, so their stored positions no longer
    // fit.
    reindexSections();
}

void TQevIniFile::deleteKey(const QString &section, const QString &key)
{
    const auto sit = m_sectionIndex.constFind(fold(section));
    if (sit == m_sectionIndex.cend())
        return;
    Section &s = m_sections[*sit];
    const auto kit = s.index.constFind(fold(key));
    if (kit == s.index.cend())
        return;
    s.entries.removeAt(*kit);
    // Later entries have moved down, so the positions are counted anew. The section stays even
    // when its last key is gone.
    s.index.clear();
    for (qsizetype i = 0; i < s.entries.size(); ++i)
        s.index.insert(fold(s.entries[i].key), i);
}

// Takes an optional sign, then decimal digits or 0x and hexadecimal digits, with nothing else
// after them. *value is written only on success.
bool TQevIniFile::parseInteger(QStringView text, int *value)
{
    QStringView t = trimmed(text);
    bool negative = false;
    if (!t.isEmpty() && (t[0] == u'-' || t[0] == u'+')) {
        negative = t[0] == u'-';
        t = t.mid(1);
    }
    int base = 10;
    // More than two characters are required, so a bare "0x" stays decimal and fails at the x.
    if (t.size() > 2 && t[0] == u'0' && (t[1] == u'x' || t[1] == u'X')) {
        base = 16;
        t = t.mid(2);
    }
    if (t.isEmpty())
        return false;
    qint64 v = 0;
    for (const QChar c : t) {
        // In base 16 "f" gives 15, while "g" gives 16 and is refused by the range test.
        // digitValue() also knows digits of other scripts, which the test against 0x7F keeps out.
        const int d = base == 16 && c.isLetter() ? (c.toLower().unicode() - u'a' + 10) : c.digitValue();
        if (c.unicode() > 0x7F || d < 0 || d >= base)
            return false;
        v = v * base + d;
        // Stopping above 4294967295 in each round keeps v far from overflowing 64 bits, however
        // long the text is.
        if (v > qint64(std::numeric_limits<quint32>::max()))
            return false;
    }
    if (negative)
        v = -v;
    // A hexadecimal text may give the 32-bit pattern of a negative number.
    if (base == 16 && !negative && v > std::numeric_limits<int>::max())
        v -= qint64(1) << 32;
    // 0xFFFFFFFF has become 4294967295 - 4294967296 = -1 by now and passes; the decimal 4294967295
    // was not converted and is refused here.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    *value = int(v);
    return true;
}

bool TQevIniFile::parseFloat(QStringView text, double *value)
{
    QStringView t = trimmed(text);
    // from_chars() does not accept a leading plus, so it is taken off first.
    if (!t.isEmpty() && t[0] == u'+')
        t = t.mid(1);
    if (t.isEmpty() || t.size() > 64)
        return false;
    QByteArray ascii;
    ascii.reserve(t.size());
    bool separator = false;
    for (const QChar c : t) {
        char ch = char(c.unicode());
        if (c.unicode() > 0x7F)
            return false;
        // Comma and point both serve as the decimal separator, whatever the locale: "1,5" and
        // "1.5" both give 1.5. A second one of either kind makes the text invalid.
        if (ch == ',' || ch == '.') {
            if (separator)
                return false;  // "1,234.5" is no number of ours
            separator = true;
            ch = '.';
        }
        ascii.append(ch);
    }
    double v = 0;
    const char *first = ascii.constData();
    const char *last = first + ascii.size();
    const auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
    // The whole text must be used up, so "12 mm" fails. from_chars() also understands "inf" and
    // "nan", which the last test refuses.
    if (ec != std::errc() || ptr != last || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

// Gives the fewest digits that read back as the same double, with a point in any locale, so
// parseFloat() restores the exact value.
QString TQevIniFile::formatFloat(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The pointer goes into the list and holds only until sections are added or removed.
const TQevIniFile::Section *TQevIniFile::findSection(const QString &section) const
{
    const auto it = m_sectionIndex.constFind(fold(section));
    return it == m_sectionIndex.cend() ? nullptr : &m_sections[*it];
}

const TQevIniFile::Entry *TQevIniFile::findEntry(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    if (!s)
        return nullptr;
    const auto it = s->index.constFind(fold(key));
    return it == s->index.cend() ? nullptr : &s->entries[*it];
}

TQevIniFile::Section &TQevIniFile::sectionFor(const QString &section)
{
    const QString f = fold(section);
    const auto it = m_sectionIndex.constFind(f);
    if (it != m_sectionIndex.cend())
        return m_sections[*it];
    // Inserted before the append, while the list size is still the position that the new section
    // will get.
    m_sectionIndex.insert(f, m_sections.size());
    m_sections.append(Section{section, {}, {}});
    return m_sections.last();
}

void TQevIniFile::setValue(Section &s, const QString &key, const QString &value, bool keepFirst)
{
    const QString f = fold(key);
    const auto it = s.index.constFind(f);
    if (it != s.index.cend()) {
        // An existing entry keeps its place and the spelling of its key; only the value can
        // change.
        if (!keepFirst)
            s.entries[*it].value = value;
        return;
    }
    s.index.insert(f, s.entries.size());
    s.entries.append(Entry{key, value});
}

// Needed after each removal from the section list; appending keeps the index right by itself.
void TQevIniFile::reindexSections()
{
    m_sectionIndex.clear();
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        m_sectionIndex.insert(fold(m_sections[i].name), i);
}
