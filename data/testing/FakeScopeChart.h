// A stand-in for the program's chart window: counts the calls the screens
// and the main window make through the chart reference, and sets itself as
// that reference while it lives.
//
//   qevtest::FakeScopeChart chart;   // ScopeChart() == &chart
//   chart.recording = true;
#pragma once

#include "ScopeChart.h"

namespace qevtest {

class FakeScopeChart : public IScopeChart {
public:
    FakeScopeChart() { SetScopeChart(this); }
    ~FakeScopeChart() override
    {
        if (ScopeChart() == this)
            SetScopeChart(nullptr);
    }

    FakeScopeChart(const FakeScopeChart &) = delete;
    FakeScopeChart &operator=(const FakeScopeChart &) = delete;

    bool IsChartVisible() const override { return visible; }
    void RequestMarker() override { ++manual; }
    void RequestAutoMarker() override { ++autoMarkers; }
    void RequestEcuMarker() override { ++ecuMarkers; }
    void StopRecording() override
    {
        ++stops;
        recording = false;
    }
    bool IsRecording() const override { return recording; }
    void TranslateCaptions() override { ++translations; }
    void ToggleMinimized() override { ++toggles; }
    void CloseChart() override { ++closes; }

    bool visible = true;
    bool recording = false;
    int manual = 0, autoMarkers = 0, ecuMarkers = 0;
    int stops = 0, translations = 0, toggles = 0, closes = 0;
};

}  // namespace qevtest
