// TFormModificaMappa: the dialog in which every map editor of a configuration
// screen asks for a new cell value and the way it applies (absolute, linear,
// percent). The screen creates one at construction and keeps it; the dialog
// only collects the number and the mode, the caller applies them to its cells
// (ApplyCellChange) and writes them.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <optional>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace qev {
class TCellValueField;
}

class TFormModificaMappa : public QDialog {
    Q_OBJECT
public:
    enum TMode { ModeAbsolute = 0, ModeLinear = 1, ModePercent = 2 };
    // The modal results.
    static constexpr int ResultOk = 1;
    static constexpr int ResultCancel = 2;

    explicit TFormModificaMappa(QWidget *owner);

    QLineEdit *EditData = nullptr;
    QGroupBox *GroupModalita = nullptr;
    QRadioButton *RadioAssoluto = nullptr;
    QRadioButton *RadioLineare = nullptr;
    QRadioButton *RadioPercentuale = nullptr;
    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonAnnulla = nullptr;

    // Shows *value (whole number, all selected) and *mode, runs the dialog
    // modally and, on every close, writes the typed value and the chosen mode
    // back into *value and *mode (also on Cancel: callers act only on
    // ResultOk). OK on a text that is no number of the kind is refused with a
    // beep and the dialog stays open.
    int EditIntegerCell(int32_t *value, int *mode);
    // The same for a real value, shown in fixed notation with 3 decimals and
    // 5 significant digits (2.5 -> "2.500").
    int EditRealCell(double *value, int *mode);

    // The mode group's item index (0 absolute, 1 linear, 2 percent).
    int ItemIndex() const;
    void SetItemIndex(int mode);
    // Real values are being edited (the decimal separator is accepted).
    bool RealMode() const;

    // Runs the shown dialog in place of exec() (tests): it drives the dialog
    // with keys and clicks; the dialog's close gives the result, and a runner
    // that leaves it open counts as Cancel.
    using ModalRunner = std::function<void(TFormModificaMappa *dialog)>;
    void SetModalRunner(ModalRunner runner) { m_runner = std::move(runner); }

    // The texts of the current language: caption, group, the three modes
    // (absolute, linear, percent) and the two buttons.
    void SetTexts(const QString &caption, const QString &group, const QString &absolute, const QString &linear,
                  const QString &percent, const QString &ok, const QString &cancel);

protected:
    void done(int r) override;

private:
    // FormClose: the typed value and the mode back to the caller; EditData
    // keeps the focus for the next opening.
    void FormClose();
    int run();

    qev::TCellValueField *m_field;
    int32_t *m_intValue = nullptr;
    double *m_realValue = nullptr;
    int *m_mode = nullptr;
    bool m_closed = false;
    ModalRunner m_runner;
};

// How one caller applies the dialog's result to its cells.
struct TCellChangeRule {
    double min;                    // the target's range: the result is clamped
    double max;                    //   to it before any integer conversion
    bool absoluteValue = false;    // mode 0 writes the absolute value of the entry
    bool truncatePercent = false;  // mode 2 is truncated toward zero
};

// The new value of a cell holding `cell` after the entry `entered` in `mode`
// (0: the entry, 1: cell + entry, 2: cell x (1 + entry / 100)), computed in
// double and clamped to the rule's range; none for a mode outside 0..2
// (nothing is written).
std::optional<double> ApplyCellChange(double cell, double entered, int mode, const TCellChangeRule &rule);
// An entry typed in psi for cells held in bar: an absolute value converted
// once (hundredths kept), an increment by the factor alone, a percentage as
// typed.
double PsiEntryInBar(double entered, int mode);
