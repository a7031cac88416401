#include "ScopeChartView.h"

#include "PageArena.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <QPrinter>
#include <QScopeGuard>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <qcustomplot.h>
#include <system_error>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // Asked at every repaint: measured again only when the name or the
    // font changed.
    QSize minimumOuterSizeHint() const override
    {
        if (m_measuredName != m_plottable->name() || m_measuredFont != mParentLegend->font()) {
            m_measuredName = m_plottable->name();
            m_measuredFont = mParentLegend->font();
            const QFontMetrics fm(m_measuredFont);
            m_measured = QSize(10 + 4 + 18 + 4 + fm.horizontalAdvance(m_measuredName), std::max(fm.height(), 12));
        }
        return m_measured + QSize(mMargins.left() + mMargins.right(), mMargins.top() + mMargins.bottom());
    }

private:
    QCPAbstractPlottable *m_plottable;
    mutable QString m_measuredName;
    mutable QFont m_measuredFont;
    mutable QSize m_measured;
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
    // On screen, a plain line over linear axes (time across, values up):
    // the points to pixels in one pass, by the axes' own formula, in place
    // of the chart's call a coordinate. Whatever else draws as the chart
    // does, and so do points dense enough for its sampling.
    void draw(QCPPainter *painter) override
    {
        QCPAxis *key = keyAxis(), *value = valueAxis();
        if (painter->modes() & (QCPPainter::pmVectorized | QCPPainter::pmNoCaching) || !key || !value ||
            lineStyle() != lsLine || !scatterStyle().isNone() || brush().style() != Qt::NoBrush ||
            !selection().isEmpty() || key->orientation() != Qt::Horizontal || key->scaleType() != QCPAxis::stLinear ||
            value->scaleType() != QCPAxis::stLinear || key->rangeReversed() || value->rangeReversed()) {
            QCPGraph::draw(painter);
            return;
        }
        if (key->range().size() <= 0 || mDataContainer->isEmpty())
            return;
        const auto begin = mDataContainer->findBegin(key->range().lower);
        const auto end = mDataContainer->findEnd(key->range().upper);
        if (begin == end)
            return;
        const QCPAxisRect *rect = key->axisRect();
        const double kLow = key->range().lower, kSize = key->range().size();
        const double vLow = value->range().lower, vSize = value->range().size();
        const double left = rect->left(), width = rect->width(), bottom = rect->bottom(), height = rect->height();
        const auto x = [&](double k) { return (k - kLow) / kSize * width + left; };
        if (adaptiveSampling() && double(end - begin) >= 2 * std::abs(x(begin->key) - x((end - 1)->key)) + 2) {
            QCPGraph::draw(painter);
            return;
        }
        m_points.resize(end - begin);
        QPointF *out = m_points.data();
        for (auto it = begin; it != end; ++it, ++out)
            *out = QPointF(x(it->key), bottom - (it->value - vLow) / vSize * height);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(mPen);
        drawLinePlot(painter, m_points);
    }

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

    QVector<QPointF> m_points;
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

// The points a line series draws in the next repaint (see FeedGraphs): the
// chart's own container, filled in place, its room kept from one repaint to
// the next.
class TGraphStore : public QCPGraphDataContainer {
public:
    template <class Point>
    void Assign(size_t count, Point point)
    {
        mData.clear();
        mPreallocSize = 0;
        mPreallocIteration = 0;
        mData.reserve(qsizetype(count));
        for (size_t i = 0; i < count; ++i)
            mData.append(point(i));
    }
};

// Values are kept in single precision; one beyond its range is kept infinite.
float Narrow(double v)
{
    constexpr double most = std::numeric_limits<float>::max();
    if (v > most)
        return std::numeric_limits<float>::infinity();
    if (v < -most)
        return -std::numeric_limits<float>::infinity();
    return float(v);
}

// A run of values narrowed into `out`, with their lowest and highest: a NaN
// is passed over, an infinity taken (a NaN first gives a NaN), as
// std::min and std::max would from the first value on.
void NarrowRun(const double *v, size_t n, float *out, double &low, double &high)
{
    low = high = v[0];
    size_t r = 0;
#if defined(__SSE2__)
    // Two at a time. min/max give their second operand when the first is
    // a NaN, as the comparisons below do.
    __m128d lows = _mm_set1_pd(v[0]), highs = lows;
    const __m128d most = _mm_set1_pd(double(std::numeric_limits<float>::max()));
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFLL));
    const __m128 sign = _mm_castsi128_ps(_mm_set1_epi32(int(0x80000000u)));
    const __m128 infinity = _mm_set1_ps(std::numeric_limits<float>::infinity());
    for (; r + 2 <= n; r += 2) {
        const __m128d x = _mm_loadu_pd(v + r);
        lows = _mm_min_pd(x, lows);
        highs = _mm_max_pd(x, highs);
        // Beyond the float's range: an infinity of its sign (see Narrow).
        const __m128d beyond = _mm_cmpgt_pd(_mm_and_pd(x, magnitude), most);
        const __m128 beyond2 = _mm_shuffle_ps(_mm_castpd_ps(beyond), _mm_castpd_ps(beyond), _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 f = _mm_cvtpd_ps(x);
        const __m128 capped = _mm_or_ps(_mm_and_ps(f, sign), infinity);
        _mm_storel_pi(reinterpret_cast<__m64 *>(out + r),
                      _mm_or_ps(_mm_and_ps(beyond2, capped), _mm_andnot_ps(beyond2, f)));
    }
    if (r > 0) {
        double l[2], h[2];
        _mm_storeu_pd(l, lows);
        _mm_storeu_pd(h, highs);
        low = l[1] < l[0] ? l[1] : l[0];
        high = h[1] > h[0] ? h[1] : h[0];
    }
#endif
    for (; r < n; ++r) {
        low = std::min(low, v[r]);
        high = std::max(high, v[r]);
        out[r] = Narrow(v[r]);
    }
}

// The points' stores take their memory from the chart's arena: a load
// reserves all of it at once.
template <class T> using TPointAllocator = qev::TPageArenaAllocator<T>;

// The memory a vector takes to hold `count` elements (0: it has the room),
// with the arena's alignment.
template <class Vector> size_t bytesToGrow(const Vector &v, size_t count)
{
    return v.capacity() >= count ? 0 : count * sizeof(typename Vector::value_type) + 64;
}

// The values of a line series in single precision, by blocks of 256: a
// complete block of one value throughout (a bank not fitted, a steady
// temperature or level) keeps it once. The last block stays whole until it
// is complete.
class TValues {
public:
    static constexpr size_t kBlock = 256;

    explicit TValues(qev::TPageArena *arena)
        : m_packed(TPointAllocator<float>(arena)), m_blocks(TPointAllocator<size_t>(arena))
    {}

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    float operator[](size_t i) const
    {
        const size_t start = m_blocks[i / kBlock];
        return (start & kConstant) ? m_packed[start & ~kConstant] : m_packed[start + i % kBlock];
    }
    // Whether the block holding point i keeps one value for all its points.
    bool Constant(size_t i) const { return m_blocks[i / kBlock] & kConstant; }
    // The values of the (whole) block holding point i, from its first point.
    const float *Block(size_t i) const { return m_packed.data() + (m_blocks[i / kBlock] & ~kConstant); }

    void push_back(float v)
    {
        if (m_size % kBlock == 0)
            m_blocks.push_back(m_packed.size());
        m_packed.push_back(v);
        if (++m_size % kBlock == 0)
            Pack();
    }
    void append(const float *v, size_t count)
    {
        while (count > 0) {
            if (m_size % kBlock == 0)
                m_blocks.push_back(m_packed.size());
            const size_t taken = std::min(count, kBlock - m_size % kBlock);
            m_packed.insert(m_packed.end(), v, v + taken);
            v += taken;
            count -= taken;
            m_size += taken;
            if (m_size % kBlock == 0)
                Pack();
        }
    }
    // A value before point i: the blocks are laid out again.
    void insert(size_t i, float v)
    {
        std::vector<float> all;
        all.reserve(m_size + 1);
        for (size_t j = 0; j < m_size; ++j) {
            if (j == i)
                all.push_back(v);
            all.push_back((*this)[j]);
        }
        if (i >= m_size)
            all.push_back(v);
        clear();
        for (const float f : all)
            push_back(f);
    }
    // Emptied with the room kept.
    void clear()
    {
        m_packed.clear();
        m_blocks.clear();
        m_size = 0;
    }
    // Room for `count` values in all.
    void reserve(size_t count)
    {
        m_packed.reserve(count);
        m_blocks.reserve(count / kBlock + 1);
    }
    // The memory reserve(count) takes.
    size_t reserveBytes(size_t count) const
    {
        return bytesToGrow(m_packed, count) + bytesToGrow(m_blocks, count / kBlock + 1);
    }

private:
    static constexpr size_t kConstant = size_t(1) << (sizeof(size_t) * 8 - 1);

    // The block just completed, kept once when all its values are the same
    // (bit for bit: 0 and -0 differ, a NaN matches itself).
    Q_DECL_COLD_FUNCTION Q_NEVER_INLINE void Pack()
    {
        const size_t start = m_blocks.back();
        const float *b = m_packed.data() + start;
        for (size_t j = 1; j < kBlock; ++j)
            if (std::memcmp(&b[j], &b[0], sizeof(float)) != 0)
                return;
        m_packed.resize(start + 1);
        m_blocks.back() = start | kConstant;
    }

    std::vector<float, TPointAllocator<float>> m_packed;
    std::vector<size_t, TPointAllocator<size_t>> m_blocks;  // where each block's values start (kConstant: one value)
    size_t m_size = 0;
};

// A kept value as a double: the shortest decimal that reads back as the
// same float, so that a value of up to six significant digits (2.5, 0.7,
// 1.2) comes back as it was given.
double Widen(float v)
{
    if (!std::isfinite(v))
        return double(v);
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, v);
    double d = double(v);
    if (written.ec == std::errc())
        std::from_chars(text, written.ptr, d);
    return d;
}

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
            // The zoom rectangle again, after a press on an axis.
            m_plot->setSelectionRectMode(QCP::srmZoom);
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
            FeedGraphs();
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
        TSeries series(&m_arena);
        series.graph = g;
        series.fed = QSharedPointer<TGraphStore>::create();
        g->setData(series.fed);
        for (size_t bucket = 4; bucket <= 1024; bucket *= 4) {
            TLevel level;
            level.bucket = bucket;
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
        TSeries series(&m_arena);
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
            // Back on the shared time axis, with the room kept.
            e.values.clear();
            e.times.clear();
            e.ownTimes = false;
            ResetLevels(e);
            ++e.version;
            TrimSharedTimes();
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

    void AddRows(const double *x, const double *values, int rows, int count) override
    {
        const size_t n = size_t(std::clamp(count, 0, SeriesCount()));
        if (rows <= 0 || n == 0)
            return;
        // As a load adds its lines: line series all at the end of the shared
        // time axis, and the rows' times in order from its last. One time for
        // all, each series' values in a run.
        const size_t k = m_times.size();
        bool atEnd = k == 0 || !(x[0] < m_times.back());
        for (int r = 1; r < rows && atEnd; ++r)
            atEnd = !(x[r] < x[r - 1]);
        for (size_t s = 0; s < n && atEnd; ++s)
            atEnd = m_series[s].graph && !m_series[s].ownTimes && m_series[s].values.size() == k;
        if (!atEnd) {
            for (int r = 0; r < rows; ++r)
                for (size_t s = 0; s < n; ++s)
                    addPoint(m_series[s], x[r], values[s * size_t(rows) + size_t(r)]);
            return;
        }
        m_times.insert(m_times.end(), x, x + rows);
        float run[TValues::kBlock];
        for (size_t s = 0; s < n; ++s) {
            TSeries &e = m_series[s];
            const double *column = values + s * size_t(rows);
            for (int from = 0; from < rows; from += int(TValues::kBlock)) {
                const int to = std::min(rows, from + int(TValues::kBlock));
                double low, high;
                NarrowRun(column + from, size_t(to - from), run, low, high);
                if (std::isfinite(low) && std::isfinite(high)) {
                    e.extremes.take(low);
                    e.extremes.take(high);
                } else {
                    for (int r = from; r < to; ++r)
                        e.extremes.take(column[r]);
                }
                e.values.append(run, size_t(to - from));
            }
            ++e.version;
        }
    }

    void ReserveRows(size_t count) override
    {
        // What the line series and the time axes lack, taken in one go.
        size_t bytes = bytesToGrow(m_times, m_times.size() + count);
        for (const TSeries &e : m_series) {
            if (!e.graph)
                continue;
            bytes += e.values.reserveBytes(e.values.size() + count);
            if (e.ownTimes)
                bytes += bytesToGrow(e.times, e.times.size() + count);
        }
        if (bytes == 0)
            return;
        m_arena.OpenReservation(bytes);
        m_times.reserve(m_times.size() + count);
        for (TSeries &e : m_series) {
            if (!e.graph)
                continue;
            e.values.reserve(e.values.size() + count);
            if (e.ownTimes)
                e.times.reserve(e.times.size() + count);
        }
        m_arena.CloseReservation();
    }

    int PointCount(int s) const override
    {
        if (!valid(s))
            return 0;
        const auto &e = m_series[size_t(s)];
        return e.graph ? int(e.values.size()) : e.bars->data()->size();
    }
    double PointX(int s, int i) const override
    {
        if (i < 0 || i >= PointCount(s))
            return 0;
        const auto &e = m_series[size_t(s)];
        return e.graph ? timesOf(e)[i] : e.bars->data()->at(i)->key;
    }
    double PointY(int s, int i) const override
    {
        if (i < 0 || i >= PointCount(s))
            return 0;
        const auto &e = m_series[size_t(s)];
        return e.graph ? Widen(e.values[size_t(i)]) : e.bars->data()->at(i)->value;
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
            if (!e.graph || e.values.empty())
                continue;
            const double a = timesOf(e)[0];
            const double b = timesOf(e)[e.values.size() - 1];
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
        // The points of the range printed, whatever was last drawn.
        FeedGraphs();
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

    bool SaveBitmap(const QString &fileName) override
    {
        FeedGraphs();
        return m_plot->saveBmp(fileName);
    }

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
        std::vector<uint32_t> done;  // the complete buckets' points, by index
        size_t rawDone = 0;          // raw points in them
        size_t n = 0;
        uint32_t lo = 0, hi = 0;     // the bucket's lowest and highest point so far
        float loValue = 0, hiValue = 0;
        size_t folded = 0;  // raw points folded in
    };
    // What a line series' chart container holds: the points from..to of a
    // level (or of the raw points, level -1) at a version of the series.
    struct TFed {
        int level = -2;
        size_t from = 0, to = 0;
        uint64_t version = 0;
    };
    // A line series keeps its points itself, values in single precision and
    // times on the time axis shared by the series whose points come at the
    // same times (a load adds rows, sampling a point to each series at one
    // time), or on its own once they part; the chart only gets the points
    // it draws. A bar series keeps its bars in the chart.
    struct TSeries {
        QCPGraph *graph = nullptr;
        QCPBars *bars = nullptr;
        TExtremes extremes;
        bool ownTimes = false;
        explicit TSeries(qev::TPageArena *arena) : times(TPointAllocator<double>(arena)), values(arena) {}
        std::vector<double, TPointAllocator<double>> times;  // its own times, when off the shared axis
        TValues values;
        uint64_t version = 1;        // moves on with every change of the points
        std::vector<TLevel> levels;  // built when first drawn, kept up as points arrive
        QSharedPointer<TGraphStore> fed;
        TFed fedAs;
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
    const double *timesOf(const TSeries &e) const { return e.ownTimes ? e.times.data() : m_times.data(); }

    void addPoint(TSeries &e, double x, double y)
    {
        e.extremes.take(y);
        if (!e.graph) {
            e.bars->data()->add(QCPBarsData(x, y));
            return;
        }
        ++e.version;
        const size_t k = e.values.size();
        if (!e.ownTimes) {
            if (k < m_times.size() && m_times[k] == x) {
                e.values.push_back(Narrow(y));
                return;
            }
            if (k == m_times.size() && (k == 0 || !(x < m_times.back()))) {
                m_times.push_back(x);
                e.values.push_back(Narrow(y));
                return;
            }
            // Another time than the shared axis has there: the series goes
            // on with times of its own.
            e.times.assign(m_times.begin(), m_times.begin() + qsizetype(k));
            e.ownTimes = true;
            TrimSharedTimes();
        }
        if (e.times.empty() || !(x < e.times.back())) {
            e.times.push_back(x);
            e.values.push_back(Narrow(y));
            return;
        }
        // Not at the end: in time order, before the points of the same time;
        // the levels start again.
        const auto at = std::lower_bound(e.times.begin(), e.times.end(), x);
        const auto index = at - e.times.begin();
        e.times.insert(at, x);
        e.values.insert(size_t(index), Narrow(y));
        ResetLevels(e);
    }

    // The shared time axis as long as the longest series on it.
    void TrimSharedTimes()
    {
        size_t longest = 0;
        for (const TSeries &e : m_series)
            if (e.graph && !e.ownTimes)
                longest = std::max(longest, e.values.size());
        if (longest < m_times.size())
            m_times.resize(longest);
    }

    static void ResetLevels(TSeries &e)
    {
        for (TLevel &l : e.levels) {
            l.done.clear();
            l.rawDone = 0;
            l.n = 0;
            l.folded = 0;
        }
    }

    // Folds the raw points that arrived since the level's last fold into it.
    static void Fold(const TSeries &e, TLevel &l)
    {
        const TValues &values = e.values;
        const size_t size = values.size();
        if (l.folded >= size)
            return;
        if (l.done.empty())
            l.done.reserve(2 * size / l.bucket + 2);
        auto bucketDone = [&l] {
            l.done.push_back(std::min(l.lo, l.hi));
            l.done.push_back(std::max(l.lo, l.hi));
            l.rawDone += l.n;
            l.n = 0;
        };
        size_t i = l.folded;
        while (i < size) {
            const size_t blockFirst = i / TValues::kBlock * TValues::kBlock;
            const size_t blockEnd = std::min(size, blockFirst + TValues::kBlock);
            const float *v = values.Block(i);
            const bool constant = values.Constant(i);
            while (i < blockEnd) {
                const float x = v[constant ? 0 : i - blockFirst];
                if (l.n == 0) {
                    l.lo = l.hi = uint32_t(i);
                    l.loValue = l.hiValue = x;
                } else {
                    if (x < l.loValue) {
                        l.lo = uint32_t(i);
                        l.loValue = x;
                    }
                    if (x > l.hiValue) {
                        l.hi = uint32_t(i);
                        l.hiValue = x;
                    }
                }
                ++i;
                if (++l.n == l.bucket) {
                    bucketDone();
                } else if (constant) {
                    // The rest of the bucket in the block: the same value,
                    // which moves neither its lowest nor its highest point.
                    const size_t skip = std::min(l.bucket - l.n, blockEnd - i);
                    l.n += skip;
                    i += skip;
                    if (l.n == l.bucket)
                        bucketDone();
                }
            }
        }
        l.folded = size;
    }

    // Each visible line series draws from the copy of at most two points a
    // pixel (the lowest and highest of the raw points under it), or from its
    // raw points while they are that sparse; the chart gets the points of
    // the visible time and one beyond each edge, as many as it draws. A
    // frame's work follows the chart's width, not the recording's length.
    void FeedGraphs()
    {
        const double pixels = std::max(1, m_plot->axisRect()->width());
        const double low = m_plot->xAxis->range().lower, high = m_plot->xAxis->range().upper;
        for (TSeries &e : m_series)
            if (e.graph && e.graph->visible())
                Feed(e, low, high, pixels);
    }

    // The first of `count` points whose time is not below `t` (above, when
    // `after`), the times read through `timeAt`.
    template <class Time>
    static size_t Search(size_t count, double t, bool after, Time timeAt)
    {
        size_t first = 0;
        while (count > 0) {
            const size_t half = count / 2;
            const double m = timeAt(first + half);
            if (after ? !(t < m) : m < t) {
                first += half + 1;
                count -= half + 1;
            } else {
                count = half;
            }
        }
        return first;
    }

    // The points of [low, high] with one more on each side, as the chart
    // itself bounds what it draws.
    template <class Time>
    static std::pair<size_t, size_t> Bounds(size_t count, double low, double high, Time timeAt)
    {
        size_t from = Search(count, low, false, timeAt);
        size_t to = Search(count, high, true, timeAt);
        if (from > 0)
            --from;
        if (to < count)
            ++to;
        return {from, std::max(from, to)};
    }

    void Feed(TSeries &e, double low, double high, double pixels)
    {
        const double *t = timesOf(e);
        const TValues &v = e.values;
        const size_t count = e.values.size();
        const auto [first, last] = Bounds(count, low, high, [t](size_t i) { return t[i]; });
        const double perPixel = double(last - first) / pixels;
        // The finest level of at most two points a pixel (one bucket a
        // pixel or wider); none while the raw points are that sparse.
        int chosen = -1;
        if (perPixel > 2) {
            chosen = int(e.levels.size()) - 1;
            for (size_t i = 0; i < e.levels.size(); ++i)
                if (double(e.levels[i].bucket) >= perPixel) {
                    chosen = int(i);
                    break;
                }
        }
        if (chosen < 0) {
            const TFed as{-1, first, last, e.version};
            if (e.fedAs.level == as.level && e.fedAs.from == as.from && e.fedAs.to == as.to &&
                e.fedAs.version == as.version)
                return;
            e.fed->Assign(last - first,
                          [&](size_t i) { return QCPGraphData(t[first + i], double(v[first + i])); });
            e.fedAs = as;
            return;
        }
        TLevel &l = e.levels[size_t(chosen)];
        Fold(e, l);
        // The level's points: its buckets', then the raw ones after them.
        const size_t buckets = l.done.size();
        const auto index = [&l, buckets](size_t j) {
            return j < buckets ? size_t(l.done[j]) : l.rawDone + (j - buckets);
        };
        const auto [from, to] = Bounds(buckets + (count - l.rawDone), low, high, [&](size_t j) { return t[index(j)]; });
        const TFed as{chosen, from, to, e.version};
        if (e.fedAs.level == as.level && e.fedAs.from == as.from && e.fedAs.to == as.to &&
            e.fedAs.version == as.version)
            return;
        e.fed->Assign(to - from, [&](size_t j) {
            const size_t i = index(from + j);
            return QCPGraphData(t[i], double(v[i]));
        });
        e.fedAs = as;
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
    // Before the stores: it outlives them.
    qev::TPageArena m_arena;
    std::vector<TSeries> m_series;
    std::vector<double, TPointAllocator<double>> m_times{TPointAllocator<double>(&m_arena)};  // the shared time axis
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
