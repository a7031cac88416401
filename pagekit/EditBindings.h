// The numeric edits of the configuration screens that are bound to ECU
// parameters: what each edits (parameter id and element), its precision and
// limits and its unit label, by the edit's name. The vehicle screen's pages
// create their bound edits from this table (ConfigBindings.h adds where each
// stands and its Enter handler); the liquid-injection screen's edits of the
// same name take their format from it.
#pragma once

#include <span>

enum class TEditUnit { None, Celsius, CelsiusConverted, Rpm, Seconds, Milliseconds, Microseconds, Volt, Percent, Ohm, Ampere };

class TNumericEdit;

struct TBoundEdit {
    const char *name;
    int dataCode;      // parameter id; -1 for the edits whose handler picks the parameter
    int dataIndex;     // element of an array parameter, -1 for a scalar
    bool designBound;  // the binding is a design property (set with the edit), not a constructor step
    double precision;
    double minValue;
    double maxValue;
    TEditUnit unit;
};

// Every bound edit, and the four edits that carry only an element index.
std::span<const TBoundEdit> BoundEdits();
// The entry of an edit by its name, or null.
const TBoundEdit *FindBoundEdit(const char *name);
// The unit label's design text ("°C", "rpm", ...; empty for none).
const char *EditUnitText(TEditUnit unit);
// An edit of this unit shows its value in the user's unit: it takes the
// measure unit (system and user) and converts. Others stay as they are.
void ApplyEditMeasureUnit(TNumericEdit *edit, TEditUnit unit);
