// TFormGraficoScope: the real-time chart window. While it samples it adds a
// point every 20 ms to 18 traces of live values and records every sample to
// a temporary acquisition file; the user saves the recording, or loads a
// saved one back. Markers (three kinds), a cursor that reads every trace's
// value, zoom, print and bitmap export; the traces' visibility is kept in
// OscConfig.osc of the acquisition folder.
//
// The window is the program's chart (IScopeChart): it sets the program-wide
// reference when built and clears it when it goes; it deletes itself when
// closed. Files of the class: GraficoScope.cpp (construction, layout, window
// events, settings panel), GraficoScopeRecording.cpp (sampling and the
// recording), GraficoScopeFiles.cpp (load and save), GraficoScopeMarkers.cpp
// (markers, cursor, zoom, print, export, trace settings).
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "IniFile.h"
#include "MeasureUnit.h"
#include "ScopeChart.h"
#include "ScopeChartView.h"
#include "ScopeFileUtility.h"
#include "ScopeMarkers.h"
#include "TraceSettings.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPrinter;
class QProgressBar;
class QTimer;
class TButtonImage;
class TNumericEdit;
class TPanelImage;
class TRangeBalloon;
class TShape;
class TStreamDati;
struct TAcquisitionLine;

namespace qev {
class IDialogService;
}

class TFormGraficoScope : public QWidget, public IScopeChart {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 1008;
    static constexpr int ClientHeight = 689;
    static constexpr int LineSeriesCount = 18;
    static constexpr int SeriesCount = 26;
    // Bar series of the markers (upper, lower) by kind, and of the cursor.
    static constexpr int SeriesMarkersPosIndex = 18;
    static constexpr int SeriesCursorePosIndex = 20;
    static constexpr int SeriesAutoMarkersPosIndex = 22;
    static constexpr int SeriesEcuMarkersPosIndex = 24;
    // Texts of our own beyond the design's.
    static constexpr int TextRecordingNotWritten = 1110;
    static constexpr int TextNotAvailable = 118;
    static constexpr int TextSaveFailed = 1111;
    static constexpr int TextExportFailed = 1112;
    static constexpr int TextCannotReplace = 1105;
    static constexpr int TextOverwrite = 1106;

    // `dm` outlives the window; `dialogs` null: the widget dialogs. `owner`
    // (the main window) lends the window its place and state when shown; the
    // window is a top-level window of its own that deletes itself when
    // closed. `folder` is the main window's data folder; a non-empty
    // `fileName` loads that recording. Sets the program's chart reference to
    // this window.
    TFormGraficoScope(TStreamDati &dm, qev::IDialogService *dialogs, QWidget *owner, const QString &folder,
                      const QString &fileName);
    ~TFormGraficoScope() override;

    // The live view's chart button: a new window for live sampling unless the
    // referenced one is visible; shown, without a modal loop.
    static TFormGraficoScope *OpenLiveChart(TStreamDati &dm, qev::IDialogService *dialogs, QWidget *owner,
                                            const QString &folder);

    // ---- components (design names)
    QMenuBar *MainMenu = nullptr;
    TPanelImage *PanelChart = nullptr;
    QWidget *ChartDrt = nullptr;
    QWidget *PanelBottom = nullptr;
    QWidget *PanelControlli = nullptr;
    TButtonImage *ButtonRunStop = nullptr;
    TButtonImage *ButtonSaveFile = nullptr;
    TButtonImage *ButtonLoadFile = nullptr;
    TButtonImage *ButtonPrint = nullptr;
    TButtonImage *ButtonEsporta = nullptr;
    TButtonImage *ButtonEsci = nullptr;
    TButtonImage *ButtonZoomIn = nullptr;
    TButtonImage *ButtonZoomOut = nullptr;
    TButtonImage *ButtonPrevMarker = nullptr;
    TButtonImage *ButtonNextMarker = nullptr;
    TButtonImage *ButtonRimuoviCursore = nullptr;
    TPanelImage *PanelParametriOscilloscopio = nullptr;
    QLabel *LabelMinRange = nullptr;
    TNumericEdit *EditMinRange = nullptr;
    QLabel *LabelMaxRange = nullptr;
    TNumericEdit *EditMaxRange = nullptr;
    QLabel *LabelResolution = nullptr;
    TNumericEdit *EditResolution = nullptr;
    QLabel *LabelUnitaRisoluzioneQIRL = nullptr;
    QCheckBox *CheckAutoRange = nullptr;
    QCheckBox *CheckLegend = nullptr;
    QCheckBox *CheckAutoMarker = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QLabel *LabelProgress = nullptr;
    TShape *ShapeQIRL = nullptr;
    TRangeBalloon *BalloonHint = nullptr;
    QTimer *Timer = nullptr;
    QObject *ScopeActionList = nullptr;
    QAction *ActionAddMarker = nullptr;
    QAction *ActionZoomIn = nullptr;
    QAction *ActionZoomOut = nullptr;
    QAction *ActionUndoZoom = nullptr;
    QAction *ActionNextMarker = nullptr;
    QAction *ActionPreviousMarker = nullptr;
    QAction *ActionRimuoviCursore = nullptr;
    QAction *ActionApriHelp = nullptr;
    QAction *ActionTestEcuMarker = nullptr;
    QMenu *MenuZoom = nullptr;
    QAction *MenuZoomIn = nullptr;
    QAction *MenuZoomOut = nullptr;
    QAction *MenuUndoZoom = nullptr;
    QMenu *MenuMarker = nullptr;
    QAction *MenuPreviousMarker = nullptr;
    QAction *MenuMarkerSuccessivo = nullptr;
    QAction *MenuRimuoviMarker = nullptr;
    QAction *MenuRimuoviCursore = nullptr;
    QAction *MenuHelp = nullptr;

    // The chart behind its interface; series indexes as in the design.
    IScopeChartView &Chart() const { return *m_chart; }

    // ---- state
    QString AcquisitionFolder;
    QString StartCaption, StopCaption;
    int ResolutionSeconds = 30;
    double CursorTime = -1.0;
    bool CursorDragging = false;
    std::array<double, LineSeriesCount> SeriesFactors{};
    std::array<QString, LineSeriesCount> SeriesUnits;
    QStringList SeriesTitles;
    TQevIniFile TraceSettings;
    // Pending marker requests of the next sample (manual, automatic, ECU event).
    std::array<bool, kScopeMarkerKinds> MarkerRequests{};
    uint32_t InterfaceColour = 0;
    TScopeFileUtility &FileUtility() { return m_file; }
    const TScopeMarkers &Markers() const { return m_markers; }
    const TScopeZoom &Zoom() const { return m_zoom; }
    QString TraceSettingsFileName() const;

    // ---- operations
    void TranslateCaptions() override;
    void ApplySkin();
    void ApplyRegistryZoom();
    void StartAcquisition();
    void StopAcquisition();
    // False when the file was refused (the message was shown); what was read
    // before a refused line stays on the chart.
    bool LoadAcquisitionFile(const QString &fileName);

    // ---- markers, cursor and zoom
    void ResetMarkerState();
    void ClearMarkerLists();
    void AddMarkerTime(double seconds);
    void AddMarkerKind(int kind);
    void EnableMarkerNavigation(bool on);
    void EnableCursorRemoval(bool on);
    void RescaleMarkers();
    void RescaleCursor();
    void PlaceCursor(int pixelX);
    void ShowCurrentMarker();
    void LoadTraceSettings();
    void CompleteTraceSettings();
    void SaveTraceSettings();

    // ---- IScopeChart
    bool IsChartVisible() const override { return isVisible(); }
    void RequestMarker() override;
    void RequestAutoMarker() override;
    void RequestEcuMarker() override;
    void StopRecording() override;
    bool IsRecording() const override { return m_recording; }
    void ToggleMinimized() override;
    void CloseChart() override;

    // The print dialog: true to print, with the printer set up and *copies
    // the number of copies (tests answer without a dialog).
    std::function<bool(QPrinter &printer, int *copies)> PrintSetup;
    // The marker legend (modal); tests replace it.
    std::function<void()> OpenHelp;

public slots:
    void ButtonRunStopClick();
    void ImageSaveFile0Click();
    void ButtonLoadFileClick();
    void TimerTimer();
    void CheckLegendClick();
    void CheckAutoRangeClick();
    void CheckAutoMarkerClick();
    void ButtonEsciClick();
    void ActionAddMarkerExecute();
    void ActionZoomInExecute();
    void ActionZoomOutExecute();
    void ActionUndoZoomExecute();
    void ActionNextMarkerExecute();
    void ActionPreviousMarkerExecute();
    void ActionRimuoviCursoreExecute();
    void ActionApriHelpExecute();
    void ButtonPrintClick();
    void ButtonEsportaClick();
    void ChartDrtZoom();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void BuildComponents();
    void BuildSeries();
    void BuildActionsAndMenu();
    void FormResize();
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void EditRangeKeyPress();
    void EditResolutionKeyPress();
    // The range balloon of the two value-axis edits: their stored limits.
    void EditMaxRangeEnter(TNumericEdit *edit);
    void EditMaxRangeExit(TNumericEdit *edit);
    void SetValueAxisFromEdits();
    void ClearAllSeries();
    void DrawMarker(int kind, double time, bool addToLists);
    void RemoveCursor();
    void BeginLoadProgress();
    void StepLoadProgress(int percent);
    void EndLoadProgress();
    // The user's display units, as the chart plots them.
    struct TPlotUnits {
        bool psi = false;
        bool fahrenheit = false;
    };
    TPlotUnits PlotUnits() const;
    // Plotted values of one sample (display units) for series 0..17, the
    // value of series i into out[i * stride].
    void PlotSample(const ScopeSample &s, TPlotUnits units, bool secondBank, double *out, size_t stride = 1) const;
    // The live values and packet 8 into `s` (its time too); false, and
    // nothing read, while the link is down.
    bool ReadSample(ScopeSample &s);
    void ReportRecordingFailure();
    QString Text(int id) const;
    // `defaultButton`: the button Enter presses (0: the box's own choice).
    int ShowMessage(const QString &text, const QString &caption, int icon, int buttons, int defaultButton = 0);
    std::array<bool, kTraceCount> CurrentVisibility() const;
    void ApplyVisibility(const std::array<bool, kTraceCount> &visible);
    TButtonImage *NewButton(QWidget *parent, const char *name, const QString &caption, const QRect &r);

    TStreamDati &m_dm;
    QPointer<QWidget> m_owner;
    std::unique_ptr<qev::IDialogService> m_ownDialogs;
    qev::IDialogService *m_dialogs;
    std::unique_ptr<IScopeChartView> m_chart;
    TScopeFileUtility m_file;
    TScopeMarkers m_markers;
    TScopeZoom m_zoom;
    bool m_recording = false;
    bool m_failureReported = false;
    bool m_ticking = false;
    bool m_closed = false;
    qint64 m_startTick = 0;
    int m_elapsedMs = 0;
    double m_time = 0;
    int32_t m_packetLength = 0;
    QString m_messageBadFile, m_messageNotVersion4;
    bool m_settingsFileUsable = true;
};
