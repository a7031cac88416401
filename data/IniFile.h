// Our INI file: the configuration files, the language INI file and the other
// INI texts of the program (not QSettings).
//
// - Sections and keys keep the order of their first write (or of the file).
// - Names are looked up without regard to case; keys may hold blanks
//   ("N cilindri"). The first spelling written is kept.
// - Text is 8-bit (Windows-1252); lines are written with CR LF and read with
//   CR LF or LF.
// - Lines before the first section, lines without '=' and lines starting
//   with ';' are ignored. Names and values are read without their leading and
//   trailing blanks. A section that appears twice is read as one; of a key
//   that appears twice in a section the first one counts.
// - Numbers are written and read the same under every process locale.
//   A missing key, or a value that is not a number, reads as the default the
//   caller passes (the configuration readers pass 0, so such a value reads 0).
//
// Everything lives in memory; loadFromFile/loadFromBytes fill it, saveToFile
// writes it (through a temporary file renamed over the target, so a failure
// never leaves half a file).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TQevIniFile {
public:
    TQevIniFile() = default;
    // Remembers the name and reads the file when it exists (like an in-memory
    // INI over a file: a missing file is an empty INI).
    explicit TQevIniFile(const QString &fileName);

    // The file that updateFile() writes (empty: an INI in memory only).
    const QString &fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }

    // Replaces the contents with the file's and remembers its name. A file that
    // cannot be read leaves the INI empty and answers false with a reason.
    bool loadFromFile(const QString &fileName, QString *error = nullptr);
    // Replaces the contents with INI text in 8-bit form (CR LF or LF lines).
    void loadFromBytes(QByteArrayView bytes);
    // The same from text already decoded.
    void loadFromText(const QString &text);

    // The whole INI as 8-bit text with CR LF line ends.
    QByteArray toBytes() const;
    // Writes toBytes() to the file through a temporary file renamed over it.
    bool saveToFile(const QString &fileName, QString *error = nullptr) const;
    // saveToFile(fileName()); false when no name is set.
    bool updateFile(QString *error = nullptr) const;

    void clear();
    bool isEmpty() const { return m_sections.isEmpty(); }

    // Names in their order, as first written.
    QStringList sections() const;
    QStringList keys(const QString &section) const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;

    QString readString(const QString &section, const QString &key, const QString &def = QString()) const;
    // Decimal with an optional sign, or hexadecimal with "0x"; anything else
    // (also a number out of range) gives def.
    int readInteger(const QString &section, const QString &key, int def = 0) const;
    // '.' or ',' as the decimal separator; anything else gives def.
    double readFloat(const QString &section, const QString &key, double def = 0.0) const;
    // An integer other than 0 is true; a value that is no integer gives def.
    bool readBool(const QString &section, const QString &key, bool def = false) const;

    // Creates the section and the key when missing; an existing key keeps its
    // place. Line breaks inside a name or value are written as blanks.
    // Names are trimmed of their blanks, on writing as on every lookup. A name
    // the file could not carry is refused (false, nothing written): an empty
    // key, a key holding '=' or starting with ';' or '[', a section holding ']'.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    // The shortest text that reads back as the same double, '.' as separator.
    bool writeFloat(const QString &section, const QString &key, double value);
    // "1" or "0".
    bool writeBool(const QString &section, const QString &key, bool value);
    // Whether writeString takes these names.
    static bool isWritableName(const QString &section, const QString &key);

    void eraseSection(const QString &section);
    void deleteKey(const QString &section, const QString &key);

    // The number rules above, for callers that parse INI values themselves.
    static bool parseInteger(QStringView text, int *value);
    static bool parseFloat(QStringView text, double *value);
    static QString formatFloat(double value);

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
        QHash<QString, qsizetype> index;  // folded key -> entry
    };

    // The form in which a name is stored and looked up: on one line, without
    // its leading and trailing blanks.
    static QString normalName(const QString &name);
    static QString fold(const QString &name) { return normalName(name).toCaseFolded(); }
    const Section *findSection(const QString &section) const;
    const Entry *findEntry(const QString &section, const QString &key) const;
    Section &sectionFor(const QString &section);
    void setValue(Section &s, const QString &key, const QString &value, bool keepFirst);
    void reindexSections();

    QString m_fileName;
    QList<Section> m_sections;
    QHash<QString, qsizetype> m_sectionIndex;  // folded name -> section
};
