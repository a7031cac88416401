// The configuration screen's page refresh routines: the live cell and the
// operating-point marker of the page showing.
#include "ConfigS.h"
#include "QevDrawGrid.h"

void TFormConfig::ComputePetrolMapCellLimits() {}
void TFormConfig::UpdateKMapWorkingPoint() {}
void TFormConfig::UpdateCorrectionZoneMarker() {}
void TFormConfig::UpdateEmissionsWorkingPoint() {}
void TFormConfig::UpdateFilterWorkingPoint() {}
void TFormConfig::UpdateGasTempColumn() {}
void TFormConfig::UpdateReducerTempColumn() {}
void TFormConfig::UpdatePressDiffColumn() {}
void TFormConfig::UpdatePressCollColumn() {}
void TFormConfig::UpdateVariatorCell() {}
void TFormConfig::UpdateSplitFuelColumn() {}
void TFormConfig::UpdatePetrolMapWorkingPoint() {}
void TFormConfig::LayoutMapGridWithAxis(QevDrawGrid *, QWidget *, int, int) {}
