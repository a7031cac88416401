// TFormModMappa: the map grid's value dialog. One number and a modification
// mode (absolute, relative, percentage) for every selected cell. The caller
// reads the result with GetDouble() and ModeIndex() after an accepted run;
// OK on a text that is no number is refused (a beep, the dialog stays open).
#pragma once

#include <QDialog>

class QLineEdit;
class QGroupBox;
class QRadioButton;
class QPushButton;
namespace qev {
class TCellValueField;
}

class TFormModMappa : public QDialog {
    Q_OBJECT
public:
    explicit TFormModMappa(QWidget *parent = nullptr);

    QLineEdit *EditValore;
    QGroupBox *GroupModalita;
    QRadioButton *Modes[3];
    QPushButton *ButtonOK;
    QPushButton *ButtonAnnulla;

    // Decimal values allowed (always, in this program).
    bool FloatInput() const { return m_floatInput; }
    // The mode chosen, taken from GroupModalita when the dialog closes.
    int ModeIndex() const { return m_modeIndex; }
    // GroupModalita's item index (-1 none).
    int ItemIndex() const;
    void SetItemIndex(int i);
    // Item captions of GroupModalita.
    void SetItemText(int i, const QString &text);

    void SetDouble(double x);
    // The text as a locale number, 0 when it is none.
    double GetDouble() const;
    void SetInt(int n);
    int GetInt() const;

public slots:
    void FormClose();

protected:
    void done(int r) override;

private:
    // The key filter and the reading of EditValore.
    qev::TCellValueField *m_field;
    bool m_floatInput = true;
    int m_modeIndex = 0;
};
