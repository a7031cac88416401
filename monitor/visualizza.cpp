/*
 * Keeps a window of live ECU values fresh from a timer tick. FormShow sets units, geometry and
 * marker and starts the timer; each TimerTimer pass tends the link, refreshes the data module,
 * draws live values or their absence, reads the OBD packet and starts the timer again. m_busy is
 * shared by the tick and the fuel switch, so neither works inside the other. m_closed keeps a tick
 * that is still running from restarting the timer after FormClose, which also ends a running
 * calibration before polling goes back to the data module.
 */
#include "visualizza.h"

#include <QCheckBox>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "ButtonImage.h"
#include "DiagnosiRules.h"
#include "Dialogs.h"
#include "EcuLink.h"
#include "FuelSwitch.h"
#include "GraficoScope.h"
#include "LiveTickRules.h"
#include "NumberFormat.h"
#include "PanelImage.h"
#include "QevConnection.h"
#include "QevPacketData.h"
#include "ScopeChart.h"
#include "ScreenKit.h"
#include "ScreenWindow.h"
#include "TabOrder.h"
#include "Translator.h"
#include "WinColor.h"
#include "WriteRow.h"
#include "iodata.h"

namespace {

using namespace screenkit;

// Runs for both lambda bars on each tick with a live link, so an unchanged colour returns early
// and spares a palette change and its repaint.
void setShapeColour(QLabel *s, const QColor &c)
{
    QPalette pal = s->palette();
    if (pal.color(QPalette::Window) == c)
        return;
    pal.setColor(QPalette::Window, c);
    s->setPalette(pal);
}

}  // namespace

// The signal goes out on the press, not on the release. Other buttons are left to QLabel.
void TVisualizzaImage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit clicked();
        return;
    }
    QLabel::mousePressEvent(event);
}

// Without a translator the result is an empty string, so captions go blank and the window still
// works.
QString TFormVisualizza::text(int id) const
{
    return m_dm.Translator() ? m_dm.Translator()->GetString(id) : QString();
}

// Checks both the connection and its link, so a true result lets TimerTimer use
// QevConnection()->Link() without testing either again.
bool TFormVisualizza::isConnected() const
{
    ecu::EcuLink *link = m_dm.QevConnection() ? m_dm.QevConnection()->Link() : nullptr;
    return link && link->IsConnected();
}

// Writes the default units along with the captions. ApplyMeasureUnits has to run afterwards: it
// replaces the pressure labels and m_tempSuffix where the user chose other units, and calling this
// method again undoes that.
void TFormVisualizza::TranslateTexts()
{
    setWindowTitle(text(229));
    ButtonExit->SetCaption(text(233));
    LabelLambda->setText(text(199));
    LabelLambda2->setText(text(230));
    LabelMap->setText(text(200));
    LabelPressione->setText(text(204));
    LabelVBatt->setText(text(1051));
    LabelPWM->setText(text(1092));
    LabelTIniez->setText(text(203));
    LabelTIniezBenz->setText(text(206));
    // Depends on PumpLayout, which must therefore be set before the texts are loaded.
    LabelTRid->setText(text(PumpLayout ? 209 : 545));
    LabelTGas->setText(text(546));
    LabelStatusObd->setText(text(704));
    LabelDimensionamento->setText(text(537));
    LabelGrandi->setText(text(552));
    LabelCorretti->setText(text(553));
    LabelPiccoli->setText(text(554));
    LabelCorrSlow->setText(text(623));
    LabelCorrFast->setText(text(624));
    LabelOxigen->setText(text(625));
    CheckCalibrazioneAvanzata->setText(text(902));
    LabelNota->setText(text(451));
    ButtonAvvia->SetCaption(text(702));
    // The unit strings are kept in members because the tick joins some of them to its values each
    // time.
    m_voltUnit = text(112);
    m_tempSuffix = text(113);
    m_pressureUnit = text(115);
    m_msUnit = text(117);
    m_notAvailable = text(118);
    LabelUnitaPressione->setText(m_pressureUnit);
    LabelUnitaMap->setText(m_pressureUnit);
    LabelUnitaVBatt->setText(m_voltUnit);
    LabelUnitOxigen->setText(m_voltUnit);
    LabelUnitaTIniez->setText(m_msUnit);
    LabelUnitaTIniezBenz->setText(m_msUnit);
}

// Works in one direction only: it replaces the bar and Celsius defaults and never puts them back,
// so those must already be in place.
void TFormVisualizza::ApplyMeasureUnits()
{
    if (m_dm.PressureUnitUser() != muBar) {
        LabelUnitaPressione->setText(text(1032));
        LabelUnitaMap->setText(text(1032));
    }
    if (m_dm.TemperatureUnitUser() != muCelsius) {
        m_tempSuffix = text(1031);
        ImageTRid->setVisible(false);
        ImageTGas->setVisible(false);
        ImageTRidFahrenheit->setVisible(true);
        ImageTGasFahrenheit->setVisible(!PumpLayout);
        // Puts the two columns in front of the Fahrenheit pictures, which could otherwise cover
        // them.
        ShapeTRid->raise();
        ShapeTGas->raise();
    }
}

// ---- show, paint, close ---------------------------------------------------------------

void TFormVisualizza::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Running FormShow for them would place the window anew over its owner.
    if (!event->spontaneous()) {
        FormShow();
        // The keyboard starts on the first control, in this window: the
        // window system leaves the keys with the window that opened it.
        qev::FocusFirstControl(this);
        activateWindow();
    }
}

void TFormVisualizza::FormShow()
{
    // Lets an instance that was closed be shown again; with the flag still set, every tick would
    // return at once.
    m_closed = false;
    for (QWidget *w : {static_cast<QWidget *>(ImageTGas), static_cast<QWidget *>(ShapeTGas),
                       static_cast<QWidget *>(LabelTGas), static_cast<QWidget *>(LabTGas)})
        w->setVisible(!PumpLayout);
    // Must come before ApplyMeasureUnits, which shows this picture again for a non-Celsius unit
    // without the pump layout.
    ImageTGasFahrenheit->setVisible(false);
    ApplyMeasureUnits();
    Timer->start();
    if (OwnerWindow) {
        // The owner's geometry is copied only when it is neither maximised nor full screen; in
        // those cases the state alone sets the size.
        setWindowState(OwnerWindow->windowState());
        if (!(OwnerWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            setGeometry(OwnerWindow->geometry());
    }
    placeNozzleMarker();
    if (ViewMode == 1)
        showCalibrationButtons();
    else
        ButtonExit->setEnabled(true);
    if (m_dm.IsScopeEnabled()) {
        ButtonOscilloscopio->SetCaption(text(915));
        ButtonOscilloscopio->setVisible(true);
    }
}

// Adds up the whole K map and lets NozzlePercent turn sum and map size into a percentage, which
// becomes the marker's x; its y stays. Negative cells count as 0, and a negative row or column
// count becomes 0, so the loops are skipped and the sum is 0.
void TFormVisualizza::placeNozzleMarker()
{
    const int rows = std::max(0, m_dm.GetKMapRowCount()), cols = std::max(0, m_dm.GetKMapColCount());
    uint64_t sum = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            sum += uint64_t(std::max(0, m_dm.GetKMapCell(r, c)));
    const int p = visualizza::NozzlePercent(sum, rows, cols);
    ShapePosUgelli->move(
        visualizza::NozzleMarkerLeft(p, ImageBarUgelli->x(), ImageBarUgelli->width(), ShapePosUgelli->width()),
        ShapePosUgelli->y());
}

void TFormVisualizza::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    FormPaint();
}

// Draws nothing itself. The flag makes the next live tick redraw the needle even when the rpm has
// not changed.
void TFormVisualizza::FormPaint() { RepaintFlag = true; }

void TFormVisualizza::closeEvent(QCloseEvent *event)
{
    FormClose();
    QWidget::closeEvent(event);
}

// Can be reached more than once; m_closed lets only the first call after a show do the work, so
// OnClosed is not called twice for one closing.
void TFormVisualizza::FormClose()
{
    if (m_closed)
        return;
    // Set before the calibration is stopped, so a tick still on the call stack finds it and leaves
    // the timer off.
    m_closed = true;
    Timer->stop();
    // A running calibration is stopped before the window goes.
    if (CalibrationState == autocal::csRunning) {
        dialogs().setBusyCursor(true);
        stopCalibrationAndReconnect();
        dialogs().setBusyCursor(false);
        CalibrationState = autocal::csIdle;
    }
    // The descriptor is put back before the timer is enabled, so polling resumes with the
    // identification descriptor.
    m_dm.SetPollDescriptor(m_dm.IdentificationDescriptor());
    m_dm.SetTimerIOEnabled(true);
    if (OnClosed)
        OnClosed();
}

// Goes through closeEvent, so FormClose runs just as it does for the window frame's close button.
void TFormVisualizza::ButtonExitClick() { close(); }

void TFormVisualizza::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // This event also comes on maximise and restore, hence the test for the minimised state.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        screenwindow::MinimizeApplication();
}

// ---- drawing -------------------------------------------------------------------------

void TFormVisualizza::DrawRpmNeedle(int rpm, bool draw)
{
    if (!draw)
        return;  // the needle is drawn on a fresh copy of the dial: nothing to erase
    // The pixmap detaches from m_dial when painting starts, so the stored dial stays without a
    // needle.
    QPixmap pm = m_dial;
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const visualizza::TNeedle n = visualizza::NeedlePoints(rpm);
    const QColor c = bgr(InterfaceColour);
    p.setPen(QPen(c, 1));
    p.setBrush(c);
    p.drawPolygon(n.triangle.data(), int(n.triangle.size()));
    p.drawEllipse(n.hub);
    // The painter has to let go of the pixmap before the label takes it.
    p.end();
    ImageGiri->setPixmap(pm);
    // showLiveValues compares the next rpm with this value to skip needless redraws.
    m_needleRpm = rpm;
    ++NeedleDraws;
}

// The column grows upwards from a fixed bottom edge: with bottom 200 and a height of 60, its top
// lies at 140. The height is worked out from Celsius whatever the user's unit; only the label's
// number takes the unit into account.
void TFormVisualizza::showThermometer(double celsius, QLabel *shapeLabel, QLabel *valueLabel, int bottom)
{
    const int h = visualizza::ThermometerHeight(celsius, FullThermometerHeight);
    shapeLabel->setGeometry(shapeLabel->x(), bottom - h, shapeLabel->width(), h);
    const bool fahrenheit = m_dm.TemperatureUnitUser() == muFahrenheit;
    valueLabel->setText(QString::number(visualizza::ThermometerLabelValue(celsius, fahrenheit)) + m_tempSuffix);
}

void TFormVisualizza::ShowReducerTemperature(double celsius) { showThermometer(celsius, ShapeTRid, LabTRid, m_ridBottom); }

void TFormVisualizza::ShowGasTemperature(double celsius) { showThermometer(celsius, ShapeTGas, LabTGas, m_gasBottom); }

// ---- tick --------------------------------------------------------------------------------

// Steps 1-9 of the tick: the values the live refresh read.
void TFormVisualizza::showLiveValues()
{
    using diagnosi::FormatFixed;
    // 1.
    LastRpm = Rpm;
    Rpm = m_dm.Giri->GetRoundedUserValue();
    const double lambda1 = m_dm.ValoreLambda->GetUserValue(), lambda2 = m_dm.ValoreLambda2->GetUserValue();
    const int level = m_dm.Livello->GetRoundedUserValue();
    const int status = m_dm.FlagStatus1->GetRoundedUserValue();
    const double tGas = m_dm.TInj->GetUserValue(), tPetrol = m_dm.TInjBenz->GetUserValue();
    const double tGas2 = m_dm.TInj2->GetUserValue(), tPetrol2 = m_dm.TInj2Benz->GetUserValue();
    // Both temperatures are taken rounded, so the columns and the labels, Fahrenheit included,
    // start from the rounded value.
    const double gasTemp = m_dm.TempGas->GetRoundedUserValue(), reducerTemp = m_dm.TempRid->GetRoundedUserValue();
    // 2.
    LabelGiri->setText(QString::number(Rpm));
    // showNoLiveValues sets m_needleRpm to -1 and raises RepaintFlag, so after a lost link the
    // needle returns with the first live value, even at 0 rpm.
    if (Rpm != m_needleRpm || RepaintFlag) {
        DrawRpmNeedle(LastRpm, false);
        DrawRpmNeedle(Rpm, true);
        RepaintFlag = false;
    }
    // 3.
    LabTIniez->setText(FormatFixed(tGas, 4, 2));
    LabTIniezBenz->setText(FormatFixed(tPetrol, 4, 2));
    if (m_dm.HasSecondLambdaProbe()) {
        LabTIniez2->setText(FormatFixed(tGas2, 3, 2));
        LabTIniezBenz2->setText(FormatFixed(tPetrol2, 3, 2));
    }
    // 4.
    const bool psi = m_dm.PressureUnitUser() == muPsi;
    const double pressure = psi ? ConvertMeasureUnit(muBar, muPsi, m_dm.ValorePressione->GetUserValue(), 0.001)
                                : m_dm.ValorePressione->GetUserValue();
    LabPressione->setText(FormatFixed(pressure, 3, 2));
    // The source changes with the unit as well: psi converts ValorePressioneColl, any other unit
    // shows ValoreMap as it is.
    const double manifold = psi ? ConvertMeasureUnit(muBar, muPsi, m_dm.ValorePressioneColl->GetUserValue(), 0.001)
                                : m_dm.ValoreMap->GetUserValue();
    LabMap->setText(FormatFixed(manifold, 3, 2));
    // 5.
    LabVBatt->setText(qev::floatToStr(m_dm.TensioneBatteria->GetUserValue()));
    LabPWM->setText(QString::number(m_dm.PwmPompa->GetRoundedUserValue()));
    // 6.
    ShowReducerTemperature(reducerTemp);
    ShowGasTemperature(gasTemp);
    // 7.
    ImagePetrolFuel->setVisible(!(status & 0x10));
    ImageGasFuel->setVisible(status & 0x10);
    std::array<uint32_t, 4> thresholds{};
    for (int k = 0; k < 4; ++k)
        thresholds[size_t(k)] = uint32_t(m_dm.GetLevelThreshold(k));
    const livetick::TTankGauge g = livetick::TankGauge(status, uint32_t(level), thresholds, m_dm.IsLevelSensorInverted());
    // The order must match the gauge's quarters array, index 0 being one quarter and index 3 four
    // quarters.
    QLabel *quarters[] = {ImageUnQuarto, ImageDueQuarti, ImageTreQuarti, ImageQuattroQuarti};
    for (int k = 0; k < 4; ++k)
        quarters[k]->setVisible(g.quarters[size_t(k)]);
    ImageRiserva->setVisible(g.reserve);
    LabelCutoff->setVisible(status & 0x04);
    // 8.
    ShapeLambda->resize(visualizza::LambdaBarWidth(lambda1, LambdaScale, FullBarWidth), ShapeLambda->height());
    ShapeLambda2->resize(visualizza::LambdaBarWidth(lambda2, LambdaScale, FullBarWidth), ShapeLambda2->height());
    // 9.
    const bool kinds = m_dm.LambdaKindsPresent();
    const bool has1 = !kinds || m_dm.HasLambdaProbe(1), has2 = !kinds || m_dm.HasLambdaProbe(2);
    LabLambda->setText(valueText(has1, FormatFixed(lambda1, 3, 2) + QLatin1Char(' ') + m_voltUnit));
    LabLambda2->setText(valueText(has2, FormatFixed(lambda2, 3, 2) + QLatin1Char(' ') + m_voltUnit));
    // Status bit 5 belongs to the first probe and bit 6 to the second; threshold and inversion are
    // common to both.
    setShapeColour(ShapeLambda, bgr(visualizza::LambdaBarColour(kinds, has1, m_dm.GetLambdaProbeType(1), status & 0x20,
                                                                lambda1, LambdaThreshold, LambdaInverted)));
    setShapeColour(ShapeLambda2, bgr(visualizza::LambdaBarColour(kinds, has2, m_dm.GetLambdaProbeType(2), status & 0x40,
                                                                 lambda2, LambdaThreshold, LambdaInverted)));
}

// The link is down: every value of steps 1-9 shows the "not available" text
// (as the OBD panel's, see valueText), the dial no needle, the thermometers,
// the lambda bars and the tank gauge nothing. The fuel pictures stay: they
// are the fuel switch.
void TFormVisualizza::showNoLiveValues()
{
    for (QLabel *l : {LabelGiri, LabTIniez, LabTIniezBenz, LabTIniez2, LabTIniezBenz2, LabPressione, LabMap, LabVBatt,
                      LabPWM, LabTRid, LabTGas, LabLambda, LabLambda2})
        l->setText(valueText(false, QString()));
    ImageGiri->setPixmap(m_dial);
    m_needleRpm = -1;
    RepaintFlag = true;
    ShapeTRid->setGeometry(ShapeTRid->x(), m_ridBottom, ShapeTRid->width(), 0);
    ShapeTGas->setGeometry(ShapeTGas->x(), m_gasBottom, ShapeTGas->width(), 0);
    ShapeLambda->resize(0, ShapeLambda->height());
    ShapeLambda2->resize(0, ShapeLambda2->height());
    for (QLabel *l : {ImageUnQuarto, ImageDueQuarti, ImageTreQuarti, ImageQuattroQuarti, ImageRiserva, LabelCutoff})
        l->setVisible(false);
}

QString TFormVisualizza::valueText(bool available, const QString &text) const
{
    return available ? text : m_notAvailable;
}

void TFormVisualizza::TimerTimer()
{
    // Started again only at the end of the tick, so the interval counts from there, however long
    // the reads took.
    Timer->stop();
    if (m_closed)
        return;
    // Reached when the timer fires during a fuel switch: this tick reads nothing and only arms the
    // next one.
    if (m_busy) {
        Timer->start();
        return;
    }
    // From here to the end there must be no early return: with m_busy left set, later ticks would
    // do nothing and the fuel switch would ignore clicks.
    m_busy = true;
    // A lost link is tried again now and then; while it is down no value was
    // read and none is shown as if it were.
    m_dm.KeepLinkUp();
    m_dm.TimerRefreshTimer();
    ++TickCounter;
    // Asked once, after the refresh, so that all later steps of this tick agree on the link's
    // state.
    const bool connected = isConnected();
    if (connected)
        showLiveValues();
    else
        showNoLiveValues();

    // 10. The second packet, read with its buffer's capacity.
    std::array<uint8_t, 50> packet{};
    if (connected) {
        int32_t length = int32_t(packet.size());
        ecu::EcuLink *link = m_dm.QevConnection()->Link();
        // A failed read clears whatever had arrived. With both flag bytes 0, each trim shows as
        // not available and the second bank is hidden, the same as without a link.
        if (!link->ReadPacket(8, packet.data(), &length))
            packet.fill(0);
    }
    // 11. OBD pictures.
    const int model = m_dm.GetEcuModelCode();
    const bool obdModel = livetick::ObdIconsModel(model, m_dm.GetEcuSubVersion(), visualizza::kObdModels);
    if (!obdModel || !connected) {
        ImageObdKo->setVisible(true);
        if (!obdModel || !connected) {
            ImageObdOk->setVisible(false);
            ImageObdInfo->setVisible(false);
            ImageObdError->setVisible(false);
        }
    } else {
        // The info picture's visibility serves as the state carried from tick to tick; it goes in
        // together with a flag that is true when TickCounter is a multiple of 6.
        const livetick::TObdIcons icons =
            livetick::ObdIcons(packet[10], ImageObdInfo->isVisible(), TickCounter % 6 == 0);
        ImageObdError->setVisible(icons.error);
        ImageObdInfo->setVisible(icons.info);
        ImageObdOk->setVisible(icons.ok);
        ImageObdKo->setVisible(icons.ko);
    }
    // 12.
    LabelOpenLoop->setVisible(livetick::OpenLoopShown(packet[2]));
    LabelOpenLoop->setEnabled(livetick::OpenLoopEnabled(packet[2]));
    // 13. Trims.
    auto trim = [&](uint8_t flags, int bit, uint8_t b) {
        return valueText(flags & bit, livetick::ObdCorrectionText(b));
    };
    auto oxygen = [&](uint8_t flags, uint8_t b) { return valueText(flags & 0x08, livetick::ObdVoltageText(b)); };
    // Bytes 0 and 1 hold the flags of the two banks, bytes 4 to 7 the trims with fast before slow,
    // bytes 8 and 9 the oxygen voltages. With packet[0] = 0x06 the first bank shows both trims and
    // its voltage as not available.
    LabCorrSlow0->setText(trim(packet[0], 0x04, packet[5]));
    LabCorrFast0->setText(trim(packet[0], 0x02, packet[4]));
    LabOxigen0->setText(oxygen(packet[0], packet[8]));
    LabCorrSlow1->setText(trim(packet[1], 0x04, packet[7]));
    LabCorrFast1->setText(trim(packet[1], 0x02, packet[6]));
    LabOxigen1->setText(oxygen(packet[1], packet[9]));
    // 0x0E joins the bits 0x02, 0x04 and 0x08 tested above, so a single value from the second bank
    // is enough to show its whole column.
    const bool bank2 = packet[1] & 0x0E;
    for (QLabel *l : {LabCorrSlow1, LabCorrFast1, LabOxigen1, ImageCorrSlow0, ImageCorrFast0, ImageOxigen0})
        l->setVisible(bank2);
    const std::pair<QLabel *, QLabel *> places[] = {
        {LabCorrSlow0, bank2 ? ImageCorrSlow0 : nullptr},
        {LabCorrFast0, bank2 ? ImageCorrFast0 : nullptr},
        {LabOxigen0, bank2 ? ImageOxigen0 : nullptr}};
    // With one bank, the first bank's labels take the x of the hidden second column. With two,
    // they move beside their own pictures, 2 pixels in from the left edge.
    const QLabel *second[] = {LabCorrSlow1, LabCorrFast1, LabOxigen1};
    for (size_t i = 0; i < 3; ++i)
        places[i].first->move(places[i].second ? places[i].second->x() + 2 : second[i]->x(), places[i].first->y());
    // 14. The fault icon every 20th tick.
    if (TickCounter % 20 == 0) {
        // TickCounter goes back to 0 only after this step, so the check falls on 20, 40, 60, 80
        // and 100, evenly spaced. Between checks the icon keeps its state.
        bool fault = false;
        for (int i = 0; i < 5 && !fault; ++i)
            fault = m_dm.GetDiagnosisByte(i, 1) != 0;
        ImageError->setVisible(fault);
        if (fault && connected && CalibrationState == autocal::csRunning)
            abortCalibrationOnFault();
    }
    // 15. The calibration's status poll runs with the tick held: nothing it
    // shows or waits for starts another tick.
    if (TickCounter > 99)
        TickCounter = 0;
    if (CalibrationState == autocal::csRunning && !m_closed)
        pollCalibration();
    // The window may have been closed during the calibration poll; FormClose has then stopped the
    // timer, and it must stay stopped.
    m_busy = false;
    if (!m_closed)
        Timer->start();
}

// ---- fuel switch, chart, marker ------------------------------------------------------------

void TFormVisualizza::ButtonSwitchClick()
{
    // A click that arrives while a tick is at work is dropped, not queued.
    if (m_busy)
        return;
    const int status = m_dm.FlagStatus1->GetRoundedUserValue();
    m_busy = true;
    if (m_dialogs)
        m_dialogs->setBusyCursor(true);
    // Keeps the fuel pictures from taking another click until the switch has finished.
    PanelFuel->setEnabled(false);
    // Bit 3 counts as gas here too; offline nothing is written.
    const bool switched = fuelswitch::RunFuelSwitch(m_dm, (status & 0x18) != 0);
    PanelFuel->setEnabled(true);
    if (m_dialogs)
        m_dialogs->setBusyCursor(false);
    // Without a link a failed switch stays silent. m_busy is still set here, so no tick refreshes
    // values while the refusal is being told.
    if (!switched && isConnected())
        TellWriteRefused(m_dm, dialogs(), windowTitle());
    m_busy = false;
}

void TFormVisualizza::ButtonOscilloscopioClick()
{
    TFormGraficoScope::OpenLiveChart(m_dm, m_dialogs, OwnerWindow, DataFolder);
}

void TFormVisualizza::ActionAddMarkerExecute()
{
    // With no chart to mark, the action does nothing.
    if (IScopeChart *chart = ScopeChart())
        chart->RequestMarker();
}
