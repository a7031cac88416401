// Small hooks shared by transfer tables II and III: defaults computed when a
// block loads (times in ECU ticks, temperatures on the sensor curves), keyless
// values cleared when the ECU lacks them, and script records that carry a
// fixed value.
#pragma once

#include <cstdint>
#include <vector>

#include "TransferBlock.h"

namespace transfer_hooks {

// A default of a block, computed at the moment it loads.
struct TComputedDefault {
    enum Kind : uint8_t {
        Raw,      // the value itself
        Ms,       // milliseconds turned into ticks of the image's base clock
        GasC,     // degrees Celsius on the gas-temperature curve
        ReducerC  // degrees Celsius on the reducer-temperature curve
    };
    Kind kind = Raw;
    double value = 0.0;
};
inline TComputedDefault raw(double v)
{
    return {TComputedDefault::Raw, v};
}
inline TComputedDefault ms(double v)
{
    return {TComputedDefault::Ms, v};
}
inline TComputedDefault gasC(double v)
{
    return {TComputedDefault::GasC, v};
}
inline TComputedDefault reducerC(double v)
{
    return {TComputedDefault::ReducerC, v};
}

// The raw value of one computed default with the image as it stands.
int32_t computeDefault(const TTransferContext &ctx, const TComputedDefault &d);

// afterDefaults: element i of the block's image takes values[i] (a row block:
// the elements of its current row).
TBlockHook computedDefaults(std::vector<TComputedDefault> values);

// afterRead: a keyless value the ECU lacks becomes 0 (the value is cleared
// before the read).
TBlockHook zeroWhenAbsent();

// atEnd: an F0 record with `value` on operation 0x080 only.
TBlockHook scriptConstant(int32_t value);

}  // namespace transfer_hooks
