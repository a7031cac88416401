// What the tests of the configuration pages share: a data module whose ECU
// model and chart feature the test sets, message boxes answered from a script
// with the hourglass counted, and the user's mouse and keys.
#pragma once

#include <QApplication>
#include <QtTest>

#include "Dialogs.h"
#include "iodata.h"

namespace pagetest {

class TTestDataModule : public TStreamDati {
public:
    using TStreamDati::TStreamDati;
    void setModel(int model) { EcuIdentification.modelCode = uint8_t(model); }
    bool scopeOff = false;

protected:
    bool IsEditionFeatureEnabled(uint32_t mask) const override
    {
        if (scopeOff && mask == ScopeFeatureMask)
            return true;
        return TStreamDati::IsEditionFeatureEnabled(mask);
    }
};

// Message boxes answered from a script; the hourglass counted.
class TCountingDialogs : public qev::ScriptedDialogs {
public:
    void setBusyCursor(bool busy) override
    {
        if (busy)
            ++busyCount;
        ScriptedDialogs::setBusyCursor(busy);
    }
    int busyCount = 0;
};

inline void click(QWidget *w, QPoint at = QPoint())
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
}
inline void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClick(w, k, mods);
}
inline void type(const QString &text)
{
    QWidget *w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClicks(w, text);
}


}  // namespace pagetest
