/*
 * Lets the communication library notify a Qt window through two plain functions, which cast its
 * untyped window pointer back to the QObject that notifyTargetFor stored there.
 */
#include "LinkNotify.h"

namespace qev {

namespace {
void postProc(void *window, uint32_t msg, intptr_t w, intptr_t l)
{
    postMessage(static_cast<QObject *>(window), msg, w, l);
}
void sendProc(void *window, uint32_t msg, intptr_t w, intptr_t l)
{
    sendMessage(static_cast<QObject *>(window), msg, w, l);
}
}  // namespace

ecu::NotifyTarget notifyTargetFor(QObject *window)
{
    ecu::NotifyTarget t;
    if (window) {
        t.window = window;
        t.post = &postProc;
        t.send = &sendProc;
    }
    return t;
}

}  // namespace qev
