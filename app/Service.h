// TFormService: the modal service-interval dialog ("Gestione tagliandi").
// The installer reads and sets the hours left to the next service, a short
// note, whether the ECU inhibits gas once the interval has expired (with the
// emergency gas starts allowed), the services done and the PIN that guards
// them. The panels follow ServiceState, which holds every rule and does every
// write; this class only shows it and passes the user's actions on.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

#include "ServiceState.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TButtonImage;
class TNumericEdit;
class TPanelImage;
class TStreamDati;

class TFormService : public QDialog {
    Q_OBJECT
public:
    // Reads the service data of `dm`'s image; writes nothing.
    explicit TFormService(TStreamDati &dm, QWidget *owner = nullptr);
    ~TFormService() override;

    // What the main window's service picture runs: the dialog with the
    // edition's skin, shown modally, then freed.
    static void Execute(TStreamDati &dm, QWidget *owner);

    // The edition asks for the PIN (it lacks the feature of mask 0x8000).
    static bool IsPinRequired(TStreamDati &dm);

    const ServiceState &State() const { return *m_state; }

    // ---- components
    TPanelImage *PanelPin;
    QLabel *LabelInsPin;
    QLineEdit *EditInsPin;
    TPanelImage *PanelData;
    QLabel *LabelHours;
    QLabel *LabelCurrHours;
    QLabel *LabCurrHours;
    QLabel *LabelData;
    QLabel *LabelCurrData;
    QLabel *LabelTagliandiEffettuatiData;
    QLabel *LabelNumTagliandiEffettuatiData;
    TPanelImage *PanelService;
    QCheckBox *CheckEnableService;
    QLabel *LabelEditHours;
    TNumericEdit *EditCurrHours;
    QLabel *LabelMemoData;
    QLineEdit *MemoData;
    QCheckBox *CheckDisableGas;
    QLabel *LabelPartenzeGasConsentite;
    QLabel *LabelPartenzeGasEffettuate;
    TNumericEdit *EditPartenzeEmergenza;
    QCheckBox *CheckServicePin;
    QPushButton *ButtonModifyPin;
    QLabel *LabelTagliandiEffettuatiService;
    QLabel *LabelNumTagliandiEffettuatiService;
    QPushButton *ButtonAzzeraNumeroTagliandiEffettuati;
    TPanelImage *PanelNewPin;
    QLabel *LabelPin;
    QLineEdit *EditPin;
    QLabel *LabelPin2;
    QLineEdit *EditPin2;
    QPushButton *ButtonNewPin;
    QPushButton *ButtonOldPin;
    QPushButton *ButtonResetPin;
    TButtonImage *ButtonExit;

    QString PinMismatchText;

public slots:
    void TranslateCaptions();
    void ButtonExitClick();
    void EditInsPinChange(const QString &text);
    void ButtonResetPinClick();
    void CheckEnableServiceClick(bool checked);
    void CheckDisableGasClick(bool checked);
    void CheckServicePinClick(bool checked);
    void ButtonModifyPinClick();
    void EditPinChange(const QString &text);
    void EditPin2Change(const QString &text);
    void ButtonNewPinClick();
    void ButtonOldPinClick();
    void EditDataChange();
    void ButtonAzzeraNumeroTagliandiEffettuatiClick();
    void EditStandardKeyPress();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

public:
    // Every way out of the dialog passes here: the edits are written once.
    void done(int r) override;

private:
    void build();
    void FormShow();
    void FormClose();
    void UnlockServiceData();
    // Shows the state: panels, ticks, what is enabled and visible.
    void refresh();
    void showCounters();
    void writeRefused();
    int typedHours() const;
    QString text(int id, const QString &design) const;

    TStreamDati &m_dm;
    std::unique_ptr<ServiceState> m_state;
    bool m_closed = false;
    bool m_editsShown = false;  // the edits hold the unlocked data
};
