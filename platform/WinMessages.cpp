/*
 * Carries numbered messages to objects as Qt events, either queued or as a direct call that brings
 * back an answer.
 */
#include "WinMessages.h"

#include <QCoreApplication>

namespace qev {

TMessageEvent::TMessageEvent(uint32_t m, intptr_t w, intptr_t l) : QEvent(eventType()), msg(m), wParam(w), lParam(l) {}

QEvent::Type TMessageEvent::eventType()
{
    // Registered once, on the first call, so all messages share one type number.
    static const QEvent::Type t = static_cast<QEvent::Type>(QEvent::registerEventType());
    return t;
}

void postMessage(QObject *target, uint32_t msg, intptr_t wParam, intptr_t lParam)
{
    // The event queue deletes the event after delivery, hence the heap.
    if (target)
        QCoreApplication::postEvent(target, new TMessageEvent(msg, wParam, lParam));
}

intptr_t sendMessage(QObject *target, uint32_t msg, intptr_t wParam, intptr_t lParam)
{
    if (!target)
        return 0;
    // Lives on the stack because sendEvent takes no ownership; result stays 0 unless a receiver
    // sets it.
    TMessageEvent ev(msg, wParam, lParam);
    QCoreApplication::sendEvent(target, &ev);
    return ev.result;
}

}  // namespace qev
