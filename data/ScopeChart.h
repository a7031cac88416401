#pragma once

#include <functional>

// The program's single chart window, as the screens that mark moments on it
// and the main window see it. The live view sets the reference when it creates
// the chart window and clears it when the window goes; every caller tests it
// (nullptr: no chart window exists).
class IScopeChart {
public:
    virtual ~IScopeChart();

    // The chart window exists and is shown.
    virtual bool IsChartVisible() const = 0;
    // Manual marker (F12 on any screen): the chart applies its own guards.
    virtual void RequestMarker() = 0;
    // Automatic marker after a change of calibration.
    virtual void RequestAutoMarker() = 0;
    // ECU-event marker (extra injection, enrichment filter, petrol contribution).
    virtual void RequestEcuMarker() = 0;
    // Ends a running recording (before the ECU is reprogrammed).
    virtual void StopRecording() = 0;
    // A recording runs (from its start to its stop).
    virtual bool IsRecording() const { return false; }
    // Sets every text of the chart window again (language change).
    virtual void TranslateCaptions() {}
    // Minimised -> normal, else minimised (the notification-area icon).
    virtual void ToggleMinimized() {}
    // Closes the chart window (the program ends; a recording is stopped first).
    virtual void CloseChart() {}
};

IScopeChart *ScopeChart();
void SetScopeChart(IScopeChart *chart);
// Called whenever the reference changes (the main window shows its
// notification-area icon while a chart window exists); nullptr: nobody.
void SetScopeChartObserver(std::function<void(IScopeChart *)> observer);
