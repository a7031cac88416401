// TKeyComboBox: the drop-down list of the screens, driven from the keyboard.
//
// Enter opens the list, and Enter again closes it on the chosen item; the form's
// OnKeyPress sees every Enter and acts (writes the choice) only while the list
// is closed (DroppedDown() false). Escape in the open list closes it and puts
// back the item that was current when it opened (or when the box got the
// focus). Up and Down walk the list while it is open (wrapping at its ends) and
// the focus chain while it is closed. Left and Right never change the choice.
// A choice changed while the list is closed (typing a letter, the wheel) counts
// as confirmed: the form's handler gets an Enter for it; so does an item
// clicked in the list, which closes it.
#pragma once

#include <QComboBox>
#include <QPointer>

#include "FocusChain.h"
#include "NumericEdit.h"
#include "SkinFrame.h"

// What a key does in the box before the box's own handling.
enum class ComboKeyAction {
    PassOn,           // the box (or the open list) handles it
    Consume,          // nothing happens
    CloseAndRestore,  // close the list, back to the confirmed item
    SelectLast,       // wrap from the first item to the last
    SelectFirst,      // wrap from the last item to the first
    FocusPrev,        // the previous control of the chain, key consumed
    FocusNext,        // the next control of the chain, key consumed
};

// key: a Qt::Key; index: the current item (of `count`).
ComboKeyAction comboKeyDownAction(int key, bool listOpen, int index, int count);

class TKeyComboBox : public QComboBox, public qev::TChainedField, public TSkinFramed {
    Q_OBJECT
public:
    explicit TKeyComboBox(QWidget *parent = nullptr);
    ~TKeyComboBox() override;

    // Kept with the box; the focus moves happen whatever it says.
    bool MoveFocus() const { return m_moveFocus; }
    void SetMoveFocus(bool v) { m_moveFocus = v; }

    // The list is shown now.
    bool DroppedDown() const;
    void SetDroppedDown(bool open);
    // The item that Escape in the open list goes back to.
    int ConfirmedIndex() const { return m_confirmed; }


    // ---- events ----
    TKeyPressEvent OnKeyPress;
    TControlNotifyEvent OnChange;
    TControlNotifyEvent OnEnter;
    TControlNotifyEvent OnExit;

    void showPopup() override;
    void hidePopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A typed character (Enter included): opens or closes the list on Enter,
    // tells the form, and lets the list search by the letter.
    void keyPress(QChar key, QKeyEvent *event, bool fromList);
    // The key-down rules; true when the key was used up.
    bool keyDown(QKeyEvent *event);
    void selectInList(int index);
    // A choice changed by the user while the list is closed.
    void userChanged();
    // The keyboard focus is in the box's open list.
    bool focusInList() const;

    bool m_moveFocus = true;
    int m_confirmed = -1;
    bool m_listOpen = false;
    bool m_syncing = false;
    bool m_focusInList = false;
};
