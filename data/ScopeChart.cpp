/*
 * Holds the one chart reference and tells a single observer when it changes, including when the
 * registered chart is destroyed.
 */
#include "ScopeChart.h"

#include <utility>

namespace {
IScopeChart *g_scopeChart = nullptr;
std::function<void(IScopeChart *)> &observer()
{
    // Built on first use, so it exists whenever the setter is called.
    static std::function<void(IScopeChart *)> o;
    return o;
}
}  // namespace

IScopeChart::~IScopeChart()
{
    if (g_scopeChart == this)
        SetScopeChart(nullptr);
}

IScopeChart *ScopeChart()
{
    return g_scopeChart;
}

void SetScopeChart(IScopeChart *chart)
{
    if (g_scopeChart == chart)
        return;
    g_scopeChart = chart;
    if (observer())
        observer()(chart);
}

void SetScopeChartObserver(std::function<void(IScopeChart *)> o)
{
    observer() = std::move(o);
}
