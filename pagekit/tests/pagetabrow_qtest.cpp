// The page tab row between a field above it and its page: its buttons take
// no focus of their own, neither by Tab nor by a click; the row is one stop.
#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include "PageTabRow.h"

class PageTabRowTest : public QObject {
    Q_OBJECT
private slots:
    void buttonsTakeNoFocusOfTheirOwn();
};

void PageTabRowTest::buttonsTakeNoFocusOfTheirOwn()
{
    QWidget window;
    window.resize(400, 200);
    auto *above = new QLineEdit(&window);
    above->setGeometry(10, 10, 100, 24);
    auto *bar = new QWidget(&window);
    auto *page = new QWidget(&window);
    page->setGeometry(0, 80, 400, 100);
    auto *field = new QLineEdit(page);
    field->setGeometry(10, 10, 100, 24);
    QStringList opened;
    QList<pagetabs::TTab> tabs;
    for (const QString &name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
        tabs.append({name, QStringLiteral("Tab") + name, [&opened, name] { opened << name; }});
    QVERIFY(pagetabs::Rebuild(bar, tabs, window.font(), 0, 400, 40));
    bar->move(0, 40);
    pagetabs::ChainBeforePage(bar, page);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // A Tab round from the field above: the row, the page's field, and back.
    above->setFocus(Qt::TabFocusReason);
    const QList<QWidget *> stops{bar, field, above};
    for (QWidget *next : stops) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    field->setFocus(Qt::TabFocusReason);
    // A click on a tab opens its page and leaves the keys where they were.
    const QList<QAbstractButton *> buttons = pagetabs::Buttons(bar);
    QCOMPARE(buttons.size(), 3);
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    QCOMPARE(opened, QStringList{QStringLiteral("B")});
    QCOMPARE(QApplication::focusWidget(), field);
}

QTEST_MAIN(PageTabRowTest)
#include "pagetabrow_qtest.moc"
