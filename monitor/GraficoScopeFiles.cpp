// TFormGraficoScope: loading a saved acquisition file into the chart, with
// its progress, and saving the recording under a name of the user's.
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QSaveFile>
#include <algorithm>

#include "AcquisitionReader.h"
#include "ButtonImage.h"
#include "Clock.h"
#include "Dialogs.h"
#include "GraficoScope.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "Shape.h"
#include "Windows1252.h"
#include "iodata.h"

Q_DECLARE_LOGGING_CATEGORY(lcScope)

// ---------------------------------------------------------------- load and save

void TFormGraficoScope::BeginLoadProgress()
{
    for (QWidget *w : PanelParametriOscilloscopio->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        w->hide();
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    LabelProgress->setText(QStringLiteral("0%"));
    ProgressBar->show();
    LabelProgress->show();
}

void TFormGraficoScope::StepLoadProgress(int percent)
{
    if (ProgressBar->value() == percent)
        return;
    ProgressBar->setValue(percent);
    LabelProgress->setText(QString::number(percent) + QLatin1Char('%'));
}

void TFormGraficoScope::EndLoadProgress()
{
    for (QWidget *w : PanelParametriOscilloscopio->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        w->show();
    ShapeQIRL->hide();
    ProgressBar->hide();
    LabelProgress->hide();
}

bool TFormGraficoScope::LoadAcquisitionFile(const QString &fileName)
{
    const QString appTitle = qev::fromWindows1252(m_dm.Personalisation().GetAppName());
    if (!QFileInfo(fileName).isFile()) {
        ShowMessage(m_messageBadFile, appTitle, int(qev::MsgIcon::Error), qev::BtnOk);
        return false;
    }
    ClearAllSeries();
    // A cursor of the last recording goes with it, and its values in the titles.
    RemoveCursor();
    TAcquisitionReader reader;
    if (!reader.Open(fileName)) {
        ShowMessage(reader.ErrorText() == TAcquisitionReader::TextNotVersion4 ? m_messageNotVersion4 : m_messageBadFile,
                    appTitle, int(qev::MsgIcon::Error), qev::BtnOk);
        m_chart->Replot();
        return false;
    }
    ClearMarkerLists();
    ResetMarkerState();
    BeginLoadProgress();

    // The lines go straight into the chart; after the first one every
    // trace gets room for the lines the file's size promises, so no trace
    // moves while it grows.
    const bool secondBank = reader.HasSecondBank();
    // The bar repaints at once when it moves (no event is handled during a
    // load), at a cost of its own: it moves at most every 100 ms.
    constexpr qint64 kProgressEveryMs = 100;
    qint64 progressShown = m_dm.Clock().nowMs();
    std::vector<std::pair<double, int>> markers;
    TAcquisitionLine line;
    // The lines go to the chart in runs.
    constexpr int kRun = 256;
    std::vector<double> times(kRun), values(size_t(kRun) * LineSeriesCount);
    int inRun = 0;
    const TPlotUnits units = PlotUnits();
    while (reader.Next(line)) {
        const double x = line.Sample.Tempo * 0.001;
        times[size_t(inRun)] = x;
        PlotSample(line.Sample, units, secondBank, values.data() + inRun, kRun);
        if (++inRun == kRun) {
            m_chart->AddRows(times.data(), values.data(), inRun, LineSeriesCount);
            inRun = 0;
        }
        for (int kind = 0; kind < kScopeMarkerKinds; ++kind)
            if (line.Markers[kind])
                markers.emplace_back(x, kind);
        const qint64 lines = reader.LinesRead();
        if (lines == 1) {
            // A little over the estimate; a recording of many hours grows as it goes.
            constexpr qint64 kMostReserved = 1 << 20;
            const qint64 room = std::min(kMostReserved, reader.LinesLeftEstimate() * 21 / 20 + 64);
            m_chart->ReserveRows(size_t(room));
        } else if (lines % 4096 == 0 && m_dm.Clock().nowMs() - progressShown >= kProgressEveryMs) {
            StepLoadProgress(reader.PercentRead());
            progressShown = m_dm.Clock().nowMs();
        }
    }
    // The last run, shorter: its columns close up.
    for (int i = 1; i < LineSeriesCount && inRun > 0; ++i)
        std::copy_n(values.begin() + i * kRun, inRun, values.begin() + i * inRun);
    m_chart->AddRows(times.data(), values.data(), inRun, LineSeriesCount);
    // The marker bars at the heights of the whole recording.
    RescaleMarkers();
    for (const auto &[time, kind] : markers)
        DrawMarker(kind, time, true);

    if (reader.ErrorText() != 0) {
        // The bar where the reading stopped, under the message.
        StepLoadProgress(reader.PercentRead());
        ShowMessage(m_messageBadFile, appTitle, int(qev::MsgIcon::Error), qev::BtnOk);
        EndLoadProgress();
        m_chart->Replot();
        return false;
    }
    EndLoadProgress();
    for (int i = 12; i < LineSeriesCount; ++i)
        m_chart->SetVisible(i, secondBank);
    m_chart->SetVisible(1, true);
    const int model = m_dm.GetEcuModelCode();
    m_chart->SetVisible(5, model != 79 && model != 88);
    m_chart->SetVisible(6, model != 79 && model != 88);
    EnableMarkerNavigation(m_markers.Count() > 0);
    m_chart->FitTimeToData();
    m_chart->SetValueRange(EditMinRange->GetValue(), EditMaxRange->GetValue());
    m_chart->Replot();
    return true;
}

void TFormGraficoScope::ButtonLoadFileClick()
{
    const QString name = m_dialogs->openFileName(Text(217), AcquisitionFolder,
                                                 QStringLiteral("Grafico dati in tempo reale|*.txt"));
    if (name.isEmpty())
        return;
    m_dialogs->setBusyCursor(true);
    m_file.DeleteTempFile();
    LoadAcquisitionFile(name);
    ButtonSaveFile->setEnabled(false);
    if (CheckAutoRange->isChecked())
        m_chart->SetValueAutomatic(true);
    m_dialogs->setBusyCursor(false);
}

void TFormGraficoScope::ImageSaveFile0Click()
{
    if (m_file.GetTempFileName().isEmpty())
        return;
    if (!m_file.HasRecording() || !QFile::exists(m_file.GetTempFileName())) {
        ShowMessage(Text(TextRecordingNotWritten), windowTitle(), int(qev::MsgIcon::Error), qev::BtnOk);
        return;
    }
    QString target;
    for (;;) {
        target = m_dialogs->saveFileName(Text(215), AcquisitionFolder,
                                         QStringLiteral("Acquisizioni in tempo reale|*.txt"));
        if (target.isEmpty())
            return;
        const QFileInfo info(target);
        const bool replaceable = !info.exists() || (info.isFile() && info.isWritable() &&
                                                   QFileInfo(info.absolutePath()).isWritable());
        if (replaceable)
            break;
        ShowMessage(Text(TextCannotReplace), windowTitle(), int(qev::MsgIcon::Error), qev::BtnOk);
    }
    // A copy through a temporary file renamed over the target: a failure
    // leaves the old file as it was.
    QFile source(m_file.GetTempFileName());
    QSaveFile copy(target);
    bool ok = source.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly);
    while (ok && !source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        ok = source.error() == QFileDevice::NoError && copy.write(block) == block.size();
    }
    if (ok)
        ok = copy.commit();
    else
        copy.cancelWriting();
    if (!ok) {
        qCWarning(lcScope) << "recording not saved:" << target << copy.errorString() << source.errorString();
        ShowMessage(Text(TextSaveFailed), windowTitle(), int(qev::MsgIcon::Error), qev::BtnOk);
    }
}
