/*
 * Builds a row of checkable buttons that act as page tabs and makes the whole row a single
 * keyboard stop. Rebuild replaces the buttons and sizes the bar; a mouse click or an arrow key
 * then runs the tab's own click handler. The buttons do not exclude one another, so Sync has to
 * follow a page change to uncheck the old tab. Rebuild needs a real bar, while Buttons and Sync
 * accept null.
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

// The row as one Tab stop, as the platform's tab bars are: Left and Right
// open the tab beside the active one, the focus framed around that tab (the
// whole row while no tab is active).
class TTabRowKeys : public QObject {
public:
    // The bar is both parent and watched widget, so the filter lives exactly as long as the bar
    // needs it.
    explicit TTabRowKeys(QWidget *bar) : QObject(bar), m_bar(bar)
    {
        setObjectName(QStringLiteral("PageTabKeys"));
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
            // Arrow keys may carry the keypad modifier, so it is ignored; with Ctrl, Shift or Alt
            // the key passes on unhandled.
            if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier ||
                (key->key() != Qt::Key_Left && key->key() != Qt::Key_Right))
                return false;
            step(key->key() == Qt::Key_Right);
            return true;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // Repaints so that the focus frame appears or goes.
            m_bar->update();
            return false;
        case QEvent::Paint:
            if (m_bar->hasFocus())
                paintFocus();
            // Returning false lets the bar still do its own painting after the frame.
            return false;
        default:
            return false;
        }
    }

private:
    void step(bool forward)
    {
        QList<QAbstractButton *> tabs;
        for (QAbstractButton *b : Buttons(m_bar))
            if (!b->isHidden() && b->isEnabled())
                tabs.append(b);
        if (tabs.isEmpty())
            return;
        const qsizetype at = tabs.indexOf(checkedButton(m_bar));
        // With three tabs and the second active, Right gives index 2; from there it gives 3 and
        // stops below. With no active tab among the usable ones, Right starts at the first and
        // Left at the last.
        qsizetype next = at < 0 ? (forward ? 0 : tabs.size() - 1) : at + (forward ? 1 : -1);
        if (next < 0 || next >= tabs.size())
            return;  // no wrap at the row's ends
        tabs[next]->click();
        m_bar->update();
    }

    void paintFocus()
    {
        const QAbstractButton *tab = checkedButton(m_bar);
        // The frame lies one pixel outside the tab, because the button is a child and paints over
        // the bar.
        const QRectF around = tab ? QRectF(tab->geometry()).adjusted(-1, -1, 1, 1)
                                  : QRectF(m_bar->rect()).adjusted(1, 1, -1, -1);
        QPainter p(m_bar);
        p.setPen(QPen(m_bar->palette().color(QPalette::Active, QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(around);
    }

    QWidget *m_bar;
};

}  // namespace

int RowHeight(int designRowHeight, int pageAreaHeight, int designPageAreaHeight)
{
    // Multiplying before dividing keeps the fraction: 30 * 300 / 400 gives 22, where 300 / 400
    // first would give 0. The inner max prevents division by zero.
    return std::max(1, designRowHeight * pageAreaHeight / std::max(1, designPageAreaHeight));
}

QList<QAbstractButton *> Buttons(const QWidget *bar)
{
    return bar ? bar->findChildren<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly)
               : QList<QAbstractButton *>();
}

bool Rebuild(QWidget *bar, const QList<TTab> &tabs, const QFont &font, int left, int width, int height)
{
    // Deleted at once, so that later calls of Buttons find just the new row.
    for (QAbstractButton *b : Buttons(bar))
        delete b;
    int x = 2;
    for (const TTab &tab : tabs) {
        auto *b = new QPushButton(tab.caption, bar);
        b->setObjectName(buttonName(tab.pageName));
        b->setCheckable(true);
        // The focus stays on the bar, where the key filter listens.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFont(font);
        const int w = b->fontMetrics().horizontalAdvance(tab.caption) + 24;
        b->setGeometry(x, 2, w, height - 4);
        // A caption 50 pixels wide gives a 74 pixel button, and the next one starts at 79.
        x += w + 3;
        QObject::connect(b, &QPushButton::clicked, bar, tab.click);
        b->show();
    }
    // The filter is not a button, so it survives the deletion above and is created just once.
    if (!bar->findChild<QObject *>(QStringLiteral("PageTabKeys"), Qt::FindDirectChildrenOnly))
        new TTabRowKeys(bar);
    const bool any = !tabs.isEmpty();
    bar->setGeometry(left, 0, width, height);
    bar->setVisible(any);
    return any;
}

void Sync(QWidget *bar, const QString &activePage)
{
    // An empty page name unchecks every tab.
    for (QAbstractButton *b : Buttons(bar))
        b->setChecked(!activePage.isEmpty() && b->objectName() == buttonName(activePage));
    if (bar)
        bar->update();
}

}  // namespace pagetabs
