#include "KeyComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

ComboKeyAction comboKeyDownAction(int key, bool listOpen, int index, int count)
{
    switch (key) {
    case Qt::Key_Escape:
        return listOpen ? ComboKeyAction::CloseAndRestore : ComboKeyAction::PassOn;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return listOpen ? ComboKeyAction::PassOn : ComboKeyAction::Consume;
    case Qt::Key_Left:
    case Qt::Key_Right:
        return ComboKeyAction::Consume;
    case Qt::Key_Up:
        if (!listOpen)
            return ComboKeyAction::FocusPrev;
        return index == 0 && count > 0 ? ComboKeyAction::SelectLast : ComboKeyAction::PassOn;
    case Qt::Key_Down:
        if (!listOpen)
            return ComboKeyAction::FocusNext;
        return count > 0 && index == count - 1 ? ComboKeyAction::SelectFirst : ComboKeyAction::PassOn;
    default:
        return ComboKeyAction::PassOn;
    }
}

TKeyComboBox::TKeyComboBox(QWidget *parent) : QComboBox(parent), TSkinFramed(this)
{
    // The list's own key handling is watched from here; installed after the
    // list's container, so these rules come first.
    view()->installEventFilter(this);
    connect(view()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        // Walking the open list moves the choice, as the native list does;
        // Escape puts the confirmed one back.
        if (DroppedDown() && i.isValid() && !m_syncing)
            setCurrentIndex(i.row());
    });
    connect(this, &QComboBox::activated, this, [this] { userChanged(); });
}

TKeyComboBox::~TKeyComboBox() = default;

bool TKeyComboBox::DroppedDown() const
{
    const QWidget *popup = view()->window();
    return popup && popup != window() && popup->isVisible();
}

void TKeyComboBox::SetDroppedDown(bool open)
{
    if (open)
        showPopup();
    else
        hidePopup();
}

void TKeyComboBox::showPopup()
{
    m_listOpen = true;
    QComboBox::showPopup();
}

void TKeyComboBox::hidePopup()
{
    // However the list closes (Enter, Escape, a click on an item or beside
    // the list), a choice made from now on is made with the list closed.
    QComboBox::hidePopup();
    m_listOpen = false;
}

void TKeyComboBox::selectInList(int index)
{
    setCurrentIndex(index);
    m_syncing = true;
    view()->setCurrentIndex(model()->index(index, modelColumn(), rootModelIndex()));
    m_syncing = false;
}

void TKeyComboBox::userChanged()
{
    if (OnChange)
        OnChange(this);
    if (!m_listOpen) {
        m_listOpen = true;
        keyPress(QChar(13), nullptr, false);
    }
}

void TKeyComboBox::keyPress(QChar key, QKeyEvent *event, bool fromList)
{
    QPointer<TKeyComboBox> self(this);
    if (key.unicode() == 13) {
        if (!m_listOpen)
            showPopup();
        else
            hidePopup();
        m_confirmed = currentIndex();
    }
    if (OnKeyPress)
        OnKeyPress(this, key);
    if (!self)
        return;
    // The list searches by the letter; the text part never takes it.
    if (event && !key.isNull() && key.unicode() != 13 && !fromList)
        QComboBox::keyPressEvent(event);
    m_listOpen = DroppedDown();
}

bool TKeyComboBox::keyDown(QKeyEvent *event)
{
    if (event->modifiers() & Qt::AltModifier)
        return false;  // Alt+Down opens the list as usual
    const bool open = DroppedDown();
    switch (comboKeyDownAction(event->key(), open, currentIndex(), count())) {
    case ComboKeyAction::PassOn:
        return false;
    case ComboKeyAction::Consume:
        return true;
    case ComboKeyAction::CloseAndRestore:
        hidePopup();
        m_listOpen = false;
        setCurrentIndex(m_confirmed);
        return true;
    case ComboKeyAction::SelectLast:
        selectInList(count() - 1);
        return true;
    case ComboKeyAction::SelectFirst:
        selectInList(0);
        return true;
    case ComboKeyAction::FocusPrev:
    case ComboKeyAction::FocusNext: {
        const bool next = comboKeyDownAction(event->key(), open, 0, 0) == ComboKeyAction::FocusNext;
        if (QWidget *to = next ? FindNextControl() : FindPrevControl())
            to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    }
    return false;
}

void TKeyComboBox::keyPressEvent(QKeyEvent *event)
{
    if (keyDown(event)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        keyPress(QChar(13), event, false);
        return;
    }
    const QString t = event->text();
    if (t.size() == 1 && (t.at(0).isPrint() || t.at(0).unicode() == 8) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        event->accept();
        keyPress(t.at(0), event, false);
        return;
    }
    QComboBox::keyPressEvent(event);
}

bool TKeyComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::ShortcutOverride &&
        !(static_cast<QKeyEvent *>(event)->modifiers() & Qt::AltModifier)) {
        // The list's container would act on these before the key press
        // (close on Enter and Escape); they come to the press instead.
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
            event->accept();
            return true;
        default:
            break;
        }
    }
    if (watched == view() && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (keyDown(k))
            return true;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            keyPress(QChar(13), k, true);
            return true;
        }
        const QString t = k->text();
        if (t.size() == 1 && t.at(0).isPrint()) {
            QChar key = t.at(0);
            if (OnKeyPress)
                OnKeyPress(this, key);
            return key.isNull();  // else the open list searches by the letter
        }
    }
    return QComboBox::eventFilter(watched, event);
}

bool TKeyComboBox::focusInList() const
{
    const QWidget *f = QApplication::focusWidget();
    const QWidget *popup = view()->window();
    return f && popup != window() && (f == popup || popup->isAncestorOf(f));
}

void TKeyComboBox::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    // Back from the box's own list, or from another window: no new entry.
    const bool fromList = m_focusInList;
    m_focusInList = false;
    if (fromList || event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    m_listOpen = false;
    m_confirmed = currentIndex();
    if (OnEnter)
        OnEnter(this);
}

void TKeyComboBox::focusOutEvent(QFocusEvent *event)
{
    // The open list takes the keyboard focus: the box is not left.
    m_focusInList = focusInList();
    if (!m_focusInList && event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        hidePopup();
        if (OnExit)
            OnExit(this);
    }
    QComboBox::focusOutEvent(event);
}
