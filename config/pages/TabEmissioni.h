// The EMISSIONI page of the configuration screen (tab sheet TabEmissioni):
// the emissions map with its one-row tables, the delay map, the lambda
// emulation and cut-off settings, the post-catalyst sensors, and on the right
// the lambda limits, the emulation switch, the leaning at idle, the petrol
// interval and the changeover simulation.
#pragma once

#include "ConfigPageBase.h"

class QLabel;
class QPainter;
class QRect;
class QevDrawGrid;
class TNumericEdit;
class TPanelImage;
class TQevCheckBox;
class TShape;

class TTabEmissioni : public TConfigPageBase {
    Q_OBJECT
public:
    TTabEmissioni(TFormConfig &form, QWidget *parent);

    // TabEmissioniShow: the panels of the edition, the emulation levels'
    // state, the edits and check boxes from the image; with ECU model 93
    // the maps, emulation and O2 panels disabled. Writes nothing.
    void TabShow() override;
    void ConnectHandlers() override;

    // Leaning at idle: checked writes 6, cleared 0 (not while the screen
    // loads); the percentage shows while checked.
    void CheckSmagrimentoMinClick();
    // Emulation always active on gas: general flag 7 (not while loading).
    void CheckEmulazioneAttivaClick();
    // Enter: the petrol interval (element DataIndex), cut to a whole number.
    void EditIntervalloBenzinaKeyPress(TNumericEdit *sender, QChar key);
    // Enter: the cut-off rpm (DataIndex 0) or time (1).
    void EditGiriCutoffKeyPress(TNumericEdit *sender, QChar key);

    // The four grids: each cell painted from the data module; Enter or a
    // double click on a value cell edits the selection; a double click on an
    // axis of the emissions or delay map opens their breakpoint dialog.
    void DrawGridEmissioniDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas);
    void DrawGridDelayDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas);
    void DrawGridAnticipoDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas);
    void DrawGridDifMaxLevelDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas);
    void DrawGridEmissioniDblClick(int col, int row);
    void DrawGridDelayDblClick(int col, int row);
    void DrawGridAnticipoDblClick(int col, int row);
    void DrawGridDifMaxLevelDblClick(int col, int row);

private:
    void wireGrids();
public:

    // Emissions map, stacked with the delay map, the parameters and the O2 panel.
    TPanelImage *PanelMappaEmissioni = nullptr;
    QLabel *LabelEmissioni = nullptr;
    QLabel *LabEmissioni = nullptr;
    TPanelImage *PanelLabelEmissioni = nullptr;
    QevDrawGrid *DrawGridEmissioni = nullptr;
    QevDrawGrid *DrawGridDifMaxLevel = nullptr;
    QevDrawGrid *DrawGridAnticipo = nullptr;
    TPanelImage *PanelMappaDelay = nullptr;
    TPanelImage *PanelLabelDelay = nullptr;
    QevDrawGrid *DrawGridDelay = nullptr;
    TPanelImage *PanelParamEmissioni = nullptr;
    QLabel *LabelLivEmulAlto = nullptr;
    TNumericEdit *EditLivEmulAlto = nullptr;
    QLabel *LabelLivEmulBasso = nullptr;
    TNumericEdit *EditLivEmulBasso = nullptr;
    QLabel *LabelLivEmulStabilizzato = nullptr;
    TNumericEdit *EditLivEmulStabilizzato = nullptr;
    QLabel *LabelLivEmulCutoff = nullptr;
    TNumericEdit *EditLivEmulCutoff = nullptr;
    QLabel *LabelRitardoGiriEmulazione = nullptr;
    TNumericEdit *EditRitardoGiriEmulazione = nullptr;
    QLabel *LabelSmagrRientroCutoff = nullptr;
    TNumericEdit *EditSmagrRientroCutoff = nullptr;
    QLabel *LabelNumeroIniettateSmagr = nullptr;
    TNumericEdit *EditNumeroIniettateSmagr = nullptr;
    TShape *ShapeCutoff = nullptr;
    QLabel *LabelGiriTempoCutoff = nullptr;
    QLabel *LabelGiriCutoff = nullptr;
    TNumericEdit *EditGiriCutoff = nullptr;
    QLabel *LabelTempoCutoff = nullptr;
    TNumericEdit *EditTempoCutoff = nullptr;
    TPanelImage *PanelObdLambda = nullptr;
    QLabel *LabelOxigen = nullptr;
    QLabel *LabelLivelloAnteriore = nullptr;
    QLabel *ImageOxigen0 = nullptr;
    QLabel *LabOxigen0 = nullptr;
    QLabel *LabelLivelloPosteriore = nullptr;
    QLabel *ImageOxigen1 = nullptr;
    QLabel *LabOxigen1 = nullptr;
    QLabel *LabelUnitOxigen = nullptr;
    // Right column.
    TPanelImage *PanelExtraEmissioni = nullptr;
    QLabel *LabelLambdaMax = nullptr;
    QLabel *LabLambdaMax = nullptr;
    QLabel *LabelLambdaOffset = nullptr;
    TNumericEdit *EditLambdaOffset = nullptr;
    TPanelImage *PanelEmulazioneEmissioni = nullptr;
    QLabel *LabelNotaEmiss = nullptr;
    TQevCheckBox *CheckEmulazioneAttiva = nullptr;
    TPanelImage *PanelSmagrimentoMin = nullptr;
    TQevCheckBox *CheckSmagrimentoMin = nullptr;
    TShape *ShapeSmagrimentoMin = nullptr;
    QLabel *LabelMeno = nullptr;
    TNumericEdit *EditSmagrimentoMin = nullptr;
    QLabel *LabSmagrimentoMin = nullptr;
    TPanelImage *PanelIntervalloBenzina = nullptr;
    QLabel *LabelIntervalloBenzina = nullptr;
    TShape *ShapeIntervalloBenzina = nullptr;
    QLabel *LabPetrolRangeStart = nullptr;
    TNumericEdit *EditIntervalloBenzina0 = nullptr;
    QLabel *LabPetrolRangeStop = nullptr;
    TNumericEdit *EditIntervalloBenzina1 = nullptr;
    QLabel *LabIntervalloBenzina = nullptr;
    QLabel *LabelTempIntervallo = nullptr;
    TNumericEdit *EditTempIntervallo = nullptr;
    TPanelImage *PanelChangeOver = nullptr;
    QLabel *LabelChangeOver = nullptr;
    TShape *ShapeChangeOver = nullptr;
    QLabel *LabelChangeOverSim = nullptr;
    TNumericEdit *EditChangeOverSim = nullptr;
    QLabel *LabelChangeOverReal = nullptr;
    TNumericEdit *EditChangeOverReal = nullptr;
};
