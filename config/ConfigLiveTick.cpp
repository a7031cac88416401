// The configuration screen's live refresh: TimerDati's tick.
#include "ConfigS.h"

void TFormConfig::TimerDatiTimer() {}
void TFormConfig::ShowObdConnectionType(bool) {}
void TFormConfig::ResetSequenceAcquisition() {}
