// The diagnosis screen TFormDiagnosi: the ECU's stored faults with their
// clearing and the two diagnosis-enable flags, the gas and petrol operating
// times, the petrol-injector signals, the gas-injector cut-out with the
// injection time of every injector, and the fuel panel with the manual switch
// between gas and petrol.
//
// The main window creates one instance per use and shows it (not modally);
// the screen polls live packet 1 and stops the data module's link timer while
// open, and gives both back when it closes. Two timers run on the main
// thread: the keep-alive `Timer` (3000 ms) and `TimerTempi` (50 ms, the
// injection times). Every tick stops its timer first; while a handler talks
// to the ECU (or a box is open) no tick runs. Nothing is written to the ECU by
// showing the screen: only a click of the user writes.
//
// Files of the class: Diagnosi.cpp (creation, show and close, the refresh,
// the keep-alive tick, operating times and fuel switch), DiagnosiFaults.cpp
// (fault list, clearing, enable flags), DiagnosiInjectors.cpp (the injector
// panels and their injection times). The decisions without widgets are in
// DiagnosiRules.h.
#pragma once

#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "DiagnosiRules.h"

class QAction;
class QCheckBox;
class QComboBox;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TButtonImage;
class TPanelImage;
class TStreamDati;

namespace qev {
class IDialogService;
}

// A picture that reports a click as a button does (the design's clickable
// images; controls/PictureClick.h).
class TDiagnosiImage : public QLabel {
    Q_OBJECT
public:
    explicit TDiagnosiImage(QWidget *parent = nullptr);
signals:
    void clicked();
};

class TFormDiagnosi : public QWidget {
    Q_OBJECT
public:
    // `dialogs`: the message boxes and the hourglass (null: the data module's).
    explicit TFormDiagnosi(TStreamDati &dm, QWidget *owner = nullptr, qev::IDialogService *dialogs = nullptr);
    ~TFormDiagnosi() override;

    // ---- controls (design names)
    TPanelImage *PanelDiagnosi = nullptr;
    QTreeWidget *ListDiagnosi = nullptr;
    QComboBox *ComboAzione = nullptr;
    QLabel *ImageDiagnosi = nullptr;
    TButtonImage *ButtonAzzeraErrori = nullptr;
    TButtonImage *ButtonAzzeraTempi = nullptr;
    TButtonImage *ButtonExit = nullptr;
    TPanelImage *PanelAbilita = nullptr;
    QCheckBox *CheckDiagnosi = nullptr;
    QCheckBox *CheckDiagnosis = nullptr;

    TPanelImage *PanelTempi = nullptr;
    QLabel *LabelTempi = nullptr;
    QLabel *ImageGasFuel = nullptr, *ImagePetrolFuel = nullptr;
    QLabel *ImageTempoGas = nullptr, *ImageTempoBenzina = nullptr;
    QLabel *LabelTGas = nullptr, *LabelTBenz = nullptr;
    QLabel *LabelTempoGas = nullptr, *LabelTempoBenzina = nullptr;

    TPanelImage *PanelIniettori = nullptr;
    QLabel *LabelIniettori = nullptr, *Label12 = nullptr, *Label13 = nullptr, *LabelInjBenz = nullptr;
    QLabel *LabelOk = nullptr, *LabelErrore = nullptr;
    TPanelImage *PanelEsclusione = nullptr;
    QLabel *LabelEsclusione = nullptr, *LabelOn = nullptr, *LabelOff = nullptr, *LabelInjGas = nullptr;

    // One row of each injector panel per position A, B, C, D, E, F, G, H, I, L.
    struct TPetrolRow {
        QLabel *LabelInj = nullptr, *ImageInj = nullptr;
        QLabel *ImageWhiteOk = nullptr, *ImageWhiteKo = nullptr, *ImageOk = nullptr, *ImageKo = nullptr;
        QLabel *ImageTimeInj = nullptr, *LabelTimeInj = nullptr;
    };
    struct TGasRow {
        QLabel *Label = nullptr, *Image = nullptr;
        TDiagnosiImage *ImageWhiteOn = nullptr, *ImageWhiteOff = nullptr, *ImageOn = nullptr, *ImageOff = nullptr;
        QLabel *ImageTime = nullptr, *LabelTime = nullptr;
    };
    std::array<TPetrolRow, diagnosi::kPositionCount> PetrolRows{};
    std::array<TGasRow, diagnosi::kPositionCount> GasRows{};

    TPanelImage *PanelFuel = nullptr;
    TDiagnosiImage *ImageGasFuel2 = nullptr, *ImagePetrolFuel2 = nullptr;
    QLabel *LabelCutoff = nullptr;
    QLabel *ImageRiserva = nullptr, *ImageUnQuarto = nullptr, *ImageDueQuarti = nullptr, *ImageTreQuarti = nullptr,
           *ImageQuattroQuarti = nullptr;

    QTimer *Timer = nullptr;       // keep-alive, 3000 ms
    QTimer *TimerTempi = nullptr;  // injection times, 50 ms
    QObject *ScopeActionList = nullptr;
    QAction *ActionAddMarker = nullptr;  // F12

    // ---- state
    std::array<int, diagnosi::kFaultByteCount> FaultBytes{};
    std::array<int, diagnosi::kFaultByteCount> PreviousFaultBytes{};
    QStringList FaultTextList;
    bool ForceFullRefresh = false;
    uint8_t StatusByte = 0;
    uint8_t LevelByte = 0;
    bool FourInjectorLayout = false;
    // The window whose state and place the screen copies when shown.
    QWidget *OwnerWindow = nullptr;
    // Runs at the end of FormClose (the main window enables itself again).
    std::function<void()> OnClosed;

    // ---- handlers
    void FormShow();
    void FormActivate();
    void FormClose();
    void RefreshDiagnosis();
    int RemapInjectorMask(int mask);
    void ButtonAzzeraErroriClick();
    void CheckDiagnosiClick();
    void CheckDiagnosisClick();
    // Enter on either enable box clicks it.
    bool CheckDiagnosiKeyPress(QCheckBox *box, int key);
    void TimerTimer();
    void TimerTempiTimer();
    void ButtonAzzeraTempiClick();
    void ImageOnClick(int tag);
    void ImageOffClick(int tag);
    void ButtonSwitchClick();
    void ImagePetrolFuel2MouseEnter();
    void ImagePetrolFuel2MouseLeave();
    void ActionAddMarkerExecute();
    void ButtonExitClick();

    // The row of fault index `k`, or null.
    QTreeWidgetItem *FaultRow(int k) const;
    bool IsActivated() const { return m_activated; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The screen's controls, panel by panel: the fault list, the buttons,
    // the enable flags, the operating times and the fuel panel.
    void buildControls();
    void buildFaultList();
    void buildButtons();
    void buildEnablePanel();
    void buildTimesPanel();
    void buildFuelPanel();
    void buildInjectorPanels();
    void translate();
    QString text(int id) const;
    bool isConnected() const;
    void setUpPositions();
    void setUpCutOutPanel();
    void setUpOperatingTimes();
    void updateFuelPanel();
    void updateInjectorCaptions();
    void updateCutOutIndicators();
    void updatePetrolSignalIndicators();
    // The link is down: both injector panels' indicators hidden.
    void showLinkGone();
    void showOperatingTimes();
    // A raw read of parameter `id` through the link (8-bit, or 16-bit with
    // `word`); 0 when it failed.
    int32_t readRaw(int id, bool word, int32_t *status = nullptr) const;
    void cutOutClick(int tag, bool off);
    void showTimes(int packet, bool petrol, bool connected);
    qev::IDialogService &dialogs() const;

    TStreamDati &m_dm;
    qev::IDialogService *m_dialogs;
    bool m_activated = false;
    bool m_closed = false;
    // Held while a handler talks to the ECU or a box is open: no tick runs.
    bool m_busy = false;
    bool m_timesRead = false;  // one of this tick's packet reads answered
    QString m_activeText;      // text 240
    QString m_resetQuestion;   // text 241
    QString m_keptText;        // text 239
};
