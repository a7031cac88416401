// The bound check box against a real data item over a recording fake link:
// its conditions, the writes of a click, and clicks that cannot be written.
#include <QLineEdit>
#include <QtTest>

#include "QevCheckBox.h"
#include "QevNumber.h"
#include "RecordingConnection.h"

// Drives a check box bound to a numeric item whose reads and writes pass through a recording link,
// so the tests can compare the shown state with the values sent. ecuHolds() prepares what the link
// answers, box() binds the item and shows its state, and written() lists what went to serial code
// 0x21. ecuHolds() comes before box(), because setting the condition already reads the item.
// init() and cleanup() run around every test function and data row, so refusals and recorded
// writes do not carry over.
class QevCheckBoxTest : public QObject {
    Q_OBJECT
private:
    QWidget *m_form = nullptr;
    qevtest::RecordingConnection *m_rc = nullptr;
    TQevNumber *m_item = nullptr;

    // The ECU holds `value` for the item.
    void ecuHolds(int value)
    {
        m_rc->link->reads[m_item->DataDescriptor()] = {value};
        // Drops what the item may already hold, so the next use has to take the value from the
        // link.
        m_item->SetValid(false);
    }
    TQevCheckBox *box(TCheckCondition c, double conditionValue, double checkedValue)
    {
        auto *b = new TQevCheckBox(m_form);
        b->setGeometry(10, 10, 200, 20);
        // The checked value, the item and the condition value are set before the condition, so the
        // state left on return is judged with all of them.
        b->SetCheckedValue(checkedValue);
        b->SetValue(m_item);
        b->SetConditionValue(conditionValue);
        b->SetCondition(c);  // reads the item again and shows its state
        return b;
    }
    QList<int32_t> written() const
    {
        // The order is kept, and the click tests rely on it: {5, 7} means the bit was cleared
        // first and set again afterwards.
        QList<int32_t> out;
        for (const auto &w : m_rc->link->writesTo(0x21))
            out << w.value;
        return out;
    }

private slots:
    void init()
    {
        m_form = new QWidget;
        m_rc = new qevtest::RecordingConnection;
        m_item = new TQevNumber(m_form);
        m_item->SetConnection(&m_rc->conn);
        m_item->SetSerialCode(0x21);
        m_form->show();
    }
    void cleanup()
    {
        // The form goes first and takes its child boxes and the item with it, while the connection
        // the item was given still exists.
        delete m_form;
        delete m_rc;
    }

    void conditions_data()
    {
        QTest::addColumn<int>("condition");
        QTest::addColumn<double>("conditionValue");
        QTest::addColumn<double>("checkedValue");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("checked");
        QTest::newRow("not equal, defaults, 0") << int(ccNotEqualTo) << 0.0 << 1.0 << 0.0 << false;
        QTest::newRow("not equal, defaults, 3") << int(ccNotEqualTo) << 0.0 << 1.0 << 3.0 << true;
        QTest::newRow("equal") << int(ccEqualTo) << 5.0 << 1.0 << 5.0 << true;
        // 5 against 5 is the boundary: the comparison is strict, so an equal value leaves the box
        // unchecked.
        QTest::newRow("minor") << int(ccMinorOf) << 5.0 << 1.0 << 5.0 << false;
        QTest::newRow("greater") << int(ccGreaterOf) << 5.0 << 1.0 << 6.0 << true;
        // The masked rows compare the value's masked bits with the checked value: 7 & 2 is 2, a
        // match, while 5 & 2 is 0.
        QTest::newRow("masked bit set") << int(ccMaskedBit) << 2.0 << 2.0 << 7.0 << true;
        QTest::newRow("masked bit clear") << int(ccMaskedBit) << 2.0 << 2.0 << 5.0 << false;
        // With a checked value of 0 the sense turns round: 5 & 2 is 0 and checks the box, 7 & 2 is
        // 2 and does not.
        QTest::newRow("masked, checked when clear") << int(ccMaskedBit) << 2.0 << 0.0 << 5.0 << true;
        QTest::newRow("masked, checked when clear, set") << int(ccMaskedBit) << 2.0 << 0.0 << 7.0 << false;
        // 1 & 3 is 1, not 3: one bit out of the mask is not enough.
        QTest::newRow("masked, two bits, one set") << int(ccMaskedBit) << 3.0 << 3.0 << 1.0 << false;
    }
    void conditions()
    {
        QFETCH(int, condition);
        QFETCH(double, conditionValue);
        QFETCH(double, checkedValue);
        QFETCH(double, value);
        QFETCH(bool, checked);
        // The bare rule is checked before the box, so a failure here points to the rule and a
        // later one to the box's reading or display.
        QCOMPARE(checkConditionHolds(TCheckCondition(condition), value, conditionValue, checkedValue), checked);
        ecuHolds(int(value));
        TQevCheckBox *b = box(TCheckCondition(condition), conditionValue, checkedValue);
        QCOMPARE(b->isChecked(), checked);
        QVERIFY(written().isEmpty());  // showing a state writes nothing
    }

    void maskedBitClickIsReadModifyWrite()
    {
        ecuHolds(7);
        TQevCheckBox *b = box(ccMaskedBit, 2, 2);
        QVERIFY(b->isChecked());
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(!b->isChecked());
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(b->isChecked());
        // 7 without bit 2 is 5, and 5 with it is 7 again: the bits outside the mask survive both
        // clicks.
        QCOMPARE(written(), (QList<int32_t>{5, 7}));
    }

    void valueClickWritesWithLimitsOff()
    {
        ecuHolds(0);
        m_item->SetValueMin(0);
        m_item->SetValueMax(0.5);  // would clamp 1 to 0
        TQevCheckBox *b = box(ccNotEqualTo, 0, 1);
        QVERIFY(!b->isChecked());
        b->Click();
        b->Click();
        // Checking sends the checked value 1 and unchecking sends the condition value 0, for which
        // "not equal to 0" is false. A leading 0 would mean the maximum of 0.5 had been applied.
        QCOMPARE(written(), (QList<int32_t>{1, 0}));
        QVERIFY(!m_item->DisableLimits());  // restored
        QVERIFY(!b->isChecked());
    }

    void refusedWriteShowsTheHeldState()
    {
        ecuHolds(0);
        TQevCheckBox *b = box(ccNotEqualTo, 0, 1);
        m_rc->link->refusedCodes.insert(0x21);
        b->Click();
        // The link records the attempt although it refuses it, so one write is expected here.
        QCOMPARE(written(), (QList<int32_t>{1}));
        QVERIFY(!b->isChecked());  // the ECU still holds 0
    }

    void failedReadWritesNothingAndShowsTheHeldState()
    {
        ecuHolds(7);
        TQevCheckBox *b = box(ccMaskedBit, 2, 2);
        m_rc->link->readResult = false;
        // Without a valid value the click must read before it can change one bit, and that read
        // now fails.
        m_item->SetValid(false);
        b->Click();
        QVERIFY(written().isEmpty());
        QVERIFY(b->isChecked());  // 7 has the bit: shown at once, not at the next refresh
    }

    void keysNeverToggle()
    {
        ecuHolds(0);
        TQevCheckBox *b = box(ccNotEqualTo, 0, 1);
        QApplication::setActiveWindow(m_form);
        // With the focus on the box, Space would toggle a standard Qt check box.
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
        QTest::keyClick(b, Qt::Key_Return);
        QVERIFY(!b->isChecked());
        QVERIFY(written().isEmpty());
    }

    // Alt+letter from another field clicks the box: written, or the state
    // the ECU holds; never a state the ECU does not hold.
    void mnemonicClicks_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QList<int32_t>>("writes");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("checked");
        QTest::newRow("written") << false << true << QList<int32_t>{1} << 1 << true;
        // A refused click still counts as a click: one write is tried and OnClick runs once, but
        // the box stays unchecked.
        QTest::newRow("refused") << true << true << QList<int32_t>{1} << 1 << false;
        QTest::newRow("disabled") << false << false << QList<int32_t>{} << 0 << false;
    }
    void mnemonicClicks()
    {
        QFETCH(bool, refused);
        QFETCH(bool, enabled);
        QFETCH(QList<int32_t>, writes);
        QFETCH(int, clicks);
        QFETCH(bool, checked);
        ecuHolds(0);
        TQevCheckBox *b = box(ccNotEqualTo, 0, 1);
        // The ampersand makes Alt+P the shortcut that the key press below uses.
        b->setText(QStringLiteral("&Pressione"));
        b->setEnabled(enabled);
        b->show();
        int seen = 0;
        b->OnClick = [&](QObject *) { ++seen; };
        if (refused)
            m_rc->link->refusedCodes.insert(0x21);
        auto *field = new QLineEdit(m_form);
        field->setGeometry(10, 40, 100, 20);
        field->show();
        QApplication::setActiveWindow(m_form);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_P, Qt::AltModifier);
        QCOMPARE(written(), writes);
        QCOMPARE(seen, clicks);
        QCOMPARE(b->isChecked(), checked);
        // The shortcut clicks the box without taking the focus from the field being edited.
        QVERIFY(field->hasFocus());
    }

    void conditionChangeReadsTheEcuAgain()
    {
        ecuHolds(4);
        TQevCheckBox *b = box(ccEqualTo, 4, 1);
        QVERIFY(b->isChecked());
        m_rc->link->reads[m_item->DataDescriptor()] = {9};  // changed in the ECU
        // The item was not marked invalid, so this passes only if the change reads again: the
        // earlier 4 is not equal to 9.
        b->SetConditionValue(9);
        QVERIFY(b->isChecked());
        b->SetCheckedZero(true);
        QCOMPARE(b->CheckedValue(), 0.0);
    }

    void paintsFromThePictureOfItsState()
    {
        // Each picture has one solid colour, so a single pixel tells which of them was drawn.
        QPixmap on(12, 12), off(12, 12);
        on.fill(Qt::green);
        off.fill(Qt::red);
        auto *b = new TQevCheckBox(m_form);
        b->setGeometry(10, 40, 150, 20);
        b->setText(QStringLiteral("Dry Run Protection ON/OFF"));
        b->SetPictureChecked(on);
        b->SetPictureNotChecked(off);
        b->SetTransparent(true);
        b->show();
        QCOMPARE(b->grab().toImage().pixelColor(5, 9), QColor(Qt::red));
        // No item is bound here, so only the shown state changes.
        b->setChecked(true);
        QCOMPARE(b->grab().toImage().pixelColor(5, 9), QColor(Qt::green));
        b->setEnabled(false);  // drawn with less opacity
        QVERIFY(b->grab().toImage().pixelColor(5, 9) != QColor(Qt::green));
    }
};

QTEST_MAIN(QevCheckBoxTest)
#include "qevcheckbox_qtest.moc"
