// The Tab order of a page as a person meets it: from a field clicked on the
// page, Tab pressed round the window until the focus comes back; the page's
// controls met on the way are checked against what the page shows.
//
//   const QString why = qevtest::checkTabWalk(page);   // empty: in order
//
// In order means: every control of the page that can take the focus by Tab
// is met exactly once, in one run; and from each control to the next the walk
// never goes back, comparing the two (or, in different groups, the groups
// holding them under their common parent): the next one does not lie wholly
// above the last in the same column, nor wholly to its left on the same line
// (each one's middle within the other's height).
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QList>
#include <QRadioButton>
#include <QString>
#include <QWidget>
#include <QtTest>

namespace qevtest {

inline bool canTab(const QWidget *w)
{
    return w && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
           !w->focusProxy();
}

// A radio button that Tab passes by: of a group of exclusive ones, only the
// checked one is a stop.
inline bool passedByTab(const QWidget *w)
{
    const auto *radio = qobject_cast<const QRadioButton *>(w);
    if (!radio || !radio->autoExclusive() || radio->isChecked())
        return false;
    for (const QRadioButton *other : radio->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
        if (other->autoExclusive() && other->isChecked())
            return true;
    return false;
}

// The controls of `page` that a Tab can reach.
inline QList<QWidget *> tabControls(QWidget *page)
{
    QList<QWidget *> out;
    for (QWidget *w : page->findChildren<QWidget *>())
        if (canTab(w) && !passedByTab(w) && w->window() == page->window())
            out.append(w);
    return out;
}

// The child of `common` that holds `w` (or `w` itself).
inline QWidget *holderUnder(QWidget *common, QWidget *w)
{
    while (w && w->parentWidget() != common)
        w = w->parentWidget();
    return w;
}

inline QWidget *commonParent(QWidget *a, QWidget *b)
{
    for (QWidget *p = a->parentWidget(); p; p = p->parentWidget())
        if (p->isAncestorOf(b))
            return p;
    return nullptr;
}

inline QString describe(const QWidget *w)
{
    const QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    return QStringLiteral("%1 (%2 at %3,%4 %5x%6)")
        .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// Why going from `a` to `b` goes back in the page's reading order; empty
// when it does not.
inline QString goesBack(QWidget *a, QWidget *b)
{
    QWidget *common = commonParent(a, b);
    QWidget *ha = holderUnder(common, a);
    QWidget *hb = holderUnder(common, b);
    if (!ha || !hb)
        return QString();
    const QRect ra = ha->geometry(), rb = hb->geometry();
    const bool sameColumn = rb.left() <= ra.right() && ra.left() <= rb.right();
    // On one line: each one's middle within the other's height.
    const auto within = [](const QRect &r, int y) { return r.top() <= y && y <= r.bottom(); };
    const bool sameLine = within(ra, rb.center().y()) && within(rb, ra.center().y());
    const QString where = ha == a ? QString() : QStringLiteral(" (in %1 after %2)").arg(describe(hb), describe(ha));
    if (sameColumn && rb.bottom() < ra.top())
        return QStringLiteral("up") + where;
    if (sameLine && rb.right() < ra.left())
        return QStringLiteral("left") + where;
    return QString();
}

// Walks the window with Tab from a field of `page` (a line edit clicked when
// there is one, else the first control that takes Tab focused) and checks the
// page's part of the walk; empty when the order is the page's.
inline QString checkTabWalk(QWidget *page, int maxSteps = 600)
{
    const QList<QWidget *> controls = tabControls(page);
    if (controls.isEmpty())
        return QString();
    QWidget *start = controls.first();
    for (QWidget *w : controls)
        if (qobject_cast<QLineEdit *>(w) && !static_cast<QLineEdit *>(w)->isReadOnly()) {
            start = w;
            break;
        }
    if (qobject_cast<QLineEdit *>(start))
        QTest::mouseClick(start, Qt::LeftButton, Qt::NoModifier, QPoint(4, start->height() / 2));
    else
        start->setFocus(Qt::MouseFocusReason);
    if (QApplication::focusWidget() != start)
        return QStringLiteral("the walk cannot start at ") + describe(start);
    // One lap round the window.
    QList<QWidget *> lap{start};
    for (int i = 0; i < maxSteps; ++i) {
        QWidget *before = QApplication::focusWidget();
        QTest::keyClick(before, Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        if (!now || now == start)
            break;
        if (now == before)
            return QStringLiteral("Tab stays in ") + describe(now);
        if (lap.contains(now))
            return QStringLiteral("Tab goes round without coming back, at ") + describe(now);
        lap.append(now);
    }
    // The page's part, as one run (the lap started inside it).
    qsizetype first = 0;
    while (first > -static_cast<qsizetype>(lap.size()) && page->isAncestorOf(lap[(first - 1 + lap.size()) % lap.size()]))
        --first;
    QList<QWidget *> run;
    for (qsizetype i = first; i < first + lap.size(); ++i) {
        QWidget *w = lap[(i + lap.size()) % lap.size()];
        if (!page->isAncestorOf(w))
            break;
        run.append(w);
    }
    for (QWidget *w : controls)
        if (!run.contains(w))
            return QStringLiteral("Tab never reaches ") + describe(w) +
                   (lap.contains(w) ? QStringLiteral(" in the page's run") : QString());
    for (qsizetype i = 1; i < run.size(); ++i) {
        const QString back = goesBack(run[i - 1], run[i]);
        if (!back.isEmpty())
            return QStringLiteral("Tab goes %1 from %2 to %3").arg(back, describe(run[i - 1]), describe(run[i]));
    }
    return QString();
}

}  // namespace qevtest
