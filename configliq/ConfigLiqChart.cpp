// The general-factor chart of CORREZIONI: built from the ECU's breakpoints
// (RifInjGeneralFactor) and factors (CoeffInjGeneralFactor); a dragged point
// writes its factor and, for an inner point, its breakpoint.
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "ConfigLiqInj.h"
#include "GeneralFactorChart.h"
#include "PageHandlers.h"
#include "PageKit.h"
#include "PanelImage.h"
#include "QevMatrix.h"
#include "QevVector.h"
#include "iodata.h"

namespace {

// The breakpoints are stored in tenths of a millisecond.
double asStored(double ms) { return std::round(ms * 10.0) / 10.0; }

}  // namespace

void TFormConfigLiqInj::buildGeneralFactorChart()
{
    // In its panel under the general factor's grid, filling it.
    TPanelImage *panel = TabCorrezioni->PanelChartGeneralFactor;
    constexpr int frame = 6;
    ChartGeneralFactor = new TGeneralFactorChart(panel);
    ChartGeneralFactor->setGeometry(panel->rect().adjusted(frame, frame, -frame, -frame));

    ChartGeneralFactor->OnClickSeries = [this](int index) { ChartGeneralFactorClickSeries(index); };
    ChartGeneralFactor->OnMouseMove = [this](const QPoint &pos) { ChartGeneralFactorMouseMove(pos); };
    ChartGeneralFactor->OnMouseUp = [this](const QPoint &pos) { ChartGeneralFactorMouseUp(pos); };
}

void TFormConfigLiqInj::RefreshGeneralFactorChart()
{
    if (!isVisible() || ChartRefreshSuppressed || !ChartGeneralFactor)
        return;
    // A rebuild now serves every notice before it.
    m_chartRefreshPosted = false;
    TQevVector *x = m_dm.RifInjGeneralFactor;
    TQevMatrix *y = m_dm.CoeffInjGeneralFactor;
    ChartGeneralFactor->Clear();
    if (!x || !y)
        return;
    x->Refresh();
    y->Refresh();
    const QColor colour = pagekit::colour(InterfaceColour);
    for (int i = 0; i < x->ArrayDimension(); ++i) {
        double px = 0, py = 0;
        x->GetElementValue(&px, i);
        y->GetElementValue(&py, 0, i);
        ChartGeneralFactor->AddPoint(px, py, colour);
    }
    ChartGeneralFactor->FitAndReplot();
}

void TFormConfigLiqInj::RequestGeneralFactorRefresh()
{
    // The data module announces each written item synchronously; a grid
    // edit of many cells announces each cell.
    if (m_chartRefreshPosted)
        return;
    m_chartRefreshPosted = true;
    QTimer::singleShot(0, this, [this] {
        if (m_chartRefreshPosted)
            RefreshGeneralFactorChart();
        m_chartRefreshPosted = false;
    });
}

void TFormConfigLiqInj::ChartGeneralFactorClickSeries(int index)
{
    GeneralFactorDragIndex = index;
    GeneralFactorDragging = true;
}

void TFormConfigLiqInj::ChartGeneralFactorMouseMove(const QPoint &pos)
{
    if (!GeneralFactorDragging || !ChartGeneralFactor)
        return;
    const int index = GeneralFactorDragIndex;
    const int last = (m_dm.RifInjGeneralFactor ? m_dm.RifInjGeneralFactor->ArrayDimension() : 0) - 1;
    QPointF p = ChartGeneralFactor->Point(index);
    p.setY(std::clamp(ChartGeneralFactor->FactorAt(pos.y()), 0.0, TGeneralFactorChart::FactorMax));
    if (index != 0 && index != last)
        p.setX(ChartGeneralFactor->TimeAt(pos.x()));
    ChartGeneralFactor->SetPoint(index, p);
    ChartGeneralFactor->Replot();
}

void TFormConfigLiqInj::ChartGeneralFactorMouseUp(const QPoint &pos)
{
    if (!GeneralFactorDragging || !ChartGeneralFactor)
        return;
    GeneralFactorDragging = false;
    TQevVector *x = m_dm.RifInjGeneralFactor;
    TQevMatrix *y = m_dm.CoeffInjGeneralFactor;
    const int index = GeneralFactorDragIndex;
    bool refused = false;
    if (x && y && index >= 0 && index < x->ArrayDimension()) {
        const int last = x->ArrayDimension() - 1;
        // Within the axis: the item would refuse a factor below 0.
        const double factor = std::clamp(ChartGeneralFactor->FactorAt(pos.y()), 0.0, TGeneralFactorChart::FactorMax);
        // The point's factor, then its time: one row.
        TWriteRow writes(m_dm);
        writes.Step([&] { return y->SetElementValue(factor, 0, index); });
        if (index != 0 && index != last) {
            // Written only when it stays strictly between its neighbours as
            // stored (tenths of ms), so no two breakpoints become equal.
            const double time = asStored(ChartGeneralFactor->TimeAt(pos.x()));
            const double before = asStored(ChartGeneralFactor->Point(index - 1).x());
            const double after = asStored(ChartGeneralFactor->Point(index + 1).x());
            if (time > before && time < after)
                writes.Step([&] { return x->SetElementValue(time, index); });
        }
        if (!writes.Taken())
            refused = true;
    }
    // The chart shows the points the ECU holds, also after a refusal.
    RefreshGeneralFactorChart();
    if (refused)
        pagehandlers::TellRefused(PageScreen());
}
