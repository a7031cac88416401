// The configuration-file container.
//
// A configuration file is INI text kept on disk in a scrambled form: the
// marker line "ENCRYPTED_QNDR_FILE" followed by the scrambled bytes of the
// text. The container unscrambles a file (or a built-in default configuration
// of the personalisation library) into the one open INI, lets the transfer
// engine read and write keys through the wrappers below, and scrambles the
// INI back into the file after a save.
//
// The scrambler is an obfuscation of the file format, keyed by a text of the
// edition; it gives no confidentiality and the program claims none.
//
// The open INI lives in memory: no plain copy of a configuration is ever
// written to disk. A save replaces its target through a temporary file that
// is renamed over it, so a failure leaves the old file whole.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class TPersonalisation;
class TQevIniFile;

namespace qev::scrambler {

// First line of a scrambled configuration file, and of the plain copy that
// unscrambling a file writes (both followed by CR LF).
inline constexpr QByteArrayView kScrambledMarker("ENCRYPTED_QNDR_FILE");
inline constexpr QByteArrayView kPlainMarker("DECRYPTED_QNDR_FILE");
// The longest key text; an empty key is refused too.
constexpr qsizetype kMaxKeyLength = 49;

bool isUsableKey(QByteArrayView key);

// The scrambled file for a plain text: the marker line, then the scrambled
// bytes. A plain text that begins with the plain marker line is taken without
// it. An unusable key gives a null array.
QByteArray scramble(QByteArrayView plain, QByteArrayView key);

// The plain bytes of a scrambled text. A first line that is exactly the
// marker is skipped; any other text is decoded from its first byte. No header
// line is added. An unusable key gives a null array; a cut text gives what
// could be decoded (see unscrambleWhole).
QByteArray unscramble(QByteArrayView scrambled, QByteArrayView key);

// As unscramble, but false (and *plain empty) when the key is unusable or
// the text is cut inside the line end that closes a chained line.
bool unscrambleWhole(QByteArrayView scrambled, QByteArrayView key, QByteArray *plain);

// The plain file that unscrambling a file writes: the plain marker line, then
// the plain bytes. An unusable key gives a null array.
QByteArray unscrambleToPlainFile(QByteArrayView scrambled, QByteArrayView key);

}  // namespace qev::scrambler

// The vehicle header of a configuration file (section "Generale"). Texts are
// 8-bit (Windows-1252) and cut to their fields.
struct TVehicleHeader {
    static constexpr int kDescrizAutoLength = 50;
    static constexpr int kEuroLength = 10;
    static constexpr int kTextLength = 50;  // Motore, Centralina, Cambio

    QByteArray DescrizAuto;
    QByteArray Euro;
    int CentCubici = 0;
    int Valvole = 0;
    int NCilindri = 0;  // key "N cilindri"
    float Potenza = 0.0f;
    QByteArray Motore;
    QByteArray Centralina;
    QByteArray Cambio;
    int AnnoVettura = 0;
};

class TConfigFile {
public:
    // Whether a plain text is a configuration: it has at least one of the
    // sections of the configuration-file layout, and its last line is whole
    // (the writer ends every line with CR LF, so a cut file ends mid-line).
    static bool IsConfigurationText(QByteArrayView plain);

    // Texts of the failures (the data module hands in the translated ones).
    struct Messages {
        QString ReadFile = QStringLiteral("The configuration file cannot be read.");
        QString ReadResource = QStringLiteral("The default configuration cannot be read.");
        QString EndLoadSave = QStringLiteral("Error while completing the transfer.");
    };
    // The bytes of a built-in default configuration: the resource named
    // "#" + id of type 256 of the personalisation library; nullopt when the
    // library has no such resource.
    using ResourceReader = std::function<std::optional<QByteArray>(int resourceId)>;

    TConfigFile();
    ~TConfigFile();
    TConfigFile(const TConfigFile &) = delete;
    TConfigFile &operator=(const TConfigFile &) = delete;

    void SetMessages(const Messages &messages) { m_messages = messages; }
    const Messages &messages() const { return m_messages; }
    void SetResourceReader(ResourceReader reader) { m_resources = std::move(reader); }
    // Binds the edition: its built-in defaults become the resources, and its
    // _GetPass text the key (false when the library gives no usable key).
    // `pers` must outlive this object.
    bool SetPersonalisation(const TPersonalisation &pers);

    // The scrambler's key: refused (false, the old key stays) when empty or
    // longer than 49 characters. The key is never logged.
    bool SetScrambleKey(QByteArrayView key);
    bool HasScrambleKey() const { return !m_key.isEmpty(); }

    // The file that OpenConfigurationIni and CloseConfigurationIni work on.
    const QString &SetConfigurationFileName(const QString &path);
    const QString &ConfigurationFileName() const { return m_fileName; }

    // Opening and closing. Each answers false with ErrorText() set to one of
    // the three message texts when it fails; no INI is open afterwards then.
    // An opening does nothing (true) while an INI is open.
    //
    // forLoad: the configuration file is unscrambled into the INI (false:
    // it cannot be read, it is cut, or its text is not a configuration, as
    // IsConfigurationText says). Otherwise the INI starts empty, for a save.
    bool OpenConfigurationIni(bool forLoad);
    // afterLoad false (the end of a save): scrambles the INI into the
    // configuration file (false: it cannot be written, the file is left as
    // it was). In every case the INI is closed. Nothing when none is open.
    bool CloseConfigurationIni(bool afterLoad);
    // The built-in default configuration `resourceId`, scrambled like a file
    // (checked like a file).
    bool OpenDefaultConfiguration(int resourceId);
    // The same resource, held in an encrypted container (EncryptedFile.h).
    bool OpenDefaultConfigurationContainer(int resourceId);
    // Close the open INI without writing anything (the end of a load).
    void DiscardConfigurationIni();
    void DiscardContainerIni();

    bool IsIniOpen() const { return m_ini != nullptr; }
    // The open INI (null when none is open), for the data items that keep
    // their own keys in it.
    TQevIniFile *Ini() const { return m_ini.get(); }
    const QString &ErrorText() const { return m_error; }

    // INI wrappers (key first, then section). A reader answers false, leaving
    // `value` as the caller set it, when no INI is open or the key is absent;
    // else it stores what it read (a value that is not a number reads 0).
    bool ReadIniInteger(int &value, const QString &key, const QString &section) const;
    bool ReadIniBool(bool &value, const QString &key, const QString &section) const;
    // 8-bit text. With maxLength > 0 (a buffer size with its terminator) a
    // text of maxLength characters or more is cut to its first maxLength - 1.
    bool ReadIniString(QByteArray &value, const QString &key, const QString &section, int maxLength) const;
    // Writers do nothing when no INI is open. Texts are 8-bit.
    void WriteIniBool(bool value, const QString &key, const QString &section);
    void WriteIniInteger(int value, const QString &key, const QString &section);
    void WriteIniString(const QByteArray &value, const QString &key, const QString &section);

    // Reads the vehicle header of the file at `path` with the current key,
    // without touching the open INI. A file that cannot be read or is not a
    // configuration gives an empty header (and false).
    bool ReadVehicleHeader(const QString &path, TVehicleHeader &header) const;

    // The file forms, with the current key. False when a file cannot be read
    // or written (or no key is set); the target is then left as it was.
    // plain (with or without the plain marker line) -> scrambled file.
    bool ScrambleConfigurationFile(const QString &plainPath, const QString &scrambledPath) const;
    // scrambled -> the plain marker line, then the plain text.
    bool UnscrambleFile(const QString &scrambledPath, const QString &plainPath) const;
    // A scrambled block in memory -> the plain text alone; false also when
    // `data` is null or `plainPath` empty.
    bool UnscrambleFromMemory(QByteArrayView data, const QString &plainPath) const;

private:
    // Opens the INI over `plain`, or fails with the text `failure` (logging
    // what could not be read).
    bool openIni(const std::optional<QByteArray> &plain, const QString &failure, const QString &what);
    bool fail(const QString &text);

    Messages m_messages;
    ResourceReader m_resources;
    QByteArray m_key;
    QString m_fileName;
    std::unique_ptr<TQevIniFile> m_ini;
    QString m_error;
};
