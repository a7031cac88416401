// Chooses an item of a key combo box as a person does: a click opens the
// list, the arrow keys walk to the item, Enter takes it. (What the list
// shows afterwards is the handlers' business: a refused change puts the old
// item back.)
#pragma once

#include <QAbstractItemView>
#include <QtTest>

#include "KeyComboBox.h"

namespace qevtest {

inline void chooseItem(TKeyComboBox *combo, int index)
{
    QVERIFY(combo->isVisible() && combo->count() > index);
    QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier, combo->rect().center());
    QTRY_VERIFY(combo->DroppedDown());
    QAbstractItemView *list = combo->view();
    const int from = combo->currentIndex() < 0 ? 0 : combo->currentIndex();
    if (combo->currentIndex() < 0)
        QTest::keyClick(list, Qt::Key_Home);
    for (int i = from; i < index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    for (int i = from; i > index; --i)
        QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!combo->DroppedDown());
}

}  // namespace qevtest
