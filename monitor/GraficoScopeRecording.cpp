// TFormGraficoScope: live sampling, the ticks that plot the live values and
// record them to the temporary acquisition file, and the report of a
// recording that could not be written.
#include <QLoggingCategory>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <limits>

#include "ButtonImage.h"
#include "Clock.h"
#include "Dialogs.h"
#include "EcuLink.h"
#include "GraficoScope.h"
#include "NumericEdit.h"
#include "QevConnection.h"
#include "QevPacketData.h"
#include "iodata.h"

// Samples the live values on a timer, plots them and writes them to a temporary file. A start
// clears the chart and opens the file; each tick then reads one sample, records it, adds a point
// to every trace, serves the waiting marker requests and starts the timer again. m_recording
// decides whether a tick does its work and whether it rearms the timer, so clearing it is enough
// to end the chain. File failures do not stop the plotting and are reported once per recording.
Q_DECLARE_LOGGING_CATEGORY(lcScope)

// ---------------------------------------------------------------- sampling

void TFormGraficoScope::ButtonRunStopClick()
{
    // The timer is stopped during a tick, so m_recording is needed to recognise a run at that
    // moment too.
    if (Timer->isActive() || m_recording) {
        StopAcquisition();
        SaveTraceSettings();
    } else {
        CompleteTraceSettings();
        StartAcquisition();
    }
}

void TFormGraficoScope::ClearAllSeries()
{
    // The bound is SeriesCount, not the LineSeriesCount of the value traces used for plotting.
    for (int i = 0; i < SeriesCount; ++i)
        m_chart->Clear(i);
}

void TFormGraficoScope::StartAcquisition()
{
    ClearMarkerLists();
    ResetMarkerState();
    EnableCursorRemoval(false);
    m_recording = true;
    ClearAllSeries();
    ButtonRunStop->SetSelected(true);
    ButtonRunStop->SetCaption(StopCaption);
    // Puts back the titles as well, which may still carry the values of a cursor in the previous
    // recording.
    RemoveCursor();
    EditResolution->SetValue(ResolutionSeconds);
    m_chart->SetTimeRange(0, ResolutionSeconds);
    m_failureReported = false;
    // If the file does not open, the header is skipped and the sampling still starts; the failure
    // is reported at the end of this method.
    if (m_file.OpenTempFile())
        m_file.WriteHeader(m_dm.HasSecondLambdaProbe(), TScopeFileUtility::HeaderDate(QDateTime::currentDateTime()));
    // Time zero of the recording, taken after the file work so that this does not count as
    // recorded time.
    m_startTick = m_dm.Clock().nowMs();
    // The casts give the list one element type, which the loop needs as the buttons are of
    // different classes.
    for (QWidget *w : {static_cast<QWidget *>(ButtonSaveFile), static_cast<QWidget *>(ButtonLoadFile),
                       static_cast<QWidget *>(ButtonEsporta), static_cast<QWidget *>(ButtonPrint),
                       static_cast<QWidget *>(ButtonEsci)})
        w->setEnabled(false);
    Timer->start();
    ReportRecordingFailure();
}

void TFormGraficoScope::StopAcquisition()
{
    Timer->stop();
    // If the stop comes in the middle of a tick, this flag keeps that tick from starting the timer
    // again.
    m_recording = false;
    ButtonRunStop->SetSelected(false);
    ButtonRunStop->SetCaption(StartCaption);
    // Closed before the report below, so that a failure on closing can still be told to the user.
    m_file.CloseFile();
    for (QWidget *w : {static_cast<QWidget *>(ButtonSaveFile), static_cast<QWidget *>(ButtonLoadFile),
                       static_cast<QWidget *>(ButtonEsporta), static_cast<QWidget *>(ButtonPrint),
                       static_cast<QWidget *>(ButtonEsci)})
        w->setEnabled(true);
    ReportRecordingFailure();
}

void TFormGraficoScope::StopRecording()
{
    if (m_recording)
        StopAcquisition();
}

void TFormGraficoScope::ReportRecordingFailure()
{
    if (!m_file.Failed() || m_failureReported)
        return;
    // Set before the message opens, so that a call made while it is on screen does not open a
    // second one. StartAcquisition clears it.
    m_failureReported = true;
    qCWarning(lcScope) << "recording not written:" << m_file.ErrorString();
    ShowMessage(Text(TextRecordingNotWritten), windowTitle(), int(qev::MsgIcon::Error), qev::BtnOk);
}

TFormGraficoScope::TPlotUnits TFormGraficoScope::PlotUnits() const
{
    return {m_dm.PressureUnitUser() == muPsi, m_dm.TemperatureUnitUser() == muFahrenheit};
}

void TFormGraficoScope::PlotSample(const ScopeSample &s, TPlotUnits units, bool secondBank, double *out,
                                   size_t stride) const
{
    // The conversions work on copies. The sample keeps its own units, and a saved file can be
    // plotted later in whatever units are then chosen.
    double press = s.Press, map = s.Map, tRid = s.TRid, tGas = s.TGas;
    if (units.psi) {
        press = ConvertMeasureUnit(muBar, muPsi, press, 0.01);
        map = ConvertMeasureUnit(muBar, muPsi, map, 0.01);
    }
    if (units.fahrenheit) {
        tRid = ConvertMeasureUnit(muCelsius, muFahrenheit, tRid, 0.01);
        tGas = ConvertMeasureUnit(muCelsius, muFahrenheit, tGas, 0.01);
    }
    // The position in this list is the series number, so the order must not change. The factors
    // bring the values to a common scale: 2500 in Giri is plotted as 2.5. Entries 12 to 17 are the
    // second bank and stay at zero without one.
    const double values[LineSeriesCount] = {
        s.Giri * 0.001, s.Lambda, s.Gas, s.Benz, press, map, tRid * 0.1, tGas * 0.1, s.Liv * 0.1,
        s.Slow, s.Fast, s.Ox,
        secondBank ? s.Lambda2 : 0, secondBank ? s.Gas2 : 0, secondBank ? s.Benz2 : 0,
        secondBank ? double(s.Slow2) : 0, secondBank ? double(s.Fast2) : 0, secondBank ? double(s.Ox2) : 0};
    // The stride leaves room between traces. The file loader passes 256, so trace 2 of a row lands
    // 512 places on; the tick packs them one after another.
    for (int i = 0; i < LineSeriesCount; ++i)
        out[size_t(i) * stride] = values[i];
}

void TFormGraficoScope::TimerTimer()
{
    // 1. The timer stops; a tick never re-enters.
    Timer->stop();
    // A return here leaves the timer stopped. For a nested call that is right, as the outer tick
    // starts it again when it ends.
    if (m_ticking || !m_recording)
        return;
    m_ticking = true;
    // 2. Live refresh; a lost link is tried again now and then.
    m_dm.KeepLinkUp();
    m_dm.TimerRefreshTimer();
    // 3. Time.
    m_elapsedMs = int(m_dm.Clock().nowMs() - m_startTick);
    m_time = m_elapsedMs * 0.001;
    // 4-9. The sample, into the file and onto the chart. With the link down
    //      nothing was read: a gap in every trace, nothing recorded, and the
    //      marker requests wait for the next sample.
    ScopeSample s;
    const bool read = ReadSample(s);
    double values[LineSeriesCount];
    if (read) {
        m_file.WriteSample(s);
        PlotSample(s, PlotUnits(), m_dm.HasSecondLambdaProbe(), values);
    } else {
        std::fill(std::begin(values), std::end(values), std::numeric_limits<double>::quiet_NaN());
    }
    // Every trace gets a point on every tick, even with no value, so that an index means the same
    // moment in all traces; the cursor relies on this.
    for (int i = 0; i < LineSeriesCount; ++i)
        m_chart->AddPoint(i, m_time, values[i]);
    // 10. The window scrolls.
    if (m_time > ResolutionSeconds)
        m_chart->SetTimeRange(m_time - ResolutionSeconds, m_time);
    // 11. Markers.
    RescaleMarkers();
    // The bars were rescaled just before, so new ones get the current heights. After a sample each
    // kind is written, also when not requested, which gives every record the same number of marker
    // fields.
    for (int kind = 0; kind < kScopeMarkerKinds && read; ++kind) {
        const bool pending = MarkerRequests[size_t(kind)];
        if (pending)
            DrawMarker(kind, m_time, true);
        m_file.WriteMarker(pending);
        MarkerRequests[size_t(kind)] = false;
    }
    ReportRecordingFailure();
    m_ticking = false;
    // 12. Again, unless stopped meanwhile.
    if (m_recording)
        Timer->start();
}

bool TFormGraficoScope::ReadSample(ScopeSample &s)
{
    // A missing connection and a missing link both end as a null pointer and count as link down.
    ecu::EcuLink *link = m_dm.QevConnection() ? m_dm.QevConnection()->Link() : nullptr;
    if (!link || !link->IsConnected())
        return false;
    // 4. Live values.
    s.Giri = m_dm.Giri->GetRoundedUserValue();
    s.Lambda = m_dm.ValoreLambda->GetUserValue();
    s.Lambda2 = m_dm.ValoreLambda2->GetUserValue();
    s.Liv = m_dm.Livello->GetRoundedUserValue();
    s.Press = float(m_dm.ValorePressione->GetUserValue());
    s.Map = float(m_dm.ValorePressioneColl->GetUserValue());
    s.Gas = m_dm.TInj->GetUserValue();
    s.Benz = m_dm.TInjBenz->GetUserValue();
    s.Gas2 = m_dm.TInj2->GetUserValue();
    s.Benz2 = m_dm.TInj2Benz->GetUserValue();
    s.TGas = m_dm.TempGas->GetRoundedUserValue();
    s.TRid = m_dm.TempRid->GetRoundedUserValue();
    // 5, 6. Packet 8.
    uint8_t packet[kScopePacket8Size] = {};
    size_t received = 0;
    // Holds the buffer size going in and the received length coming out, so it has to be set again
    // before each read.
    m_packetLength = kScopePacket8Size;
    if (link->ReadPacket(8, packet, &m_packetLength) && link->GetStatus() == ecu::kStatusOk)
        received = size_t(std::clamp<int32_t>(m_packetLength, 0, kScopePacket8Size));
    // Decoding runs even when the packet failed, with zero bytes received; the sample still
    // counts, because the live values above were read.
    const TScopeObdValues obd = DecodeScopePacket8(packet, received);
    s.Slow = obd.Slow[0];
    s.Fast = obd.Fast[0];
    s.Ox = obd.Ox[0];
    s.Slow2 = obd.Slow[1];
    s.Fast2 = obd.Fast[1];
    s.Ox2 = obd.Ox[1];
    // The same milliseconds that give m_time, so a record in the file and its point on the chart
    // agree.
    s.Tempo = m_elapsedMs;
    return true;
}
