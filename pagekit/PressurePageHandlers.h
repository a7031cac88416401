// The PRESSIONE page's handlers over a screen: the pressure meter and the
// kind of pressure read (general flags 14 and 13), the MAP sensor's place
// (flag 12) and the group of the external MAP's parameters. Both
// configuration screens carry this page; each hands its controls (a missing
// one is null and skipped).
#pragma once

#include "IScreenContext.h"

class QRadioButton;
class QWidget;
class TKeyComboBox;
class TStreamDati;

namespace pressurepage {

struct TPressureControls {
    TKeyComboBox *ComboMisuratorePressione = nullptr;
    TKeyComboBox *ComboPressioneMisurata = nullptr;
    QWidget *LabelTipoMap = nullptr;
    QRadioButton *RadioMapInterno = nullptr;
    QRadioButton *RadioMapEsterno = nullptr;
    QWidget *GroupParametri = nullptr;
};

// The two lists from flags 14 and 13.
void ShowPressureLists(TStreamDati &dm, const TPressureControls &c);
// The page from the image, filling meanwhile (writes nothing).
void Show(IScreenContext &s, const TPressureControls &c);
// The MAP choice hidden; the external MAP's parameters shown for an
// external MAP read as a derived pressure.
void UpdatePressurePageControls(TStreamDati &dm, const TPressureControls &c);
// Enter on either closed list: flags 13 and 14 from both choices, one row
// (a refusal ends it and is told; the lists show what the ECU holds).
// Nothing without a choice in both.
void ComboPressioneKeyPress(IScreenContext &s, const TPressureControls &c);
// The MAP's place from the radio button's Tag (not while filling).
void RadioMapInternoClick(IScreenContext &s, const TPressureControls &c, QRadioButton *sender);

}  // namespace pressurepage
