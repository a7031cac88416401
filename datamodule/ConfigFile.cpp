/*
 * Converts configurations between their scrambled form and an INI held in memory, and contains the
 * scrambler that both directions share. A load runs from the bytes through unscrambling and a
 * check of the text into m_ini; a save runs from m_ini through scrambling into a replaced file.
 * One INI is open at a time: an open call that finds one returns true and keeps it, so it must be
 * closed or discarded before another source is opened. The INI read and write methods work on
 * m_ini and have no effect without it. Scrambled data needs a usable key set beforehand, while the
 * built-in container is opened without one.
 */
#include "ConfigFile.h"

#include <QFile>
#include <QSaveFile>

#include "EncryptedFile.h"
#include "IniFile.h"
#include "Logging.h"
#include "Personalisation.h"
#include "Windows1252.h"

namespace qev::scrambler {

namespace {

constexpr quint8 CR = '\r';
constexpr quint8 LF = '\n';
constexpr QByteArrayView kLineEnd("\r\n");

// The running state of the scrambler, the same for both directions.
// Mode A codes a byte with the key alone; mode B ("chained") also with the
// previous plain byte and a falling counter. Mode B starts after the text
// "Prt0" and ends with the CR LF that closes the line; that CR LF is then
// repeated in mode A.
class State {
public:
    // Only a view of the key is kept, so the key's bytes must outlive the State.
    explicit State(QByteArrayView key) : m_key(key) {}

    // The key byte of data byte number n.
    quint8 keyByte(qsizetype n) const { return quint8(quint8(m_key[n % m_key.size()]) << (n % 5)); }

    // The mask of the next data byte (in mode B this uses up a counter step).
    quint8 nextMask()
    {
        // Byte n takes key byte n % size, shifted left by n % 5 and cut to eight bits. With the
        // key "abc", byte 4 takes 'b' (0x62) shifted by 4, which is 0x620 and leaves 0x20.
        if (!m_chained)
            return keyByte(m_count);
        // Here m_p1 is still the previous plain byte, so the mask has to be fetched before push
        // takes the current one.
        const quint8 mask = m_p1 ^ m_counter ^ keyByte(m_count);
        --m_counter;
        return mask;
    }

    // Takes the plain byte just coded; true when mode B ended with it, so that
    // the CR LF pair in mode A follows.
    bool push(quint8 x)
    {
        bool pair = false;
        if (!m_chained) {
            // The new byte is not yet in the history, so the text is matched as three past bytes
            // plus x. The '0' itself was still coded in mode A; chaining begins with the byte
            // after it, wherever in a line the text stands.
            m_chained = m_p3 == 'P' && m_p2 == 'r' && m_p1 == 't' && x == '0';
        } else if (m_p1 == CR && x == LF) {
            m_chained = false;
            pair = true;
        }
        m_p3 = m_p2;
        m_p2 = m_p1;
        m_p1 = x;
        // A line end in mode B counts for three: the LF and the two repeated bytes. If the LF is
        // byte 20, the count becomes 23 and the pair has the numbers 21 and 22.
        m_count += pair ? 3 : 1;
        return pair;
    }

    // Number of the byte that follows the last one pushed (the pair after a
    // mode-B line end stands at this - 2 and this - 1).
    qsizetype count() const { return m_count; }
    // Used when decoding, to put the repeated pair into the history as it was read. In intact data
    // it is CR LF again, which is the state scramble had at this point.
    void setLastTwo(quint8 p2, quint8 p1)
    {
        m_p2 = p2;
        m_p1 = p1;
    }

private:
    QByteArrayView m_key;
    bool m_chained = false;
    // Starts at 0 and wraps to 255 at the first step. It is not reset when mode B ends, so the
    // next chained stretch goes on from the value reached; both directions depend on this.
    quint8 m_counter = 0;
    quint8 m_p1 = 0, m_p2 = 0, m_p3 = 0;
    qsizetype m_count = 0;
};

// The marker is dropped only when CR LF follows it directly; otherwise the data is returned whole
// and the marker counts as content.
QByteArrayView withoutLine(QByteArrayView data, QByteArrayView marker)
{
    if (data.startsWith(marker) && data.sliced(marker.size()).startsWith(kLineEnd))
        return data.sliced(marker.size() + kLineEnd.size());
    return data;
}

}  // namespace

// An empty key has to be refused because keyByte takes a remainder by the key's length.
bool isUsableKey(QByteArrayView key)
{
    return !key.isEmpty() && key.size() <= kMaxKeyLength;
}

QByteArray scramble(QByteArrayView plain, QByteArrayView key)
{
    if (!isUsableKey(key))
        return QByteArray();
    // A plain file may carry its own marker line. Dropping it means that text from
    // unscrambleToPlainFile scrambles the same as the bare text.
    plain = withoutLine(plain, kPlainMarker);
    QByteArray out;
    // The extra eighth is room for the repeated line ends. It is only an estimate; the array grows
    // if there are more.
    out.reserve(kScrambledMarker.size() + kLineEnd.size() + plain.size() + plain.size() / 8);
    out.append(kScrambledMarker).append(kLineEnd);
    State s(key);
    for (const char c : plain) {
        const quint8 x = quint8(c);
        out.append(char(x ^ s.nextMask()));
        // The output gains two bytes for each line end that closes mode B, so it can be longer
        // than the marker line and the text together.
        if (s.push(x)) {
            out.append(char(CR ^ s.keyByte(s.count() - 2)));
            out.append(char(LF ^ s.keyByte(s.count() - 1)));
        }
    }
    return out;
}

namespace {

// Decodes `scrambled` into *out; false when it is cut inside a repeated CR LF.
bool decode(QByteArrayView scrambled, QByteArrayView key, QByteArray *out)
{
    // The marker line is optional: data without it is decoded from its first byte.
    const QByteArrayView data = withoutLine(scrambled, kScrambledMarker);
    out->reserve(data.size());
    State s(key);
    for (qsizetype i = 0; i < data.size(); ++i) {
        const quint8 x = quint8(data[i]) ^ s.nextMask();
        out->append(char(x));
        // With the LF at i, the pair must stand at i + 1 and i + 2. For 10 bytes and i = 8 only
        // one is left, so decoding fails, with the text up to that LF already in *out.
        if (s.push(x)) {
            // The repeated CR LF: decoded for the state, not written.
            if (i + 2 >= data.size())
                return false;  // a cut file: nothing more to decode
            const quint8 cr = quint8(data[i + 1]) ^ s.keyByte(s.count() - 2);
            const quint8 lf = quint8(data[i + 2]) ^ s.keyByte(s.count() - 1);
            s.setLastTwo(cr, lf);
            i += 2;
        }
    }
    return true;
}

}  // namespace

QByteArray unscramble(QByteArrayView scrambled, QByteArrayView key)
{
    if (!isUsableKey(key))
        return QByteArray();
    // Starts as empty but not null, so that an empty result differs from the null array returned
    // for an unusable key. The result of decode is ignored on purpose of this tolerant form: cut
    // data gives the text up to the cut.
    QByteArray out("");
    decode(scrambled, key, &out);
    return out;
}

// The strict form: cut data fails, and *plain is then left empty and not half filled. The input
// must not be a view of *plain, which is cleared before decoding starts.
bool unscrambleWhole(QByteArrayView scrambled, QByteArrayView key, QByteArray *plain)
{
    plain->clear();
    if (!isUsableKey(key))
        return false;
    if (decode(scrambled, key, plain))
        return true;
    plain->clear();
    return false;
}

// Built on the tolerant unscramble, so cut data still gives the marker line and the text that
// could be decoded.
QByteArray unscrambleToPlainFile(QByteArrayView scrambled, QByteArrayView key)
{
    if (!isUsableKey(key))
        return QByteArray();
    const QByteArray plain = unscramble(scrambled, key);
    QByteArray out;
    out.reserve(kPlainMarker.size() + kLineEnd.size() + plain.size());
    return out.append(kPlainMarker).append(kLineEnd).append(plain);
}

}  // namespace qev::scrambler

namespace {

std::optional<QByteArray> readWholeFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = f.readAll();
    // readAll does not report a failure by itself, so the file's error state is asked. An empty
    // file is a success and gives an empty array, not nullopt.
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// Replaces `path` through a temporary file renamed over it.
bool writeWholeFile(const QString &path, QByteArrayView bytes)
{
    if (path.isEmpty())
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Until commit the old file at the path stays as it was, so a short write leaves the previous
    // contents in place.
    if (f.write(bytes.data(), bytes.size()) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

// The length counts a terminator, so at most maxLength - 1 bytes remain; zero or less means no
// limit. With maxLength 5, "abc def" is cut to "abc " and then to "abc", while a text of 4 bytes
// is returned unchanged, trailing blanks included.
QByteArray cutText(const QString &text, int maxLength)
{
    QByteArray bytes = qev::toWindows1252(text);
    if (maxLength > 0 && bytes.size() >= maxLength) {
        bytes.truncate(maxLength - 1);
        // The blanks the cut leaves at the end go too, as the next load would
        // drop them: a save and a reload give back the same text.
        while (!bytes.isEmpty() && (bytes.back() == ' ' || bytes.back() == '\t'))
            bytes.chop(1);
    }
    return bytes;
}

// The sections of the configuration-file layout.
constexpr const char *kLayoutSections[] = {"Generale",
                                           "Temperatura",
                                           "MappaCoefficientiK",
                                           "RiferimentiTempiK",
                                           "RiferimentiGiriK",
                                           "TempiKOpenLoop",
                                           "Lambda",
                                           "RiferimentiGiri",
                                           "Sez0001",
                                           "Accensione-Cambio",
                                           "Iniezione",
                                           "TPS",
                                           "Diagnosi",
                                           "SensoreDiLivello",
                                           "Arricchimento",
                                           "Emulazione",
                                           "Sez0002",
                                           "Sez0004",
                                           "PressioneDifferenziale",
                                           "Sez0005",
                                           "Sez0006",
                                           "Sez0003",
                                           "RiferimentiMAP",
                                           "TInjDefault",
                                           "AutoTaratura",
                                           "TInjFiltro",
                                           "Anticipo",
                                           "LIQUID_INJECTION",
                                           "Sez0000"};

// Trimming also removes the CR left at the end of a line, and blanks inside the brackets do not
// count: "[ tps ]" matches TPS. Fewer than three characters cannot hold a name between brackets.
bool isLayoutSection(QByteArrayView line)
{
    line = line.trimmed();
    if (line.size() < 3 || line.front() != '[' || line.back() != ']')
        return false;
    const QByteArrayView name = line.sliced(1, line.size() - 2).trimmed();
    for (const char *section : kLayoutSections) {
        if (name.compare(QByteArrayView(section), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The plain text of a scrambled configuration, or nullopt when it is cut or
// is not a configuration.
std::optional<QByteArray> configurationText(QByteArrayView scrambled, QByteArrayView key)
{
    // Unscrambling with the wrong key still produces bytes and reports success; it is the check of
    // the text that turns this into a failure. The order matters, as the first call fills what the
    // second one examines.
    QByteArray plain;
    if (!qev::scrambler::unscrambleWhole(scrambled, key, &plain) || !TConfigFile::IsConfigurationText(plain))
        return std::nullopt;
    return plain;
}

}  // namespace

// Asks for a closing LF, which a text cut in mid-line lacks, and for at least one known section
// header. Keys and values are not looked at, and an empty text is refused.
bool TConfigFile::IsConfigurationText(QByteArrayView plain)
{
    if (!plain.endsWith('\n'))
        return false;
    for (qsizetype at = 0; at < plain.size();) {
        qsizetype end = plain.indexOf('\n', at);
        if (end < 0)
            end = plain.size();
        if (isLayoutSection(plain.sliced(at, end - at)))
            return true;
        at = end + 1;
    }
    return false;
}

TConfigFile::TConfigFile() = default;
TConfigFile::~TConfigFile() = default;

// A refused key leaves the one set earlier in force.
bool TConfigFile::SetScrambleKey(QByteArrayView key)
{
    if (!qev::scrambler::isUsableKey(key))
        return false;
    m_key = key.toByteArray();
    return true;
}

bool TConfigFile::SetPersonalisation(const TPersonalisation &pers)
{
    // The lambda holds a reference, so the personalisation object must live as long as built-in
    // configurations may be opened through this object. It is stored even if the key is then
    // refused, and the container form can still use it.
    m_resources = [&pers](int id) { return pers.ReadDefaultConfiguration(id); };
    return SetScrambleKey(pers.GetPass());
}

const QString &TConfigFile::SetConfigurationFileName(const QString &path)
{
    m_fileName = path;
    return m_fileName;
}

// Returns false so that a caller can store the message and leave in one statement.
bool TConfigFile::fail(const QString &text)
{
    m_error = text;
    return false;
}

// The single place where the opened INI is created. A nullopt means that the source failed; an
// empty array is a valid start and gives an empty INI, as a save needs. Success also clears the
// message of an earlier failure.
bool TConfigFile::openIni(const std::optional<QByteArray> &plain, const QString &failure, const QString &what)
{
    if (!plain) {
        qCWarning(lcDataModule).noquote() << what << "cannot be read";
        return fail(failure);
    }
    m_ini = std::make_unique<TQevIniFile>();
    m_ini->loadFromBytes(*plain);
    m_error.clear();
    return true;
}

// For a save the file is neither read nor checked: a missing key or a bad path shows up only in
// CloseConfigurationIni.
bool TConfigFile::OpenConfigurationIni(bool forLoad)
{
    if (m_ini)
        return true;
    if (!forLoad)
        return openIni(QByteArray(), QString(), QString());
    std::optional<QByteArray> plain;
    // Without a key the file is not even read; plain stays nullopt and ends in the same message as
    // an unreadable, cut or foreign file.
    if (const auto scrambled = HasScrambleKey() ? readWholeFile(m_fileName) : std::nullopt)
        plain = configurationText(*scrambled, m_key);
    return openIni(plain, m_messages.ReadFile, QStringLiteral("configuration file ") + m_fileName);
}

bool TConfigFile::CloseConfigurationIni(bool afterLoad)
{
    if (!m_ini)
        return true;
    // After a save the INI goes into the file; after a load nothing is written.
    const bool ok = afterLoad || (HasScrambleKey() &&
                                  writeWholeFile(m_fileName, qev::scrambler::scramble(m_ini->toBytes(), m_key)));
    // The INI is dropped even when the write failed. A second close then finds none and returns
    // true, so the caller must act on the first result.
    m_ini.reset();
    if (ok)
        return true;
    qCWarning(lcDataModule) << "configuration file cannot be written:" << m_fileName;
    return fail(m_messages.EndLoadSave);
}

bool TConfigFile::OpenDefaultConfiguration(int resourceId)
{
    if (m_ini)
        return true;
    std::optional<QByteArray> plain;
    // The condition covers both the key and the resource reader, since calling an empty
    // std::function would throw.
    if (const auto scrambled = HasScrambleKey() && m_resources ? m_resources(resourceId) : std::nullopt)
        plain = configurationText(*scrambled, m_key);
    return openIni(plain, m_messages.ReadResource, QStringLiteral("built-in default configuration %1").arg(resourceId));
}

bool TConfigFile::OpenDefaultConfigurationContainer(int resourceId)
{
    if (m_ini)
        return true;
    std::optional<QByteArray> plain;
    QByteArray payload;
    // The payload is plain text once decrypted, so it goes straight to the text check without the
    // scrambler or its key.
    if (const auto container = m_resources ? m_resources(resourceId) : std::nullopt;
        container && DecryptContainer(*container, &payload) && IsConfigurationText(payload))
        plain = payload;
    return openIni(plain, m_messages.ReadResource, QStringLiteral("built-in default container %1").arg(resourceId));
}

// Drops the INI without writing it, unlike a close after a save. The stored message stays as it
// is.
void TConfigFile::DiscardConfigurationIni()
{
    m_ini.reset();
}

void TConfigFile::DiscardContainerIni()
{
    DiscardConfigurationIni();
}

bool TConfigFile::ReadIniInteger(int &value, const QString &key, const QString &section) const
{
    // The existence test keeps a missing entry apart from one that holds 0. When the entry is
    // missing, value is untouched, so a caller can fill in its default beforehand.
    if (!m_ini || !m_ini->valueExists(section, key))
        return false;
    value = m_ini->readInteger(section, key, 0);
    return true;
}

bool TConfigFile::ReadIniBool(bool &value, const QString &key, const QString &section) const
{
    if (!m_ini || !m_ini->valueExists(section, key))
        return false;
    value = m_ini->readBool(section, key, false);
    return true;
}

bool TConfigFile::ReadIniString(QByteArray &value, const QString &key, const QString &section, int maxLength) const
{
    if (!m_ini || !m_ini->valueExists(section, key))
        return false;
    // Converted to Windows-1252 before the cut, so maxLength counts bytes and includes the
    // terminator.
    value = cutText(m_ini->readString(section, key), maxLength);
    return true;
}

// Without an open INI the value is dropped without notice. Otherwise it reaches the file only
// through CloseConfigurationIni(false).
void TConfigFile::WriteIniBool(bool value, const QString &key, const QString &section)
{
    if (m_ini)
        m_ini->writeBool(section, key, value);
}

void TConfigFile::WriteIniInteger(int value, const QString &key, const QString &section)
{
    if (m_ini)
        m_ini->writeInteger(section, key, value);
}

void TConfigFile::WriteIniString(const QByteArray &value, const QString &key, const QString &section)
{
    // The bytes are taken as Windows-1252, the encoding in which ReadIniString returns them.
    if (m_ini)
        m_ini->writeString(section, key, qev::fromWindows1252(value));
}

bool TConfigFile::ReadVehicleHeader(const QString &path, TVehicleHeader &header) const
{
    // Reset first, so that a failed read leaves no values of a previous vehicle in the header.
    header = TVehicleHeader();
    std::optional<QByteArray> scrambled;
    if (HasScrambleKey())
        scrambled = readWholeFile(path);
    const auto plain = scrambled ? configurationText(*scrambled, m_key) : std::nullopt;
    if (!plain)
        return false;
    // An INI of its own: headers can be read while a configuration is open in m_ini, without
    // disturbing it.
    TQevIniFile ini;
    ini.loadFromBytes(*plain);
    const QString s = QStringLiteral("Generale");
    header.AnnoVettura = ini.readInteger(s, QStringLiteral("AnnoVettura"), 0);
    header.CentCubici = ini.readInteger(s, QStringLiteral("CentCubici"), 0);
    header.Valvole = ini.readInteger(s, QStringLiteral("Valvole"), 0);
    header.NCilindri = ini.readInteger(s, QStringLiteral("N cilindri"), 0);
    header.Potenza = float(ini.readFloat(s, QStringLiteral("Potenza"), 0.0));
    // Each text fills a field of its length plus the terminator.
    const auto text = [&](const char *key, int length) {
        // cutText keeps one byte less than it is told, hence the + 1: a field of length 20 passes
        // 21 and keeps up to 20 bytes.
        return cutText(ini.readString(s, QLatin1StringView(key)), length + 1);
    };
    header.DescrizAuto = text("DescrizAuto", TVehicleHeader::kDescrizAutoLength);
    header.Euro = text("Euro", TVehicleHeader::kEuroLength);
    header.Motore = text("Motore", TVehicleHeader::kTextLength);
    header.Centralina = text("Centralina", TVehicleHeader::kTextLength);
    header.Cambio = text("Cambio", TVehicleHeader::kTextLength);
    return true;
}

bool TConfigFile::ScrambleConfigurationFile(const QString &plainPath, const QString &scrambledPath) const
{
    if (!HasScrambleKey())
        return false;
    const auto plain = readWholeFile(plainPath);
    // The source is read completely and closed before the target is opened, so both paths may name
    // the same file. The text is not checked for being a configuration.
    return plain && writeWholeFile(scrambledPath, qev::scrambler::scramble(*plain, m_key));
}

bool TConfigFile::UnscrambleFile(const QString &scrambledPath, const QString &plainPath) const
{
    if (!HasScrambleKey())
        return false;
    const auto scrambled = readWholeFile(scrambledPath);
    QByteArray plain;
    // A cut file stops here, before the target is touched.
    if (!scrambled || !qev::scrambler::unscrambleWhole(*scrambled, m_key, &plain))
        return false;  // unreadable or cut
    return writeWholeFile(plainPath,
                          QByteArray(qev::scrambler::kPlainMarker.data(), qev::scrambler::kPlainMarker.size()) +
                              QByteArrayLiteral("\r\n") + plain);
}

// Writes the bare text, without the marker line that UnscrambleFile puts in front.
// ScrambleConfigurationFile accepts either form. Null data is refused before anything is written.
bool TConfigFile::UnscrambleFromMemory(QByteArrayView data, const QString &plainPath) const
{
    if (!HasScrambleKey() || data.isNull() || plainPath.isEmpty())
        return false;
    QByteArray plain;
    return qev::scrambler::unscrambleWhole(data, m_key, &plain) && writeWholeFile(plainPath, plain);
}
