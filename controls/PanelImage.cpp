/*
 * Paints a panel in layers: background, caption, then the pictures on top. The setters only store
 * a value and ask for a repaint, so several changes in a row can share one paint. paintEvent
 * measures the pictures, lets PieceRects turn the sizes into places, and draws what has both a
 * picture and a valid place.
 */
#include "PanelImage.h"

#include <QPainter>

TPanelImage::TPanelImage(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    resize(80, 80);
}

void TPanelImage::SetPicture(TPiece piece, const QPixmap &p)
{
    m_pictures[piece] = p;
    update();
}

void TPanelImage::CopyPictures(const TPanelImage &other)
{
    m_pictures = other.m_pictures;
    update();
}

void TPanelImage::SetAlphaBlend(bool on)
{
    m_alphaBlend = on;
    update();
}

void TPanelImage::SetAlphaValue(int v)
{
    m_alphaValue = (v < 0 || v > 255) ? 255 : v;
    update();
}

void TPanelImage::SetSingleImage(bool on)
{
    m_singleImage = on;
    update();
}

void TPanelImage::SetTransparent(bool on)
{
    m_transparent = on;
    update();
}

void TPanelImage::SetCaption(const QString &caption)
{
    m_caption = caption;
    setAccessibleName(caption);
    update();
}

void TPanelImage::SetColor(const QColor &c)
{
    m_color = c;
    update();
}

void TPanelImage::SetAlignment(Qt::Alignment a)
{
    m_alignment = a;
    update();
}

void TPanelImage::SetFontColor(const QColor &c)
{
    m_fontColor = c;
    update();
}

std::array<QRect, TPanelImage::PieceCount> TPanelImage::PieceRects(const QSize &panel,
                                                                   const std::array<QSize, PieceCount> &s)
{
    const int W = panel.width();
    const int H = panel.height();
    // QRect's two-point constructor includes its last pixel, hence the minus 1: ltrb(0, 0, 10, 10)
    // covers 0 to 9. A zero width or height gives an invalid rectangle, which paintEvent skips.
    auto ltrb = [](int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)); };
    std::array<QRect, PieceCount> r;
    r[TopLeft] = ltrb(0, 0, s[TopLeft].width(), s[TopLeft].height());
    r[TopRight] = ltrb(W - s[TopRight].width(), 0, W, s[TopRight].height());
    // Edges run between the corners: in a panel 80 wide with corners 10 wide, this one covers x 10
    // to 69.
    r[TopCenter] = ltrb(s[TopLeft].width(), 0, W - s[TopRight].width(), s[TopCenter].height());
    r[BottomLeft] = ltrb(0, H - s[BottomLeft].height(), s[BottomLeft].width(), H);
    r[BottomRight] = ltrb(W - s[BottomRight].width(), H - s[BottomRight].height(), W, H);
    r[BottomCenter] = ltrb(s[BottomLeft].width(), H - s[BottomCenter].height(), W - s[BottomRight].width(), H);
    r[CenterLeft] = ltrb(0, s[TopLeft].height(), s[CenterLeft].width(), H - s[BottomLeft].height());
    r[CenterRight] = ltrb(W - s[CenterRight].width(), s[TopRight].height(), W, H - s[BottomRight].height());
    return r;
}

void TPanelImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_transparent)
        p.fillRect(rect(), m_color);
    if (!m_caption.isEmpty()) {
        p.setFont(font());
        p.setPen(m_fontColor);
        p.drawText(rect(), int(m_alignment) | Qt::TextSingleLine, m_caption);
    }
    // Set after the background and caption are painted, so the opacity affects the pictures alone.
    if (m_alphaBlend)
        p.setOpacity(m_alphaValue / 255.0);
    // The single image needs alpha blending too; without it the eight pieces are drawn.
    if (m_alphaBlend && m_singleImage) {
        if (!m_pictures[TopCenter].isNull())
            p.drawPixmap(rect(), m_pictures[TopCenter]);
        return;
    }
    std::array<QSize, PieceCount> sizes;
    // A missing picture counts as 0 x 0, so the neighbouring edges extend into its corner.
    for (int i = 0; i < PieceCount; ++i)
        sizes[i] = m_pictures[i].isNull() ? QSize(0, 0) : m_pictures[i].deviceIndependentSize().toSize();
    const auto rects = PieceRects(size(), sizes);
    for (int i = 0; i < PieceCount; ++i) {
        if (!m_pictures[i].isNull() && rects[i].isValid())
            p.drawPixmap(rects[i], m_pictures[i]);
    }
}
