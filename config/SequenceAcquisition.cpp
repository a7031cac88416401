// The manual acquisition of the injection sequence (ECU command 39), driven
// from the CAMBIO page's PanelSequenceAcquisition: the enabling box, the
// button that walks Idle -> rpm entry -> start -> running, the stop; the live
// tick polls a running acquisition (ConfigLiveTick.cpp) and every end goes
// through ResetSequenceAcquisition. SequenceAcquisitionActive is the one
// record that an acquisition runs.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <array>

#include "ConfigS.h"
#include "Dialogs.h"
#include "EcuLink.h"
#include "NumericEdit.h"
#include "PageFill.h"
#include "PageHandlers.h"
#include "QevPacketData.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "TabCambio.h"
#include "Windows1252.h"
#include "iodata.h"

namespace {

constexpr int kSequenceCommand = 39;
constexpr int kTextAcquire = 1006, kTextStarting = 1007, kTextRunning = 1009, kTextOffline = 1010,
              kTextRefused = 1011, kTextTypeRpm = 1017;

ecu::EcuLink *connectedLink(TStreamDati &dm)
{
    TQevConnection *c = dm.QevConnection();
    ecu::EcuLink *link = c ? c->Link() : nullptr;
    return link && link->IsConnected() ? link : nullptr;
}

}  // namespace

int TFormConfig::SequenceAcquisitionRpm(const QString &text)
{
    bool ok = false;
    const int rpm = text.trimmed().toInt(&ok);
    return ok ? std::clamp(rpm, SequenceRpmMin, SequenceRpmMax) : SequenceRpmDefault;
}

void TFormConfig::UpdateInjAcquisition()
{
    TTabCambio *p = TabCambio;
    bool checked = p->CheckInjAcquisition->isChecked();
    // A running acquisition is stopped first: a stop the ECU did not take
    // leaves it running, shown so with the box checked, and is told.
    if (!checked && SequenceAcquisitionActive && connectedLink(m_dm) && !SendSequenceStop()) {
        TellSequenceStopFailed(p->CheckInjAcquisition);
        return;
    }
    // Refused: the box and the acquisition follow the flag the ECU holds (a
    // running acquisition goes on).
    if (!State.FillingControls && !m_dm.SetGeneralFlag2(25, checked)) {
        checked = m_dm.GetGeneralFlag2(25);
        pagefill::SetChecked(*this, p->CheckInjAcquisition, checked, nullptr);
    }
    p->ButtonSequenceAcquisition->setEnabled(checked);
    if (checked)
        return;
    p->LabelRpmTachimetro->hide();
    p->EditRpmTachimetro->hide();
    p->ButtonSequenceAcquisition->setText(MessageText(kTextAcquire));
    p->ButtonSequenceAcquisition->setProperty("Tag", 0);
    ResetSequenceAcquisition();
    if (SequenceAcquisitionActive && connectedLink(m_dm))
        StopSequenceAcquisition();
    SequenceAcquisitionActive = false;
}

void TFormConfig::CheckInjAcquisitionClick() { UpdateInjAcquisition(); }

void TFormConfig::ButtonSequenceAcquisitionClick()
{
    TTabCambio *p = TabCambio;
    if (!p->LabelRpmTachimetro->isHidden()) {
        StartSequenceAcquisition();
        return;
    }
    if (!connectedLink(m_dm))
        return;
    if (SequenceAcquisitionActive) {
        p->CheckInjAcquisition->setChecked(false);
        UpdateInjAcquisition();
        return;
    }
    // The installer reads the rpm on the rev counter and types it.
    p->EditRpmTachimetro->SetLimits(SequenceRpmMin, SequenceRpmMax);
    p->EditRpmTachimetro->SetIntValue(std::max(0, m_dm.Giri->GetRoundedUserValue()));
    p->EditRpmTachimetro->show();
    p->LabelRpmTachimetro->show();
    p->ButtonSequenceAcquisition->setText(MessageText(kTextTypeRpm));
    p->ButtonSequenceAcquisition->setProperty("Tag", 1);
    p->EditRpmTachimetro->setFocus(Qt::OtherFocusReason);
    p->EditRpmTachimetro->selectAll();
}

void TFormConfig::StartSequenceAcquisition()
{
    TTabCambio *p = TabCambio;
    p->ButtonSequenceAcquisition->setText(MessageText(kTextStarting));
    p->ButtonSequenceAcquisition->setProperty("Tag", 2);
    const QString typed = p->EditRpmTachimetro->text();
    p->EditRpmTachimetro->hide();
    p->LabelRpmTachimetro->hide();
    const QString caption = qev::fromWindows1252(m_dm.Personalisation().GetAppName());
    ecu::EcuLink *link = connectedLink(m_dm);
    if (!link) {
        Dialogs().messageBox(MessageText(kTextOffline), caption, qev::MsgIcon::Error, qev::BtnOk);
        ResetSequenceAcquisition();
        return;
    }
    const int rpm = SequenceAcquisitionRpm(typed);
    std::array<uint8_t, 5> payload = {0, uint8_t(rpm & 0xFF), uint8_t((rpm >> 8) & 0xFF), 0, 0};
    int32_t replyLength = 3;
    const bool accepted = link->SendCommand(kSequenceCommand, payload.data(), &replyLength, int32_t(payload.size()),
                                            int32_t(payload.size())) &&
                          link->GetStatus() == ecu::kStatusOk;
    if (!accepted) {
        Dialogs().messageBox(MessageText(kTextRefused), caption, qev::MsgIcon::Error, qev::BtnOk);
        ResetSequenceAcquisition();
        return;
    }
    Dialogs().setBusyCursor(true);
    p->LabelStatoAcquisizioneSequenzaIniezione->setText(MessageText(kTextRunning));
    p->LabelStatoAcquisizioneSequenzaIniezione->show();
    p->LabelStatusInjAcq->show();
    SequenceAcquisitionActive = true;
}

bool TFormConfig::SendSequenceStop()
{
    ecu::EcuLink *link = connectedLink(m_dm);
    if (!link)
        return true;
    std::array<uint8_t, 2> payload = {2, 0};
    int32_t replyLength = 1;
    if (link->SendCommand(kSequenceCommand, payload.data(), &replyLength, int32_t(payload.size()),
                          int32_t(payload.size())))
        return true;
    // Counted as a write that failed, so that it is told once, as a refusal
    // or as a link that does not answer.
    m_dm.NoteRefusedWrite();
    return false;
}

void TFormConfig::TellSequenceStopFailed(QAbstractButton *box)
{
    pagehandlers::ShowRefusedBox(PageScreen(), box, true);
}

void TFormConfig::StopSequenceAcquisition()
{
    // The stop the ECU took (UpdateInjAcquisition sends it first); the
    // acquisition ends with it, whatever the ECU makes of the flag; refused,
    // the box shows the flag the ECU holds.
    if (!m_dm.SetGeneralFlag2(25, false))
        pagefill::SetChecked(*this, TabCambio->CheckInjAcquisition, m_dm.GetGeneralFlag2(25), nullptr);
    SequenceAcquisitionActive = false;
}

void TFormConfig::EndSequenceAcquisitionOnClose()
{
    if (!SequenceAcquisitionActive)
        return;
    // The screen goes: a stop the ECU did not take is told (the ECU goes on
    // acquiring, nobody watching it).
    if (!SendSequenceStop())
        TellSequenceStopFailed(nullptr);
    SequenceAcquisitionActive = false;
    ResetSequenceAcquisition();
}
