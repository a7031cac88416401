/*
 * Draws line and bar series over a time axis and keeps the axis ranges, zoom, legend and printed
 * look. Points of a line series go into a point store, and the graph on the plot receives a
 * thinned copy; bars go straight into the plot's own container. Setters change state or axes, and
 * the plot's beforeReplot signal then fits the value axis and refills the graphs just ahead of the
 * drawing. Printing and bitmaps bypass that signal, so they refill the graphs themselves. Mouse
 * presses are sorted into legend toggles, axis clicks and panning, and reported through the On...
 * callbacks.
 */
#include "ScopeChartView.h"

#include "ScopePlot.h"
#include "ScopePointStore.h"

#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

class TScopeChartView : public IScopeChartView {
public:
    explicit TScopeChartView(QWidget *parent) : m_plot(new TScopePlot(parent))
    {
        m_plot->setObjectName(QStringLiteral("ChartDrtPlot"));
        m_plot->setNoAntialiasingOnDrag(true);
        // Polylines, not one line a segment: 1-pixel polylines take the
        // painter's fast path in one call.
        m_plot->setPlottingHints(QCP::phCacheLabels);
        // Dragging a rectangle zooms by default. A press on an axis switches this off, and the
        // release handler below switches it on again.
        m_plot->setSelectionRectMode(QCP::srmZoom);
        m_plot->xAxis->setNumberFormat(QStringLiteral("f"));
        m_plot->xAxis->setNumberPrecision(1);
        m_plot->legend->setVisible(true);
        m_plot->legend->setBrush(QBrush(Qt::black));
        m_plot->legend->setTextColor(Qt::white);
        m_plot->legend->setBorderPen(QPen(Qt::gray));
        m_plot->legend->setRowSpacing(0);
        // The legend leaves the inset layout, where it would lie over the traces, for a grid
        // column of its own. The tiny stretch factor leaves nearly all spare width to the axes.
        m_plot->axisRect()->insetLayout()->take(m_plot->legend);
        m_plot->plotLayout()->addElement(0, 1, m_plot->legend);
        m_plot->plotLayout()->setColumnStretchFactor(1, 0.001);
        m_plot->legend->setMargins(QMargins(4, 4, 4, 4));
        m_plot->legend->setLayer(QStringLiteral("legend"));
        // Plottables enter the legend only where AddLineSeries adds an item with a check box. With
        // automatic adding on, lines would be listed twice and bars would appear too.
        m_plot->setAutoAddPlottableToLegend(false);
        ApplyLook(false);

        QObject::connect(m_plot, &QCustomPlot::mousePress, m_plot, [this](QMouseEvent *e) { MousePress(e); });
        QObject::connect(m_plot, &QCustomPlot::mouseMove, m_plot, [this](QMouseEvent *e) { MouseMove(e); });
        QObject::connect(m_plot, &QCustomPlot::mouseRelease, m_plot, [this](QMouseEvent *) {
            m_panning = false;
            // The zoom rectangle again, after a press on an axis.
            m_plot->setSelectionRectMode(QCP::srmZoom);
            if (OnMouseRelease)
                OnMouseRelease();
        });
        QObject::connect(m_plot->selectionRect(), &QCPSelectionRect::accepted, m_plot,
                         [this](const QRect &, QMouseEvent *) {
                             // Only the first zoom of a run saves the ranges. A second rectangle
                             // finds m_zoomed set, so UndoZoom goes back to the state before all
                             // of them.
                             if (!m_zoomed) {
                                 m_zoomed = true;
                                 m_unzoomed = {TimeMin(), TimeMax(), ValueMin(), ValueMax()};
                             }
                             // The chart applies the rectangle after this signal's
                             // own handler; the screen hears of it afterwards.
                             QMetaObject::invokeMethod(
                                 m_plot,
                                 [this] {
                                     if (OnMouseZoom)
                                         OnMouseZoom();
                                 },
                                 Qt::QueuedConnection);
                         });
        // Runs before each replot. The graphs are refilled from the store here, so adding points
        // needs no more than a later Replot to show them.
        QObject::connect(m_plot, &QCustomPlot::beforeReplot, m_plot, [this] {
            m_plot->UseImageBuffers();
            FitValueAxis();
            FeedGraphs();
        });
    }

    QWidget *Widget() override { return m_plot; }

    // Returns the index in m_series, which counts lines and bars together, while series.points is
    // the number the store gave and counts lines alone. The two differ once a bar series has been
    // added before a line.
    int AddLineSeries(const QString &name, const QColor &colour, bool dashed) override
    {
        QCPGraph *g = new TScopeGraph(m_plot->xAxis, m_plot->yAxis);
        g->setName(name);
        g->setPen(QPen(colour, 2, dashed ? Qt::DashLine : Qt::SolidLine));
        g->setAdaptiveSampling(true);
        g->setAntialiased(false);  // wide antialiased lines cost most of a frame
        m_plot->legend->addItem(new TLegendCheckItem(m_plot->legend, g));
        TSeries series;
        series.graph = g;
        series.points = m_points.AddSeries();
        series.fed = QSharedPointer<TGraphStore>::create();
        // The graph shares this container instead of copying it, so a later Assign in Feed changes
        // what is drawn without another setData.
        g->setData(series.fed);
        m_series.push_back(std::move(series));
        return int(m_series.size()) - 1;
    }

    int AddBarSeries(const QString &name, const QColor &colour) override
    {
        auto *b = new TScopeBars(m_plot->xAxis, m_plot->yAxis);
        b->setName(name);
        b->setPen(QPen(colour, 1));
        b->setBrush(colour);
        // The width is in pixels, not in time, so a bar stays 2 pixels wide at every zoom.
        b->setWidthType(QCPBars::wtAbsolute);
        b->setWidth(2);
        b->setBaseValue(0);
        // Whole pixels, as the traces: an antialiased bar is shifted half
        // a pixel and blended at its edges, many times slower to fill.
        b->setAntialiased(false);
        b->setAntialiasedFill(false);
        TSeries series;
        series.bars = b;
        m_series.push_back(std::move(series));
        return int(m_series.size()) - 1;
    }

    int SeriesCount() const override { return int(m_series.size()); }

    void Clear(int s) override
    {
        if (!valid(s))
            return;
        auto &e = m_series[size_t(s)];
        if (e.graph) {
            m_points.Clear(e.points);
        } else {
            e.bars->data()->clear();
            e.barExtremes = {};
        }
    }

    void AddPoint(int s, double x, double y) override
    {
        if (valid(s))
            addPoint(m_series[size_t(s)], x, y);
    }

    void AddRows(const double *x, const double *values, int rows, int count) override
    {
        // A count above the number of series is cut down, so surplus columns of values are
        // ignored; a negative one becomes 0 and adds nothing.
        const size_t n = size_t(std::clamp(count, 0, SeriesCount()));
        if (rows <= 0 || n == 0)
            return;
        // Line series added first, as a load adds its lines: the rows go to
        // their store at once.
        bool lines = true;
        // The block can go to the store whole only if column s belongs to store series s. One bar
        // among the first n series breaks that and sends the rows through the loop below.
        for (size_t s = 0; s < n && lines; ++s)
            lines = m_series[s].graph && m_series[s].points == int(s);
        if (lines) {
            m_points.AddRows(x, values, rows, int(n));
            return;
        }
        // Values lie series by series: with 3 rows, row 2 of series 1 is values[1 * 3 + 2], the
        // sixth number.
        for (int r = 0; r < rows; ++r)
            for (size_t s = 0; s < n; ++s)
                addPoint(m_series[s], x[r], values[s * size_t(rows) + size_t(r)]);
    }

    void ReserveRows(size_t count) override { m_points.Reserve(count); }

    // Gives 0 for an index that names no series. PointX and PointY rely on this: their range check
    // then fails for any i, so they never index m_series with a bad s.
    int PointCount(int s) const override
    {
        if (!valid(s))
            return 0;
        const auto &e = m_series[size_t(s)];
        return e.graph ? m_points.PointCount(e.points) : e.bars->data()->size();
    }
    // Returns 0 when out of range, which a real point may also hold, so compare with PointCount
    // first. Bars are sorted by time in their container, so i follows time and not the order of
    // adding.
    double PointX(int s, int i) const override
    {
        if (i < 0 || i >= PointCount(s))
            return 0;
        const auto &e = m_series[size_t(s)];
        return e.graph ? m_points.PointX(e.points, i) : e.bars->data()->at(i)->key;
    }
    double PointY(int s, int i) const override
    {
        if (i < 0 || i >= PointCount(s))
            return 0;
        const auto &e = m_series[size_t(s)];
        return e.graph ? m_points.PointY(e.points, i) : e.bars->data()->at(i)->value;
    }
    bool Extremes(int s, double &low, double &high) const override
    {
        if (!valid(s))
            return false;
        const auto &e = m_series[size_t(s)];
        if (e.graph)
            return m_points.Extremes(e.points, low, high);
        // On false, low and high are left as the caller set them.
        if (!e.barExtremes.any)
            return false;
        low = e.barExtremes.low;
        high = e.barExtremes.high;
        return true;
    }

    void SetVisible(int s, bool visible) override
    {
        if (valid(s))
            plottable(s)->setVisible(visible);
    }
    bool IsVisible(int s) const override { return valid(s) && plottable(s)->visible(); }
    void SetTitle(int s, const QString &title) override
    {
        if (valid(s) && plottable(s)->name() != title) {
            plottable(s)->setName(title);
            m_plot->legend->setMinimumSize(0, 0);
        }
    }
    QString Title(int s) const override { return valid(s) ? plottable(s)->name() : QString(); }
    bool InLegend(int s) const override { return valid(s) && m_series[size_t(s)].graph != nullptr; }

    void SetTimeRange(double low, double high) override { m_plot->xAxis->setRange(low, high); }
    double TimeMin() const override { return m_plot->xAxis->range().lower; }
    double TimeMax() const override { return m_plot->xAxis->range().upper; }
    // Hidden lines count here, unlike in FitValueAxis; bars do not. With no points the axis stays
    // as it is.
    void FitTimeToData() override
    {
        bool any = false;
        double low = 0, high = 0;
        for (const auto &e : m_series) {
            const int count = e.graph ? m_points.PointCount(e.points) : 0;
            if (count == 0)
                continue;
            // The first and last points stand for the whole series, which holds only if points
            // were added in time order.
            const double a = m_points.PointX(e.points, 0);
            const double b = m_points.PointX(e.points, count - 1);
            low = any ? std::min(low, a) : a;
            high = any ? std::max(high, b) : b;
            any = true;
        }
        // A range needs some width: a single point at time 5 gives 5 to 6.
        if (any)
            m_plot->xAxis->setRange(low, high > low ? high : low + 1);
    }
    // While the axis is automatic and not zoomed, the next replot replaces this range with the
    // fitted one.
    void SetValueRange(double low, double high) override { m_plot->yAxis->setRange(low, high); }
    void SetValueAutomatic(bool on) override
    {
        m_valueAutomatic = on;
        FitValueAxis();
    }
    bool IsValueAutomatic() const override { return m_valueAutomatic; }
    double ValueMin() const override { return m_plot->yAxis->range().lower; }
    double ValueMax() const override { return m_plot->yAxis->range().upper; }
    double PixelToTime(int x) const override { return m_plot->xAxis->pixelToCoord(x); }
    int TimeToPixel(double t) const override { return int(std::lround(m_plot->xAxis->coordToPixel(t))); }

    void ZoomPercent(double percent) override
    {
        if (percent <= 0)
            return;
        if (!m_zoomed) {
            m_zoomed = true;
            m_unzoomed = {TimeMin(), TimeMax(), ValueMin(), ValueMax()};
        }
        // At 200 percent the factor is 0.5, so a range of 0 to 10 shrinks around 5 to 2.5 to 7.5;
        // at 50 percent it grows to -5 to 15.
        const double factor = 100.0 / percent;
        m_plot->xAxis->scaleRange(factor, m_plot->xAxis->range().center());
        m_plot->yAxis->scaleRange(factor, m_plot->yAxis->range().center());
        Replot();
    }
    void UndoZoom() override
    {
        if (!m_zoomed)
            return;
        // Cleared first because FitValueAxis does nothing while zoomed. If the axis is automatic,
        // that call then replaces the saved value range, taking in points that arrived during the
        // zoom.
        m_zoomed = false;
        m_plot->xAxis->setRange(m_unzoomed.tLow, m_unzoomed.tHigh);
        m_plot->yAxis->setRange(m_unzoomed.vLow, m_unzoomed.vHigh);
        FitValueAxis();
        Replot();
    }
    bool IsZoomed() const override { return m_zoomed; }

    void SetLegendVisible(bool on) override
    {
        if (on == m_legendShown)
            return;
        m_legendShown = on;
        m_plot->legend->setVisible(on);
        if (on) {
            m_plot->plotLayout()->addElement(0, 1, m_plot->legend);
            m_plot->plotLayout()->setColumnStretchFactor(1, 0.001);
        } else {
            // Hiding alone would leave the column standing. Taking the legend out and simplifying
            // the grid gives its width to the axes; the plot still owns the legend, so it can be
            // put back later.
            m_plot->plotLayout()->take(m_plot->legend);
            m_plot->plotLayout()->simplify();
        }
        Replot();
    }
    bool IsLegendVisible() const override { return m_legendShown; }

    void Replot() override { m_plot->replot(QCustomPlot::rpQueuedReplot); }

    bool Print(QPrinter &printer, int copies) override
    {
        // Has to precede begin, since the orientation decides the viewport measured below.
        printer.setPageOrientation(QPageLayout::Landscape);
        QPainter painter;
        if (!painter.begin(&printer))
            return false;
        const QRect page = painter.viewport();
        // Margins in percent of the page: left 3, top 6, right 3, bottom 6.
        const int left = page.width() * 3 / 100, right = page.width() * 3 / 100;
        const int top = page.height() * 6 / 100, bottom = page.height() * 6 / 100;
        const QRect area(left, top, page.width() - left - right, page.height() - top - bottom);
        // The painter starts on a first page, so newPage is called only from the second copy on. A
        // count of 0 or less still prints one page.
        for (int c = 0; c < std::max(1, copies); ++c) {
            if (c > 0 && !printer.newPage()) {
                painter.end();
                return false;
            }
            DrawPage(painter, area);
        }
        return painter.end();
    }

    void DrawPage(QPainter &painter, const QRect &area) override
    {
        ApplyLook(true);
        // The points of the range printed, whatever was last drawn.
        FeedGraphs();
        // Set up before the early return below, so the screen look comes back on every way out.
        const auto restore = qScopeGuard([this] {
            ApplyLook(false);
            Replot();
        });
        if (m_plot->size().isEmpty() || area.isEmpty() || !painter.device())
            return;
        // Laid out at the area's proportions and drawn at the screen's
        // resolution: a picture plays on a device of another resolution in
        // proportion, so the chart fills the area while its text and lines
        // keep the size they have on the screen, in inches.
        QPicture picture;
        // With a device of 600 dpi and a picture of 96, the factor is 6.25: an area 6005 pixels
        // wide is laid out 960 wide and plays back 6000 wide, and the scale below stretches it by
        // 6005 / 6000.
        const double toDeviceX = double(painter.device()->logicalDpiX()) / picture.logicalDpiX();
        const double toDeviceY = double(painter.device()->logicalDpiY()) / picture.logicalDpiY();
        const QSize laidOut(std::max(1, int(area.width() / toDeviceX)), std::max(1, int(area.height() / toDeviceY)));
        QCPPainter recorder(&picture);
        recorder.setMode(QCPPainter::pmVectorized);
        m_plot->toPainter(&recorder, laidOut.width(), laidOut.height());
        // The recording must be finished before the picture is played.
        recorder.end();
        // The picture's size in the device's pixels, then stretched over the
        // area (what the whole pixels of the layout left over).
        const QSizeF played(laidOut.width() * toDeviceX, laidOut.height() * toDeviceY);
        painter.save();
        painter.translate(area.topLeft());
        painter.scale(area.width() / played.width(), area.height() / played.height());
        painter.drawPicture(0, 0, picture);
        painter.restore();
    }

    bool SaveBitmap(const QString &fileName) override
    {
        // saveBmp draws without the beforeReplot signal, so the graphs would otherwise keep the
        // points of the last replot.
        FeedGraphs();
        return m_plot->saveBmp(fileName);
    }

    // The screen look (black, white axes and text) or the printed one (white
    // page, black axes and text).
    void ApplyLook(bool printing)
    {
        // Only sets pens and brushes; the caller asks for the replot. The grid keeps the same grey
        // in both looks.
        const QColor fore = printing ? Qt::black : Qt::white;
        const QColor back = printing ? Qt::white : Qt::black;
        m_plot->setBackground(QBrush(back));
        m_plot->axisRect()->setBackground(QBrush(back));
        for (QCPAxis *a : {m_plot->xAxis, m_plot->yAxis, m_plot->xAxis2, m_plot->yAxis2}) {
            a->setBasePen(QPen(fore));
            a->setTickPen(QPen(fore));
            a->setSubTickPen(QPen(fore));
            a->setTickLabelColor(fore);
            a->setLabelColor(fore);
            a->grid()->setPen(QPen(QColor(80, 80, 80), 0, Qt::DotLine));
        }
        m_plot->legend->setBrush(QBrush(back));
        m_plot->legend->setTextColor(fore);
    }

private:
    // A line series keeps its points in the store; the chart only gets the
    // points it draws. A bar series keeps its bars in the chart.
    struct TSeries {
        QCPGraph *graph = nullptr;
        QCPBars *bars = nullptr;
        int points = -1;  // a line series' number in the store
        TScopePointStore::TExtremes barExtremes;
        QSharedPointer<TGraphStore> fed;
        // Compared with the span wanted next, to skip copying when nothing changed.
        TScopePointStore::TSpan fedAs;  // what `fed` holds
    };
    struct TRanges {
        double tLow, tHigh, vLow, vHigh;
    };

    bool valid(int s) const { return s >= 0 && size_t(s) < m_series.size(); }
    // Does not check s, so callers test valid first. Exactly one of graph and bars is set in each
    // series.
    QCPAbstractPlottable *plottable(int s) const
    {
        const auto &e = m_series[size_t(s)];
        return e.graph ? static_cast<QCPAbstractPlottable *>(e.graph) : e.bars;
    }

    void addPoint(TSeries &e, double x, double y)
    {
        if (e.graph) {
            m_points.AddPoint(e.points, x, y);
            return;
        }
        e.barExtremes.take(y);
        e.bars->data()->add(QCPBarsData(x, y));
    }

    // Each visible line series draws from the copy of at most two points a
    // pixel (the lowest and highest of the raw points under it), or from its
    // raw points while they are that sparse; the chart gets the points of
    // the visible time and one beyond each edge, as many as it draws. A
    // frame's work follows the chart's width, not the recording's length.
    void FeedGraphs()
    {
        // At least 1, so a plot with no width yet still asks for a usable resolution. Hidden lines
        // are skipped and catch up at the first feed after they are shown.
        const double pixels = std::max(1, m_plot->axisRect()->width());
        const double low = m_plot->xAxis->range().lower, high = m_plot->xAxis->range().upper;
        for (TSeries &e : m_series)
            if (e.graph && e.graph->visible())
                Feed(e, low, high, pixels);
    }

    void Feed(TSeries &e, double low, double high, double pixels)
    {
        const TScopePointStore::TSpan span = m_points.Span(e.points, low, high, pixels);
        if (span == e.fedAs)
            return;
        // The span is half open: from 100 to 350 copies 250 points, j = 0 reading point 100 and j
        // = 249 point 349.
        e.fed->Assign(span.to - span.from, [&](size_t j) {
            const auto [t, v] = m_points.SpanPoint(e.points, span, span.from + j);
            return QCPGraphData(t, double(v));
        });
        e.fedAs = span;
    }

    void FitValueAxis()
    {
        // A zoom, by mouse or percentage, holds the value axis still until UndoZoom, even as new
        // points arrive. The extremes used are those of whole series, not of the visible time.
        if (!m_valueAutomatic || m_zoomed)
            return;
        bool any = false;
        double low = 0, high = 0;
        for (const auto &e : m_series) {
            double seriesLow = 0, seriesHigh = 0;
            if (!e.graph || !e.graph->visible() || !m_points.Extremes(e.points, seriesLow, seriesHigh))
                continue;
            low = any ? std::min(low, seriesLow) : seriesLow;
            high = any ? std::max(high, seriesHigh) : seriesHigh;
            any = true;
        }
        if (!any)
            return;
        // A flat trace at 12 gets the range 12 to 13, since an axis cannot span nothing.
        if (high <= low)
            high = low + 1;
        m_plot->yAxis->setRange(low, high);
    }

    // Tested in order: legend item, axis, then plot area. The first two return, so such a press
    // never starts a pan.
    void MousePress(QMouseEvent *e)
    {
        const QPointF pos = e->position();
        if (e->button() == Qt::LeftButton) {
            if (auto *item = legendItemAt(pos)) {
                const int s = indexOf(item->Plottable());
                // Switched before the callback, so a handler that asks IsVisible gets the new
                // state.
                item->Plottable()->setVisible(!item->Plottable()->visible());
                m_plot->replot(QCustomPlot::rpQueuedReplot);
                if (s >= 0 && OnLegendToggle)
                    OnLegendToggle(s);
                return;
            }
        }
        for (QCPAxis *a : {m_plot->xAxis, m_plot->yAxis}) {
            if (a->selectTest(pos, false) >= 0) {
                // A press on an axis takes the cursor: the drag that follows
                // moves it and draws no zoom rectangle. The plot asks for the
                // rectangle after this signal, so it finds none to start.
                m_plot->setSelectionRectMode(QCP::srmNone);
                if (OnAxisClick)
                    OnAxisClick(int(pos.x()));
                return;
            }
        }
        if (e->button() == Qt::RightButton && m_plot->axisRect()->rect().contains(pos.toPoint())) {
            m_panning = true;
            m_panFrom = pos.x();
        }
    }

    TLegendCheckItem *legendItemAt(const QPointF &pos) const
    {
        if (!m_legendShown)
            return nullptr;
        for (int i = 0; i < m_plot->legend->itemCount(); ++i) {
            auto *item = dynamic_cast<TLegendCheckItem *>(m_plot->legend->item(i));
            if (item && item->outerRect().contains(pos.toPoint()))
                return item;
        }
        return nullptr;
    }

    void MouseMove(QMouseEvent *e)
    {
        const double x = e->position().x();
        if (m_panning) {
            // Both pixels are converted under the same range, before it moves. At 0.1 a pixel, a
            // drag from 100 to 110 shifts the axis by -1, so the trace follows the cursor. Storing
            // x afterwards makes each move count only from the last one.
            const double shift = m_plot->xAxis->pixelToCoord(m_panFrom) - m_plot->xAxis->pixelToCoord(x);
            m_plot->xAxis->moveRange(shift);
            m_panFrom = x;
            Replot();
        }
        if (OnMouseMove)
            OnMouseMove(int(x));
    }

    int indexOf(const QCPAbstractPlottable *p) const
    {
        for (size_t i = 0; i < m_series.size(); ++i)
            if (plottable(int(i)) == p)
                return int(i);
        return -1;
    }

    // Not deleted by this class. The handlers capture this view but are disconnected only when the
    // plot is destroyed, so the view must live as long as the plot can still send signals.
    TScopePlot *m_plot;
    // Series are never removed, only cleared, so an index handed out stays good.
    std::vector<TSeries> m_series;
    TScopePointStore m_points;
    bool m_valueAutomatic = false;
    bool m_zoomed = false;
    // Meaningful only while m_zoomed is set.
    TRanges m_unzoomed{0, 1, 0, 1};
    bool m_legendShown = true;
    bool m_panning = false;
    double m_panFrom = 0;
};

}  // namespace

std::unique_ptr<IScopeChartView> CreateScopeChartView(QWidget *parent)
{
    return std::make_unique<TScopeChartView>(parent);
}
