// The chart's marker, cursor and zoom rules as plain code: the marker lists
// with their bar heights, navigation between markers, the cursor's snap to a
// sample and its value text, and the percentage zoom's steps.
#pragma once

#include <QString>
#include <functional>
#include <vector>

// Marker kinds, in the order of the recording's marker columns.
enum TScopeMarkerKind : int { MarkerManual = 0, MarkerAuto = 1, MarkerEcu = 2 };
inline constexpr int kScopeMarkerKinds = 3;

class TScopeMarkers {
public:
    // Times (seconds) and kinds of the markers, in the order drawn.
    const std::vector<double> &Times() const { return m_times; }
    const std::vector<int> &Kinds() const { return m_kinds; }
    int Count() const { return int(m_times.size()); }
    int CurrentIndex() const { return m_current; }
    int Top() const { return m_top; }
    int Bottom() const { return m_bottom; }

    // ClearMarkerLists: both lists emptied.
    void Clear();
    // ResetMarkerState: heights from the value axis (truncated), the stored
    // extents 0, no marker centred. The pending requests are the window's.
    void Reset(double axisMin, double axisMax);
    void Add(double time, int kind)
    {
        AddTime(time);
        AddKind(kind);
    }
    void AddTime(double time) { m_times.push_back(time); }
    void AddKind(int kind) { m_kinds.push_back(kind); }
    // RescaleMarkers' heights: top the larger of the axis maximum and the
    // highest value shown, bottom the larger of the axis minimum and the
    // lowest, each truncated toward zero. True when the bars must be drawn
    // again (the top rose above, or the bottom fell below, the stored ones).
    bool Rescale(double axisMin, double axisMax, bool haveValues, double lowest, double highest);
    // Next and previous marker: the index to centre (-1: none).
    int Next();
    int Previous();

private:
    std::vector<double> m_times;
    std::vector<int> m_kinds;
    int m_current = -1;
    int m_top = 0, m_bottom = 0;
    int m_storedTop = 0, m_storedBottom = 0;
};

// The time axis centred on `time`, keeping its width.
void CentreTimeAxis(double time, double &axisMin, double &axisMax);

// The sample the cursor goes to for time t over `count` ascending sample
// times: the nearer of the two around t (the later one at a tie); before
// the first sample the first, after the last the last; -1 with no samples.
int SnapCursor(const std::function<double(int)> &timeAt, int count, double t);

// A series' value at the cursor as its title shows it: the plotted value
// times the factor, cut down to hundredths, as a plain number.
QString CursorValueText(double plotted, double factor);

// The percentage zoom of the zoom buttons.
class TScopeZoom {
public:
    int Percent() const { return m_percent; }
    bool OutArmed() const { return m_outArmed; }
    // Zoom in: the percentage to apply (110, 120, 130 ...).
    int In();
    // Zoom out: the new percentage (90, 80 ... down to 10); `apply` tells
    // whether the chart zooms by it (not while armed).
    int Out(bool &apply);
    // The view grew past the marker bars: back to 100 and armed again.
    void Rearm();
    // A zoom by mouse.
    void MouseZoomed() { m_outArmed = false; }

private:
    int m_percent = 100;
    bool m_outArmed = true;
};
