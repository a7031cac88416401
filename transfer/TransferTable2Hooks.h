// Small hooks shared by the transfer tables: defaults computed when a block
// loads (times in ECU ticks, temperatures on the sensor curves), keyless
// values cleared when the ECU lacks them, script records that carry a fixed
// value, and the status test of the blocks whose ECUs may set other bits
// beside the "item absent" bit.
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

// run: the whole block (L R S W X, one progress step) for the tables that an
// ECU lacking them answers with bit 2 and maybe other bits beside it: bit 2
// alone decides, so a status with bit 2 set raises nothing and the image
// keeps its values; any other non-zero status fails the transfer (a write
// only while connected, or in a run that began connected).
void bit2MeansAbsent(TTransferContext &ctx, const TTransferBlock &b);

}  // namespace transfer_hooks
