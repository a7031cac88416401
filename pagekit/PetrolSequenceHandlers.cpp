#include "PetrolSequenceHandlers.h"

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "Dialogs.h"
#include "EcuLink.h"
#include "KeyComboBox.h"
#include "PageHandlers.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QevDrawGrid.h"
#include "QevPacketData.h"
#include "WriteRow.h"
#include "iodata.h"

namespace petrolseq {

namespace {

constexpr int kUnusedSlot = 182;
constexpr int kTextSequenceNotAdvanced = 589, kTextSequenceOffline = 590, kTextSequenceNotIdle = 591,
              kTextSequenceNotRead = 592, kTextSequenceOn = 593, kTextSequenceOff = 594;
constexpr int kTextRowPetrol = 808, kTextRowGas = 809;

void messageBox(IScreenContext &s, const QString &text, qev::MsgIcon icon)
{
    s.Dialogs().messageBox(text, s.Window().windowTitle(), icon, qev::BtnOk);
}

void setQuietly(IScreenContext &s, QAbstractButton *box, bool checked)
{
    TFillingScope filling(s);
    box->setChecked(checked);
}

void placeCombo(const TSequenceControls &c, int col)
{
    const QRect cell = c.GridSequenza->CellRect(col, 2);
    c.ComboSequenza->resize(std::max(c.ComboSequenza->width(), cell.width() + 24), c.ComboSequenza->height());
    c.ComboSequenza->move(c.GridSequenza->pos() +
                          QPoint(cell.left(), cell.center().y() - c.ComboSequenza->height() / 2));
}

void selectSlotMask(TStreamDati &dm, const TSequenceControls &c, int slot)
{
    const QSignalBlocker quiet(c.ComboSequenza);
    const int petrol = dm.GetInjectionSequence(0, slot);
    c.ComboSequenza->setCurrentIndex(
        petrol == kUnusedSlot ? -1 : c.ComboSequenza->findData(dm.GetInjectionSequence(1, petrol)));
}

}  // namespace

QString FormatCylinderMask(int mask)
{
    QStringList letters;
    for (int i = 0; i < 8; ++i)
        if (mask & (1 << i))
            letters.append(QChar(QLatin1Char(char('A' + i))));
    return letters.join(QLatin1Char('+'));
}

void FillSequenceCombo(TStreamDati &dm, TKeyComboBox *combo)
{
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (int slot = 0; slot < 8; ++slot) {
        const int petrol = dm.GetInjectionSequence(0, slot);
        if (petrol == kUnusedSlot)
            continue;
        const int mask = dm.GetInjectionSequence(1, petrol);
        combo->addItem(FormatCylinderMask(mask), mask);
    }
}

bool AdvancedSequenceShown(TStreamDati &dm) { return dm.GetGeneralFlag(27) && !dm.GeneralFlagOwed(27); }

bool AcquirePetrolSequence(IScreenContext &s)
{
    TStreamDati &dm = s.DataModule();
    if (!pagehandlers::EcuConnected(dm)) {
        messageBox(s, s.Text(kTextSequenceOffline), qev::MsgIcon::Error);
        return false;
    }
    const int status = s.LiveStatus();
    if ((status & 0x10) || !(status & 0x80) || std::max(0, dm.Giri->GetRoundedUserValue()) > 1500) {
        messageBox(s, s.Text(kTextSequenceNotIdle), qev::MsgIcon::Error);
        return false;
    }
    const int result = dm.AcquireInjectionSequence();
    if (result != 0) {
        // The coded message says it: a write of the result it refused, or
        // the loss it met, is told no second time (marked before the box is
        // up, so that nothing, the screen's live tick included, tells it over
        // the box or after it).
        dm.MarkWriteFailuresTold();
        messageBox(s, s.Text(kTextSequenceNotRead) + QLatin1Char(' ') + QString::number(result), qev::MsgIcon::Error);
        return false;
    }
    return true;
}

void WriteAdvancedSequence(IScreenContext &s, const TSequenceControls &c,
                           const std::function<void()> &onAdvanced)
{
    if (s.Filling())
        return;
    TStreamDati &dm = s.DataModule();
    const bool on = c.CheckModificaSequenza->isChecked();
    s.Dialogs().setBusyCursor(true);
    // Every write of the road is one row: a refusal ends it with no restart
    // and no notice, the box showing the flag the ECU holds.
    auto refused = [&] {
        setQuietly(s, c.CheckModificaSequenza, dm.GetGeneralFlag(27));
        s.Dialogs().setBusyCursor(false);
        pagehandlers::TellRefused(s);
    };
    {
        TWriteRow writes(dm);
        writes.Step([&] { return dm.SetGeneralFlag(27, on); });
        writes.Step([&] { return dm.SetDefaultInjectionSequence(); });
        if (!writes.Taken())
            return refused();
    }
    if (on) {
        bool done = AcquirePetrolSequence(s);
        if (done) {
            const int cylinders = int(std::lround(dm.GetParamValue(52))) & 0x0F;
            const int steps = cylinders >= 6 || (cylinders == 4 && dm.HasSecondLambdaProbe()) ? 2 : 1;
            done = dm.AdvanceGasSequence(steps);
            if (!done) {
                // Said by the message: a write it refused, or the loss it
                // met, is told no second time (marked before the box is up).
                dm.MarkWriteFailuresTold();
                messageBox(s, s.Text(kTextSequenceNotAdvanced), qev::MsgIcon::Error);
            }
        }
        if (!done) {
            // Back off: the default sequence stays written. A refused
            // back-off is told; one the lost link kept from the ECU is owed
            // to it, written once the link is back. The box shows the flag
            // the ECU holds, or will hold once it takes what it is owed.
            if (!dm.SetGeneralFlag(27, false)) {
                if (dm.LinkLost())
                    dm.OweGeneralFlag(27, false);
                pagehandlers::TellRefused(s);
            }
            setQuietly(s, c.CheckModificaSequenza, AdvancedSequenceShown(dm));
            s.Dialogs().setBusyCursor(false);
            return;
        }
        // The row covers the page's own moves to gas too (`onAdvanced`,
        // which may tell its refusal itself): after a refusal there, nothing
        // more is sent, and no restart or notice follows.
        TWriteRow writes(dm);
        if (onAdvanced)
            onAdvanced();
        writes.Step([&] { return dm.SetGeneralFlag2(9, false); });
        if (writes.Taken() && c.CheckGoToPetrolWhenTGasMin && c.CheckGoToPetrolWhenTGasMin->isChecked()) {
            c.CheckGoToPetrolWhenTGasMin->setChecked(false);
            CheckGoToPetrolWhenTGasMinClick(s, c);
        }
        // Straight to the ECU: the image keeps its value.
        if (ecu::EcuLink *link = dm.QevConnection()->Link()) {
            const uint32_t code = uint32_t(dm.Personalisation().paramCodes().ParamCodeTable[172]) & 0xFF;
            writes([&] { return link->WriteValue(code | ecu::kDescWord, 0); });
        }
        if (!writes.Taken())
            return refused();
    }
    // The notice when the ECU is back with the setting, or offline with no
    // ECU to restart (a restart that is not back is told by ResetEcu).
    if (dm.ResetEcu() != TStreamDati::TRestart::NotBack)
        messageBox(s, s.Text(on ? kTextSequenceOn : kTextSequenceOff), qev::MsgIcon::Information);
    s.Dialogs().setBusyCursor(false);
}

void CheckGoToPetrolWhenTGasMinClick(IScreenContext &s, const TSequenceControls &c)
{
    TStreamDati &dm = s.DataModule();
    if (!s.Filling() && c.CheckGoToPetrolWhenTGasMin &&
        !dm.SetGeneralFlag2(15, c.CheckGoToPetrolWhenTGasMin->isChecked()))
        pagehandlers::ShowRefusedBox(s, c.CheckGoToPetrolWhenTGasMin, dm.GetGeneralFlag2(15));
}

void ShowSequenceGrid(TStreamDati &dm, const TSequenceControls &c)
{
    const bool on = c.CheckModificaSequenza->isChecked();
    c.GridSequenza->setVisible(on);
    c.ComboSequenza->setVisible(on);
    if (!on)
        return;
    FillSequenceCombo(dm, c.ComboSequenza);
    placeCombo(c, 1);
    selectSlotMask(dm, c, 0);
    c.GridSequenza->FocusCell(1, 2);
    c.GridSequenza->InvalidateGrid();
}

void GridSequenzaDrawCell(IScreenContext &s, const TSequenceControls &c, int col, int row, const QRect &rect,
                          QPainter &canvas)
{
    if (col == 0 && row == 0)
        return;
    TStreamDati &dm = s.DataModule();
    canvas.save();
    canvas.setFont(c.GridSequenza->font());
    auto drawPicture = [&](const QLabel *picture, const QColor &fill) {
        canvas.fillRect(rect, fill);
        if (picture && !picture->pixmap().isNull())
            canvas.drawPixmap(rect, picture->pixmap());
    };
    QString text;
    QColor pen = Qt::black;
    if (row == 0 || col == 0) {
        const uint32_t colour = s.InterfaceColour();
        drawPicture(row == 0 ? c.ImageFixedSeq : c.ImageFixedLargeSeq,
                    QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
        pen = Qt::white;
        text = row == 0 ? QString::number(col) : s.Text(row == 1 ? kTextRowPetrol : kTextRowGas);
    } else {
        const int petrol = dm.GetInjectionSequence(0, col - 1);
        if (petrol == kUnusedSlot) {
            drawPicture(c.ImageGraySeq, QColor(0xC0, 0xC0, 0xC0));
            text = QString(QChar(0x00F7));  // the unused slot's sign (code 247)
        } else {
            drawPicture(c.ImageCellSeq, Qt::white);
            text = row == 1 ? QString(QChar(QLatin1Char(char('A' + (petrol & 7)))))
                            : FormatCylinderMask(dm.GetInjectionSequence(1, petrol));
        }
    }
    canvas.setPen(pen);
    canvas.drawText(rect, Qt::AlignCenter, text);
    canvas.restore();
}

bool GridSequenzaSelectCell(TStreamDati &dm, const TSequenceControls &c, int col, int row)
{
    if (row != 2 || col < 1 || !dm.IsSequenceSlotUsed(col - 1))
        return false;
    placeCombo(c, col);
    c.ComboSequenza->raise();
    selectSlotMask(dm, c, col - 1);
    c.ComboSequenza->setFocus(Qt::OtherFocusReason);
    return true;
}

bool ComboSequenzaChange(TStreamDati &dm, const TSequenceControls &c)
{
    const int col = c.GridSequenza->Col();
    const QVariant mask = c.ComboSequenza->currentData();
    if (col < 1 || c.ComboSequenza->currentIndex() < 0 || !mask.isValid())
        return true;
    const int petrol = dm.GetInjectionSequence(0, col - 1);
    if (petrol == kUnusedSlot)
        return true;
    const bool taken = dm.SetInjectionSequence(1, petrol, mask.toInt());
    // A refused mask: the list shows the slot's mask the ECU holds.
    if (!taken)
        selectSlotMask(dm, c, col - 1);
    c.GridSequenza->InvalidateGrid();
    return taken;
}

}  // namespace petrolseq
