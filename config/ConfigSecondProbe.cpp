// The status bar and the bank-2 corrector for one or two lambda probes on
// the vehicle screen.
#include "ConfigS.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "QevLabel.h"
#include "SecondProbe.h"
#include "TabLambda.h"
#include "TabSensore.h"

void TFormConfig::UpdateSecondProbeControls()
{
    secondprobe::TControls c = secondprobe::StatusBarControls(*this);
    c.Correctors = {{TabLambda->LabelCorrBancata2, TabLambda->EditCorrBancata2},
                    {TabSensore->LabelCorrBancata2KX46, TabSensore->EditCorrBancata2KX46}};
    secondprobe::UpdateSecondProbeControls(m_dm, c);
}
