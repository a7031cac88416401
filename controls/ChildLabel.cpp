/*
 * Keeps a caption label beside a control, as its sibling under the same parent. The setters that
 * affect placement store their value and end in Update, which passes the owner's geometry and the
 * label's current size to childLabelPosition and moves the label to the result. An event filter on
 * the owner leads to the same Update when the owner moves, resizes or changes parent, and mirrors
 * its shown and, on request, its enabled state.
 */
#include "ChildLabel.h"

#include <QMouseEvent>

#include "FocusChain.h"

QPoint childLabelPosition(const QRect &owner, const QSize &size, TLabelPosition position, int spacing,
                          TAlignment alignment)
{
    const int ol = owner.left(), ot = owner.top(), ow = owner.width(), oh = owner.height();
    const int lw = size.width(), lh = size.height();
    int left = 0, top = 0;
    switch (position) {
    case lpAbove:
        left = ol;
        top = ot - lh - spacing;
        break;
    case lpBelow:
        left = ol;
        top = ot + oh + spacing;
        break;
    case lpLeft:
        left = ol - spacing;
        top = ot + (oh - lh) / 2;
        break;
    case lpRight:
        left = ol + ow + spacing;
        top = ot + (oh - lh) / 2;
        break;
    }
    const bool vertical = position == lpAbove || position == lpBelow;
    // With the owner's left at 200, spacing 80 and a label 60 wide on its left side, left starts
    // as 120; right alignment gives 60, so the label ends 80 pixels short of the owner, and
    // centring gives 90.
    if (alignment == taRightJustify)
        left += vertical ? ow - lw : -lw;
    else if (alignment == taCenter)
        left += vertical ? (ow - lw) / 2 : -lw / 2;
    return {left, top};
}

TChildLabel::TChildLabel(QWidget *owner) : QLabel(nullptr), m_owner(owner)
{
    setObjectName(QStringLiteral("ChildLabel"));
    setAttribute(Qt::WA_TranslucentBackground);
    if (owner) {
        owner->installEventFilter(this);
        setText(owner->objectName());
        if (owner->parentWidget()) {
            setParent(owner->parentWidget());
            // setParent hides a widget, so the visibility has to be set after it.
            setVisible(!owner->isHidden());
        }
    }
    adjustSize();
    Update();
}

void TChildLabel::SetLabelPosition(TLabelPosition p)
{
    m_position = p;
    Update();
}

void TChildLabel::SetLabelSpacing(int pixels)
{
    m_spacing = pixels;
    Update();
}

void TChildLabel::SetAlignment(TAlignment a)
{
    m_alignment = a;
    Update();
}

void TChildLabel::SetCaption(const QString &text)
{
    setText(text);
    // The new size must be in place before Update, which aligns by it.
    adjustSize();
    Update();
}

void TChildLabel::SetFollowEnabled(bool v)
{
    m_followEnabled = v;
    if (v && m_owner)
        setEnabled(m_owner->isEnabled());
}

bool TChildLabel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_owner) {
        // An owner without a parent counts as hidden, since Update then has no parent to give the
        // label.
        const bool shown = m_owner->parentWidget() && !m_owner->isHidden();
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            Update();
            break;
        case QEvent::ParentChange:
            Update();
            setVisible(shown);
            break;
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            setVisible(shown);
            break;
        case QEvent::EnabledChange:
            if (m_followEnabled)
                setEnabled(m_owner->isEnabled());
            break;
        default:
            break;
        }
    }
    return QLabel::eventFilter(watched, event);
}

void TChildLabel::SetWidth(int w)
{
    resize(w, height());
}

void TChildLabel::SetHeight(int h)
{
    resize(width(), h);
}

void TChildLabel::Update()
{
    if (!m_owner)
        return;
    QWidget *parent = m_owner->parentWidget();
    if (parent && parentWidget() != parent) {
        setParent(parent);
        setVisible(!m_owner->isHidden());
    }
    move(childLabelPosition(m_owner->geometry(), size(), m_position, m_spacing, m_alignment));
}

void TChildLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Letting go outside the label cancels the click, and canTakeFocus refuses null, which m_owner
    // becomes once the control is destroyed.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && qev::canTakeFocus(m_owner))
        m_owner->setFocus(Qt::MouseFocusReason);
}
