// The value a breakpoint dialog's edit holds as typed, as an int.
#include <QtTest>
#include <limits>

#include "BreakpointEdits.h"
#include "NumericEdit.h"

// Types text into an edit made by breakpoints::AddEdit and checks that EnteredInt returns it
// rounded and held in range; Qt Test runs the test slot once for each row its _data slot adds.
class BreakpointEditsTest : public QObject {
    Q_OBJECT
private slots:
    void enteredIntStaysInTheIntRange_data();
    void enteredIntStaysInTheIntRange();
};

void BreakpointEditsTest::enteredIntStaysInTheIntRange_data()
{
    QTest::addColumn<double>("minValue");
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expected");
    constexpr int top = std::numeric_limits<int>::max();
    constexpr int bottom = std::numeric_limits<int>::min();
    // Without limits (both 0) any number may stand in the edit.
    QTest::newRow("huge") << 0.0 << 0.0 << "1e307" << top;
    QTest::newRow("huge negative") << 0.0 << 0.0 << "-1e307" << bottom;
    // One past the largest int, 2147483647: the result must stop at that end, not wrap round to a
    // negative number.
    QTest::newRow("just above") << 0.0 << 0.0 << "2147483648" << top;
    QTest::newRow("just below") << 0.0 << 0.0 << "-2147483649" << bottom;
    // Halves round towards the larger number, so 12.5 gives 13 but -12.5 gives -12, not -13.
    QTest::newRow("half up") << 0.0 << 0.0 << "12.5" << 13;
    QTest::newRow("negative half up") << 0.0 << 0.0 << "-12.5" << -12;
    // The edit's own upper limit applies before the int range does.
    QTest::newRow("limited") << 200.0 << 8000.0 << "1e307" << 8000;
}

void BreakpointEditsTest::enteredIntStaysInTheIntRange()
{
    QFETCH(double, minValue);
    QFETCH(double, maxValue);
    QFETCH(QString, typed);
    QFETCH(int, expected);
    QWidget parent;
    TNumericEdit *edit = breakpoints::AddEdit(&parent, QStringLiteral("Edit"), 0, 0, 80, minValue, maxValue, 0.5, nullptr);
    edit->setText(typed);
    QCOMPARE(breakpoints::EnteredInt(edit), expected);
}

QTEST_MAIN(BreakpointEditsTest)
#include "breakpointedits_qtest.moc"
