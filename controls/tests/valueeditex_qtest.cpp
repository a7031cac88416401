// The value editor against a real data item over a recording fake link: Enter
// writes through the item, refusals and bad text beep and show the item's
// value, and an item the ECU lacks hides or disables the editor.
#include <QApplication>
#include <QLocale>
#include <QPushButton>
#include <QtTest>

#include "ErrorBeep.h"
#include "QevNumber.h"
#include "RecordingConnection.h"
#include "ValueEditEx.h"
#include "WinMessages.h"

// Each test runs on a fresh form built by init(): one item with code 0x30, range 0 to 100 and step
// 1, whose link answers 40, the editor bound to it, and a button as the next control. The tests
// drive the editor with simulated keys and focus changes, then compare its text, the focus, the
// beep count and the values that reached the link.
class ValueEditExTest : public QObject {
    Q_OBJECT
private:
    QWidget *m_form = nullptr;
    // Not a child of the form, so cleanup() deletes it separately.
    qevtest::RecordingConnection *m_rc = nullptr;
    TQevNumber *m_item = nullptr;
    TValueEditEx *m_edit = nullptr;
    QPushButton *m_next = nullptr;
    // Counted by the hook set in initTestCase() and reset before each test.
    int m_beeps = 0;

    // The values sent to code 0x30 in the order of writing; a write that the link refuses is in
    // the list too.
    QList<int32_t> written() const
    {
        QList<int32_t> out;
        for (const auto &w : m_rc->link->writesTo(0x30))
            out << w.value;
        return out;
    }
    // Selecting everything first makes the typed keys replace the old text. The keys go through
    // the editor's key handling, unlike a setText(), so the key filter applies. An empty text
    // types nothing and just leaves the content selected.
    void type(const QString &text)
    {
        m_edit->setFocus(Qt::TabFocusReason);
        m_edit->selectAll();
        QTest::keyClicks(m_edit, text);
    }

private slots:
    void initTestCase()
    {
        // The C locale fixes the decimal separator to a point, whatever the machine is set to.
        QLocale::setDefault(QLocale::c());
        qev::setErrorBeepHook([this] { ++m_beeps; });
    }
    // The hook captures this object, so it must be gone before the object is.
    void cleanupTestCase() { qev::setErrorBeepHook(nullptr); }
    void init()
    {
        m_beeps = 0;
        m_form = new QWidget;
        m_form->resize(700, 300);
        m_rc = new qevtest::RecordingConnection;
        m_item = new TQevNumber(m_form);
        m_item->SetConnection(&m_rc->conn);
        m_item->SetSerialCode(0x30);
        m_item->SetPrecision(1);
        m_item->SetValueMin(0);
        m_item->SetValueMax(100);
        // The link's answers are keyed by the item's descriptor, while writes and refusals go by
        // the code 0x30.
        m_rc->link->reads[m_item->DataDescriptor()] = {40};
        m_edit = new TValueEditEx(m_form);
        m_edit->EditLabel()->SetCaption(QStringLiteral("Pressione"));
        m_edit->EditLabel()->SetLabelSpacing(240);
        m_edit->SetBounds(400, 50, 96, 24);
        m_next = new QPushButton(QStringLiteral("next"), m_form);
        m_next->setGeometry(400, 100, 80, 24);
        m_edit->SetValue(m_item);
        m_edit->SetNextControl(m_next);
        m_form->show();
        // QApplication::focusWidget() gives a widget only while its window is active, and many
        // tests check it.
        QApplication::setActiveWindow(m_form);
        // Tells the bound editor that the item has data; the tests rely on it showing 40 from here
        // on.
        m_item->Broadcast(qev::CM_DATACHANGED, reinterpret_cast<intptr_t>(m_item), 0);
    }
    void cleanup()
    {
        // The form goes first: it owns the item, which still points to the connection inside m_rc.
        delete m_form;
        delete m_rc;
    }

    void enterWritesAndMovesOn()
    {
        QCOMPARE(m_edit->text(), QStringLiteral("40"));
        type(QStringLiteral("55"));
        QTest::keyClick(m_edit, Qt::Key_Return);
        QCOMPARE(written(), (QList<int32_t>{55}));
        QCOMPARE(m_edit->text(), QStringLiteral("55"));
        QCOMPARE(QApplication::focusWidget(), m_next);
        QCOMPARE(m_beeps, 0);
    }

    void enterBeyondTheLimitShowsWhatTheItemHolds()
    {
        // 150 is above the maximum of 100, so the item writes 100 and the editor must show that
        // and not the typed text. Limiting is no refusal: there is no beep and the focus moves on.
        type(QStringLiteral("150"));
        QTest::keyClick(m_edit, Qt::Key_Return);
        QCOMPARE(written(), (QList<int32_t>{100}));
        QCOMPARE(m_edit->text(), QStringLiteral("100"));
        QCOMPARE(m_beeps, 0);
        QCOMPARE(QApplication::focusWidget(), m_next);

        m_item->SetConnection(nullptr);  // no link: stored, and no notification comes
        type(QStringLiteral("170"));
        QTest::keyClick(m_edit, Qt::Key_Return);
        QCOMPARE(m_edit->text(), QStringLiteral("100"));
    }

    void emptyTextOrRefusalBeepsAndShowsTheHeldValue()
    {
        type(QString());
        // type() with an empty text has only selected the 40; Backspace then removes it.
        QTest::keyClick(m_edit, Qt::Key_Backspace);
        QTest::keyClick(m_edit, Qt::Key_Return);
        QCOMPARE(m_beeps, 1);
        QCOMPARE(m_edit->text(), QStringLiteral("40"));
        // The restored value comes back selected, so the next typing replaces it, and the focus
        // stays for another try.
        QCOMPARE(m_edit->selectedText(), QStringLiteral("40"));
        QCOMPARE(QApplication::focusWidget(), m_edit);
        QVERIFY(written().isEmpty());

        // The refused write still reaches the link, so 60 is recorded, but the editor beeps and
        // returns to 40.
        m_rc->link->refusedCodes.insert(0x30);
        type(QStringLiteral("60"));
        QTest::keyClick(m_edit, Qt::Key_Return);
        QCOMPARE(written(), (QList<int32_t>{60}));
        QCOMPARE(m_beeps, 2);
        QCOMPARE(m_edit->text(), QStringLiteral("40"));
    }

    void keyFilterFollowsTheItem()
    {
        type(QStringLiteral("-1.5"));  // minimum 0, step 1: no minus, no separator
        QCOMPARE(m_edit->text(), QStringLiteral("15"));
        // A negative minimum lets the minus in and a step of 0.1 lets one separator in. The second
        // point of "-1.5.2" is dropped, which leaves "-1.52".
        m_item->SetValueMin(-10);
        m_item->SetPrecision(0.1);
        type(QStringLiteral("-1.5.2"));
        QCOMPARE(m_edit->text(), QStringLiteral("-1.52"));
    }

    void leavingDropsOrWritesTheTyping()
    {
        type(QStringLiteral("77"));
        // With validation on, as it is at the start, only Enter writes: leaving throws the 77 away
        // and shows 40 again. With validation off, the same step writes 77.
        m_next->setFocus(Qt::TabFocusReason);
        QCOMPARE(m_edit->text(), QStringLiteral("40"));
        QVERIFY(written().isEmpty());
        m_edit->SetValidation(false);
        type(QStringLiteral("77"));
        m_next->setFocus(Qt::TabFocusReason);
        QCOMPARE(written(), (QList<int32_t>{77}));
        QCOMPARE(m_beeps, 0);
    }

    void arrowsMoveTheFocusUnlessSwitchedOff()
    {
        m_edit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(m_edit, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), m_next);
        m_edit->SetArrowMoveFocus(false);
        m_edit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(m_edit, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), m_edit);
        m_edit->SetArrowMoveFocus(true);
        m_edit->SetNextControl(nullptr);  // no next control: the tab order
        // The focus is still in the editor, because the previous Down key did not move it.
        QTest::keyClick(m_edit, Qt::Key_Down);
        QVERIFY(QApplication::focusWidget() != m_edit);
    }

    void absentItemHidesTheEditorUntilTheNextChange()
    {
        m_edit->SetDataNotDefinedAspect(ddInvisible);
        QVERIFY(m_edit->isVisible());
        m_rc->link->absentCodes.insert(0x30);  // this ECU lacks the item
        // With the value marked invalid, GetValue() has to ask the link, which now reports the
        // code as absent.
        m_item->SetValid(false);
        m_item->GetValue();
        QVERIFY(!m_edit->DataDefined());
        QVERIFY(m_edit->isHidden());
        QVERIFY(m_edit->EditLabel()->isHidden());

        m_item->Broadcast(qev::CM_ECUSTATUS, reinterpret_cast<intptr_t>(m_item), 8 | 4);  // an error
        // Status 8 | 4 must not bring the editor back. Only the data change below does, once the
        // code is no longer absent.
        QVERIFY(m_edit->isHidden());
        m_rc->link->absentCodes.clear();
        m_item->Broadcast(qev::CM_DATACHANGED, reinterpret_cast<intptr_t>(m_item), 0);
        QVERIFY(m_edit->isVisible());
        QVERIFY(m_edit->EditLabel()->isVisible());

        m_edit->SetDataNotDefinedAspect(ddDisabled);
        // Status 4 without the 8 marks the item as undefined; under ddDisabled the editor stays
        // visible but is disabled together with its caption.
        m_item->Broadcast(qev::CM_ECUSTATUS, reinterpret_cast<intptr_t>(m_item), 4);
        QVERIFY(m_edit->isVisible());
        QVERIFY(!m_edit->isEnabled());
        QVERIFY(!m_edit->EditLabel()->isEnabled());
        m_edit->SetDataNotDefinedAspect(ddNone);  // back to shown and enabled
        QVERIFY(m_edit->isEnabled());
    }

    void captionAndFrameFollow()
    {
        // The caption starts LabelSpacing to the left of the editor: 400 - 240 = 160.
        QCOMPARE(m_edit->EditLabel()->x(), 400 - 240);
        m_edit->SetSkinStyle(asShape);
        m_edit->SetUseUnitLabel(true);
        m_edit->SetBounds(420, 60, 96, 24);
        QCOMPARE(m_edit->EditLabel()->x(), 420 - 240);
        QCOMPARE(m_edit->UnitLabel()->x(), 420 + 96 + 10);
        // Scaling by 5/4 takes the spacing from 240 to 300 and the editor's left edge from 420 to
        // 525, so the caption lands at 225.
        m_edit->ChangeScale(5, 4);
        QCOMPARE(m_edit->EditLabel()->LabelSpacing(), 300);
        QCOMPARE(m_edit->EditLabel()->x(), 525 - 300);
        delete m_edit;  // unbinds: the item's notifications reach nothing
        m_item->Broadcast(qev::CM_DATACHANGED, reinterpret_cast<intptr_t>(m_item), 0);
        QCOMPARE(m_item->LinkCount(), 0);
    }
};

QTEST_MAIN(ValueEditExTest)
#include "valueeditex_qtest.moc"
