// The write classes, the general flags, the texts, the level sensor, the
// changeover mode, the service block and the readers of the ECU.
#include "ParamAccessors.h"

#include <algorithm>
#include <cmath>

#include "Logging.h"
#include "QevConnection.h"
#include "WinMessages.h"
#include "WriteRow.h"

namespace {

// Where each general flag number lives: word 0 (Flag1) or 1 (Flag2) and its
// bit, with the standard layout and with the alternate one (-1: no bit).
struct FlagBitPlace {
    int8_t word, bit, altWord, altBit;
};

// Gives a flag the same place in both layouts, so the choice made from AlternateLayout has no
// effect on it.
constexpr FlagBitPlace both(int word, int bit)
{
    return {int8_t(word), int8_t(bit), int8_t(word), int8_t(bit)};
}
constexpr FlagBitPlace altOnly(int word, int bit)
{
    return {-1, -1, int8_t(word), int8_t(bit)};
}

// The index is the flag number. Some numbers share a bit: with the alternate layout 28 is the bit
// of 7, 29 of 11, 31 of 20, 32 of 21, 34 of 17 and 35 of 26; with the standard one 33 is the bit
// of 20 and 34 of 21. Setting one of such a pair changes what the other reads.
constexpr FlagBitPlace kGeneralFlags[36] = {
    both(0, 8),     both(0, 1),    both(0, 9),    both(0, 10),   both(0, 11),   both(0, 12),  // 0-5
    both(0, 14),    both(0, 15),   both(1, 0),    both(1, 1),    both(1, 2),    both(1, 3),   // 6-11
    both(0, 3),     both(0, 13),   both(0, 4),    both(1, 4),    both(1, 5),    both(1, 10),  // 12-17
    both(0, 6),     both(0, 7),    both(1, 7),    both(1, 8),    both(1, 12),   both(1, 13),  // 18-23
    both(1, 14),    both(1, 15),   both(1, 11),   both(0, 5),                                 // 24-27
    altOnly(0, 15), altOnly(1, 3), altOnly(1, 6), altOnly(1, 7), altOnly(1, 8),               // 28-32
    {1, 7, 1, 9},   {1, 8, 1, 10},                                                            // 33-34
    altOnly(1, 11),                                                                           // 35
};

// Flag3/Flag4 numbers: 0..15 Flag3 bits, 16..23 Flag4 bits 0..7, 24 Flag4 bit
// 15, 25 Flag4 bit 13.
bool flag2Place(int n, int &word, int &bit)
{
    if (n >= 0 && n <= 15) {
        word = 0, bit = n;
    } else if (n >= 16 && n <= 23) {
        word = 1, bit = n - 16;
    } else if (n == 24) {
        word = 1, bit = 15;
    } else if (n == 25) {
        word = 1, bit = 13;
    } else {
        return false;
    }
    return true;
}

// One row for each of the first seven LevelSensorCodes, in the same order. The values are those
// the user sees: SetLevelThreshold turns them round for an inverted sensor, so 199 in row 0 (code
// 129, bit 0x80 set) is stored as 56.
constexpr int kLevelThresholdDefaults[7][4] = {
    {199, 140, 93, 39}, {17, 44, 77, 100},  {190, 174, 148, 96}, {19, 36, 56, 69},
    {40, 64, 100, 137}, {51, 95, 140, 184}, {183, 163, 127, 43},
};

constexpr int kVehicleTextLength[5] = {50, 10, 50, 50, 50};

// Service block (parameter 227): byte 0 flags, 1-2 interval in 20-minute
// units, 3-4 PIN, 5-24 the installer text.
constexpr int kServiceBytes = 25;
constexpr int kServiceTextBytes = 20;
// 20000 hours make 60000 units of 20 minutes, which still fits the two interval bytes (at most
// 65535).
constexpr int kServiceMaxHours = 20000;
constexpr int kServiceMaxPin = 0x9999;

// The text of `bytes` up to the first zero.
QByteArray textOf(std::span<const int32_t> bytes)
{
    QByteArray text;
    for (int32_t c : bytes) {
        if ((c & 0xFF) == 0)
            break;
        text.append(char(c & 0xFF));
    }
    return text;
}

}  // namespace

TParamAccessors::TParamAccessors(TQevConnection *connection, const TParamCodeTables &codes, QObject *parent)
    : TParameterImage(connection, codes, parent)
{}

TParamAccessors::~TParamAccessors() = default;

// ---- write classes ---------------------------------------------------------

bool TParamAccessors::WriteWithClass(TWriteClass cls, const std::function<bool(ecu::EcuLink &)> &write,
                                     const std::function<bool()> &store)
{
    // Class B marks the configuration before the link is even looked at, so a refused write leaves
    // it modified too.
    if (cls == TWriteClass::B)
        SetModified();
    ecu::EcuLink *link = Link();
    // Taken before the write, because NoteRefusedWriteSince needs the count as it stood then.
    const int before = RefusedWrites();
    const bool accepted = link && write(*link);
    // `store` runs only after an accepted write, so the image never takes a value that the ECU
    // refused.
    const bool changed = accepted && store();
    if (!accepted)
        qCDebug(lcDataModule) << "named accessor: write refused";
    // `accepted` and `changed` differ when the ECU takes a value the image already holds: A and M
    // then mark nothing, while B still clears the official flag. K calls StoredValueChanged even
    // after a refusal.
    switch (cls) {
    case TWriteClass::A:
        if (changed)
            StoredValueChanged();
        break;
    case TWriteClass::B:
        if (accepted)
            ClearOfficialFlagIfSet();
        break;
    case TWriteClass::K:
        StoredValueChanged();
        break;
    case TWriteClass::M:
        if (changed)
            SetModified();
        break;
    case TWriteClass::N:
        break;
    }
    if (!accepted)
        NoteRefusedWriteSince(before);
    return accepted;
}

bool TParamAccessors::ClassWriteValue(TWriteClass cls, int id, uint32_t flags, int32_t raw)
{
    // Index -1 makes ClassWriteIndexed use the plain WriteValue, and the value is stored as
    // element 0.
    return ClassWriteIndexed(cls, id, flags, -1, raw);
}

bool TParamAccessors::ClassWriteIndexed(TWriteClass cls, int id, uint32_t flags, int index, int32_t raw)
{
    const uint32_t d = Code(id) | flags;
    return WriteWithClass(
        cls, [&](ecu::EcuLink &l) { return index < 0 ? l.WriteValue(d, raw) : l.WriteIndexedValue(d, index, raw); },
        [&] { return StoreRaw(id, std::max(index, 0), raw); });
}

bool TParamAccessors::ClassWriteMatrix(TWriteClass cls, int id, uint32_t flags, int row, int col, int32_t raw,
                                       int stride)
{
    // The stride only places the cell in the image; the link gets row and column as they are. With
    // 12 columns, row 2, column 3 is element 27. Without a form the stride falls back to 1.
    if (stride < 0) {
        const TParamForm *f = ParamForm(id, 0);
        stride = f ? f->cols : 1;
    }
    const uint32_t d = Code(id) | flags;
    return WriteWithClass(
        cls, [&](ecu::EcuLink &l) { return l.WriteMatrixValue(d, row, col, raw); },
        [&] { return StoreRaw(id, row * stride + col, raw); });
}

bool TParamAccessors::ClassWriteArray(TWriteClass cls, int id, uint32_t flags, std::span<const int32_t> values)
{
    const uint32_t d = Code(id) | flags;
    return WriteWithClass(
        cls, [&](ecu::EcuLink &l) { return l.WriteArray(d, values.data(), int32_t(values.size())); },
        [&] {
            bool changed = false;
            // StoreRaw stands left of the ||, so every element is stored. The other way round, the
            // first changed element would keep the later ones out of the image.
            for (size_t i = 0; i < values.size(); ++i)
                changed = StoreRaw(id, int(i), values[i]) || changed;
            return changed;
        });
}

// ---- general flags ---------------------------------------------------------

bool TParamAccessors::FlagBit(int id, int word, int bit) const
{
    return (RawValue(id, word) >> bit) & 1;
}

bool TParamAccessors::WriteFlagBit(int id, int word, int bit, bool on)
{
    // Both words go to the ECU, so every bit but the chosen one is sent as the image holds it. The
    // image must therefore match the ECU before a flag is set, or the write carries old bits back
    // with it.
    std::array<int32_t, 2> words = {RawValue(id, 0), RawValue(id, 1)};
    const int32_t mask = int32_t(1) << bit;
    words[size_t(word)] = on ? (words[size_t(word)] | mask) : (words[size_t(word)] & ~mask);
    return ClassWriteArray(TWriteClass::A, id, ecu::kDescWord | ecu::kDescArray | (2u << ecu::kDescCountShift), words);
}

// The pointer serves as a yes or no: null for a number outside the table and for a flag that the
// layout lacks. `word` and `bit` may be used only after a non-null answer, which is why the
// callers test it first.
static const FlagBitPlace *generalFlagPlace(int n, bool alt, int &word, int &bit)
{
    if (n < 0 || n >= int(std::size(kGeneralFlags)))
        return nullptr;
    const FlagBitPlace &p = kGeneralFlags[n];
    word = alt ? p.altWord : p.word;
    bit = alt ? p.altBit : p.bit;
    return word < 0 ? nullptr : &p;
}

bool TParamAccessors::GetGeneralFlag(int n) const
{
    int word, bit;
    return generalFlagPlace(n, AlternateLayout, word, bit) && FlagBit(3, word, bit);
}

bool TParamAccessors::SetGeneralFlag(int n, bool on)
{
    int word, bit;
    if (!generalFlagPlace(n, AlternateLayout, word, bit))
        return false;
    if (n == 1)
        PostMainNotify(qev::NotifyFuelChanged, FlagBit(3, 0, 1) ? 1 : 0);
    if (!WriteFlagBit(3, word, bit, on))
        return false;
    // Reached only after an accepted write; a refused one leaves the entry owed for the next
    // WriteOwedFlags.
    m_owedFlags.erase(n);  // the ECU holds what was written last
    // The flag changes the meaning of a temperature curve: true only when
    // every temperature was written again in the new meaning.
    if (n == 9)
        return ReexpressGasTemperatures();
    if (n == 10)
        return ReexpressReducerTemperatures(true);
    return true;
}

bool TParamAccessors::WriteOwedFlags()
{
    // A copy: every write the ECU takes settles its own entry. Each goes
    // only to the ECU it is owed to (the link refuses it for another).
    const std::map<int, TOwedFlag> owed = m_owedFlags;
    bool all = true;
    // The call stands left of the &&, so a flag that fails does not keep the following ones from
    // being tried.
    for (const auto &[n, flag] : owed)
        all = SetGeneralFlag(n, flag.on) && all;
    return all;
}

void TParamAccessors::DropWritesOwedToOthers(const TEcuAddress &ecu)
{
    // An empty address names no ECU. Without this test it would differ from every recorded address
    // and all owed writes would be lost.
    if (ecu.empty())
        return;
    std::erase_if(m_owedFlags, [&](const auto &entry) { return entry.second.ecu != ecu; });
}

TEcuAddress TParamAccessors::OwedToEcu() const
{
    return m_connection ? m_connection->EcuToken().Address() : TEcuAddress{};
}

bool TParamAccessors::GetGeneralFlag2(int n) const
{
    int word, bit;
    // The layout changes only the parameter id (192 or 193); the word and bit of a number stay the
    // same, unlike those of the general flags.
    return flag2Place(n, word, bit) && FlagBit(Flag34Id(), word, bit);
}

bool TParamAccessors::SetGeneralFlag2(int n, bool on)
{
    int word, bit;
    return flag2Place(n, word, bit) && WriteFlagBit(Flag34Id(), word, bit, on);
}

bool TParamAccessors::GetGeneralFlag3(int n) const
{
    return n == 0 && FlagBit(250, 0, 0);
}

bool TParamAccessors::SetGeneralFlag3(int n, bool on)
{
    // WriteFlagBit sends two words, so element 1 of parameter 250 is written back as well, with
    // the value from the image.
    return n == 0 && WriteFlagBit(250, 0, 0, on);
}

// ---- texts -----------------------------------------------------------------

namespace {
// Element 0 carries the official mark in bit 0x80, so the name must not reach below its first
// element.
constexpr int kNameFirst = 2;  // elements 2..29 of parameter 53
constexpr int kNameLength = 28;
constexpr int kNotesLength = 64;
// 64 characters of 6 bits each are 384 bits, that is 48 bytes.
constexpr int kNotesBytes = 48;
}  // namespace

QByteArray TParamAccessors::GetConfigurationName() const
{
    return textOf(ImageSlot(53).subspan(kNameFirst, kNameLength));
}

bool TParamAccessors::WriteElementsInTurn(int id, int first, std::span<const int32_t> values, bool &changed)
{
    ecu::EcuLink *link = Link();
    const int before = RefusedWrites();
    size_t taken = 0;
    // `taken` counts the accepted elements. If the sixth is refused, it stays at 5 and only first
    // to first + 4 reach the image below. A missing link counts as a refusal of the first element.
    while (taken < values.size() && link && link->WriteIndexedValue(Code(id), first + int(taken), values[taken]))
        ++taken;
    if (taken < values.size())
        NoteRefusedWriteSince(before);
    changed = false;
    for (size_t i = 0; i < taken; ++i)
        changed = StoreRaw(id, first + int(i), values[i]) || changed;
    return taken == values.size();
}

bool TParamAccessors::SetConfigurationName(const QByteArray &text)
{
    // The zeros overwrite the rest of a longer old name; without them its tail would show behind a
    // shorter new one.
    std::array<int32_t, kNameLength> name{};
    for (int i = 0; i < kNameLength && i < text.size(); ++i)
        name[size_t(i)] = uint8_t(text[i]);
    bool changed = false;
    const bool written = WriteElementsInTurn(53, kNameFirst, name, changed);
    // A write that broke off also changes the name when an element differs, so the main window is
    // told then too.
    if (written || changed)
        PostMainNotify(qev::NotifyConfigName, 0);
    if (changed)
        StoredValueChanged();
    return written;
}

void TParamAccessors::StoreConfigurationName(const QByteArray &text)
{
    bool changed = false;
    for (int i = 0; i < kNameLength; ++i)
        changed = StoreRaw(53, kNameFirst + i, i < text.size() ? uint8_t(text[i]) : 0) || changed;
    PostMainNotify(qev::NotifyConfigName, 0);
    if (changed)
        StoredInImageOnly();
}

void TParamAccessors::StoreVehicleText(int kind, const QByteArray &text)
{
    if (kind < 1 || kind > 5)
        return;
    QByteArray &stored = m_vehicleTexts[size_t(kind - 1)];
    const QByteArray kept = text.left(kVehicleTextLength[kind - 1]);
    // The comparison uses the cut text: a difference beyond the limit (10 bytes for kind 2) is no
    // change and leaves the marks alone.
    if (stored == kept)
        return;
    stored = kept;
    StoredInImageOnly();
}

// As a changed value does, in the image alone: no longer official, modified.
void TParamAccessors::StoredInImageOnly()
{
    ClearOfficialFlagInImage();
    SetModified();
}

QByteArray TParamAccessors::NormaliseNotes(const QByteArray &text)
{
    QByteArray kept;
    for (char ch : text) {
        if (ch == 0)
            break;
        unsigned c = uint8_t(ch);
        if (c >= 'a' && c <= 'z')
            c -= 'a' - 'A';
        // Other characters are dropped, not replaced, so the text closes up: "a{b" becomes "AB".
        // The limit of 64 below therefore counts kept characters, not those of the input.
        if (c >= 32 && c <= 95)
            kept.append(char(c));
        if (kept.size() == kNotesLength)
            break;
    }
    return kept;
}

std::array<int32_t, 48> TParamAccessors::PackNotes(const QByteArray &text)
{
    const QByteArray kept = NormaliseNotes(text);
    // Zero is the code of a space (32 - 32), so a short text is in effect padded with spaces.
    std::array<int, kNotesLength> c{};  // zero-padded
    for (int i = 0; i < kept.size(); ++i)
        c[size_t(i)] = uint8_t(kept[i]) - 32;
    std::array<int32_t, kNotesBytes> bytes{};
    for (size_t g = 0; g < kNotesLength / 4; ++g) {
        const int c0 = c[4 * g], c1 = c[4 * g + 1], c2 = c[4 * g + 2], c3 = c[4 * g + 3];
        // Each byte holds one of the characters c1 to c3 in its low six bits and two bits of c0 on
        // top, the lowest pair in the first byte. "ABCD" gives the codes 33, 34, 35, 36 and the
        // bytes 98, 35, 164.
        bytes[3 * g] = ((c0 & 0x03) << 6) | (c1 & 0x3F);
        bytes[3 * g + 1] = ((c0 & 0x0C) << 4) | (c2 & 0x3F);
        bytes[3 * g + 2] = ((c0 & 0x30) << 2) | (c3 & 0x3F);
    }
    return bytes;
}

QByteArray TParamAccessors::UnpackNotes(std::span<const int32_t> b)
{
    QByteArray text(kNotesLength, '\0');
    // A group needs all three of its bytes; characters of groups that `b` does not reach stay
    // zero. The padding comes back as spaces and is not trimmed, so "AB" packed and unpacked is
    // "AB" and 62 spaces.
    for (size_t j = 0; j < kNotesLength / 4 && 3 * j + 2 < b.size(); ++j) {
        // Collects the three bit pairs of c0 again: the bytes 98, 35, 164 give 1 + 0 + 32 = 33,
        // which is "A" after adding 32.
        const int c0 = ((b[3 * j] & 0xC0) >> 6) + ((b[3 * j + 1] & 0xC0) >> 4) + ((b[3 * j + 2] & 0xC0) >> 2);
        text[qsizetype(4 * j)] = char(c0 + 32);
        text[qsizetype(4 * j + 1)] = char((b[3 * j] & 0x3F) + 32);
        text[qsizetype(4 * j + 2)] = char((b[3 * j + 1] & 0x3F) + 32);
        text[qsizetype(4 * j + 3)] = char((b[3 * j + 2] & 0x3F) + 32);
    }
    return text;
}

bool TParamAccessors::SetConfigurationNotes(const QByteArray &text)
{
    const auto bytes = PackNotes(text);
    bool changed = false;
    const bool written = WriteElementsInTurn(27, 0, bytes, changed);
    // After a full write the text is kept without padding. After a partial one it is rebuilt from
    // the image, where new bytes are followed by old ones, and has 64 characters.
    if (written)
        m_notesText = NormaliseNotes(text);
    else if (changed)  // the notes the ECU holds after a part of the new ones
        m_notesText = UnpackNotes(ImageSlot(27).first(std::min<size_t>(ImageSlot(27).size(), kNotesBytes)));
    if (changed)
        StoredValueChanged();
    return written;
}

bool TParamAccessors::SetVehicleText(int kind, const QByteArray &text)
{
    if (kind < 1 || kind > 5)
        return false;
    QByteArray &stored = m_vehicleTexts[size_t(kind - 1)];
    const QByteArray kept = text.left(kVehicleTextLength[kind - 1]);
    // No ECU write takes place, so every valid kind answers true. A change goes through
    // StoredValueChanged here, where StoreVehicleText marks the image alone.
    if (stored != kept) {
        stored = kept;
        StoredValueChanged();
    }
    return true;
}

QByteArray TParamAccessors::GetVehicleText(int kind) const
{
    return (kind >= 1 && kind <= 5) ? m_vehicleTexts[size_t(kind - 1)] : QByteArray();
}

// ---- level sensor ----------------------------------------------------------

int TParamAccessors::GetLevelSensorType() const
{
    // The whole stored value must match, bit 0x80 included: 129 is index 0, but 1 is not in the
    // list and gives -1.
    const auto it = std::find(LevelSensorCodes.begin(), LevelSensorCodes.end(), RawValue(36));
    return it == LevelSensorCodes.end() ? -1 : int(it - LevelSensorCodes.begin());
}

bool TParamAccessors::SetLevelSensorType(int index)
{
    if (index < 0 || index >= int(LevelSensorCodes.size()))
        return false;
    // The type must go first: the accepted write stores the code in the image, and
    // SetLevelThreshold reads the inversion from there. Thresholds written before it would be
    // turned by the old type.
    if (!ClassWriteValue(TWriteClass::B, 36, 0, LevelSensorCodes[size_t(index)]))
        return false;
    // Types 7 to 12 have no default row and keep the raw thresholds. These read differently if bit
    // 0x80 changes: raw 50 is 50 under code 4 and 205 under code 131.
    if (index < int(std::size(kLevelThresholdDefaults))) {
        // The type's thresholds: one row, the first refusal ends it.
        const TWriteRow writes(*this);
        bool all = true;
        for (int i = 0; i < 4 && writes.Taken(); ++i)
            all = SetLevelThreshold(i, kLevelThresholdDefaults[index][i]) && all;
        return all && writes.Taken();
    }
    return true;
}

bool TParamAccessors::IsLevelSensorInverted() const
{
    return (RawValue(36) & 0x80) != 0;
}

int TParamAccessors::GetLevelThreshold(int i) const
{
    if (i < 0 || i > 3)
        return 0;
    const int32_t raw = RawValue(37, i);
    return IsLevelSensorInverted() ? 255 - raw : raw;
}

bool TParamAccessors::SetLevelThreshold(int i, int value)
{
    if (i < 0 || i > 3 || value < 0 || value > 255)
        return false;
    return ClassWriteIndexed(TWriteClass::B, 37, 0, i, IsLevelSensorInverted() ? 255 - value : value);
}

// ---- changeover mode -------------------------------------------------------

int TParamAccessors::GetChangeoverMode() const
{
    const int32_t word = RawValue(16);
    // Zero stands for start on gas; in any other word bit 0 is the mode and the remaining bits
    // belong to the rpm.
    return word == 0 ? 2 : (word & 1);
}

bool TParamAccessors::SetChangeoverMode(int mode)
{
    // Read before the write, because an accepted 0 replaces the rpm in the image and it could not
    // be kept aside afterwards.
    const int32_t stored = RawValue(16);
    if (mode == 2) {
        if (!ClassWriteValue(TWriteClass::A, 16, ecu::kDescWord, 0))
            return false;
        // Start on gas again keeps the rpm that is already kept aside.
        if (stored != 0)
            m_keptChangeoverRpm = stored;
        return true;
    }
    if (mode != 0 && mode != 1)
        return false;
    int32_t word = m_keptChangeoverRpm != 0 ? m_keptChangeoverRpm : stored;
    // Only bit 0 is exchanged. From 2001 (mode 1), mode 2 writes 0 and keeps 2001; mode 0 then
    // writes 2000. With nothing kept and 0 stored, mode 1 writes 1601.
    word = word != 0 ? ((word & ~1) | mode) : (1600 | mode);
    if (!ClassWriteValue(TWriteClass::A, 16, ecu::kDescWord, word))
        return false;
    // Cleared only once the ECU has the word, so a refused change can be tried again with the same
    // rpm.
    m_keptChangeoverRpm = 0;
    return true;
}

// ---- service block ---------------------------------------------------------

bool TParamAccessors::GetServiceFlag(int n) const
{
    return n >= 0 && n <= 2 && ((RawValue(227, 0) >> n) & 1);
}

bool TParamAccessors::SetServiceFlag(int n, bool on)
{
    if (n < 0 || n > 2)
        return false;
    const int32_t mask = 1 << n;
    const int32_t stored = RawValue(227, 0);
    return ClassWriteIndexed(TWriteClass::N, 227, 0, 0, on ? (stored | mask) : (stored & ~mask));
}

int TParamAccessors::GetServiceHours() const
{
    const int units = (RawValue(227, 1) & 0xFF) | ((RawValue(227, 2) & 0xFF) << 8);
    // The division drops part hours: 100 units are 2000 minutes and read as 33 hours. Writing 33
    // back gives 99 units.
    return units * 20 / 60;
}

int TParamAccessors::GetServicePin() const
{
    return (RawValue(227, 3) & 0xFF) | ((RawValue(227, 4) & 0xFF) << 8);
}

QByteArray TParamAccessors::GetServiceText() const
{
    return textOf(ImageSlot(227).subspan(5, kServiceTextBytes));
}

bool TParamAccessors::WriteServiceBlock(int hours, int pin, const QByteArray &text)
{
    const int units = std::clamp(hours, 0, kServiceMaxHours) * 60 / 20;
    // A PIN out of range does not refuse the block; it is written as 0.
    if (pin < 0 || pin > kServiceMaxPin)
        pin = 0;
    std::array<int32_t, kServiceBytes> block{};
    block[0] = RawValue(227, 0);
    block[1] = units & 0xFF;
    block[2] = (units >> 8) & 0xFF;
    block[3] = pin & 0xFF;
    block[4] = (pin >> 8) & 0xFF;
    for (int i = 0; i < kServiceTextBytes && i < text.size(); ++i)
        block[size_t(5 + i)] = uint8_t(text[i]);
    const uint32_t d = ParamDescriptor(227, TDescShape::Whole);
    // Byte 0 (the flags) stays as the image holds it.
    return WriteWithClass(
        TWriteClass::N, [&](ecu::EcuLink &l) { return l.WriteArray(d, block.data(), kServiceBytes); },
        [&] {
            bool changed = false;
            // Starts at 1 because byte 0 was taken from the image and cannot have changed.
            for (int i = 1; i < kServiceBytes; ++i)
                changed = StoreRaw(227, i, block[size_t(i)]) || changed;
            return changed;
        });
}

// ---- readers of the ECU ----------------------------------------------------

namespace {
// Reads a whole parameter into `out`; false when the link refused or is missing.
bool readWhole(ecu::EcuLink *link, uint32_t descriptor, std::span<int32_t> out)
{
    return link && link->ReadValue(descriptor, out.data(), int32_t(out.size()));
}
}  // namespace

bool TParamAccessors::ReadServiceCounters()
{
    std::array<int32_t, 3> v{};
    ecu::EcuLink *link = Link();
    // The values land in a local array first, so a failed read leaves the image as it was. Unlike
    // the identification block, the counters also need the status to be kStatusOk.
    if (!readWhole(link, ParamDescriptor(237, TDescShape::Whole), v) || link->GetStatus() != ecu::kStatusOk)
        return false;
    for (int i = 0; i < 3; ++i)
        SetRawValue(237, i, v[size_t(i)]);
    return true;
}

bool TParamAccessors::ReadIdentificationBlock()
{
    std::array<int32_t, 20> v{};
    if (!readWhole(Link(), ParamDescriptor(0, TDescShape::Whole), v))
        return false;
    for (int i = 0; i < 20; ++i)
        SetRawValue(0, i, v[size_t(i)]);
    return true;
}

bool TParamAccessors::HasAdaptivityRpmThreshold()
{
    ecu::EcuLink *link = Link();
    if (!link)
        return true;  // unknown, not known to be missing
    int32_t v = 0;
    // A successful read also refreshes the image. A failed one does not by itself mean that the
    // parameter is missing: only an absent status gives false.
    if (link->ReadValue(Code(239) | ecu::kDescWord, &v, 1))
        SetRawValue(239, 0, v);
    return !ecu::isAbsent(link->GetStatus());
}

int TParamAccessors::GetInjectorType(int bank)
{
    if (bank < 0 || bank > 1)
        return 0;
    std::array<int32_t, 2> v{};
    // Both banks are refreshed by one read. If it fails, the answer is what the image already
    // holds.
    if (readWhole(Link(), ParamDescriptor(148, TDescShape::Whole), v)) {
        SetRawValue(148, 0, v[0]);
        SetRawValue(148, 1, v[1]);
    }
    return RawValue(148, bank);
}

bool TParamAccessors::HasEcuCapability(int byte, int mask) const
{
    // One set bit of the mask is enough: HasLambdaScopeSeries, with mask 0x0C, is true for 0x04 or
    // 0x08 alone.
    return m_capabilityAvailable && (RawValue(194, byte) & mask) != 0;
}
