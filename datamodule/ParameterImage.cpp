/*
 * Holds the table that gives every known parameter id its forms, and maps an id, a form and the
 * current layout to one slot of 32-bit raw values. Reads of the image resolve the slot afresh at
 * each call, so switching the layout redirects ids without moving data. Writes go to the ECU first
 * and reach the slot only once accepted; refusals are counted, so that a row of writes can compare
 * the count. The constructor must size the slots before the defaults are filled in. Conversions
 * between raw units and user values complete the code.
 */
#include "ParameterImage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Logging.h"
#include "QevConnection.h"
#include "WinMessages.h"

namespace {

// These helpers fill bits, sign, rows and columns in that order. A vector is one row of n columns,
// and rows and columns must each fit in 8 bits.
constexpr TParamForm U8(int n = 1) { return {8, false, 1, uint8_t(n)}; }
constexpr TParamForm U16(int n = 1) { return {16, false, 1, uint8_t(n)}; }
constexpr TParamForm S8(int n = 1) { return {8, true, 1, uint8_t(n)}; }
constexpr TParamForm S16(int n = 1) { return {16, true, 1, uint8_t(n)}; }
constexpr TParamForm U8M(int r, int c) { return {8, false, uint8_t(r), uint8_t(c)}; }
constexpr TParamForm U16M(int r, int c) { return {16, false, uint8_t(r), uint8_t(c)}; }
constexpr TParamForm S8M(int r, int c) { return {8, true, uint8_t(r), uint8_t(c)}; }

// Bits that P, P2 and PL turn into byValue and byElement; VE sets both, and N leaves the id
// outside the by-id getters and setters.
enum Access { N = 0, V = 1, E = 2, VE = 3 };

constexpr TParamEntry P(int id, TParamForm f, int access = N)
{
    // The single form is stored twice, but a count of 1 keeps resolveForm from choosing the
    // second.
    return {id, {f, f}, 1, false, (access & V) != 0, (access & E) != 0};
}
// Two forms chosen by the ECU model (the transfer tables decide).
constexpr TParamEntry P2(int id, TParamForm f0, TParamForm f1, int access = N)
{
    // The layout does not choose between these forms: unless a caller names form 1, form 0 is
    // used.
    return {id, {f0, f1}, 2, false, (access & V) != 0, (access & E) != 0};
}
// Form 0 with the standard layout, form 1 with the alternate one.
constexpr TParamEntry PL(int id, TParamForm std, TParamForm alt, int access = N)
{
    return {id, {std, alt}, 2, true, (access & V) != 0, (access & E) != 0};
}

// The K map holds (rows + 2) rows of 12 columns; with 12 rows that is 14.
constexpr int kKMapRows = 14;

// The order is free because entryIndex files the entries by id. An id must appear once, since a
// second entry would silently replace the first, and must not exceed kMaxId. Ids left out, such as
// 19, have no slot.
constexpr TParamEntry kParams[] = {
    P(0, U8(20)),  // identification block
    P(1, U8()), P(2, U8()), P(3, U16(2)),
    P(4, U8(), V), P(5, U8(), V), P(6, U8(), V), P(7, U8(), V), P(8, U8(), V), P(9, U8(), V), P(10, U8(), V),
    P(11, U8(), V), P(12, U16(12)),
    PL(13, U8M(2, 8), U8(5)),
    P2(14, U8(), U8(8), V),  // as an 8-byte block: the sequence the ECU detected
    P(15, U8(), V), P(16, U16(), V), P(17, U8(), V), P(18, U16(), V), P(20, U8(), V), P(21, U8()),
    P2(22, U8(), S8(), V), P(23, U8(), V), P(24, U16(), V), P(25, U8(10), E), P(26, U8(), V), P(27, U8(48)),
    P(28, U8(5)), P(29, U8(5)), P(30, U16()),
    PL(31, U8M(3, 3), U8(), V),
    P(36, U8()), P(37, U8(4)), P(38, U16(8)), P(39, U8(8)), P(42, U8(10)), P(43, U8(9)), P(44, U8M(5, 8)),
    P(45, U8(5)), P(46, U8M(2, 9)), P(47, U8(9)), P(48, U16(), V), P(49, U8M(3, 3)), P(50, U16(2), V),
    P(51, U16(), V), P(52, U8(), V), P(53, U8(30)), P(54, U8(), V), P(55, S16(12)), P(56, U8(), V),
    P(57, U8(5)), P(58, U8(5)), P(59, U16(), V), P(60, U16(), V), P(61, S16(12)), P(62, U8(), V), P(64, U8()),
    P(67, U8(), V), P(68, U8(), V), P(70, U8(), V), P(71, U8(), V), P(72, U8(), V), P(73, U16(), V),
    P(74, U16(2), E), P(75, U16(), V), P(78, U8(), V), P(79, U16(), V), P(81, U8(4)), P(82, U16()),
    P(83, U16()), P(84, U8M(kKMapRows, 12)), P(85, U16(), V), P(86, U16(3), E), P(88, U16(), V),
    P(92, U8(10)), P(93, U8(9)), P(95, U16(15)), P(96, S16(15)), P(98, U16(), V), P(100, U16(), V),
    P(101, U16(2)), P(102, U8(), V),
    P2(103, U16M(4, 12), U8(12)), P2(104, U8(2), U8(15)), P2(105, U16(4), S16(15), E),
    P(106, U8(), V), P(107, U8(), V), P(108, U8(), V), P(109, U8(), V),
    P2(110, U8(), U8(9), V),  // scalar (slot shared with 31) or 9 ignition temperatures
    P2(111, U16(4), U8(8)), P2(112, U8M(3, 12), U16(8)), P2(113, U8M(kKMapRows, 12), U16(2), E),
    P2(114, U16(kKMapRows), U16M(8, 8)), P2(115, U8(12), U16(8)), P2(116, U8(), S8(), V),
    P(117, U8(), V), P(118, U8(), V), P(119, U8(), V), P(120, S16(6)), P(121, U16()), P(122, U8(), V),
    P(123, U16(15)), P2(124, S8(15), S16(15)), P(125, U16()), P(126, U16()), P(127, U16(12)),
    P(128, U16(), V), P(129, U8(3)), P(130, U8(12)), P(131, U16(12)), P(132, U16(4)), P(133, U16(2)),
    P(134, U16()), P(135, U8(), V), P(136, U8(), V), P(137, U8(), V), P(138, S8(5)), P(139, U8(30)),
    P(140, U8(4), E), P(141, U16(), V), P(142, U16(), V), P(143, U16M(8, 2)), P(144, U8(), V),
    P(145, U16(2)), P(146, U16(), V), P(147, U16(), V), P(148, U8(2)), P(149, S8M(4, 4)), P(150, U16(), V),
    P(151, U8(3), E), P2(152, U16(8), U16(), V), P(153, U16(10), E), P(154, U16(10), E), P(155, U16(3), E),
    P(156, U16(), V), P(157, U16(), V), P2(158, S8(12), U8(9), E), P(159, U8(8)),
    PL(160, U16(4), U8M(2, 8), E),  // word vector (slot of 175) or the injection sequence
    P(161, U16(2), E), P(162, U8(), V), P2(163, U8(2), U8(5), E), P(164, U16(8)), P(165, U8M(5, 8)),
    P(170, U8(2), E), P2(171, U8(), U8(16), V), P2(172, U16(), S16(16), V), P(173, U16(), V),
    P(174, U8(), V), P(175, U16(4), E),
    P2(176, U8(), U16(2), VE),  // scalar volts, or a word vector in the slot of 161
    P2(177, U8(12), U16(), V),  // byte vector (volts), or a word scalar in the slot of 100
    PL(178, U8(), U16(), V),    // the status word with the alternate layout
    P(179, U16(2), E), P(180, U8(), V), P(181, U8(), V), P(182, U16(), V), P(185, U8(2), E),
    P(187, U8(), V), P(188, U8(), V), P2(189, U8(2), U16(12), E), P(191, U8(), V), P(192, U16(2)),
    P(193, U16(2)), P(194, U8(30)), P(195, U8(), V), P(196, U8(10)), P(197, U8(10)), P(198, U16(4), E),
    P(200, U16(), V), P(201, U16(), V), P(203, U16(18)), P(204, U16M(18, 12)), P(205, U8M(18, 12)),
    P(206, U16(12)), P(207, U16(), V), P(208, U8M(12, 12)), P(209, U8M(6, 6)), P(210, U8M(6, 6)),
    P(211, S8M(6, 6)), P(212, S8M(6, 6)), P(213, U8(), V), P(214, U8(), V), P(215, U16M(3, 6)),
    P(216, S8M(12, 12)), P(217, U8(10), E), P(218, U16(10), E), P(219, U16(6), E), P(226, U16(4), E),
    P(227, U8(25)), P(230, U8(), V), P(231, U8(4), E), P(232, S16(2), E), P(233, U8(10), E),
    P(234, U8(12), E), P(235, S8M(12, 6)), P(237, U8(3), E), P(239, U16(), V), P(244, S16(2), E),
    P(245, U8(), V), P(246, U16(20), E), P(247, U16(), V), P(250, U16(2)),
    P(TParameterImage::ExtRifTempCambio, U8(6)), P(TParameterImage::ExtRifColdCranking, U8(8)),
};

// Must stay the largest id in the table, because it sizes the index array and bounds ParamEntry.
constexpr int kMaxId = TParameterImage::ExtRifColdCranking;

// Slots: 0..255 by id, then the extended ones and the forms that have slots
// of their own.
enum ExtraSlot {
    // Numbering starts above the one-byte ids. Extended ids are not slot numbers: id 261 lives in
    // slot 256, while slot 261 is Slot107Alt. SlotCount must stay last, as it sizes the storage.
    SlotRifTempCambio = 256,
    SlotRifColdCranking,
    Slot110Vector,  // 110 as 9 ignition temperatures
    Slot13Alt,      // 13 with the alternate layout: a 5-byte vector
    Slot106Alt,     // 106, 107, 108 with the alternate layout
    Slot107Alt,
    Slot108Alt,
    Slot189Vector,  // 189 as the 12-word vector of the standard layout: the pair keeps slot 185
    SlotCount
};

const std::array<const TParamEntry *, kMaxId + 1> &entryIndex()
{
    // Built once, on first use. The pointers stay valid because kParams lives as long as the
    // program; ids without an entry stay null.
    static const auto index = [] {
        std::array<const TParamEntry *, kMaxId + 1> a{};
        for (const auto &e : kParams)
            a[e.id] = &e;
        return a;
    }();
    return index;
}

int resolveForm(const TParamEntry &e, int form, bool alt)
{
    // A form the entry really has wins over the layout. Otherwise, with the alternate layout, 13
    // takes form 1 while 103 stays at form 0, because only the first has layout forms.
    if (form >= 0 && form < e.formCount)
        return form;
    return (e.layoutForms && alt) ? 1 : 0;
}

// The slot of (id, form) with the given layout; -1 for an id without a slot.
int slotFor(int id, int form, bool alt)
{
    const TParamEntry *e = TParameterImage::ParamEntry(id);
    if (!e)
        return -1;
    const int f = resolveForm(*e, form, alt);
    // These ids return here, so the layout reaches them only through the form; the swaps further
    // down do not apply to them.
    switch (id) {
    // forms chosen by the layout: the slot follows the form
    case 13: return f == 0 ? 13 : Slot13Alt;
    // The alternate layout's scalar 31 shares the slot of scalar 110, which leaves slot 31 to id
    // 49.
    case 31: return f == 0 ? 31 : 110;
    // The injection sequence form shares slot 13 with the 2 x 8 form of id 13; the word vector
    // shares the slot of 175.
    case 160: return f == 0 ? 175 : 13;
    case 178: return f == 0 ? 178 : 172;
    // shared slots
    case 22: return 14;
    case 162: return 54;
    case 189: return f == 0 ? 185 : Slot189Vector;
    case 110: return f == 0 ? 110 : Slot110Vector;
    case 176: return f == 0 ? 176 : 161;
    case 177: return f == 0 ? 177 : 100;
    case TParameterImage::ExtRifTempCambio: return SlotRifTempCambio;
    case TParameterImage::ExtRifColdCranking: return SlotRifColdCranking;
    default: break;
    }
    if (alt) {
        // Pairs such as 57 and 29 must be swapped in both directions, or two ids would land in one
        // slot. The entries for 49, 122 and 116 go one way only.
        switch (id) {
        case 57: return 29;
        case 29: return 57;
        case 58: return 28;
        case 28: return 58;
        case 49: return 31;
        case 193: return 192;
        case 192: return 193;
        case 172: return 178;
        case 42: return 92;
        case 92: return 42;
        case 43: return 93;
        case 93: return 43;
        case 15: return 117;
        case 117: return 15;
        case 122: return 188;
        case 116: return 187;
        case 106: return Slot106Alt;
        case 107: return Slot107Alt;
        case 108: return Slot108Alt;
        default: break;
        }
    }
    // Every id that gets this far is below 256, so it cannot run into the extra slots.
    return id;
}

QByteArray cut(const QByteArray &text, int max) { return text.left(max); }

}  // namespace

// The code tables are kept by reference, so they must outlive the image.
TParameterImage::TParameterImage(TQevConnection *connection, const TParamCodeTables &codes, QObject *parent)
    : QObject(parent), m_connection(connection), m_codes(codes)
{
    // Every write through the link object that fails is counted, whoever
    // made it, so that a row of writes sees it.
    if (m_connection)
        m_connection->SetWriteFailedHandler([this] { LinkWriteFailed(); });
    // Each slot is sized for the largest form that may land in it.
    std::vector<int> capacity(SlotCount, 0);
    // Both layouts are tried for every form because the layout may change later and the slots are
    // not resized then. Slot 103, for example, gets 48 elements from its 4 x 12 form, although the
    // other form needs only 12.
    for (const auto &e : kParams)
        for (int f = 0; f < e.formCount; ++f)
            for (bool alt : {false, true}) {
                const int s = slotFor(e.id, f, alt);
                capacity[s] = std::max(capacity[s], e.forms[f].Count());
            }
    m_slots.resize(SlotCount);
    // A slot that no id names keeps capacity 0 and yields an empty span.
    for (int s = 0; s < SlotCount; ++s)
        m_slots[s].assign(size_t(capacity[s]), 0);
    // One flag per slot, so ids that share a slot, such as 14 and 22, share their availability
    // too.
    m_available.assign(SlotCount, 0);
    // Has to follow the sizing: it writes into the slot of 53 without checking its length.
    SetImageDefaults();
}

TParameterImage::~TParameterImage() = default;

const TParamEntry *TParameterImage::ParamEntry(int id)
{
    if (id < 0 || id > kMaxId)
        return nullptr;
    return entryIndex()[id];
}

const TParamForm *TParameterImage::ParamForm(int id, int form) const
{
    const TParamEntry *e = ParamEntry(id);
    return e ? &e->forms[resolveForm(*e, form, AlternateLayout)] : nullptr;
}

int TParameterImage::ElementCount(int id, int form) const
{
    const TParamForm *f = ParamForm(id, form);
    return f ? f->Count() : 0;
}

uint32_t TParameterImage::Code(int id) const
{
    // Extended ids give 0 here; ParamDescriptor takes their codes from the other table.
    if (id < 0 || id > 255)
        return 0;
    return uint32_t(m_codes.ParamCodeTable[size_t(id)]) & ecu::kDescCodeMask;
}

uint32_t TParameterImage::ParamDescriptor(int id, TDescShape shape, int form) const
{
    const TParamForm *f = ParamForm(id, form);
    if (!f)
        return 0;
    uint32_t d;
    if (id > 255) {
        // The offset is 255, so 261 reads entry 6 and 270 reads entry 15. No width or sign bits
        // are added for them.
        d = (uint32_t(m_codes.ExtParamCodeTable[size_t(id - 255)]) & ecu::kDescCodeMask) | ecu::kDescExtended;
    } else {
        d = Code(id);
        if (f->bits == 16)
            d |= ecu::kDescWord;
        if (f->sign)
            d |= ecu::kDescSigned;
    }
    // A count of 0 leaves the array bits out, which is right for scalars and for elements whose
    // index travels apart. For the 4 x 12 form of 103, Whole gives 48 and Row gives 12.
    int count = 0;
    if (shape == TDescShape::Whole || id > 255)  // the extended range always carries its count
        count = f->Count();
    else if (shape == TDescShape::Row)
        count = (id == 204 || id == 205) ? 18 : f->cols;
    if (count > 0)
        d |= ecu::kDescArray | ((uint32_t(count) << ecu::kDescCountShift) & ecu::kDescCountMask);
    return d;
}

int TParameterImage::SlotIndex(int id, int form) const { return slotFor(id, form, AlternateLayout); }

std::span<int32_t> TParameterImage::Slot(int slot)
{
    // Index -1 from SlotIndex ends here as an empty span, so callers need only the bounds check on
    // the element.
    if (slot < 0 || slot >= int(m_slots.size()))
        return {};
    return m_slots[size_t(slot)];
}

std::span<int32_t> TParameterImage::ImageSlot(int id, int form) { return Slot(SlotIndex(id, form)); }

std::span<const int32_t> TParameterImage::ImageSlot(int id, int form) const
{
    // The cast is harmless: the other overload only looks the slot up, and the result is narrowed
    // to read-only elements.
    return const_cast<TParameterImage *>(this)->ImageSlot(id, form);
}

int32_t TParameterImage::RawValue(int id, int index, int form) const
{
    const auto s = ImageSlot(id, form);
    // The bound is the slot's size, not that of the form asked for. An index past a small form can
    // therefore return an element that belongs to the larger one.
    return (index >= 0 && size_t(index) < s.size()) ? s[size_t(index)] : 0;
}

bool TParameterImage::SetRawValue(int id, int index, int32_t raw, int form)
{
    auto s = ImageSlot(id, form);
    if (index < 0 || size_t(index) >= s.size())
        return false;
    // The value is stored as given, without clipping to the form's width or sign, and neither the
    // modified mark nor the official flag is touched.
    s[size_t(index)] = raw;
    return true;
}

bool TParameterImage::IsParamAvailable(int id) const
{
    const int s = SlotIndex(id);
    return s >= 0 && m_available[size_t(s)] != 0;
}

void TParameterImage::SetParamAvailable(int id, bool available)
{
    const int s = SlotIndex(id);
    if (s >= 0)
        m_available[size_t(s)] = available ? 1 : 0;
}

bool TParameterImage::IsAlternateLayoutModel(int modelCode)
{
    return modelCode == 20 || modelCode == 23 || modelCode == 71 || modelCode == 72;
}

void TParameterImage::SetImageDefaults()
{
    // Record 53 has the flag byte at 0 and the text from element 2. The eight letters fill
    // elements 2 to 9, and the zeros written before them end the name.
    auto name = ImageSlot(53);
    std::fill(name.begin(), name.end(), 0);
    name[0] = 128;  // official configuration
    const char standard[] = "Standard";
    for (size_t i = 0; i + 1 < sizeof standard; ++i)
        name[2 + i] = standard[i];
    // Only 53 and 121 are reset; the other slots keep what they hold.
    SetRawValue(121, 0, BaseClockDefault);
    m_kMapRowCount = 12;
    m_kMapColCount = 12;
    ConfigurationModified = false;
}

void TParameterImage::SetVersionTexts(const QByteArray &firmware, const QByteArray &software, const QByteArray &pc)
{
    m_firmwareVersionText = cut(firmware, 19);
    m_softwareVersionText = cut(software, 19);
    m_pcVersionText = cut(pc, 80);
}

ecu::EcuLink *TParameterImage::Link() const
{
    // EnsureLoaded may load the library, so even a first read or write can trigger that. Callers
    // must expect null.
    if (!m_connection || !m_connection->EnsureLoaded())
        return nullptr;
    return m_connection->Link();
}

std::optional<int32_t> TParameterImage::ReadScalar(uint32_t descriptor)
{
    ecu::EcuLink *link = Link();
    int32_t v = 0;
    // An empty result covers both a missing link and a failed read, so a 0 that comes back was
    // really read.
    if (!link || !link->ReadValue(descriptor, &v, 1))
        return std::nullopt;
    return v;
}

void TParameterImage::PostMainNotify(int kind, intptr_t wParam)
{
    // The kind travels last, after wParam, the reverse of this method's own parameter order.
    qev::postMessage(m_mainWindow, qev::WM_MAIN_NOTIFY, wParam, kind);
}

bool TParameterImage::IsOfficialConfiguration() const { return (RawValue(53, 0) & 0x80) != 0; }

bool TParameterImage::SetOfficialFlag(bool on)
{
    ecu::EcuLink *link = Link();
    const int32_t stored = RawValue(53, 0);
    // Only bit 7 changes: 0x85 becomes 0x05 when the flag is cleared, and the other bits survive.
    const int32_t value = on ? (stored | 0x80) : (stored & ~0x80);
    // Taken before the write, because the failure handler may count the refusal during the call.
    // Comparing afterwards counts a missing link once and does not count a failed write twice.
    const int before = m_refusedWrites;
    if (!link || !link->WriteIndexedValue(Code(53), 0, value)) {
        NoteRefusedWriteSince(before);
        return false;
    }
    SetRawValue(53, 0, value);
    return true;
}

void TParameterImage::ClearOfficialFlagIfSet()
{
    // A refused clear is counted and told (NoteRefusedWrite); the image keeps
    // the flag the ECU keeps.
    if (IsOfficialConfiguration())
        (void)SetOfficialFlag(false);
}

void TParameterImage::StoredValueChanged()
{
    // The modified mark below is set even when the ECU refuses to clear the flag.
    ClearOfficialFlagIfSet();
    SetModified();
}

bool TParameterImage::LastCallLacksItem() const
{
    // Goes to the connection directly instead of through Link(), so that asking for the status
    // does not load the library.
    ecu::EcuLink *link = m_connection ? m_connection->Link() : nullptr;
    return link && ecu::isAbsent(link->GetStatus());
}

void TParameterImage::NoteRefusedWrite()
{
    // Without a link this test is false, so a write that found no link is counted.
    if (LastCallLacksItem())
        return;
    // Raised before the signal, so that a slot connected to it already sees the new count and an
    // untold failure.
    ++m_refusedWrites;
    emit WriteRefused();
    TellWriteFailureLater();
}

// The write is sent even when the cell already holds the value. The result is 1 when the ECU
// accepted and 0 otherwise, in which case the cell is unchanged.
int TParameterImage::WriteAndStore(uint32_t descriptor, int index, int32_t &cell, int32_t raw)
{
    ecu::EcuLink *link = Link();
    const int before = m_refusedWrites;
    const bool accepted =
        link && (index < 0 ? link->WriteValue(descriptor, raw) : link->WriteIndexedValue(descriptor, index, raw));
    if (!accepted) {
        qCDebug(lcDataModule) << "write refused, descriptor" << Qt::hex << descriptor;
        NoteRefusedWriteSince(before);
        return 0;
    }
    // An accepted write of the same value leaves the official flag and the modified mark alone.
    if (cell == raw)
        return 1;
    // Stored first, because StoredValueChanged looks at the flag in the image, which this cell may
    // itself contain.
    cell = raw;
    StoredValueChanged();
    return 1;
}

int TParameterImage::BaseClock() const
{
    const int32_t clock = RawValue(121);
    return clock > 0 ? clock : BaseClockDefault;
}

double TParameterImage::TicksToMs(int32_t ticks) const
{
    // With the default clock of 2560 one tick is 0.00256 ms, so 1000 ticks are 2.56 ms.
    const long double f = (long double)BaseClock() * 0.004L * 0.00025L;
    return double(ticks * f);
}

std::optional<int32_t> TParameterImage::MsToTicks(double ms) const
{
    // BaseClock never returns 0 or less, so the division below is always defined.
    const long double f = (long double)BaseClock() * 0.004L * 0.00025L;
    // The added half turns truncation into rounding to the nearest tick for positive times: at the
    // default clock 2.56 ms gives 1000.5, hence 1000.
    return TruncRaw(ms / f + 0.5L);
}

// Raw 255 stands for 5 V, so 51 is 1 V.
double TParameterImage::RawToVolts(int32_t raw) { return raw * 5.0 / 255.0; }

// Rounds positive volts to the nearest step: 1 V gives 51.5, hence 51. The result is not limited
// to a byte; 6 V gives 306.
std::optional<int32_t> TParameterImage::VoltsToRaw(double volts) { return TruncRaw(volts * 255.0L * 0.2L + 0.5L); }

std::optional<int32_t> TParameterImage::TruncRaw(long double x)
{
    if (!std::isfinite(x))
        return std::nullopt;
    const long double nearest = std::round(x);
    // The tolerance grows with the value. Near 1200 it is about 0.0000012, so 1199.9999999 becomes
    // 1200 while 1199.9 is still cut to 1199. From about 500 million upward it reaches one half,
    // and every fraction is rounded.
    if (std::fabs(x - nearest) <= 1e-9L * std::max(1.0L, std::fabs(x)))
        x = nearest;
    x = std::trunc(x);
    // Checked before the cast, because converting a value outside the 32-bit range is undefined.
    if (x < (long double)std::numeric_limits<int32_t>::min() || x > (long double)std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(x);
}

// With no feature enabled, CurveEdition asks for neither special sensor table, and
// BuildReducerTempCurve leaves parameter 134 as it is. A derived class overrides this to give real
// answers.
bool TParameterImage::IsEditionFeatureEnabled(uint32_t) const { return false; }

int TParameterImage::EditionSubCustomerCode() const { return 0; }
