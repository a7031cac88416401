#include "ScopeChart.h"

namespace {
IScopeChart *g_scopeChart = nullptr;
}

IScopeChart::~IScopeChart()
{
    if (g_scopeChart == this)
        g_scopeChart = nullptr;
}

IScopeChart *ScopeChart()
{
    return g_scopeChart;
}

void SetScopeChart(IScopeChart *chart)
{
    g_scopeChart = chart;
}
