#include "ComponentResizer.h"

#include <QEvent>

TResizer::TResizer(QObject *owner, QWidget *control) : QObject(owner), m_control(control)
{
    setObjectName(QStringLiteral("Resizer"));
    if (m_control) {
        m_anchor = m_control->pos();
        m_control->installEventFilter(this);
        connect(m_control, &QObject::destroyed, this, [this] {
            m_control = nullptr;
            Loaded();
        });
    }
}

TResizer::~TResizer()
{
    if (m_control)
        m_control->removeEventFilter(this);
}

void TResizer::SetResizingBorder(int v)
{
    if (v < 0)
        return;
    if (m_control && !(v < m_control->width() && v < m_control->height()))
        return;
    m_border = v;
}

void TResizer::Loaded()
{
    m_dragging = false;
    m_zone = 0;
    m_off = true;
}

bool TResizer::eventFilter(QObject *watched, QEvent *event)
{
    // The mouse messages would start a move or a resize only with the mode on;
    // with it off (always here) every message goes to the control unchanged.
    Q_UNUSED(watched);
    Q_UNUSED(event);
    return false;
}
