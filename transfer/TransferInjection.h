// Helpers of the injection and autocalibration blocks that the tests check on their own, and
// that both tables share.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "TransferBlock.h"

class TTransferContext;
class TStreamDati;
struct TTransferBlock;

namespace injection_blocks {

// A time in ECU ticks with the base clock the image holds now (parameter 121;
// an unreadable clock of 0 counts as the start-up clock 2560): t / (clock x
// 0.00025 x 0.004) + 0.5, truncated. `unit` 10 gives units of ten ticks.
int32_t msToTicks(const TStreamDati &dm, double ms, int unit = 1);

// The safety delay (parameter 142) is shorter than 0.1 ms with this clock.
bool isBelowMinimumDelay(int32_t ticks, int baseClock);

// The block's image place from element `first` on (empty outside).
std::span<int32_t> imageFrom(TTransferContext &ctx, const TTransferBlock &b, int first = 0);
// Puts `values` into the block's image from element `first` on.
void setImage(TTransferContext &ctx, const TTransferBlock &b, std::span<const int32_t> values, int first = 0);
// L: defaults computed from the image at the moment the block loads.
TBlockHook defaultsOf(std::function<std::vector<int32_t>(const TStreamDati &)> make);

}  // namespace injection_blocks
