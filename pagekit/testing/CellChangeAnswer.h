// The cell-change dialog of either configuration screen answered as a person
// answers it, for the tests of both screens.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QtTest>
#include <functional>

#include "ModMappa.h"

namespace qevtest {

// Answers the next showing of `dialog` as a person does: the dialog active,
// `look` (when given) sees it as it opens, then `text` typed, the mode chosen
// by its Alt+letter (-1: as offered), and Enter, or Escape when `cancel`.
inline void answerCellDialog(TFormModificaMappa *dialog, const QString &text, int modeKey = -1,
                             std::function<void(TFormModificaMappa *)> look = nullptr, bool cancel = false)
{
    dialog->SetModalRunner([=](TFormModificaMappa *d) {
        QApplication::setActiveWindow(d);
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        if (look) {
            look(d);
            if (QTest::currentTestFailed())
                return;
        }
        QTest::keyClicks(d->EditData, text);
        if (modeKey >= 0) {
            // A radio button's mnemonic clicks it after a moment.
            QTest::keyClick(d->EditData, Qt::Key(modeKey), Qt::AltModifier);
            const int wanted = modeKey == Qt::Key_P ? 2 : modeKey == Qt::Key_L ? 1 : 0;
            QTRY_COMPARE(d->ItemIndex(), wanted);
        }
        QTest::keyClick(QApplication::focusWidget(), cancel ? Qt::Key_Escape : Qt::Key_Return);
    });
}

}  // namespace qevtest
