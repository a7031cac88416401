// The lists of the liquid-injection screen that depend on the ECU and the
// edition. Where the rules match the vehicle screen's, the kit's builders
// (ConfigLists.h) serve both; these are the ones whose rules differ here.
#pragma once

#include <QList>

#include "ConfigLists.h"

namespace liqlists {

// ComboCilindri as the showing builds it: the extended entries (825 with two
// cylinder options, 127, 128, 129) for models 31, 38, 53, 56, 94, and for 99
// only at sub-version 1; 620 for model 53.
QList<TConfigListItem> CylinderItemsAtShow(int model, int subVersion, bool twoCylinderOptions);
// ComboCilindri as the translation builds it: the extended entries for every
// model 31, 38, 53, 56, 94 and 99. The next showing replaces it.
QList<TConfigListItem> CylinderItemsAtTranslation(int model, bool twoCylinderOptions);
// ComboSensore: as the vehicle screen's, but "TLR-6" (object 6) only for the
// edition code 17.
QList<TConfigListItem> LevelSensorItems(int model, bool corvelaSensor, const TConfigEdition &edition);

}  // namespace liqlists
