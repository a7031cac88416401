// The configuration screen's live refresh: TimerDati's tick. Every 50 ms it
// has the data module read the live packet, keeps the screen's snapshot of
// it, drives the status bar (lights, lambda captions, cut-off, fuel, tank,
// pressure sensor, OBD and fault icons), runs the refresh of the page
// showing, reads the OBD and autocalibration status packets and polls a
// running injection-sequence acquisition. The pure decisions are in
// LiveTickRules.h.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <algorithm>

#include "ButtonImage.h"
#include "ChildLabel.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "KeyComboBox.h"
#include "LiveTickGuard.h"
#include "LiveTickRules.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QevDrawGrid.h"
#include "QevLabel.h"
#include "QevPacketData.h"
#include "Shape.h"
#include "StatusBarKit.h"
#include "TabAutoTar.h"
#include "TabAutocalibrazione.h"
#include "TabBenzina.h"
#include "TabCambio.h"
#include "TabCorrezioni.h"
#include "TabEmissioni.h"
#include "TabFiltroBenzina.h"
#include "TabFlexFuel.h"
#include "TabKCoefficienti.h"
#include "TabLambda.h"
#include "TabTemp.h"
#include "TabVariatore.h"
#include "WinQColor.h"
#include "Windows1252.h"
#include "iodata.h"

namespace {

using namespace livetick;

using qev::winColor;

using statusbar::ConnectedLink;
using statusbar::SetShown;
using statusbar::SetText;

// How many ticks a refused write of the lambda thresholds is tried again.
constexpr int kLambdaThresholdAttempts = 20;

}  // namespace

void TFormConfig::TimerDatiTimer()
{
    // Never nested, and nothing while the screen is hidden.
    const TLiveTickGuard guard(State.LiveTickRunning, *this, *TimerDati);
    if (!guard)
        return;

    TConfigPageBase *page = ActivePage();

    // 1. A lost link is tried again now and then, with the screen open.
    TimerDati->stop();
    m_dm.KeepLinkUp();
    m_dm.TimerRefreshTimer();
    ++State.LiveTickCounter;
    ecu::EcuLink *link = ConnectedLink(m_dm);
    const int model = m_dm.GetEcuModelCode();

    // 2, 6. The live snapshot.
    statusbar::TakeLiveSnapshot(m_dm, State);

    // 3-5. Lights of the status bar.
    LiveTickLights(m_dm.AreLiveLedsEnabled());
    // 6-13. The status bar's values.
    LiveTickStatusBar(model, link);
    LiveTickLambdaThresholds();
    // 14, 15. The page showing.
    LiveTickPageRefresh(page, link);
    // A box of the poll may have closed the screen.
    if (!isVisible()) {
        TimerDati->stop();
        return;
    }
    link = ConnectedLink(m_dm);

    // 16. OBD status.
    if (page == TabKCoefficienti || page == TabEmissioni || page == TabCambio || State.LiveTickCounter % 6 == 0)
        LiveTickObdStatus(link, model);
    // 17.
    if (page == TabFlexFuel)
        LiveTickFlexFuel(link);
    // 18.
    if (State.LiveTickCounter % 20 == 0)
        LiveTickFaultIcon();
    // 19.
    if (page == TabAutocalibrazione && State.LiveTickCounter % 40 == 0)
        LiveTickAutocalStatus(link);

    // 20. What the tick invalidated is painted when the tick returns to the
    //     event loop (only that: never the whole screen).
    if (State.LiveTickCounter >= 100)
        State.LiveTickCounter = 0;
    if (isVisible())
        TimerDati->start();
}

QString TFormConfig::NotAvailableText() const
{
    const QString t = MessageText(118);
    return t.isEmpty() ? QStringLiteral("n.d.") : t;
}

void TFormConfig::LiveTickLights(bool leds)
{
    // 3-5. Petrol contributions, extra petrol injections and the enrichment
    //      filter: a marker on the chart when either starts.
    statusbar::TickLights(*this, leds, m_dm.FlagStatus1->GetRoundedUserValue(), m_dm.GetGeneralFlag2(0));
}

void TFormConfig::LiveTickStatusBar(int model, ecu::EcuLink *link)
{
    TStreamDati &dm = m_dm;
    // A lost link shows at once: no live value stays as if it were current.
    statusbar::ShowLinkState(*this, dm, Dialogs(), State, link != nullptr);

    // 7. Lambda values: the fixed text for a probe the ECU has not got.
    const bool kinds = dm.LambdaKindsPresent();
    RtLabelLambda->SetForceFixedText((kinds && !dm.HasLambdaProbe(1)) || model == 93 || !link);
    RtLabelLambda2->SetForceFixedText((kinds && !dm.HasLambdaProbe(2)) || !link);

    // 8, 9.
    SetText(LabLivello, QString::number(State.LiveLevel));
    if (State.TempSensorEditing && TabTemp && TabTemp->DrawGridTemp && focusWidget() == TabTemp->DrawGridTemp)
        TabTemp->DrawGridTemp->update();

    // 10, 11.
    ShowStatusIndicators();

    // 12. Tank gauge.
    statusbar::ShowTankGauge(dm, statusbar::TankOf(*this), State.LiveFlagStatus1, State.LiveLevel);
    // 13. Gas pressure sensor.
    statusbar::ShowPressureSensorName(dm, LabelPressSensor, InterfaceColour,
                                      [this](int id) { return MessageText(id); });
}

void TFormConfig::ShowStatusIndicators()
{
    // 10. Lambda captions: green when the probe reads the good side.
    statusbar::ColourLambdaCaptions(m_dm, RtLabelLambda, RtLabelLambda2, State.LiveLambda1, State.LiveLambda2, State.LiveFlagStatus1);
    // 11.
    statusbar::ShowFuel(LabCutoff, ImageGasFuel, ImagePetrolFuel, State.LiveFlagStatus1);
}

void TFormConfig::LiveTickLambdaThresholds()
{
    // The lambda thresholds of a new probe kind (set by the LAMBDA page).
    const std::pair<TNumericEdit *, int> edits[] = {
        {TabLambda->EditRifLambda, 5},        {TabLambda->EditRifSupFredda, 8},
        {TabLambda->EditRifInfFredda, 9},     {TabLambda->EditRifSupCalda, 10},
        {TabLambda->EditRifInfCalda, 11},     {TabEmissioni->EditLambdaOffset, 176},
        {TabEmissioni->EditLivEmulAlto, 71},  {TabEmissioni->EditLivEmulBasso, 72}};
    statusbar::ApplyPendingLambdaThresholds(m_dm, State.LambdaThresholdsPending, State.LambdaThresholdsTicks,
                                            kLambdaThresholdAttempts, edits);
}

void TFormConfig::LiveTickPageRefresh(TConfigPageBase *page, ecu::EcuLink *link)
{
    TStreamDati &dm = m_dm;
    // 14. The page showing.
    if (page == TabKCoefficienti) {
        UpdateKMapWorkingPoint();
    } else if (page == TabAutocalibrazione) {
        if (!TabAutocalibrazione->PanelMappaKAutocal->isHidden())
            UpdateKMapWorkingPoint();
        else
            UpdatePetrolMapWorkingPoint();
    } else if (page == TabCorrezioni) {
        UpdateGasTempColumn();
        UpdateReducerTempColumn();
        UpdatePressDiffColumn();
        UpdatePressCollColumn();
    } else if (page == TabEmissioni) {
        UpdateEmissionsWorkingPoint();
        SetText(TabEmissioni->LabLambdaMax, FixedText(dm.ValoreLambdaMax->GetUserValue(), 2));
    } else if (page == TabCambio) {
        // 15.
        LiveTickSequencePoll(link);
    } else if (page == TabVariatore) {
        UpdateVariatorCell();
    } else if (page == TabFiltroBenzina) {
        UpdateFilterWorkingPoint();
    } else if (page == TabAutoTar) {
        UpdateCorrectionZoneMarker();
        SetShown(TabAutoTar->ShapeArricchimentoOn, State.LiveZonaFiltro & 0x01);
    } else if (page == TabBenzina) {
        const uint32_t colour = (State.LiveZonaFiltro & 0x08) ? 0x261FE1u : (State.LiveZonaFiltro & 0x10) ? 0x00FFFFu : 0xC0C0C0u;
        TabBenzina->ShapeBenzina->SetBrushColor(winColor(colour));
        UpdateSplitFuelColumn();
    }
}

void TFormConfig::LiveTickSequencePoll(ecu::EcuLink *link)
{
    TStreamDati &dm = m_dm;
    if (link && SequenceAcquisitionActive) {
        uint8_t poll[2] = {1, 0};
        int32_t replyLength = 1;
        const bool ok = link->SendCommand(39, poll, &replyLength, 2, int32_t(sizeof poll)) &&
                        link->GetStatus() == ecu::kStatusOk && replyLength >= 1;
        if (ok && (poll[0] & 0x40)) {
            SequenceAcquisitionActive = false;
            SetShown(TabCambio->LabelRpmTachimetro, false);
            SetShown(TabCambio->EditRpmTachimetro, false);
            const uint8_t r = poll[0];
            const int textId = (r & 0x10) ? 1012 : (r & 0x04) ? 1013 : (r & 0x08) ? 1014 : 1015;
            Dialogs().messageBox(MessageText(textId), qev::fromWindows1252(dm.Personalisation().GetAppName()),
                                 textId == 1012 ? qev::MsgIcon::Information : qev::MsgIcon::Error);
            ResetSequenceAcquisition();
        }
    }
}

void TFormConfig::LiveTickObdStatus(ecu::EcuLink *link, int model)
{
    TStreamDati &dm = m_dm;
    const QString notAvailable = NotAvailableText();
    // 16.1 An unread packet shows nothing available.
    ObdStatusPacket.length = statusbar::ReadObdPacket(link, ObdStatusPacket.data, ObdStatusPacket.data.size());
    const auto &b = ObdStatusPacket.data;
    // 16.2 Icons.
    const bool reported = link && ObdIconsModel(model, dm.GetEcuSubVersion());
    const bool shown = statusbar::ShowObdBadges(statusbar::ObdBadgesOf(*this), LabelStatusObd,
                                                reported, model, b[10], State.LiveTickCounter % 6 == 0);
    SetShown(TabCambio->PanelBafTempObd, shown && !ImageObdOk->isHidden());
    ShowObdConnectionType(shown);
    // 16.3 Open loop.
    statusbar::ShowOpenLoop(TabKCoefficienti->LabelOpenLoop, b[2]);
    // 16.4 Corrections and O2 voltages.
    TTabKCoefficienti *k = TabKCoefficienti;
    TTabEmissioni *e = TabEmissioni;
    const statusbar::TObdValue values[] = {
        {k->LabCorrSlow0, 0, 5, 0x04, false}, {k->LabCorrFast0, 0, 4, 0x02, false}, {e->LabOxigen0, 0, 8, 0x08, true},
        {k->LabCorrSlow1, 1, 7, 0x04, false}, {k->LabCorrFast1, 1, 6, 0x02, false}, {e->LabOxigen1, 1, 9, 0x08, true}};
    statusbar::ShowObdValues(values, b, notAvailable);
    // 16.5 The second bank.
    const statusbar::TObdBank banks[] = {{k->LabCorrSlow0, k->ImageCorrSlow0, k->LabCorrSlow1},
                                         {k->LabCorrFast0, k->ImageCorrFast0, k->LabCorrFast1},
                                         {e->LabOxigen0, e->ImageOxigen0, e->LabOxigen1}};
    statusbar::ShowSecondBank(banks, b[1], 4);
    // 16.6 BAF temperatures.
    if (dm.HasBafPanel()) {
        const bool fahrenheit = dm.TemperatureUnitUser() == muFahrenheit;
        SetText(TabCambio->TAriaObdBaf, BafTemperatureText(b[11], b[12], notAvailable, fahrenheit));
        SetText(TabCambio->TMotoreObdBaf, BafTemperatureText(b[13], b[12], notAvailable, fahrenheit));
    }
}

void TFormConfig::LiveTickFlexFuel(ecu::EcuLink *link)
{
    // 17. Flex fuel: parameter 183 from the ECU.
    statusbar::ShowFlexFuel(m_dm, link, TabFlexFuel->LabFlexFuel, NotAvailableText());
}

void TFormConfig::LiveTickFaultIcon()
{
    // 18. Fault icon.
    statusbar::ShowFaultIcon(m_dm, ImageError);
}

void TFormConfig::LiveTickAutocalStatus(ecu::EcuLink *link)
{
    TStreamDati &dm = m_dm;
    // 19. Autocalibration status.
    // A failed read counts as no link: phase 0, and the packet's old
    // contents are never taken for new ones.
    int phase = 0;
    AutocalStatusPacket.length = 0;
    if (link) {
        std::array<uint8_t, 52> reply{};
        int32_t length = int32_t(reply.size());
        if (link->ReadPacket(3, reply.data(), &length) && link->GetStatus() == ecu::kStatusOk && length >= 7) {
            AutocalStatusPacket.data = reply;
            AutocalStatusPacket.length = std::min<int32_t>(length, int32_t(reply.size()));
            for (size_t i = 0; i < AutocalStatus.size(); ++i)
                AutocalStatus[i] = reply[i];
            phase = reply[6];
        }
    }
    TTabAutocalibrazione *a = TabAutocalibrazione;
    const TAutocalPhaseRule rule = AutocalPhaseRule(phase);
    if (rule.readKMap)
        dm.ReadAutocalCounts();
    if (phase != AutocalPhase) {
        AutocalPhase = phase;
        if (rule.textId >= 0)
            a->PanelStatoAutocalibrazione->SetCaption(MessageText(rule.textId));
        if (rule.showKMapOnChange) {
            a->PanelMappaKAutocal->show();
            a->PanelParamAutocal->hide();
            a->PanelPetrolMap->hide();
            a->PanelPetrolNum->hide();
            LayoutMapGridWithAxis(a->DrawGridKAutocal, a->PanelLabelMappaKAutocal, dm.GetKMapColCount() + 1,
                                  dm.GetKMapRowCount() + 1);
        }
        if (rule.endButtonOnChange != TTriState::Keep)
            a->ButtonAdAutocalEnd->setEnabled(rule.endButtonOnChange == TTriState::On);
    }
    if (rule.endButtonEveryTime != TTriState::Keep)
        a->ButtonAdAutocalEnd->setEnabled(rule.endButtonEveryTime == TTriState::On);
    if (rule.readPetrolMaps) {
        dm.ReadPetrolMaps();
        if (ActivePage() == TabAutocalibrazione) {
            a->DrawGridPetrolMap->update();
            a->DrawGridPetrolNum->update();
        }
    }
    if (rule.readKMap) {
        for (int row = 0; row < 12; ++row)
            dm.ReadKMapRow(row);
        a->DrawGridKAutocal->update();
        TabKCoefficienti->DrawGridK->update();
    }
    if (rule.overlayButton != TTriState::Keep)
        SetShown(a->ButtonAutocalOverlay, rule.overlayButton == TTriState::On);
}

void TFormConfig::ShowObdConnectionType(bool show)
{
    statusbar::ShowObdConnectionType(m_dm, TabAutoTar->LabelCurrObdConnectionType,
                                     TabAutoTar->LabelCurrObdConnectionTypeResult, TabAutoTar->ComboTipoObd, show);
}

void TFormConfig::ResetSequenceAcquisition()
{
    Dialogs().setBusyCursor(false);
    TTabCambio *p = TabCambio;
    SetShown(p->EditRpmTachimetro, false);
    SetShown(p->LabelRpmTachimetro, false);
    p->ButtonSequenceAcquisition->setText(MessageText(1006));
    p->ButtonSequenceAcquisition->setProperty("Tag", 0);
    SetShown(p->LabelStatusInjAcq, false);
    SetShown(p->LabelStatoAcquisizioneSequenzaIniezione, false);
}
