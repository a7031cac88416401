// The live-view window's auto-calibration (mode 1): the standard run with
// its status poll and its end, and the arming of the advanced calibration.
#include "visualizza.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QTimer>
#include <array>

#include "ButtonImage.h"
#include "CodedMessage.h"
#include "Clock.h"
#include "Dialogs.h"
#include "EcuLink.h"
#include "NumberFormat.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QevPacketData.h"
#include "TransferBlock.h"
#include "TransferEngine.h"
#include "Windows1252.h"
#include "WriteRow.h"
#include "iodata.h"

qev::IDialogService &TFormVisualizza::dialogs() const
{
    static qev::ScriptedDialogs none;  // only when neither screen nor data module has a service
    if (m_dialogs)
        return *m_dialogs;
    return m_dm.Dialogs() ? *m_dm.Dialogs() : none;
}

ecu::EcuLink *TFormVisualizza::link() const
{
    return m_dm.QevConnection() ? m_dm.QevConnection()->Link() : nullptr;
}

// The buttons as the advanced calibration's state in the ECU leaves them.
void TFormVisualizza::showCalibrationButtons()
{
    const int armed = int(m_dm.GetParamElement(217, 0));
    if (armed & 1) {
        ButtonAvvia->SetCaption(text(m_dm.HasAdvancedCalibration() ? 703 : 961));
        CheckCalibrazioneAvanzata->setChecked(true);
        CheckCalibrazioneAvanzata->setEnabled(false);
        ButtonAvvia->SetSelected(true);
        ButtonExit->setEnabled(false);
    } else {
        CheckCalibrazioneAvanzata->setChecked(false);
        CheckCalibrazioneAvanzata->setEnabled(true);
        ButtonAvvia->SetCaption(text(702));
        ButtonAvvia->SetSelected(false);
        ButtonExit->setEnabled(true);
    }
}

void TFormVisualizza::CheckCalibrazioneAvanzataClick()
{
    ButtonExit->setEnabled(!CheckCalibrazioneAvanzata->isChecked());
}

void TFormVisualizza::ButtonAvviaClick()
{
    if (ViewMode != 1 || m_busy || m_closed)
        return;
    m_busy = true;
    if (CheckCalibrazioneAvanzata->isChecked())
        AvviaCalibrazioneAvanzata();
    else
        AvviaCalibrazioneStandard();
    m_busy = false;
}

bool TFormVisualizza::sendCalibrationCommand(int command, uint8_t *bytes, int dataLength, int32_t *replyLength,
                                             int capacity)
{
    ecu::EcuLink *l = link();
    if (!l)
        return false;
    return l->SendCommand(command, bytes, replyLength, dataLength, capacity);
}

// Command 21, then the ECU gets 3 s and the link up to 20 s to come back.
void TFormVisualizza::stopCalibrationAndReconnect()
{
    // A road of the ECU: the supervision waits for its end.
    const TStreamDati::TRoad road(m_dm);
    std::array<uint8_t, 2> stop{'0', '0'};
    int32_t replyLength = 0;
    // A stop not taken leaves the calibration running in the ECU: told once,
    // as a refusal or as a link that does not answer.
    if (!sendCalibrationCommand(autocal::kCmdStopCalibration, stop.data(), 2, &replyLength, int(stop.size()))) {
        m_dm.NoteRefusedWrite();
        TellWriteRefused(m_dm, dialogs(), windowTitle());
    }
    m_dm.Clock().sleepMs(3000);
    (void)m_dm.ReconnectEcu(20000);  // a link that stays away is lost, and told by the supervision
    m_dm.ClearModified();
}

// The common end of a calibration that no longer runs: the progress hidden,
// the advanced choice offered as the ECU says, the start caption, the fuel
// switch back.
void TFormVisualizza::showCalibrationEnded()
{
    PanelProgressBar->setVisible(false);
    PanelCalibrazioneAvanzata->setVisible(m_dm.ReadAutocalState());
    ButtonAvvia->SetCaption(text(702));
    PanelFuel->setEnabled(true);
}

void TFormVisualizza::AvviaCalibrazioneStandard()
{
    if (CalibrationState == autocal::csRunning) {
        // The button stops the running calibration.
        dialogs().setBusyCursor(true);
        stopCalibrationAndReconnect();
        CalibrationState = autocal::csIdle;
        ProgressBar->setValue(0);
        PanelProgressBar->setVisible(false);
        PanelMessage->setVisible(false);
        ButtonAvvia->SetCaption(text(702));
        PanelFuel->setEnabled(true);
        PanelCalibrazioneAvanzata->setVisible(m_dm.ReadAutocalState());
        m_dm.ClearModified();
        dialogs().setBusyCursor(false);
        return;
    }
    std::array<uint8_t, 2> start{'0', '0'};
    int32_t replyLength = 0;
    if (!sendCalibrationCommand(autocal::kCmdStartCalibration, start.data(), 2, &replyLength, int(start.size()))) {
        dialogs().messageBox(text(430), windowTitle(), qev::MsgIcon::Error);
        return;
    }
    CalibrationState = autocal::csRunning;
    ProgressBar->setValue(0);
    PanelProgressBar->setVisible(true);
    LabelOperazione->clear();
    LabelNota->setVisible(false);
    PanelMessage->setVisible(true);
    ButtonAvvia->SetCaption(text(703));
    PanelFuel->setEnabled(false);  // no fuel switch during the calibration
    PanelCalibrazioneAvanzata->setVisible(false);
}

void TFormVisualizza::pollCalibration()
{
    std::array<uint8_t, autocal::kStatusReplyLength> reply;
    reply.fill('0');
    int32_t replyLength = autocal::kStatusReplyLength;
    // A short reply counts as no reply: the request's own bytes would read as
    // a phase and error bits.
    if (!sendCalibrationCommand(autocal::kCmdCalibrationStatus, reply.data(), autocal::kStatusReplyLength,
                                &replyLength, int(reply.size())) ||
        replyLength < autocal::kStatusReplyLength) {
        LabelOperazione->setText(text(439) + QLatin1Char('\n') + text(431));
        PanelProgressBar->setVisible(false);
        PanelCalibrazioneAvanzata->setVisible(m_dm.ReadAutocalState());
        ButtonAvvia->SetCaption(text(702));
        repaint();
        CalibrationState = autocal::csEnded;
        ButtonExit->setFocus();
        PanelFuel->setEnabled(true);
        std::array<uint8_t, 2> stop{'0', '0'};
        int32_t stopLength = 0;
        // The poll's failure is shown above and the link closed below: a
        // stop that fails too has nothing more to tell.
        (void)sendCalibrationCommand(autocal::kCmdStopCalibration, stop.data(), 2, &stopLength, int(stop.size()));
        // The calibration closed the link: lost, not offline; the
        // supervision connects again once the ECU answers.
        m_dm.DisconnectLink();
        return;
    }
    const autocal::TStatusReply status = autocal::DecodeStatusReply(reply);
    const TPersonalisation &pers = m_dm.Personalisation();
    const bool detailFeature = pers.IsPersFeatureEnabled(pers.GetPersCodeMask20000());
    int rpm = CalibrationRpm;
    if (status.errors == 0 && status.phase == 2) {
        // The calibration rpm as the ECU holds it now.
        int32_t value = 0;
        const uint32_t descriptor = uint32_t(pers.paramCodes().ParamCodeTable[150]) | ecu::kDescWord;
        ecu::EcuLink *l = link();
        if (l && l->ReadValue(descriptor, &value, 1) && l->GetStatus() == ecu::kStatusOk)
            rpm = value;
    }
    const autocal::TStatusView view =
        autocal::StatusView(status, rpm, detailFeature, [this](int id) { return text(id); });
    switch (view.kind) {
    case autocal::TStatusView::Error:
        // The ECU has given up by itself: no stop command.
        LabelOperazione->setText(view.text);
        PanelCalibrazioneAvanzata->setVisible(m_dm.ReadAutocalState());
        CalibrationState = autocal::csIdle;
        PanelProgressBar->setVisible(false);
        ProgressBar->setValue(0);
        ButtonAvvia->SetCaption(text(702));
        PanelFuel->setEnabled(true);
        return;
    case autocal::TStatusView::LastPhase:
        // The ECU has written its calibrated map: it no longer holds what
        // the image holds, until the map is read back.
        m_dm.NoteEcuChanged();
        finishCalibration();
        return;
    case autocal::TStatusView::Beyond:
        ProgressBar->setValue(view.progress);
        return;
    case autocal::TStatusView::Phase:
        break;
    }
    if (status.phase == 3 && m_dm.HasAutoGasPressureCompensation() && m_dm.GetGeneralFlag2(23)) {
        const double bar = autocal::ReplyPressureBar(status);
        if (bar > 0 && OnReducerPressure)
            OnReducerPressure(bar);
    }
    LabelOperazione->setText(view.text);
    ProgressBar->setValue(view.progress);
}

// Phase 12: the ECU restarts, the calibrated K map is read back and the note
// tells what the calibration found.
void TFormVisualizza::finishCalibration()
{
    const TPersonalisation &pers = m_dm.Personalisation();
    // A road of the ECU: the supervision waits for its end.
    const TStreamDati::TRoad road(m_dm);
    LabelOperazione->setText(text(437));
    ProgressBar->setValue(95);
    repaint();
    std::array<uint8_t, 2> reset{0, 0};
    int32_t replyLength = 1;
    // A restart the ECU did not take restarts nothing: told as an ECU that
    // did not come back, whether or not the link answers again.
    const bool restarted =
        sendCalibrationCommand(autocal::kCmdResetEcu, reset.data(), 2, &replyLength, int(reset.size()));
    m_dm.Clock().sleepMs(3000);
    // The calibrated map is the ECU's only once the configuration is read
    // back whole: without the ECU, or without it, the window says so and
    // claims nothing (the main window's connect reads it). The engine tells
    // a failed read itself.
    const bool modified = m_dm.IsModified();
    const bool reconnected = restarted && m_dm.ReconnectEcu(20000);
    if (!reconnected)
        dialogs().messageBox(CodedMessage(text(31) + QLatin1Char('\n') + text(33), QStringLiteral("C01")),
                             windowTitle(), qev::MsgIcon::Error);
    m_dm.ClearModified();
    bool readBack = false;
    if (reconnected) {
        TTransferEngine engine(m_dm);
        readBack = engine.TransferConfiguration(TransferRead, QString(), 0, GroupAll, false);
    }
    if (!readBack) {
        if (modified)
            m_dm.SetModified();
        ProgressBar->setValue(0);
        LabelOperazione->setText(reconnected ? m_dm.MessErrInitLoadSave : text(31));
        CalibrationState = autocal::csEnded;
        showCalibrationEnded();
        repaint();
        return;
    }
    ProgressBar->setValue(100);
    m_dm.Clock().sleepMs(1000);
    repaint();
    LabelOperazione->setText(text(438));
    PanelProgressBar->setVisible(false);
    PanelCalibrazioneAvanzata->setVisible(m_dm.ReadAutocalState());
    repaint();
    CalibrationState = autocal::csEnded;

    const bool detailFeature = pers.IsPersFeatureEnabled(pers.GetPersCodeMask20000());
    QString hint;
    if (detailFeature) {
        std::array<int32_t, 6> elements{};
        ecu::EcuLink *l = link();
        const uint32_t descriptor = uint32_t(pers.paramCodes().ParamCodeTable[219]) | 0x6300;
        const bool read = l && l->ReadValue(descriptor, elements.data(), int32_t(elements.size())) &&
                          l->GetStatus() == ecu::kStatusOk;
        hint = autocal::InjectorHint(read, elements, m_dm.GetInjectorTime(1), [this](int id) { return text(id); });
        LabelOperazione->setText(text(973));
    }
    QString note = autocal::NoteBaseText(detailFeature, hint, [this](int id) { return text(id); });
    double average = 0;
    if (!pers.IsPersFeatureEnabled(pers.GetPersCodeMask8000()) &&
        autocal::KMapAverage([this](int r, int c) { return m_dm.GetKMapCell(r, c); }, m_dm.GetKMapRowCount(),
                             m_dm.GetKMapColCount(), &average))
        note += QStringLiteral("\n(Default = ") + qev::floatToStr(average) + QLatin1Char(')');
    LabelNota->setText(note);
    LabelNota->setVisible(true);
    ButtonAvvia->SetCaption(text(702));
    ButtonExit->setFocus();
    PanelFuel->setEnabled(true);
}

// A fault appeared while the calibration ran: it is stopped.
void TFormVisualizza::abortCalibrationOnFault()
{
    dialogs().setBusyCursor(true);
    stopCalibrationAndReconnect();
    dialogs().setBusyCursor(false);
    CalibrationState = autocal::csEnded;
    LabelOperazione->setText(text(600));
    ProgressBar->setValue(0);
    showCalibrationEnded();
}

void TFormVisualizza::resetAdvancedCalibrationButtons()
{
    ButtonAvvia->SetSelected(false);
    ButtonAvvia->SetCaption(text(702));
    CheckCalibrazioneAvanzata->setChecked(false);
    CheckCalibrazioneAvanzata->setEnabled(true);
    ButtonExit->setEnabled(true);
}

void TFormVisualizza::AvviaCalibrazioneAvanzata()
{
    if (ViewMode != 1)
        return;
    if (!isConnected()) {
        dialogs().messageBox(text(430), windowTitle(), qev::MsgIcon::Error);
        return;
    }
    const int armed = int(m_dm.GetParamElement(217, 0));
    if (armed & 1) {
        // Armed: the button ends it.
        if (m_dm.HasAdvancedCalibration()) {
            const QString app = qev::fromWindows1252(m_dm.Personalisation().GetAppName());
            if (!m_dm.RunAdaptiveCommand(&TStreamDati::ResetAutocalibration)) {
                dialogs().messageBox(text(959), app, qev::MsgIcon::Information);
                return;
            }
            dialogs().messageBox(text(960), app, qev::MsgIcon::Information);
        } else if (m_dm.SetParamElement(217, 0, armed & ~1) != 1) {
            // Still armed in the ECU: the buttons stay as they are.
            TellWriteRefused(m_dm, dialogs(), windowTitle());
            return;
        }
        resetAdvancedCalibrationButtons();
        return;
    }
    if (m_dm.FlagStatus1->GetRoundedUserValue() & 0x10) {
        dialogs().messageBox(text(974), windowTitle(), qev::MsgIcon::Error);
        return;
    }
    // Armed only when the ECU took it; the screen's own message says why
    // nothing starts, and the write's failure is not told again.
    if (m_dm.SetParamElement(217, 0, armed | 1) != 1 || !(int(m_dm.GetParamElement(217, 0)) & 1)) {
        m_dm.MarkWriteFailuresTold();
        dialogs().messageBox(text(430), windowTitle(), qev::MsgIcon::Error);
        return;
    }
    // The main window closes this window and opens the configuration screen
    // once this click has returned.
    QTimer::singleShot(0, this, [this] {
        if (OnOpenConfigAtAutocalibration)
            OnOpenConfigAtAutocalibration();
    });
}
