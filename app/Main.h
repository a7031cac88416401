// The main window: eight picture buttons, a strip of status pictures, a status
// bar of four framed panels and the main menu. It receives the program's
// status notifications (WM_MAIN_NOTIFY) and opens the screens.
//
// Files of the class: Main.cpp (construction and look), MainNotify.cpp
// (notifications, status panels, service picture), MainSettings.cpp (first
// show, close, menus and settings), MainTranslate.cpp (re-translation).
//
// Screens that are built elsewhere join through the small seams below
// (ConfigScreen, LiquidConfigScreen, the hooks): start-up hands them in once
// they exist.
#pragma once

#include <QFont>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

#include "TransferEngine.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QSystemTrayIcon;
class QTimer;
class TButtonImage;
class TFormAttesa;
class TFormSplash;
class TPanelImage;
class TPersonalisation;
class TStreamDati;

namespace ecu {
class EcuLink;
struct BootIdentification;
}
namespace qev {
class IClock;
class IDialogService;
}  // namespace qev

// The main window's translated texts, by text id, with the composites.
struct TMainTexts {
    QHash<int, QString> Texts;
    QString NoEcuWarning;           // 34 "\n\n- " 35 "\n- " 36
    QString ReprogrammingMessage;   // 61 "\n" 62
    QString Text(int id) const { return Texts.value(id); }
    bool IsEmpty() const { return Texts.isEmpty(); }
};

class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 1024;
    static constexpr int DesignHeight = 745;
    static constexpr int ZoomMin = 50;
    static constexpr int ZoomMax = 200;
    // WM_DEVICECHANGE and its "device nodes changed" event.
    static constexpr uint32_t WM_DEVICECHANGE = 0x219;
    static constexpr intptr_t DBT_DEVNODES_CHANGED = 7;
    // Red of the not-connected text and of the warning label.
    static constexpr uint32_t NotConnectedColor = 2498529;
    // The caption of the language menu (its own text id; text 1 is the character set).
    static constexpr int TextLanguageMenu = 1104;

    // `pers` and `dm` outlive the window; `dialogs` and `clock` may be null
    // (real dialogs, the system clock).
    TFormMain(TStreamDati &dm, TPersonalisation &pers, qev::IDialogService *dialogs, qev::IClock *clock,
              QWidget *parent = nullptr);
    ~TFormMain() override;

    // ---- components
    QWidget *PanelStatusBar = nullptr;
    TPanelImage *PanelEcu = nullptr;
    TPanelImage *PanelConfig = nullptr;
    TPanelImage *PanelFirmware = nullptr;
    TPanelImage *PanelGplCng = nullptr;
    QWidget *PanelContainer = nullptr;
    QWidget *MenuWindowPanelButton = nullptr;
    TButtonImage *ButtonConfig = nullptr;
    TButtonImage *ButtonVisualizza = nullptr;
    TButtonImage *ButtonDiagnosi = nullptr;
    TButtonImage *ButtonTara = nullptr;
    TButtonImage *ButtonSalva = nullptr;
    TButtonImage *ButtonCarica = nullptr;
    TButtonImage *ButtonRiprogramma = nullptr;
    TButtonImage *ButtonTermina = nullptr;
    QWidget *PanelScroll = nullptr;
    QLabel *ImageServiceOff = nullptr;
    QLabel *ImageServiceOn = nullptr;
    QLabel *ImageServiceOnAlrt = nullptr;
    QLabel *ImageServiceOnPswd = nullptr;
    QLabel *ImageServiceOnPswdAlrt = nullptr;
    QLabel *ImageBee = nullptr;
    QLabel *LabelEsclusioneInjGas = nullptr;
    QMenuBar *MainMenu = nullptr;
    QObject *MainActionList = nullptr;
    QMenu *FormPopupMenu = nullptr;
    QSystemTrayIcon *TrayIcon = nullptr;

    // Actions.
    QAction *ActionVisualizza = nullptr;
    QAction *ActionConf = nullptr;
    QAction *ActionDiagnosi = nullptr;
    QAction *ActionEsci = nullptr;
    QAction *ActionApri = nullptr;
    QAction *ActionSalva = nullptr;
    QAction *ActionConnetti = nullptr;
    QAction *ActionDisconnetti = nullptr;
    QAction *ActionProgramma = nullptr;
    QAction *ActionBloccoNote = nullptr;
    QAction *ActionSalvaConf = nullptr;
    QAction *ActionApriConf = nullptr;
    QAction *ActionProgrammaCliente = nullptr;
    QAction *ActionResetCentralina = nullptr;
    QAction *ActionTara = nullptr;
    QAction *ActionResetDaPc = nullptr;
    QAction *ActionSalvaNote = nullptr;
    QAction *ActionFileHcf = nullptr;
    QAction *ActionFileEhcf = nullptr;
    QAction *ActionAddMarker = nullptr;

    // Menus and their items.
    QMenu *MenuFile = nullptr;
    QAction *MenuApri = nullptr;
    QAction *MenuSalva = nullptr;
    QAction *MenuBloccoNote = nullptr;
    QAction *MenuSalvaConfigNote = nullptr;
    QAction *MenuApriHcf = nullptr;
    QAction *MenuSalvaHcf = nullptr;
    QAction *MenuSalvaEhcf = nullptr;
    QAction *MenuControllaHcf = nullptr;
    QAction *MenuProgCliente = nullptr;
    QAction *N5 = nullptr;
    QAction *MenuGestisciAutorizzazioni = nullptr;
    QAction *MenuEsci = nullptr;
    QMenu *MenuCpu = nullptr;
    QAction *MenuConnetti = nullptr;
    QAction *MenuDisconnetti = nullptr;
    QAction *MenuResetCpu = nullptr;
    QMenu *MenuConfig = nullptr;
    QMenu *MenuSelLingua = nullptr;
    QMenu *MenuSelUnitaMisura = nullptr;
    QMenu *MenuUMTemperatura = nullptr;
    QAction *MenuUMCelsius = nullptr;
    QAction *MenuUMFahrenheit = nullptr;
    QMenu *MenuUMPressione = nullptr;
    QAction *MenuUMBar = nullptr;
    QAction *MenuUMPsi = nullptr;
    QMenu *MenuZoom = nullptr;
    QAction *MenuZoomDefault = nullptr;
    QAction *MenuZoomIn = nullptr;
    QAction *MenuZoomOut = nullptr;
    QMenu *MenuTipoSoftware = nullptr;
    QAction *MenuVosk = nullptr;
    QAction *MenuQirl = nullptr;
    QAction *MenuCodiciDiagnosi = nullptr;
    QMenu *MenuFirmware = nullptr;
    QAction *MenuVersioneFirmware = nullptr;
    QMenu *MenuSoftware = nullptr;
    QAction *MenuVersioneSoftware = nullptr;
    QMenu *MenuCripto = nullptr;
    QMenu *MenuPc = nullptr;
    QAction *MenuVersionePc = nullptr;
    QMenu *MenuUltimoScarico = nullptr;
    QAction *MenuDataUltimoScarico = nullptr;
    QMenu *MenuSN = nullptr;
    QAction *MenuIniettore = nullptr;
    QMenu *MenuAiuto = nullptr;
    QAction *MenuManuals = nullptr;
    QAction *N10 = nullptr;
    QAction *MenuAbout = nullptr;
    QAction *MenuAggiornaFiles = nullptr;

    // ---- state
    TMainTexts MainTexts;
    QString DataFolder;
    bool LiveViewCreated = false;
    bool FileWindowCreated = false;
    bool DiagnosisWindowCreated = false;
    TFormSplash *Splash() const { return m_splash; }

    // ---- seams for the screens built elsewhere (null / empty until they exist)
    QPointer<QWidget> ConfigScreen;        // TFormConfig
    QPointer<QWidget> DiagnosisWindow;  // TFormDiagnosi: the last one the action created
    QPointer<QWidget> LiveViewWindow;   // TFormVisualizza: the last one the live-view action created
    QPointer<QWidget> LiquidConfigScreen;  // TFormConfigLiqInj
    std::function<void()> RefreshGeneralFactorChart;  // the liquid screen's chart (kind 12)
    std::function<void()> TranslateScreens;           // the configuration screens' TranslateForm
    // An open configuration screen shows the data module's image again (after
    // the connect that a failed transfer asked for has replaced it).
    std::function<void()> ShowImageOnScreens;
    // The screens kept between showings take a zoom changed from the menu at once.
    std::function<void()> ZoomScreens;
    std::function<void()> OpenServiceDialog;          // TFormService, modal
    // The connect action; until the full one exists, a plain link-level connect.
    std::function<void()> ConnectAction;
    // The reducer pressure (bar) the auto-calibration measured, for the
    // configuration screen and the liquid-injection screen: each builds its
    // correction curve from it. Start-up sets them where the screen has it.
    std::function<void(double)> ConfigReducerPressure;
    std::function<void(double)> LiquidConfigReducerPressure;

    // ---- operations other screens call
    void EnableMainWindow();
    // The auto-calibration: the configuration screen closed, then ActionTara.
    void OpenAutocalibration();
    // The live view closed, then the configuration screen opened on its
    // autocalibration page.
    void OpenConfigAtAutocalibration();
    // Hands the pressure to every configuration screen that exists.
    void ApplyReducerPressureToConfigScreens(double pressure);
    void RefreshConfigurationInfo();
    // RefreshConfigurationInfo's panels and items, leaving the main
    // window's enabled state as it is (a screen may stand open over it).
    void RefreshConfigurationPanels();
    void RefreshStatusPanels();
    void RefreshServiceIcon();
    bool LacksParameter230();
    // The texts of the status panels, as they are shown.
    static QString FirmwareText(const QString &label, int major, int minor);
    // Added to the reprogramming's success message when the operating-time
    // counters could not be written back.
    QString HoursNotRestoredText() const;
    QString InjectorCodeLine();
    // Zoom as the window applies it: 50..200, 100 for anything unreadable.
    static int ClampZoom(int zoom);
    // The zoom the window shows for `zoom`: ClampZoom, lowered as far as the
    // window needs to fit the screen's work area (qev::FitZoom).
    int FittedZoom(int zoom) const;
    // The window should start maximised (the work area is too small).
    bool StartMaximized() const { return m_startMaximized; }
    // First show with no splash fade and no connect at idle (tests and timing).
    void SetQuietFirstShow(bool quiet) { m_quietFirstShow = quiet; }
    TStreamDati &DataModule() const { return m_dm; }
    QString AppTitle() const { return m_appTitle; }

    void InitMeasureUnitMenus();
    void TranslateAll();
    // The save question before the configuration in memory is replaced or the
    // program closes (AskSaveFirst with text 51): qev::BtnNo at once when
    // nothing is modified; Yes runs the save action first, and a save
    // cancelled in its name dialog answers qev::BtnCancel. Callers stop on
    // qev::BtnCancel only.
    [[nodiscard]] int AskSaveConfiguration();
    // The configuration dialogs' extension and filter for the ECU model, and
    // the scrambler's key handed to the data module.
    void PrepareConfigurationDialogs();
    // Runs the load and save dialog in the given mode (TFormFile's modes).
    void runFileDialog(int mode);
    const QString &ConfigurationExtension() const { return m_configExt; }
    const QString &ConfigurationFilter() const { return m_configFilter; }

    // ---- connect, disconnect and reprogramming (MainConnect.cpp, MainProgram.cpp)
    // True only while the reset from the PC runs its disconnect and connect.
    bool ResetFromPcRunning = false;
    // The identified ECU's effective model when the edition enables it, else 0.
    uint8_t GetEnabledEcuModel();
    // False when this program is older than the minimum the ECU demands; a
    // warning first when it is older than the version the ECU recommends.
    bool CheckSoftwareVersion();
    // The program's version as (major << 8) | minor; 0 for an empty text.
    static int ProgramVersionWord(const QString &fileVersion);

public slots:
    // WM_MAIN_NOTIFY: value in wParam, kind in lParam.
    void HandleEcuNotification(intptr_t wParam, intptr_t lParam);
    void HandleDeviceChange(intptr_t wParam);
    void ImageBeeClick();
    void ImageServiceClick();
    void ActionConfExecute();
    void ActionVisualizzaExecute();
    void ActionDiagnosiExecute();
    void ActionTaraExecute();
    void ActionSalvaConfExecute();
    void ActionApriConfExecute();
    void ActionApriExecute();
    void ActionSalvaExecute();
    void ActionFileEhcfExecute();
    void ActionResetDaPcExecute();
    void ActionProgrammaExecute();
    void ActionConnettiExecute();
    // NotifyRunConnect: the program's connect (see RunConnect).
    void ProgramConnect();
    void ActionDisconnettiExecute();
    void ActionEsciExecute();
    void ActionAddMarkerExecute();
    // The notification-area icon: the chart window minimised or restored.
    void TrayIconClick();
    void FormShow();
    void FormResize();
    bool FormCloseQuery();
    void FormClose();
    void ConnectOnFirstIdle();
    void LanguageItemClick(QAction *sender);
    void MenuAboutClick();
    void MenuCodiciDiagnosiClick();
    void MenuUMPressioneClick(QAction *sender);
    void MenuUMTemperaturaClick(QAction *sender);
    void MenuZoomDefaultClick();
    void MenuZoomInClick();
    void MenuZoomOutClick();
    void MenuManualsClick();
    void MenuSoftwareClick(QAction *sender);
    void MenuGestisciAutorizzazioniClick();
    void MenuAggiornaFilesClick();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    void BuildComponents();
    void BuildActions();
    void BuildMenus();
    void ApplySkin();
    void ApplyZoom();
    // Shows the window's contents (controls, fonts, menu bar) at `zoom`
    // percent of their design (ScaleToZoom), and the screens with them.
    void ScaleContents(int zoom);
    void PlaceWindow();
    void KeepInsideWorkArea();
    void LayoutStatusBar();
    void SetEcuPanel(bool connected);
    void SetLinkActions(bool connected);
    // The link's state on the status bar (ECU and firmware panels) and the
    // link actions: connected, with the ECU identified last, or not.
    void ShowLinkState(bool connected);
    void RefreshEcuInfoItems();
    QString ConfigPanelText() const;
    QString FuelPanelText() const;
    void RepaintStatusBar();
    void BuildLanguageMenus();
    void SelectStoredLanguage();
    void CloseSplash();
    int ShowMessage(const QString &text, const QString &caption, int icon, int buttons);
    bool EditionIs(int subCliCode) const;
    bool Feature(uint32_t mask) const;
    ecu::EcuLink *Link() const;
    QAction *NewAction(const char *name, const QString &caption, void (TFormMain::*slot)());
    QAction *NewItem(QMenu *menu, const char *name, const QString &caption);
    QAction *NewBoundItem(QMenu *menu, const char *name, QAction *action);
    QMenu *NewMenu(QWidget *parent, const char *name, const QString &caption);
    TButtonImage *NewButton(const char *name, int x, int y, const QString &caption, int captionLeft);
    QLabel *NewStatusPicture(const char *name, int x);
    // Connect and reprogramming helpers (MainConnect.cpp, MainProgram.cpp).
    void OfflineDefaultLoad();
    void OfflineRoad(const QString &message, bool disconnect);
    void ShowCodedError(const QString &text);
    TFormAttesa *NewWaitDialog(int clip, const QString &label, const QString &suffix);
    void CloseWaitDialog(TFormAttesa *&dialog);
    // The model settings and sensor defaults for an ECU that asks for
    // initialisation, as a row of writes: false at the first refusal.
    [[nodiscard]] bool ApplyBlankEcuSettings(int flag1);
    // Who asked for a connect: the user (Connetti, the start-up) or the
    // program (the ECU answers again after a loss that left the image no
    // longer the ECU's).
    enum class TConnectBy { User, Program };
    void RunConnect(TConnectBy by);
    // The steps of a connect (MainConnect.cpp), over one run's state.
    struct TConnectRun;
    // Each step that answers false has set how the run ends; RunConnect
    // ends it (ConnectFailed).
    [[nodiscard]] bool ConnectAcceptEcu(TConnectRun &run);
    [[nodiscard]] bool ConnectReadFirstStart(TConnectRun &run);
    [[nodiscard]] bool ConnectIdentifyAfresh(TConnectRun &run);
    void ConnectLoadDefault();
    [[nodiscard]] bool ConnectTakeConfiguration(TConnectRun &run);
    void ConnectDone(TConnectRun &run);
    void ConnectFailed(TConnectRun &run);
    bool SetUpNewEcu();
    // The steps of the reprogramming (MainProgram.cpp).
    struct TProgramKept;
    QString FirmwareDialogFilter(int *filterIndex);
    bool CheckFirmwareFileFitsBoot(const QString &fileName, ecu::BootIdentification &boot);
    bool ReadValuesKeptAcrossProgramming(const ecu::BootIdentification &boot, TProgramKept &kept);
    QByteArray LoadFirmwareImage(const QString &fileName, const ecu::BootIdentification &boot, QString *failure);
    int32_t WriteFirmware(const QByteArray &image, TFormAttesa *wait, const TProgramKept &kept);
    bool ReconnectAfterProgramming(TFormAttesa *wait, QString *failure);
    // False, with a line for each item not written back, when the ECU
    // refused the configuration or the operating-time counters.
    [[nodiscard]] bool RestoreAfterProgramming(const TProgramKept &kept, QString *notRestored);

    TStreamDati &m_dm;
    TPersonalisation &m_pers;
    qev::IDialogService *m_dialogs;
    qev::IClock *m_clock;
    QString m_appTitle;
    TFormSplash *m_splash = nullptr;
    bool m_startMaximized = false;
    bool m_firstShowDone = false;
    bool m_quietFirstShow = false;
    bool m_closing = false;
    QString m_pdfFilter;
    QString m_configExt;
    QString m_configFilter;
    int m_messagesShown = 0;  // message boxes of ShowMessage so far
    bool m_lastConnectFoundEcu = false;   // the last connect met an ECU it may work with
};
