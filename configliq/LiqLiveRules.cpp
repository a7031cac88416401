/*
 * Pure functions on integers that pick a table column and turn a value into a cell colour:
 * ScaleLevel gives the level that ScaleColour then mixes.
 */
#include "LiqLiveRules.h"

#include <algorithm>
#include <cstdlib>

namespace liqlive {

int TableTemperature(int temperature, bool connected)
{
    return temperature == 145 && !connected ? 0 : temperature;
}

int NearestColumn(const std::vector<int> &b, int t)
{
    const int k = int(b.size()) - 1;
    if (k < 1)
        return 0;
    if (t >= b[size_t(k)])
        return k;
    int u = k;
    for (int i = 1; i < k; ++i)
        if (b[size_t(i)] >= t) {
            u = i;
            break;
        }
    // With breakpoints 0, 10, 20 and t = 5, u is 1 and both distances are 5, so column 0 wins.
    return b[size_t(u)] - t < std::abs(b[size_t(u) - 1] - t) ? u : u - 1;
}

int ScaleLevel(const std::vector<int> &values, int value)
{
    int lo = 255, hi = 0;
    for (int w : values) {
        lo = std::min(lo, w);
        hi = std::max(hi, w);
    }
    if (lo >= hi)
        return 255;
    // For values 10, 20, 30, the value 20 gives 10 * 127 / 20 + 128 = 191.
    return (hi - value) * 127 / (hi - lo) + 128;
}

uint32_t ScaleColour(int level, int skinRed, int skinGreen, int skinBlue)
{
    const auto rgb = [](int r, int g, int b) {
        // Clamping keeps an out-of-range component from spilling into its neighbour's bits.
        return uint32_t(std::clamp(r, 0, 255)) << 16 | uint32_t(std::clamp(g, 0, 255)) << 8 |
               uint32_t(std::clamp(b, 0, 255));
    };
    if (skinRed < skinGreen && skinBlue < skinGreen)
        return rgb(level, 255, level);
    if (skinRed < skinBlue && skinGreen < skinBlue)
        return rgb((level - 128) * 191 / 127 + 64, level, 255);
    return rgb(255, level, level);
}

}  // namespace liqlive
