// The SENSORI page of the configuration screen (tab sheet TabSensore): the
// tank level sensor and its thresholds, the return to petrol, the gas and MAP
// pressure sensors, the NTC types, the advance variator, the solenoid valve
// options, injector heating, and the bank controls of ECU model 93.
#pragma once

#include <cstdint>
#include <memory>

#include "ConfigPageBase.h"

class TWriteRow;
class QAbstractButton;

class QCheckBox;
class QLabel;
class TButtonImage;
class TKeyComboBox;
class TNumericEdit;
class TPanelImage;
namespace sensorpage {
class ISensorPageScreen;
struct TLevelControls;
}

class TTabSensore : public TConfigPageBase {
    Q_OBJECT
public:
    TTabSensore(TFormConfig &form, QWidget *parent);
    ~TTabSensore() override;

    // TabSensoreShow: shows the page from the image; writes nothing.
    void TabShow() override;
    void ConnectHandlers() override;

    // The threshold group (shown for the sensor types that need thresholds)
    // and the focus chain around the return to petrol.
    void UpdateLevelSensorPanel();

    // ---- handlers (Enter on a list acts only with the list closed; a list
    //      without a choice writes nothing; check boxes write nothing while
    //      the screen fills its controls)
    void ComboSensoreKeyPress();
    void CheckRitornoBenzinaClick();
    void ComboSensorePressioneKeyPress();
    void ComboSensoreMapKeyPress();
    void ComboTempRiduttoreKeyPress();
    void ComboTempMotoreKeyPress();
    void ComboVariatoreKeyPress();
    void ComboCommutatoreKeyPress();
    // The rpm reading from the variator, shared with the VARIATORE page's
    // box: the clicked box's state sets general flag 6 (and, set, parameter
    // 20 to 1), then the ECU restarts. Nothing while the screen fills its
    // controls.
    void CheckVariatoreClick(QAbstractButton *sender);
    void CheckElettrovalvoleClick();
    void CheckPosterioreClick();
    void CheckRiscaldamentoIniettoriClick();
    void CheckSvuotamentoSerbatoioClick();
    void CheckCompensazioneAutoPressGasClick();
    void EditHighTempKeyPress();

    TPanelImage *PanelSensori = nullptr;
    TPanelImage *PanelPressione = nullptr;
    TPanelImage *PanelElettrovalvole = nullptr;
    TPanelImage *PanelRiscaldamento = nullptr;
    TPanelImage *PanelBancateKX46 = nullptr;

    // Level sensor.
    QLabel *LabelSensoreLivello = nullptr;
    TKeyComboBox *ComboSensore = nullptr;
    // The thresholds with their confirmation and acquisition.
    QWidget *GroupRifSensore = nullptr;
    QLabel *LabelSensore1 = nullptr;
    QLabel *LabelSensore2 = nullptr;
    QLabel *LabelSensore3 = nullptr;
    QLabel *LabelSensore4 = nullptr;
    TNumericEdit *EditLivello1 = nullptr;
    TNumericEdit *EditLivello2 = nullptr;
    TNumericEdit *EditLivello3 = nullptr;
    TNumericEdit *EditLivello4 = nullptr;
    TButtonImage *ButtonAccetta = nullptr;
    TButtonImage *ButtonMinLevel = nullptr;
    TButtonImage *ButtonMaxLevel = nullptr;
    TButtonImage *ButtonFindLevel = nullptr;
    QLabel *LabelMinLevel = nullptr;
    QLabel *LabelMaxLevel = nullptr;
    QLabel *LabelLivelloAD = nullptr;

    // Return to petrol and diagnosis limits.
    QCheckBox *CheckRitornoBenzina = nullptr;
    QLabel *LabelRitornoBenzina = nullptr;
    QLabel *LabelBassaPressione = nullptr;
    TNumericEdit *EditBassaPressione = nullptr;
    QLabel *LabelHighTemp = nullptr;
    TNumericEdit *EditHighTemp = nullptr;

    // Pressure sensors, NTC types, variator.
    QLabel *LabelSensorePressione = nullptr;
    TKeyComboBox *ComboSensorePressione = nullptr;
    QLabel *LabelOffsetDiff = nullptr;
    TNumericEdit *EditOffsetDiff = nullptr;
    QLabel *LabelPendenzaDiff = nullptr;
    TNumericEdit *EditPendenzaDiff = nullptr;
    QLabel *LabelSensoreMap = nullptr;
    TKeyComboBox *ComboSensoreMap = nullptr;
    QLabel *LabelOffset = nullptr;
    TNumericEdit *EditOffset = nullptr;
    QLabel *LabelPendenza = nullptr;
    TNumericEdit *EditPendenza = nullptr;
    QLabel *LabelTipoTempGas = nullptr;
    TKeyComboBox *ComboTempRiduttore = nullptr;
    QLabel *LabelTipoTempMot = nullptr;
    TKeyComboBox *ComboTempMotore = nullptr;
    QLabel *LabelVariatore = nullptr;
    TKeyComboBox *ComboVariatore = nullptr;
    QCheckBox *CheckVariatore = nullptr;

    // Solenoid valves and options.
    QCheckBox *CheckElettrovalvole = nullptr;
    QCheckBox *CheckPosteriore = nullptr;
    QCheckBox *CheckSvuotamentoSerbatoio = nullptr;
    QCheckBox *CheckCompensazioneAutoPressGas = nullptr;
    QLabel *LabelRitardoAttivazioneIniettori = nullptr;
    QLabel *LabelCommutatore = nullptr;
    TKeyComboBox *ComboCommutatore = nullptr;

    // Injector heating.
    QCheckBox *CheckRiscaldamentoIniettori = nullptr;
    QLabel *LabelPiccoRiscaldamento = nullptr;
    QLabel *LabelPeriodoRiscaldamento = nullptr;

    // Banks (ECU model 93).
    QLabel *LabelNumeroSondeKX46 = nullptr;
    TKeyComboBox *ComboNumeroSondeKX46 = nullptr;
    QLabel *LabelCorrBancata2KX46 = nullptr;

    // Bound edits.
    TNumericEdit *EditCorrBancata2KX46 = nullptr;
    TNumericEdit *EditRitornoBenzina = nullptr;
    TNumericEdit *EditRitardoAttivazioneIniettori = nullptr;
    TNumericEdit *EditPiccoRiscaldamento = nullptr;
    TNumericEdit *EditPeriodoRiscaldamento = nullptr;
    TNumericEdit *EditTempRiscaldamento = nullptr;

private:
    // The level controls for the shared handlers.
    sensorpage::TLevelControls levelControls();
    void buildLevel();
    // The pressure-sensor list of the edition and the stored sensor's item;
    // answers the stored sensor's row of the sensor table (-1: none).
    int showPressureSensor();
    // The MAP sensor list and edits from calibration words 2 and 3; other
    // words than the standard sensor's keep the list's choice, or, with
    // `stored`, show "Custom".
    void showMapSensor(bool stored = false);
    void setPressureEditsShown(bool shown);
    void setMapEditsShown(bool shown);
    bool feature(uint32_t mask) const;
    void buildPressure();
    void buildValves();
    // The end of a row of sensor writes: the ECU restarts when it took them
    // all, else the refusal is told.
    void restartOrTell(const TWriteRow &writes);
    std::unique_ptr<sensorpage::ISensorPageScreen> m_sensor;
};
