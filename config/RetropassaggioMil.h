// TFormRetropassaggioMil: the OBD codes that send the engine back to petrol
// when the MIL lights (the selective return to petrol of the BENZINA page).
// Twenty slots in four columns of five; the add button enables the next free
// slot, Enter confirms the code typed there, a slot's remove button takes its
// code out and packs the list. OK writes the list packed from element 0 of
// parameter 246 and clears the elements it vacated; Cancel writes nothing.
// Built from parameter 246 for one showing.
#pragma once

#include <QDialog>
#include <QStringList>
#include <array>

#include "FaultCodes.h"

class QLineEdit;
class QPushButton;
class TButtonImage;
class TPanelImage;
class TStreamDati;
class TRangeBalloon;
namespace qev {
class IDialogService;
}

class TFormRetropassaggioMil : public QDialog {
    Q_OBJECT
public:
    static constexpr int SlotCount = faultcodes::ListSize;

    // `dm` and `dialogs` outlive the dialog.
    TFormRetropassaggioMil(QWidget *owner, TStreamDati &dm, qev::IDialogService &dialogs);

    TPanelImage *PanelEditErrors = nullptr;
    std::array<QLineEdit *, SlotCount> EditError{};       // EditError1 .. EditError20
    std::array<TButtonImage *, SlotCount> ButtonRemove{};  // ButtonRemove1 .. ButtonRemove20
    TButtonImage *ButtonAdd = nullptr;
    TButtonImage *ButtonOk = nullptr;
    TButtonImage *ButtonAnnulla = nullptr;
    TRangeBalloon *BalloonHint = nullptr;

    // Codes confirmed (slots 0 .. Count - 1) and the count when built.
    int Count() const { return m_count; }
    int CountAtOpen() const { return m_countAtOpen; }
    // The codes of the confirmed slots, in order.
    QStringList Codes() const;

    // The next free slot takes a code.
    void ButtonAddClick();
    // Enter in the slot being typed: the code checked and confirmed; false
    // when refused (its message shown, the slot emptied and open again).
    bool ConfirmTypedCode();
    // Takes the code of slot k out; the codes below move up.
    void ButtonRemoveClick(int k);
    // A code typed but not confirmed is checked and confirmed as by Enter
    // (a refused one keeps the dialog open); then the list is written.
    bool ButtonOkClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void translateCaptions();
    void applySkin();
    // ButtonAdd beside the next free slot, hidden with a full list.
    void placeAddButton();
    // The slot enabled for typing, -1 when none.
    int typingSlot() const;
    QRect slotRect(int k) const;

    TStreamDati &m_dm;
    qev::IDialogService &m_dialogs;
    int m_count = 0;
    int m_countAtOpen = 0;
    QString m_errorCaption;
    QString m_texts[4];  // 997, 998, 999, 1000
};
