// TValueEditEx: a one-line entry field bound to one ECU value (a TQevNumber).
// It shows the item's value in user units, writes what the user types into
// the ECU through the item on Enter, and follows the item's notifications:
// a change shows the new value, a status that says the ECU lacks the item
// hides or disables the field (DataNotDefinedAspect) until the next change.
// Precision, limits and conversion belong to the item. It carries a caption
// (EditLabel), the skin frame and unit label of the numeric fields and a
// focus chain of its own.
#pragma once

#include <QLineEdit>
#include <QPointer>

#include "ChildLabel.h"
#include "ComponentResizer.h"
#include "ItemLink.h"
#include "NumericEdit.h"
#include "QevNumber.h"
#include "SkinFrame.h"

enum TDataDefinedAspect { ddNone, ddInvisible, ddDisabled };

class TValueEditEx : public QLineEdit, public TSkinFramed {
    Q_OBJECT
public:
    explicit TValueEditEx(QWidget *parent = nullptr);
    ~TValueEditEx() override;

    TChildLabel *EditLabel() const { return m_label.data(); }
    TResizer *Resizer() const { return m_resizer; }

    TQevNumber *Value() const { return m_item; }
    // Binds to the item (its notifications reach the field) and drops the old one.
    void SetValue(TQevNumber *item);
    bool Validation() const { return m_validation; }
    void SetValidation(bool v) { m_validation = v; }
    QWidget *NextControl() const { return m_next; }
    void SetNextControl(QWidget *w) { m_next = w; }
    QWidget *PrevControl() const { return m_prev; }
    void SetPrevControl(QWidget *w) { m_prev = w; }
    bool ArrowMoveFocus() const { return m_arrowMoveFocus; }
    void SetArrowMoveFocus(bool v) { m_arrowMoveFocus = v; }
    TDataDefinedAspect DataNotDefinedAspect() const { return m_aspect; }
    void SetDataNotDefinedAspect(TDataDefinedAspect a);
    // False after the ECU said it lacks the item, until the next change.
    bool DataDefined() const { return m_defined; }
    bool AutoSize() const { return m_autoSize; }
    // On: the height follows the font.
    void SetAutoSize(bool v);

    // ---- skin frame and unit label (TSkinFramed) ----
    // The field with its caption: the caption follows at once too.
    void SetBounds(int left, int top, int width, int height);
    // The caption's spacing scales first, then the field and its frame.
    void ChangeScale(int m, int d);

    // Writes the text into the item; false when nothing is bound, the text is
    // no number (the item's value is shown again) or the write was refused.
    bool Commit();

    TControlNotifyEvent OnEnter;
    TControlNotifyEvent OnExit;

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // The item's value (read from the ECU when the cache is not valid).
    void showItemValue();
    // The item's cached value, without asking the ECU.
    void showCachedValue();
    void applyAspect(bool defined);
    void moveFocus(bool next);
    void handleMessage(uint32_t msg, intptr_t wParam, intptr_t lParam);

    QPointer<TChildLabel> m_label;
    TResizer *m_resizer = nullptr;
    TItemLink<TQevNumber> m_item{this};
    bool m_validation = true;
    QPointer<QWidget> m_next;
    QPointer<QWidget> m_prev;
    bool m_arrowMoveFocus = true;
    TDataDefinedAspect m_aspect = ddNone;
    bool m_defined = true;
    bool m_autoSize = false;
};
