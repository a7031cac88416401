// The live-view window TFormVisualizza: every 50 ms the rpm dial, injection
// times, pressures, battery, pump drive, thermometers, lambda bars, the fuel
// panel with the tank level, the OBD state and fuel trims, and the
// nozzle-sizing marker; the fuel picture switches between gas and petrol.
//
// Mode 0 shows live values; mode 1 is the same window for the ECU's
// auto-calibration, whose controls are built here hidden. The main window
// creates one instance per use. While open, the window polls live packet 1
// and holds the data module's link timer; closing gives both back. The tick
// stops its timer first and never re-enters. While the link is down every
// live value shows as not available, and a lost link is tried again (the
// data module's KeepLinkUp) until the values come back.
//
// Files of the class: VisualizzaCreation.cpp (the panels and the set-up at
// creation), visualizza.cpp (texts, show and close, the tick, fuel switch),
// VisualizzaAutocalibration.cpp (mode 1's calibration). The decisions
// without widgets are in VisualizzaRules.h.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <functional>

#include "AutocalibrationRules.h"
#include "VisualizzaRules.h"

class QAction;
class QCheckBox;
class QProgressBar;
class QTimer;
class TButtonImage;
class TPanelImage;
class TShape;
class TStreamDati;

namespace ecu {
class EcuLink;
}
namespace qev {
class IDialogService;
}

// A picture that reports a left click.
class TVisualizzaImage : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

class TFormVisualizza : public QWidget {
    Q_OBJECT
public:
    TFormVisualizza(TStreamDati &dm, int mode, qev::IDialogService *dialogs = nullptr, QWidget *owner = nullptr);
    ~TFormVisualizza() override;

    // ---- panels and controls (design names)
    TPanelImage *PanelTemp = nullptr, *PanelGiri = nullptr, *PanelData = nullptr, *PanelDimUgelli = nullptr,
                *PanelCorrettori = nullptr, *PanelFuel = nullptr, *PanelLambda = nullptr;
    TPanelImage *PanelMessage = nullptr, *PanelProgressBar = nullptr, *PanelCalibrazioneAvanzata = nullptr;
    QLabel *ImageVisualizza = nullptr, *ImageAutotaratura = nullptr;
    TButtonImage *ButtonAvvia = nullptr, *ButtonOscilloscopio = nullptr, *ButtonExit = nullptr;
    QCheckBox *CheckCalibrazioneAvanzata = nullptr;
    QLabel *LabelOperazione = nullptr, *LabelNota = nullptr;  // in PanelMessage
    QProgressBar *ProgressBar = nullptr;                      // in PanelProgressBar, 0..100

    // Thermometers.
    QLabel *LabelTRid = nullptr, *LabelTGas = nullptr, *LabTRid = nullptr, *LabTGas = nullptr;
    QLabel *ImageTRid = nullptr, *ImageTGas = nullptr, *ImageTRidFahrenheit = nullptr, *ImageTGasFahrenheit = nullptr;
    QLabel *ShapeTRid = nullptr, *ShapeTGas = nullptr;
    // Dial.
    QLabel *ImageGiri = nullptr, *LabelGiri = nullptr, *LabelScalaGiri = nullptr;
    // Values.
    QLabel *LabelTIniez = nullptr, *LabTIniez = nullptr, *LabTIniez2 = nullptr, *ImageTInjGas = nullptr,
           *ImageTInjGas2 = nullptr, *LabelUnitaTIniez = nullptr;
    QLabel *LabelTIniezBenz = nullptr, *LabTIniezBenz = nullptr, *LabTIniezBenz2 = nullptr, *ImageTInjBenz = nullptr,
           *ImageTInjBenz2 = nullptr, *LabelUnitaTIniezBenz = nullptr;
    QLabel *LabelPressione = nullptr, *LabPressione = nullptr, *ImagePressGas = nullptr, *LabelUnitaPressione = nullptr;
    QLabel *LabelMap = nullptr, *LabMap = nullptr, *ImageMap = nullptr, *LabelUnitaMap = nullptr;
    QLabel *LabelVBatt = nullptr, *LabVBatt = nullptr, *ImageVBatt = nullptr, *LabelUnitaVBatt = nullptr;
    QLabel *LabelPWM = nullptr, *LabPWM = nullptr, *ImagePWM = nullptr, *LabelUnitaPWM = nullptr;
    // Nozzle sizing.
    QLabel *LabelDimensionamento = nullptr, *ImageBarUgelli = nullptr, *ShapePosUgelli = nullptr;
    QLabel *LabelGrandi = nullptr, *LabelCorretti = nullptr, *LabelPiccoli = nullptr;
    // OBD and trims.
    QLabel *LabelStatusObd = nullptr, *ImageObdOk = nullptr, *ImageObdKo = nullptr, *ImageObdInfo = nullptr,
           *ImageObdError = nullptr, *LabelOpenLoop = nullptr;
    QLabel *LabelCorrSlow = nullptr, *LabelCorrFast = nullptr, *LabelOxigen = nullptr, *LabelUnitOxigen = nullptr;
    QLabel *LabCorrSlow0 = nullptr, *LabCorrFast0 = nullptr, *LabOxigen0 = nullptr;
    QLabel *LabCorrSlow1 = nullptr, *LabCorrFast1 = nullptr, *LabOxigen1 = nullptr;
    QLabel *ImageCorrSlow0 = nullptr, *ImageCorrFast0 = nullptr, *ImageOxigen0 = nullptr;
    QLabel *ImageCorrSlow1 = nullptr, *ImageCorrFast1 = nullptr, *ImageOxigen1 = nullptr;
    // Fuel.
    TVisualizzaImage *ImageGasFuel = nullptr, *ImagePetrolFuel = nullptr;
    QLabel *LabelCutoff = nullptr, *ImageError = nullptr;
    QLabel *ImageRiserva = nullptr, *ImageUnQuarto = nullptr, *ImageDueQuarti = nullptr, *ImageTreQuarti = nullptr,
           *ImageQuattroQuarti = nullptr;
    // Lambda.
    QLabel *LabelLambda = nullptr, *ImageLambda = nullptr, *ShapeLambda = nullptr, *LabLambda = nullptr,
           *LabelLambdaMin = nullptr, *LabelLambdaMax = nullptr;
    QLabel *LabelLambda2 = nullptr, *ImageLambda2 = nullptr, *ShapeLambda2 = nullptr, *LabLambda2 = nullptr,
           *LabelLambda2Min = nullptr, *LabelLambda2Max = nullptr;

    QTimer *Timer = nullptr;  // 50 ms
    QObject *ScopeActionList = nullptr;
    QAction *ActionAddMarker = nullptr;  // F12

    // ---- state
    const int ViewMode;
    bool PumpLayout = false;
    visualizza::TLambdaScale LambdaScale{0.0, 1.0};
    double LambdaThreshold = 0;
    bool LambdaInverted = false;
    int FullBarWidth = 0;
    int FullThermometerHeight = 0;
    int LastRpm = 0;
    int Rpm = 0;
    bool RepaintFlag = true;
    int TickCounter = 0;
    uint32_t InterfaceColour = 2498529;
    int NeedleDraws = 0;  // how often the needle was drawn
    QWidget *OwnerWindow = nullptr;
    // The main window's data folder (the chart's recordings).
    QString DataFolder;
    std::function<void()> OnClosed;
    // Auto-calibration (mode 1): autocal::TCalibrationState.
    int CalibrationState = autocal::csIdle;
    // Parameter 150 (truncated) at creation: phase 2's rpm when the ECU's
    // own value cannot be read.
    int CalibrationRpm = 0;
    // The main window's OpenConfigAtAutocalibration (called once the click
    // that armed the advanced calibration has returned) and
    // ApplyReducerPressureToConfigScreens (bar).
    std::function<void()> OnOpenConfigAtAutocalibration;
    std::function<void(double)> OnReducerPressure;

    // ---- handlers and helpers
    void ApplySkin();
    void ApplyZoom();
    void TranslateTexts();
    void ApplyMeasureUnits();
    void DrawRpmNeedle(int rpm, bool draw);
    void ShowReducerTemperature(double celsius);
    void ShowGasTemperature(double celsius);
    void FormShow();
    void FormPaint();
    void FormClose();
    void TimerTimer();
    void ButtonSwitchClick();
    void ButtonOscilloscopioClick();
    void ButtonExitClick();
    void ActionAddMarkerExecute();
    // Auto-calibration.
    void ButtonAvviaClick();
    void AvviaCalibrazioneStandard();
    void AvviaCalibrazioneAvanzata();
    void CheckCalibrazioneAvanzataClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void build();
    QString text(int id) const;
    bool isConnected() const;
    void showThermometer(double celsius, QLabel *shape, QLabel *label, int bottom);
    void showLiveValues();
    void showNoLiveValues();
    // A value's text, or the "not available" text (118) for one not read.
    QString valueText(bool available, const QString &text) const;
    void placeNozzleMarker();
    qev::IDialogService &dialogs() const;
    ecu::EcuLink *link() const;
    // Auto-calibration steps; each runs with the tick held.
    void showCalibrationButtons();
    [[nodiscard]] bool sendCalibrationCommand(int command, uint8_t *bytes, int dataLength, int32_t *replyLength, int capacity);
    void stopCalibrationAndReconnect();
    void pollCalibration();
    void finishCalibration();
    void abortCalibrationOnFault();
    void showCalibrationEnded();
    void resetAdvancedCalibrationButtons();

    TStreamDati &m_dm;
    qev::IDialogService *m_dialogs;
    QPixmap m_dial;
    int m_ridBottom = 0, m_gasBottom = 0;
    int m_needleRpm = -1;
    bool m_busy = false;
    bool m_closed = false;
    QString m_voltUnit, m_tempSuffix, m_pressureUnit, m_msUnit, m_notAvailable;
};
