// What both configuration screens (the vehicle one and the liquid-injection
// one) keep for the page handlers they share: each form owns one
// TScreenState (its member State) and answers the rest of the handlers'
// questions through IConfigForm, so one screen context (ScreenContext.h) serves
// either form.
#pragma once

#include <QString>
#include <cstdint>

class QTimer;
class QWidget;
class TFormModificaMappa;
class TRangeBalloon;
class TStreamDati;
namespace qev {
class IDialogService;
}

// The interface colour of an edition without a personalised look: the
// default look's back shapes.
inline constexpr uint32_t kDesignInterfaceColour = 0x261FE1;

struct TScreenState {
    // Set while the screen fills its controls from the image: the click
    // handlers then write nothing.
    bool FillingControls = false;

    // Live snapshot of the last tick (LiveLevel is the last level reading,
    // LiveZonaFiltro the filter-zone bits).
    uint32_t LiveRpm = 0;
    double LiveLambda1 = 0;
    double LiveLambda2 = 0;
    int LiveZonaFiltro = 0;
    int LiveFlagStatus1 = 0;
    int LastStatusFlags = 0;
    uint8_t PrevEnrichmentFilter = 0;
    uint32_t LiveLevel = 0;
    double LivePressure = 0;
    double LiveManifoldPressure = 0;
    uint32_t LiveTickCounter = 0;
    // A tick is running (guards against a nested tick from a modal box).
    bool LiveTickRunning = false;
    // The live tick has shown that the link is down (live values as not
    // available; statusbar::ShowLinkState).
    bool LinkDownShown = false;

    // The engine-temperature sensor's curve is being edited (SENSORI /
    // TEMPERATURA), and the row its learning stands on.
    bool TempSensorEditing = false;
    int TempSensorEditRow = 1;
    // Kept for the lambda page: thresholds to apply on the next live tick.
    bool LambdaThresholdsPending = false;
    int LambdaThresholdsTicks = 0;

    // The CAMBIO page's shown choices (its show sets them; a refused change
    // returns to them): fuel index (0 LPG, 1 CNG), injector type of bank 1,
    // reducer type index, reducer pressure.
    int LastFuelIndex = 0;
    int CurrentInjectorType = 0;
    int ReducerComboIndex = -1;
    double ShownReducerPressure = 0;

    // INIETTORI: the continuous-injection time the switch saved when it was
    // turned off (0: none yet).
    double SavedContinuousInjectionTime = 0;
};

// A configuration screen's form as the shared handlers reach it.
class IConfigForm {
public:
    virtual ~IConfigForm() = default;
    virtual TScreenState &ScreenState() = 0;
    virtual TStreamDati &DataModule() const = 0;
    virtual qev::IDialogService &Dialogs() const = 0;
    // The form's window: caption of the boxes, owner of the dialogs.
    virtual QWidget &FormWindow() = 0;
    // The window that opened the screen (null: none).
    virtual QWidget *FormOwner() const = 0;
    // The handlers' message text `id` in the user's language.
    virtual QString HandlerText(int id) const = 0;
    virtual QTimer *FormLiveTimer() const = 0;
    virtual TRangeBalloon *FormBalloon() const = 0;
    virtual TFormModificaMappa *FormCellDialog() const = 0;
    // The edition's interface colour (0x00BBGGRR).
    virtual uint32_t FormColour() const = 0;
    // Writes the reducer's pressure (bar) and shows what the ECU holds.
    virtual void ApplyReducerPressure(float bar) = 0;
};
