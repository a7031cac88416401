// The bound numeric edits of the vehicle configuration screen: the shared
// table's parameter and format (EditBindings.h), the page each stands on and
// the handler of its Enter key. The pages create their bound edits from this
// table, and the constructor sets the bindings.
#pragma once

#include <span>

#include "ConfigPages.h"
#include "EditBindings.h"

enum class TEditEnterHandler {
    Shared,                              // EditRifLambdaKeyPress
    EditCorrBancata2KeyPress,
    EditRitMinKeyPress,
    EditSogliaGiriPerInterpolSKeyPress,
    EditCodeIniettoreKeyPress,
    EditIntervalloBenzinaKeyPress,
    EditGiriCutoffKeyPress,
};

struct TEditBinding : TBoundEdit {
    TConfigPage page;
    TEditEnterHandler enter;
};

// Every bound edit of the screen, in the shared table's order.
std::span<const TEditBinding> ConfigEditBindings();
// The entry of an edit by its name, or null.
const TEditBinding *FindConfigEditBinding(const char *name);
