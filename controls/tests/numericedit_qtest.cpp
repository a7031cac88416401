// The numeric edit as the user drives it: Enter with clamping, Escape, leaving
// the field, the focus chain, unit conversion and the skin frame's geometry.
#include <QApplication>
#include <QLocale>
#include <QPushButton>
#include <QtTest>

#include "ComponentResizer.h"
#include "NumericEdit.h"

// Each test builds its edits on a fresh form, drives them with keys or focus changes, and compares
// the text shown with the value held. The two can differ: text may be typed but not confirmed,
// rounded to the step, or in the user's unit.
class NumericEditTest : public QObject {
    Q_OBJECT
private:
    QWidget *m_form = nullptr;

    // The form owns the edit, so cleanup deletes it. It has to be shown here because the form is
    // already on screen, and a hidden edit could not take the focus. Tests with several edits pass
    // different tops to keep them from overlapping.
    TNumericEdit *edit(int top = 10)
    {
        auto *e = new TNumericEdit(m_form);
        e->SetBounds(200, top, 80, 21);
        e->show();
        return e;
    }
    // Replaces the whole text, as the selection is typed over. Nothing is confirmed: the held
    // value stays as it was until the test sends Enter or moves the focus.
    static void type(TNumericEdit *e, const QString &text)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }

private slots:
    // The expected texts use a decimal point, so the machine's own locale must not decide how
    // numbers are written.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void init()
    {
        m_form = new QWidget;
        m_form->resize(600, 400);
        // Somewhere for the focus to go when a test has to leave an edit; tests find it by its
        // object name.
        auto *other = new QPushButton(QStringLiteral("other"), m_form);
        other->setObjectName(QStringLiteral("other"));
        other->setGeometry(400, 300, 80, 25);
        m_form->show();
        QApplication::setActiveWindow(m_form);
    }
    void cleanup() { delete m_form; }

    void enterClampsAndTheHandlerSeesTheClampedValue_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<bool>("disable");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("held");
        QTest::newRow("above max") << -20.0 << 120.0 << false << "150"
                                   << "120" << 120.0;
        QTest::newRow("below min") << -20.0 << 120.0 << false << "-35"
                                   << "-20" << -20.0;
        QTest::newRow("inside") << -20.0 << 120.0 << false << "37"
                                << "37" << 37.0;
        // A minimum and maximum that are both 0 mean no limits, not a range holding only 0.
        QTest::newRow("no limits") << 0.0 << 0.0 << false << "-5000"
                                   << "-5000" << -5000.0;
        // With the limits in force, -5 would become 0, the minimum.
        QTest::newRow("limits off") << 0.0 << 100.0 << true << "-5"
                                    << "-5" << -5.0;
        // 99.7 goes to the nearest step of 1 first, which gives 100, and that is within the
        // limits.
        QTest::newRow("snapped then clamped") << 0.0 << 100.0 << false << "99.7"
                                              << "100" << 100.0;
    }
    void enterClampsAndTheHandlerSeesTheClampedValue()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(bool, disable);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, held);
        TNumericEdit *e = edit();
        e->SetPrecision(1);
        // The maximum goes first because a minimum above the present maximum is ignored, and the
        // maximum starts at 0.
        e->SetMaxValue(max);
        e->SetMinValue(min);
        e->SetDisableLimit(disable);
        // A value no row expects, so a handler that never ran cannot pass the comparison below.
        double seen = 1e9;
        int enters = 0;
        e->OnKeyPress = [&](QObject *sender, QChar &key) {
            if (key.unicode() == 13) {
                ++enters;
                // Read inside the handler, not after it: this is what shows that the value is
                // clamped and stored before the form hears of the Enter.
                seen = static_cast<TNumericEdit *>(sender)->GetValue();
            }
        };
        type(e, typed);
        QTest::keyClick(e, Qt::Key_Return);
        QCOMPARE(enters, 1);
        QCOMPARE(e->text(), shown);
        QCOMPARE(e->HeldValue(), held);
        QCOMPARE(seen, held);
        QCOMPARE(e->selectedText(), shown);  // no next control: the text is selected
    }

    // However the field is entered, typing replaces the value shown, as in
    // any edit; only a click keeps the caret where it fell.
    void typingReplacesTheValueWhateverTheWayIn_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Enter from the previous edit") << "enter"
                                                      << "80";
        QTest::newRow("Down from the previous edit") << "down"
                                                     << "80";
        QTest::newRow("Up from the next edit") << "up"
                                               << "80";
        QTest::newRow("Tab") << "tab"
                             << "80";
        QTest::newRow("Backtab") << "backtab"
                                 << "80";
        QTest::newRow("by the program") << "program"
                                        << "80";
        // The caret lands after the last digit with nothing selected, so 80 is added to 120 and
        // gives 12080.
        QTest::newRow("click at the end") << "click"
                                          << "12080";
    }
    void typingReplacesTheValueWhateverTheWayIn()
    {
        QFETCH(QString, way);
        QFETCH(QString, shown);
        TNumericEdit *prev = edit(10), *e = edit(40), *next = edit(70);
        for (TNumericEdit *x : {prev, e, next})
            x->SetPrecision(1);
        // The links are set in both directions because Enter and Down follow the next control and
        // Up follows the previous one; neither is worked out from the other.
        prev->SetNextControl(e);
        e->SetPrevControl(prev);
        e->SetNextControl(next);
        next->SetPrevControl(e);
        e->SetValue(120);
        if (way == QLatin1String("enter") || way == QLatin1String("down") || way == QLatin1String("tab")) {
            // The neighbour is focused as if by mouse, so the key under test is the only keyboard
            // move in the case.
            prev->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(prev, way == QLatin1String("enter") ? Qt::Key_Return
                                  : way == QLatin1String("down") ? Qt::Key_Down
                                                                 : Qt::Key_Tab);
        } else if (way == QLatin1String("up") || way == QLatin1String("backtab")) {
            next->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(next, way == QLatin1String("up") ? Qt::Key_Up : Qt::Key_Backtab, Qt::NoModifier);
        } else if (way == QLatin1String("program")) {
            // Without an argument Qt gives the reason as OtherFocusReason, neither keyboard nor
            // mouse.
            e->setFocus();
        } else {
            // Three pixels from the right edge and half way down, beyond the digits.
            QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() - 3, e->height() / 2));
        }
        QVERIFY(e->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("80"));
        QCOMPARE(e->text(), shown);
    }

    // The negative rows catch the usual shortcuts. Adding 0.5 and cutting turns -5 into -4, and
    // taking the floor after adding 0.5 turns -2.5 into -2; the expected results are -5 and -3.
    void intValueRoundsHalvesAwayFromZero_data()
    {
        QTest::addColumn<double>("held");
        QTest::addColumn<int>("rounded");
        QTest::newRow("2.5") << 2.5 << 3;
        QTest::newRow("2.49") << 2.49 << 2;
        QTest::newRow("-5") << -5.0 << -5;
        QTest::newRow("-2.5") << -2.5 << -3;
        QTest::newRow("-2.7") << -2.7 << -3;
    }
    void intValueRoundsHalvesAwayFromZero()
    {
        QFETCH(double, held);
        QFETCH(int, rounded);
        TNumericEdit *e = edit();
        e->SetValue(held);
        QCOMPARE(e->GetIntValue(), rounded);
    }

    void limitsAreSetInStreamOrder()
    {
        TNumericEdit *e = edit();
        e->SetMinValue(10);  // the maximum is still 0: ignored
        QCOMPARE(e->MinValue(), 0.0);
        // Limit 1 is the maximum and limit 2 the minimum. In this order both are accepted, since
        // 10 is checked against a maximum that is already 100.
        e->SetLimit(1, 100);
        e->SetLimit(2, 10);
        QCOMPARE(e->GetLimit(1), 100.0);
        QCOMPARE(e->GetLimit(2), 10.0);
        // Either call would leave the minimum above the maximum, so both are ignored and the
        // earlier pair, 10 and 100, stays.
        e->SetLimit(1, 5);    // below the minimum
        e->SetLimit(2, 200);  // above the maximum
        QCOMPARE(e->MaxValue(), 100.0);
        QCOMPARE(e->MinValue(), 10.0);
    }

    void escapeAndLeavingRestoreOrTakeTheText()
    {
        TNumericEdit *e = edit();
        e->SetPrecision(1);
        e->SetMaxValue(100);
        e->SetValue(42);
        // The 7 is only typed, so the edit still holds 42 and Escape has that to show again,
        // selected for the next typing.
        type(e, QStringLiteral("7"));
        QTest::keyClick(e, Qt::Key_Escape);
        QCOMPARE(e->text(), QStringLiteral("42"));
        QCOMPARE(e->selectedText(), QStringLiteral("42"));

        auto *other = m_form->findChild<QPushButton *>(QStringLiteral("other"));
        type(e, QStringLiteral("7"));
        other->setFocus(Qt::TabFocusReason);  // Validation on: the typing is dropped
        QCOMPARE(e->text(), QStringLiteral("42"));
        QCOMPARE(e->HeldValue(), 42.0);

        // With validation off, leaving the field takes the typed text as Enter would, instead of
        // dropping it.
        e->SetValidation(false);
        type(e, QStringLiteral("7"));
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(e->HeldValue(), 7.0);
        type(e, QStringLiteral("250"));  // beyond the maximum: clamped as Enter does
        int exits = 0;
        // OnExit has to come after the text is taken and clamped: a handler that reads the value
        // must find 100, not the earlier 7 or the typed 250.
        e->OnExit = [&](QObject *) {
            ++exits;
            QCOMPARE(e->HeldValue(), 100.0);
        };
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(exits, 1);
        QCOMPARE(e->text(), QStringLiteral("100"));
    }

    void typingFiltersKeys()
    {
        TNumericEdit *e = edit();
        e->SetPrecision(0.01);
        e->SetMaxValue(10);
        // The first point comes from the comma; the two typed later are refused, as are the
        // letters, which leaves 1.253. The three decimals show that the step of 0.01 does not
        // limit the digits while typing.
        type(e, QStringLiteral("-a1,2.5x.3"));  // minimum 0: no minus; ',' becomes '.'
        QCOMPARE(e->text(), QStringLiteral("1.253"));
        e->SetPrecision(1);
        // A whole step leaves no use for a point, so it is refused and the digits close up to 35.
        // That is above the maximum of 10: limits wait for the confirmation and do not stop keys.
        type(e, QStringLiteral("3.5"));
        QCOMPARE(e->text(), QStringLiteral("35"));
    }

    void focusChainSkipsHiddenEditsAndEndsLoops()
    {
        TNumericEdit *a = edit(10), *b = edit(40), *c = edit(70), *d = edit(100);
        a->SetNextControl(b);
        b->SetNextControl(c);
        c->SetNextControl(d);
        d->SetPrevControl(c);
        c->SetPrevControl(b);
        b->SetPrevControl(a);
        // One edit is hidden and the next disabled, two different reasons to be passed over. Enter
        // on the first has to reach the fourth, and Up from there has to come all the way back.
        b->SetVisible(false);
        c->setEnabled(false);
        a->setFocus();
        QTest::keyClick(a, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d);
        QTest::keyClick(d, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), a);
        QTest::keyClick(a, Qt::Key_Up);  // no previous control: consumed, focus stays
        QCOMPARE(QApplication::focusWidget(), a);

        c->SetNextControl(b);  // b -> c -> b, neither can take the focus
        a->setFocus();
        // Gives the edit a text, so the selection checked below is not empty. With nowhere to go,
        // Enter keeps the focus and selects the text, as for an edit with no next control.
        a->SetValue(5);
        QTest::keyClick(a, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), a);
        QCOMPARE(a->selectedText(), QStringLiteral("5"));
        QTest::keyClick(a, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), a);

        auto *other = m_form->findChild<QPushButton *>(QStringLiteral("other"));
        other->hide();
        // The link itself stays set, as NextControl shows below; only the search comes back with
        // null.
        a->SetNextControl(other);  // another kind of control that cannot take the focus: the walk ends
        QVERIFY(a->FindNextControl() == nullptr);
        // Two edits had pointed at this one. The first now points at the button, so only the third
        // has a link to lose, and it must read as null rather than dangle.
        delete b;  // a freed target is forgotten
        QVERIFY(a->NextControl() == other);
        QVERIFY(c->NextControl() == nullptr);
    }

    // The held value stays in the system unit and only the text is in the user's. Setters and
    // getters without User in their name work in the system unit; typed text is converted back
    // when it is confirmed.
    void unitsConvertForDisplayOnly()
    {
        TNumericEdit *t = edit();
        t->SetPrecision(1);
        t->SetMeasureUnitEnable(true);
        t->SetMeasureUnitSystem(muCelsius);
        t->SetMeasureUnitUser(muFahrenheit);
        // 20 degrees Celsius are 20 * 1.8 + 32 = 68 Fahrenheit.
        t->SetIntValue(20);
        QCOMPARE(t->text(), QStringLiteral("68"));
        QCOMPARE(t->GetIntValue(), 20);
        t->SetValue(21);
        QCOMPARE(t->text(), QStringLiteral("70"));  // 69.8 to the step's units
        // Typed in Fahrenheit and stored in Celsius: (212 - 32) / 1.8 = 100.
        type(t, QStringLiteral("212"));
        QTest::keyClick(t, Qt::Key_Return);
        QCOMPARE(t->HeldValue(), 100.0);
        QCOMPARE(t->text(), QStringLiteral("212"));

        // The user's unit changes under a value shown: shown again in it.
        t->SetMeasureUnitUser(muCelsius);
        t->SetValue(35);
        QCOMPARE(t->text(), QStringLiteral("35"));
        t->SetMeasureUnitUser(muFahrenheit);
        QCOMPARE(t->text(), QStringLiteral("95"));
        QCOMPARE(t->HeldValue(), 35.0);
        type(t, QStringLiteral("4"));  // typing in progress is left alone
        t->SetMeasureUnitUser(muCelsius);
        QCOMPARE(t->text(), QStringLiteral("4"));

        TNumericEdit *p = edit(40);
        p->SetPrecision(0.01);
        p->SetMaxValue(4.5);
        p->SetMeasureUnitEnable(true);
        p->SetMeasureUnitSystem(muBar);
        p->SetMeasureUnitUser(muPsi);
        // 2.35 bar are about 34.084 psi, shown as 34.08.
        p->SetValue(2.35);
        QCOMPARE(p->text(), QStringLiteral("34.08"));  // hundredths, as the step
        p->setFocus();
        // The text is a rounded copy: 34.08 psi read back are about 2.3497 bar. Enter on an
        // unchanged text must leave exactly 2.35, or the value would drift with each confirmation.
        QTest::keyClick(p, Qt::Key_Return);  // confirmed unchanged
        QCOMPARE(p->HeldValue(), 2.35);
        QCOMPARE(p->GetValue(), 2.35);
        QCOMPARE(p->text(), QStringLiteral("34.08"));
        // 34.1 psi are about 2.351 bar, which the step of 0.01, applied in the system unit, brings
        // to 2.35.
        type(p, QStringLiteral("34.1"));
        QTest::keyClick(p, Qt::Key_Return);
        QCOMPARE(p->HeldValue(), 2.35);
        type(p, QStringLiteral("100"));  // beyond 4.5 bar: the maximum, shown in psi
        QTest::keyClick(p, Qt::Key_Return);
        QCOMPARE(p->HeldValue(), 4.5);
        QCOMPARE(p->text(), QStringLiteral("65.27"));
        // The maximum is converted and rounded like the text: 4.5 bar are about 65.267 psi.
        QCOMPARE(p->GetMaxValueUser(), 65.27);
    }

    void frameFollowsMovesAndScaling()
    {
        TNumericEdit *e = edit();
        e->SetBounds(100, 50, 80, 20);
        e->SetShapePenWidth(3);
        e->SetSkinStyle(asShape);
        // The frame lies outside the edit by the pen width on each side: 3 to the left and above,
        // so 97 and 47, and 6 more in width and height.
        QCOMPARE(e->BackShape()->geometry(), QRect(97, 47, 3 + 80 + 3, 26));
        e->SetUseUnitLabel(true);
        e->Frame()->SetUnitText(QStringLiteral("bar"));
        // The label's width depends on the font, so it is measured and not written as a number.
        const int u = e->UnitLabel()->width();
        QCOMPARE(e->BackShape()->geometry(), QRect(97, 47, 3 + 80 + u + 24, 26));
        // The label starts 10 pixels after the edit's right edge: 100 + 80 + 10.
        QCOMPARE(e->UnitLabel()->x(), 190);
        QCOMPARE(e->UnitLabel()->y(), 50 + (20 - e->UnitLabel()->height()) / 2);
        // The label is the form's child, not the edit's. Qt will therefore not move, hide or
        // delete it along with the edit; the edit has to do so, as the steps below check.
        QVERIFY(e->UnitLabel()->parentWidget() == m_form);

        e->SetBounds(120, 60, 100, 24);  // moved and 20 wider
        QCOMPARE(e->BackShape()->geometry(), QRect(117, 57, 3 + 80 + u + 24 + 20, 30));
        QCOMPARE(e->UnitLabel()->x(), 230);

        // Position and size grow by 3/2, so 120, 60, 100, 24 become 180, 90, 150, 36. The pen
        // width of 3 and the gap of 10 stay as they are, which puts the label at 180 + 150 + 10 =
        // 340.
        e->ChangeScale(3, 2);
        QCOMPARE(e->geometry(), QRect(180, 90, 150, 36));
        QCOMPARE(e->BackShape()->geometry(), QRect(177, 87, 3 + 150 + e->UnitLabel()->width() + 24, 42));
        QCOMPARE(e->UnitLabel()->x(), 340);

        e->SetVisible(false);
        QVERIFY(e->BackShape()->isHidden() && e->UnitLabel()->isHidden());
        e->SetVisible(true);
        QVERIFY(!e->BackShape()->isHidden() && !e->UnitLabel()->isHidden());

        e->SetSkinStyle(asImage);
        QVERIFY(e->BackShape() == nullptr);
        // The image takes the place of the shape and has a margin of 2, not the pen width: 180 -
        // 2, 90 - 2 and 36 + 4.
        QCOMPARE(e->BackImage()->geometry(), QRect(178, 88, e->UnitLabel()->width() + 150 + 24, 40));
        delete e;  // the frame goes with the edit
        QVERIFY(m_form->findChild<QLabel *>(QStringLiteral("UnitLabel")) == nullptr);
        QVERIFY(m_form->findChild<QLabel *>(QStringLiteral("BackImage")) == nullptr);
    }

    void resizerPassesEverythingThrough()
    {
        // Counts the double clicks that get through to the control and does nothing else with
        // them.
        struct Clicked : QPushButton {
            using QPushButton::QPushButton;
            int doubleClicks = 0;
            void mouseDoubleClickEvent(QMouseEvent *) override { ++doubleClicks; }
        };
        auto *control = new Clicked(QStringLiteral("grid"), m_form);
        control->setGeometry(10, 10, 100, 20);
        control->show();
        auto *resizer = new TResizer(control, control);
        QCOMPARE(resizer->objectName(), QStringLiteral("Resizer"));
        QCOMPARE(resizer->ResizingBorder(), 8);
        // The border has to be at least 0 and below the control's height, here 20. A value outside
        // that is dropped and the old one kept, so 30 and -1 leave 8, while 15 is taken.
        resizer->SetResizingBorder(30);  // not smaller than the height: ignored
        QCOMPARE(resizer->ResizingBorder(), 8);
        resizer->SetResizingBorder(-1);
        QCOMPARE(resizer->ResizingBorder(), 8);
        resizer->SetResizingBorder(15);
        QCOMPARE(resizer->ResizingBorder(), 15);
        // Unlike the border, a grid too small is not ignored but raised to 1.
        resizer->SetGridDimension(0);
        QCOMPARE(resizer->GridDimension(), 1);
        QVERIFY(!resizer->ResizeModeOn());
        // The point lies within the 15 pixel border, where a resizer would act. With resize mode
        // off the control must get the double click and keep its geometry.
        QTest::mouseDClick(control, Qt::LeftButton, {}, QPoint(2, 2));  // in the border zone
        QCOMPARE(control->doubleClicks, 1);
        QCOMPARE(control->geometry(), QRect(10, 10, 100, 20));
    }
};

QTEST_MAIN(NumericEditTest)
#include "numericedit_qtest.moc"
