// The row of tabs above a configuration screen's pages: one checkable button
// for each page whose tab is set visible (the pages without a page button are
// reached this way), the active page's button checked. The row is one Tab
// stop: Left and Right open the tab beside the active one, Space and Enter the
// framed one (the first while none is active). Both configuration
// screens build their row here; what a click does is the screen's.
#pragma once

#include <QList>
#include <QString>
#include <functional>

class QAbstractButton;
class QFont;
class QWidget;

namespace pagetabs {

// The vehicle screen's design height of the row.
constexpr int kRowHeight = 28;
// A design height of the row scaled as the page area is.
int RowHeight(int designRowHeight, int pageAreaHeight, int designPageAreaHeight);

struct TTab {
    QString caption;
    QString pageName;  // the page's objectName: the button is "PageTab" + it
    std::function<void()> click;
};

// The row's buttons, in their order.
QList<QAbstractButton *> Buttons(const QWidget *bar);
// Builds the row's buttons again for `tabs`, places the bar at (left, 0) with
// `width` and `height` and shows it when it has a tab; true when it has one.
bool Rebuild(QWidget *bar, const QList<TTab> &tabs, const QFont &font, int left, int width, int height);
// Chains the row's Tab stop right before the first control of `page` (by its
// layout), as a tab bar stands before its page.
void ChainBeforePage(QWidget *bar, QWidget *page);
// Checks the button of the page named `activePage` (none when empty).
void Sync(QWidget *bar, const QString &activePage);

}  // namespace pagetabs
