// The VARIE page of the configuration screen (tab sheet TabTaratura): the
// auto-calibration settings (PanelTaratura) and the checks of the full
// calibration with the nozzle limits (PanelTaraturaFull).
#pragma once

#include "ConfigPageBase.h"

class QLabel;
class TNumericEdit;
class TPanelImage;

class TTabTaratura : public TConfigPageBase {
    Q_OBJECT
public:
    TTabTaratura(TFormConfig &form, QWidget *parent);

    // TabTaraturaShow: the calibration settings from the image; the default
    // injection time of the current fuel's bank.
    void TabShow() override;
    void ConnectHandlers() override;
    // Enter: the minimum deviation off idle (element Tag), then what the
    // data module holds.
    void EditScartoMinFuoriMinKeyPress(QChar key);
    // Enter: the typed time into the eight default injection times of the
    // current fuel's bank (general flag 1: bank 1), then element 0 shown.
    void EditTInjDefaultKeyPress(QChar key);
    // The bank of the fuel in use.
    int FuelBank() const;

    // Framed panels.
    TPanelImage *PanelTaratura = nullptr;
    TPanelImage *PanelTaraturaFull = nullptr;

    // Bound edits.
    TNumericEdit *EditMinUgelli = nullptr;
    TNumericEdit *EditMaxUgelli = nullptr;
    TNumericEdit *EditTempTaratura = nullptr;
    TNumericEdit *EditGiriAutotaratura = nullptr;
    TNumericEdit *EditScartoMinAlMin = nullptr;
    TNumericEdit *EditDeltaK = nullptr;
    TNumericEdit *EditNumControlli = nullptr;
    TNumericEdit *EditNumControlliOk = nullptr;
    TNumericEdit *EditSafetyTime = nullptr;

    // Edits with Enter handlers of their own.
    TNumericEdit *EditScartoMinFuoriMin = nullptr;
    TNumericEdit *EditTInjDefault = nullptr;

    // Captions.
    QLabel *LabelSafetyTime = nullptr;
    QLabel *LabelTempTaratura = nullptr;
    QLabel *LabelGiriAutotaratura = nullptr;
    QLabel *LabelScartoMinFuoriMin = nullptr;
    QLabel *LabelScartoMinAlMin = nullptr;
    QLabel *LabelTInjDefault = nullptr;
    QLabel *LabelMinUgelli = nullptr;
    QLabel *LabelMaxUgelli = nullptr;
    QLabel *LabelDeltaK = nullptr;
    QLabel *LabelNumControlli = nullptr;
    QLabel *LabelNumControlliOk = nullptr;
};
