#include "TabOrder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>

#include "FocusChain.h"

namespace qev {

namespace {
namespace taborder {

bool takesTab(const QWidget *w)
{
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// The page scroll box is a group of its contents, not a control.
QWidget *contents(QWidget *w)
{
    if (auto *box = qobject_cast<QScrollArea *>(w))
        return box->widget();
    return nullptr;
}

bool holdsControls(QWidget *w);

QRect geometryOf(const QWidget *w) { return w->geometry(); }

QList<QWidget *> childWidgets(QWidget *w)
{
    if (QWidget *inner = contents(w))
        return {inner};
    QList<QWidget *> out;
    for (QObject *o : w->children())
        if (o->isWidgetType() && !static_cast<QWidget *>(o)->isWindow())
            out.append(static_cast<QWidget *>(o));
    return out;
}

bool holdsControls(QWidget *w)
{
    for (QWidget *c : childWidgets(w))
        if ((takesTab(c) && !contents(c)) || holdsControls(c))
            return true;
    return false;
}

// Reading order of sibling items. Lines first: an item joins the line of the
// topmost one left when it starts above that one's middle. A line reads by
// its columns, left to right (items whose widths overlap stand in one
// column), and a column of several items is read again the same way.
void readingOrder(QList<QWidget *> &items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](QWidget *a, QWidget *b) { return geometryOf(a).top() < geometryOf(b).top(); });
    QList<QWidget *> out;
    for (qsizetype first = 0; first < items.size();) {
        const QRect anchor = geometryOf(items[first]);
        const int middle = anchor.top() + anchor.height() / 2;
        qsizetype end = first + 1;
        while (end < items.size() && geometryOf(items[end]).top() <= middle)
            ++end;
        // The line's columns.
        QList<QList<QWidget *>> columns;
        for (qsizetype i = first; i < end; ++i) {
            const QRect r = geometryOf(items[i]);
            QList<QWidget *> merged{items[i]};
            for (qsizetype c = columns.size() - 1; c >= 0; --c) {
                const bool overlaps = std::any_of(columns[c].begin(), columns[c].end(), [&r](QWidget *w) {
                    const QRect o = geometryOf(w);
                    return o.left() <= r.right() && r.left() <= o.right();
                });
                if (overlaps)
                    merged = columns.takeAt(c) + merged;
            }
            columns.append(merged);
        }
        const auto leftOf = [](const QList<QWidget *> &column) {
            int left = geometryOf(column.first()).left();
            for (QWidget *w : column)
                left = std::min(left, geometryOf(w).left());
            return left;
        };
        std::stable_sort(columns.begin(), columns.end(),
                         [&leftOf](const auto &a, const auto &b) { return leftOf(a) < leftOf(b); });
        const bool oneColumn = columns.size() == 1;
        for (QList<QWidget *> &column : columns) {
            if (column.size() > 1 && !(oneColumn && column.size() == end - first))
                readingOrder(column);
            else if (column.size() > 1)
                // Items over each other: top, then left.
                std::stable_sort(column.begin(), column.end(), [](QWidget *a, QWidget *b) {
                    const QRect ra = geometryOf(a), rb = geometryOf(b);
                    return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
                });
            out += column;
        }
        first = end;
    }
    items = out;
}

void collect(QWidget *group, QList<QWidget *> &out)
{
    // The group's items: the controls and the inner groups that hold
    // controls. Hidden ones stand nowhere: the order is made again when the
    // page shows.
    QList<QWidget *> items;
    for (QWidget *c : childWidgets(group)) {
        if (c->isHidden())
            continue;
        if (contents(c) || takesTab(c) || holdsControls(c))
            items.append(c);
    }
    readingOrder(items);
    for (QWidget *item : items) {
        if (QWidget *inner = contents(item))
            collect(inner, out);
        else if (takesTab(item))
            out.append(item);
        else
            collect(item, out);
    }
}

class TTabPreview : public QObject {
public:
    TTabPreview(QWidget *window, std::function<QWidget *()> activePage)
        : QObject(window), m_window(window), m_activePage(std::move(activePage))
    {
        setObjectName(QStringLiteral("TabOrderPreview"));
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key != Qt::Key_Tab && key != Qt::Key_Backtab) || !m_window ||
            static_cast<QWidget *>(watched)->window() != m_window)
            return false;
        if (QWidget *page = m_activePage ? m_activePage() : nullptr)
            OrderTabsByLayout(page);
        return false;  // the key goes on
    }

private:
    QPointer<QWidget> m_window;
    std::function<QWidget *()> m_activePage;
};

}  // namespace taborder
}  // namespace

QList<QWidget *> TabOrderByLayout(QWidget *root)
{
    QList<QWidget *> out;
    if (root)
        taborder::collect(root, out);
    return out;
}

void OrderTabsByLayout(QWidget *root)
{
    const QList<QWidget *> order = TabOrderByLayout(root);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

QWidget *FocusFirstControl(QWidget *root)
{
    for (QWidget *w : TabOrderByLayout(root))
        if (canTakeFocus(w)) {
            // As Tab gives it: the control shows the focus at once, also
            // when its window is not active yet.
            w->setFocus(Qt::TabFocusReason);
            w->window()->setAttribute(Qt::WA_KeyboardFocusChange);
            return w;
        }
    return nullptr;
}

void InstallTabOrderByLayout(QWidget *window, std::function<QWidget *()> activePage)
{
    if (!window || window->findChild<QObject *>(QStringLiteral("TabOrderPreview"), Qt::FindDirectChildrenOnly))
        return;
    new taborder::TTabPreview(window, std::move(activePage));
}

}  // namespace qev
