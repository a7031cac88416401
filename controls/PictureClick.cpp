/*
 * Turns left mouse presses and releases on a watched widget into calls of a callback. The filter
 * is a child of the widget, which therefore owns it and deletes it. A press arms m_pressed, and
 * the release fires only if it is still armed and the pointer is inside the widget.
 */
#include "PictureClick.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

TPictureClick::TPictureClick(QWidget *picture, std::function<void()> onClick)
    : QObject(picture), m_picture(picture), m_onClick(std::move(onClick))
{
    setObjectName(QStringLiteral("PictureClick"));
    if (picture)
        picture->installEventFilter(this);
}

TPictureClick *TPictureClick::Install(QWidget *picture, std::function<void()> onClick)
{
    return picture ? new TPictureClick(picture, std::move(onClick)) : nullptr;
}

bool TPictureClick::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_picture.data())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // The second press of a double click arms nothing: one switch for
        // the double click.
        m_pressed = event->type() == QEvent::MouseButtonPress;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const bool click = m_pressed && m_picture->rect().contains(mouse->position().toPoint());
        // Disarmed before the callback runs, so each press gives at most one click.
        m_pressed = false;
        if (click && m_onClick)
            m_onClick();
        return true;
    }
    case QEvent::Hide:
    // Hiding or enabling and disabling the picture drops a pending press, so a later release does
    // not click.
    case QEvent::EnabledChange:
        m_pressed = false;
        return false;
    default:
        return false;
    }
}
