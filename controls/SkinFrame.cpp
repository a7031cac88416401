/*
 * Keeps a background shape or picture and a unit label lined up with a field by filtering the
 * field's events. Setters create or delete the pieces and compute their full size, while later
 * moves and resizes only add the field's growth to the width they have. During a zoom, setScaling
 * suspends that following and scaled fits the pieces afterwards. The pieces are siblings of the
 * field, so a change of its parent, visibility or stacking has to be passed on to them by hand.
 */
#include "SkinFrame.h"

#include <QEvent>
#include <algorithm>
#include <cmath>

#include "ScaleControls.h"
#include "WinQColor.h"

namespace {

constexpr uint32_t kFrameColor = 0x261FE1;  // the design's red

}  // namespace

// The frame is a child of the field and dies with it. m_last starts at the present bounds, so the
// first change measures its growth from them.
TSkinFrame::TSkinFrame(QWidget *control) : QObject(control), m_control(control), m_last(control->geometry())
{
    control->installEventFilter(this);
}

// The pieces belong to the field's parent, not to this object, so they are deleted here. If the
// parent has already destroyed them the pointers are null and delete does nothing.
TSkinFrame::~TSkinFrame()
{
    delete m_unit.data();
    delete m_shape.data();
    delete m_image.data();
}

void TSkinFrame::adopt(QWidget *piece)
{
    // setParent hides a widget, so visibility is set after it.
    QWidget *parent = m_control->parentWidget();
    if (piece->parentWidget() != parent)
        piece->setParent(parent);
    // A piece never becomes a window of its own.
    piece->setVisible(parent && !m_control->isHidden());
}

void TSkinFrame::SetSkinStyle(TSkinStyle style)
{
    // Pieces of the other styles go first, and their guarded pointers turn null, so returning to a
    // style builds a new piece. Setting the same style again keeps the piece and refits it.
    m_style = style;
    if (style != asShape)
        delete m_shape.data();
    if (style != asImage)
        delete m_image.data();
    if (style == asShape) {
        if (!m_shape) {
            m_shape = new TShape(nullptr);
            m_shape->setObjectName(QStringLiteral("BackShape"));
            const QColor red = qev::winColor(kFrameColor);
            m_shape->SetBrushColor(red);
            m_shape->SetPenColor(red);
            m_shape->SetShape(stRoundRect);
            adopt(m_shape);
        }
        m_shape->SetPenWidth(m_penWidth);
        // Lowering puts the shape beneath its siblings, the field included; the label is raised
        // afterwards to stay readable on it.
        m_shape->lower();
        fitShape();
        raiseUnitLabel();
    } else if (style == asImage) {
        if (!m_image) {
            m_image = new QLabel(nullptr);
            m_image->setObjectName(QStringLiteral("BackImage"));
            m_image->setScaledContents(true);
            m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
            adopt(m_image);
        }
        m_image->lower();
        fitImage();
    }
}

void TSkinFrame::SetShapeLeftSpacing(int v)
{
    // Kept even without a shape, for the fit made when SetSkinStyle creates one.
    m_leftSpacing = v;
    if (m_shape && !m_fixedShape) {
        fitShape();
        raiseUnitLabel();
    }
}

void TSkinFrame::SetShapePenWidth(int v)
{
    m_penWidth = v;
    if (m_shape && !m_fixedShape) {
        m_shape->SetPenWidth(v);
        fitShape();
        raiseUnitLabel();
    }
}

void TSkinFrame::SetUseUnitLabel(bool v)
{
    if (v) {
        if (!m_unit) {
            m_unit = new QLabel(QStringLiteral("UnitLabel"), nullptr);
            m_unit->setObjectName(QStringLiteral("UnitLabel"));
            QPalette pal = m_unit->palette();
            pal.setColor(QPalette::WindowText, Qt::white);
            m_unit->setPalette(pal);
            m_unit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            // The size must be fitted before placing, because the label is centred by its height.
            m_unit->adjustSize();
            adopt(m_unit);
            placeUnitLabel();
        }
        if (m_shape && !m_fixedShape) {
            fitShape();
            raiseUnitLabel();
        }
    } else {
        delete m_unit.data();
        if (m_shape) {
            fitShape();
            m_shape->update();
        }
    }
}

void TSkinFrame::SetUnitText(const QString &text)
{
    // The text is not kept when there is no label, so SetUseUnitLabel(true) must come first.
    if (!m_unit)
        return;
    m_unit->setText(text);
    m_unit->adjustSize();
    placeUnitLabel();
    if (m_shape && !m_fixedShape)
        fitShape();
}

// A field at 100, 50 of 60 by 23, with pen 2 and no left spacing, gets a shape at 98, 48 of 64 by
// 27; a unit label 20 wide makes the width 2 + 60 + 20 + 24 = 106.
void TSkinFrame::fitShape()
{
    if (!m_shape)
        return;
    const QRect g = m_control->geometry();
    const int s = leftSpacing();
    const int w = m_penWidth;
    const int width = m_unit ? s + g.width() + unitWidth() + 24 : s + g.width() + w;
    m_shape->setGeometry(g.left() - s, g.top() - w, width, g.height() + 2 * w);
}

void TSkinFrame::fitImage()
{
    if (!m_image)
        return;
    const QRect g = m_control->geometry();
    const int width = m_unit ? unitWidth() + g.width() + 24 : g.width() + 4;
    m_image->setGeometry(g.left() - 2, g.top() - 2, width, g.height() + 4);
}

void TSkinFrame::placeUnitLabel()
{
    if (!m_unit)
        return;
    const QRect g = m_control->geometry();
    m_unit->move(g.left() + g.width() + 10, g.top() + (g.height() - m_unit->height()) / 2);
}

void TSkinFrame::raiseUnitLabel()
{
    if (m_unit)
        m_unit->raise();
}

void TSkinFrame::boundsChanged()
{
    const QRect g = m_control->geometry();
    // SetBounds calls this directly and the field's own event may call it again; the second call
    // finds equal bounds and stops, so the growth is not added twice.
    if (g == m_last)
        return;
    // A field going from 60 to 80 wide adds 20, taking a shape of 120 to 140.
    const int grow = g.width() - m_last.width();
    m_last = g;
    // m_last is already updated, so the zoom's change is not taken for growth later.
    if (m_scaling)
        return;
    placeUnitLabel();
    if (m_shape && !m_fixedShape) {
        const int s = leftSpacing();
        const int w = m_penWidth;
        m_shape->setGeometry(g.left() - s, g.top() - w, m_shape->width() + grow, g.height() + 2 * w);
    }
    if (m_image)
        m_image->setGeometry(g.left() - 2, g.top() - 2, m_image->width() + grow, g.height() + 4);
}

void TSkinFrame::scaleControl(int m, int d)
{
    // Goes through ControlZoomKinds, whose hooks call setScaling and scaled on this frame.
    ChangeControlScale(m_control, m, d);
}

void TSkinFrame::scaled(int m, int d)
{
    // Recorded even when d is 0, so the next move is measured from the present bounds.
    m_last = m_control->geometry();
    if (d == 0)
        return;
    // The unit label fits its text at the font it has now.
    if (m_unit)
        m_unit->adjustSize();
    placeUnitLabel();
    if (m_shape && !m_fixedShape) {
        fitShape();
        raiseUnitLabel();
    }
    // Whole-number division drops the fraction: a width of 65 at 5 / 4 becomes 81.
    if (m_image)
        m_image->resize(m_image->width() * m / d, m_image->height() * m / d);
}

void TSkinFrame::followParent()
{
    for (QWidget *piece : {static_cast<QWidget *>(m_shape.data()), static_cast<QWidget *>(m_image.data()),
                           static_cast<QWidget *>(m_unit.data())}) {
        if (piece)
            adopt(piece);
    }
    // A reparented piece lands on top of its new siblings and would cover the field, so the
    // stacking is set again.
    if (m_shape)
        m_shape->lower();
    if (m_image)
        m_image->lower();
    raiseUnitLabel();
}

void TSkinFrame::followVisibility()
{
    // isHidden tells the field's own state, so a field unseen only because its window is hidden
    // still counts as shown. Without a parent the pieces stay hidden, or they would open as
    // windows.
    const bool v = m_control->parentWidget() && !m_control->isHidden();
    for (QWidget *piece : {static_cast<QWidget *>(m_shape.data()), static_cast<QWidget *>(m_image.data()),
                           static_cast<QWidget *>(m_unit.data())}) {
        if (piece)
            piece->setVisible(v);
    }
}

bool TSkinFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_control) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            boundsChanged();
            break;
        case QEvent::ParentChange:
            followParent();
            break;
        // Sent when the field itself is shown or hidden, even while its parent is not visible.
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            followVisibility();
            break;
        default:
            break;
        }
    }
    // The field still handles the event itself.
    return false;
}
