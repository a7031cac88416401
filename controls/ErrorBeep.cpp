/*
 * Plays the system beep for an error unless a replacement function is installed, which then runs
 * instead.
 */
#include "ErrorBeep.h"

#include <QApplication>

namespace qev {

namespace {

std::function<void()> &hook()
{
    static std::function<void()> h;
    return h;
}

}  // namespace

void errorBeep()
{
    if (hook())
        hook()();
    else
        QApplication::beep();
}

void setErrorBeepHook(std::function<void()> h)
{
    hook() = std::move(h);
}

}  // namespace qev
