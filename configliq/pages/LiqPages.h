// The pages of the liquid-injection screen: each a class of its own, each
// holding one scroll box (its panels inside) that fills the page. The pages
// build their components; the screen binds them, translates them and runs
// their show handlers.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSlider;
class QevDrawGrid;
class TButtonImage;
class TKeyComboBox;
class TNumericEdit;
class TPanelImage;
class TQevCheckBox;
class TQevGrid;
class TQevNumber;
class TShape;
class TStreamDati;
class TValueEditEx;

namespace liq {

// The thirteen pages in the page control's order.
enum class TLiqPage {
    Cambio,
    Lambda,
    Sensore,
    Pressione,
    KCoefficienti,
    FlexFuel,
    Correzioni,
    Benzina,
    FiltroBenzina,
    Iniezione,
    AutoTar,
    Test,
    PompaLpi
};
inline constexpr int kLiqPageCount = 13;

// The design size of a page's area (the page control's, below the tab row).
inline constexpr int kPageWidth = 870;
inline constexpr int kPageHeight = 577;

class TLiqPageBase : public QWidget {
    Q_OBJECT
public:
    // `name` the tab sheet's, `scrollName` its scroll box's, `caption` the
    // tab's design caption.
    TLiqPageBase(TStreamDati &dm, TLiqPage page, const char *name, const char *scrollName, const char *caption,
                 QWidget *parent);
    TLiqPage Page() const { return m_page; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &c) { m_caption = c; }
    // The page's own tab visibility (TabVisible).
    bool TabVisible() const { return m_tabVisible; }
    void SetTabVisible(bool v) { m_tabVisible = v; }
    QScrollArea *ScrollBox() const { return m_scroll; }
    // The widget inside the scroll box that holds the page's panels.
    QWidget *Content() const { return m_content; }
    // The page's OnShow handler: the screen's handler set in OnShow (none:
    // nothing).
    virtual void TabShow()
    {
        if (OnShow)
            OnShow();
    }
    std::function<void()> OnShow;
    // The numeric edits of the page (plain and parameter-bound).
    const QList<TNumericEdit *> &NumericEdits() const { return m_edits; }
    // The edit named `name`, or null.
    TNumericEdit *NumericEdit(const QString &name) const;

protected:
    // The scroll box fills the page.
    void resizeEvent(QResizeEvent *event) override;
    TStreamDati &Dm() const { return m_dm; }
    // A numeric edit with its precision, limits (max first) and unit label.
    TNumericEdit *AddEdit(QWidget *parent, const char *name, int left, int top, int width, double precision,
                          double minValue, double maxValue, const QString &unit = QString());
    // A numeric edit whose precision, limits and unit are those of the
    // vehicle screen's edit of the same name.
    TNumericEdit *AddBoundEdit(QWidget *parent, const char *name, int left, int top, int width = 64);
    // A value editor bound to `item`, its caption `captionWidth` pixels to
    // the left of the field and its unit after it.
    TValueEditEx *AddValueEdit(QWidget *parent, const char *name, const QString &caption, const QString &unit,
                               TQevNumber *item, int left, int top, int captionWidth, int width = 64);
    // A map grid bound to a matrix (its references set by the caller).
    TQevGrid *AddMapGrid(QWidget *parent, const char *name, int cols, int rows, int colWidth, int rowHeight, int left,
                         int top);
    // A plain owner-drawn grid.
    QevDrawGrid *AddDrawGrid(QWidget *parent, const char *name, int cols, int rows, int fixedCols, int fixedRows,
                             int left, int top, int width, int height);

private:
    TStreamDati &m_dm;
    TLiqPage m_page;
    QString m_caption;
    bool m_tabVisible = false;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QList<TNumericEdit *> m_edits;
};

// CAMBIO: the general settings, the changeover thresholds and delay table,
// the emergency starts, the notes and the ECU reset.
class TTabCambio : public TLiqPageBase {
public:
    TTabCambio(TStreamDati &dm, QWidget *parent);
    QLabel *ImageAttenzione = nullptr;
    QLabel *LabelRedAttention = nullptr;
    QLabel *LabelAttention = nullptr;
    TPanelImage *PanelGeneral = nullptr;
    TKeyComboBox *ComboCarburante = nullptr;
    TKeyComboBox *ComboTipoIniettore = nullptr;
    TKeyComboBox *ComboCilindri = nullptr;
    TKeyComboBox *ComboAccensione = nullptr;
    TKeyComboBox *ComboSegnaleGiri = nullptr;
    TKeyComboBox *ComboRiduttore = nullptr;
    QLabel *LabelSegnaleGiri = nullptr;
    QLabel *LabelRiduttore = nullptr;
    QLabel *LabelAccensione = nullptr;
    TNumericEdit *EditRiduttore = nullptr;
    TNumericEdit *EditCodeIniettore = nullptr;
    QLabel *LabelNameIniettore = nullptr;
    QLineEdit *EditNameIniettore = nullptr;
    TShape *ShapeNameIniettore = nullptr;
    TPanelImage *PanelTipoCambio = nullptr;
    TValueEditEx *EditGiriMaxPassGas = nullptr;
    TValueEditEx *EditGiriMinPassGas = nullptr;
    TValueEditEx *EditPressMaxPassGas = nullptr;
    TValueEditEx *EditPressMinPassGas = nullptr;
    TQevGrid *DrawGridRitardoCambio = nullptr;
    TPanelImage *PanelParametriCambio = nullptr;
    QLabel *LabelPartenzeEmergenza = nullptr;
    QLabel *LabelPartenze = nullptr;
    TNumericEdit *EditPartenzeEmergenza = nullptr;
    TPanelImage *PanelNote = nullptr;
    QPlainTextEdit *MemoNoteConfig = nullptr;
    TButtonImage *ButtonReset = nullptr;
    TButtonImage *ButtonPartenze = nullptr;
};

// LAMBDA: probe kind, inputs, banks and references.
class TTabLambda : public TLiqPageBase {
public:
    TTabLambda(TStreamDati &dm, QWidget *parent);
    TKeyComboBox *ComboTipoLambda = nullptr;
    TKeyComboBox *ComboSonda1 = nullptr;
    TKeyComboBox *ComboSonda2 = nullptr;
    TKeyComboBox *ComboNumeroSonde = nullptr;
    QLabel *LabelCorrBancata2 = nullptr;
    TNumericEdit *EditCorrBancata2 = nullptr;
    TPanelImage *PanelLambdaParam = nullptr;
};

// SENSORI: level sensor, gas pressure sensor and the engine-temperature
// sensor's parameters and curve.
class TTabSensore : public TLiqPageBase {
public:
    TTabSensore(TStreamDati &dm, QWidget *parent);
    TKeyComboBox *ComboSensore = nullptr;
    QGroupBox *GroupRifSensore = nullptr;
    QLabel *LabelMinLevel = nullptr;
    QLabel *LabelMaxLevel = nullptr;
    QLabel *LabelCommutatore = nullptr;
    TKeyComboBox *ComboCommutatore = nullptr;
    QGroupBox *GroupSensorePressione = nullptr;
    TNumericEdit *EditOffsetDiff = nullptr;
    TNumericEdit *EditPendenzaDiff = nullptr;
    QGroupBox *GroupParametriTemp = nullptr;
    QGroupBox *GroupCaratteristicaTemp = nullptr;
    TShape *ShapeParametriTemp = nullptr;
    TShape *ShapeCaratteristicaTemp = nullptr;
    TNumericEdit *EditRPullUp = nullptr;
    TNumericEdit *EditDeltaT = nullptr;
    TNumericEdit *EditTMin = nullptr;
    TNumericEdit *EditTMax = nullptr;
    QevDrawGrid *DrawGridTemp = nullptr;
    // The curve's grid is as tall as its points: it scrolls in this box.
    QScrollArea *ScrollBoxCaratteristicaTemp = nullptr;
    TButtonImage *ButtonNuoviParametri = nullptr;
    TButtonImage *ButtonAccettaParametriTemp = nullptr;
    TQevCheckBox *CheckTempRiduttore = nullptr;
    TQevCheckBox *CheckTempGas = nullptr;
};

// PRESSIONE: the pressure meter and MAP sensor.
class TTabPressione : public TLiqPageBase {
public:
    TTabPressione(TStreamDati &dm, QWidget *parent);
    // The controls the edition's pressure feature shows.
    QList<QWidget *> FeatureControls() const;
    QRadioButton *RadioMapInterno = nullptr;
    QRadioButton *RadioMapEsterno = nullptr;
    // The lists and the external MAP's parameters with the guided search.
    TKeyComboBox *ComboMisuratorePressione = nullptr;
    TKeyComboBox *ComboPressioneMisurata = nullptr;
    QLabel *LabelTipoMap = nullptr;
    QGroupBox *GroupParametri = nullptr;
    TButtonImage *ButtonRicercaParametri = nullptr;
    QLabel *LabelProcGuidata = nullptr;
    QPushButton *ButtonAnnullaRicerca = nullptr;
};

// MAPPA: the pressure-factor map.
class TTabKCoefficienti : public TLiqPageBase {
public:
    TTabKCoefficienti(TStreamDati &dm, QWidget *parent);
    // TabKCoefficientiShow: the correctors' panel for every model but 93.
    void TabShow() override;
    TQevGrid *DrawGridInjPressureFactor = nullptr;
    TPanelImage *PanelCorrettori = nullptr;
    // The OBD corrections of bank 1 and 2, and the open-loop mark.
    QLabel *LabelOpenLoop = nullptr;
    QLabel *LabCorrSlow0 = nullptr;
    QLabel *LabCorrFast0 = nullptr;
    QLabel *LabCorrSlow1 = nullptr;
    QLabel *LabCorrFast1 = nullptr;
    QLabel *ImageCorrSlow0 = nullptr;
    QLabel *ImageCorrFast0 = nullptr;
    TButtonImage *ButtonAzzeraMappa = nullptr;
};

// FLEX FUEL: the flex-fuel learning.
class TTabFlexFuel : public TLiqPageBase {
public:
    TTabFlexFuel(TStreamDati &dm, QWidget *parent);
    QLabel *LabFlexFuel = nullptr;
    QLabel *StaticFlexFuel = nullptr;
    QLabel *LabelFlexFuel = nullptr;
    TButtonImage *ButtonFlexFuel = nullptr;
    TButtonImage *ButtonResetFlexFuel = nullptr;
};

// CORREZIONI: dead times, extra injections, the general factor, the battery
// offset and the cold-cranking factor.
class TTabCorrezioni : public TLiqPageBase {
public:
    TTabCorrezioni(TStreamDati &dm, QWidget *parent);
    TPanelImage *PanelOffset = nullptr;
    QLabel *LabelTempoMortoBenz = nullptr;
    QLabel *LabelTempoMortoGas = nullptr;
    QLabel *LabelExtraIniettate = nullptr;
    QLabel *LabelExtraIniettate2 = nullptr;
    TNumericEdit *EditTempoMortoBenz = nullptr;
    TNumericEdit *EditTempoMortoGas = nullptr;
    TNumericEdit *EditTempoBenzExtra = nullptr;
    TNumericEdit *EditTempoGasExtra = nullptr;
    TQevGrid *DrawGridInjGeneralFactor = nullptr;
    TQevGrid *DrawGridOffsetVBatt = nullptr;
    TQevGrid *GridColdCrankingFuelFactor = nullptr;
    TValueEditEx *EditTimeEmergStartInj = nullptr;
    // The room of the general factor's chart, under its grid.
    TPanelImage *PanelChartGeneralFactor = nullptr;
};

// GAS/BENZINA: the petrol sequence, the dry-run protection and the return
// to petrol.
class TTabBenzina : public TLiqPageBase {
public:
    TTabBenzina(TStreamDati &dm, QWidget *parent);
    QCheckBox *CheckModificaSequenza = nullptr;
    QevDrawGrid *GridSequenza = nullptr;
    TKeyComboBox *ComboSequenza = nullptr;
    QLabel *ImageCellSeq = nullptr;
    QLabel *ImageFixedLargeSeq = nullptr;
    QCheckBox *CheckIstantaneo = nullptr;
    QCheckBox *CheckGoToPetrolWhenTGasMin = nullptr;
    TQevCheckBox *CheckDryrunProtectionEnable = nullptr;
    QList<TValueEditEx *> ValueEdits;
};

// FILTRO: the petrol filter map and the release row.
class TTabFiltroBenzina : public TLiqPageBase {
public:
    TTabFiltroBenzina(TStreamDati &dm, QWidget *parent);
    TPanelImage *PanelImageFiltro = nullptr;
    QevDrawGrid *DrawGridFiltro = nullptr;
    QevDrawGrid *DrawGridSgancio = nullptr;
    QLabel *LabelTInjSup22 = nullptr;
    TNumericEdit *EditTInjSup22 = nullptr;
};

// INIETTORI: the injectors' drive.
class TTabIniezione : public TLiqPageBase {
public:
    TTabIniezione(TStreamDati &dm, QWidget *parent);
    QLabel *LabelTInjBenzMaxPerCambio = nullptr;
    TNumericEdit *EditTInjBenzMaxPerCambio = nullptr;
    // The drive controls the screen shows for every liquid ECU.
    QList<QWidget *> DriveControls;
};

// MODIFICA CALIBR: enrichment, extra injections and OBD adaptivity.
class TTabAutoTar : public TLiqPageBase {
public:
    TTabAutoTar(TStreamDati &dm, QWidget *parent);
    TPanelImage *PanelArricchimentoAcc = nullptr;
    TPanelImage *PanelExtraInj = nullptr;
    TPanelImage *PanelObd = nullptr;
    QCheckBox *CheckTagliaExtraIniettate = nullptr;
    QCheckBox *CheckAdattativita = nullptr;
    QCheckBox *CheckAzzeraErroriObd = nullptr;
    QCheckBox *CheckAzzeraBlackListObd = nullptr;
    QCheckBox *CheckBloccoAdattativitaAlMinimo = nullptr;
    QLabel *LabelSogliaGiriPerAdattativita = nullptr;
    TNumericEdit *EditSogliaGiriPerAdattativita = nullptr;
    TShape *ShapeArricchimentoOn = nullptr;
    TKeyComboBox *ComboTipoObd = nullptr;
    QLabel *LabelCurrObdConnectionType = nullptr;
    QLabel *LabelCurrObdConnectionTypeResult = nullptr;
    // The enrichment and extra-injection steps, the correctors' sense.
    QPushButton *ButtonMinus = nullptr;
    QSlider *TrackBarArricchimento = nullptr;
    QPushButton *ButtonPlus = nullptr;
    QCheckBox *CheckExtraInj = nullptr;
    QWidget *PanelTrackInj = nullptr;
    QPushButton *ButtonMinusExtraInj = nullptr;
    QSlider *TrackBarExtraInj = nullptr;
    QPushButton *ButtonPlusExtraInj = nullptr;
    TNumericEdit *EditTempoExtrainiettate = nullptr;
    TNumericEdit *EditRiconoscimentoExtrainiettate = nullptr;
    QRadioButton *RadioAdattaDiritti = nullptr;
    QRadioButton *RadioAdattaInvertiti = nullptr;
};

// TEST: the test table and the test words.
class TTabTest : public TLiqPageBase {
public:
    TTabTest(TStreamDati &dm, QWidget *parent);
    TPanelImage *PanelImageTest = nullptr;
    QevDrawGrid *DrawGridTest = nullptr;
};

}  // namespace liq
