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
#include "LiveTickRules.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QevDrawGrid.h"
#include "QevLabel.h"
#include "QevPacketData.h"
#include "Shape.h"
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
#include "WinColor.h"
#include "Windows1252.h"
#include "iodata.h"

namespace {

using namespace livetick;

QColor bgr(uint32_t c)
{
    return QColor::fromRgb(qev::winColorToRgb(c));
}

void setShown(QWidget *w, bool shown)
{
    if (w && w->isHidden() == shown)
        w->setVisible(shown);
}

void setText(QLabel *l, const QString &text)
{
    if (l && l->text() != text)
        l->setText(text);
}

// A tick's link: the connection's link object when it is connected.
ecu::EcuLink *connectedLink(TStreamDati &dm)
{
    TQevConnection *c = dm.QevConnection();
    ecu::EcuLink *link = c ? c->Link() : nullptr;
    return link && link->IsConnected() ? link : nullptr;
}

// How many ticks a refused write of the lambda thresholds is tried again.
constexpr int kLambdaThresholdAttempts = 20;

}  // namespace

void TFormConfig::ShowLinkState(bool up)
{
    if (up == !LinkDownShown)
        return;
    LinkDownShown = !up;
    // The live values (labels of the live packet) show their fixed text
    // while the link is down.
    for (TQevLabel *l : findChildren<TQevLabel *>())
        if (TQevSerialData::IsPacketData(l->Value()))
            l->SetForceFixedText(!up);
    // Said once, when a link the program wanted is lost (not when offline).
    if (!up && m_dm.LinkLost()) {
        const QString text = m_dm.MessDllErrReply.isEmpty() ? QStringLiteral("No reply from the ECU")
                                                            : m_dm.MessDllErrReply + QStringLiteral(" 2.");
        Dialogs().messageBox(text, windowTitle(), qev::MsgIcon::Error, qev::BtnOk);
    }
}

void TFormConfig::TimerDatiTimer()
{
    // Never nested (a modal box inside a tick lets the event loop run), and
    // nothing while the screen is hidden.
    if (LiveTickRunning)
        return;
    if (!isVisible()) {
        TimerDati->stop();
        return;
    }
    LiveTickRunning = true;
    struct TRunning {
        bool &flag;
        ~TRunning() { flag = false; }
    } running{LiveTickRunning};

    TConfigPageBase *page = ActivePage();

    // 1.
    TimerDati->stop();
    m_dm.TimerRefreshTimer();
    ++LiveTickCounter;
    ecu::EcuLink *link = connectedLink(m_dm);
    const int model = m_dm.GetEcuModelCode();

    // 2.
    LiveRpm = uint32_t(std::max(0, m_dm.Giri->GetRoundedUserValue()));
    LiveLambda1 = m_dm.ValoreLambda->GetUserValue();
    LiveLambda2 = m_dm.ValoreLambda2->GetUserValue();
    LiveZonaFiltro = m_dm.ZonaFiltro->GetRoundedUserValue();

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
    link = connectedLink(m_dm);

    // 16. OBD status.
    if (page == TabKCoefficienti || page == TabEmissioni || page == TabCambio || LiveTickCounter % 6 == 0)
        LiveTickObdStatus(link, model);
    // 17.
    if (page == TabFlexFuel)
        LiveTickFlexFuel(link);
    // 18.
    if (LiveTickCounter % 20 == 0)
        LiveTickFaultIcon();
    // 19.
    if (page == TabAutocalibrazione && LiveTickCounter % 40 == 0)
        LiveTickAutocalStatus(link);

    // 20. What the tick invalidated is painted when the tick returns to the
    //     event loop (only that: never the whole screen).
    if (LiveTickCounter >= 100)
        LiveTickCounter = 0;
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
    TStreamDati &dm = m_dm;
    // 3. Petrol contributions.
    if (leds) {
        const TPetrolLed led = PetrolContributionLed(LiveZonaFiltro);
        setShown(LedContributiBenzinaRosso, led == TPetrolLed::Red);
        setShown(LedContributiBenzinaGiallo, led == TPetrolLed::Yellow);
        setShown(LedContributiBenzinaGrigio, led == TPetrolLed::Grey);
    }

    // 4. Extra petrol injections: a marker on the chart when they start.
    LiveFlagStatus1 = dm.FlagStatus1->GetRoundedUserValue();
    if (((LiveFlagStatus1 ^ LastStatusFlags) & 0x01) && leds) {
        if (LiveFlagStatus1 & 0x01) {
            setShown(LedExtraIniettateBenzinaVerde, true);
            setShown(LedExtraIniettateBenzinaGrigio, false);
            NotifyScopeEcuEvent();
            if (dm.GetGeneralFlag2(0)) {
                setShown(LedFiltroExtraIniettateVerde, true);
                setShown(LedFiltroExtraIniettateGrigio, false);
            }
        } else {
            setShown(LedExtraIniettateBenzinaGrigio, true);
            setShown(LedFiltroExtraIniettateGrigio, true);
            setShown(LedExtraIniettateBenzinaVerde, false);
            setShown(LedFiltroExtraIniettateVerde, false);
        }
    }
    LastStatusFlags = LiveFlagStatus1;

    // 5. Enrichment filter: a marker on every change.
    const uint8_t enrichment = uint8_t(LiveZonaFiltro & 0x01);
    if (leds) {
        setShown(LedFiltroArricchimentiVerde, enrichment);
        setShown(LedFiltroArricchimentiGrigio, !enrichment);
        if (enrichment && enrichment != PrevEnrichmentFilter)
            NotifyScopeEcuEvent();
    }
    PrevEnrichmentFilter = enrichment;
}

void TFormConfig::LiveTickStatusBar(int model, ecu::EcuLink *link)
{
    TStreamDati &dm = m_dm;
    // 6.
    LiveLevel = uint32_t(std::max(0, dm.Livello->GetRoundedUserValue()));
    LivePressure = dm.ValorePressione->GetUserValue();
    LiveManifoldPressure = dm.ValorePressioneColl->GetUserValue();

    // A lost link shows at once: no live value stays as if it were current.
    ShowLinkState(link != nullptr);

    // 7. Lambda values: the fixed text for a probe the ECU has not got.
    const bool kinds = dm.LambdaKindsPresent();
    RtLabelLambda->SetForceFixedText((kinds && !dm.HasLambdaProbe(1)) || model == 93 || !link);
    RtLabelLambda2->SetForceFixedText((kinds && !dm.HasLambdaProbe(2)) || !link);

    // 8, 9.
    setText(LabLivello, QString::number(LiveLevel));
    if (TempSensorEditing && TabTemp && TabTemp->DrawGridTemp && focusWidget() == TabTemp->DrawGridTemp)
        TabTemp->DrawGridTemp->update();

    // 10, 11.
    ShowStatusIndicators();

    // 12. Tank gauge.
    {
        std::array<uint32_t, 4> thresholds{};
        for (int k = 0; k < 4; ++k)
            thresholds[size_t(k)] = uint32_t(dm.GetLevelThreshold(k));
        const TTankGauge g = TankGauge(LiveFlagStatus1, LiveLevel, thresholds, dm.IsLevelSensorInverted());
        QLabel *quarters[] = {ImageUnQuarto, ImageDueQuarti, ImageTreQuarti, ImageQuattroQuarti};
        for (size_t k = 0; k < 4; ++k)
            setShown(quarters[k], g.quarters[k]);
        setShown(ImageRiserva, g.reserve);
    }

    // 13. Gas pressure sensor.
    {
        const TPersonalisation &pers = dm.Personalisation();
        const TSensorName name = PressureSensorName(dm.GetSensorCalibration(4), dm.GetSensorCalibration(5),
                                                    pers.IsPersFeatureEnabled(pers.GetPersCodeMask1000()));
        setText(LabelPressSensor, name.textId >= 0 ? MessageText(name.textId) : name.text);
        QPalette pal = LabelPressSensor->palette();
        if (pal.color(QPalette::WindowText) != bgr(InterfaceColour)) {
            pal.setColor(QPalette::WindowText, bgr(InterfaceColour));
            LabelPressSensor->setPalette(pal);
        }
    }
}

void TFormConfig::ShowStatusIndicators()
{
    TStreamDati &dm = m_dm;
    const bool kinds = dm.LambdaKindsPresent();
    // 10. Lambda captions: green when the probe reads the good side.
    {
        const double reference = dm.GetParamValue(5);
        const bool above = dm.GetLambdaTypeBit0();
        const struct {
            TQevLabel *label;
            int probe;
            double volts;
            int statusBit;
        } probes[] = {{RtLabelLambda, 1, LiveLambda1, 0x20}, {RtLabelLambda2, 2, LiveLambda2, 0x40}};
        for (const auto &p : probes) {
            TChildLabel *caption = p.label->ChildLabel();
            if (!caption)
                continue;
            const TLambdaCaption c =
                LambdaCaption(kinds, kinds && dm.HasLambdaProbe(p.probe), kinds ? dm.GetLambdaProbeType(p.probe) : 0,
                              p.volts, reference, above, (LiveFlagStatus1 & p.statusBit) != 0);
            QPalette pal = caption->palette();
            if (pal.color(QPalette::Window) != bgr(c.colour) || !caption->autoFillBackground()) {
                // The caption paints its own background in the probe's colour.
                caption->setAttribute(Qt::WA_TranslucentBackground, false);
                caption->setAttribute(Qt::WA_NoSystemBackground, false);
                caption->setAutoFillBackground(true);
                pal.setColor(QPalette::Window, bgr(c.colour));
                // Readable on the probe's colour: white on green or red.
                pal.setColor(QPalette::WindowText, c.colour == kColourAbsent ? Qt::black : Qt::white);
                caption->setPalette(pal);
            }
            caption->setEnabled(c.enabled);
        }
    }

    // 11.
    setShown(LabCutoff, LiveFlagStatus1 & 0x04);
    setShown(ImageGasFuel, LiveFlagStatus1 & 0x10);
    setShown(ImagePetrolFuel, !(LiveFlagStatus1 & 0x10));
}

void TFormConfig::LiveTickLambdaThresholds()
{
    TStreamDati &dm = m_dm;
    // The lambda thresholds of a new probe kind (set by the LAMBDA page).
    if (LambdaThresholdsPending) {
        ++LambdaThresholdsTicks;
        const bool applied = dm.ApplyLambdaTypeThresholds();
        if (applied || LambdaThresholdsTicks >= kLambdaThresholdAttempts) {
            // A write the ECU keeps refusing ends the attempts: the edits show
            // what the image holds and keep their greyed (stale) look.
            const struct {
                TNumericEdit *edit;
                int param;
            } edits[] = {{TabLambda->EditRifLambda, 5},       {TabLambda->EditRifSupFredda, 8},
                         {TabLambda->EditRifInfFredda, 9},    {TabLambda->EditRifSupCalda, 10},
                         {TabLambda->EditRifInfCalda, 11},    {TabEmissioni->EditLambdaOffset, 176},
                         {TabEmissioni->EditLivEmulAlto, 71}, {TabEmissioni->EditLivEmulBasso, 72}};
            for (const auto &e : edits) {
                if (!e.edit)
                    continue;
                if (applied) {
                    QPalette pal = e.edit->palette();
                    pal.setColor(QPalette::Base, QApplication::palette(e.edit).color(QPalette::Base));
                    e.edit->setPalette(pal);
                }
                e.edit->SetValue(dm.GetParamValue(e.param));
            }
            LambdaThresholdsPending = false;
        }
    }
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
        setText(TabEmissioni->LabLambdaMax, FixedText(dm.ValoreLambdaMax->GetUserValue(), 2));
    } else if (page == TabCambio) {
        // 15.
        LiveTickSequencePoll(link);
    } else if (page == TabVariatore) {
        UpdateVariatorCell();
    } else if (page == TabFiltroBenzina) {
        UpdateFilterWorkingPoint();
    } else if (page == TabAutoTar) {
        UpdateCorrectionZoneMarker();
        setShown(TabAutoTar->ShapeArricchimentoOn, LiveZonaFiltro & 0x01);
    } else if (page == TabBenzina) {
        const uint32_t colour = (LiveZonaFiltro & 0x08) ? 0x261FE1u : (LiveZonaFiltro & 0x10) ? 0x00FFFFu : 0xC0C0C0u;
        TabBenzina->ShapeBenzina->SetBrushColor(bgr(colour));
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
            setShown(TabCambio->LabelRpmTachimetro, false);
            setShown(TabCambio->EditRpmTachimetro, false);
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
    ObdStatusPacket.data.fill(0);
    for (size_t i = 11; i <= 14; ++i)
        ObdStatusPacket.data[i] = 0xFF;
    ObdStatusPacket.length = 0;
    if (link) {
        std::array<uint8_t, 50> reply{};
        int32_t length = int32_t(reply.size());
        const bool ok = link->ReadPacket(8, reply.data(), &length) && link->GetStatus() == ecu::kStatusOk;
        // Only the bytes that came: a short reply leaves the rest unavailable.
        ObdStatusPacket.length = ok ? std::clamp<int32_t>(length, 0, int32_t(reply.size())) : 0;
        std::copy_n(reply.begin(), ObdStatusPacket.length, ObdStatusPacket.data.begin());
    }
    const auto &b = ObdStatusPacket.data;
    // 16.2 Icons.
    const bool blinkTick = LiveTickCounter % 6 == 0;
    if (link && ObdIconsModel(model, dm.GetEcuSubVersion())) {
        const TObdIcons icons = ObdIcons(b[10], !ImageObdInfo->isHidden(), blinkTick);
        setShown(ImageObdError, icons.error);
        setShown(ImageObdInfo, icons.info);
        setShown(ImageObdOk, icons.ok);
        setShown(ImageObdKo, icons.ko);
        setShown(TabCambio->PanelBafTempObd, icons.bafTemperatures);
        ShowObdConnectionType(true);
    } else {
        // Without a link no OBD state is known: only the "no OBD" icon
        // stays (none at all for model 93).
        setShown(ImageObdKo, model != 93);
        if (model == 93)
            setShown(LabelStatusObd, false);
        setShown(ImageObdOk, false);
        setShown(ImageObdInfo, false);
        setShown(ImageObdError, false);
        setShown(TabCambio->PanelBafTempObd, false);
        ShowObdConnectionType(false);
    }
    // 16.3 Open loop.
    QLabel *openLoop = TabKCoefficienti->LabelOpenLoop;
    setShown(openLoop, OpenLoopShown(b[2]));
    openLoop->setEnabled(OpenLoopEnabled(b[2]));
    // 16.4 Corrections and O2 voltages.
    TTabKCoefficienti *k = TabKCoefficienti;
    TTabEmissioni *e = TabEmissioni;
    const struct {
        QLabel *label;
        size_t availability, value;
        uint8_t bit;
        bool voltage;
    } values[] = {{k->LabCorrSlow0, 0, 5, 0x04, false}, {k->LabCorrFast0, 0, 4, 0x02, false},
                  {e->LabOxigen0, 0, 8, 0x08, true},    {k->LabCorrSlow1, 1, 7, 0x04, false},
                  {k->LabCorrFast1, 1, 6, 0x02, false}, {e->LabOxigen1, 1, 9, 0x08, true}};
    for (const auto &v : values) {
        const bool available = b[v.availability] & v.bit;
        setText(v.label, !available  ? notAvailable
                         : v.voltage ? ObdVoltageText(b[v.value])
                                     : ObdCorrectionText(b[v.value]));
    }
    // 16.5 The second bank.
    const bool twoBanks = b[1] & 0x0E;
    const struct {
        QLabel *bank1, *picture, *bank2;
    } banks[] = {{k->LabCorrSlow0, k->ImageCorrSlow0, k->LabCorrSlow1},
                 {k->LabCorrFast0, k->ImageCorrFast0, k->LabCorrFast1},
                 {e->LabOxigen0, e->ImageOxigen0, e->LabOxigen1}};
    for (const auto &bank : banks) {
        setShown(bank.bank2, twoBanks);
        setShown(bank.picture, twoBanks);
        // Beside its bank picture (where the page lays it), else in the
        // second bank's place.
        const int left = twoBanks ? bank.picture->x() + bank.picture->width() + 4 : bank.bank2->x();
        if (bank.bank1->x() != left)
            bank.bank1->move(left, bank.bank1->y());
    }
    // 16.6 BAF temperatures.
    if (dm.HasBafPanel()) {
        const bool fahrenheit = dm.TemperatureUnitUser() == muFahrenheit;
        setText(TabCambio->TAriaObdBaf, BafTemperatureText(b[11], b[12], notAvailable, fahrenheit));
        setText(TabCambio->TMotoreObdBaf, BafTemperatureText(b[13], b[12], notAvailable, fahrenheit));
    }
}

void TFormConfig::LiveTickFlexFuel(ecu::EcuLink *link)
{
    // 17. Flex fuel: parameter 183 from the ECU. A failed read, or an ECU
    //     without the parameter, shows the not-available text, never 0.
    QString text = NotAvailableText();
    if (link) {
        const uint32_t code = uint32_t(m_dm.Personalisation().paramCodes().ParamCodeTable[183]);
        int32_t value = 0;
        if (link->ReadValue(code | ecu::kDescSigned, &value, 1) && link->GetStatus() == ecu::kStatusOk)
            text = QString::number(int(int8_t(value & 0xFF)));
    }
    setText(TabFlexFuel->LabFlexFuel, text);
}

void TFormConfig::LiveTickFaultIcon()
{
    // 18. Fault icon.
    bool fault = false;
    for (int i = 0; i < 5 && !fault; ++i)
        fault = m_dm.GetDiagnosisByte(i, 1) != 0;
    setShown(ImageError, fault);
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
        setShown(a->ButtonAutocalOverlay, rule.overlayButton == TTriState::On);
}

void TFormConfig::ShowObdConnectionType(bool show)
{
    if (!m_dm.HasObdConnectionTypeReadout())
        return;
    TTabAutoTar *p = TabAutoTar;
    setShown(p->LabelCurrObdConnectionType, show);
    setShown(p->LabelCurrObdConnectionTypeResult, show);
    if (!show || m_dm.ObdLatch()) {
        // A recognised type is therefore asked again on every other call.
        m_dm.SetObdLatch(false);
        return;
    }
    ecu::EcuLink *link = connectedLink(m_dm);
    int type = -1;  // not asked, or the command failed: not recognised
    if (link) {
        const uint8_t t = m_dm.ReadObdConnectionType();
        if (link->GetStatus() == ecu::kStatusOk)
            type = t;
    }
    const TObdTypeItem item = ObdTypeItem(type);
    QString text = p->ComboTipoObd->itemText(item.item);
    if (item.secondItem >= 0)
        text += QLatin1Char('/') + p->ComboTipoObd->itemText(item.secondItem);
    setText(p->LabelCurrObdConnectionTypeResult, text);
    m_dm.SetObdLatch(item.recognised);
}

void TFormConfig::ResetSequenceAcquisition()
{
    Dialogs().setBusyCursor(false);
    TTabCambio *p = TabCambio;
    setShown(p->EditRpmTachimetro, false);
    setShown(p->LabelRpmTachimetro, false);
    p->ButtonSequenceAcquisition->setText(MessageText(1006));
    p->ButtonSequenceAcquisition->setProperty("Tag", 0);
    setShown(p->LabelStatusInjAcq, false);
    setShown(p->LabelStatoAcquisizioneSequenzaIniezione, false);
}
