// TFormConfigLiqInj: the configuration screen of the liquid-injection ECUs.
// A column of nine page buttons, a page control of thirteen pages (one class
// each, in pages/, every one with its scroll box) and the status bar. Created
// hidden once at start-up and shown by the main window's configuration action
// for a liquid-injection ECU. The handlers every page shares are the vehicle
// screen's (PageHandlers.h), reached through the screen context this screen
// supplies.
//
// Files of the class: ConfigLiqInj.cpp (construction, show, close, keys,
// visibility), ConfigLiqStatusBar.cpp (the status bar's contents),
// ConfigLiqTranslate.cpp (texts, lists and unit labels).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ChangeoverHandlers.h"
#include "Dialogs.h"
#include "LiqPages.h"
#include "MeasureUnit.h"
#include "ScreenState.h"

class IPageScreen;
class QPoint;
class TGeneralFactorChart;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTimer;
class TButtonImage;
class TFormModificaMappa;
class TMapParameterSearch;
class QRadioButton;
class TKeyComboBox;
class TLiqGridScreen;
class TNumericEdit;
class TPanelImage;
class TQevGrid;
class TQevLabel;
class QPainter;
class QRect;
class TShape;
class TStreamDati;
namespace liq {
class TTabPompaLpi;
}
namespace injectorpage {
class IInjectorScreen;
}
namespace sensorpage {
class ISensorPageScreen;
}
class TRangeBalloon;
namespace qev {
class IDialogService;
}

class TFormConfigLiqInj : public QWidget, public IConfigForm, public IChangeoverReloads {
    Q_OBJECT
public:
    static constexpr int DesignClientWidth = 1015;
    static constexpr int DesignClientHeight = 707;
    // The slots of UnitTextTable.
    static constexpr int UnitTextSlots = 63;
    static constexpr int SlotNotAvailable = 8;
    static constexpr int SlotPageChangeQuestion = 28;

    // `dialogs` null: the widget dialogs of the platform.
    TFormConfigLiqInj(TStreamDati &dm, qev::IDialogService *dialogs, QWidget *parent = nullptr);
    ~TFormConfigLiqInj() override;

    TStreamDati &DataModule() const override { return m_dm; }
    // Boxes asked through it stand over this screen.
    qev::IDialogService &Dialogs() const override { return m_screenDialogs; }
    // ---- IConfigForm: the screen as the shared handlers reach it ----
    TScreenState &ScreenState() override { return State; }
    QWidget &FormWindow() override { return *this; }
    QWidget *FormOwner() const override { return OwnerWindow; }
    QString HandlerText(int id) const override { return Text(id); }
    QTimer *FormLiveTimer() const override { return TimerDati; }
    TRangeBalloon *FormBalloon() const override { return BalloonHint; }
    TFormModificaMappa *FormCellDialog() const override { return CellChangeDialog; }
    uint32_t FormColour() const override { return InterfaceColour; }
    // ---- IChangeoverReloads: CAMBIO's loads, reloads and shows here
    //      (ConfigLiqCambio.cpp) ----
    QString ChangeoverText(int id) const override;
    void ReloadAfterFuelOrInjector() override;
    // Only the reducer edit's limits; the reducer controls stay hidden here.
    void ReducerControlsAfterLoad(int injectorType) override;
    // The general-factor chart is not rebuilt while the main window resets
    // and reconnects; once at the end.
    void BeforeEcuReset() override;
    void ReloadAfterEcuReset() override;
    void AfterEcuReset() override;
    void ShowChangeoverPage() override;
    IPageScreen &PageScreen() const { return *m_pageScreen; }

    // ---- components ----
    QStackedWidget *PageControl = nullptr;
    // The row of the tabs set visible (the pages without a page button).
    QWidget *PageTabBar = nullptr;
    TPanelImage *PanelButton = nullptr;
    TButtonImage *ButtonCambio = nullptr;
    TButtonImage *ButtonLambda = nullptr;
    TButtonImage *ButtonSensori = nullptr;
    TButtonImage *ButtonMappa = nullptr;
    TButtonImage *ButtonBenzina = nullptr;
    TButtonImage *ButtonModifica = nullptr;
    TButtonImage *ButtonCorrezioni = nullptr;
    TButtonImage *ButtonPompaLpi = nullptr;
    TButtonImage *ButtonIniettori = nullptr;
    QTimer *TimerDati = nullptr;
    TRangeBalloon *BalloonHint = nullptr;
    QMenu *PopupMappa = nullptr;
    QAction *MenuCopia = nullptr;
    QAction *MenuIncolla = nullptr;
    QAction *MenuEstendi = nullptr;
    QAction *MenuEstendiRiga = nullptr;
    QAction *MenuEstendiColonna = nullptr;
    QAction *MenuUndo = nullptr;
    // The grid on which the popup was opened last.
    TQevGrid *PopupGrid = nullptr;
    QAction *ActionAddMarker = nullptr;
    QAction *ActionOverlayPanels = nullptr;
    TFormModificaMappa *CellChangeDialog = nullptr;

    // Pages.
    liq::TTabCambio *TabCambio = nullptr;
    liq::TTabLambda *TabLambda = nullptr;
    liq::TTabSensore *TabSensore = nullptr;
    liq::TTabPressione *TabPressione = nullptr;
    liq::TTabKCoefficienti *TabKCoefficienti = nullptr;
    liq::TTabFlexFuel *TabFlexFuel = nullptr;
    liq::TTabCorrezioni *TabCorrezioni = nullptr;
    liq::TTabBenzina *TabBenzina = nullptr;
    liq::TTabFiltroBenzina *TabFiltroBenzina = nullptr;
    liq::TTabIniezione *TabIniezione = nullptr;
    liq::TTabAutoTar *TabAutoTar = nullptr;
    liq::TTabTest *TabTest = nullptr;
    liq::TTabPompaLpi *TabPompaLpi = nullptr;

    // Status bar (ConfigLiqStatusBar.cpp).
    TPanelImage *PanelBarra = nullptr;
    TShape *ShapeReal0 = nullptr;
    TShape *ShapeReal1 = nullptr;
    TShape *ShapeReal2 = nullptr;
    TShape *ShapeReal3 = nullptr;
    TShape *ShapeReal4 = nullptr;
    TPanelImage *PanelStato = nullptr;
    TPanelImage *PanelTps = nullptr;
    TPanelImage *PaneLambda = nullptr;
    TPanelImage *PanelTemp = nullptr;
    TPanelImage *PanelArr = nullptr;
    QLabel *LabCutoff = nullptr;
    QLabel *ImageGasFuel = nullptr;
    QLabel *ImagePetrolFuel = nullptr;
    QLabel *ImageRiserva = nullptr;
    QLabel *ImageUnQuarto = nullptr;
    QLabel *ImageDueQuarti = nullptr;
    QLabel *ImageTreQuarti = nullptr;
    QLabel *ImageQuattroQuarti = nullptr;
    QLabel *ImageError = nullptr;
    QLabel *LedContributiBenzinaGrigio = nullptr;
    QLabel *LedContributiBenzinaGiallo = nullptr;
    QLabel *LedContributiBenzinaRosso = nullptr;
    QLabel *LedExtraIniettateBenzinaGrigio = nullptr;
    QLabel *LedExtraIniettateBenzinaVerde = nullptr;
    QLabel *LedFiltroArricchimentiGrigio = nullptr;
    QLabel *LedFiltroArricchimentiVerde = nullptr;
    QLabel *LedFiltroExtraIniettateGrigio = nullptr;
    QLabel *LedFiltroExtraIniettateVerde = nullptr;
    TQevLabel *RtLabelGiri = nullptr;
    TQevLabel *RtLabelTempRid = nullptr;
    TQevLabel *RtLabelBatteria = nullptr;
    TQevLabel *RtLabelApMot = nullptr;
    TQevLabel *RtLabelApMot2 = nullptr;
    TQevLabel *RtLabelApMotBenz = nullptr;
    TQevLabel *RtLabelApMot2Benz = nullptr;
    TQevLabel *RtLabelCorrGas = nullptr;
    QLabel *LabelPressSensor = nullptr;
    TQevLabel *RtLabelPress = nullptr;
    QLabel *ImageObdError = nullptr;
    QLabel *ImageObdInfo = nullptr;
    QLabel *ImageObdKo = nullptr;
    QLabel *ImageObdOk = nullptr;
    QLabel *LabelStatusObd = nullptr;
    TQevLabel *RtLabelLambda = nullptr;
    TQevLabel *RtLabelLambda2 = nullptr;
    QLabel *LabLivello = nullptr;

    // ---- state shared with the page handlers ----
    // The shared handlers' part (live snapshot of the last tick, taken by
    // ConfigLiqLiveTick.cpp, filling flag, the sensor's editing, CAMBIO's
    // shown choices, ...); the rest is this screen's own.
    TScreenState State;
    double LiveGasCorrection = 0;
    int LiveReducerTemp = 0;
    // Status packet 8 (OBD data): the buffer and the length the last read
    // returned.
    struct TLiveInfoPacket {
        std::array<uint8_t, 52> data{};
        int32_t length = 0;
    } LiveInfoPacket;
    // Cell limits of the filter map's working point: the K map's rpm
    // columns and the filter rows.
    std::vector<uint32_t> KMapRpmLimits;
    std::vector<double> FilterMapLimits;
    // The filter map's live cell and its marker (grid client pixels); the
    // inputs it was placed for.
    int FilterLiveCol = 0;
    int FilterLiveRow = 0;
    int KMapMarkerX = -100;
    int KMapMarkerY = -100;
    bool FilterPointPlaced = false;
    uint32_t FilterPointRpm = 0;
    double FilterPointPressure = 0;
    int FilterPointCols = 0;
    int FilterPointRows = 0;
    // The live columns of the changeover-delay and cold-cranking tables.
    int ChangeoverDelayLiveCol = 0;
    int ColdCrankingLiveCol = 0;
    bool GeneralFactorDragging = false;
    int GeneralFactorDragIndex = -1;
    bool ChartRefreshSuppressed = false;
    // The units the unit labels show (the data module's system units until
    // the user's are applied).
    TEnumMeasureUnit CaptionPressureUnit = muBar;
    TEnumMeasureUnit CaptionTemperatureUnit = muCelsius;
    // The edition's interface colour and its parts.
    uint32_t InterfaceColour = kDesignInterfaceColour;
    int InterfaceColourRed = 0;
    int InterfaceColourGreen = 0;
    int InterfaceColourBlue = 0;
    // The texts the translation keeps for later (by slot) and the message of
    // a breakpoint out of order.
    QStringList UnitTextTable;
    QString BreakpointOrderMessage;
    // The owner of the screen's place and size at showing (the main window).
    QWidget *OwnerWindow = nullptr;
    // Runs at the end of FormClose (the main window refreshes its status
    // panels and enables itself again).
    std::function<void()> OnClosed;

    liq::TLiqPageBase *Page(liq::TLiqPage page) const { return m_pages[size_t(page)]; }
    liq::TLiqPageBase *ActivePage() const;
    const std::array<TButtonImage *, 9> &PageButtons() const { return m_pageButtons; }
    // The numeric edit `name` of any page, or null.
    TNumericEdit *FindNumericEdit(const QString &name) const;

    // A page button: opens the page of its Tag (asking first when the page
    // left has sensor parameters open).
    void ButtonPageClick(TButtonImage *sender);
    // Makes `page` the active page and runs its show handler (no question).
    void SetActivePage(liq::TLiqPage page);
    // The data module's image was replaced under the open screen (the
    // connect's full read after a failed write): the limits and the active
    // page are shown again from it. Nothing happens while the screen is hidden.
    void ShowImageAgain();
    // The page control's OnChanging: false refuses the change.
    bool PageControlChanging();
    // The page after (or before) the active one among the visible tabs,
    // wrapping; null when no tab is visible.
    liq::TLiqPageBase *NextVisiblePage(bool forward) const;

    void FormShow();
    bool FormCloseQuery();
    // Stops the tick, restores the identification poll and the data module's
    // TimerIO, then OnClosed.
    void FormClose();
    void FormKeyDown(int key);
    // Fits the sequence, filter, release and test grids to their panels.
    void FormResize();
    // Shows and hides the controls the ECU and the edition ask for.
    void ApplyFeatureVisibility();
    // F12: a manual marker on the chart.
    void ActionAddMarkerExecute();
    // The status bar's fuel pictures: a click switches the fuel (the vehicle
    // screen's routine); offline the petrol picture shows the forbidden cursor.
    void ButtonSwitchClick();
    void ImagePetrolFuelMouseEnter();
    void ImagePetrolFuelMouseLeave();
    // The shared edit handlers of the bound edits.
    void EditRifLambdaKeyPress(QObject *sender, QChar &key);
    void EditGiriCambioEnter(QObject *sender);
    void EditGiriCambioExit(QObject *sender);

    // ---- translation and lists (ConfigLiqTranslate.cpp) ----
    // Every text of the screen and of its cell-change dialog in the current
    // language, and the texts kept for later (UnitTextTable). The unit labels
    // return to bar and Celsius (the next showing applies the user's units).
    void TranslateForm();
    // The registry's zoom, changed since the screen was made or last zoomed:
    // the screen shows it at once, from its design (open or not).
    void ApplyZoom();
    // The names the last translation looked for and did not find (none is
    // expected).
    const QStringList &TranslationMisses() const { return m_translationMisses; }
    // A kept text (empty before the first translation).
    QString UnitText(int slot) const { return UnitTextTable.value(slot); }
    // The lists that the showing builds (the translation builds its own
    // cylinder list).
    void FillCylinderList();
    void FillLambdaTypeList();
    void FillLevelSensorList();
    // The translator's text `id`, or `fallback` while none is loaded.
    QString Text(int id, const QString &fallback = QString()) const;

    // ---- live refresh (ConfigLiqLiveTick.cpp) ----
    // One 50 ms tick: the data module's live refresh, the status bar, the
    // page's working point, the OBD block, flex fuel and the fault icon.
    void TimerDatiTimer();
    void ComputeKMapCellLimits();
    void ComputeFilterMapCellLimits();
    void UpdateChangeoverDelayWorkingPoint();
    void UpdateColdCrankingWorkingPoint();
    void UpdateFilterMapWorkingPoint();
    void ShowObdConnectionType(bool show);
    void NotifyScopeEcuEvent();
    // "n.d." in the user's language.
    QString NotAvailableText() const;

    // ---- map editors (ConfigLiqMaps.cpp) ----
    // The six map grids sharing PopupMappa.
    QList<TQevGrid *> MapGrids() const;
    // The popup opens on `sender`: paste with text on the clipboard, undo
    // and the extensions the grid's map allows.
    void PopupMappaPopup(QObject *sender);
    void MenuCopiaClick();
    void MenuIncollaClick();
    // Undo and the extensions act on the focused map grid (none: nothing).
    void MenuUndoClick();
    void MenuEstendiSelezioneClick(QAction *sender);
    TQevGrid *FocusedMapGrid() const;
    void DrawGridRitardoCambioDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &p);
    void GridColdCrankingFuelFactorDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &p);
    // A temperature breakpoint through the cell-change dialog; true when a
    // new value was stored. One that would store equal to or beyond a
    // neighbour is refused with the breakpoint-order message.
    bool EditChangeoverDelayPoint(int index);
    bool EditColdCrankingPoint(int index);
    void ButtonAccettaParametriTempClick();

    // ---- page grids (ConfigLiqPageGrids.cpp): the page kit's grid
    //      routines over this screen ----
    // Breakpoint i of the filter map's rows; the working point's row limits
    // are built again after a change.
    void EditFilterMapRowBreakpoint(int i);
    void DrawGridTempEnter();
    void DrawGridTempExit();

    // ---- CAMBIO, general-factor chart, skin, units, map reset ----
    // (ConfigLiqCambio.cpp, ConfigLiqChart.cpp, ConfigLiqSkin.cpp)
    std::vector<double> PetrolMapLimits;
    TGeneralFactorChart *ChartGeneralFactor = nullptr;
    // MODIFICA CALIBR's scan-tool button (not offered: hidden, does nothing).
    QPushButton *ButtonObdTool = nullptr;
    // The CAMBIO handlers' view of this screen.
    IChangeoverScreen &ChangeoverScreen() const { return *m_changeoverScreen; }
    TChangeoverControls ChangeoverControls() const;
    void TabCambioShow();
    void ButtonResetClick();
    void EditCodeIniettoreKeyPress() {}
    void MemoNoteConfigExit();
    void CheckGoToPetrolWhenTGasMinClick();
    void ButtonObdToolClick() {}
    void UpdateSecondProbeControls();
    // The flag check boxes as the flag words hold them (the caller guards).
    void ShowFlagChecks();
    // Every control of the active page and the flag check boxes as the
    // image holds them (after a refused write).
    void ShowStoredState();
    void ComputePetrolMapCellLimits();
    void ApplyInjectorDefaults(const std::optional<std::array<uint32_t, 12>> &record);
    // The reload after default data; `resetOrder`: the second probe first.
    void ReloadAfterDefaultData(bool resetOrder);
    // The general-factor chart: rebuilt at once from the ECU (not while the
    // screen is hidden or the refresh is suppressed).
    void RefreshGeneralFactorChart();
    // The data module's notice that a general-factor item changed: one
    // rebuild when control returns to the event loop, however many notices.
    void RequestGeneralFactorRefresh();
    void ChartGeneralFactorClickSeries(int index);
    void ChartGeneralFactorMouseMove(const QPoint &pos);
    void ChartGeneralFactorMouseUp(const QPoint &pos);
    void LoadSkinPictures();
    void ApplySkinStyle();
    void ApplyMeasureUnits();
    void ValueEditExEnter(QObject *sender);
    void ValueEditExExit(QObject *sender);
    void ButtonAzzeraMappaClick();

    // ---- SENSORI and LAMBDA (ConfigLiqSensorPages.cpp): the vehicle
    //      screen's handlers over this screen's controls and members ----
    // The level sensor, the commutator, the gas sensor's calibration words,
    // the engine-temperature group (disabled until "Nuovi parametri").
    void TabSensoreShow();
    // Opens the sensor parameters (writing the unchanged pull-up at once) or
    // closes them (general flag 10).
    void ButtonNuoviParametriClick();
    // Leaving parameter `tag` while the editing is open writes it.
    void EditRPullUpExit(int tag);
    void CheckTempRiduttoreClick();
    // General flag 9 and an ECU restart on the user's click.
    void CheckTempGasClick();
    void TabLambdaShow();
    // The new kind written, the five references greyed until the tick shows
    // the kind's thresholds.
    void ComboTipoLambdaKeyPress();
    void ComboSonda1KeyPress(TKeyComboBox *sender);
    // Also switches the advanced injection sequence off.
    void ComboNumeroSondeKeyPress();
    // PRESSIONE: the pressure meter and kind, the MAP's place, and the guided
    // search of the external MAP's parameters (words 2 and 3 written, shown
    // nowhere on this screen).
    void TabPressioneShow();
    void ButtonRicercaParametriClick();
    TMapParameterSearch *MapParameterSearch = nullptr;

    // ---- GAS/BENZINA, MODIFICA CALIBR, CORREZIONI and the small pages
    //      (ConfigLiqPetrolPages.cpp) ----
    // The advanced sequence, the instant changeover and the return at the
    // minimum gas time, as stored (writes nothing).
    void TabBenzinaShow();
    // The user's click: the sequence acquired and advanced (or undone);
    // during the show only the page follows the box.
    void CheckModificaSequenzaClick();
    void CheckIstantaneoClick();
    void TabAutoTarShow();
    void TabCorrezioniShow();
    void EditTempoMortoBenzKeyPress(TNumericEdit *sender);
    // A reducer pressure (typed or measured by the auto-calibration) on
    // this screen's reducer edit: the curve, the K map of one edition's
    // injector with its limits, the split-fuel axis. No low-pressure edit
    // and no pressure-grid limits here.
    void ApplyReducerPressure(float bar) override;
    // FILTRO, TEST and FLEX FUEL (ConfigLiqSmallPages.cpp).
    void TabFiltroBenzinaShow();
    void EditTInjSup22KeyPress();
    void TabTestShow();
    void TabFlexFuelShow();
    // The calibration is not offered: nothing happens.
    void ButtonFlexFuelClick() {}
    void ButtonResetFlexFuelClick();
    // INIETTORI (ConfigLiqSmallPages.cpp).
    void TabIniezioneShow();
    void EditAperturaInjKeyPress(TNumericEdit *sender);
    // Model 93's MODIFICA CALIBR layout is applied once per screen.
    bool AutoTarPanelsMovePending = true;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // FormMouseWheel: the wheel over any control of the screen comes here
    // first (an application event filter).
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildPageGrids();
    // DrawGridTemp's focus in and out; never consumes the event.
    bool pageGridFocusEvent(QObject *watched, QEvent *event);
    std::unique_ptr<TLiqGridScreen> m_gridScreen;

    void buildPageButtons();
    void buildStatusBar();
    void buildMapEditors();
    void drawTemperatureTableCell(TQevGrid *grid, const std::vector<int> &breakpoints, const std::vector<int> &values,
                                  int liveCol, int col, int row, const QRect &rect, unsigned state, QPainter &p);
    bool editTemperatureBreakpoint(int index, int count, bool coldCranking);
    void liveTickLights(bool leds);
    void liveTickStatusBar();
    void liveTickLambdaThresholds();
    void liveTickObdStatus(int model);
    void liveTickFlexFuel();
    void liveTickFaultIcon();
    void bindEdits();
    // The handlers of SENSORI and LAMBDA hooked to their controls.
    void connectSensorPages();
    void connectPetrolPages();
    void connectSmallPages();
    void updatePageTabs();
    void syncPageSelection();

    TStreamDati &m_dm;
    std::unique_ptr<qev::IDialogService> m_ownDialogs;
    qev::IDialogService *m_dialogs;
    mutable qev::OwnedDialogs m_screenDialogs{*m_dialogs, this};
    std::unique_ptr<IPageScreen> m_pageScreen;
    std::unique_ptr<IChangeoverScreen> m_changeoverScreen;
    std::unique_ptr<sensorpage::ISensorPageScreen> m_sensorScreen;
    std::unique_ptr<injectorpage::IInjectorScreen> m_injectorScreen;
    bool m_chartRefreshPosted = false;
    void buildCambio();
    void releaseCambio();
    QObject *m_memoFilter = nullptr;
    void buildGeneralFactorChart();
    std::array<liq::TLiqPageBase *, liq::kLiqPageCount> m_pages{};
    std::array<TButtonImage *, 9> m_pageButtons{};
    QStringList m_translationMisses;
    // No page is active before the first showing.
    bool m_pageActive = false;
};
