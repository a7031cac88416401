// Access by parameter id: the user values of the scalar parameters
// (GetParamValue / SetParamValue) and of the elements of array parameters
// (GetParamElement / SetParamElement). Every write goes to the ECU first; the
// image changes only when the ECU accepted it.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "ParameterImage.h"

namespace {

// Each entry names a pair of conversions, from raw to user value in Converter::toUser and back in
// Converter::toRaw. A new entry needs a case in both switches: without one, reads answer NoValue
// and writes are refused.
enum class Conv {
    Raw,             // raw / trunc(value)
    SignedRaw,       // raw read with its sign / trunc(value)
    LambdaType,      // index in the lambda-type list / list entry
    Volts,           // raw x 5 / 255
    TempGasIfAlt,    // 15: T0 with the alternate layout, else T1
    TempReducerIfAlt,  // 117: T1 with the alternate layout, else T0
    TempReducer,     // T1
    Rpm16,           // 16: bit 0 is the changeover mode, kept from the image
    Cylinders20,     // 20: bits 6 and 7 kept from the image
    Ms,              // base-clock ticks
    Fiftieths,       // raw x 0.02
    PlusOne,         // 52: raw + 1
    Tenths,          // raw x 0.1
    Counter20,       // 59, 60, 85: raw x 20 / through the base clock
    Counter88,       // 88: raw x 20 / value x 0.05
    Rounded,         // 75: trunc(value + 0.5)
    Param106,        // hundredths with the alternate layout, else raw
    Minus100,        // 136: raw - 100
    Thousandths,     // raw x 0.001
    Hundredths,      // raw x 0.01
    Ratio128,        // 128 / raw
    Param105,        // elements 0 and 1 raw, the others ms
    Param198,        // elements 1 and 3 as 128 / raw, 0 and 2 ms
    Counter86,       // 86: re-read, minutes; writes always 0
    FlagWord116,     // 116: raw, signed descriptor with the standard layout
    Status178,       // 178: status word with the alternate layout, else raw
};

// One row of an access table: how the parameter is addressed on the link and how its value is
// converted. The same id may stand in both tables with different settings. 176, for instance, is a
// scalar in volts with form 0 and an array of raw words with form 1.
struct Op {
    int id;
    // Descriptor bits that are combined with the parameter's code for the link. For conversions
    // that look at the sign they also tell signExtend the width.
    uint32_t flags;
    Conv conv;
    int form;             // the form of the parameter this access uses (-1: the layout's)
    // Honoured by GetParamValue only; the element access re-reads by conversion instead, for
    // Counter86.
    bool reread = false;  // re-read from the ECU before every read
};

constexpr uint32_t W = ecu::kDescWord;
constexpr uint32_t S = ecu::kDescSigned;

// Scalars.
constexpr Op kValueOps[] = {
    {4, 0, Conv::LambdaType, -1},
    {5, 0, Conv::Volts, -1}, {8, 0, Conv::Volts, -1}, {9, 0, Conv::Volts, -1}, {10, 0, Conv::Volts, -1},
    {11, 0, Conv::Volts, -1}, {70, 0, Conv::Volts, -1}, {71, 0, Conv::Volts, -1}, {72, 0, Conv::Volts, -1},
    {176, 0, Conv::Volts, 0},
    {6, 0, Conv::Raw, -1}, {7, 0, Conv::Raw, -1}, {14, 0, Conv::Raw, 0}, {17, 0, Conv::Raw, -1},
    {22, 0, Conv::Raw, 0}, {23, 0, Conv::Raw, -1}, {26, 0, Conv::Raw, -1}, {62, 0, Conv::Raw, -1},
    {67, 0, Conv::Raw, -1, true}, {68, 0, Conv::Raw, -1, true}, {78, 0, Conv::Raw, -1, true},
    {107, 0, Conv::Raw, -1}, {108, 0, Conv::Raw, -1}, {119, 0, Conv::Raw, -1}, {122, 0, Conv::Raw, -1},
    {135, 0, Conv::Raw, -1}, {137, 0, Conv::Raw, -1}, {171, 0, Conv::Raw, 0}, {174, 0, Conv::Raw, -1},
    {180, 0, Conv::Raw, -1}, {181, 0, Conv::Raw, -1, true}, {187, 0, Conv::Raw, -1}, {191, 0, Conv::Raw, -1},
    {213, 0, Conv::Raw, -1}, {214, 0, Conv::Raw, -1}, {230, 0, Conv::Raw, -1}, {245, 0, Conv::Raw, -1},
    {18, W, Conv::Raw, -1}, {48, W, Conv::Raw, -1}, {50, W, Conv::Raw, -1}, {100, W, Conv::Raw, -1},
    {141, W, Conv::Raw, -1}, {150, W, Conv::Raw, -1}, {172, W, Conv::Raw, 0}, {173, W, Conv::Raw, -1},
    {177, W, Conv::Raw, 1}, {182, W, Conv::Raw, -1, true}, {200, W, Conv::Raw, -1}, {207, W, Conv::Raw, -1},
    {239, W, Conv::Raw, -1}, {247, W, Conv::Raw, -1},
    {15, 0, Conv::TempGasIfAlt, -1}, {117, 0, Conv::TempReducerIfAlt, -1},
    {102, 0, Conv::TempReducer, -1}, {144, 0, Conv::TempReducer, -1}, {195, 0, Conv::TempReducer, -1},
    {16, W, Conv::Rpm16, -1}, {20, 0, Conv::Cylinders20, -1},
    {24, W, Conv::Ms, -1}, {51, W, Conv::Ms, -1}, {73, W, Conv::Ms, -1}, {79, W, Conv::Ms, -1},
    {98, W, Conv::Ms, -1}, {128, W, Conv::Ms, -1}, {142, W, Conv::Ms, -1}, {146, W, Conv::Ms, -1},
    {147, W, Conv::Ms, -1}, {156, W, Conv::Ms, -1}, {157, W, Conv::Ms, -1},
    {31, 0, Conv::Fiftieths, 1}, {54, 0, Conv::Fiftieths, -1}, {109, 0, Conv::Fiftieths, -1},
    {110, 0, Conv::Fiftieths, 0}, {162, 0, Conv::Fiftieths, -1},
    {52, 0, Conv::PlusOne, -1},
    {56, 0, Conv::Tenths, -1}, {118, 0, Conv::Tenths, -1},
    {59, W, Conv::Counter20, -1, true}, {60, W, Conv::Counter20, -1, true}, {85, W, Conv::Counter20, -1, true},
    {88, W, Conv::Counter88, -1, true},
    {75, W, Conv::Rounded, -1},
    {106, 0, Conv::Param106, -1},
    {116, 0, Conv::FlagWord116, -1},
    {136, 0, Conv::Minus100, -1},
    {152, W, Conv::Thousandths, 1}, {201, W, Conv::Thousandths, -1},
    {178, 0, Conv::Status178, -1},
    {188, 0, Conv::Ratio128, -1},
};

// Elements (written with WriteIndexedValue).
constexpr Op kElementOps[] = {
    {25, 0, Conv::Raw, -1}, {140, 0, Conv::Raw, -1}, {151, 0, Conv::Raw, -1}, {163, 0, Conv::Raw, 1},
    {185, 0, Conv::Raw, -1}, {189, 0, Conv::Raw, 0}, {217, 0, Conv::Raw, -1}, {233, 0, Conv::Raw, -1},
    {234, 0, Conv::Raw, -1}, {237, 0, Conv::Raw, -1},
    {153, W, Conv::Raw, -1}, {161, W, Conv::Raw, -1}, {176, W, Conv::Raw, 1}, {179, W, Conv::Raw, -1},
    {218, W, Conv::Raw, -1}, {219, W, Conv::Raw, -1}, {226, W, Conv::Raw, -1}, {246, W, Conv::Raw, -1},
    {158, S, Conv::SignedRaw, 0}, {232, W | S, Conv::SignedRaw, -1}, {244, W | S, Conv::SignedRaw, -1},
    {74, W, Conv::Ms, -1}, {154, W, Conv::Ms, -1}, {155, W, Conv::Ms, -1}, {160, W, Conv::Ms, 0},
    {175, W, Conv::Ms, -1},
    {105, W, Conv::Param105, 0},  // the four words of the monofuel settings
    {113, W, Conv::Hundredths, 1},
    {170, 0, Conv::Volts, -1},
    {198, W, Conv::Param198, -1},
    {231, 0, Conv::TempReducer, -1},
    {86, W, Conv::Counter86, -1},
};

// Returns the row of an id, or null when this table has none. An id that is only in the other
// table counts as unknown here, so scalars and elements cannot be reached through the wrong
// access.
template <size_t N>
const Op *findOp(const Op (&ops)[N], int id)
{
    const auto it = std::find_if(std::begin(ops), std::end(ops), [id](const Op &o) { return o.id == id; });
    return it == std::end(ops) ? nullptr : it;
}

// The position in this list is the user value, so the order must not change: raw 25 is shown as
// index 2, and writing 2 sends 25. A new entry also needs the upper limit 5 in toRaw raised.
constexpr int32_t kLambdaTypes[] = {2, 40, 25, 4, 136, 64};

// Reads the low byte or the low word as two's complement, depending on the word flag: 0xFFFE as a
// word and 0xFE as a byte both give -2, while 0xFE as a word stays 254.
int32_t signExtend(int32_t raw, uint32_t flags)
{
    return (flags & ecu::kDescWord) ? int32_t(int16_t(uint16_t(raw))) : int32_t(int8_t(uint8_t(raw)));
}

}  // namespace

namespace {

// The conversions of both tables; `index` is the element (0 for a scalar).
struct Converter {
    // Only a reference is kept, so a converter must not outlive its image; the accessors build one
    // for a single call. `alt` has to be the layout of that same image, since it selects the
    // temperature tables and scales.
    const TParameterImage &image;
    bool alt;

    // A raw 0 answers 1.0, which avoids the division by zero.
    double ratio(int32_t raw) const { return raw == 0 ? 1.0 : 128.0 / raw; }
    // The inverse of ratio, worked in hundredths: 2.0 gives divisor 200 and raw 64, which reads
    // back as 2.0. Integer division makes other values approximate: 1.5 gives 12800 / 150 = 85,
    // which reads back as about 1.506.
    std::optional<int32_t> ratioRaw(double value) const
    {
        const auto divisor = TParameterImage::TruncRaw((long double)value * 100);
        // A value that truncates to zero hundredths would divide by zero, so it is refused.
        if (!divisor || *divisor == 0)
            return std::nullopt;
        const int32_t raw = 12800 / *divisor;
        // A divisor above 12800, that is a ratio of 128.01 or more, leaves nothing of the
        // quotient. Raw 0 would read back as 1.0, so the write is refused instead.
        if (raw == 0)
            return std::nullopt;
        return raw;
    }

    // Converts a raw cell to the user value. It neither reads the ECU nor changes the image, so
    // any fresh read has to be done before.
    double toUser(const Op &op, int32_t raw, int index) const
    {
        switch (op.conv) {
        case Conv::Raw:
        case Conv::Rounded:
        case Conv::FlagWord116:
            return raw;
        case Conv::SignedRaw:
            return signExtend(raw, op.flags);
        case Conv::LambdaType: {
            const auto it = std::find(std::begin(kLambdaTypes), std::end(kLambdaTypes), raw);
            // A raw value that is not in the list answers -1, which toRaw refuses if it is written
            // back.
            return it == std::end(kLambdaTypes) ? -1.0 : double(it - std::begin(kLambdaTypes));
        }
        case Conv::Volts:
            return TParameterImage::RawToVolts(raw);
        // Parameters 15 and 117 use opposite temperature tables, and both swap with the layout.
        // toRaw must make the same choice, or a value read and written back would change.
        case Conv::TempGasIfAlt:
            return double(alt ? image.RawToGasTemp(raw) : image.RawToReducerTemp(raw));
        case Conv::TempReducerIfAlt:
            return double(alt ? image.RawToReducerTemp(raw) : image.RawToGasTemp(raw));
        case Conv::TempReducer:
            return double(image.RawToReducerTemp(raw));
        // The mode bit is hidden from the user: raw 3001 reads as 3000.
        case Conv::Rpm16:
            return raw & ~1;
        // The two top bits of the byte are hidden in the same way: 0xC4 reads as 4.
        case Conv::Cylinders20:
            return raw & ~0xC0;
        case Conv::Ms:
            return image.TicksToMs(raw);
        case Conv::Fiftieths:
            return raw / 50.0;
        case Conv::PlusOne:
            return double(raw) + 1;
        case Conv::Tenths:
            return raw / 10.0;
        // Reading is a plain factor of 20 for both counters; only the way back differs between
        // them.
        case Conv::Counter20:
        case Conv::Counter88:
            return double(raw) * 20;
        case Conv::Param106:
            return alt ? raw / 100.0 : raw;
        case Conv::Minus100:
            return double(raw) - 100;
        case Conv::Thousandths:
            return raw / 1000.0;
        case Conv::Hundredths:
            return raw / 100.0;
        case Conv::Ratio128:
            return ratio(raw);
        case Conv::Param105:
            return index < 2 ? double(raw) : image.TicksToMs(raw);
        case Conv::Param198:
            return (index == 1 || index == 3) ? ratio(raw) : image.TicksToMs(raw);
        // Integer division drops the started minute: 150 gives 2.
        case Conv::Counter86:
            return double(raw / 60);
        case Conv::Status178:
            return raw;
        }
        return TParameterImage::NoValue;
    }

    // Empty: the value has no raw form (the write is refused).
    std::optional<int32_t> toRaw(const Op &op, double value, int32_t stored, int index) const
    {
        using T = TParameterImage;
        const long double v = value;
        switch (op.conv) {
        case Conv::Raw:
        case Conv::SignedRaw:
        case Conv::FlagWord116:
        case Conv::Status178:
            return T::TruncRaw(v);
        // The range test guards the array access below as well as the value: only indexes 0 to 5
        // have an entry.
        case Conv::LambdaType: {
            const auto i = T::TruncRaw(v);
            if (!i || *i < 0 || *i > 5)
                return std::nullopt;
            return kLambdaTypes[*i];
        }
        case Conv::Volts:
            return T::VoltsToRaw(value);
        case Conv::TempGasIfAlt:
            return alt ? image.GasTempToRaw(value) : image.ReducerTempToRaw(value);
        case Conv::TempReducerIfAlt:
            return alt ? image.ReducerTempToRaw(value) : image.GasTempToRaw(value);
        case Conv::TempReducer:
            return image.ReducerTempToRaw(value);
        // The changeover mode is taken from the stored raw value, so a new speed does not switch
        // it: writing 2500 over 3001 sends 2501. An odd value loses its own lowest bit first.
        case Conv::Rpm16: {
            const auto r = T::TruncRaw(v);
            return r ? std::optional<int32_t>((*r & 0xFFFE) | (stored & 1)) : std::nullopt;
        }
        // Bits 6 and 7 survive from the stored raw value: writing 6 over 0xC4 sends 0xC6.
        case Conv::Cylinders20: {
            const auto r = T::TruncRaw(v);
            return r ? std::optional<int32_t>(*r | (stored & 0xC0)) : std::nullopt;
        }
        case Conv::Ms:
            return image.MsToTicks(value);
        // The added half rounds to the nearest step, so a value read can be written back unchanged
        // even when its binary form lies slightly low: 0.74 gives 37.5 and is cut to 37.
        case Conv::Fiftieths:
            return T::TruncRaw(v * 50 + 0.5L);
        case Conv::PlusOne:
            return T::TruncRaw(v - 1);
        case Conv::Tenths:
            return T::TruncRaw(v * 10);
        // The divisor depends on the base clock. With a BaseClock() of 4000 it is 4000 x 0.00025 x
        // 20 = 20, the exact inverse of the read: 400 gives 20.5, cut to 20, which reads back as
        // 400.
        case Conv::Counter20:
            return T::TruncRaw(v / ((long double)image.BaseClock() * 0.00025L * 20) + 0.5L);
        // The result is cut, not rounded: 50 gives 2.5, is sent as 2 and reads back as 40.
        case Conv::Counter88:
            return T::TruncRaw(v * 0.05L);
        case Conv::Rounded:
            return T::TruncRaw(v + 0.5L);
        case Conv::Param106:
            return T::TruncRaw(alt ? v * 100 : v);
        case Conv::Minus100:
            return T::TruncRaw(v + 100);
        case Conv::Thousandths:
            return T::TruncRaw(v * 1000);
        case Conv::Hundredths:
            return T::TruncRaw(v * 100);
        case Conv::Ratio128:
            return ratioRaw(value);
        case Conv::Param105:
            return index < 2 ? T::TruncRaw(v) : image.MsToTicks(value);
        case Conv::Param198:
            return (index == 1 || index == 3) ? ratioRaw(value) : image.MsToTicks(value);
        // The value passed in is ignored, so an accepted write always resets the counter.
        case Conv::Counter86:
            return 0;
        }
        return std::nullopt;
    }
};

}  // namespace

// Gives the descriptor bits for the two parameters whose width or sign depends on the layout; the
// flags in their table rows are not used. Only the scalar accessors call this. The element
// accessors take the row's flags directly, so these two conversions belong in the scalar table
// only.
static uint32_t opFlags(const Op &op, bool alt)
{
    if (op.conv == Conv::FlagWord116)
        return alt ? 0 : ecu::kDescSigned;
    if (op.conv == Conv::Status178)
        return alt ? ecu::kDescWord : 0;
    return op.flags;
}

// Answers from the image, after refreshing the cell from the ECU for rows marked for it. An
// unknown id, or one without a slot in the image, gives NoValue.
double TParameterImage::GetParamValue(int id)
{
    const Op *op = findOp(kValueOps, id);
    // An unknown id becomes an empty span, so the single test below covers it together with a
    // missing slot.
    const auto slot = op ? ImageSlot(id, op->form) : std::span<int32_t>();
    if (slot.empty())
        return NoValue;
    // A reference into the image: assigning to it below updates the stored value, not a copy.
    int32_t &cell = slot[0];
    const uint32_t descriptor = Code(id) | opFlags(*op, AlternateLayout);
    // The ECU status word is read afresh: the answer is whether that worked.
    if ((id == 172 && !AlternateLayout) || (id == 178 && AlternateLayout)) {
        // The word itself goes into the cell, and the caller gets 1 or 0 for success. That answer
        // must not be passed back to SetParamValue as if it were the parameter's value. A failed
        // read leaves the cell as it was.
        const auto v = ReadScalar(Code(id) | ecu::kDescWord);
        if (!v)
            return 0.0;
        cell = *v;
        return 1.0;
    }
    // A failed refresh is not reported: the last stored value is converted and returned instead.
    if (op->reread) {
        if (const auto v = ReadScalar(descriptor))
            cell = *v;
    }
    return Converter{*this, AlternateLayout}.toUser(*op, cell, 0);
}

// Converts the value, then hands the raw form to WriteAndStore, whose result is returned. Before
// that step a negative id gives -1, while an unknown id, a missing slot, a non-finite value or one
// without a raw form gives 0 and sends nothing.
int TParameterImage::SetParamValue(int id, double value)
{
    if (id < 0)
        return -1;
    const Op *op = findOp(kValueOps, id);
    const auto slot = op ? ImageSlot(id, op->form) : std::span<int32_t>();
    if (slot.empty() || !std::isfinite(value))
        return 0;
    int32_t &cell = slot[0];
    // The current cell goes in too, because parameters 16 and 20 merge their kept bits from it.
    // The merge uses the image, not a fresh read of the ECU.
    const auto raw = Converter{*this, AlternateLayout}.toRaw(*op, value, cell, 0);
    if (!raw)
        return 0;
    // The -1 takes the place of the element index that SetParamElement passes here.
    return WriteAndStore(Code(id) | opFlags(*op, AlternateLayout), -1, cell, *raw);
}

double TParameterImage::GetParamElement(int id, int index)
{
    const Op *op = findOp(kElementOps, id);
    // The null test must come first, since the form is read from the row. An index outside the
    // parameter's elements gives NoValue, like an unknown id.
    if (!op || index < 0 || index >= ElementCount(id, op->form))
        return NoValue;
    const auto slot = ImageSlot(id, op->form);
    // ElementCount limits the index by the parameter and its form; this test limits it by the slot
    // really returned, so the access below stays inside the span.
    if (size_t(index) >= slot.size())
        return NoValue;
    int32_t &cell = slot[size_t(index)];
    // Unlike the refreshed scalars, this counter does not fall back on the stored value: the cell
    // is cleared first, so without a link or after a failed read the image holds 0 as well.
    if (op->conv == Conv::Counter86) {
        // The counter is taken afresh from the ECU; a failed read shows 0.
        cell = 0;
        int32_t v = 0;
        ecu::EcuLink *link = Link();
        if (link && link->ReadIndexedValue(Code(id) | op->flags, &v, 1, index))
            cell = v;
    }
    return Converter{*this, AlternateLayout}.toUser(*op, cell, index);
}

// The counterpart of SetParamValue for one array element, with the same answers: -1 for a negative
// id, 0 for a refusal before anything is sent, otherwise the result of WriteAndStore. Only the
// addressed element is converted and written.
int TParameterImage::SetParamElement(int id, int index, double value)
{
    if (id < 0)
        return -1;
    const Op *op = findOp(kElementOps, id);
    if (!op || index < 0 || index >= ElementCount(id, op->form) || !std::isfinite(value))
        return 0;
    const auto slot = ImageSlot(id, op->form);
    if (size_t(index) >= slot.size())
        return 0;
    int32_t &cell = slot[size_t(index)];
    // The index matters for parameters 105 and 198, whose elements do not share one unit: in 105,
    // elements 0 and 1 are sent as they are and the later ones are converted from milliseconds to
    // ticks.
    const auto raw = Converter{*this, AlternateLayout}.toRaw(*op, value, cell, index);
    if (!raw)
        return 0;
    return WriteAndStore(Code(id) | op->flags, index, cell, *raw);
}
