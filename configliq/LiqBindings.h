// The numeric edits of the liquid-injection screen that carry a parameter id:
// the constructor sets their DataCode (the element comes with the edit), and
// their precision, limits and unit are those of the same edits on the
// vehicle screen (EditBindings.h). Enter writes them through the shared
// edit handler, except EditCorrBancata2, which has its own.
#pragma once

#include <span>

#include "LiqPages.h"

namespace liq {

struct TLiqEditBinding {
    const char *name;
    TLiqPage page;
    int dataCode;
    int dataIndex;     // -1: a scalar
    bool designBound;  // set with the edit itself (EditCodeIniettore), not by the constructor
};

// The sixteen edits the constructor binds, and EditCodeIniettore.
std::span<const TLiqEditBinding> LiqEditBindings();

// The edits that use the shared Enter handler without a parameter id: Enter
// writes nothing for them.
std::span<const char *const> LiqUnboundSharedEdits();

}  // namespace liq
