/*
 * Fills a bar widget with one checkable push button per tab and makes the bar itself the row's
 * keyboard stop. Rebuild creates the buttons and attaches the key filter, while Sync checks the
 * active page's button by its object name. The filter stores no index: it reads the active tab
 * back from the buttons' checked state. Keys and mouse both end in the button's click, which runs
 * the tab's callback. New buttons start unchecked, so Sync has to follow Rebuild.
 */
#include "PageTabRow.h"

#include <QAbstractButton>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QWidget>
#include <algorithm>

#include "TabOrder.h"

namespace pagetabs {

namespace {

QString buttonName(const QString &page)
{
    return QStringLiteral("PageTab") + page;
}

QAbstractButton *checkedButton(const QWidget *bar)
{
    for (QAbstractButton *b : Buttons(bar))
        if (b->isChecked())
            return b;
    return nullptr;
}

// The row as one Tab stop, as the platform's tab bars are: the focus framed
// around the active tab (the first while no tab is active), Left and Right
// open the tab beside it, Space and Enter the framed one.
class TTabRowKeys : public QObject {
public:
    explicit TTabRowKeys(QWidget *bar) : QObject(bar), m_bar(bar)
    {
        setObjectName(QStringLiteral("PageTabKeys"));
        // The bar takes focus by Tab, not by mouse click.
        bar->setFocusPolicy(Qt::TabFocus);
        bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_bar)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Keypad Enter carries the keypad modifier and still counts; combinations with Shift,
            // Ctrl or Alt go on to the bar.
            if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
                return false;
            switch (key->key()) {
            case Qt::Key_Left:
            case Qt::Key_Right:
                step(key->key() == Qt::Key_Right);
                return true;
            case Qt::Key_Space:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // A click toggles a checkable button, so clicking the active tab here would
                // uncheck it.
                if (QAbstractButton *tab = framed(); tab && !tab->isChecked())
                    tab->click();
                m_bar->update();
                return true;
            default:
                return false;
            }
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            m_bar->update();
            return false;
        // The filter runs before the bar's own paint event, and returning false lets that event
        // follow.
        case QEvent::Paint:
            if (m_bar->hasFocus())
                paintFocus();
            return false;
        default:
            return false;
        }
    }

private:
    QList<QAbstractButton *> tabs() const
    {
        QList<QAbstractButton *> out;
        for (QAbstractButton *b : Buttons(m_bar))
            if (!b->isHidden() && b->isEnabled())
                out.append(b);
        return out;
    }

    QAbstractButton *framed() const
    {
        const QList<QAbstractButton *> all = tabs();
        QAbstractButton *active = checkedButton(m_bar);
        // A checked button that is hidden or disabled is not framed; value(0) gives null for an
        // empty row.
        return all.contains(active) ? active : all.value(0);
    }

    void step(bool forward)
    {
        const QList<QAbstractButton *> all = tabs();
        if (all.isEmpty())
            return;
        // With no active tab the index is -1: Right then opens the first tab and Left the last.
        const qsizetype at = all.indexOf(checkedButton(m_bar));
        const qsizetype next = at < 0 ? (forward ? 0 : all.size() - 1) : at + (forward ? 1 : -1);
        if (next < 0 || next >= all.size())
            return;  // no wrap at the row's ends
        all[next]->click();
        m_bar->update();
    }

    void paintFocus()
    {
        const QAbstractButton *tab = framed();
        if (!tab)
            return;
        QPainter p(m_bar);
        p.setPen(QPen(m_bar->palette().color(QPalette::Active, QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        // The 2-pixel pen runs one pixel outside the button: for a tab at x = 2 it covers 0 to 2,
        // just the margin Rebuild leaves.
        p.drawRect(QRectF(tab->geometry()).adjusted(-1, -1, 1, 1));
    }

    QWidget *m_bar;
};

}  // namespace

int RowHeight(int designRowHeight, int pageAreaHeight, int designPageAreaHeight)
{
    // Multiplying first keeps the fraction: 28 * 900 / 600 gives 42, where 900 / 600 alone would
    // truncate to 1.
    return std::max(1, designRowHeight * pageAreaHeight / std::max(1, designPageAreaHeight));
}

QList<QAbstractButton *> Buttons(const QWidget *bar)
{
    return bar ? bar->findChildren<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly)
               : QList<QAbstractButton *>();
}

bool Rebuild(QWidget *bar, const QList<TTab> &tabs, const QFont &font, int left, int width, int height)
{
    for (QAbstractButton *b : Buttons(bar))
        delete b;
    int x = 2;
    for (const TTab &tab : tabs) {
        auto *b = new QPushButton(tab.caption, bar);
        b->setObjectName(buttonName(tab.pageName));
        b->setCheckable(true);
        // The buttons stay out of the Tab chain, leaving the bar as the one stop.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFont(font);
        // A caption 40 pixels wide gives a button of 64, and the next one starts at 2 + 64 + 3 =
        // 69.
        const int w = b->fontMetrics().horizontalAdvance(tab.caption) + 24;
        b->setGeometry(x, 2, w, height - 4);
        x += w + 3;
        QObject::connect(b, &QPushButton::clicked, bar, tab.click);
        // A child added to a bar already on screen stays hidden until shown, and tabs() would skip
        // it.
        b->show();
    }
    // The filter is a child of the bar and outlives a rebuild; a second one would handle each key
    // twice.
    if (!bar->findChild<QObject *>(QStringLiteral("PageTabKeys"), Qt::FindDirectChildrenOnly))
        new TTabRowKeys(bar);
    const bool any = !tabs.isEmpty();
    bar->setGeometry(left, 0, width, height);
    bar->setVisible(any);
    return any;
}

void ChainBeforePage(QWidget *bar, QWidget *page)
{
    const QList<QWidget *> order = qev::TabOrderByLayout(page);
    if (!bar || order.isEmpty())
        return;
    // The first control moves after the row; the page's chain follows it.
    QWidget::setTabOrder(bar, order.first());
    qev::OrderTabsByLayout(page);
}

void Sync(QWidget *bar, const QString &activePage)
{
    // setChecked emits no clicked signal, so syncing does not run the tab's callback again.
    for (QAbstractButton *b : Buttons(bar))
        b->setChecked(!activePage.isEmpty() && b->objectName() == buttonName(activePage));
    if (bar)
        bar->update();
}

}  // namespace pagetabs
