// A Windows colour number 0x00BBGGRR as a QColor, for the widgets.
#pragma once

#include <QColor>
#include <cstdint>

#include "WinColor.h"

namespace qev {

inline QColor winColor(uint32_t bgr)
{
    return QColor::fromRgb(winColorToRgb(bgr));
}

}  // namespace qev
