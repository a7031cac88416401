// The number field of the cell-value dialogs (the map grid's value dialog and
// the configuration screens' cell-change dialog): one key filter and one
// reading of the text for both.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

class QLineEdit;

namespace qev {

class TCellValueField : public QObject {
    Q_OBJECT
public:
    // Filters the keys typed into `edit` (digits, Backspace, a leading minus,
    // one decimal separator in real mode; a thousands separator types the
    // decimal one). The field is a child of `edit`.
    explicit TCellValueField(QLineEdit *edit);

    QLineEdit *Edit() const { return m_edit; }
    // Real values (decimal separator allowed) or whole numbers.
    bool RealMode() const { return m_real; }
    void SetRealMode(bool real) { m_real = real; }

    // The text as a number of the field's kind; false for a text that is
    // none (empty, a lone "-", letters, a whole number beyond 32 bits).
    bool ReadInteger(int32_t *value) const;
    bool ReadReal(double *value) const;
    bool HoldsNumber() const;

    // Refuses a confirmation on a text that is no number: beeps, gives the
    // field the focus with its text selected and answers false.
    bool ConfirmNumber() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
    bool m_real = true;
};

// A whole number in decimal, 32 bits signed (blanks around it allowed).
bool parseCellInteger(const QString &text, int32_t *value);

}  // namespace qev
