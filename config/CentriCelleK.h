// TFormCentriCelleK: the breakpoints of the K map: its engine speeds (6 or 12
// columns) and petrol injection times (up to 12 rows), with a linear fill of
// each axis up to a maximum. Created by the MAPPA page for one showing; OK
// writes both axes through the data module once both strictly rise, so a
// refused OK and Cancel leave the ECU as it was.
#pragma once

#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QPushButton;
class TNumericEdit;
class TStreamDati;
namespace qev {
class IDialogService;
}

class TFormCentriCelleK : public QDialog {
    Q_OBJECT
public:
    static constexpr int FullHeight = 655;
    static constexpr int ShortHeight = 524;

    // `dm` and `dialogs` outlive the dialog. Reads the K map's counts and
    // breakpoints now.
    TFormCentriCelleK(QWidget *owner, TStreamDati &dm, qev::IDialogService &dialogs);

    QGroupBox *GroupRifGiri = nullptr;
    std::array<TNumericEdit *, 12> EditRifGiri{};
    std::array<QLabel *, 12> LabelGiri{};  // LabelGiri1 .. LabelGiri12
    QGroupBox *GroupRifTempi = nullptr;
    std::array<TNumericEdit *, 12> NumEditRifMap{};
    QGroupBox *GroupBoxInterpolRpm = nullptr;
    QLabel *LabelMaxValRpm = nullptr;
    TNumericEdit *EditMaxValRpm = nullptr;
    QPushButton *ButtonInterpolRpm = nullptr;
    QGroupBox *GroupBoxInterpolInj = nullptr;
    QLabel *LabelMaxValInj = nullptr;
    TNumericEdit *EditMaxValInj = nullptr;
    QPushButton *ButtonInterpolInj = nullptr;
    QPushButton *ButtonOk = nullptr;
    QPushButton *ButtonAnnulla = nullptr;

    // Set by the opener before showing: the two fill groups are offered.
    bool ShowInterpolation = false;

    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }

    // OnShow: the first engine speed takes the focus; without
    // ShowInterpolation the shorter dialog, else the maxima from the axes.
    void FormShow();
    void HideInterpolation();
    // Linear fills of the edits (nothing is written until OK).
    void ButtonInterpolRpmClick();
    void ButtonInterpolInjClick();
    // OK: checks both axes (the first failing one shows its message and takes
    // the focus to its offending pair, nothing is written); otherwise writes
    // them and closes. False when refused.
    bool ButtonOkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TStreamDati &m_dm;
    qev::IDialogService &m_dialogs;
    int m_columns = 12;
    int m_rows = 12;
    QString m_rpmOrderText;
    QString m_timeOrderText;
};
