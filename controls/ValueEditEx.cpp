/*
 * Ties a line edit to one ECU item in both directions. Typed characters pass a numeric filter into
 * the text, and Commit parses that text and writes it through the item; messages come in through
 * event(), and handleMessage refreshes the text from the item. The m_defined flag and the chosen
 * aspect together decide whether the field is shown and enabled. Enter commits and moves the focus
 * on, while leaving the field drops or commits the text, depending on m_validation.
 */
#include "ValueEditEx.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "ErrorBeep.h"
#include "FocusChain.h"
#include "NumberFormat.h"
#include "NumericKeyFilter.h"
#include "ScaleControls.h"
#include "WinMessages.h"

TValueEditEx::TValueEditEx(QWidget *parent) : QLineEdit(parent), TSkinFramed(this)
{
    // Made here, once every member exists: a new child is an event for the editor.
    m_label = new TChildLabel(this);
    m_label->SetFollowEnabled(true);
    m_resizer = new TResizer(this, this);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    resize(96, sizeHint().height());
    m_label->Update();
}

TValueEditEx::~TValueEditEx()
{
    delete m_label.data();
}

void TValueEditEx::SetValue(TQevNumber *item)
{
    m_item.Set(item);
}

void TValueEditEx::SetAutoSize(bool v)
{
    if (v == m_autoSize)
        return;
    m_autoSize = v;
    if (v)
        setFixedHeight(fontMetrics().height() + 8);
    else {
        // setFixedHeight pinned both the minimum and the maximum, so both are released; otherwise
        // the height would stay stuck.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

void TValueEditEx::SetBounds(int left, int top, int width, int height)
{
    TSkinFramed::SetBounds(left, top, width, height);
    if (m_label)
        m_label->Update();
}

void TValueEditEx::ChangeScale(int m, int d)
{
    ChangeControlScale(this, m, d);
}

// ---- aspect ----

void TValueEditEx::applyAspect(bool defined)
{
    // Both active aspects also reset the property the other one uses. Going from ddInvisible to
    // ddDisabled while the item is undefined shows the hidden field again and then disables it.
    switch (m_aspect) {
    case ddNone:
        break;
    case ddInvisible:
        setEnabled(true);
        setVisible(defined);
        break;
    case ddDisabled:
        setVisible(true);
        setEnabled(defined);
        break;
    }
}

void TValueEditEx::SetDataNotDefinedAspect(TDataDefinedAspect a)
{
    if (a == m_aspect)
        return;
    if (a == ddNone) {
        applyAspect(true);  // shown and enabled again, under the old setting
        m_aspect = a;
        return;
    }
    m_aspect = a;
    // Applied to the remembered state, so a field whose item is already known to be absent changes
    // at once, without waiting for another status.
    applyAspect(m_defined);
}

// ---- showing and writing ----

void TValueEditEx::showItemValue()
{
    if (m_item)
        setText(qev::floatToStr(m_item->GetValue()));
}

void TValueEditEx::showCachedValue()
{
    if (m_item)
        setText(qev::floatToStr(m_item->GetUserValue()));
}

bool TValueEditEx::Commit()
{
    if (!m_item)
        return false;
    double v = 0;
    if (!qev::tryStrToFloat(text(), &v)) {
        double held = 0;
        m_item->ReadUserValue(&held);
        setText(qev::floatToStr(held));
        return false;
    }
    // Guards against the field being destroyed by code that runs during the write; members may be
    // touched afterwards only while this pointer is set.
    QPointer<TValueEditEx> self(this);
    const bool ok = m_item->SetValue(v);
    // What the item holds now: the value as written (within its limits), or
    // the old one after a refusal; never the typed text.
    if (self)
        showCachedValue();
    return ok;
}

void TValueEditEx::moveFocus(bool next)
{
    QWidget *to = next ? m_next : m_prev;
    // A neighbour that is unset or can't take the focus now falls back to Qt's own tab chain.
    if (qev::canTakeFocus(to))
        to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    else
        focusNextPrevChild(next);
}

void TValueEditEx::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        showItemValue();
        selectAll();
        QLineEdit::keyPressEvent(event);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (m_arrowMoveFocus) {
            event->accept();
            moveFocus(event->key() == Qt::Key_Down);
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        event->accept();  // neither the field nor the form sees it
        QPointer<TValueEditEx> self(this);
        const bool ok = Commit();
        if (!self)
            return;
        if (ok) {
            moveFocus(true);
        } else {
            // Also reached when the text was no number or no item is bound; the focus stays here
            // for another try.
            qev::errorBeep();
            showItemValue();
            selectAll();
        }
        return;
    }
    case Qt::Key_Backspace:
        QLineEdit::keyPressEvent(event);
        return;
    default:
        break;
    }
    const QString t = event->text();
    // Keys without a single printable character, and Ctrl shortcuts, are left to the line edit, so
    // cursor movement and copying bypass the filter.
    if (t.size() != 1 || !t.at(0).isPrint() || (event->modifiers() & Qt::ControlModifier)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    qev::NumericKeyContext f;
    f.text = text();
    // The filter gets the part the key would replace: with ".5" selected in "12.5", start 2 and
    // length 2; with no selection, the cursor position and length 0.
    f.selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    f.selLength = hasSelectedText() ? int(selectedText().size()) : 0;
    if (m_item) {
        f.decimalAllowed = qev::precisionAllowsDecimals(m_item->Precision());
        f.minusAllowed = qev::limitsAllowMinus(false, m_item->ValueMin(), m_item->ValueMax());
    }
    const QChar key = qev::filterNumericKey(t.at(0), f);
    // Accepted even when the filter refuses the key, so a refused character doesn't travel on to
    // the parent.
    event->accept();
    if (!key.isNull())
        insert(QString(key));
}

void TValueEditEx::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Coming back from another window or a popup isn't a new entry: the selection and half-typed
    // text stay as they were.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (OnEnter)
        OnEnter(this);
    selectAll();
}

void TValueEditEx::focusOutEvent(QFocusEvent *event)
{
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        // With validation on, Enter is what writes, and leaving restores the item's value. Without
        // a bound item Commit returns at once and the text stays.
        if (m_validation && m_item)
            showItemValue();  // unconfirmed typing is dropped
        else
            Commit();
        if (OnExit)
            OnExit(this);
    }
    QLineEdit::focusOutEvent(event);
}

// ---- notifications ----

void TValueEditEx::handleMessage(uint32_t msg, intptr_t wParam, intptr_t lParam)
{
    switch (msg) {
    case qev::CM_PACKETARRIVED:
        // wParam carries the address of the raw bytes; they go into the item first, so the shared
        // refresh below shows the new value.
        if (m_item && wParam)
            m_item->SetRawFromBuffer(reinterpret_cast<const uint8_t *>(wParam), 4);
        [[fallthrough]];
    case qev::CM_DATACHANGED:
        showItemValue();
        // A change or packet counts as proof that the ECU has the item, which undoes an earlier
        // hiding or disabling.
        applyAspect(true);
        m_defined = true;
        break;
    case qev::CM_ECUSTATUS:
        // Exactly "this ECU lacks the item"; any other status is an error
        // and changes nothing here.
        if (lParam == ecu::kStatusAbsent) {
            applyAspect(false);
            m_defined = false;
        }
        break;
    default:
        break;
    }
}

bool TValueEditEx::event(QEvent *e)
{
    if (e->type() == qev::TMessageEvent::eventType()) {
        auto *m = static_cast<qev::TMessageEvent *>(e);
        handleMessage(m->msg, m->wParam, m->lParam);
        return true;
    }
    return QLineEdit::event(e);
}
