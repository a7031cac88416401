// The Tab order of a page by its layout: groups (panels) in reading order,
// and inside each group its controls top to bottom, left to right within a
// line. Controls beside each other belong to one line when the later one
// starts above the middle of the first one of the line.
#pragma once

#include <QList>
#include <functional>

class QWidget;

namespace qev {

// The controls of `root` that take the focus by Tab and are not hidden, in
// reading order.
QList<QWidget *> TabOrderByLayout(QWidget *root);

// Chains those controls in that order (hidden ones keep their place). The
// chain of the rest of the window stays as it was.
void OrderTabsByLayout(QWidget *root);

// Gives the focus, as Tab does, to the first of those controls that can take
// it now (shown and enabled); that control, or null.
QWidget *FocusFirstControl(QWidget *root);

// Tab or Shift+Tab pressed in `window` orders the page that `activePage`
// answers first, as it stands then (a control shown since it opened takes
// its place). Installed once per window.
void InstallTabOrderByLayout(QWidget *window, std::function<QWidget *()> activePage);

}  // namespace qev
