#include "PageTabRow.h"

#include <QAbstractButton>
#include <QFont>
#include <QFontMetrics>
#include <QPushButton>
#include <QWidget>
#include <algorithm>

namespace pagetabs {

namespace {

QString buttonName(const QString &page)
{
    return QStringLiteral("PageTab") + page;
}

}  // namespace

int RowHeight(int designRowHeight, int pageAreaHeight, int designPageAreaHeight)
{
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
        b->setFocusPolicy(Qt::NoFocus);
        b->setFont(font);
        const int w = b->fontMetrics().horizontalAdvance(tab.caption) + 24;
        b->setGeometry(x, 2, w, height - 4);
        x += w + 3;
        QObject::connect(b, &QPushButton::clicked, bar, tab.click);
        b->show();
    }
    const bool any = !tabs.isEmpty();
    bar->setGeometry(left, 0, width, height);
    bar->setVisible(any);
    return any;
}

void Sync(const QWidget *bar, const QString &activePage)
{
    for (QAbstractButton *b : Buttons(bar))
        b->setChecked(!activePage.isEmpty() && b->objectName() == buttonName(activePage));
}

}  // namespace pagetabs
