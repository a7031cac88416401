// A picture acting as a button: the mouse through the window (offscreen), as
// the window system hands it over.
#include <QApplication>
#include <QLabel>
#include <QtTest>
#include <memory>

#include "PictureClick.h"
#include "PictureGestures.h"

// init() and cleanup() run around every data row, so each gesture gets a new window and a count
// starting at 0.
class PictureClickTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void onceForEachClick_data();
    void onceForEachClick();
    void twoPicturesInOnePlace();

private:
    std::unique_ptr<QWidget> m_window;
    QLabel *m_picture = nullptr;
    int m_clicks = 0;
};

void PictureClickTest::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(200, 120);
    // The window owns the picture, so the reset in cleanup() deletes it too and m_picture is valid
    // only until then.
    m_picture = new QLabel(m_window.get());
    m_picture->setGeometry(20, 20, 48, 48);
    m_clicks = 0;
    TPictureClick::Install(m_picture, [this] { ++m_clicks; });
    m_window->show();
    // The tests send events to windowHandle(), which needs the native window created by show().
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void PictureClickTest::cleanup()
{
    m_window.reset();
}

void PictureClickTest::onceForEachClick_data()
{
    qevtest::addPictureGestureRows();
    // Only the left button counts as a click, so no call is expected.
    QTest::newRow("a middle click") << "middle" << 0;
    QTest::newRow("dragged off and back") << "off and back" << 1;
}

void PictureClickTest::onceForEachClick()
{
    QFETCH(QString, gesture);
    QFETCH(int, clicks);
    QWindow *w = m_window->windowHandle();
    // Window coordinates: the picture covers 20 to 67 in both directions, so 44 is its middle, and
    // (150, 100) is outside it but still inside the window.
    const QPoint on(44, 44), off(150, 100);
    if (gesture == QLatin1String("middle")) {
        QTest::mouseClick(w, Qt::MiddleButton, {}, on);
    } else if (gesture == QLatin1String("off and back")) {
        QTest::mousePress(w, Qt::LeftButton, {}, on);
        QTest::mouseMove(w, off);
        QTest::mouseMove(w, on);
        QTest::mouseRelease(w, Qt::LeftButton, {}, on);
    } else {
        qevtest::pictureGesture(m_picture, gesture);
    }
    QCOMPARE(m_clicks, clicks);
}

// The fuel switch's two pictures share a place and the click shows the other
// one: a double click there is still one click.
void PictureClickTest::twoPicturesInOnePlace()
{
    QLabel *first = new QLabel(m_window.get()), *second = new QLabel(m_window.get());
    first->setGeometry(100, 20, 48, 48);
    second->setGeometry(first->geometry());
    // A child added to a visible parent stays hidden until shown; second is left that way, so
    // exactly one of the two is visible.
    first->show();  // made after the window showed
    int switches = 0;
    auto flip = [&switches, first, second] {
        ++switches;
        first->setVisible(!first->isVisible());
        second->setVisible(!second->isVisible());
    };
    TPictureClick::Install(first, flip);
    TPictureClick::Install(second, flip);
    // After the first click flips the pictures, the rest of the double click falls on second.
    // Counting it would make switches 2 and hide second again.
    QTest::mouseDClick(m_window->windowHandle(), Qt::LeftButton, {}, QPoint(124, 44));
    QCOMPARE(switches, 1);
    QVERIFY(second->isVisible());
    // A null picture is accepted and yields null.
    QVERIFY(TPictureClick::Install(nullptr, [] {}) == nullptr);
}

QTEST_MAIN(PictureClickTest)
#include "pictureclick_qtest.moc"
