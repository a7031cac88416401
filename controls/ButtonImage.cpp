/*
 * Keeps a push button's look in member fields and paints it from them. The setters that change the
 * look store a value and call update(), so several changes in a row end in one later paint. The
 * event handlers do the same for hover, focus and the enabled state. A paint asks Look() for the
 * state and PaintedPicture() for the pixmap, then lays down back colour, picture or plain frame,
 * caption and focus frame, in that order.
 */
#include "ButtonImage.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>

// The back colour is read from the palette once, here; a later palette change leaves it as it is
// until SetBackColor().
TButtonImage::TButtonImage(QWidget *parent) : QPushButton(parent), m_backColor(palette().color(QPalette::Button))
{
    setAttribute(Qt::WA_Hover, true);
    setFlat(true);
}

void TButtonImage::SetPictureSelected(const QPixmap &p)
{
    m_pictureSelected = p;
    update();
}

void TButtonImage::SetPictureNotSelected(const QPixmap &p)
{
    m_pictureNotSelected = p;
    update();
}

void TButtonImage::SetPictureFocused(const QPixmap &p)
{
    m_pictureFocused = p;
    update();
}

void TButtonImage::SetSelected(bool on)
{
    m_selected = on;
    update();
}

void TButtonImage::SetTransparent(bool on)
{
    m_transparent = on;
    setAttribute(Qt::WA_TranslucentBackground, on);
    update();
}

void TButtonImage::SetCaptionLeft(int x)
{
    m_captionLeft = x;
    update();
}

void TButtonImage::SetCaptionTop(int y)
{
    m_captionTop = y;
    update();
}

void TButtonImage::SetCaptionCenter(bool on)
{
    m_captionCenter = on;
    update();
}

void TButtonImage::SetCaption(const QString &caption)
{
    m_caption = caption;
    // The base class text stays empty, so assistive tools get the caption from here, without its
    // mnemonic marks: "&Open" is announced as "Open".
    setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    update();
}

void TButtonImage::SetBackColor(const QColor &c)
{
    m_backColor = c;
    update();
}

void TButtonImage::SetAlphaBlend(bool on)
{
    m_alphaBlend = on;
    update();
}

void TButtonImage::SetAlphaBlendValue(int v)
{
    m_alphaBlendValue = v;
    update();
}

void TButtonImage::SetWordWrap(bool on)
{
    m_wordWrap = on;
    update();
}

// The order of the tests is the precedence: disabled beats selected, and selected beats hover and
// focus. A disabled button therefore shows the normal picture even while selected. Hover counts
// whatever m_focusWithKey says; that flag only decides whether focus changes the picture.
TButtonImage::TLook TButtonImage::Look() const
{
    if (!isEnabled())
        return TLook::NotSelected;
    if (m_selected)
        return TLook::Selected;
    if (m_hovered || (hasFocus() && m_focusWithKey))
        return TLook::Focused;
    return TLook::NotSelected;
}

const QPixmap &TButtonImage::PaintedPicture() const
{
    const QPixmap *chosen = &m_pictureNotSelected;
    switch (Look()) {
    case TLook::Selected:
        chosen = &m_pictureSelected;
        break;
    case TLook::Focused:
        chosen = &m_pictureFocused;
        break;
    case TLook::NotSelected:
        break;
    }
    // The fallback can be null as well; paintEvent() then draws the plain frame.
    return chosen->isNull() ? m_pictureNotSelected : *chosen;
}

bool TButtonImage::ShowsFocusFrame() const
{
    // As the platform's buttons: a focus given by the mouse is not framed.
    return hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

QColor TButtonImage::CaptionColor() const
{
    return isEnabled() ? palette().color(QPalette::Active, QPalette::ButtonText) : ShadowColor();
}

QRect TButtonImage::CaptionRect() const
{
    // QRect's second point is inclusive, hence the -1. With a 100 by 40 button, left 10 and top 5,
    // the rectangle runs from (10,5) to (99,39), and a centred caption is centred in that part,
    // not in the whole button.
    return QRect(QPoint(m_captionLeft, m_captionTop), QPoint(width() - 1, height() - 1));
}

int TButtonImage::CaptionFlags() const
{
    int flags = Qt::AlignVCenter | (m_captionCenter ? Qt::AlignHCenter : Qt::AlignLeft);
    if (m_wordWrap)  // several lines start at the caption's top
        flags = (flags & ~Qt::AlignVCenter) | Qt::AlignTop | Qt::TextWordWrap;
    return flags;
}

void TButtonImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (!m_transparent)
        p.fillRect(rect(), m_backColor);
    const QPixmap &picture = PaintedPicture();
    if (!picture.isNull()) {
        // The mask keeps the opacity within 0 to 1: 128 gives about 0.5, while 256 wraps to 0 and
        // hides the picture.
        if (m_alphaBlend)
            p.setOpacity((m_alphaBlendValue & 0xFF) / 255.0);
        p.drawPixmap(rect(), picture);
        // Without this reset the caption and the focus frame would be blended too.
        p.setOpacity(1.0);
    } else {
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.features = QStyleOptionButton::Flat;
        if (isDown())
            opt.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, &p, this);
        p.setPen(palette().color(QPalette::Dark));
        // A one-pixel pen draws the right and bottom lines just outside the rectangle given, so it
        // is shrunk to stay within the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (!m_caption.isEmpty()) {
        p.setFont(font());
        p.setPen(CaptionColor());
        p.drawText(CaptionRect(), CaptionFlags() | Qt::TextShowMnemonic, m_caption);
    }
    if (ShowsFocusFrame()) {
        // A dotted frame inside the edge, legible on light and dark pictures.
        const QRect frame = rect().adjusted(3, 3, -4, -4);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(frame);
        // The black dots go over the solid white line, so white shows through the gaps.
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(frame);
    }
}

void TButtonImage::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    QPushButton::enterEvent(event);
    update();
}

void TButtonImage::leaveEvent(QEvent *event)
{
    m_hovered = false;
    QPushButton::leaveEvent(event);
    update();
}

void TButtonImage::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

void TButtonImage::focusInEvent(QFocusEvent *event)
{
    QPushButton::focusInEvent(event);
    update();
}

void TButtonImage::focusOutEvent(QFocusEvent *event)
{
    QPushButton::focusOutEvent(event);
    update();
}

void TButtonImage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter presses the button, in a dialog too (and only it: the
        // dialog's default button stays unpressed).
        event->accept();
        // A held key clicks once; its repeats are still swallowed, so they don't reach the dialog
        // either.
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
