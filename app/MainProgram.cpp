// The main window: firmware reprogramming.
#include "Logging.h"
#include "Main.h"

void TFormMain::ActionProgrammaExecute() { qCInfo(lcUi) << "reprogramming: not yet"; }
