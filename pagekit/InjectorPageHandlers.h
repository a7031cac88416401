// The INIETTORI page's handlers over a screen: the injector drive from the
// image, the holding-current choice, the continuous injection with its kept
// time and the current feedback. Both configuration screens carry this page;
// each hands its controls (a missing one is null and skipped) and an
// IInjectorScreen.
#pragma once

#include "IScreenContext.h"

class QAbstractButton;
class QLabel;
class QWidget;
class TNumericEdit;
class TStreamDati;

namespace injectorpage {

struct TInjectorControls {
    // The bound drive edits shown from the image.
    TNumericEdit *EditTempoMassimaCorrente = nullptr;
    TNumericEdit *EditTempoInterSpegnimento = nullptr;
    TNumericEdit *EditParamInj = nullptr;
    TNumericEdit *EditCorrenteCutoff = nullptr;
    TNumericEdit *EditImpedenzaIniettori = nullptr;
    TNumericEdit *EditValPercHoldingCurrent = nullptr;
    TNumericEdit *EditSafeDelay = nullptr;
    TNumericEdit *EditCorrente = nullptr;
    TNumericEdit *EditTInjBenzMaxPerCambio = nullptr;
    TNumericEdit *EditAperturaExtra = nullptr;
    TNumericEdit *EditTMaxExtraInjBenz = nullptr;
    // Opening and closing times (injector times 1 and 2).
    TNumericEdit *EditAperturaInj = nullptr;
    TNumericEdit *EditChiusuraInj = nullptr;
    QAbstractButton *CheckTempoMaxCorrente = nullptr;
    QLabel *LabelTempoMaxCorr = nullptr;
    QWidget *LabelValPercHoldingCurrent = nullptr;
    QWidget *LabelCorrente = nullptr;
    QWidget *LabelImpedenzaIniettori = nullptr;
    QAbstractButton *CheckIniezioneContinua = nullptr;
    QWidget *LabelIniezioneContinua = nullptr;
    TNumericEdit *EditIniezioneContinua = nullptr;
    QAbstractButton *CheckRetroazioneInCorrente = nullptr;
};

class IInjectorScreen : public IScreenContext {
public:
    // The continuous-injection time kept while it is switched off.
    virtual double SavedContinuousTime() const = 0;
    virtual void SetSavedContinuousTime(double ms) = 0;
};

// The page from the image (writes nothing).
void Show(IInjectorScreen &s, const TInjectorControls &c);
// General flag 3: the holding-current time (current and impedance) or the
// holding percentage; the caption 180 or 179.
void CheckTempoMaxCorrenteClick(IInjectorScreen &s, const TInjectorControls &c);
// Parameter 54: on, the kept time (2.0 ms when none was kept); off, 5.1 ms
// with the time kept.
void CheckIniezioneContinuaClick(IInjectorScreen &s, const TInjectorControls &c);
// Second-word flag 20 where the ECU has current feedback.
void CheckRetroazioneInCorrenteClick(IInjectorScreen &s, const TInjectorControls &c);

}  // namespace injectorpage
