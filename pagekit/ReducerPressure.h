// A reducer pressure applied to a configuration screen (typed in its reducer
// edit or measured by the auto-calibration): the edit shows it, the low end
// goes to the data module, the pressure-correction curve is computed or taken
// from the edition's presets, one edition's injector loads the K map of the
// pressure, and the split-fuel axis follows the curve's nominal point. Both
// configuration screens run it on their own reducer edit.
#pragma once

#include <functional>

#include "ReducerCurves.h"

class TNumericEdit;
class TStreamDati;

namespace reducerpressure {

// Writes a reducer curve into the ECU point by point, breakpoint then
// correction; the first write the ECU refuses stops it (false): the points
// before it stand.
[[nodiscard]] bool WriteCurve(TStreamDati &dm, const reducer::TCurve &curve);

struct TTarget {
    // The screen's reducer edit and the pressure it showed last.
    TNumericEdit *EditRiduttore = nullptr;
    double *ShownReducerPressure = nullptr;
    // The low-pressure edit whose maximum follows the low end (null: none).
    TNumericEdit *EditBassaPressione = nullptr;
    // The screen's K-map limits after the K map's default load.
    std::function<void()> AfterKMapLoad;
    // Tells the user that the ECU refused a write (null: nobody is told).
    std::function<void()> WriteRefused;
};

// The edition's group of reducer presets (and of the reducer edit's hint).
int EditionGroup(const TStreamDati &dm);

// Runs the steps for `bar`: a value not positive and finite changes nothing
// (false); the value is kept to the edit's limits and hundredths. The first
// write the ECU refuses ends the run (false): the edit then shows the nominal
// point of the curve the ECU holds, and WriteRefused is called.
[[nodiscard]] bool Apply(TStreamDati &dm, const TTarget &t, float bar);

}  // namespace reducerpressure
