// The advanced injection sequence of the petrol page over a screen: the
// switch that acquires the petrol sequence and advances the gas one, the
// sequence grid with its list, and the return to petrol at the minimum gas
// time. Both configuration screens carry these controls on their petrol
// page; each hands its controls (a missing one is null and skipped) and a
// screen context.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "IScreenContext.h"

class QAbstractButton;
class QLabel;
class QPainter;
class QRect;
class QWidget;
class QevDrawGrid;
class TKeyComboBox;
class TStreamDati;
namespace qev {
class IDialogService;
}

namespace petrolseq {

struct TSequenceControls {
    QAbstractButton *CheckModificaSequenza = nullptr;
    QAbstractButton *CheckGoToPetrolWhenTGasMin = nullptr;
    QevDrawGrid *GridSequenza = nullptr;
    TKeyComboBox *ComboSequenza = nullptr;
    // The cell pictures (null: plain colours).
    QLabel *ImageFixedSeq = nullptr;
    QLabel *ImageFixedLargeSeq = nullptr;
    QLabel *ImageCellSeq = nullptr;
    QLabel *ImageGraySeq = nullptr;
};

// "A+C" for the cylinders of a mask.
QString FormatCylinderMask(int mask);
// The list of the used slots' gas masks.
void FillSequenceCombo(TStreamDati &dm, TKeyComboBox *combo);
// The petrol sequence read by the ECU: connected, on gas at idle below
// 1500 rpm (texts 590, 591, 592 with the code otherwise).
bool AcquirePetrolSequence(IScreenContext &s);
// The user's click on the advanced-sequence box: general flag 27 and the
// default sequence; switched on, the petrol sequence is acquired and the gas
// one advanced (a failure undoes the check, the default sequence stays);
// on success `onAdvanced` runs, split fuel (second-word flag 9) goes off,
// the return at the minimum gas time is unchecked and parameter 172 is
// written 0 straight to the ECU; then an ECU restart and the notice (593
// or 594). The writes of `onAdvanced` belong to the road's row: the first
// refusal of the road, wherever it comes, ends it, is told once, and no
// restart or notice follows. Nothing while the screen fills its controls.
void WriteAdvancedSequence(IScreenContext &s, const TSequenceControls &c,
                           const std::function<void()> &onAdvanced);
// The return to petrol at the minimum gas time: second-word flag 15.
void CheckGoToPetrolWhenTGasMinClick(IScreenContext &s, const TSequenceControls &c);
// The grid and its list follow the box (the list on slot 1's mask).
void ShowSequenceGrid(TStreamDati &dm, const TSequenceControls &c);
// What the advanced-sequence box shows: flag 27 as the ECU holds it, or will
// hold it once it takes the back-off it is owed (a lost link kept it).
bool AdvancedSequenceShown(TStreamDati &dm);
void GridSequenzaDrawCell(IScreenContext &s, const TSequenceControls &c, int col, int row, const QRect &rect,
                          QPainter &canvas);
// A gas cell of a used slot brings the list over it (true); others are not
// selectable.
bool GridSequenzaSelectCell(TStreamDati &dm, const TSequenceControls &c, int col, int row);
// The list's choice to the gas mask of the selected slot. False when the ECU
// refused it: the list then shows the slot's mask the ECU holds (the caller
// tells the refusal, pagehandlers::TellRefused; else the data module does,
// after the event).
bool ComboSequenzaChange(TStreamDati &dm, const TSequenceControls &c);

}  // namespace petrolseq
