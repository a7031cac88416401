// Colours of the design are Windows colour numbers 0x00BBGGRR.
#pragma once

#include <cstdint>

namespace qev {

// 0x00BBGGRR -> 0xFFRRGGBB (an opaque QRgb).
constexpr uint32_t winColorToRgb(uint32_t bgr)
{
    return 0xFF000000u | ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
}

// 0xAARRGGBB -> 0x00BBGGRR.
constexpr uint32_t rgbToWinColor(uint32_t rgb)
{
    return ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

static_assert(winColorToRgb(2498529) == 0xFFE11F26u, "0x261FE1 is red");

}  // namespace qev
