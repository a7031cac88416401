// TFormConfig: the vehicle configuration screen. A column of eleven page
// buttons on the left, a page control of seventeen pages (one class each, in
// pages/), and a status bar of live values along the bottom. Created hidden
// once at start-up and shown by the main window's configuration action.
//
// Files of the class: ConfigS.cpp (construction, skin, window behaviour),
// ConfigBindings.cpp (the bound edits), pages/*.cpp (the pages).
//
// The state fields below are shared by every part of the screen and by the
// page handlers, which read and write them directly.
#pragma once

#include <QList>
#include <QPointer>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUndoStack>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ConfigPages.h"
#include "Dialogs.h"
#include "MeasureUnit.h"
#include "ScreenState.h"

class QAbstractButton;
class TWriteRow;
class QAction;
namespace ecu {
class EcuLink;
}
class QLabel;
class TQevLabel;
class QMenu;
class QPainter;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QevDrawGrid;
class TButtonImage;
class TConfigPageBase;
class TFormModificaMappa;
class TNumericEdit;
class TPanelImage;
class TShape;
class TStreamDati;
class TTabAutoTar;
class TTabAutocalibrazione;
class TTabBenzina;
class TTabCambio;
class TTabCorrezioni;
class TTabEmissioni;
class TTabFiltroBenzina;
class TTabFlexFuel;
class TTabIniezione;
class TTabKCoefficienti;
class TTabLambda;
class TTabPressione;
class TTabSensore;
class TTabTaratura;
class TTabTemp;
class TTabTest;
class TTabVariatore;
class IPageScreen;
class TRangeBalloon;

namespace qev {
class IDialogService;
}

// A live cell of a grid axis: the cell under the working point and the one
// last drawn.
struct TLiveCell {
    int live = 0;
    int drawn = 0;
};

class TFormConfig : public QWidget, public IConfigForm {
    Q_OBJECT
public:
    static constexpr int DesignClientWidth = 1002;
    static constexpr int DesignClientHeight = 707;
    static constexpr int MessageTextCount = 83;
    // The colour of the default look's back shapes: the interface colour of
    // an edition without a personalised look.
    static constexpr uint32_t DesignInterfaceColour = kDesignInterfaceColour;

    // `dm` outlives the screen; `dialogs` may be null (real message boxes).
    explicit TFormConfig(TStreamDati &dm, qev::IDialogService *dialogs = nullptr, QWidget *parent = nullptr);
    ~TFormConfig() override;

    TStreamDati &DataModule() const override { return m_dm; }
    // Boxes asked through it stand over this screen.
    qev::IDialogService &Dialogs() const override { return m_screenDialogs; }
    // ---- IConfigForm: the screen as the shared handlers reach it ----
    TScreenState &ScreenState() override { return State; }
    QWidget &FormWindow() override { return *this; }
    QWidget *FormOwner() const override { return OwnerWindow; }
    QString HandlerText(int id) const override { return MessageText(id); }
    QTimer *FormLiveTimer() const override { return TimerDati; }
    TRangeBalloon *FormBalloon() const override { return BalloonHint; }
    TFormModificaMappa *FormCellDialog() const override { return CellChangeDialog; }
    uint32_t FormColour() const override { return InterfaceColour; }

    // ---- components ----
    TPanelImage *PanelButton = nullptr;
    QStackedWidget *PageControl = nullptr;
    TPanelImage *PanelBarra = nullptr;
    QTimer *TimerDati = nullptr;
    // Holders of the frame pictures that the framed panels copy.
    TPanelImage *PanelGeneral = nullptr;
    TPanelImage *PanelLabelMappa = nullptr;

    // Page buttons, top to bottom.
    TButtonImage *ButtonCambio = nullptr;
    TButtonImage *ButtonLambda = nullptr;
    TButtonImage *ButtonSensori = nullptr;
    TButtonImage *ButtonMappa = nullptr;
    TButtonImage *ButtonBenzina = nullptr;
    TButtonImage *ButtonModifica = nullptr;
    TButtonImage *ButtonCorrezioni = nullptr;
    TButtonImage *ButtonEmissioni = nullptr;
    TButtonImage *ButtonTaratura = nullptr;
    TButtonImage *ButtonAutocalibrazione = nullptr;
    TButtonImage *ButtonVariatore = nullptr;

    // Pages.
    TTabCambio *TabCambio = nullptr;
    TTabLambda *TabLambda = nullptr;
    TTabEmissioni *TabEmissioni = nullptr;
    TTabSensore *TabSensore = nullptr;
    TTabVariatore *TabVariatore = nullptr;
    TTabPressione *TabPressione = nullptr;
    TTabTemp *TabTemp = nullptr;
    TTabKCoefficienti *TabKCoefficienti = nullptr;
    TTabFlexFuel *TabFlexFuel = nullptr;
    TTabCorrezioni *TabCorrezioni = nullptr;
    TTabBenzina *TabBenzina = nullptr;
    TTabFiltroBenzina *TabFiltroBenzina = nullptr;
    TTabIniezione *TabIniezione = nullptr;
    TTabTaratura *TabTaratura = nullptr;
    TTabAutoTar *TabAutoTar = nullptr;
    TTabTest *TabTest = nullptr;
    TTabAutocalibrazione *TabAutocalibrazione = nullptr;

    // Status bar.
    TShape *ShapeReal0 = nullptr;
    TShape *ShapeReal1 = nullptr;
    TShape *ShapeReal2 = nullptr;
    TShape *ShapeReal3 = nullptr;
    TPanelImage *PanelStato = nullptr;
    TPanelImage *PanelTps = nullptr;
    TPanelImage *PaneLambda = nullptr;
    TPanelImage *PanelTemp = nullptr;
    TPanelImage *PanelArr = nullptr;

    // Pop-up menus and their items.
    QMenu *PopupMenuGrid = nullptr;
    QAction *MenuCopia = nullptr;
    QAction *MenuIncolla = nullptr;
    QAction *MenuEstendiRadialmenteSelezioneMappa = nullptr;
    QAction *MenuEstendiRigaSelezioneMappa = nullptr;
    QAction *MenuEstendiColonnaSelezioneMappa = nullptr;
    QAction *MenuUndoMappa = nullptr;
    QMenu *PopupPetrolRpmMap = nullptr;
    QAction *MenuPetrolCopy = nullptr;
    QAction *MenuPetrolPaste = nullptr;
    QMenu *PopupMenuMappeAutocal = nullptr;
    QAction *MenuCopiaMappaAutocal = nullptr;

    // The balloon hint of the edits' limits, and the action lists.
    TRangeBalloon *BalloonHint = nullptr;
    QObject *ScopeActionList = nullptr;
    QObject *ConfigActionList = nullptr;
    QAction *ActionAddMarker = nullptr;
    QAction *ActionOverlayPanels = nullptr;

    // ---- the screen's state (in declaration order) ----
    // What the shared page handlers keep (live snapshot, filling flag, the
    // sensor's editing, CAMBIO's shown choices, ...).
    TScreenState State;
    TFormModificaMappa *CellChangeDialog = nullptr;
    // The K map's undo history (KMapUndo.h); MenuUndoMappa follows whether it
    // can undo.
    QUndoStack *MapUndoList = nullptr;
    int SavedLowGasReturnTime = -1;
    int KMapMinCellValue = 0;
    int KMapMaxCellValue = 0;
    bool LambdaButtonMovePending = true;
    bool AutoTarPanelsMovePending = true;
    int KMapMultiEditMode = 1;  // 0 set, 1 add, 2 percent
    struct TSelectionRect {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    TSelectionRect *KMapSelection = nullptr;
    TEnumMeasureUnit CaptionPressureUnit = muBar;
    TEnumMeasureUnit CaptionTemperatureUnit = muCelsius;
    std::array<TPanelImage *, 6> OverlayPanels{};
    std::array<int, 6> AutocalStatus{};
    int AutocalPhase = 0;
    QStringList MessageTexts;
    struct TCell {
        int col = 0, row = 0;
    } KMapLiveCell;
    struct TPixel {
        int x = 0, y = 0;
    } MarkerPosition;
    int DelayMarkerY = 0;
    int CarbCellLoad = 0;
    int CarbCellZone = 0;
    uint32_t InterfaceColour = DesignInterfaceColour;
    int InterfaceColourRed = 0;
    int InterfaceColourGreen = 0;
    int InterfaceColourBlue = 0;
    // The live cells of the page grids (OperatingPointCells): the cell under
    // the working point and the one drawn last.
    struct TOperatingPointCells {
        TLiveCell EmissionsRpmCol, EmissionsMapRow, DelayTimeRow;  // emissions, advance and delay grids
        TLiveCell FilterCol, FilterRow;                            // filter grid (its column also marks the release grid)
        TLiveCell GasTempCol, ReducerTempCol;                      // temperature tables
        TLiveCell VariatorCol, VariatorRow{-1, -1};                // variator grid
        TLiveCell PressDiffCol, PressCollCol, SplitFuelCol;        // pressure and split-fuel tables
        TLiveCell PetrolMapCol, PetrolMapRow;                      // petrol map of the autocalibration page
    } OperatingPointCells;
    // Inputs each page routine last drew for (the rpm is shared).
    uint32_t LastDrawnRpm = 0;
    double LastDrawnKMapTime = 0;
    double LastDrawnCorrectionTime = 0;
    double LastDrawnEmissionsTime = 0;
    double LastDrawnPressure = 0;
    double LastDrawnManifoldPressure = 0;
    double LastDrawnPetrolMapPressure = 0;
    int LastDrawnGasTemp = 0;
    int LastDrawnReducerTemp = 0;
    // Steady inputs still redraw the K-map, correction and petrol-map markers
    // every 51st call; 50 makes the next call draw.
    int MarkerRedrawCounter = 50;
    // The page whose routine placed MarkerPosition last (-1: none yet); a
    // routine of another page places it again even with steady inputs.
    int MarkerPage = -1;
    // MarkerPage of the K map's marker placed on DrawGridKAutocal (the
    // AUTOCALIBRAZIONE page showing its K map), whose cells are not DrawGridK's.
    static constexpr int MarkerPageKAutocal = kConfigPageCount;
    // The inputs each routine drew for, its own copy: the shared last-drawn
    // fields above are also stored by the other routines (of other pages), so
    // a routine's steady test compares with what it drew itself. Not valid
    // until the routine first draws.
    enum TDrawingRoutine {
        drKMap, drCorrection, drEmissions, drFilter, drGasTemp, drReducerTemp,
        drPressDiff, drPressColl, drVariator, drPetrolMap, drCount
    };
    struct TDrawnInputs {
        bool valid = false;
        uint32_t rpm = 0;
        double a = 0, b = 0;
        bool same(uint32_t r, double x, double y = 0) const { return valid && rpm == r && a == x && b == y; }
    };
    std::array<TDrawnInputs, drCount> DrawnInputs{};
    int CarbBallRowStep = 0;
    int CorrectionBallY = 0;

    // The last status packets 8 (OBD data) and 3 (autocalibration), with the
    // length the last read returned.
    struct TObdStatusPacket {
        std::array<uint8_t, 50> data{};
        int32_t length = 0;
    } ObdStatusPacket;
    struct TAutocalStatusPacket {
        std::array<uint8_t, 52> data{};
        int32_t length = 0;
    } AutocalStatusPacket;
    // An injection-sequence acquisition runs (CAMBIO page).
    bool SequenceAcquisitionActive = false;

    // ---- operations ----
    // The page of a design page (TConfigPage order).
    TConfigPageBase *Page(TConfigPage page) const { return m_pages[size_t(page)]; }
    // The eleven page buttons, top to bottom.
    const std::array<TButtonImage *, 11> &PageButtons() const { return m_pageButtons; }
    // Shared OnClick of the page buttons: opens the page of the sender's Tag.
    void ButtonPageClick(TButtonImage *sender);
    // The page control's OnChanging: false refuses the change.
    bool PageControlChanging();
    // Makes `page` the active page and runs its show handler (no question).
    void SetActivePage(TConfigPage page);
    // The active page, or null before the first showing.
    TConfigPageBase *ActivePage() const;
    // The data module's image was replaced under the open screen (the
    // connect's full read after a failed write): the limits and the active
    // page are shown again from it. Nothing happens while the screen is hidden.
    void ShowImageAgain();
    // Last step of the constructor.
    void InitAutocalOverlay();
    // Empties the K map's undo history; MenuUndoMappa disabled.
    void ClearMapUndo();
    // The interface colour of the edition: _GetDefInterColor, or the default
    // look's colour when it answers 0.
    static uint32_t InterfaceColourOf(uint32_t definedColour)
    {
        return definedColour ? definedColour : DesignInterfaceColour;
    }
    // The place of a window in the work area: centred (true, *topLeft set)
    // when the area is larger than 1024 x 745 and than the window, else the
    // window is maximised (false).
    static bool CentreInWorkArea(const QRect &area, const QSize &window, QPoint *topLeft);
    // Zoom as the screen applies it: 50..200, 100 for 0 or less.
    static int ClampZoom(int zoom);
    // Centres each page button's caption, on one line or wrapped on two
    // (after a translation or a change of scale).
    void FitPageButtonCaptions();
    // The registry's zoom, changed since the screen was made or last zoomed:
    // the screen shows it at once, from its design (open or not), and lays
    // out its grids and page buttons for it again.
    void ApplyZoom();
    // Minimises the whole program: every top-level window leaves the desktop.
    void MinimizeApplication();

    // The skin: back shapes and their unit labels in the interface colour.
    void SkinNumericEdit(TNumericEdit *edit);
    // Copies of PanelGeneral's / PanelLabelMappa's eight frame pictures.
    void CopyGeneralFrame(TPanelImage *panel);
    void CopyMapLabelFrame(TPanelImage *panel);

    // ---- layout by ECU model and edition; show, close, keys, resize
    //      (ConfigLayout.cpp)

    // Shows and hides the pages and controls that the connected ECU model
    // and the edition need, moves a few of them, sets three limits, then
    // FormResize. Called by FormShow only.
    void ApplyModelLayout();
    // OnShow (from showEvent): lists, check boxes (under FillingControls),
    // cell limits, layout, active page; hands the link to TimerDati.
    void FormShow();
    // OnCloseQuery: false keeps the screen open (the question of text 300
    // during an engine-temperature sensor edit on the TEMPERATURA page).
    bool FormCloseQuery();
    // OnClose: TimerDati off, the identification poll and TimerIO back on
    // every path, then OnClosed (the main window's status panels).
    void FormClose();
    // OnKeyDown (KeyPreview): Escape closes through the normal close.
    void FormKeyDown(int key);
    // OnResize: fits every map grid to its panel.
    void FormResize();
    // Whether a page's tab is shown (the page control's visible tabs).
    static bool IsTabVisible(const QWidget *page);
    static void SetTabVisible(QWidget *page, bool visible);
    // The page after (or before) `from` among the visible tabs, wrapping.
    TConfigPageBase *NextVisiblePage(TConfigPageBase *from, bool forward) const;
    // The window whose state and place the screen copies when shown (the
    // main window); none keeps the screen's own.
    QWidget *OwnerWindow = nullptr;
    // Runs at the end of FormClose (the main window refreshes its status
    // panels and enables itself again).
    std::function<void()> OnClosed;
    int ShownInjectionMode = -1;
    bool OpenAtAutocalibration = false;
    QStringList PressureSensorNames;

    // ---- the AUTOCALIBRAZIONE page's screen operations (ConfigAutocal.cpp)

    // The page button of the adaptive calibration: shown below the last page
    // button when the ECU offers the calibration and has it armed; with
    // `open` (and the calibration offered) its page is opened at once.
    // OpenAtAutocalibration is cleared.
    void ShowAutocalibrationButton(bool open);
    // Puts `button` one step below the lowest of the other visible page
    // buttons.
    void PlaceBelowLastPageButton(TButtonImage *button);
    // The visible page buttons spaced evenly over the column, in their order,
    // and made lower where they would touch, when the lowest of them does not
    // fit; nothing when they fit.
    void FitPageButtonColumn();
    // The page buttons back where they were before the column was packed
    // (the model layout moves them from there; the adaptive calibration's
    // button packs the column again when it shows).
    void RestorePageButtonColumn();
    // The interpolation column and rows from the thresholds (parameter 218),
    // then the arrows placed on them.
    void ComputeInterpolationArrows();
    void PlaceInterpolationArrows();
    // The zone of a cell of the count grid (grid coordinates) is complete.
    bool IsZoneComplete(int row, int col) const;
    // The zone overlay over the count grid: bounds, colours and texts, shown.
    void LayoutOverlayPanels();
    void ShowOverlayPanels(bool visible);
    void FillOverlayPanels();
    // The count grid's column of the engine-speed threshold and its rows of
    // the two pressure thresholds.
    int InterpolationColumn = 13;
    std::array<int, 2> InterpolationRows{19, 19};
    // A design length in pixels at the screen's zoom.
    int ScaledDesignPixels(int designPixels) const;
    // The main window's auto-calibration: the screen closes and the live view
    // opens in calibration mode (OnOpenAutocalibration, set by the main window).
    void OpenAutocalibration();
    std::function<void()> OnOpenAutocalibration;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

public:

    // ---- translation and measure-unit labels (ConfigTranslate.cpp)
    // Every caption, hint, list and unit label of the screen and of its
    // cell-change dialog in the current language, and the texts that the
    // screen's handlers show later (MessageTexts). The rebuilt lists lose
    // their selection; the next showing selects them again and puts the
    // user's units back (the unit captions return to bar and Celsius here).
    // Called by the main window's re-translation.
    void TranslateForm();
    // Brings the unit headings and the unit of every unit-aware edit and
    // value label in line with the user's pressure and temperature units.
    void RelabelMeasureUnits();
    // Replaces the first `oldText` in the label's caption by `newText`; a
    // caption without `oldText` is left as it is.
    static void ReplaceUnitText(QLabel *label, const QString &oldText, const QString &newText);
    // The text of a text id that the translation keeps for the handlers
    // (MessageTexts; the page-change question 300 is the first); empty for
    // an id that is not kept or before the first translation.
    QString MessageText(int textId) const;
    // The index of a kept text id in MessageTexts, -1 when not kept.
    static int MessageTextIndex(int textId);
    // Lists that the showing and the translation build alike (the conditions
    // of the connected ECU and the edition at the moment of the call).
    void FillCylinderList();
    void FillLambdaTypeList();
    void FillLevelSensorList();
    // The injector catalogue of the edition (at most 255 questions to the
    // personalisation library; type 255 ends it, a nameless type is left out).
    QStringList InjectorCatalogueNames() const;

    // ---- cell limits, page refresh, live refresh and status bar
    //      (ConfigRefresh.cpp; the status bar's contents: ConfigStatusBar.cpp)

    // Status bar contents (in PanelBarra's five panels).
    TShape *ShapeReal4 = nullptr;
    TQevLabel *RtLabelGiri = nullptr;
    TQevLabel *RtLabelBatteria = nullptr;
    TQevLabel *RtLabelCorrGas = nullptr;
    TQevLabel *RtLabelApMot = nullptr;
    TQevLabel *RtLabelApMot2 = nullptr;
    TQevLabel *RtLabelApMotBenz = nullptr;
    TQevLabel *RtLabelApMot2Benz = nullptr;
    TQevLabel *RtLabelLambda = nullptr;
    TQevLabel *RtLabelLambda2 = nullptr;
    TQevLabel *RtLabelTempRid = nullptr;
    TQevLabel *RtLabelTempGas = nullptr;
    TQevLabel *RtLabelPress = nullptr;
    TQevLabel *RtLabelPressColl = nullptr;
    QLabel *LabelPressSensor = nullptr;
    QLabel *LabelStatusObd = nullptr;
    QLabel *ImageObdOk = nullptr;
    QLabel *ImageObdKo = nullptr;
    QLabel *ImageObdInfo = nullptr;
    QLabel *ImageObdError = nullptr;
    QLabel *LedContributiBenzinaRosso = nullptr;
    QLabel *LedContributiBenzinaGiallo = nullptr;
    QLabel *LedContributiBenzinaGrigio = nullptr;
    QLabel *LedExtraIniettateBenzinaVerde = nullptr;
    QLabel *LedExtraIniettateBenzinaGrigio = nullptr;
    QLabel *LedFiltroExtraIniettateVerde = nullptr;
    QLabel *LedFiltroExtraIniettateGrigio = nullptr;
    QLabel *LedFiltroArricchimentiVerde = nullptr;
    QLabel *LedFiltroArricchimentiGrigio = nullptr;
    QLabel *ImageGasFuel = nullptr;
    QLabel *ImagePetrolFuel = nullptr;
    QLabel *LabCutoff = nullptr;
    QLabel *ImageError = nullptr;
    QLabel *ImageRiserva = nullptr;
    QLabel *ImageUnQuarto = nullptr;
    QLabel *ImageDueQuarti = nullptr;
    QLabel *ImageTreQuarti = nullptr;
    QLabel *ImageQuattroQuarti = nullptr;
    QLabel *LabLivello = nullptr;
    // Builds the components above (the last step of building PanelBarra).
    void buildStatusBarContents();

    // Cell limits of the map axes, rebuilt by the loaders from the data
    // module's breakpoints (also whenever the K-map size changes).
    void ComputeKMapCellLimits();
    void ComputeEmissionsMapCellLimits();
    void ComputeFilterMapCellLimits();
    void ComputePressDiffCellLimits();
    void ComputePressCollCellLimits();
    void ComputeSplitFuelCellLimits();
    // Chart markers (the program's chart window, when there is one): an
    // ECU event (the live tick), an automatic marker after a calibration
    // change through the cell-change dialog.
    void NotifyScopeEcuEvent();
    void NotifyScopeAutoEvent();
    // Limits of the petrol map's manifold-pressure axis (19: 0, the 17
    // midpoints, the last + 0.5 bar).
    void ComputePetrolMapCellLimits();
    std::vector<double> PetrolMapLimits;

    // Page refresh routines, run by the live tick for the page showing: each
    // finds the live cell from the snapshot and the limits, places the marker
    // and repaints only the old and the new marker or cell
    // (ConfigWorkingPoint.cpp).
    void UpdateKMapWorkingPoint();
    void UpdateCorrectionZoneMarker();
    void UpdateEmissionsWorkingPoint();
    void UpdateFilterWorkingPoint();
    void UpdateGasTempColumn();
    void UpdateReducerTempColumn();
    void UpdatePressDiffColumn();
    void UpdatePressCollColumn();
    void UpdateVariatorCell();
    void UpdateSplitFuelColumn();
    void UpdatePetrolMapWorkingPoint();
    // Sets a map grid's counts and fits it under its axis label panel.
    void LayoutMapGridWithAxis(QevDrawGrid *grid, QWidget *labelPanel, int columns, int rows);
    // Sets a map grid's counts and fits it into 86 % of its parent's width,
    // equal cells (the label panel is not used).
    void LayoutMapGrid(QevDrawGrid *grid, QWidget *labelPanel, int columns, int rows);

    // ---- the small map and curve grids of the pages (ConfigPageGrids.cpp)

    // The cell-change dialog for a page grid: `initial` and the absolute mode
    // offered (a whole number unless `real`); true on OK with the entry and
    // the mode chosen.
    bool AskGridCellChange(bool real, double initial, double *entered, int *mode);
    // Around a grid edit's writes: hourglass, TimerDati off and a repaint;
    // then the grid repainted, TimerDati on, the cursor back.
    TWriteRow BeginGridWrites();
    void EndGridWrites(QevDrawGrid *grid, const TWriteRow &row);
    // The emissions and delay maps' breakpoint dialog; whatever it answers,
    // the emissions limits are computed again and both grids repainted.
    void EditEmissionsBreakpoints();
    // Edits of the EMISSIONI grids' selections (the current cell gives the
    // value offered): lambda references and emissions map (volts, or whole
    // numbers with the lambda type's bit 7), delay map, rich-emulation delay,
    // maximum level difference.
    void EditEmissionsCells();
    void EditDelayMapCells();
    void EditEnrichDelayCells();
    void EditDifMaxLevelCells();
    // CORREZIONI: the current cell's row decides what the edit changes (the
    // axis, in the unit shown, kept strictly ordered; or the corrections).
    void EditGasTempCells();
    void EditReducerTempCells();
    void EditPressDiffCells();
    void EditPressCollCells();
    // FILTRO: the filter map's cells, its pressure breakpoint i (kept rising
    // over the map's rows; the row limits follow), the release values.
    // VARIATORE: the rpm axis or the advance values (without the pressure
    // rows), or the axis or map cells the current cell names (with them);
    // an axis point is changed once whatever the selection's other extent.
    // BENZINA: the split-fuel axis (the limits follow each accepted point)
    // or values. TEST: the selection's top row (ConfigSmallGrids.cpp).
    void EditFilterMapCells();
    void EditFilterMapRowBreakpoint(int i);
    void EditReleaseCells();
    void EditVariatorRowCells();
    void EditVariatorMapCells();
    void EditSplitFuelCells();
    void EditTestCells();
    // The split-fuel grid of the BENZINA page: paint, Enter and double click.
    void DrawGridSplitFuelDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas);
    void WireSplitFuelGrid();
    // Every control of a page's panel, nested panels included, enabled or
    // not (PageFill.h).
    void SetPanelEnabled(QWidget *panel, bool enabled);

    // ---- K-map editor of the MAPPA page (ConfigKMap.cpp). Cells are in data
    //      coordinates (row, col), selections in grid coordinates (the fixed
    //      row and column are 0).

    // The MAPPA page's K-map grid (null before the page exists).
    QevDrawGrid *KMapGrid() const;
    // KMapMinCellValue / KMapMaxCellValue from the map's cells.
    void UpdateKMapRange();
    // The cell lies in KMapSelection (as the drawing last saw the selection).
    bool IsInKMapSelection(int col, int row) const;
    // Writes one K cell through the data module; a full map's row 12 (the
    // ECU's copy of row 11) follows row 11 on every write. False when refused.
    [[nodiscard]] bool WriteKMapCell(int row, int col, int value);
    // The cell-change dialog on DrawGridK's selection (one cell: absolute
    // mode, several: KMapMultiEditMode), then the writes.
    void EditKMapCells();
    // The cell-change dialog on DrawGridAdatta's selection (absolute mode),
    // values within -50..50; no undo, no chart marker.
    void EditAdaptMapCells();
    // Records the values of the map cells in the grid rectangle as one undo
    // step (at most 8 kept) and enables MenuUndoMappa.
    void PushKMapUndo(int left, int top, int right, int bottom);
    // Writes the newest undo step back and drops it.
    void UndoKMapEdit();
    // Adds (up) or subtracts the step of EditMappaKStep to every selected cell.
    void StepKMapSelection(bool up);
    // The selected cells as text (TAB between values, CR LF between rows).
    QString KMapSelectionText() const;
    // Writes a block of text from the selection's top-left cell on (asking
    // first when a selection of several cells has another shape) and selects
    // it; false when nothing was written.
    bool PasteKMapBlock(const QString &text);
    // The K map's breakpoint dialog, then the cell limits and a redraw.
    void EditKMapBreakpoints();
    // The built-in default configuration a map reset loads.
    int KMapResetResourceId();
    // Asks, then loads the K map and its axes from the built-in default into
    // the ECU; true when it loaded.
    [[nodiscard]] bool ResetKMapToDefault();
    // Draws the 16 x 16 operating-point ball (green while running on gas)
    // with its top-left at (MarkerPosition.x - 8, markerY - 8); with
    // skipInFixedCorner nothing while the ball starts in the fixed corner;
    // alwaysRed: red whatever the fuel (the petrol maps).
    void PaintWorkingPointMarker(QevDrawGrid *grid, QPainter &canvas, int markerY, bool skipInFixedCorner,
                                 bool alwaysRed = false);
    // Hooks the ball after every cell on the marker grids (chaining any
    // OnDrawCell already set); done at every showing, never twice.
    void HookWorkingPointMarkers();

    // Live refresh (ConfigLiveTick.cpp): TimerDati's handler, the only entry
    // point of the live work. Never re-enters; does nothing while hidden.
    void TimerDatiTimer();
    // Shows or hides the found-OBD-connection readout of the MODIFICA CALIBR
    // page and refreshes it (ECU command 38).
    void ShowObdConnectionType(bool show);
    // Ends the CAMBIO page's injection-sequence acquisition display.
    void ResetSequenceAcquisition();
    // The manual injection-sequence acquisition of the CAMBIO page
    // (SequenceAcquisition.cpp). UpdateInjAcquisition follows
    // CheckInjAcquisition: flag 25 of the second word (not while the screen
    // fills its controls), the button enabled; unchecked, a running
    // acquisition is stopped and the controls go back to Idle.
    void UpdateInjAcquisition();
    void CheckInjAcquisitionClick();
    // Idle: the rpm entry; rpm entry: the start; running: the stop.
    void ButtonSequenceAcquisitionClick();
    void StartSequenceAcquisition();
    // Flag 25 of the second word cleared, once the ECU took the stop.
    void StopSequenceAcquisition();
    // Closing the screen: a running acquisition is stopped (the command
    // only) and the controls and cursor go back to Idle.
    void EndSequenceAcquisitionOnClose();
    // The rpm sent with the start: the typed value within 500..3000, 1000
    // for a text that is not a number.
    static constexpr int SequenceRpmMin = 500, SequenceRpmMax = 3000, SequenceRpmDefault = 1000;
    static int SequenceAcquisitionRpm(const QString &text);
    // The status bar's lambda captions, CUTOFF label and fuel pictures from
    // the last tick's live values (the tick's steps 10 and 11).
    void ShowStatusIndicators();
    std::vector<uint32_t> KMapRpmLimits;
    std::vector<double> KMapTimeLimits;
    std::vector<uint32_t> EmisRpmLimits;
    std::vector<double> EmisMapLimits;
    std::vector<double> EmisTimeLimits;
    std::vector<double> FilterMapLimits;
    std::vector<double> PressDiffLimits;
    std::vector<double> PressCollLimits;
    std::vector<double> SplitFuelLimits;

    // The live lambda labels of the status bar and the bank-2 corrector edits
    // for one or two probes (ConfigSecondProbe.cpp).
    void UpdateSecondProbeControls();
    // The flag check boxes as the flag words hold them (the caller guards).
    void ShowFlagChecks();
    // Every control of the active page and the flag check boxes as the
    // image holds them (after a refused write).
    void ShowStoredState();

    // ---- the CAMBIO page's operations (ConfigChangeover.cpp)

    // CheckInjAcquisition enabled only in the injection modes without flags
    // 18, 24 and second flag 22 (unchecked when disabled), then the
    // acquisition controls follow it (UpdateInjAcquisition).
    void UpdateInjAcquisitionCheck();
    // The built-in default configuration of the ECU model, fuel, injection
    // mode, injector type and edition as the image holds them now.
    int DefaultDataResourceId();
    // The K map's time breakpoints to their defaults, every row.
    [[nodiscard]] bool WriteKMapTimeRefDefaults();
    // After default data was loaded: the maps' cell limits, the probe
    // labels, and, when asked, the petrol map's limits and the acquisition
    // check.
    void ReloadAfterDefaultData(bool petrolMapLimits, bool acquisitionCheck);
    // An injector default record of the catalogue (nothing without one).
    void ApplyInjectorDefaults(const std::optional<std::array<uint32_t, 12>> &record);
    // The reducer's nominal pressure (bar, clamped to EditRiduttore's limits;
    // not positive and finite: ignored): the pressure-correction curve (a
    // preset of the edition or the computed one), the low-pressure maximum,
    // the split-fuel axis and the limits of the three pressure grids.
    void ApplyReducerPressure(float bar) override;
    // Enter in EditBassaPressione (SENSORI): the computed curve from the new
    // low end, around point 11 as stored; a low end not below it is refused.
    void EditBassaPressioneKeyPress();

    // A component of the screen by its design name; a name that names none
    // (or one of another kind) is reported in the screen's log category.
    template <class T = QWidget>
    T *Named(const char *name) const
    {
        T *c = findChild<T *>(QString::fromLatin1(name));
        if (!c)
            ReportMissingName(name);
        return c;
    }
    void ReportMissingName(const char *name) const;

    // ---- the pages' shared handlers (ConfigNavigation.cpp) ----
    // The row of tabs above the pages (the pages whose tab the layout shows)
    // and the scroll box that holds the page control.
    QWidget *PageTabBar = nullptr;
    QScrollArea *PageScrollBox = nullptr;
    // The tab buttons of the visible tabs, in page order.
    QList<QAbstractButton *> PageTabButtons() const;
    // Rebuilds the tab row from the pages' TabVisible and places the pages.
    void UpdatePageTabs();
    // A tab's click: opens its page through PageControlChanging.
    void PageTabClick(TConfigPage page);
    // The screen as the shared handlers see it.
    IPageScreen &PageScreen() const { return *m_pageScreen; }
    void EditRifLambdaKeyPress(QObject *sender, QChar &key);
    void EditStandardKeyPress(QObject *sender, QChar &key);
    void EditStandardAKeyPress(QObject *sender, QChar &key);
    void EditGiriCambioEnter(QObject *sender);
    void EditGiriCambioExit(QObject *sender);
    void EditStandardEnter(QObject *sender);
    void EditStandardExit(QObject *sender);
    void ButtonSwitchClick();
    void ImagePetrolFuelMouseEnter();
    void ImagePetrolFuelMouseLeave();
    // false: the wheel is left to the control (a focused key combo box).
    bool FormMouseWheel(int wheelDelta);
    void DrawGridKKeyDown(QevDrawGrid *grid, int &key, Qt::KeyboardModifiers shift);
    void ActionAddMarkerExecute();
    void ActionOverlayPanelsExecute();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void editTemperatureTable(QevDrawGrid *grid, bool gas);
    void editPressureCurve(QevDrawGrid *grid, bool differential);
    void buildComponents();
    void buildPageButtons();
    void buildStatusBar();
    void buildMenus();
    void applySkin();
    void applyZoomAndPlace();
    void sizeGrids();
    void setBindings();
    void buildPageTabs();
    void connectPageHandlers();
    void syncPageSelection();
    // The pages as tall as the area below the tab row, or as the active
    // page's controls where they reach lower (the box then scrolls).
    void fitPageArea();

    // The live tick's steps, in the order TimerDatiTimer runs them.
    void LiveTickLights(bool leds);
    void LiveTickStatusBar(int model, ecu::EcuLink *link);
    void LiveTickLambdaThresholds();
    void LiveTickPageRefresh(TConfigPageBase *page, ecu::EcuLink *link);
    void LiveTickSequencePoll(ecu::EcuLink *link);
    // The stop command over a connected link: false when the ECU did not
    // take it (counted as a failed write, not told yet); true when it did,
    // or with no link to send it over.
    [[nodiscard]] bool SendSequenceStop();
    // Tells a stop that failed; `box` shows the acquisition still enabled.
    void TellSequenceStopFailed(QAbstractButton *box);
    void LiveTickObdStatus(ecu::EcuLink *link, int model);
    void LiveTickFlexFuel(ecu::EcuLink *link);
    void LiveTickFaultIcon();
    void LiveTickAutocalStatus(ecu::EcuLink *link);
    // The "not available" text of the readouts.
    QString NotAvailableText() const;

    TStreamDati &m_dm;
    std::unique_ptr<qev::IDialogService> m_ownDialogs;
    qev::IDialogService *m_dialogs;
    mutable qev::OwnedDialogs m_screenDialogs{*m_dialogs, this};
    std::array<TConfigPageBase *, kConfigPageCount> m_pages{};
    std::array<TButtonImage *, 11> m_pageButtons{};
    // The page buttons' places before the column was packed.
    std::vector<std::pair<QPointer<TButtonImage>, QRect>> m_unpackedPageButtons;
    std::unique_ptr<IPageScreen> m_pageScreen;
};
