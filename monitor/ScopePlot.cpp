#include "ScopePlot.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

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

}  // namespace

// ---------------------------------------------------------------- legend

void TLegendCheckItem::draw(QCPPainter *painter)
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
QSize TLegendCheckItem::minimumOuterSizeHint() const
{
    if (m_measuredName != m_plottable->name() || m_measuredFont != mParentLegend->font()) {
        m_measuredName = m_plottable->name();
        m_measuredFont = mParentLegend->font();
        const QFontMetrics fm(m_measuredFont);
        m_measured = QSize(10 + 4 + 18 + 4 + fm.horizontalAdvance(m_measuredName), std::max(fm.height(), 12));
    }
    return m_measured + QSize(mMargins.left() + mMargins.right(), mMargins.top() + mMargins.bottom());
}

// ---------------------------------------------------------------- plot

// Before each repaint: every paint buffer the repaint will use is an
// image buffer (the repaint keeps the buffers it finds, and makes the
// ones missing as pixmaps).
void TScopePlot::UseImageBuffers()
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

// ---------------------------------------------------------------- series

// On screen, a plain line over linear axes (time across, values up):
// the points to pixels in one pass, by the axes' own formula, in place
// of the chart's call a coordinate. Whatever else draws as the chart
// does, and so do points dense enough for its sampling.
void TScopeGraph::draw(QCPPainter *painter)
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

void TScopeGraph::drawLinePlot(QCPPainter *painter, const QVector<QPointF> &lines) const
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

// Two 1-pixel lines a pixel apart (across the line: beside steep
// stretches, below flat ones).
void TScopeGraph::drawThinTwice(QCPPainter *painter, const QVector<QPointF> &lines) const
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

void TScopeBars::draw(QCPPainter *painter)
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
