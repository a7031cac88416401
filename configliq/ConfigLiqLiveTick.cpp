// The liquid-injection screen's live refresh: TimerDati's tick. Every 50 ms
// it has the data module read the live packet, keeps the screen's snapshot,
// drives the status bar's lights, pictures and texts, moves the working
// point of the page showing, reads the OBD status packet (every tick on
// MAPPA and CAMBIO, every sixth elsewhere), flex fuel and the fault bytes.
// The decisions shared with the vehicle screen are LiveTickRules.h's, the
// cell searches CellLimits.h's. A tick invalidates only what changed.
#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <algorithm>

#include "CellLimits.h"
#include "ChildLabel.h"
#include "ConfigLiqInj.h"
#include "KeyComboBox.h"
#include "LiqLiveRules.h"
#include "LiveTickRules.h"
#include "NumericEdit.h"
#include "PageHandlers.h"
#include "PageKit.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QevDrawGrid.h"
#include "QevGrid.h"
#include "QevLabel.h"
#include "QevPacketData.h"
#include "Shape.h"
#include "iodata.h"

namespace {

using namespace livetick;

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
// Half the side of the filter map's marker square.
constexpr int kMarkerHalf = 8;

}  // namespace

QString TFormConfigLiqInj::NotAvailableText() const
{
    const QString t = UnitText(SlotNotAvailable);
    return t.isEmpty() ? QStringLiteral("n.d.") : t;
}

void TFormConfigLiqInj::NotifyScopeEcuEvent()
{
    pagehandlers::NotifyScopeEcuEvent(m_dm);
}

void TFormConfigLiqInj::TimerDatiTimer()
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
    liq::TLiqPageBase *page = ActivePage();

    // 1.
    TimerDati->stop();
    m_dm.TimerRefreshTimer();
    ++LiveTickCounter;
    const int model = m_dm.GetEcuModelCode();

    // 2.
    LiveRpm = uint32_t(std::max(0, m_dm.Giri->GetRoundedUserValue()));
    LiveLambda1 = m_dm.ValoreLambda->GetUserValue();
    LiveLambda2 = m_dm.ValoreLambda2->GetUserValue();
    LiveZonaFiltro = m_dm.ZonaFiltro->GetRoundedUserValue();

    // 3-5.
    liveTickLights(m_dm.AreLiveLedsEnabled());
    // 6-11.
    liveTickStatusBar();
    // 12.
    liveTickLambdaThresholds();

    // 13. The page showing.
    if (page == TabCambio)
        UpdateChangeoverDelayWorkingPoint();
    else if (page == TabCorrezioni)
        UpdateColdCrankingWorkingPoint();
    else if (page == TabFiltroBenzina)
        UpdateFilterMapWorkingPoint();
    else if (page == TabAutoTar)
        setShown(TabAutoTar->ShapeArricchimentoOn, LiveZonaFiltro & 0x01);

    // 14.
    if (page == TabKCoefficienti || page == TabCambio || LiveTickCounter % 6 == 0)
        liveTickObdStatus(model);
    // 15.
    if (page == TabFlexFuel)
        liveTickFlexFuel();
    // 16.
    if (LiveTickCounter % 20 == 0)
        liveTickFaultIcon();
    // 17.
    if (LiveTickCounter > 99)
        LiveTickCounter = 0;
    // 18. What the tick invalidated is painted when it returns to the event
    //     loop; a box of the tick may have closed the screen.
    if (isVisible())
        TimerDati->start();
}

void TFormConfigLiqInj::liveTickLights(bool leds)
{
    // 3. Petrol contributions.
    if (leds) {
        const TPetrolLed led = PetrolContributionLed(LiveZonaFiltro);
        setShown(LedContributiBenzinaRosso, led == TPetrolLed::Red);
        setShown(LedContributiBenzinaGiallo, led == TPetrolLed::Yellow);
        setShown(LedContributiBenzinaGrigio, led == TPetrolLed::Grey);
    }
    // 4. Extra petrol injections: an ECU-event marker when they start.
    LiveFlagStatus1 = m_dm.FlagStatus1->GetRoundedUserValue();
    if (((LiveFlagStatus1 ^ LastStatusFlags) & 0x01) && leds) {
        if (LiveFlagStatus1 & 0x01) {
            setShown(LedExtraIniettateBenzinaVerde, true);
            setShown(LedExtraIniettateBenzinaGrigio, false);
            NotifyScopeEcuEvent();
            if (m_dm.GetGeneralFlag2(0)) {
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
    // 5. Enrichment filter.
    const uint8_t enrichment = uint8_t(LiveZonaFiltro & 0x01);
    if (leds) {
        setShown(LedFiltroArricchimentiVerde, enrichment);
        setShown(LedFiltroArricchimentiGrigio, !enrichment);
        if (enrichment && !PrevEnrichmentFilter)
            NotifyScopeEcuEvent();
    }
    PrevEnrichmentFilter = enrichment;
}

void TFormConfigLiqInj::liveTickStatusBar()
{
    TStreamDati &dm = m_dm;
    // 6.
    LiveLevel = uint32_t(std::max(0, dm.Livello->GetRoundedUserValue()));
    LivePressure = dm.ValorePressione->GetRoundedUserValue();
    LiveManifoldPressure = dm.ValorePressioneColl->GetRoundedUserValue();
    LiveGasCorrection = dm.CorrGas->GetRoundedUserValue();
    LiveReducerTemp = dm.TempRid->GetRoundedUserValue();
    setText(LabLivello, QString::number(LiveLevel));
    // 7.
    if (TempSensorEditing && focusWidget() == TabSensore->DrawGridTemp)
        TabSensore->DrawGridTemp->update();

    // 8. Lambda captions: green when the probe reads the good side.
    const bool kinds = dm.LambdaKindsPresent();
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
        if (pal.color(QPalette::Window) != pagekit::colour(c.colour) || !caption->autoFillBackground()) {
            caption->setAttribute(Qt::WA_TranslucentBackground, false);
            caption->setAttribute(Qt::WA_NoSystemBackground, false);
            caption->setAutoFillBackground(true);
            pal.setColor(QPalette::Window, pagekit::colour(c.colour));
            pal.setColor(QPalette::WindowText, c.colour == kColourAbsent ? Qt::black : Qt::white);
            caption->setPalette(pal);
        }
        if (caption->isEnabled() != c.enabled)
            caption->setEnabled(c.enabled);
    }

    // 9.
    setShown(LabCutoff, LiveFlagStatus1 & 0x04);
    setShown(ImageGasFuel, LiveFlagStatus1 & 0x10);
    setShown(ImagePetrolFuel, !(LiveFlagStatus1 & 0x10));

    // 10. Tank gauge.
    std::array<uint32_t, 4> thresholds{};
    for (int k = 0; k < 4; ++k)
        thresholds[size_t(k)] = uint32_t(dm.GetLevelThreshold(k));
    const TTankGauge g = TankGauge(LiveFlagStatus1, LiveLevel, thresholds, dm.IsLevelSensorInverted());
    QLabel *quarters[] = {ImageUnQuarto, ImageDueQuarti, ImageTreQuarti, ImageQuattroQuarti};
    for (size_t k = 0; k < 4; ++k)
        setShown(quarters[k], g.quarters[k]);
    setShown(ImageRiserva, g.reserve);

    // 11. Gas pressure sensor.
    const TPersonalisation &pers = dm.Personalisation();
    const TSensorName name = PressureSensorName(dm.GetSensorCalibration(4), dm.GetSensorCalibration(5),
                                                pers.IsPersFeatureEnabled(pers.GetPersCodeMask1000()));
    QString sensor = name.text;
    if (name.textId >= 0) {
        static constexpr struct {
            int textId, slot;
        } sensorSlots[] = {{517, 47}, {518, 48}, {596, 49}, {519, 50}, {980, 51}, {981, 52}};
        for (const auto &s : sensorSlots)
            if (s.textId == name.textId)
                sensor = UnitText(s.slot);
    }
    setText(LabelPressSensor, sensor);
    QPalette pal = LabelPressSensor->palette();
    if (pal.color(QPalette::WindowText) != pagekit::colour(InterfaceColour)) {
        pal.setColor(QPalette::WindowText, pagekit::colour(InterfaceColour));
        LabelPressSensor->setPalette(pal);
    }
}

void TFormConfigLiqInj::liveTickLambdaThresholds()
{
    // 12. The thresholds of a new probe kind (the LAMBDA page's). A write the
    //     ECU keeps refusing ends the attempts: the edits show the image.
    if (!LambdaThresholdsPending)
        return;
    ++LambdaThresholdsTicks;
    const bool applied = m_dm.ApplyLambdaTypeThresholds();
    if (!applied && LambdaThresholdsTicks < kLambdaThresholdAttempts)
        return;
    static constexpr struct {
        const char *name;
        int param;
    } edits[] = {{"EditRifLambda", 5},
                 {"EditRifSupFredda", 8},
                 {"EditRifInfFredda", 9},
                 {"EditRifSupCalda", 10},
                 {"EditRifInfCalda", 11}};
    for (const auto &e : edits) {
        TNumericEdit *edit = TabLambda->NumericEdit(QString::fromLatin1(e.name));
        if (!edit)
            continue;
        if (applied) {
            QPalette pal = edit->palette();
            pal.setColor(QPalette::Base, QApplication::palette(edit).color(QPalette::Base));
            edit->setPalette(pal);
        }
        edit->SetValue(m_dm.GetParamValue(e.param));
    }
    LambdaThresholdsPending = false;
    LambdaThresholdsTicks = 0;
}

void TFormConfigLiqInj::liveTickObdStatus(int model)
{
    const QString notAvailable = NotAvailableText();
    ecu::EcuLink *link = connectedLink(m_dm);
    // 1, 2. Read with the buffer's capacity; a short or failed read leaves
    //       the cleared bytes ("not available").
    auto &b = LiveInfoPacket.data;
    b.fill(0);
    for (size_t i = 11; i <= 14; ++i)
        b[i] = 0xFF;
    if (link) {
        std::array<uint8_t, 52> reply{};
        int32_t length = int32_t(reply.size());
        const bool ok = link->ReadPacket(8, reply.data(), &length) && link->GetStatus() == ecu::kStatusOk;
        LiveInfoPacket.length = ok ? std::clamp<int32_t>(length, 0, int32_t(reply.size())) : 0;
        std::copy_n(reply.begin(), LiveInfoPacket.length, b.begin());
    } else {
        LiveInfoPacket.length = 0;
    }
    // 4, 5. Icons.
    if (link && ObdIconsModel(model, m_dm.GetEcuSubVersion())) {
        const TObdIcons icons = ObdIcons(b[10], !ImageObdInfo->isHidden(), LiveTickCounter % 6 == 0);
        setShown(ImageObdError, icons.error);
        setShown(ImageObdInfo, icons.info);
        setShown(ImageObdOk, icons.ok);
        setShown(ImageObdKo, icons.ko);
        ShowObdConnectionType(true);
    } else {
        setShown(ImageObdKo, model != 93);
        if (model == 93)
            setShown(LabelStatusObd, false);
        setShown(ImageObdOk, false);
        setShown(ImageObdInfo, false);
        setShown(ImageObdError, false);
        ShowObdConnectionType(false);
    }
    // 6. Open loop.
    liq::TTabKCoefficienti *k = TabKCoefficienti;
    setShown(k->LabelOpenLoop, OpenLoopShown(b[2]));
    if (k->LabelOpenLoop->isEnabled() != OpenLoopEnabled(b[2]))
        k->LabelOpenLoop->setEnabled(OpenLoopEnabled(b[2]));
    // 7. Corrections.
    const struct {
        QLabel *label;
        size_t availability, value;
        uint8_t bit;
    } values[] = {{k->LabCorrSlow0, 0, 5, 0x04},
                  {k->LabCorrFast0, 0, 4, 0x02},
                  {k->LabCorrSlow1, 1, 7, 0x04},
                  {k->LabCorrFast1, 1, 6, 0x02}};
    for (const auto &v : values)
        setText(v.label, (b[v.availability] & v.bit) ? ObdCorrectionText(b[v.value]) : notAvailable);
    // 8. The second bank.
    const bool twoBanks = b[1] & 0x0E;
    const struct {
        QLabel *bank1, *picture, *bank2;
    } banks[] = {{k->LabCorrSlow0, k->ImageCorrSlow0, k->LabCorrSlow1},
                 {k->LabCorrFast0, k->ImageCorrFast0, k->LabCorrFast1}};
    for (const auto &bank : banks) {
        setShown(bank.bank2, twoBanks);
        setShown(bank.picture, twoBanks);
        const int left = twoBanks ? bank.picture->x() + bank.picture->width() + 2 : bank.bank2->x();
        if (bank.bank1->x() != left)
            bank.bank1->move(left, bank.bank1->y());
    }
}

void TFormConfigLiqInj::liveTickFlexFuel()
{
    // 15. Parameter 183 from the ECU; a failed read, or an ECU without it,
    //     shows the not-available text, never 0.
    QString text = NotAvailableText();
    if (ecu::EcuLink *link = connectedLink(m_dm)) {
        const uint32_t code = uint32_t(m_dm.Personalisation().paramCodes().ParamCodeTable[183]);
        int32_t value = 0;
        if (link->ReadValue(code | ecu::kDescSigned, &value, 1) && link->GetStatus() == ecu::kStatusOk)
            text = QString::number(int(int8_t(value & 0xFF)));
    }
    setText(TabFlexFuel->LabFlexFuel, text);
}

void TFormConfigLiqInj::liveTickFaultIcon()
{
    bool fault = false;
    for (int i = 0; i < 5 && !fault; ++i)
        fault = m_dm.GetDiagnosisByte(i, 1) != 0;
    setShown(ImageError, fault);
}

void TFormConfigLiqInj::ShowObdConnectionType(bool show)
{
    if (!m_dm.HasObdConnectionTypeReadout())
        return;
    liq::TTabAutoTar *p = TabAutoTar;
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

// ---- working points -------------------------------------------------------------

void TFormConfigLiqInj::ComputeKMapCellLimits()
{
    std::vector<uint32_t> rpm;
    for (int c = 0; c < m_dm.GetKMapColCount(); ++c)
        rpm.push_back(uint32_t(std::max(0, m_dm.GetRifGiriK(c))));
    KMapRpmLimits = cfglimits::ruleAInt(rpm, 1000);
    FilterPointPlaced = false;
}

void TFormConfigLiqInj::ComputeFilterMapCellLimits()
{
    std::vector<double> rows;
    for (int i = 0; i < 12; ++i)
        rows.push_back(m_dm.GetFilterRowTime(i));
    FilterMapLimits = cfglimits::ruleAReal(rows, 0.5);
    FilterPointPlaced = false;
}

namespace {

// Repaints a cell of a grid (nothing for a cell outside it).
void repaintCell(QevDrawGrid *grid, int col, int row)
{
    if (grid && col >= 0 && row >= 0 && col < grid->ColCount() && row < grid->RowCount())
        grid->update(grid->CellRect(col, row));
}

}  // namespace

void TFormConfigLiqInj::UpdateFilterMapWorkingPoint()
{
    liq::TTabFiltroBenzina *t = TabFiltroBenzina;
    const int cols = m_dm.GetKMapColCount(), rows = m_dm.GetKMapRowCount();
    // The limits follow the K map's size: searches are sized by what was built.
    if (KMapRpmLimits.size() != size_t(std::max(0, cols)) + 1) {
        ComputeKMapCellLimits();
        ComputeFilterMapCellLimits();
    }
    // 1.
    if (FilterPointPlaced && FilterPointRpm == LiveRpm && FilterPointPressure == LiveManifoldPressure &&
        FilterPointCols == cols && FilterPointRows == rows)
        return;
    const size_t rowCount =
        std::min(size_t(std::max(0, rows)), FilterMapLimits.empty() ? 0 : FilterMapLimits.size() - 1);
    if (KMapRpmLimits.size() < 2 || rowCount < 1)
        return;
    // 2. The old marker and cells.
    const QRect oldMarker(KMapMarkerX - kMarkerHalf, KMapMarkerY - kMarkerHalf, 2 * kMarkerHalf + 1,
                          2 * kMarkerHalf + 1);
    if (FilterPointPlaced) {
        t->DrawGridFiltro->update(oldMarker);
        repaintCell(t->DrawGridFiltro, FilterLiveCol + 1, FilterLiveRow + 1);
        repaintCell(t->DrawGridSgancio, FilterLiveCol + 1, 1);
    }
    FilterPointRpm = LiveRpm;
    FilterPointPressure = LiveManifoldPressure;
    FilterPointCols = cols;
    FilterPointRows = rows;
    // 3, 4.
    std::vector<int> rpm;
    for (int c = 0; c < cols; ++c)
        rpm.push_back(m_dm.GetRifGiriK(c));
    std::vector<double> press;
    for (size_t r = 0; r < rowCount; ++r)
        press.push_back(m_dm.GetFilterRowTime(int(r)));
    const std::vector<double> rowLimits(FilterMapLimits.begin(),
                                        FilterMapLimits.begin() + std::ptrdiff_t(rowCount) + 1);
    QevDrawGrid *grid = t->DrawGridFiltro;
    const liqlive::TFilterPoint p =
        liqlive::FilterPoint(KMapRpmLimits, rpm, rowLimits, press, double(LiveRpm), LiveManifoldPressure,
                             [grid](int c, int r) { return grid->CellRect(c + 1, r + 1); });
    FilterLiveCol = p.col;
    FilterLiveRow = p.row;
    KMapMarkerX = p.marker.x();
    KMapMarkerY = p.marker.y();
    FilterPointPlaced = true;
    // 5.
    grid->update(QRect(KMapMarkerX - kMarkerHalf, KMapMarkerY - kMarkerHalf, 2 * kMarkerHalf + 1, 2 * kMarkerHalf + 1));
    repaintCell(grid, FilterLiveCol + 1, FilterLiveRow + 1);
    repaintCell(t->DrawGridSgancio, FilterLiveCol + 1, 1);
}

void TFormConfigLiqInj::UpdateChangeoverDelayWorkingPoint()
{
    std::vector<int> b;
    for (int i = 0; i < 6; ++i)
        b.push_back(m_dm.GetRifTempCambio(i));
    const int col = liqlive::NearestColumn(b, liqlive::TableTemperature(LiveReducerTemp, connectedLink(m_dm)));
    if (col == ChangeoverDelayLiveCol)
        return;
    repaintCell(TabCambio->DrawGridRitardoCambio, ChangeoverDelayLiveCol, 0);
    ChangeoverDelayLiveCol = col;
    repaintCell(TabCambio->DrawGridRitardoCambio, col, 0);
}

void TFormConfigLiqInj::UpdateColdCrankingWorkingPoint()
{
    std::vector<int> b;
    for (int i = 0; i < 8; ++i)
        b.push_back(m_dm.GetRifColdCranking(i));
    const int col = liqlive::NearestColumn(b, liqlive::TableTemperature(LiveReducerTemp, connectedLink(m_dm)));
    if (col == ColdCrankingLiveCol)
        return;
    repaintCell(TabCorrezioni->GridColdCrankingFuelFactor, ColdCrankingLiveCol, 0);
    ColdCrankingLiveCol = col;
    repaintCell(TabCorrezioni->GridColdCrankingFuelFactor, col, 0);
}
