// The key combo box: its key rules as a table, then the box driven by keys,
// open and closed, with the form's handler watching.
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QtTest>

#include "KeyComboBox.h"

// The test table keeps its cells as QVariants, so addColumn and QFETCH cannot take the enum until
// it is declared a metatype, at global scope and ahead of their use.
Q_DECLARE_METATYPE(ComboKeyAction)

class KeyComboBoxTest : public QObject {
    Q_OBJECT
private:
    // Made anew by init and deleted by cleanup. It owns the box and the controls that tests add,
    // so no test deletes those itself.
    QWidget *m_form = nullptr;
    TKeyComboBox *m_box = nullptr;
    // The box's state copied at the moment the handler runs. The tests need that moment: after the
    // key has been dealt with, the list may be open or closed in a different way.
    struct Seen {
        QChar key;
        bool dropped;
        int index;
    };
    QList<Seen> m_seen;

private slots:
    // Each row gives a key, whether the list is open, the current index and the expected action.
    // The list has three items, so 0 and 2 are the ends where an open list wraps, and 1 is the
    // middle, where Up and Down are left to the list.
    void keyRules_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("index");
        QTest::addColumn<ComboKeyAction>("action");
        using A = ComboKeyAction;
        QTest::newRow("escape open") << int(Qt::Key_Escape) << true << 1 << A::CloseAndRestore;
        QTest::newRow("escape closed") << int(Qt::Key_Escape) << false << 1 << A::PassOn;
        QTest::newRow("page up open") << int(Qt::Key_PageUp) << true << 1 << A::PassOn;
        QTest::newRow("page down closed") << int(Qt::Key_PageDown) << false << 1 << A::Consume;
        QTest::newRow("left open") << int(Qt::Key_Left) << true << 1 << A::Consume;
        QTest::newRow("right closed") << int(Qt::Key_Right) << false << 1 << A::Consume;
        QTest::newRow("up first open") << int(Qt::Key_Up) << true << 0 << A::SelectLast;
        QTest::newRow("up middle open") << int(Qt::Key_Up) << true << 1 << A::PassOn;
        // With the list closed the arrows leave the box whatever the index: 0 here would wrap to
        // the last item if the list were open.
        QTest::newRow("up closed") << int(Qt::Key_Up) << false << 0 << A::FocusPrev;
        QTest::newRow("down last open") << int(Qt::Key_Down) << true << 2 << A::SelectFirst;
        QTest::newRow("down middle open") << int(Qt::Key_Down) << true << 1 << A::PassOn;
        QTest::newRow("down closed") << int(Qt::Key_Down) << false << 2 << A::FocusNext;
        QTest::newRow("letter") << int(Qt::Key_A) << false << 1 << A::PassOn;
    }
    void keyRules()
    {
        QFETCH(int, key);
        QFETCH(bool, open);
        QFETCH(int, index);
        QFETCH(ComboKeyAction, action);
        QCOMPARE(comboKeyDownAction(key, open, index, 3), action);
    }

    // Runs before each test function and each data row, so every case starts with a closed list,
    // the first item current and nothing recorded.
    void init()
    {
        m_form = new QWidget;
        m_form->resize(500, 300);
        m_box = new TKeyComboBox(m_form);
        m_box->SetBounds(100, 50, 120, 24);
        m_box->addItems({QStringLiteral("Alfa"), QStringLiteral("Bravo"), QStringLiteral("Charlie")});
        m_seen.clear();
        // The sender is the box this handler is set on, which is what makes the static_cast valid.
        m_box->OnKeyPress = [this](QObject *sender, QChar &key) {
            auto *b = static_cast<TKeyComboBox *>(sender);
            m_seen.append({key, b->DroppedDown(), b->currentIndex()});
        };
        m_form->show();
        // A widget gets the keyboard focus only in the active window, so the form is activated
        // before the box asks for it.
        QApplication::setActiveWindow(m_form);
        m_box->setFocus(Qt::TabFocusReason);
    }
    void cleanup() { delete m_form; }

    void enterOpensThenConfirmsTheNewItem()
    {
        // The first Enter opens the list and still reaches the handler, with the list already
        // down; a handler can tell it from a confirming Enter by that alone.
        QTest::keyClick(m_box, Qt::Key_Return);
        QVERIFY(m_box->DroppedDown());
        QCOMPARE(m_seen.size(), 1);
        QVERIFY(m_seen[0].dropped);  // the form's handler does nothing yet
        // While the list is open the keys are sent to its view, not to the box. Down changes the
        // current index at once, from 0 to 1, but adds no record until Enter confirms it.
        QTest::keyClick(m_box->view(), Qt::Key_Down);
        QCOMPARE(m_box->currentIndex(), 1);
        QTest::keyClick(m_box->view(), Qt::Key_Return);
        QVERIFY(!m_box->DroppedDown());
        QCOMPARE(m_seen.size(), 2);
        QCOMPARE(m_seen[1].key, QChar(13));
        QVERIFY(!m_seen[1].dropped);  // now it writes
        QCOMPARE(m_seen[1].index, 1);
        QCOMPARE(m_box->ConfirmedIndex(), 1);
    }

    void escapeRestoresTheItemOfTheOpening()
    {
        // Opening at 1 rather than 0 tells a true restore from a reset to the first item: Down
        // moves to 2, and Escape has to bring back 1.
        m_box->setCurrentIndex(1);
        QTest::keyClick(m_box, Qt::Key_Return);
        QTest::keyClick(m_box->view(), Qt::Key_Down);
        QCOMPARE(m_box->currentIndex(), 2);
        QTest::keyClick(m_box->view(), Qt::Key_Escape);
        QVERIFY(!m_box->DroppedDown());
        QCOMPARE(m_box->currentIndex(), 1);
        QCOMPARE(m_seen.size(), 1);  // Escape wrote nothing
    }

    void openListConsumesEscapeBeforeTheDialog()
    {
        // A dialog closes itself on an Escape that reaches it. It needs a box of its own, because
        // the shared one sits in a plain widget that would not show the difference.
        QDialog dialog;
        auto *box = new TKeyComboBox(&dialog);
        box->addItems({QStringLiteral("Alfa"), QStringLiteral("Bravo")});
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(box->DroppedDown());
        QTest::keyClick(box->view(), Qt::Key_Escape);
        QVERIFY(!box->DroppedDown());
        QVERIFY(dialog.isVisible());           // the list took the Escape
        QTest::keyClick(box, Qt::Key_Escape);  // closed: it reaches the dialog
        QVERIFY(!dialog.isVisible());
    }

    void openListWrapsAndIgnoresLeftRight()
    {
        QTest::keyClick(m_box, Qt::Key_Return);
        QCOMPARE(m_box->currentIndex(), 0);
        // Both ends wrap: Up from 0 gives 2, the last of three, and Down from 2 gives 0 again.
        QTest::keyClick(m_box->view(), Qt::Key_Up);
        QCOMPARE(m_box->currentIndex(), 2);
        QTest::keyClick(m_box->view(), Qt::Key_Down);
        QCOMPARE(m_box->currentIndex(), 0);
        QTest::keyClick(m_box->view(), Qt::Key_Right);
        QTest::keyClick(m_box->view(), Qt::Key_Left);
        QCOMPARE(m_box->currentIndex(), 0);
        QTest::keyClick(m_box->view(), Qt::Key_Escape);
        // The list is closed from here on. Page Down in an ordinary combo box would go to the last
        // item, so an index still at 0 shows that the key was consumed.
        QTest::keyClick(m_box, Qt::Key_Right);
        QTest::keyClick(m_box, Qt::Key_PageDown);
        QCOMPARE(m_box->currentIndex(), 0);
    }

    void closedListWalksTheFocusChain()
    {
        auto *prev = new QLineEdit(m_form);
        auto *next = new TKeyComboBox(m_form);
        // A child added to a form already on screen stays hidden until it is shown; the third
        // control below relies on that.
        prev->show();
        next->show();
        auto *hidden = new TKeyComboBox(m_form);  // hidden: passes the walk on
        m_box->SetNextControl(hidden);
        hidden->SetNextControl(next);
        m_box->SetPrevControl(prev);
        // The walk goes from the box to the hidden one, which cannot take the focus, and on
        // through its own next link.
        QTest::keyClick(m_box, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), next);
        QCOMPARE(m_box->currentIndex(), 0);  // the choice did not move
        m_box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(m_box, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), prev);
    }

    void lettersReachTheHandlerAndChooseAsConfirmed()
    {
        QTest::keyClick(m_box, Qt::Key_C);  // the list finds "Charlie": a confirmed choice
        QCOMPARE(m_box->currentIndex(), 2);
        // Two records from one key: the letter itself, then a 13 for the choice it made, although
        // Enter was not pressed and the list never opened.
        QCOMPARE(m_seen.size(), 2);
        QCOMPARE(m_seen[0].key, QLatin1Char('c'));
        QCOMPARE(m_seen[1].key, QChar(13));
        QVERIFY(!m_seen[1].dropped);
        QCOMPARE(m_seen[1].index, 2);
        QVERIFY(!m_box->DroppedDown());
        QCOMPARE(m_box->currentText(), QStringLiteral("Charlie"));
    }

    // An item clicked in the list, however it was opened, reaches the form
    // as a confirmed choice; and so does the next one.
    void mouseChoiceIsConfirmed_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("opened by a click") << false;
        QTest::newRow("opened with Enter") << true;
    }
    void mouseChoiceIsConfirmed()
    {
        QFETCH(bool, byEnter);
        // Two rounds on the same box, each choosing an item that is not current (0 to 2, then 2 to
        // 1), so anything the first choice leaves behind would show in the second.
        for (int choice : {2, 1}) {
            m_seen.clear();
            if (byEnter)
                QTest::keyClick(m_box, Qt::Key_Return);
            else
                QTest::mouseClick(m_box, Qt::LeftButton);
            QTRY_VERIFY(m_box->DroppedDown());
            QAbstractItemView *list = m_box->view();
            const QPoint at = list->visualRect(m_box->model()->index(choice, 0)).center();
            // Qt's list ignores a mouse release that comes within the double-click interval after
            // a press opened it. The delay before the move outlasts that interval, so the click on
            // the item counts.
            QTest::mouseMove(list->viewport(), at, QApplication::doubleClickInterval() + 50);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTRY_VERIFY(!m_box->DroppedDown());
            QCOMPARE(m_box->currentIndex(), choice);
            // Guards the calls to last() below, which must not be made on an empty list.
            QVERIFY(!m_seen.isEmpty());
            // Opening with Enter adds its own record before the choice; opening with a click adds
            // none.
            QCOMPARE(m_seen.size(), byEnter ? 2 : 1);
            QCOMPARE(m_seen.last().key, QChar(13));
            QVERIFY(!m_seen.last().dropped);  // the form writes it
            QCOMPARE(m_seen.last().index, choice);
            QCOMPARE(m_box->ConfirmedIndex(), choice);
        }
    }

    // An index set by code does not call the handler, so a form can load its value into the box
    // without being told to write it back.
    void programmaticChoiceIsNotConfirmed()
    {
        m_box->setCurrentIndex(2);
        QCOMPARE(m_seen.size(), 0);
    }
};

QTEST_MAIN(KeyComboBoxTest)
#include "keycombobox_qtest.moc"
