/*
 * Does the arithmetic behind the chart's markers, cursor and zoom buttons and draws nothing.
 * TScopeMarkers keeps the marker lists, the bar heights and the index that Next() and Previous()
 * move. Clear() empties just the lists, so Reset() is needed to put that index back to -1.
 * TScopeZoom keeps its own percentage, and the free functions hold no state.
 */
#include "ScopeMarkers.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {
int truncated(double v)
{
    if (!std::isfinite(v))
        return 0;
    // The clamp stays inside int, as converting a larger double would be undefined.
    return int(std::clamp(v, -2.0e9, 2.0e9));
}
}  // namespace

void TScopeMarkers::Clear()
{
    m_times.clear();
    m_kinds.clear();
}

void TScopeMarkers::Reset(double axisMin, double axisMax)
{
    m_top = truncated(axisMax);
    m_bottom = truncated(axisMin);
    m_storedTop = m_storedBottom = 0;
    m_current = -1;
}

bool TScopeMarkers::Rescale(double axisMin, double axisMax, bool haveValues, double lowest, double highest)
{
    const int top = truncated(haveValues ? std::max(axisMax, highest) : axisMax);
    const int bottom = truncated(haveValues ? std::max(axisMin, lowest) : axisMin);
    m_top = top;
    m_bottom = bottom;
    // Both stored extents change together. After Reset(), a top of 12.7 gives 12 > 0 and true; the
    // same values again give false.
    if (top > m_storedTop || bottom < m_storedBottom) {
        m_storedTop = top;
        m_storedBottom = bottom;
        return true;
    }
    return false;
}

int TScopeMarkers::Next()
{
    if (m_times.empty())
        return -1;
    if (m_current < Count() - 1)
        ++m_current;
    return m_current;
}

int TScopeMarkers::Previous()
{
    if (m_times.empty())
        return -1;
    if (m_current > 0)
        --m_current;
    else if (m_current == -1)
        m_current = 0;
    return m_current;
}

void CentreTimeAxis(double time, double &axisMin, double &axisMax)
{
    const double half = (axisMax - axisMin) * 0.5;
    axisMin = time - half;
    axisMax = time + half;
}

int SnapCursor(const std::function<double(int)> &timeAt, int count, double t)
{
    if (count <= 0)
        return -1;
    if (t <= timeAt(0))
        return 0;
    if (t >= timeAt(count - 1))
        return count - 1;
    // The first pair i, i + 1 with time(i) <= t <= time(i + 1).
    int lo = 0, hi = count - 1;
    // Keeps timeAt(lo) <= t < timeAt(hi), which the early returns establish, so lo + 1 is a valid
    // index afterwards.
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (timeAt(mid) <= t)
            lo = mid;
        else
            hi = mid;
    }
    // Equal times: the first pair that holds t.
    while (lo > 0 && timeAt(lo - 1) <= t && timeAt(lo) >= t)
        --lo;
    // A tie (to the rounding of the times) goes to the later sample.
    const double before = t - timeAt(lo), after = timeAt(lo + 1) - t;
    const double tie = (timeAt(lo + 1) - timeAt(lo)) * 1e-9;
    return before >= after - tie ? lo + 1 : lo;
}

QString CursorValueText(double plotted, double factor)
{
    // The 1e-9 keeps a product just under a whole hundredth from losing one. Negative values go
    // down as well: -1.234 gives -1.24.
    const double v = std::floor(plotted * factor * 100 + 1e-9) * 0.01;
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(v == 0 ? 0.0 : v, 'g', 12);
}

int TScopeZoom::In()
{
    m_percent = std::max(m_percent, 100) + 10;
    return m_percent;
}

int TScopeZoom::Out(bool &apply)
{
    // Stepping out after 130 starts from 100 and gives 90; the percentage moves even while armed.
    m_percent = std::min(m_percent, 100) - 10;
    if (m_percent <= 0)
        m_percent = 10;
    apply = !m_outArmed;
    return m_percent;
}

void TScopeZoom::Rearm()
{
    m_percent = 100;
    m_outArmed = true;
}
