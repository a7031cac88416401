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

void TFormConfig::SendSequenceStop()
{
    if (ecu::EcuLink *link = connectedLink(m_dm)) {
        std::array<uint8_t, 2> payload = {2, 0};
        int32_t replyLength = 1;
        link->SendCommand(kSequenceCommand, payload.data(), &replyLength, int32_t(payload.size()),
                          int32_t(payload.size()));
    }
}

void TFormConfig::StopSequenceAcquisition()
{
    SendSequenceStop();
    // The acquisition ends with the command, whatever the ECU makes of the
    // flag; refused, the box shows the flag the ECU holds.
    if (!m_dm.SetGeneralFlag2(25, false))
        pagefill::SetChecked(*this, TabCambio->CheckInjAcquisition, m_dm.GetGeneralFlag2(25), nullptr);
    SequenceAcquisitionActive = false;
}

void TFormConfig::EndSequenceAcquisitionOnClose()
{
    if (!SequenceAcquisitionActive)
        return;
    SendSequenceStop();
    SequenceAcquisitionActive = false;
    ResetSequenceAcquisition();
}
