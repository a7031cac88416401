#include "RangeBalloon.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <algorithm>

#include "NumberFormat.h"

namespace qev {

QString RangeTitle(double min, double max)
{
    return QStringLiteral("[%1 - %2]").arg(floatToStr(min), floatToStr(max));
}

}  // namespace qev

TRangeBalloon::TRangeBalloon(QWidget *owner) : QLabel(owner ? owner->window() : nullptr)
{
    setObjectName(QStringLiteral("BalloonHint"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setMargin(4);
    setStyleSheet(QStringLiteral("QLabel { background: #FFFFE1; color: black; border: 1px solid #767676; "
                                 "font-weight: bold; }"));
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(HideAfterMs);
    connect(m_timer, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void TRangeBalloon::ShowFor(QWidget *field, const QString &title)
{
    m_field = field;
    setText(title);
    // A child of the field's window: a window of its own would take the
    // mouse where it stands on some window systems.
    if (field && field->window() != parentWidget())
        setParent(field->window());
    adjustSize();
    if (QWidget *window = parentWidget(); field && window) {
        // Under the field from its middle, inside the window: above the
        // field where there is no room below it.
        QPoint at = field->mapTo(window, QPoint(field->width() / 2, field->height() + 2));
        if (at.y() + height() > window->height())
            at.setY(field->mapTo(window, QPoint(0, 0)).y() - height() - 2);
        at.setX(std::clamp(at.x(), 0, std::max(0, window->width() - width())));
        at.setY(std::max(0, at.y()));
        move(at);
    }
    show();
    raise();
    m_timer->start();
}

void TRangeBalloon::HideFor(QWidget *field)
{
    if (field != m_field)
        return;
    m_timer->stop();
    hide();
    m_field = nullptr;
}

bool TRangeBalloon::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A press on the field itself is the one that gave it the focus (and
        // the balloon): the balloon stays for it.
        // The window's own press comes first; its widget's follows.
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || (m_field && (w == m_field || m_field->isAncestorOf(w))))
            break;
        m_timer->stop();
        hide();
        break;
    }
    case QEvent::KeyPress:
        m_timer->stop();
        hide();
        break;
    default:
        break;
    }
    return false;  // the event goes on to its target
}

void TRangeBalloon::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    if (!m_watching) {
        qApp->installEventFilter(this);
        m_watching = true;
    }
}

void TRangeBalloon::hideEvent(QHideEvent *event)
{
    if (m_watching) {
        qApp->removeEventFilter(this);
        m_watching = false;
    }
    QLabel::hideEvent(event);
}
