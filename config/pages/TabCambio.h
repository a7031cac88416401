// The CAMBIO page of the configuration screen (tab sheet TabCambio): fuel,
// injectors, injection mode, rpm signal, cylinders, ignition, the changeover
// type and its thresholds, the engine options, the BAF changeover, monofuel
// start-up, the injection-sequence acquisition, the notes and the ECU reset.
#pragma once

#include <memory>

#include "ChangeoverHandlers.h"
#include "ConfigPageBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TButtonImage;
class TFormAttesa;
class TKeyComboBox;
class TNumericEdit;
class TPanelImage;
class TShape;

class TTabCambio : public TConfigPageBase, public IChangeoverReloads {
    Q_OBJECT
public:
    TTabCambio(TFormConfig &form, QWidget *parent);

    // TabCambioShow
    void TabShow() override;
    void ConnectHandlers() override;

    // ---- single settings (Enter with the list closed; a list without a
    //      choice writes nothing)
    void ComboCambioKeyPress();
    void ComboSegnaleGiriKeyPress();
    void CheckSegnaleGiriClick();
    void ComboAccensioneKeyPress();
    void ComboCilindriKeyPress();
    void EditRitMinKeyPress();
    void EditTempMonofuelKeyPress(TNumericEdit *sender);
    void RadioMonofuelClick(QRadioButton *sender);
    void CheckPartenzaGasCaldoClick();
    void CheckValvetronikClick();
    void CheckStartAndStopClick();
    void CheckTempGasBassaClick();
    void EditTempGasBassaKeyPress();
    void EditPartenzeEmergenzaKeyPress();
    void EditIstantaneoValueKeyPress();
    // Leaving the memo: the stored notes again (unconfirmed text dropped).
    void MemoNoteConfigExit();

    // ---- changes that reload default data (TabCambioReload.cpp)
    void ComboFullGroupKeyPress();
    void CheckMultiAirClick();
    void ComboRiduttoreKeyPress();
    void ButtonResetClick();
    void ComboTipoIniettoreKeyPress();
    void EditRiduttoreEnter();
    void EditRiduttoreExit();
    void EditRiduttoreKeyPress();
    // The injector list of the catalogue, its selection and the name edit
    // in the combo box's place (the page show's step).
    void ShowInjectorControls();

    // Panels.
    TPanelImage *PanelTipoCambio = nullptr;
    TPanelImage *PanelParametriCambio = nullptr;
    TPanelImage *PanelNote = nullptr;
    TPanelImage *PanelCheckFlagExtra = nullptr;
    TPanelImage *PanelSequenceAcquisition = nullptr;
    TPanelImage *PanelBaf = nullptr;
    TPanelImage *PanelMonofuel = nullptr;
    TPanelImage *PanelMonofuel2 = nullptr;

    // Vehicle and installation.
    QLabel *LabelCarburante = nullptr;
    TKeyComboBox *ComboCarburante = nullptr;
    QLabel *LabelFullGroup = nullptr;
    TKeyComboBox *ComboFullGroup = nullptr;
    QLabel *LabelTipoIniettore = nullptr;
    TKeyComboBox *ComboTipoIniettore = nullptr;
    QLabel *LabelNameIniettore = nullptr;
    QLineEdit *EditNameIniettore = nullptr;
    TShape *ShapeNameIniettore = nullptr;
    QLabel *LabelCodeIniettore = nullptr;
    TShape *ShapeCodeIniettore = nullptr;
    QLabel *LabelRiduttore = nullptr;
    TKeyComboBox *ComboRiduttore = nullptr;
    TNumericEdit *EditRiduttore = nullptr;
    QLabel *LabelSegnaleGiri = nullptr;
    QCheckBox *CheckSegnaleGiri = nullptr;
    TKeyComboBox *ComboSegnaleGiri = nullptr;
    QLabel *LabelCilindri = nullptr;
    TKeyComboBox *ComboCilindri = nullptr;
    QLabel *LabelAccensione = nullptr;
    TKeyComboBox *ComboAccensione = nullptr;
    QLabel *LabelCambio = nullptr;
    TKeyComboBox *ComboCambio = nullptr;

    // Changeover parameters.
    QLabel *LabelGiriCambio = nullptr;
    QLabel *LabelTempRiduttore = nullptr;
    QLabel *LabelTempGasCambio = nullptr;
    QLabel *LabelRitardoCambio = nullptr;
    QLabel *LabelSovrapposizione = nullptr;
    QLabel *LabelCicchetto = nullptr;

    // Engine options.
    QCheckBox *CheckPartenzaGasCaldo = nullptr;
    QCheckBox *CheckValvetronik = nullptr;
    QCheckBox *CheckMultiAir = nullptr;
    QCheckBox *CheckStartAndStop = nullptr;
    QCheckBox *CheckTempGasBassa = nullptr;
    TNumericEdit *EditTempGasBassa = nullptr;
    QLabel *LabelPartenzeEmergenza = nullptr;
    TNumericEdit *EditPartenzeEmergenza = nullptr;
    QLabel *LabelPartenze = nullptr;
    TButtonImage *ButtonPartenze = nullptr;
    QLabel *LabelIstantaneo = nullptr;
    TNumericEdit *EditIstantaneoValue = nullptr;

    // Injection-sequence acquisition.
    QCheckBox *CheckInjAcquisition = nullptr;
    QPushButton *ButtonSequenceAcquisition = nullptr;
    QLabel *LabelRpmTachimetro = nullptr;
    TNumericEdit *EditRpmTachimetro = nullptr;
    QLabel *LabelStatusInjAcq = nullptr;
    QLabel *LabelStatoAcquisizioneSequenzaIniezione = nullptr;

    // BAF changeover.
    QLabel *LabelTAriaPerCambioBaf = nullptr;
    QLabel *LabelTMotorePerCambioBaf = nullptr;
    QLabel *LabelRitardoCambioObdBaf = nullptr;
    QLabel *LabelTAriaObdBaf = nullptr;
    QLabel *LabelTMotoreObdBaf = nullptr;
    QWidget *PanelBafTempObd = nullptr;  // the live OBD temperatures below
    QLabel *TAriaObdBaf = nullptr;
    QLabel *TMotoreObdBaf = nullptr;
    QLabel *UnitLabelTAriaObdBaf = nullptr;
    QLabel *UnitLabelTMotoreObdBaf = nullptr;

    // Monofuel start-up and the start-up filter.
    QLabel *LabelAvviamento = nullptr;
    QLabel *LabelMin = nullptr;
    QLabel *LabelMax = nullptr;
    QLabel *LabelTemperaturaMonofuel = nullptr;
    QLabel *LabelIniettateMonofuel = nullptr;
    QLabel *LabelTempoMonofuel = nullptr;
    TNumericEdit *EditTempMinMonofuel = nullptr;
    TNumericEdit *EditTempMaxMonofuel = nullptr;
    QRadioButton *RadioMonofuel1 = nullptr;
    QRadioButton *RadioMonofuel2 = nullptr;
    QLabel *LabelGiriFiltro = nullptr;
    QLabel *LabelTempoFiltro = nullptr;
    QLabel *LabelAttivitaFiltro = nullptr;

    // Notes, ECU reset and its warning.
    QLabel *LabelTitleNoteConfig = nullptr;
    QPlainTextEdit *MemoNoteConfig = nullptr;
    TButtonImage *ButtonReset = nullptr;
    QLabel *ImageAttenzione = nullptr;
    QLabel *LabelRedAttention = nullptr;
    QLabel *LabelAttention = nullptr;

    // Bound edits.
    TNumericEdit *EditTempRiduttore = nullptr;
    TNumericEdit *EditTempGasCaldo = nullptr;
    TNumericEdit *EditGiriCambio = nullptr;
    TNumericEdit *EditRitMin = nullptr;
    TNumericEdit *EditSovrapposizione = nullptr;
    TNumericEdit *EditCicchetto = nullptr;
    TNumericEdit *EditTempGas = nullptr;
    TNumericEdit *EditGiriFiltro = nullptr;
    TNumericEdit *EditTempoFiltro = nullptr;
    TNumericEdit *EditAttivitaFiltro = nullptr;
    TNumericEdit *EditIniettateMinMonofuel = nullptr;
    TNumericEdit *EditIniettateMaxMonofuel = nullptr;
    TNumericEdit *EditTempoMinMonofuel = nullptr;
    TNumericEdit *EditTempoMaxMonofuel = nullptr;
    TNumericEdit *EditTMotorePerCambioBaf = nullptr;
    TNumericEdit *EditTAriaPerCambioBaf = nullptr;
    TNumericEdit *EditRitardoCambioObdBaf = nullptr;
    TNumericEdit *EditCodeIniettore = nullptr;

    // The CAMBIO handlers' view of this screen and of this page's controls.
    IChangeoverScreen &ChangeoverScreen();
    TChangeoverControls ChangeoverControls() const;
    // The reducer edit's limits by edition and injector type.
    void SetReducerLimits(int injectorType);
    // ---- IChangeoverReloads: CAMBIO's loads, reloads and shows on this
    //      screen (TabCambioReload.cpp) ----
    void ReloadAfterFuelOrInjector() override;
    void ReducerControlsAfterLoad(int injectorType) override;
    void ReducerCurveChanged() override;
    void CylindersChanged() override;
    void ReloadAfterEcuReset() override;
    void ShowChangeoverPage() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<IChangeoverScreen> m_changeoverScreen;
    // The changeover group as the show sets it (steps 11-19).
    void ShowChangeoverGroup(bool showBaf);
    // Whether a check box's click should write (false while the show fills).
    bool Filling() const;
    // The wait dialog of the long loads.
    TFormAttesa *ShowWaitDialog();
    void CloseWaitDialog(TFormAttesa *wait);
    void buildVehicle();
    void buildChangeover();
    void buildOptions();
    void buildBaf();
    void buildMonofuel();
    void buildNotesAndReset();
};
