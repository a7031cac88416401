/*
 * Guards a line edit in two stages. The event filter judges each typed character before the edit
 * sees it, and the Read methods parse the whole text afterwards. The second stage is needed
 * because pasted text passes the filter, and a lone "-" is no number.
 */
#include "CellValueField.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "ErrorBeep.h"
#include "NumberFormat.h"
#include "NumericKeyFilter.h"

namespace qev {

TCellValueField::TCellValueField(QLineEdit *edit) : QObject(edit), m_edit(edit)
{
    edit->installEventFilter(this);
}

// The target is written only on success and may be null when just the answer matters, as in
// HoldsNumber(). " 42 " gives 42; "2147483648" overflows and fails.
bool parseCellInteger(const QString &text, int32_t *value)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return false;
    if (value)
        *value = n;
    return true;
}

bool TCellValueField::ReadInteger(int32_t *value) const { return parseCellInteger(m_edit->text(), value); }

bool TCellValueField::ReadReal(double *value) const { return tryStrToFloat(m_edit->text(), value); }

bool TCellValueField::HoldsNumber() const { return m_real ? ReadReal(nullptr) : ReadInteger(nullptr); }

bool TCellValueField::ConfirmNumber() const
{
    if (HoldsNumber())
        return true;
    errorBeep();
    m_edit->setFocus();
    m_edit->selectAll();
    return false;
}

bool TCellValueField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const QString text = k->text();
        // Backspace, arrows and Ctrl shortcuts fail this test and go to the edit untouched.
        if (text.size() == 1 && text[0].isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            NumericKeyContext field;
            field.text = m_edit->text();
            // The cursor may stand at either end of a selection, so its start is taken instead.
            field.selStart = m_edit->hasSelectedText() ? m_edit->selectionStart() : m_edit->cursorPosition();
            field.selLength = int(m_edit->selectedText().size());
            field.decimalAllowed = m_real;
            field.minusAllowed = true;
            const QChar out = filterNumericKey(text[0], field);
            if (out.isNull())
                return true;
            if (out != text[0]) {
                // insert() replaces the selection as typing would; returning true keeps the
                // original key from being typed as well.
                m_edit->insert(QString(out));
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace qev
