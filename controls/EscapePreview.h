// Escape closing a screen whatever has the focus inside it: the screen sees
// the key first, as its key preview (the map grids and the memo take every
// key they get). An open list or a dialog is a window of its own and keeps its
// Escape.
#pragma once

#include <functional>

class QWidget;

namespace qev {

// A plain Escape pressed in any widget of `window` while the window is
// visible runs `onEscape` and is used up. Installed once per window: a second
// call changes nothing.
void InstallEscapePreview(QWidget *window, std::function<void()> onEscape);

}  // namespace qev
