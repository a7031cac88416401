// The line chart of the injection general factor: one red series of diamond
// points over the petrol injection time, whose points the user drags with
// the mouse. The chart library stays inside this class; the screen sees the
// points, the pixel-to-axis mapping and three mouse events.
#pragma once

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QVector>
#include <QWidget>
#include <functional>

class QCustomPlot;
class QCPGraph;
class QMouseEvent;

class TGeneralFactorChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 761;
    static constexpr int DesignHeight = 205;
    // The factor axis: fixed 0 .. 2.0, a tick every 0.2.
    static constexpr double FactorMax = 2.0;
    static constexpr double FactorStep = 0.2;
    // The time axis: automatic, a tick every 2.0 ms.
    static constexpr double TimeStep = 2.0;
    // A press this close (pixels) to a point takes it.
    static constexpr int ClickTolerance = 10;

    explicit TGeneralFactorChart(QWidget *parent = nullptr);

    // The series (SeriesGeneralFactor).
    void Clear();
    void AddPoint(double x, double y, const QColor &colour);
    int PointCount() const { return int(m_points.size()); }
    QPointF Point(int index) const { return m_points.value(index); }
    // Moves a point on the screen only.
    void SetPoint(int index, const QPointF &p);
    // After the points are in: the time axis fits them, and the chart redraws.
    void FitAndReplot();
    void Replot();

    // The axes' values at a pixel of the chart, and a point's pixel.
    double TimeAt(int pixelX) const;
    double FactorAt(int pixelY) const;
    QPoint PixelOf(int index) const;
    // The point within ClickTolerance of `pos` (the nearest), or -1.
    int PointAt(const QPoint &pos) const;

    // The widget that takes the mouse (the plot).
    QWidget *Plot() const;

    // A press on a point (its index); the mouse moving; a release (chart pixels).
    std::function<void(int)> OnClickSeries;
    std::function<void(const QPoint &)> OnMouseMove;
    std::function<void(const QPoint &)> OnMouseUp;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateGraph();

    QCustomPlot *m_plot;
    QCPGraph *m_series;
    QVector<QPointF> m_points;
};
