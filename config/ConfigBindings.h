// The numeric edits of the configuration screen that are bound to ECU
// parameters: what each edits (parameter id and element), its precision and
// limits, its unit label and the handler of its Enter key. The pages create
// their bound edits from this table, and the constructor sets the bindings.
#pragma once

#include <span>

#include "ConfigPages.h"

enum class TEditEnterHandler {
    Shared,                              // EditRifLambdaKeyPress
    EditCorrBancata2KeyPress,
    EditRitMinKeyPress,
    EditSogliaGiriPerInterpolSKeyPress,
    EditCodeIniettoreKeyPress,
    EditIntervalloBenzinaKeyPress,
    EditGiriCutoffKeyPress,
};

enum class TEditUnit { None, Celsius, CelsiusConverted, Rpm, Seconds, Milliseconds, Microseconds, Volt, Percent, Ohm, Ampere };

class TNumericEdit;

struct TEditBinding {
    const char *name;
    TConfigPage page;
    int dataCode;      // parameter id; -1 for the edits whose handler picks the parameter
    int dataIndex;     // element of an array parameter, -1 for a scalar
    bool designBound;  // the binding is a design property (set with the edit), not a constructor step
    double precision;
    double minValue;
    double maxValue;
    TEditUnit unit;
    TEditEnterHandler enter;
};

// Every bound edit, and the four edits that carry only an element index.
std::span<const TEditBinding> ConfigEditBindings();
// The entry of an edit by its name, or null.
const TEditBinding *FindConfigEditBinding(const char *name);
// The unit label's design text ("°C", "rpm", ...; empty for none).
const char *EditUnitText(TEditUnit unit);
// An edit of this unit shows its value in the user's unit: it takes the
// measure unit (system and user) and converts. Others stay as they are.
void ApplyEditMeasureUnit(TNumericEdit *edit, TEditUnit unit);
