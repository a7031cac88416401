// TFormCentriCelle: the breakpoints of the emissions and delay maps: twelve
// engine speeds (columns), four manifold pressures and four injection times
// (rows), the times only on editions that show them. Created by its opener
// for one showing; OK writes every axis through the data module once all of
// them strictly rise, so a refused OK and Cancel leave the ECU as it was.
#pragma once

#include <QDialog>
#include <array>

class QGroupBox;
class QPushButton;
class TNumericEdit;
class TStreamDati;
namespace qev {
class IDialogService;
}

class TFormCentriCelle : public QDialog {
    Q_OBJECT
public:
    // `dm` and `dialogs` outlive the dialog.
    TFormCentriCelle(QWidget *owner, TStreamDati &dm, qev::IDialogService &dialogs);

    QGroupBox *GroupRifGiri = nullptr;
    QGroupBox *GroupRifMap = nullptr;
    QGroupBox *GroupRifTime = nullptr;
    std::array<TNumericEdit *, 12> EditRifGiri{};
    std::array<TNumericEdit *, 4> NumEditRifMap{};
    std::array<TNumericEdit *, 4> NumEditRifTime{};
    QPushButton *ButtonOk = nullptr;
    QPushButton *ButtonAnnulla = nullptr;

    // OK: checks the three axes in order (the first failing one shows its
    // message and takes the focus to its offending pair, nothing is written);
    // otherwise writes them all and closes. False when refused.
    bool ButtonOkClick();

private:
    TStreamDati &m_dm;
    qev::IDialogService &m_dialogs;
    bool m_timeRows = false;  // the edition shows (and so takes) the time rows
    QString m_rpmOrderText;
    QString m_pressureOrderText;
    QString m_timeOrderText;
};
