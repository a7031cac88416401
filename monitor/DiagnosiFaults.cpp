// TFormDiagnosi: the rows of the fault list and the injector masks in their
// captions, the clearing of the faults and the two diagnosis-enable flags.
#include <QCheckBox>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "Diagnosi.h"
#include "Dialogs.h"
#include "EcuLink.h"
#include "ErrorBeep.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "WriteRow.h"
#include "iodata.h"


QTreeWidgetItem *TFormDiagnosi::FaultRow(int k) const
{
    for (int i = 0; i < ListDiagnosi->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = ListDiagnosi->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toInt() == k)
            return item;
    }
    return nullptr;
}

int TFormDiagnosi::RemapInjectorMask(int mask)
{
    return diagnosi::RemapInjectorMask(mask, int(m_dm.GetParamValue(52)) & 0x0F);
}

void TFormDiagnosi::updateInjectorCaptions()
{
    const bool model53 = m_dm.GetEcuModelCode() == 53;
    auto mask = [&](int low, int high) {
        int m = readRaw(low, false);
        if (model53)
            m += readRaw(high, false) * 256;
        return RemapInjectorMask(m);
    };
    if (FaultTextList.size() < 2)
        return;
    if (QTreeWidgetItem *row = (FaultBytes[0] & 0x01) ? FaultRow(0) : nullptr)
        row->setText(0, diagnosi::InjectorCaption(FaultTextList[0], mask(32, 34), m_dm.DtcNotationEnabled()));
    if (QTreeWidgetItem *row = (FaultBytes[0] & 0x02) ? FaultRow(1) : nullptr)
        row->setText(0, diagnosi::InjectorCaption(FaultTextList[1], mask(33, 35), false));
}

// ---- clearing and enable flags ---------------------------------------------------

namespace {

// An enable box after a refused write: the flag the ECU holds.
void showStoredFlag(QCheckBox *box, bool held)
{
    const QSignalBlocker quiet(box);
    box->setChecked(held);
}

}  // namespace

// A fault byte counts as cleared only when the connected ECU took the zero:
// without a link the library keeps a write on the PC, and the list would
// empty while the ECU keeps its faults. The fault bytes and the start counter
// (78) are one row of writes: the first the ECU does not take ends it, with
// no restart; the failure is told, and the refresh lists what the ECU still
// holds.
void TFormDiagnosi::ButtonAzzeraErroriClick()
{
    const bool wasBusy = m_busy;
    m_busy = true;
    const bool wasModified = m_dm.IsModified();
    // A write taken, or an item this ECU lacks (it holds no fault, and its
    // write's failure is none to tell).
    auto taken = [this](bool written) {
        if (!isConnected())
            return false;
        if (written)
            return true;
        if (!ecu::isAbsent(m_dm.QevConnection()->Link()->GetStatus()))
            return false;
        m_dm.MarkWriteFailuresTold();
        return true;
    };
    bool cleared = true;
    for (int i = 0; i < diagnosi::kFaultByteCount; ++i) {
        cleared = cleared && taken(isConnected() && m_dm.SetDiagnosisByte(i, 1, 0));
        FaultBytes[size_t(i)] = m_dm.GetDiagnosisByte(i, 1);
        PreviousFaultBytes[size_t(i)] = 255;
    }
    ListDiagnosi->clear();
    const bool counterReset = cleared && taken(isConnected() && m_dm.SetParamValue(78, 0) == 1);
    // A clearing that failed edited nothing of the configuration.
    if (!counterReset && !wasModified)
        m_dm.ClearModified();
    ForceFullRefresh = true;
    RefreshDiagnosis();
    if (counterReset)
        (void)m_dm.ResetEcu();  // a restart that does not come back is told by ResetEcu
    qev::errorBeep();
    // Faults the ECU keeps (their text says why: the write's failure is not
    // told again), or faults cleared with the start counter refused.
    if (!cleared) {
        m_dm.MarkWriteFailuresTold();
        dialogs().messageBox(text(1188), windowTitle(), qev::MsgIcon::Error, qev::BtnOk);
    } else if (!counterReset)
        TellWriteRefused(m_dm, dialogs(), windowTitle());
    m_busy = wasBusy;
}

// The flag and the diagnosis set it brings are one row of writes: the first
// refusal ends it, is told, and the box shows the flag the ECU holds.
void TFormDiagnosi::CheckDiagnosiClick()
{
    const bool on = CheckDiagnosi->isChecked();
    const bool wasBusy = m_busy;
    m_busy = true;
    TWriteRow row(m_dm);
    auto enable = [&](int i, int value) { row.Step([&] { return m_dm.SetDiagnosisByte(i, 2, value); }); };
    auto action = [&](int r, int c, int value) { row.Step([&] { return m_dm.SetDiagnosisAction(r, c, value); }); };
    auto allActions = [&](int value) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                action(r, c, value);
    };
    row([&] { return m_dm.SetGeneralFlag(11, on); });
    if (on) {
        const TPersonalisation &pers = m_dm.Personalisation();
        const int bytes[5] = {249, 9, 0, 0, 0};
        for (int i = 0; i < 5; ++i)
            enable(i, bytes[i]);
        allActions(0);
        action(0, 0, 255);
        if (pers.IsPersFeatureEnabled(pers.GetPersCodeMask80000())) {
            enable(2, 1);
            action(0, 2, 1);
        }
        if (pers.IsPersFeatureEnabled(pers.GetPersCodeMask10000())) {
            enable(1, 25);
            action(0, 1, 16);
        }
        // No template for this ECU writes nothing: only a refusal ends the row.
        if (pers.IsPersFeatureEnabled(pers.GetPersCodeMask800000()) && pers.GetSubCliCode() == 35)
            row.Step([&] { return m_dm.LoadDiagnosisTemplate(); });
    } else {
        for (int i = 0; i < 5; ++i)
            enable(i, 0);
        allActions(0);
    }
    if (!row.Taken()) {
        showStoredFlag(CheckDiagnosi, m_dm.GetGeneralFlag(11));
        TellWriteRefused(m_dm, dialogs(), windowTitle());
    }
    m_busy = wasBusy;
}

void TFormDiagnosi::CheckDiagnosisClick()
{
    if (!m_dm.SetGeneralFlag2(13, CheckDiagnosis->isChecked()))
        showStoredFlag(CheckDiagnosis, m_dm.GetGeneralFlag2(13));
}


bool TFormDiagnosi::CheckDiagnosiKeyPress(QCheckBox *box, int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    box->click();
    return true;
}
