/*
 * Draws the factor points as a line over time and turns mouse positions into point indexes and
 * axis values. The points stay in the order they were added, and a copy sorted by time feeds the
 * graph, so an index remains valid while its point is dragged past a neighbour. Changing points
 * only updates the graph's data; a fit or a replot then brings it to the screen. Presses on a
 * point, moves and releases go out through callbacks, and the listener has to convert the pixels
 * and write the moved point back.
 */
#include "GeneralFactorChart.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <algorithm>
#include <qcustomplot.h>

TGeneralFactorChart::TGeneralFactorChart(QWidget *parent) : QWidget(parent), m_plot(new QCustomPlot(this))
{
    setObjectName(QStringLiteral("ChartGeneralFactor"));
    resize(DesignWidth, DesignHeight);
    m_plot->setObjectName(QStringLiteral("ChartGeneralFactorPlot"));
    m_plot->setGeometry(rect());
    m_plot->setBackground(Qt::white);
    m_plot->setInteractions(QCP::Interactions());  // no zoom, no panning
    m_plot->legend->setVisible(false);

    auto factorTicks = QSharedPointer<QCPAxisTickerFixed>::create();
    factorTicks->setTickStep(FactorStep);
    // Keeps the step exactly as set, so the ticks are not thinned out or multiplied when the range
    // changes.
    factorTicks->setScaleStrategy(QCPAxisTickerFixed::ssNone);
    m_plot->yAxis->setTicker(factorTicks);
    m_plot->yAxis->setRange(0, FactorMax);
    auto timeTicks = QSharedPointer<QCPAxisTickerFixed>::create();
    timeTicks->setTickStep(TimeStep);
    timeTicks->setScaleStrategy(QCPAxisTickerFixed::ssNone);
    m_plot->xAxis->setTicker(timeTicks);
    m_plot->xAxis->setRange(0, TimeStep);

    m_series = m_plot->addGraph();
    m_series->setObjectName(QStringLiteral("SeriesGeneralFactor"));
    m_series->setPen(QPen(Qt::red, 1));
    m_series->setLineStyle(QCPGraph::lsLine);
    m_series->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDiamond, Qt::red, Qt::red, 6));

    connect(m_plot, &QCustomPlot::mousePress, this, [this](QMouseEvent *e) {
        if (e->button() != Qt::LeftButton)
            return;
        const int index = PointAt(e->pos());
        if (index >= 0 && OnClickSeries)
            OnClickSeries(index);
    });
    // Moves are passed on whether or not a point was taken, so the listener must remember if a
    // drag is under way.
    connect(m_plot, &QCustomPlot::mouseMove, this, [this](QMouseEvent *e) {
        if (OnMouseMove)
            OnMouseMove(e->pos());
    });
    connect(m_plot, &QCustomPlot::mouseRelease, this, [this](QMouseEvent *e) {
        if (OnMouseUp)
            OnMouseUp(e->pos());
    });
}

QWidget *TGeneralFactorChart::Plot() const { return m_plot; }

void TGeneralFactorChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The plot is in no layout and has to be resized by hand. Filling the widget from its corner
    // also makes chart pixels and plot pixels the same.
    m_plot->setGeometry(rect());
}

void TGeneralFactorChart::Clear()
{
    m_points.clear();
    updateGraph();
}

void TGeneralFactorChart::AddPoint(double x, double y, const QColor &colour)
{
    m_points.append(QPointF(x, y));
    // Each point takes the colour it is given (the skin's); the line stays red.
    m_series->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDiamond, colour, colour, 6));
    updateGraph();
}

void TGeneralFactorChart::SetPoint(int index, const QPointF &p)
{
    // An index out of range is ignored. The position itself is not limited here.
    if (index < 0 || index >= m_points.size())
        return;
    m_points[index] = p;
    updateGraph();
}

void TGeneralFactorChart::updateGraph()
{
    // The series is drawn in ascending x; the points keep their own order.
    QVector<QPointF> sorted = m_points;
    // Points at equal times keep their own order. Times 4, 2, 3 are drawn as 2, 3, 4, while index
    // 0 still means 4.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    QVector<double> keys, values;
    for (const QPointF &p : sorted) {
        keys.append(p.x());
        values.append(p.y());
    }
    // The last argument tells the library that the keys are already sorted.
    m_series->setData(keys, values, true);
}

void TGeneralFactorChart::FitAndReplot()
{
    if (!m_points.isEmpty()) {
        const auto [lo, hi] = std::minmax_element(m_points.begin(), m_points.end(),
                                                  [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
        const double from = lo->x(), to = hi->x();
        // A little room at both ends, so the end points show whole.
        const double span = to > from ? to - from : TimeStep;
        // Points from 2 to 12 give 1.9 to 12.1. A single point at 5 uses a span of 2 and gives
        // 4.98 to 7.02.
        m_plot->xAxis->setRange(from - span * 0.01, from + span * 1.01);
    }
    Replot();
}

void TGeneralFactorChart::Replot()
{
    m_plot->replot(QCustomPlot::rpImmediateRefresh);
}

double TGeneralFactorChart::TimeAt(int pixelX) const { return m_plot->xAxis->pixelToCoord(pixelX); }

double TGeneralFactorChart::FactorAt(int pixelY) const { return m_plot->yAxis->pixelToCoord(pixelY); }

QPoint TGeneralFactorChart::PixelOf(int index) const
{
    // An index out of range yields the point (0, 0), so the result is then the pixel of the
    // origin.
    const QPointF p = Point(index);
    return QPoint(int(std::lround(m_plot->xAxis->coordToPixel(p.x()))),
                  int(std::lround(m_plot->yAxis->coordToPixel(p.y()))));
}

int TGeneralFactorChart::PointAt(const QPoint &pos) const
{
    int best = -1;
    // The extra half pixel allows for rounding: offsets of 10 and 3 pixels (10.44) still hit, 10
    // and 4 (10.77) do not.
    double bestDistance = ClickTolerance + 0.5;
    for (int i = 0; i < m_points.size(); ++i) {
        const QPoint p = PixelOf(i);
        const double d = std::hypot(double(p.x() - pos.x()), double(p.y() - pos.y()));
        // At equal distance the point with the higher index wins.
        if (d <= bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}
