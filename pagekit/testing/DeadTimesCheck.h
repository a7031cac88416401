// The petrol and gas dead times of a configuration screen's CORREZIONI page,
// as both screens' tests check them: each edit shown beside its own caption,
// on its row; a time typed into one with Enter reaches its own parameter
// alone; each shows its own parameter's time. The ECU holds 200 in 125
// (petrol) and 500 in 126 (gas) before (holdOwnDeadTimes). QtTest's checks: the caller stops
// when QTest::currentTestFailed().
#pragma once

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QtTest>
#include <array>
#include <functional>
#include <optional>

#include "NumericEdit.h"
#include "SimulatedEcu.h"
#include "Translator.h"
#include "iodata.h"

namespace qevtest {

struct TDeadTimeRow {
    TNumericEdit *edit;
    QLabel *label;
    int code;     // 125 petrol, 126 gas
    int caption;  // its caption's text
};

// The rows of a dead-times test: the edit typed into, none when the times are
// only shown.
inline void addDeadTimeRows()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("shown") << QString();
    QTest::newRow("petrol typed") << QStringLiteral("EditTempoMortoBenz");
    QTest::newRow("gas typed") << QStringLiteral("EditTempoMortoGas");
}

// The ECU's own times, apart from each other and from the default's.
inline bool holdOwnDeadTimes(SimulatedEcu &ecu)
{
    return ecu.poke(125, 0, 200) && ecu.poke(126, 0, 500);
}

// The two times of a CORREZIONI page (either screen's): petrol, then gas.
template <class Page> std::array<TDeadTimeRow, 2> deadTimeRowsOf(const Page *page)
{
    return {{{page->EditTempoMortoBenz, page->LabelTempoMortoBenz, 125, 318},
             {page->EditTempoMortoGas, page->LabelTempoMortoGas, 126, 319}}};
}

// `times`: petrol first; `typed`: the edit typed into (null: only shown);
// `click`: a click into a widget as a person makes it.
inline void checkDeadTimes(TStreamDati &dm, SimulatedEcu &ecu, const std::array<TDeadTimeRow, 2> &times,
                           TNumericEdit *typed, const std::function<void(QWidget *)> &click)
{
    for (const auto &t : times) {
        QVERIFY2(t.edit->isVisible() && t.label->isVisible(), qPrintable(t.edit->objectName()));
        // Its caption on its row, left of it.
        QCOMPARE(t.label->text(), dm.Translator()->GetString(t.caption));
        QCOMPARE(t.label->parentWidget(), t.edit->parentWidget());
        const QRect l = t.label->geometry(), e = t.edit->geometry();
        QVERIFY2(l.center().y() >= e.top() && l.center().y() <= e.bottom() && l.right() < e.left(),
                 qPrintable(t.label->objectName()));
    }
    QHash<int, int32_t> held{{125, 200}, {126, 500}};
    if (typed) {
        const bool petrol = typed == times[0].edit;
        const double ms = petrol ? 0.5 : 1.2;
        const std::optional<int32_t> ticks = dm.MsToTicks(ms);
        QVERIFY(ticks && *ticks != 200 && *ticks != 500);
        click(typed);
        QCOMPARE(QApplication::focusWidget(), typed);
        QTest::keyClick(typed, Qt::Key_Home);
        QTest::keyClick(typed, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClicks(typed, QLocale().toString(ms));
        QTest::keyClick(typed, Qt::Key_Return);
        held[petrol ? 125 : 126] = *ticks;
    }
    for (const auto &t : times) {
        QCOMPARE(ecu.peek(t.code), held[t.code]);
        const double ms = dm.TicksToMs(held[t.code]);
        QVERIFY2(qAbs(t.edit->GetValue() - ms) < 0.011, qPrintable(QStringLiteral("%1 shows %2, its time is %3")
                                                                        .arg(t.edit->objectName())
                                                                        .arg(t.edit->GetValue())
                                                                        .arg(ms)));
    }
    QVERIFY(qAbs(dm.TicksToMs(200) - dm.TicksToMs(500)) > 0.1);
}

}  // namespace qevtest
