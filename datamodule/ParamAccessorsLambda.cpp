// Lambda type, lambda references and emissions map, lambda probes, and the
// injection sequence.
#include <algorithm>
#include <cmath>

#include "InjectionSequence.h"
#include "Logging.h"
#include "ParamAccessors.h"
#include "WriteRow.h"

namespace {

// Default thresholds of each lambda type (by its index), in volts.
struct LambdaDefault {
    // Parameter number handed to SetParamValue. The entry for parameter 5 must stay first, because
    // ApplyLambdaTypeMapDefaults takes its voltage from entry 0.
    int id;
    // Indexed by the position of the type code in LambdaTypeCodes, so the order here must follow
    // that list, which may not grow past six codes without widening this array.
    double volts[6];
};
constexpr LambdaDefault kLambdaThresholds[] = {
    {5, {0.55, 2.5, 2.5, 1.35, 2.5, 3.0}}, {9, {0.3, 2.0, 2.0, 1.1, 2.0, 0.3}},  {8, {0.6, 3.0, 3.0, 1.4, 3.0, 0.6}},
    {11, {0.3, 2.0, 2.0, 1.1, 2.0, 2.8}},  {10, {0.6, 3.0, 3.0, 1.4, 3.0, 0.6}}, {72, {0.1, 0, 0, 0.8, 0, 2.6}},
    {71, {1.0, 4.9, 4.9, 1.6, 4.9, 3.4}},
};

constexpr int kLambdaRefs = 12;
constexpr int kEmissionRows = 3, kEmissionCols = 12;

// The injection-sequence tables, shared with the ECU.
constexpr int kSlots = ecu::kSequenceSlots;
constexpr auto &kCylinderBits = ecu::kSequenceCylinderBits;
constexpr auto &kSlotNumbers = ecu::kSequenceSlotNumbers;
// The tables and the accessors use separate constants for an unused slot; the build stops if they
// drift apart.
static_assert(ecu::kSequenceSlotUnused == TParamAccessors::SequenceSlotUnused);

}  // namespace

// ---- lambda type -----------------------------------------------------------

static int lambdaTypeIndex(int32_t code)
{
    const auto &codes = TParamAccessors::LambdaTypeCodes;
    const auto it = std::find(codes.begin(), codes.end(), code);
    // -1 marks a code that is not in the list; callers must test for it before indexing the
    // voltages.
    return it == codes.end() ? -1 : int(it - codes.begin());
}

bool TParamAccessors::ApplyLambdaTypeThresholds()
{
    const int type = lambdaTypeIndex(RawValue(4));
    if (type < 0)
        return false;
    // One row: the first refusal ends it.
    const TWriteRow writes(*this);
    bool all = true;
    // A result other than 1 is remembered in all but does not itself end the loop; that depends on
    // Taken().
    for (const LambdaDefault &d : kLambdaThresholds)
        if (writes.Taken())
            all = SetParamValue(d.id, d.volts[type]) == 1 && all;
    return all && writes.Taken();
}

bool TParamAccessors::ApplyLambdaTypeMapDefaults()
{
    const int type = lambdaTypeIndex(RawValue(4));
    if (type < 0)
        return false;
    // Bit 1 is tested before bit 7 and wins if both are set. With neither, the voltage of
    // parameter 5 for this type is used, for example 0.55 for index 0. The one value then goes to
    // the 12 references and the 36 emission cells.
    const double value = GetLambdaTypeBit1() ? 0.5 : GetLambdaTypeBit7() ? 0.0 : kLambdaThresholds[0].volts[type];
    // One row: the first refusal ends it.
    const TWriteRow writes(*this);
    bool all = true;
    for (int i = 0; i < kLambdaRefs && writes.Taken(); ++i)
        all = SetLambdaRefValue(i, value) && all;
    for (int r = 0; r < kEmissionRows && writes.Taken(); ++r)
        for (int c = 0; c < kEmissionCols && writes.Taken(); ++c)
            all = SetEmissionMapCell(r, c, value) && all;
    return all && writes.Taken();
}

double TParamAccessors::LambdaRawToValue(int32_t raw) const
{
    // With bit 7 set the scale is mirrored around 127, so raw 100 reads as 27 and raw 127 as 0.
    // The same raw value therefore reads differently once that bit changes.
    return GetLambdaTypeBit7() ? double(127 - raw) : RawToVolts(raw);
}

int32_t TParamAccessors::LambdaValueToRaw(double value) const
{
    // Inverse of LambdaRawToValue. Clamping to -127..127 keeps the raw result within 0 to 254.
    // Clamping does not remove a NaN, so callers must reject it first, as the results below are
    // dereferenced without a test.
    if (GetLambdaTypeBit7())
        return *TruncRaw(127.0L - std::clamp(value, -127.0, 127.0));
    return *VoltsToRaw(std::clamp(value, 0.0, 5.0));
}

double TParamAccessors::GetLambdaRefValue(int i) const
{
    return (i >= 0 && i < kLambdaRefs) ? LambdaRawToValue(RawValue(130, i)) : 0.0;
}

bool TParamAccessors::SetLambdaRefValue(int i, double value)
{
    if (i < 0 || i >= kLambdaRefs || std::isnan(value))
        return false;
    return ClassWriteIndexed(TWriteClass::A, 130, 0, i, LambdaValueToRaw(value));
}

double TParamAccessors::GetEmissionMapCell(int row, int col) const
{
    if (row < 0 || row >= kEmissionRows || col < 0 || col >= kEmissionCols)
        return 0.0;
    return LambdaRawToValue(RawValue(112, row * kEmissionCols + col));
}

bool TParamAccessors::SetEmissionMapCell(int row, int col, double value)
{
    if (row < 0 || row >= kEmissionRows || col < 0 || col >= kEmissionCols || std::isnan(value))
        return false;
    return ClassWriteMatrix(TWriteClass::A, 112, 0, row, col, LambdaValueToRaw(value), kEmissionCols);
}

// ---- lambda probes ---------------------------------------------------------

int TParamAccessors::GetLambdaProbeCount() const
{
    // The flag is inverted: a set bit means one probe, a clear bit two.
    return FlagBit(3, 0, 2) ? 1 : 2;
}

bool TParamAccessors::HasSecondLambdaProbe() const
{
    return !FlagBit(3, 0, 2);
}

bool TParamAccessors::SetLambdaProbeCount(int n)
{
    // Any count other than 2 sets the bit and so reads back as one probe.
    return WriteFlagBit(3, 0, 2, n != 2);
}

static int probeShift(int probe)
{
    // Probe 1 uses the low bits of parameter 171 and probe 2 the bits from 4 up; -1 tells the
    // caller there is no such probe.
    return probe == 1 ? 0 : probe == 2 ? 4 : -1;
}

int TParamAccessors::GetLambdaProbeType(int probe) const
{
    const int shift = probeShift(probe);
    if (shift < 0)
        return 0;
    const int bits = (RawValue(171) >> shift) & 3;
    // Bit 0 says whether the probe is present, and bit 1 counts only when bit 0 is set. Raw 0x31
    // gives type 1 for probe 1 and type 2 for probe 2.
    return (bits & 1) == 0 ? 0 : bits == 3 ? 2 : 1;
}

bool TParamAccessors::SetLambdaProbeType(int probe, int kind)
{
    const int shift = probeShift(probe);
    if (shift < 0 || kind < 0 || kind > 2)
        return false;
    const int32_t bits = kind == 2 ? 3 : kind;
    // Only the two bits of this probe are replaced, which preserves the other probe: raw 0x01 with
    // kind 2 for probe 2 becomes 0x31.
    const int32_t raw = (RawValue(171) & ~(3 << shift)) | (bits << shift);
    return ClassWriteValue(TWriteClass::K, 171, 0, raw);
}

bool TParamAccessors::HasLambdaProbe(int probe) const
{
    if (probe != 1 && probe != 2)
        return false;
    // Where parameter 171 is available, its presence bit decides. Otherwise the probe count flag
    // does, and probe 1 is taken as present.
    if (IsParamAvailable(171))
        return (RawValue(171) >> probeShift(probe)) & 1;
    return probe == 1 || HasSecondLambdaProbe();
}

// ---- injection sequence ----------------------------------------------------

int TParamAccessors::SequenceTableRow() const
{
    return ecu::SequenceTableRow(RawValue(52));
}

int TParamAccessors::SequenceCylinderBits(int slot) const
{
    const int row = SequenceTableRow();
    // Zero covers a slot outside the table and an engine setting without a table row, so
    // IsSequenceSlotUsed reports both as unused.
    return (row >= 0 && slot >= 0 && slot < kSlots) ? kCylinderBits[row][slot] : 0;
}

int TParamAccessors::GetInjectionSequence(int bank, int slot) const
{
    if (bank < 0 || bank > 1 || slot < 0 || slot >= kSlots)
        return 0;
    // Both banks share one parameter: bank 0, petrol, fills the first kSlots elements and bank 1,
    // gas, follows.
    return RawValue(SequenceId(), bank * kSlots + slot);
}

bool TParamAccessors::SetInjectionSequence(int bank, int slot, int value)
{
    if (bank < 0 || bank > 1 || slot < 0 || slot >= kSlots || value < 0 || value > 255)
        return false;
    return ClassWriteMatrix(TWriteClass::A, SequenceId(), 0, bank, slot, value, kSlots);
}

bool TParamAccessors::IsSequenceSlotUsed(int slot) const
{
    return SequenceCylinderBits(slot) != 0;
}

// Writes petrol and gas rows slot by slot; stops at the first refusal.
static bool writeSequenceRows(TParamAccessors &a, const int (&petrol)[kSlots], const int (&gas)[kSlots],
                              bool (TParamAccessors::*set)(int, int, int))
{
    for (int s = 0; s < kSlots; ++s) {
        // Gas is written before petrol within a slot. After a refusal, the slots already written
        // keep their new values.
        if (!(a.*set)(1, s, gas[s]) || !(a.*set)(0, s, petrol[s]))
            return false;
    }
    return true;
}

bool TParamAccessors::SetDefaultInjectionSequence()
{
    const int row = SequenceTableRow();
    if (row < 0)
        return false;
    int petrol[kSlots];
    for (int s = 0; s < kSlots; ++s)
        petrol[s] = kCylinderBits[row][s] != 0 ? kSlotNumbers[row][s] : SequenceSlotUnused;
    return writeSequenceRows(*this, petrol, kCylinderBits[row], &TParamAccessors::SetInjectionSequence);
}

bool TParamAccessors::SetDefaultInjectionSequence2()
{
    const int row = SequenceTableRow();
    if (row < 0)
        return false;
    // Unlike the first default, both rows receive slot numbers, taken from the table without
    // substituting the unused marker.
    return writeSequenceRows(*this, kSlotNumbers[row], kSlotNumbers[row], &TParamAccessors::SetInjectionSequence);
}

int TParamAccessors::AcquireInjectionSequence()
{
    int32_t seq[kSlots];
    // Starting content of the buffer: the first four slots in order, the rest unused.
    for (int s = 0; s < kSlots; ++s)
        seq[s] = s < 4 ? s : SequenceSlotUnused;
    ecu::EcuLink *link = Link();
    if (!link)
        return -1;
    const bool ok = link->ReadValue(ParamDescriptor(14, TDescShape::Whole, 1), seq, kSlots);
    // Absence is tested before the read result, so that an absent parameter returns -2 rather than
    // the general failure -1.
    if (ecu::isAbsent(link->GetStatus()))
        return -2;
    if (!ok)
        return -1;
    bool seen[kSlots] = {};
    for (int32_t v : seq) {
        // Only valid slot numbers are checked for repeats here; other values are left to the next
        // loop, which accepts just the unused marker.
        if (v >= 0 && v < kSlots) {
            if (seen[v])
                return -3;
            seen[v] = true;
        }
    }
    for (int32_t v : seq) {
        if ((v < 0 || v >= kSlots) && v != SequenceSlotUnused)
            return -4;
    }
    for (int s = 0; s < kSlots; ++s) {
        // A slot that has a cylinder in the table must carry a number. This is the last check
        // before writing, so a sequence rejected with -3, -4 or -5 leaves the petrol row
        // unchanged.
        if (seq[s] == SequenceSlotUnused && IsSequenceSlotUsed(s))
            return -5;
    }
    for (int s = 0; s < kSlots; ++s) {
        if (!SetInjectionSequence(0, s, seq[s]))
            return -1;
    }
    return 0;
}

bool TParamAccessors::AdvanceGasSequence(int steps)
{
    // Builds the gas row from the stored petrol row, which must therefore be in place first. The
    // result is collected in gas and written at the end, so a bad petrol row changes nothing.
    if (steps < 0)
        return false;
    int petrol[kSlots];
    int used = 0;
    for (int s = 0; s < kSlots; ++s) {
        petrol[s] = GetInjectionSequence(0, s);
        used += petrol[s] != SequenceSlotUnused;
    }
    int gas[kSlots] = {};
    for (int i = 0; i < kSlots; ++i) {
        if (petrol[i] == SequenceSlotUnused)
            continue;
        // Looks up where slot number i stands in the petrol order; a used slot whose number is
        // missing there ends the call.
        const int *found = std::find(petrol, petrol + kSlots, i);
        if (found == petrol + kSlots)
            return false;
        int p = int(found - petrol);
        // A full turn over the used slots comes back to the start.
        for (int k = steps % used; k > 0; --k) {
            // Steps over unused positions and wraps at the end. With order 0, 2, 3, 1 and 5 steps,
            // 5 % 4 leaves one move: slot 0 gets the bits of slot 2, and slot 1 wraps round to
            // those of slot 0. The current petrol[i] is used, so the divisor is at least 1 and the
            // search ends.
            do
                p = (p + 1) % kSlots;
            while (petrol[p] == SequenceSlotUnused);
        }
        const int v = petrol[p];
        if (v < 0 || v >= kSlots)
            return false;
        // Gas stores cylinder bits, not slot numbers; slots unused in the petrol row keep the
        // initial 0.
        gas[i] = SequenceCylinderBits(v);
    }
    for (int s = 0; s < kSlots; ++s) {
        if (!SetInjectionSequence(1, s, gas[s]))
            return false;
    }
    return true;
}
