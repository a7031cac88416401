// The BENZINA page of the configuration screen (tab sheet TabBenzina): petrol
// at idle and at high rpm, the changeover and injection-sequence options,
// split fuel and the return to petrol with the MIL on.
#pragma once

#include <cstdint>
#include <functional>

#include "ConfigPageBase.h"
#include "PetrolSequenceHandlers.h"

class QAbstractButton;
class QDialog;
class QLabel;
class QPainter;
class QPushButton;
class QRadioButton;
class QevDrawGrid;
class TKeyComboBox;
class TNumericEdit;
class TPanelImage;
class TQevCheckBox;
class TShape;

class TTabBenzina : public TConfigPageBase {
    Q_OBJECT
public:
    TTabBenzina(TFormConfig &form, QWidget *parent);

    // TabBenzinaShow
    void TabShow() override;
    // The page's handlers, and the CAMBIO page's sequence-acquisition
    // controls (their operations are the screen's).
    void ConnectHandlers() override;

    // ---- handlers (check boxes and radio buttons write nothing while the
    //      screen fills its controls; they then only refresh the page)
    // Idle: Tag 0 gas, 1 back to petrol, 2 petrol.
    void RadioGasClick(QRadioButton *sender);
    // High rpm: Tag 0 gas, 1 petrol, 2 petrol contribution.
    void RadioGasAltiGiriClick(QRadioButton *sender);
    void CheckIstantaneoClick();
    void CheckParzializzaClick();
    // The advanced injection sequence: on, the ECU's petrol sequence is
    // acquired and the gas sequence advanced (a failure switches it off
    // again); then an ECU restart.
    void CheckModificaSequenzaClick();
    void CheckSplitFuelClick();
    void CheckGoToPetrolWhenTGasMinClick();
    // Enter: parameter 161 (rpm) or 160 (ms) element Tag.
    void EditGiriPerBenzinaKeyPress(TNumericEdit *sender);
    void EditTempoBenzina0KeyPress(TNumericEdit *sender);
    void GridSequenzaDrawCell(int col, int row, const QRect &rect, QPainter &canvas);
    bool GridSequenzaSelectCell(int col, int row);
    // The user's choice of a gas mask for the petrol injector of the cell.
    void ComboSequenzaChange();
    // Return to petrol with the MIL on (plain or selective).
    void CheckRetropassaggioBenzinaMilOnClick();
    void CheckRetropassaggioSelettivoBenzinaMilOnClick();
    void ButtonBafErrorsHandlingClick();
    void EditTempoBenzinaCutOffDefBafKeyPress();

    // The letters of the injectors of a mask joined by "+" ("A+B" for 3).
    static QString FormatCylinderMask(int mask);
    // The gas masks of the used petrol slots, each with its mask as object.
    void FillSequenceCombo();
    // The ECU's petrol sequence read into the image; false with its message.
    bool AcquirePetrolSequence();
    // Which controls the advanced sequence, the sub-version and the
    // partialisation leave enabled.
    void ApplyEnableRules(bool fromHandler);
    // The split-fuel grid and its captions follow flag 9 of the second word.
    void UpdateSplitFuelControls();

    // Runs a dialog modally; tests replace it.
    std::function<int(QDialog *)> ExecDialog;

    // Petrol at idle.
    TPanelImage *PanelMinimoBenzina = nullptr;
    QLabel *LabelMinimoBenzina = nullptr;
    QRadioButton *RadioGas = nullptr;
    QRadioButton *RadioRientro = nullptr;
    QRadioButton *RadioBenzina = nullptr;
    QLabel *LabelGiriMinimoPerBenzina = nullptr;
    TNumericEdit *EditGiriMinimoPerBenzina = nullptr;
    // Petrol at high rpm.
    TPanelImage *PanelAltiGiriBenzina = nullptr;
    TQevCheckBox *CheckParzializza = nullptr;
    TShape *ShapeBenzina = nullptr;  // petrol contribution light
    QRadioButton *RadioGasAltiGiri = nullptr;
    QRadioButton *RadioBenzinaAltiGiri = nullptr;
    QRadioButton *RadioContributoAltiGiri = nullptr;
    QLabel *LabelGiriPerBenzina = nullptr;
    QLabel *LabelRpmRangeStart = nullptr;
    TNumericEdit *EditGiriPerBenzina = nullptr;
    QLabel *LabelRpmRangeStop = nullptr;
    TNumericEdit *EditGiriSupBenzina = nullptr;
    QLabel *LabelTempiBenzina = nullptr;
    TNumericEdit *EditTempoBenzina0 = nullptr;
    TNumericEdit *EditTempoBenzina2 = nullptr;
    TNumericEdit *EditTempoBenzina3 = nullptr;
    QLabel *LabelTempoBenzina1 = nullptr;
    TNumericEdit *EditTempoBenzina1 = nullptr;
    // Changeover and injection sequence.
    TPanelImage *PanelGasBenzina = nullptr;
    TQevCheckBox *CheckIstantaneo = nullptr;
    TQevCheckBox *CheckGoToPetrolWhenTGasMin = nullptr;
    TQevCheckBox *CheckModificaSequenza = nullptr;
    QLabel *LabelSequenzaBenzina = nullptr;
    QevDrawGrid *GridSequenza = nullptr;
    TKeyComboBox *ComboSequenza = nullptr;
    QLabel *ImageFixedLargeSeq = nullptr;
    QLabel *ImageFixedSeq = nullptr;
    QLabel *ImageCellSeq = nullptr;
    QLabel *ImageGraySeq = nullptr;
    // Split fuel.
    TPanelImage *PanelSplitFuel = nullptr;
    TQevCheckBox *CheckSplitFuel = nullptr;
    QLabel *LabelRpmForSplitFuel = nullptr;
    TNumericEdit *EditRpmForSplitFuel = nullptr;
    QLabel *ImageRifSplitFuel = nullptr;
    QLabel *ImageCoeffSplitFuel = nullptr;
    QLabel *LabelRifSplitFuel = nullptr;
    QLabel *LabelCoeffSplitFuel = nullptr;
    QevDrawGrid *DrawGridSplitFuel = nullptr;
    // Return to petrol with the MIL on.
    TPanelImage *PanelRetropassaggioMil = nullptr;
    TQevCheckBox *CheckRetropassaggioBenzinaMilOn = nullptr;
    TQevCheckBox *CheckRetropassaggioSelettivoBenzinaMilOn = nullptr;
    QPushButton *ButtonBafErrorsHandling = nullptr;
    QLabel *LabelTempoBenzinaCutOffDefBaf = nullptr;
    TNumericEdit *EditTempoBenzinaCutOffDefBaf = nullptr;

private:
    // The high-rpm group's captions and visible controls.
    void showHighRpmGroup();
    void showIdleGroup();
    // The idle and the high-rpm radio buttons as the ECU holds their
    // settings, with their groups.
    void showIdleChoice();
    void showHighRpmChoice();
    // The MIL boxes as stored, their handlers then only refresh the page.
    void showMilChoice();
    // A radio button checked as if clicked (its handler runs when it changes).
    void checkAndRun(QRadioButton *radio, void (TTabBenzina::*handler)(QRadioButton *));
    // Sets a box while the screen fills its controls.
    void setQuietly(QAbstractButton *box, bool checked);
    bool feature(uint32_t mask) const;
    void messageBox(int textId, int icon);
    // The screen and controls for the shared sequence handlers.
    IScreenContext &sequenceScreen() const;
    petrolseq::TSequenceControls sequenceControls() const;
};
