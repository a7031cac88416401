// The range balloon over a small window of two fields, the second just under
// the first, where the balloon of the first stands (offscreen; the mouse goes
// through the window as the window system hands it over).
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "RangeBalloon.h"

class RangeBalloonTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void clickWhereItStandsReachesTheFieldBelow();
    void clickOnItsOwnFieldLeavesItUp();
    void keyOrPressElsewhereHidesIt_data();
    void keyOrPressElsewhereHidesIt();
    void staysInsideTheWindow();

private:
    // The balloon of `first` shown as a screen shows it (the field focused).
    void showOnFirst();
    QPoint inWindow(QWidget *w, QPoint p) const { return w->mapTo(m_window.get(), p); }

    std::unique_ptr<QWidget> m_window;
    QLineEdit *m_first = nullptr;
    QLineEdit *m_second = nullptr;
    QPushButton *m_button = nullptr;
    TRangeBalloon *m_balloon = nullptr;
};

void RangeBalloonTest::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(300, 200);
    m_first = new QLineEdit(m_window.get());
    m_first->setGeometry(10, 10, 120, 22);
    m_second = new QLineEdit(m_window.get());
    m_second->setGeometry(10, 36, 120, 22);
    m_button = new QPushButton(QStringLiteral("OK"), m_window.get());
    m_button->setGeometry(200, 150, 80, 30);
    // The balloon made before the fields, as the screens make it.
    m_balloon = new TRangeBalloon(m_window.get());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QApplication::setActiveWindow(m_window.get());
}

void RangeBalloonTest::cleanup()
{
    m_window.reset();
}

void RangeBalloonTest::showOnFirst()
{
    m_first->setFocus();
    m_balloon->ShowFor(m_first, qev::RangeTitle(400, 3000));
    QVERIFY(m_balloon->isVisible());
}

void RangeBalloonTest::clickWhereItStandsReachesTheFieldBelow()
{
    showOnFirst();
    QCOMPARE(m_balloon->Title(), QStringLiteral("[400 - 3000]"));
    QVERIFY(!m_balloon->isWindow());
    const QRect over = m_balloon->geometry() & m_second->geometry();
    QVERIFY2(!over.isEmpty(), "the balloon does not stand over the second field");
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, over.center());
    QCOMPARE(QApplication::focusWidget(), m_second);
    QVERIFY(!m_balloon->isVisible());
    QTest::keyClicks(m_second, QStringLiteral("25"));
    QCOMPARE(m_second->text(), QStringLiteral("25"));
    QCOMPARE(m_first->text(), QString());
}

void RangeBalloonTest::clickOnItsOwnFieldLeavesItUp()
{
    showOnFirst();
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, inWindow(m_first, QPoint(5, 5)));
    QVERIFY(m_balloon->isVisible());
    QVERIFY(m_balloon->HideTimer()->isActive());
    QCOMPARE(m_balloon->Field(), m_first);
    // Its two seconds end: it goes.
    QCOMPARE(m_balloon->HideTimer()->interval(), TRangeBalloon::HideAfterMs);
    QMetaObject::invokeMethod(m_balloon->HideTimer(), "timeout", Qt::DirectConnection);
    QVERIFY(!m_balloon->isVisible());
}

void RangeBalloonTest::keyOrPressElsewhereHidesIt_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("a key in the field") << "key";
    QTest::newRow("a press on a button") << "button";
    QTest::newRow("a press on the window") << "window";
    QTest::newRow("a right press on the second field") << "right";
}

void RangeBalloonTest::keyOrPressElsewhereHidesIt()
{
    QFETCH(QString, what);
    showOnFirst();
    QWindow *w = m_window->windowHandle();
    if (what == QLatin1String("key"))
        QTest::keyClick(m_first, Qt::Key_End);
    else if (what == QLatin1String("button"))
        QTest::mousePress(w, Qt::LeftButton, {}, inWindow(m_button, QPoint(10, 10)));
    else if (what == QLatin1String("window"))
        QTest::mousePress(w, Qt::LeftButton, {}, QPoint(250, 20));
    else
        QTest::mousePress(w, Qt::RightButton, {}, inWindow(m_second, QPoint(100, 10)));
    QVERIFY(!m_balloon->isVisible());
    QVERIFY(!m_balloon->HideTimer()->isActive());
    // Shown again on the next entry.
    showOnFirst();
}

void RangeBalloonTest::staysInsideTheWindow()
{
    // A field at the window's bottom right: the balloon stands above it,
    // inside the window.
    m_second->setGeometry(180, 175, 120, 22);
    m_second->setFocus();
    m_balloon->ShowFor(m_second, qev::RangeTitle(-1000.5, 100000));
    QVERIFY(m_balloon->isVisible());
    QVERIFY2(m_window->rect().contains(m_balloon->geometry()), "the balloon leaves the window");
    QVERIFY(m_balloon->geometry().bottom() < m_second->geometry().top());
    // A field of another window: the balloon goes with it.
    QWidget other;
    other.resize(200, 100);
    auto *field = new QLineEdit(&other);
    field->setGeometry(10, 10, 100, 22);
    other.show();
    m_balloon->ShowFor(field, qev::RangeTitle(0, 1));
    QCOMPARE(m_balloon->window(), &other);
    QVERIFY(m_balloon->isVisible());
    m_balloon->setParent(m_window.get());
}

QTEST_MAIN(RangeBalloonTest)
#include "rangeballoon_qtest.moc"
