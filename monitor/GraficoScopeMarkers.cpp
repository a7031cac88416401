// TFormGraficoScope: markers, cursor, zoom, print, export, the marker legend
// and the trace settings.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <cmath>

#include "ButtonImage.h"
#include "Dialogs.h"
#include "EncryptedIni.h"
#include "GraficoScope.h"
#include "HelpScope.h"
#include "NumericEdit.h"
#include "iodata.h"

// Keeps the marker bars, the cursor and the zoom of the scope chart in step, and handles printing,
// bitmap export and which traces are shown. Requests for a marker only raise a flag in
// MarkerRequests; the sampling tick later draws the bar and enters it in the lists. Bars and
// cursor share the heights held by m_markers, so when these change RescaleMarkers redraws both
// from the stored times. The trace settings travel between an encrypted ini file, TraceSettings
// and the visibility of the chart's series.
Q_DECLARE_LOGGING_CATEGORY(lcScope)

namespace {
// Indexed by marker kind. The series named here holds the upper ends of the bars, and the series
// after it (+1) the lower ends, so the two must stay neighbours.
constexpr int kMarkerPos[kScopeMarkerKinds] = {TFormGraficoScope::SeriesMarkersPosIndex,
                                                TFormGraficoScope::SeriesAutoMarkersPosIndex,
                                                TFormGraficoScope::SeriesEcuMarkersPosIndex};
}

// ---------------------------------------------------------------- marker state

void TFormGraficoScope::ResetMarkerState()
{
    // The bars start from the chart's present value range, and requests still waiting from an
    // earlier recording are dropped.
    m_markers.Reset(m_chart->ValueMin(), m_chart->ValueMax());
    MarkerRequests.fill(false);
}

void TFormGraficoScope::ClearMarkerLists()
{
    // Empties the lists only; bars already drawn stay on the chart until its series are cleared,
    // which the callers do themselves.
    m_markers.Clear();
    EnableMarkerNavigation(false);
}

void TFormGraficoScope::AddMarkerTime(double seconds)
{
    // Times and kinds are parallel lists: entry i of one belongs to entry i of the other, so each
    // call here needs one to AddMarkerKind, as DrawMarker does.
    m_markers.AddTime(seconds);
}

void TFormGraficoScope::AddMarkerKind(int kind)
{
    m_markers.AddKind(kind);
}

void TFormGraficoScope::EnableMarkerNavigation(bool on)
{
    ButtonPrevMarker->setEnabled(on);
    ButtonNextMarker->setEnabled(on);
    MenuMarker->setEnabled(on);
    MenuMarker->menuAction()->setEnabled(on);
}

void TFormGraficoScope::EnableCursorRemoval(bool on)
{
    ButtonRimuoviCursore->setEnabled(on);
    MenuRimuoviCursore->setEnabled(on);
}

void TFormGraficoScope::DrawMarker(int kind, double time, bool addToLists)
{
    // The kind indexes kMarkerPos, so a value outside the table must not get further.
    if (kind < 0 || kind >= kScopeMarkerKinds)
        return;
    // A bar is two points at the same time in two series, one at each height. The heights are
    // those of the moment, so a rescale has to come before the drawing.
    m_chart->AddPoint(kMarkerPos[kind], time, m_markers.Top());
    m_chart->AddPoint(kMarkerPos[kind] + 1, time, m_markers.Bottom());
    // RescaleMarkers passes false because it walks these very lists while drawing; adding to them
    // there would double the entries and grow the list under the loop.
    if (addToLists) {
        AddMarkerTime(time);
        AddMarkerKind(kind);
    }
}

void TFormGraficoScope::RescaleMarkers()
{
    // The extremes the chart keeps as points arrive, never a scan.
    bool any = false;
    double lowest = 0, highest = 0;
    // Only visible traces with extremes count, so a hidden trace does not stretch the bars.
    for (int i = 0; i < LineSeriesCount; ++i) {
        double lo = 0, hi = 0;
        if (!m_chart->IsVisible(i) || !m_chart->Extremes(i, lo, hi))
            continue;
        // The first trace counted sets both limits instead of being compared with the initial
        // zero: traces spanning 3 to 8 and 5 to 12 give 3 and 12, not 0 and 12.
        lowest = any ? std::min(lowest, lo) : lo;
        highest = any ? std::max(highest, hi) : hi;
        any = true;
    }
    // A true result means the bars on the chart no longer have the right heights, so all of them
    // are cleared and drawn again from the lists.
    if (m_markers.Rescale(m_chart->ValueMin(), m_chart->ValueMax(), any, lowest, highest)) {
        for (int kind = 0; kind < kScopeMarkerKinds; ++kind) {
            m_chart->Clear(kMarkerPos[kind]);
            m_chart->Clear(kMarkerPos[kind] + 1);
        }
        const auto &times = m_markers.Times();
        const auto &kinds = m_markers.Kinds();
        for (size_t i = 0; i < times.size() && i < kinds.size(); ++i)
            DrawMarker(kinds[i], times[i], false);
        // The cursor uses the same top and bottom as the bars and has to follow them.
        RescaleCursor();
    }
    m_chart->Replot();
}

void TFormGraficoScope::RescaleCursor()
{
    // Points in the cursor series are the sign that a cursor exists; CursorTime alone does not
    // tell, since RemoveCursor leaves it as it was.
    if (m_chart->PointCount(SeriesCursorePosIndex) == 0)
        return;
    m_chart->Clear(SeriesCursorePosIndex);
    m_chart->Clear(SeriesCursorePosIndex + 1);
    m_chart->AddPoint(SeriesCursorePosIndex, CursorTime, m_markers.Top());
    m_chart->AddPoint(SeriesCursorePosIndex + 1, CursorTime, m_markers.Bottom());
}

// ---------------------------------------------------------------- requests

void TFormGraficoScope::RequestMarker()
{
    if (m_dm.IsScopeEnabled() && isVisible())
        ActionAddMarkerExecute();
}

void TFormGraficoScope::ActionAddMarkerExecute()
{
    // Without a recording there is no tick to serve the request, and the flag would stay raised.
    if (!m_recording)
        return;
    // The marker gets the time of the next sample read, not of this call. Several requests before
    // that sample make one marker.
    MarkerRequests[MarkerManual] = true;
    // Navigation opens before the marker is in the lists; ShowCurrentMarker therefore checks for
    // an empty list.
    EnableMarkerNavigation(true);
}

void TFormGraficoScope::RequestAutoMarker()
{
    if (!m_dm.IsScopeEnabled() || !isVisible() || !m_recording)
        return;
    MarkerRequests[MarkerAuto] = true;
    EnableMarkerNavigation(true);
}

void TFormGraficoScope::RequestEcuMarker()
{
    if (!m_dm.IsScopeEnabled() || !isVisible() || !m_recording)
        return;
    MarkerRequests[MarkerEcu] = true;
    EnableMarkerNavigation(true);
}

// ---------------------------------------------------------------- cursor

void TFormGraficoScope::PlaceCursor(int pixelX)
{
    // Series 0 gives the time base. Each sample adds a point to every value trace, so one index
    // finds the same moment in all of them.
    const int count = m_chart->PointCount(0);
    if (count == 0)
        return;
    const double t = m_chart->PixelToTime(pixelX);
    MenuRimuoviCursore->setEnabled(true);
    // The click is turned into the index of a sample, so the cursor stands on a sample's own time
    // and the titles show that sample's values.
    const int index = SnapCursor([this](int i) { return m_chart->PointX(0, i); }, count, t);
    const double time = m_chart->PointX(0, index);
    m_chart->Clear(SeriesCursorePosIndex);
    m_chart->Clear(SeriesCursorePosIndex + 1);
    m_chart->AddPoint(SeriesCursorePosIndex, time, m_markers.Top());
    m_chart->AddPoint(SeriesCursorePosIndex + 1, time, m_markers.Bottom());
    CursorTime = time;
    for (int i = 0; i < LineSeriesCount; ++i) {
        if (!m_chart->IsVisible(i) || !m_chart->InLegend(i) || index >= m_chart->PointCount(i))
            continue;
        // A sample taken while the link was down holds no value.
        const double y = m_chart->PointY(i, index);
        QString value = std::isnan(y) ? Text(TextNotAvailable) : CursorValueText(y, SeriesFactors[size_t(i)]);
        if (!SeriesUnits[size_t(i)].isEmpty() && !std::isnan(y))
            value += QLatin1Char(' ') + SeriesUnits[size_t(i)];
        // The title is built from the plain name in SeriesTitles, never from the title on show, so
        // a second click replaces the value instead of appending another.
        m_chart->SetTitle(i, SeriesTitles.value(i) + QStringLiteral(" (") + value + QLatin1Char(')'));
    }
    EnableCursorRemoval(true);
    m_chart->Replot();
}

void TFormGraficoScope::RemoveCursor()
{
    m_chart->Clear(SeriesCursorePosIndex);
    m_chart->Clear(SeriesCursorePosIndex + 1);
    // Every title back, also of a series hidden since the cursor was placed.
    for (int i = 0; i < LineSeriesCount; ++i)
        m_chart->SetTitle(i, SeriesTitles.value(i));
    EnableCursorRemoval(false);
    m_chart->Replot();
}

void TFormGraficoScope::ActionRimuoviCursoreExecute()
{
    RemoveCursor();
}

// ---------------------------------------------------------------- navigation

void TFormGraficoScope::ShowCurrentMarker()
{
    // The index is checked against the list, which can still be empty when a request has enabled
    // the buttons but no sample has come yet.
    const int index = m_markers.CurrentIndex();
    if (m_markers.Count() == 0 || index < 0 || index >= m_markers.Count())
        return;
    double low = m_chart->TimeMin(), high = m_chart->TimeMax();
    CentreTimeAxis(m_markers.Times()[size_t(index)], low, high);
    m_chart->SetTimeRange(low, high);
    m_chart->Replot();
}

void TFormGraficoScope::ActionNextMarkerExecute()
{
    m_markers.Next();
    ShowCurrentMarker();
}

void TFormGraficoScope::ActionPreviousMarkerExecute()
{
    m_markers.Previous();
    ShowCurrentMarker();
}

// ---------------------------------------------------------------- zoom

void TFormGraficoScope::ActionZoomInExecute()
{
    m_chart->ZoomPercent(m_zoom.In());
}

void TFormGraficoScope::ActionZoomOutExecute()
{
    bool apply = false;
    // Out reports through apply whether its percentage is to be used; otherwise the chart is left
    // alone.
    const int percent = m_zoom.Out(apply);
    if (apply)
        m_chart->ZoomPercent(percent);
    // When the view reaches beyond either end of the marker bars, the zoom is given up. With bars
    // up to 10 and a chart up to 12, a left edge of 40 and a resolution of 30, the chart goes back
    // to its unzoomed state and shows 40 to 70.
    if (m_markers.Top() < m_chart->ValueMax() || m_markers.Bottom() > m_chart->ValueMin()) {
        // Read before UndoZoom, which may move the time axis.
        const double timeMin = m_chart->TimeMin();
        m_zoom.Rearm();
        m_chart->UndoZoom();
        m_chart->SetTimeRange(timeMin, timeMin + EditResolution->GetValue());
        m_chart->Replot();
    }
}

void TFormGraficoScope::ActionUndoZoomExecute()
{
    m_chart->UndoZoom();
}

void TFormGraficoScope::ChartDrtZoom()
{
    m_zoom.MouseZoomed();
}

// ---------------------------------------------------------------- print and export

void TFormGraficoScope::ButtonPrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    int copies = 1;
    bool confirmed = false;
    // PrintSetup, when set, takes the place of the dialog and gives both the consent and the
    // number of copies.
    if (PrintSetup) {
        confirmed = PrintSetup(printer, &copies);
    } else {
        QPrintDialog dialog(&printer, this);
        confirmed = dialog.exec() == QDialog::Accepted;
        // The number must be read before the printer's own count goes back to 1. Left at 3, that
        // count would multiply the copies passed to Print.
        copies = printer.copyCount();
        printer.setCopyCount(1);  // the copies are printed one by one
    }
    if (!confirmed)
        return;
    if (!m_chart->Print(printer, copies)) {
        qCWarning(lcScope) << "printing failed";
        ShowMessage(Text(TextExportFailed), windowTitle(), int(qev::MsgIcon::Error), qev::BtnOk);
    }
}

void TFormGraficoScope::ButtonEsportaClick()
{
    QString name = m_dialogs->saveFileName(Text(215), QDir(AcquisitionFolder).filePath(QStringLiteral("Acquisition.bmp")),
                                           QStringLiteral("File bitmap |*.bmp"));
    if (name.isEmpty())
        return;
    // The question comes only for an existing file, and No is the default; any answer but Yes
    // leaves the file alone.
    if (QFileInfo::exists(name) &&
        ShowMessage(Text(TextOverwrite), windowTitle(), int(qev::MsgIcon::Warning), qev::BtnYes | qev::BtnNo,
                    qev::BtnNo) != qev::BtnYes)
        return;
    if (!m_chart->SaveBitmap(name)) {
        qCWarning(lcScope) << "bitmap not written:" << name;
        ShowMessage(Text(TextExportFailed), windowTitle(), int(qev::MsgIcon::Error), qev::BtnOk);
    }
}

void TFormGraficoScope::ActionApriHelpExecute()
{
    if (OpenHelp) {
        OpenHelp();
        return;
    }
    auto *help = new TFormHelpScope(m_dm, this);
    help->exec();
}

// ---------------------------------------------------------------- trace settings

QString TFormGraficoScope::TraceSettingsFileName() const
{
    return QDir(AcquisitionFolder).filePath(QString::fromLatin1(kTraceSettingsFileName));
}

std::array<bool, kTraceCount> TFormGraficoScope::CurrentVisibility() const
{
    std::array<bool, kTraceCount> visible{};
    for (int i = 0; i < kTraceCount; ++i)
        visible[size_t(i)] = m_chart->IsVisible(i);
    return visible;
}

void TFormGraficoScope::ApplyVisibility(const std::array<bool, kTraceCount> &visible)
{
    for (int i = 0; i < kTraceCount; ++i)
        m_chart->SetVisible(i, visible[size_t(i)]);
    m_chart->Replot();
}

void TFormGraficoScope::LoadTraceSettings()
{
    TraceSettings.clear();
    const QString name = TraceSettingsFileName();
    if (!QFile::exists(name)) {
        // Creating the empty file tests whether the folder can be written. The block closes it
        // again before the ini is loaded from the same name.
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly)) {
            // From here on SaveTraceSettings does nothing, so the user is not troubled again at
            // each stop.
            m_settingsFileUsable = false;
            ShowMessage(QStringLiteral("Error: It's impossible to create the oscilloscope ini file!"), windowTitle(),
                        int(qev::MsgIcon::Error), qev::BtnOk);
            return;
        }
    }
    QString error;
    // A failed load, such as that of a file just created empty, is not an error: the settings are
    // completed below and written back.
    if (!LoadEncryptedIni(name, TraceSettings, &error))
        qCInfo(lcScope) << "trace settings start from the defaults:" << error;
    CompleteTraceSettings();
    if (!SaveEncryptedIni(name, TraceSettings, &error))
        qCWarning(lcScope) << "trace settings not saved:" << error;
    ApplyVisibility(TraceVisibility(TraceSettings));
}

// The leading :: in the call picks the free function; without it the name would find this method,
// which takes no arguments.
void TFormGraficoScope::CompleteTraceSettings()
{
    ::CompleteTraceSettings(TraceSettings, m_dm.HasSecondLambdaProbe());
}

void TFormGraficoScope::SaveTraceSettings()
{
    if (!m_settingsFileUsable)
        return;
    const QString name = TraceSettingsFileName();
    QString error;
    // The file is read before the visibility goes in; the other way round, the load could
    // overwrite what was just stored. A failed read does not stop the saving.
    LoadEncryptedIni(name, TraceSettings);
    StoreTraceVisibility(TraceSettings, CurrentVisibility());
    if (!SaveEncryptedIni(name, TraceSettings, &error))
        qCWarning(lcScope) << "trace settings not saved:" << error;
}
