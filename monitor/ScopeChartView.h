// The chart of the chart window, behind a small interface of ours: line and
// bar series, points, visibility, titles and legend check boxes, axes,
// extremes kept as points arrive, pixel to value, percentage zoom with undo,
// printing and a bitmap. TScopeChartView draws it with QCustomPlot.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;

class IScopeChartView {
public:
    virtual ~IScopeChartView() = default;
    virtual QWidget *Widget() = 0;

    // ---- series, by their index in the order added
    virtual int AddLineSeries(const QString &name, const QColor &colour, bool dashed) = 0;
    // A bar series: bars from 0 to their height, not in the legend.
    virtual int AddBarSeries(const QString &name, const QColor &colour) = 0;
    virtual int SeriesCount() const = 0;
    virtual void Clear(int series) = 0;
    virtual void AddPoint(int series, double x, double y) = 0;
    // Rows of points: at time x[r] one in each of the series 0 .. count-1,
    // values[i * rows + r] in series i. A load adds its lines so, a few
    // hundred at a time, straight into the chart's store.
    virtual void AddRows(const double *x, const double *values, int rows, int count) = 0;
    // Room for `count` more points in every line series, so that a load of
    // known size moves none of its points while it grows.
    virtual void ReserveRows(size_t count) = 0;
    virtual int PointCount(int series) const = 0;
    virtual double PointX(int series, int index) const = 0;
    // A line series keeps its values in single precision: a value comes
    // back as the shortest decimal that names the kept one, so one of up to
    // six significant digits (2.5, 0.7, 1.2) exactly as it was given.
    virtual double PointY(int series, int index) const = 0;
    // Lowest and highest value of a series, kept as its points arrive; false
    // when it holds none.
    virtual bool Extremes(int series, double &low, double &high) const = 0;
    virtual void SetVisible(int series, bool visible) = 0;
    virtual bool IsVisible(int series) const = 0;
    virtual void SetTitle(int series, const QString &title) = 0;
    virtual QString Title(int series) const = 0;
    virtual bool InLegend(int series) const = 0;

    // ---- axes: time (bottom) and value (left)
    virtual void SetTimeRange(double low, double high) = 0;
    virtual double TimeMin() const = 0;
    virtual double TimeMax() const = 0;
    // The time axis over every point of the line series.
    virtual void FitTimeToData() = 0;
    virtual void SetValueRange(double low, double high) = 0;
    // Automatic: the value axis follows the extremes of the visible series.
    virtual void SetValueAutomatic(bool on) = 0;
    virtual bool IsValueAutomatic() const = 0;
    virtual double ValueMin() const = 0;
    virtual double ValueMax() const = 0;
    virtual double PixelToTime(int x) const = 0;
    virtual int TimeToPixel(double t) const = 0;

    // ---- zoom: above 100 in, below 100 out, around the centre of both axes
    virtual void ZoomPercent(double percent) = 0;
    // Back to the ranges before the first zoom.
    virtual void UndoZoom() = 0;
    virtual bool IsZoomed() const = 0;

    virtual void SetLegendVisible(bool on) = 0;
    virtual bool IsLegendVisible() const = 0;
    // A repaint at the next event-loop turn (many calls, one repaint).
    virtual void Replot() = 0;
    // Prints `copies` pages in landscape, each the chart as DrawPage draws
    // it within margins of 3, 6, 3, 6 % (left, top, right, bottom). False
    // when the printer refused.
    virtual bool Print(QPrinter &printer, int copies) = 0;
    // Draws the chart on a white page with black axes and text into `area`
    // of the painter's device: laid out at its size on the screen, scaled
    // in proportion to fit the area, centred in it. The screen's look is
    // restored afterwards.
    virtual void DrawPage(QPainter &painter, const QRect &area) = 0;
    virtual bool SaveBitmap(const QString &fileName) = 0;

    // ---- events
    std::function<void(int series)> OnLegendToggle;  // a legend check box changed a series' visibility
    std::function<void()> OnMouseZoom;               // the user zoomed with the mouse
    std::function<void(int x)> OnAxisClick;          // mouse press on an axis, at pixel x
    std::function<void(int x)> OnMouseMove;
    std::function<void()> OnMouseRelease;
};

std::unique_ptr<IScopeChartView> CreateScopeChartView(QWidget *parent);
