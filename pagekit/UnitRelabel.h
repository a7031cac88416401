// The relabelling of a screen's unit-aware controls for the user's units:
// every numeric edit and live label that converts by its unit takes the
// user's temperature or pressure unit (millibar and millibar-per-volt fields
// follow the pressure unit) and the text of that unit. Both configuration
// screens use it.
#pragma once

#include <QString>

#include "MeasureUnit.h"

class QObject;

namespace unitrelabel {

struct TUnitTexts {
    QString Temperature;   // the temperature unit in force
    QString Pressure;      // bar or psi
    QString Milli;         // millibar or milli-psi
    QString MilliPerVolt;  // millibar or milli-psi per volt
};

// Every TNumericEdit and TQevLabel under `root` (exact classes only: derived
// controls keep their units) with its unit enabled.
void RelabelComponents(QObject &root, TEnumMeasureUnit temperature, TEnumMeasureUnit pressure, const TUnitTexts &texts);

}  // namespace unitrelabel
