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
#include <utility>
#include <vector>

#include "AxisLimits.h"
#include "CellLimits.h"
#include "ChildLabel.h"
#include "ConfigLiqInj.h"
#include "KeyComboBox.h"
#include "LiqLiveRules.h"
#include "LiveTickGuard.h"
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
#include "StatusBarKit.h"
#include "iodata.h"

namespace {

using namespace livetick;

using statusbar::ConnectedLink;
using statusbar::SetShown;
using statusbar::SetText;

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
    // Never nested, and nothing while the screen is hidden.
    const TLiveTickGuard guard(State.LiveTickRunning, *this, *TimerDati);
    if (!guard)
        return;
    liq::TLiqPageBase *page = ActivePage();

    // 1. A lost link is tried again now and then, with the screen open.
    TimerDati->stop();
    m_dm.KeepLinkUp();
    m_dm.TimerRefreshTimer();
    ++State.LiveTickCounter;
    const int model = m_dm.GetEcuModelCode();

    // 2, 6. The live snapshot.
    statusbar::TakeLiveSnapshot(m_dm, State);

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
        SetShown(TabAutoTar->ShapeArricchimentoOn, State.LiveZonaFiltro & 0x01);

    // 14.
    if (page == TabKCoefficienti || page == TabCambio || State.LiveTickCounter % 6 == 0)
        liveTickObdStatus(model);
    // 15.
    if (page == TabFlexFuel)
        liveTickFlexFuel();
    // 16.
    if (State.LiveTickCounter % 20 == 0)
        liveTickFaultIcon();
    // 17.
    if (State.LiveTickCounter > 99)
        State.LiveTickCounter = 0;
    // 18. What the tick invalidated is painted when it returns to the event
    //     loop; a box of the tick may have closed the screen.
    if (isVisible())
        TimerDati->start();
}

void TFormConfigLiqInj::liveTickLights(bool leds)
{
    // 3-5. Petrol contributions, extra petrol injections and the enrichment
    //      filter: an ECU-event marker when either starts.
    statusbar::TickLights(*this, leds, m_dm.FlagStatus1->GetRoundedUserValue(), m_dm.GetGeneralFlag2(0));
}

void TFormConfigLiqInj::liveTickStatusBar()
{
    TStreamDati &dm = m_dm;
    // A lost link shows at once: no live value stays as if it were current.
    statusbar::ShowLinkState(*this, dm, Dialogs(), State, ConnectedLink(dm) != nullptr);
    // 6. The screen's own readings (the snapshot's are taken at step 2).
    LiveGasCorrection = dm.CorrGas->GetRoundedUserValue();
    LiveReducerTemp = dm.TempRid->GetRoundedUserValue();
    SetText(LabLivello, QString::number(State.LiveLevel));
    // 7.
    if (State.TempSensorEditing && focusWidget() == TabSensore->DrawGridTemp)
        TabSensore->DrawGridTemp->update();

    // 8. Lambda captions: green when the probe reads the good side.
    statusbar::ColourLambdaCaptions(dm, RtLabelLambda, RtLabelLambda2, State.LiveLambda1, State.LiveLambda2, State.LiveFlagStatus1);
    // 9.
    statusbar::ShowFuel(LabCutoff, ImageGasFuel, ImagePetrolFuel, State.LiveFlagStatus1);
    // 10. Tank gauge.
    statusbar::ShowTankGauge(dm, statusbar::TankOf(*this), State.LiveFlagStatus1, State.LiveLevel);
    // 11. Gas pressure sensor: the names are kept texts.
    statusbar::ShowPressureSensorName(dm, LabelPressSensor, InterfaceColour, [this](int textId) {
        static constexpr struct {
            int textId, slot;
        } sensorSlots[] = {{517, 47}, {518, 48}, {596, 49}, {519, 50}, {980, 51}, {981, 52}};
        for (const auto &s : sensorSlots)
            if (s.textId == textId)
                return UnitText(s.slot);
        return QString();
    });
}

void TFormConfigLiqInj::liveTickLambdaThresholds()
{
    // 12. The thresholds of a new probe kind (the LAMBDA page's).
    static constexpr struct {
        const char *name;
        int param;
    } names[] = {{"EditRifLambda", 5},
                 {"EditRifSupFredda", 8},
                 {"EditRifInfFredda", 9},
                 {"EditRifSupCalda", 10},
                 {"EditRifInfCalda", 11}};
    if (!State.LambdaThresholdsPending)
        return;
    std::vector<std::pair<TNumericEdit *, int>> edits;
    for (const auto &e : names)
        edits.emplace_back(TabLambda->NumericEdit(QString::fromLatin1(e.name)), e.param);
    statusbar::ApplyPendingLambdaThresholds(m_dm, State.LambdaThresholdsPending, State.LambdaThresholdsTicks,
                                            kLambdaThresholdAttempts, edits);
}

void TFormConfigLiqInj::liveTickObdStatus(int model)
{
    ecu::EcuLink *link = ConnectedLink(m_dm);
    // 1, 2. Read with the buffer's capacity; a short or failed read leaves
    //       the cleared bytes ("not available").
    auto &b = LiveInfoPacket.data;
    LiveInfoPacket.length = statusbar::ReadObdPacket(link, b, b.size());
    // 4, 5. Icons.
    const bool reported = link && ObdIconsModel(model, m_dm.GetEcuSubVersion());
    ShowObdConnectionType(statusbar::ShowObdBadges(statusbar::ObdBadgesOf(*this), LabelStatusObd, reported, model, b[10],
                                                   State.LiveTickCounter % 6 == 0));
    // 6. Open loop.
    liq::TTabKCoefficienti *k = TabKCoefficienti;
    statusbar::ShowOpenLoop(k->LabelOpenLoop, b[2]);
    // 7. Corrections.
    const statusbar::TObdValue values[] = {{k->LabCorrSlow0, 0, 5, 0x04, false},
                                           {k->LabCorrFast0, 0, 4, 0x02, false},
                                           {k->LabCorrSlow1, 1, 7, 0x04, false},
                                           {k->LabCorrFast1, 1, 6, 0x02, false}};
    statusbar::ShowObdValues(values, b, NotAvailableText());
    // 8. The second bank.
    const statusbar::TObdBank banks[] = {{k->LabCorrSlow0, k->ImageCorrSlow0, k->LabCorrSlow1},
                                         {k->LabCorrFast0, k->ImageCorrFast0, k->LabCorrFast1}};
    statusbar::ShowSecondBank(banks, b[1], 2);
}

void TFormConfigLiqInj::liveTickFlexFuel()
{
    // 15. Parameter 183 from the ECU.
    statusbar::ShowFlexFuel(m_dm, ConnectedLink(m_dm), TabFlexFuel->LabFlexFuel, NotAvailableText());
}

void TFormConfigLiqInj::liveTickFaultIcon()
{
    statusbar::ShowFaultIcon(m_dm, ImageError);
}

void TFormConfigLiqInj::ShowObdConnectionType(bool show)
{
    statusbar::ShowObdConnectionType(m_dm, TabAutoTar->LabelCurrObdConnectionType,
                                     TabAutoTar->LabelCurrObdConnectionTypeResult, TabAutoTar->ComboTipoObd, show);
}

// ---- working points -------------------------------------------------------------

void TFormConfigLiqInj::ComputeKMapCellLimits()
{
    KMapRpmLimits = cfglimits::kMapRpmLimits(m_dm);
    FilterPointPlaced = false;
}

void TFormConfigLiqInj::ComputeFilterMapCellLimits()
{
    FilterMapLimits = cfglimits::filterMapLimits(m_dm);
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
    if (FilterPointPlaced && FilterPointRpm == State.LiveRpm && FilterPointPressure == State.LiveManifoldPressure &&
        FilterPointCols == cols && FilterPointRows == rows)
        return;
    const size_t rowCount =
        std::min(size_t(std::max(0, rows)), FilterMapLimits.empty() ? 0 : FilterMapLimits.size() - 1);
    if (KMapRpmLimits.size() < 2 || rowCount < 1)
        return;
    // 2. The old marker and cells. The cells also before the first placing:
    //    the grids show the live cell from their first paint (the first cell).
    const QRect oldMarker(KMapMarkerX - kMarkerHalf, KMapMarkerY - kMarkerHalf, 2 * kMarkerHalf + 1,
                          2 * kMarkerHalf + 1);
    if (FilterPointPlaced)
        t->DrawGridFiltro->update(oldMarker);
    repaintCell(t->DrawGridFiltro, FilterLiveCol + 1, FilterLiveRow + 1);
    repaintCell(t->DrawGridSgancio, FilterLiveCol + 1, 1);
    FilterPointRpm = State.LiveRpm;
    FilterPointPressure = State.LiveManifoldPressure;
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
        liqlive::FilterPoint(KMapRpmLimits, rpm, rowLimits, press, double(State.LiveRpm), State.LiveManifoldPressure,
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
    const int col = liqlive::NearestColumn(b, liqlive::TableTemperature(LiveReducerTemp, ConnectedLink(m_dm)));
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
    const int col = liqlive::NearestColumn(b, liqlive::TableTemperature(LiveReducerTemp, ConnectedLink(m_dm)));
    if (col == ColdCrankingLiveCol)
        return;
    repaintCell(TabCorrezioni->GridColdCrankingFuelFactor, ColdCrankingLiveCol, 0);
    ColdCrankingLiveCol = col;
    repaintCell(TabCorrezioni->GridColdCrankingFuelFactor, col, 0);
}
