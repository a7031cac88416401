// The mouse on a picture that acts as a button, through its window as the
// window system hands the mouse over: each gesture with the clicks a button
// takes from it.
//
//   void T::pictureClicks_data() { qevtest::addPictureGestureRows(); }
//   void T::pictureClicks()
//   {
//       QFETCH(QString, gesture);
//       QFETCH(int, clicks);
//       qevtest::pictureGesture(picture, gesture);   // then: `clicks` clicks
//   }
#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <QtTest>

namespace qevtest {

inline void addPictureGestureRows()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("clicks");
    QTest::newRow("a click") << "click" << 1;
    QTest::newRow("a double click") << "double" << 1;
    QTest::newRow("two clicks apart") << "two" << 2;
    QTest::newRow("a right click") << "right" << 0;
    QTest::newRow("pressed, released off the picture") << "dragged off" << 0;
    QTest::newRow("pressed off the picture, released on it") << "dragged on" << 0;
}

// `gesture` (a row of addPictureGestureRows) on the middle of `picture`; off
// the picture is a corner of its window that the picture leaves free.
inline void pictureGesture(QWidget *picture, const QString &gesture)
{
    QWidget *window = picture->window();
    QWindow *w = window->windowHandle();
    QVERIFY(w);
    const QPoint on = picture->mapTo(window, picture->rect().center());
    const QRect place(picture->mapTo(window, QPoint(0, 0)), picture->size());
    const QPoint off = place.contains(QPoint(2, 2)) ? QPoint(window->width() - 3, window->height() - 3) : QPoint(2, 2);
    if (gesture == QLatin1String("click")) {
        QTest::mouseClick(w, Qt::LeftButton, {}, on);
    } else if (gesture == QLatin1String("double")) {
        QTest::mouseDClick(w, Qt::LeftButton, {}, on);
    } else if (gesture == QLatin1String("two")) {
        QTest::mouseClick(w, Qt::LeftButton, {}, on);
        // Beyond the double-click time.
        QTest::mouseClick(w, Qt::LeftButton, {}, on, QApplication::doubleClickInterval() + 50);
    } else if (gesture == QLatin1String("right")) {
        QTest::mouseClick(w, Qt::RightButton, {}, on);
    } else if (gesture == QLatin1String("dragged off")) {
        QTest::mousePress(w, Qt::LeftButton, {}, on);
        QTest::mouseMove(w, off);
        QTest::mouseRelease(w, Qt::LeftButton, {}, off);
    } else if (gesture == QLatin1String("dragged on")) {
        QTest::mousePress(w, Qt::LeftButton, {}, off);
        QTest::mouseMove(w, on);
        QTest::mouseRelease(w, Qt::LeftButton, {}, on);
    } else {
        QFAIL(qPrintable(QStringLiteral("no gesture ") + gesture));
    }
}

}  // namespace qevtest
