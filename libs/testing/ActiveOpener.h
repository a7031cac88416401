// The window a screen is opened from (the main window, the live view), as a
// test stands it up: small, shown and active, so the screen under test has
// the keys to take from it. True once it is active.
#pragma once

#include <QWidget>
#include <QtTest>

namespace qevtest {

inline bool showActiveOpener(QWidget &opener)
{
    opener.setGeometry(0, 0, 200, 100);
    opener.show();
    opener.activateWindow();
    return QTest::qWaitForWindowActive(&opener);
}

}  // namespace qevtest
