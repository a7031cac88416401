// The error sound of the controls (a refused entry). Tests put a counter in
// its place.
#pragma once

#include <functional>

namespace qev {

void errorBeep();
// Replaces the sound (null: the system's beep again).
void setErrorBeepHook(std::function<void()> hook);

}  // namespace qev
