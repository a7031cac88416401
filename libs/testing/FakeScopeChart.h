// A chart window for tests: counts the marker requests and stands as the
// program's chart (ScopeChart()) while it lives.
//
//   qevtest::FakeScopeChart chart;          // installed
//   chart.visible = false;                  // a hidden window
//   ... chart.manual, chart.autoMarkers, chart.ecuMarkers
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
    void StopRecording() override { ++stops; }

    bool visible = true;
    int manual = 0;
    int autoMarkers = 0;
    int ecuMarkers = 0;
    int stops = 0;
};

}  // namespace qevtest
