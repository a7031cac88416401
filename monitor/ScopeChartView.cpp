#include "ScopeChartView.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <QPrinter>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <qcustomplot.h>
#include <vector>

namespace {

// A legend entry with a check box: ticked while its series is visible.
class TLegendCheckItem : public QCPAbstractLegendItem {
public:
    TLegendCheckItem(QCPLegend *legend, QCPAbstractPlottable *plottable)
        : QCPAbstractLegendItem(legend), m_plottable(plottable)
    {
        setSelectable(false);
    }
    QCPAbstractPlottable *Plottable() const { return m_plottable; }

protected:
    void draw(QCPPainter *painter) override
    {
        const QColor text = mParentLegend->textColor();
        const QFontMetrics fm(mParentLegend->font());
        const QRect r = mRect;
        const int box = 10;
        const int y = r.top() + (r.height() - box) / 2;
        painter->setFont(mParentLegend->font());
        painter->setPen(QPen(text, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRect(r.left(), y, box, box));
        if (m_plottable->visible()) {
            painter->drawLine(QPointF(r.left() + 2, y + 5), QPointF(r.left() + 4.5, y + 8));
            painter->drawLine(QPointF(r.left() + 4.5, y + 8), QPointF(r.left() + 8.5, y + 2));
        }
        QPen line = m_plottable->pen();
        line.setWidth(2);
        painter->setPen(line);
        const int lineLeft = r.left() + box + 4;
        painter->drawLine(QPoint(lineLeft, r.center().y()), QPoint(lineLeft + 18, r.center().y()));
        painter->setPen(text);
        painter->drawText(QRect(lineLeft + 22, r.top(), r.width() - lineLeft - 22 + r.left(), r.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, m_plottable->name());
        (void)fm;
    }
    QSize minimumOuterSizeHint() const override
    {
        const QFontMetrics fm(mParentLegend->font());
        return QSize(10 + 4 + 18 + 4 + fm.horizontalAdvance(m_plottable->name()) + mMargins.left() +
                         mMargins.right(),
                     std::max(fm.height(), 12) + mMargins.top() + mMargins.bottom());
    }

private:
    QCPAbstractPlottable *m_plottable;
};

// The chart's layers paint into images (the chart's own buffers are pixmaps,
// whose pixels the program cannot reach), so the traces' rectangles can be
// written into the pixels directly.
class TImagePaintBuffer : public QCPAbstractPaintBuffer {
public:
    TImagePaintBuffer(const QSize &size, double devicePixelRatio) : QCPAbstractPaintBuffer(size, devicePixelRatio)
    {
        TImagePaintBuffer::reallocateBuffer();
    }
    QCPPainter *startPainting() override
    {
        auto *painter = new QCPPainter(&m_image);
        painter->setRenderHint(QPainter::Antialiasing);
        return painter;
    }
    void draw(QCPPainter *painter) const override
    {
        if (painter && painter->isActive())
            painter->drawImage(0, 0, m_image);
    }
    void clear(const QColor &colour) override { m_image.fill(colour); }

protected:
    void reallocateBuffer() override
    {
        setInvalidated();
        const double ratio = qFuzzyCompare(1.0, mDevicePixelRatio) ? 1.0 : mDevicePixelRatio;
        const QSize size = mSize * ratio;
        // Rows a cache line longer than a power of two apart: the traces
        // are written down columns, and rows 4096 bytes apart (a chart 1024
        // pixels wide) would all fall into the same few cache sets.
        const qsizetype stride = (qsizetype(qMax(0, size.width())) * 4 + 63) / 64 * 64 + 64;
        m_image = QImage();
        m_pixels.assign(size_t(stride) * size_t(qMax(0, size.height())) + 64, 0);
        // 64-byte aligned rows.
        const size_t skew = (64 - reinterpret_cast<quintptr>(m_pixels.data()) % 64) % 64;
        m_image = QImage(m_pixels.data() + skew, size.width(), size.height(), stride,
                         QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(ratio);
    }

private:
    std::vector<uchar> m_pixels;  // the image's rows
    QImage m_image;
};

class TScopePlot : public QCustomPlot {
public:
    using QCustomPlot::QCustomPlot;

    // Before each repaint: every paint buffer the repaint will use is an
    // image buffer (the repaint keeps the buffers it finds, and makes the
    // ones missing as pixmaps).
    void UseImageBuffers()
    {
        int needed = 1;
        for (int i = 0; i < mLayers.size(); ++i) {
            if (mLayers.at(i)->mode() != QCPLayer::lmBuffered)
                continue;
            ++needed;
            if (i + 1 < mLayers.size() && mLayers.at(i + 1)->mode() == QCPLayer::lmLogical)
                ++needed;
        }
        for (auto &buffer : mPaintBuffers)
            if (!dynamic_cast<TImagePaintBuffer *>(buffer.data()))
                buffer.reset(new TImagePaintBuffer(viewport().size(), mBufferDevicePixelRatio));
        while (mPaintBuffers.size() < needed)
            mPaintBuffers.append(QSharedPointer<QCPAbstractPaintBuffer>(
                new TImagePaintBuffer(viewport().size(), mBufferDevicePixelRatio)));
    }
};

// Rectangles of one opaque colour: written straight into the pixels when
// the painter paints on an image without scaling (one store a pixel),
// else through the painter, whose fill costs many times more a rectangle.
// Both cover exactly the same pixels.
class TRectFiller {
public:
    TRectFiller(QPainter *painter, const QColor &colour) : m_painter(painter), m_colour(colour)
    {
        QPaintDevice *device = painter->device();
        if (!device || device->devType() != QInternal::Image || colour.alpha() != 255)
            return;
        auto *image = static_cast<QImage *>(device);
        // A shared image would copy itself on the first write, away from the painter.
        if (!image->isDetached())
            return;
        // From the painter's coordinates to the image's pixels.
        const QTransform world = painter->deviceTransform();
        if (image->devicePixelRatio() != 1.0 || world.type() > QTransform::TxTranslate ||
            painter->opacity() != 1.0 || painter->compositionMode() != QPainter::CompositionMode_SourceOver)
            return;
        if (image->format() != QImage::Format_ARGB32_Premultiplied && image->format() != QImage::Format_RGB32 &&
            image->format() != QImage::Format_ARGB32)
            return;
        m_offset = QPoint(int(world.dx()), int(world.dy()));
        if (QPointF(m_offset) != QPointF(world.dx(), world.dy()))
            return;
        m_clip = image->rect();
        if (painter->hasClipping()) {
            const QRegion clip = painter->clipRegion();
            if (clip.rectCount() > 1)
                return;
            m_clip &= clip.boundingRect().translated(m_offset);
        }
        m_bits = image->bits();
        m_stride = image->bytesPerLine();
        m_pixel = colour.rgba();
    }

    void Fill(const QRect &rect) const
    {
        if (!m_bits) {
            m_painter->fillRect(rect, m_colour);
            return;
        }
        const QRect r = rect.normalized().translated(m_offset) & m_clip;
        if (r.isEmpty())
            return;
        // Mostly columns one or two pixels wide: a store or two a row.
        uchar *row = m_bits + qsizetype(r.top()) * m_stride + qsizetype(r.left()) * 4;
        const int width = r.width();
        for (int n = r.height(); n > 0; --n, row += m_stride) {
            auto *pixel = reinterpret_cast<quint32 *>(row);
            pixel[0] = m_pixel;
            if (width == 2)
                pixel[1] = m_pixel;
            else if (width > 2)
                std::fill(pixel + 1, pixel + width, m_pixel);
        }
    }

private:
    QPainter *m_painter;
    QColor m_colour;
    uchar *m_bits = nullptr;
    qsizetype m_stride = 0;
    quint32 m_pixel = 0;
    QPoint m_offset;
    QRect m_clip;
};

// A line series drawn 2 pixels wide on screen by pixel columns: the stretch
// of the line inside one column of pixels is one filled rectangle from its
// lowest to its highest point, 2 pixels high at least and as wide as the
// way to the next column (2 pixels at most), and a step of more than two
// pixels is a line drawn three times a pixel apart. The painter strokes pens wider
// than one pixel as outlines, many times slower, past what a 20 ms frame
// allows; a filled rectangle is its fastest operation, and the work follows
// the chart's width, not the number of points. A dashed line keeps its
// dashes while its points are sparser than the pixels. Printing and the
// bitmap export keep the plain wide pen.
class TScopeGraph : public QCPGraph {
public:
    using QCPGraph::QCPGraph;

protected:
    void drawLinePlot(QCPPainter *painter, const QVector<QPointF> &lines) const override
    {
        const QPen pen = painter->pen();
        if (painter->modes() & (QCPPainter::pmVectorized | QCPPainter::pmNoCaching) || pen.widthF() != 2.0 ||
            pen.style() == Qt::NoPen || pen.color().alpha() == 0) {
            QCPGraph::drawLinePlot(painter, lines);
            return;
        }
        applyDefaultAntialiasingHint(painter);
        const qsizetype n = lines.size();
        const bool dense = n > qsizetype(keyAxis()->axisRect()->width());
        QPen thin = pen;
        thin.setWidth(0);
        painter->setPen(thin);
        if (pen.style() != Qt::SolidLine && !dense) {
            drawThinTwice(painter, lines);
            painter->setPen(pen);
            return;
        }
        const TRectFiller filler(painter, pen.color());
        m_steps.clear();
        bool inColumn = false, havePrevious = false;
        int column = 0;
        double low = 0, high = 0;
        QPointF previous;
        // A column's rectangle reaches the next column drawn (two pixels at most).
        auto flush = [&](int next) {
            if (inColumn) {
                const int top = int(std::floor(low)), bottom = int(std::floor(high));
                filler.Fill(QRect(column, top, std::clamp(next - column, 1, 2), bottom - top + 2));
            }
            inColumn = false;
        };
        for (qsizetype i = 0; i < n; ++i) {
            const QPointF p = lines[i];
            // A gap (NaN) ends the line; an infinite value would stall the painter.
            if (!std::isfinite(p.x()) || !std::isfinite(p.y())) {
                flush(column + 2);
                havePrevious = false;
                continue;
            }
            const bool joined = havePrevious && std::abs(p.x() - previous.x()) <= 2.0;
            if (havePrevious && !joined)
                m_steps.append(QLineF(previous, p));
            const int c = int(std::floor(p.x()));
            if (!inColumn || c != column) {
                flush(joined ? c : column + 2);
                inColumn = true;
                column = c;
                low = high = p.y();
                if (joined) {
                    low = std::min(low, previous.y());
                    high = std::max(high, previous.y());
                }
            } else {
                low = std::min(low, p.y());
                high = std::max(high, p.y());
            }
            previous = p;
            havePrevious = true;
        }
        flush(column + 2);
        if (!m_steps.isEmpty()) {
            painter->drawLines(m_steps);
            painter->translate(0, 1);
            painter->drawLines(m_steps);
            painter->translate(1, -1);
            painter->drawLines(m_steps);
            painter->translate(-1, 0);
        }
        painter->setPen(pen);
    }

private:
    // Two 1-pixel lines a pixel apart (across the line: beside steep
    // stretches, below flat ones).
    void drawThinTwice(QCPPainter *painter, const QVector<QPointF> &lines) const
    {
        const qsizetype n = lines.size();
        m_beside.resize(n);
        for (qsizetype i = 0; i < n; ++i) {
            const QPointF a = lines[i > 0 ? i - 1 : 0], b = lines[i + 1 < n ? i + 1 : n - 1];
            const bool steep = std::abs(b.y() - a.y()) > std::abs(b.x() - a.x());
            m_beside[i] = lines[i] + (steep ? QPointF(1, 0) : QPointF(0, 1));
        }
        for (const QVector<QPointF> *line : {&lines, static_cast<const QVector<QPointF> *>(&m_beside)}) {
            qsizetype start = 0;
            for (qsizetype i = 0; i <= n; ++i) {
                if (i == n || !std::isfinite(line->at(i).x()) || !std::isfinite(line->at(i).y())) {
                    if (i - start > 1)
                        painter->drawPolyline(line->constData() + start, int(i - start));
                    start = i + 1;
                }
            }
        }
    }

    mutable QVector<QPointF> m_beside;
    mutable QVector<QLineF> m_steps;
};

// Bars as filled rectangles on screen (the painter's fastest operation; a
// polygon a bar costs more than all the traces of a frame). Printing and
// the bitmap export draw them as the chart does.
class TScopeBars : public QCPBars {
public:
    using QCPBars::QCPBars;

protected:
    void draw(QCPPainter *painter) override
    {
        if (painter->modes() & (QCPPainter::pmVectorized | QCPPainter::pmNoCaching)) {
            QCPBars::draw(painter);
            return;
        }
        if (!mKeyAxis || !mValueAxis || mDataContainer->isEmpty())
            return;
        QCPBarsDataContainer::const_iterator begin, end;
        getVisibleDataBounds(begin, end);
        const TRectFiller filler(painter, mBrush.color());
        for (auto it = begin; it != end; ++it) {
            if (!std::isfinite(it->key) || !std::isfinite(it->value))
                continue;
            // The rectangle and its 1-pixel outline.
            QRect r = getBarRect(it->key, it->value).normalized().toAlignedRect();
            r.setSize(r.size() + QSize(1, 1));
            filler.Fill(r);
        }
    }
};

// The points of a line series. Its room stays when it is emptied, so the
// next recording or load of the same size takes no new memory.
class TGraphStore : public QCPGraphDataContainer {
public:
    // Room for `count` more points.
    void Reserve(qsizetype count)
    {
        const qsizetype needed = mData.size() + count;
        if (mData.capacity() < needed)
            mData.reserve(needed);
    }
};

struct TExtremes {
    double low = 0, high = 0;
    bool any = false;
    void take(double v)
    {
        if (!std::isfinite(v))
            return;
        if (!any) {
            low = high = v;
            any = true;
        } else {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
};

class TScopeChartView : public IScopeChartView {
public:
    explicit TScopeChartView(QWidget *parent) : m_plot(new TScopePlot(parent))
    {
        m_plot->setObjectName(QStringLiteral("ChartDrtPlot"));
        m_plot->setNoAntialiasingOnDrag(true);
        // Polylines, not one line a segment: 1-pixel polylines take the
        // painter's fast path in one call.
        m_plot->setPlottingHints(QCP::phCacheLabels);
        m_plot->setSelectionRectMode(QCP::srmZoom);
        m_plot->xAxis->setNumberFormat(QStringLiteral("f"));
        m_plot->xAxis->setNumberPrecision(1);
        m_plot->legend->setVisible(true);
        m_plot->legend->setBrush(QBrush(Qt::black));
        m_plot->legend->setTextColor(Qt::white);
        m_plot->legend->setBorderPen(QPen(Qt::gray));
        m_plot->legend->setRowSpacing(0);
        m_plot->axisRect()->insetLayout()->take(m_plot->legend);
        m_plot->plotLayout()->addElement(0, 1, m_plot->legend);
        m_plot->plotLayout()->setColumnStretchFactor(1, 0.001);
        m_plot->legend->setMargins(QMargins(4, 4, 4, 4));
        m_plot->legend->setLayer(QStringLiteral("legend"));
        m_plot->setAutoAddPlottableToLegend(false);
        ApplyLook(false);

        QObject::connect(m_plot, &QCustomPlot::mousePress, m_plot, [this](QMouseEvent *e) { MousePress(e); });
        QObject::connect(m_plot, &QCustomPlot::mouseMove, m_plot, [this](QMouseEvent *e) { MouseMove(e); });
        QObject::connect(m_plot, &QCustomPlot::mouseRelease, m_plot, [this](QMouseEvent *) {
            m_panning = false;
            if (OnMouseRelease)
                OnMouseRelease();
        });
        QObject::connect(m_plot->selectionRect(), &QCPSelectionRect::accepted, m_plot,
                         [this](const QRect &, QMouseEvent *) {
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
        QObject::connect(m_plot, &QCustomPlot::beforeReplot, m_plot, [this] {
            m_plot->UseImageBuffers();
            FitValueAxis();
            ChooseLevels();
        });
    }

    QWidget *Widget() override { return m_plot; }

    int AddLineSeries(const QString &name, const QColor &colour, bool dashed) override
    {
        QCPGraph *g = new TScopeGraph(m_plot->xAxis, m_plot->yAxis);
        g->setName(name);
        g->setPen(QPen(colour, 2, dashed ? Qt::DashLine : Qt::SolidLine));
        g->setAdaptiveSampling(true);
        g->setAntialiased(false);  // wide antialiased lines cost most of a frame
        m_plot->legend->addItem(new TLegendCheckItem(m_plot->legend, g));
        TSeries series{g, nullptr, {}, QSharedPointer<TGraphStore>::create(), {}};
        g->setData(series.full);
        for (size_t bucket = 4; bucket <= 1024; bucket *= 4) {
            TLevel level;
            level.bucket = bucket;
            level.shown = QSharedPointer<QCPGraphDataContainer>::create();
            series.levels.push_back(std::move(level));
        }
        m_series.push_back(std::move(series));
        return int(m_series.size()) - 1;
    }

    int AddBarSeries(const QString &name, const QColor &colour) override
    {
        auto *b = new TScopeBars(m_plot->xAxis, m_plot->yAxis);
        b->setName(name);
        b->setPen(QPen(colour, 1));
        b->setBrush(colour);
        b->setWidthType(QCPBars::wtAbsolute);
        b->setWidth(2);
        b->setBaseValue(0);
        // Whole pixels, as the traces: an antialiased bar is shifted half
        // a pixel and blended at its edges, many times slower to fill.
        b->setAntialiased(false);
        b->setAntialiasedFill(false);
        m_series.push_back({nullptr, b, {}, {}, {}});
        return int(m_series.size()) - 1;
    }

    int SeriesCount() const override { return int(m_series.size()); }

    void Clear(int s) override
    {
        if (!valid(s))
            return;
        auto &e = m_series[size_t(s)];
        if (e.graph) {
            e.full->clear();
            ResetLevels(e);
        } else {
            e.bars->data()->clear();
        }
        e.extremes = {};
    }

    void AddPoint(int s, double x, double y) override
    {
        if (valid(s))
            addPoint(m_series[size_t(s)], x, y);
    }

    void AddRow(double x, const double *values, int count) override
    {
        const int n = std::min(count, SeriesCount());
        for (int s = 0; s < n; ++s)
            addPoint(m_series[size_t(s)], x, values[s]);
    }

    void ReservePoints(int s, size_t count) override
    {
        if (valid(s) && m_series[size_t(s)].graph)
            m_series[size_t(s)].full->Reserve(qsizetype(count));
    }

    int PointCount(int s) const override
    {
        if (!valid(s))
            return 0;
        const auto &e = m_series[size_t(s)];
        return e.graph ? e.full->size() : e.bars->data()->size();
    }
    double PointX(int s, int i) const override
    {
        if (i < 0 || i >= PointCount(s))
            return 0;
        const auto &e = m_series[size_t(s)];
        return e.graph ? e.full->at(i)->key : e.bars->data()->at(i)->key;
    }
    double PointY(int s, int i) const override
    {
        if (i < 0 || i >= PointCount(s))
            return 0;
        const auto &e = m_series[size_t(s)];
        return e.graph ? e.full->at(i)->value : e.bars->data()->at(i)->value;
    }
    bool Extremes(int s, double &low, double &high) const override
    {
        if (!valid(s) || !m_series[size_t(s)].extremes.any)
            return false;
        low = m_series[size_t(s)].extremes.low;
        high = m_series[size_t(s)].extremes.high;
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
    void FitTimeToData() override
    {
        bool any = false;
        double low = 0, high = 0;
        for (const auto &e : m_series) {
            if (!e.graph || e.full->isEmpty())
                continue;
            const double a = e.full->constBegin()->key;
            const double b = (e.full->constEnd() - 1)->key;
            low = any ? std::min(low, a) : a;
            high = any ? std::max(high, b) : b;
            any = true;
        }
        if (any)
            m_plot->xAxis->setRange(low, high > low ? high : low + 1);
    }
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
        const double factor = 100.0 / percent;
        m_plot->xAxis->scaleRange(factor, m_plot->xAxis->range().center());
        m_plot->yAxis->scaleRange(factor, m_plot->yAxis->range().center());
        Replot();
    }
    void UndoZoom() override
    {
        if (!m_zoomed)
            return;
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
            m_plot->plotLayout()->take(m_plot->legend);
            m_plot->plotLayout()->simplify();
        }
        Replot();
    }
    bool IsLegendVisible() const override { return m_legendShown; }

    void Replot() override { m_plot->replot(QCustomPlot::rpQueuedReplot); }

    bool Print(QPrinter &printer, int copies) override
    {
        printer.setPageOrientation(QPageLayout::Landscape);
        ApplyLook(true);
        const auto restore = qScopeGuard([this] {
            ApplyLook(false);
            Replot();
        });
        QCPPainter painter;
        if (!painter.begin(&printer))
            return false;
        const QRect page = painter.viewport();
        // Margins in percent of the page: left 3, top 6, right 3, bottom 6.
        const int left = page.width() * 3 / 100, right = page.width() * 3 / 100;
        const int top = page.height() * 6 / 100, bottom = page.height() * 6 / 100;
        const int w = page.width() - left - right, h = page.height() - top - bottom;
        for (int c = 0; c < std::max(1, copies); ++c) {
            if (c > 0 && !printer.newPage()) {
                painter.end();
                return false;
            }
            painter.save();
            painter.translate(left, top);
            m_plot->toPainter(&painter, w, h);
            painter.restore();
        }
        return painter.end();
    }

    bool SaveBitmap(const QString &fileName) override { return m_plot->saveBmp(fileName); }

    // The screen look (black, white axes and text) or the printed one (white
    // page, black axes and text).
    void ApplyLook(bool printing)
    {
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
    // Coarser copies of a line series for wide views: per bucket of raw
    // points its lowest and highest point, in time order.
    struct TLevel {
        size_t bucket = 0;
        std::vector<QCPGraphData> done;  // complete buckets
        size_t rawDone = 0;              // raw points in them
        size_t n = 0;
        QCPGraphData lo, hi;
        size_t folded = 0;               // raw points folded in
        QSharedPointer<QCPGraphDataContainer> shown;  // done + the raw tail, as drawn
        size_t shownRaw = size_t(-1);
    };
    struct TSeries {
        QCPGraph *graph;
        QCPBars *bars;
        TExtremes extremes;
        QSharedPointer<TGraphStore> full;
        std::vector<TLevel> levels;  // built when first drawn, kept up as points arrive
    };
    struct TRanges {
        double tLow, tHigh, vLow, vHigh;
    };

    bool valid(int s) const { return s >= 0 && size_t(s) < m_series.size(); }
    QCPAbstractPlottable *plottable(int s) const
    {
        const auto &e = m_series[size_t(s)];
        return e.graph ? static_cast<QCPAbstractPlottable *>(e.graph) : e.bars;
    }

    static void addPoint(TSeries &e, double x, double y)
    {
        if (e.graph) {
            QCPGraphDataContainer &data = *e.full;
            if (!data.isEmpty() && x < (data.constEnd() - 1)->key)
                ResetLevels(e);  // not at the end: the levels start again
            data.add(QCPGraphData(x, y));
        } else {
            e.bars->data()->add(QCPBarsData(x, y));
        }
        e.extremes.take(y);
    }

    static void ResetLevels(TSeries &e)
    {
        for (TLevel &l : e.levels) {
            l.done.clear();
            l.rawDone = 0;
            l.n = 0;
            l.folded = 0;
            l.shownRaw = size_t(-1);
        }
    }

    // Folds the raw points that arrived since the level's last fold into it.
    static void Fold(const TSeries &e, TLevel &l)
    {
        const size_t size = size_t(e.full->size());
        if (l.folded >= size)
            return;
        if (l.done.empty())
            l.done.reserve(2 * size / l.bucket + 2);
        auto it = e.full->constBegin() + qsizetype(l.folded);
        for (size_t i = l.folded; i < size; ++i, ++it) {
            if (l.n == 0) {
                l.lo = l.hi = *it;
            } else {
                if (it->value < l.lo.value)
                    l.lo = *it;
                if (it->value > l.hi.value)
                    l.hi = *it;
            }
            if (++l.n == l.bucket) {
                const bool loFirst = l.lo.key <= l.hi.key;
                l.done.push_back(loFirst ? l.lo : l.hi);
                l.done.push_back(loFirst ? l.hi : l.lo);
                l.rawDone += l.n;
                l.n = 0;
            }
        }
        l.folded = size;
    }

    // Each visible line series draws from the copy of at most two points a
    // pixel (the lowest and highest of the raw points under it) over the
    // visible time, so a frame's work follows the chart's width, not the
    // recording's length.
    void ChooseLevels()
    {
        const double pixels = std::max(1, m_plot->axisRect()->width());
        const double low = m_plot->xAxis->range().lower, high = m_plot->xAxis->range().upper;
        for (TSeries &e : m_series) {
            if (!e.graph || !e.graph->visible())
                continue;
            const auto first = e.full->findBegin(low), last = e.full->findEnd(high);
            const double perPixel = double(last - first) / pixels;
            // The finest level of at most two points a pixel (one bucket a
            // pixel or wider); none while the raw points are that sparse.
            TLevel *chosen = nullptr;
            if (perPixel > 2)
                for (TLevel &l : e.levels)
                    if (!chosen && double(l.bucket) >= perPixel)
                        chosen = &l;
            if (!chosen && perPixel > 2 && !e.levels.empty())
                chosen = &e.levels.back();
            if (!chosen) {
                if (e.graph->data() != e.full)
                    e.graph->setData(e.full);
                continue;
            }
            Fold(e, *chosen);
            if (chosen->shownRaw != chosen->folded) {
                QVector<QCPGraphData> points(chosen->done.begin(), chosen->done.end());
                for (auto it = e.full->constBegin() + qsizetype(chosen->rawDone); it != e.full->constEnd(); ++it)
                    points.append(*it);
                chosen->shown->set(points, true);
                chosen->shownRaw = chosen->folded;
            }
            if (e.graph->data() != chosen->shown)
                e.graph->setData(chosen->shown);
        }
    }

    void FitValueAxis()
    {
        if (!m_valueAutomatic || m_zoomed)
            return;
        bool any = false;
        double low = 0, high = 0;
        for (const auto &e : m_series) {
            if (!e.graph || !e.graph->visible() || !e.extremes.any)
                continue;
            low = any ? std::min(low, e.extremes.low) : e.extremes.low;
            high = any ? std::max(high, e.extremes.high) : e.extremes.high;
            any = true;
        }
        if (!any)
            return;
        if (high <= low)
            high = low + 1;
        m_plot->yAxis->setRange(low, high);
    }

    void MousePress(QMouseEvent *e)
    {
        const QPointF pos = e->position();
        if (e->button() == Qt::LeftButton) {
            if (auto *item = legendItemAt(pos)) {
                const int s = indexOf(item->Plottable());
                item->Plottable()->setVisible(!item->Plottable()->visible());
                m_plot->replot(QCustomPlot::rpQueuedReplot);
                if (s >= 0 && OnLegendToggle)
                    OnLegendToggle(s);
                return;
            }
        }
        for (QCPAxis *a : {m_plot->xAxis, m_plot->yAxis}) {
            if (a->selectTest(pos, false) >= 0) {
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

    TScopePlot *m_plot;
    std::vector<TSeries> m_series;
    bool m_valueAutomatic = false;
    bool m_zoomed = false;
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
