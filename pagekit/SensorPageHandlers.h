// The handlers of the sensor pages over a screen: the level sensor with its
// thresholds and their live acquisition, the gas sensor's calibration words,
// the commutator, the engine-temperature sensor's parameters, and the lambda
// probes. Both configuration screens carry these controls (the vehicle one on
// SENSORI, TEMPERATURA and LAMBDA, the liquid-injection one on SENSORI and
// LAMBDA); each hands its controls (a missing one is null and skipped) and an
// ISensorPageScreen.
#pragma once

#include <QRgb>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "IScreenContext.h"

class QAbstractButton;
class QLabel;
class QTimer;
class QWidget;
class QevDrawGrid;
class TKeyComboBox;
class TNumericEdit;
class TStreamDati;
namespace qev {
class IDialogService;
}
class TRangeBalloon;

namespace sensorpage {

// The background of an edit whose value is stale (a new probe kind's
// defaults not read back yet).
inline constexpr QRgb kStaleRgb = 0xFFE3E3E3;

// What the handlers need of their screen beyond the common questions.
class ISensorPageScreen : public IScreenContext {
public:
    // The live values of the last tick.
    virtual uint32_t LiveEngineRpm() const = 0;
    virtual uint32_t LiveLevelReading() const = 0;
    // The engine-temperature sensor's parameters are open for editing; the
    // curve row the next learn or entry fills (1..points).
    virtual bool TempSensorEditing() const = 0;
    virtual void SetTempSensorEditing(bool on) = 0;
    virtual int TempSensorEditRow() const = 0;
    virtual void SetTempSensorEditRow(int row) = 0;
};

// ---- the level sensor ------------------------------------------------------------

struct TLevelControls {
    TKeyComboBox *ComboSensore = nullptr;
    QWidget *GroupRifSensore = nullptr;
    std::array<TNumericEdit *, 4> EditLivello{};
    QLabel *LabelMinLevel = nullptr;
    QLabel *LabelMaxLevel = nullptr;
    // The screen's UpdateLevelSensorPanel (null: the shared steps alone).
    std::function<void()> UpdatePanel;
};

// The list on the stored sensor type, the panel, and the acquired empty and
// full readings (low and high byte of parameter 18).
void ShowLevelSensor(TStreamDati &dm, const TLevelControls &c);
// The threshold group shown for the sensor types that need thresholds, the
// four thresholds from the image.
void UpdateLevelSensorPanel(TStreamDati &dm, const TLevelControls &c);
// Enter on the sensor list: the chosen type (asking first for the CNG sensor
// type on CNG), then an ECU restart. Nothing without a choice.
void ComboSensoreKeyPress(ISensorPageScreen &s, const TLevelControls &c);
// The four thresholds in order, written as one row, then an ECU restart (a
// refusal ends the row and is told, with no restart).
void ButtonAccettaClick(ISensorPageScreen &s, const TLevelControls &c);
// The live level reading as the empty (max false) or full reading:
// connected, on gas, engine running.
void AcquireLevel(ISensorPageScreen &s, const TLevelControls &c, bool max);
// The thresholds at 20..80 % between the two readings, confirmed, then the
// readings cleared.
void ButtonFindLevelClick(ISensorPageScreen &s, const TLevelControls &c);

// ---- the gas sensor and the commutator -------------------------------------------

// Enter in a calibration edit: the word of its Tag written, the stored value
// shown, an ECU restart.
void EditOffsetKeyPress(TStreamDati &dm, TNumericEdit *sender);
// The commutator type (general flag 17) and an ECU restart
// (pagehandlers::WriteFlagThenRestart), with the live refresh held
// meanwhile; a refused type is told and the list shows the ECU's. Nothing
// without a choice.
void ComboCommutatoreKeyPress(ISensorPageScreen &s, TKeyComboBox *combo);
// The commutator shows only on ECU model 50 with the edition's feature 0x4;
// the list shows general flag 17.
void ShowCommutator(TStreamDati &dm, QWidget *label, TKeyComboBox *combo);

// ---- the engine-temperature sensor -----------------------------------------------

inline constexpr int kMaxTempPoints = 30;

struct TTempSensorControls {
    TNumericEdit *EditRPullUp = nullptr;
    TNumericEdit *EditDeltaT = nullptr;
    TNumericEdit *EditTMin = nullptr;
    TNumericEdit *EditTMax = nullptr;
    QevDrawGrid *DrawGridTemp = nullptr;
    QAbstractButton *ButtonNuoviParametri = nullptr;
};

// The parameters as the image holds them (the pull-up's low byte as the
// unsigned byte it stands for; the point count kept to 0..30).
int StoredPullUp(const TStreamDati &dm);
int StoredPointCount(const TStreamDati &dm);
// The four edits from the image (T max = points x Delta T + T min) and the
// curve's rows (points + 1).
void ShowTempParameters(TStreamDati &dm, const TTempSensorControls &c);
// Opens the editing while the parameters are read-only and none is open:
// caption 376, edits writable, learn row 1 on the curve. False: not opened.
bool OpenTempEditing(ISensorPageScreen &s, const TTempSensorControls &c);
// Closes it: caption 375, edits read-only, general flag 10 set.
void CloseTempEditing(ISensorPageScreen &s, const TTempSensorControls &c);
// The range balloon of a parameter edit.
void TempParameterEnter(ISensorPageScreen &s, TNumericEdit *sender);
// Leaving parameter `tag` (0 pull-up, 1 Delta T, 2 T min, 3 T max) while the
// editing is open: the parameter written, the four edits and the curve's rows
// shown again, learn row 1.
void TempParameterExit(ISensorPageScreen &s, const TTempSensorControls &c, int tag);

// ---- the lambda probes -----------------------------------------------------------

// Enter on the probe-kind list: the kind written, `references` greyed until
// the live tick shows the kind's defaults (pending set), the kind's map
// defaults, an ECU restart; a refused write ends it with no restart, told
// once. False without a choice or with the kind refused: nothing more
// written, nothing greyed, the list showing the kind the ECU holds.
bool ComboTipoLambdaKeyPress(IScreenContext &s, TKeyComboBox *combo, std::initializer_list<TNumericEdit *> references,
                             bool &pending, int &pendingTicks);
// Enter on a probe input list (`probe` 1 or 2): written, the stored kind
// shown, an ECU restart after `then`. False without a choice.
bool ComboSondaKeyPress(TStreamDati &dm, TKeyComboBox *combo, int probe, const std::function<void()> &then);
// Enter on the bank count: written; false without a choice or when the ECU
// refused it, and then the list shows the count the ECU holds and nothing
// that follows from the count may run. This one leaves the telling to the
// data module (after the event); the screen's one tells a refusal at once
// with the screen's caption.
bool ComboNumeroSondeKeyPress(TStreamDati &dm, TKeyComboBox *combo);
bool ComboNumeroSondeKeyPress(IScreenContext &s, TKeyComboBox *combo);
// The bank-2 corrector to all twelve elements of parameter 158, one row (a
// refusal ends it and is told).
void EditCorrBancata2KeyPress(IScreenContext &s, TNumericEdit *sender);
// The lambda page's values: kind, delay and references, cold time, inputs.
struct TLambdaControls {
    TKeyComboBox *ComboTipoLambda = nullptr;
    TNumericEdit *EditRitardoLbd = nullptr;
    TNumericEdit *EditRifLambda = nullptr;
    TNumericEdit *EditRifSupFredda = nullptr;
    TNumericEdit *EditRifInfFredda = nullptr;
    TNumericEdit *EditRifSupCalda = nullptr;
    TNumericEdit *EditRifInfCalda = nullptr;
    TNumericEdit *EditSondaFredda = nullptr;
    TKeyComboBox *ComboSonda1 = nullptr;
    TKeyComboBox *ComboSonda2 = nullptr;
    TKeyComboBox *ComboNumeroSonde = nullptr;
};
void ShowLambdaValues(TStreamDati &dm, const TLambdaControls &c);

}  // namespace sensorpage
