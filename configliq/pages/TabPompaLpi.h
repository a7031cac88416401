// POMPA LPI: the petrol pump's relay and periods, and the LPI pump's PWM
// control and emergency start. Every control is bound to its data item and
// reads and writes it itself; the page has no handler of its own.
#pragma once

#include "LiqPages.h"

class TStreamDati;
class TPanelImage;
class TQevCheckBox;
class TQevGrid;
class TValueEditEx;

namespace liq {

class TTabPompaLpi : public TLiqPageBase {
public:
    TTabPompaLpi(TStreamDati &dm, QWidget *parent);

    TPanelImage *PanelRelePompa = nullptr;
    TQevCheckBox *CheckReleStaccoPompaBenz = nullptr;
    TValueEditEx *EditPeriodoTOnPompaBenz = nullptr;
    TValueEditEx *EditPeriodoTOffPompaBenz = nullptr;

    TPanelImage *PanelControlloPwmPompa = nullptr;
    TQevGrid *DrawGridControlloPwmPompa = nullptr;
    TValueEditEx *EditTempoAccensionePompa = nullptr;
    TValueEditEx *EditInitPwmAccPompa = nullptr;
    TValueEditEx *EditPwmAccPompa = nullptr;
    TValueEditEx *EditGradinoTempAccPompa = nullptr;
};

}  // namespace liq
