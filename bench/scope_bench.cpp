// links: monitor ecu_link_testing
// The chart window with a one-hour recording (180,000 samples per trace, 18
// traces and the marker bars), offscreen: one chart frame in the sampling
// view (the last 30 s) and in the whole-recording view after a load; and the
// load of a one-hour file through the window (streamed, series filled in
// bulk, one repaint). A frame must stay under 20% of the 20 ms period (4 ms);
// the load is compared with `wc -l` on the same file (counters "first_ms",
// the process's first load, whose memory is new, and "again_ms", a load
// into the room of the last; "..._cpu_ms" the CPU time they took, as the
// machine may be busy with others), and its memory (the rise of the
// resident size, counter "rss_MB") with the file's size. The reader alone
// over the file shows how much of a load is reading. QEV_SCOPE_GRAB keeps
// pictures of the frames, to compare the drawing of two builds.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <memory>
#include <vector>
#include <qcustomplot.h>

#include "AcquisitionReader.h"
#include "Clock.h"
#include "Dialogs.h"
#include "GraficoScope.h"
#include "LibraryLoader.h"
#include "Personalisation.h"
#include "ScopeFileUtility.h"
#include "iodata.h"

namespace {

constexpr int kSamples = 180000;  // one hour at 20 ms

// The process's CPU time (user and system) in milliseconds: on a machine
// shared with others the wall time also holds the waits for a core.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double residentMb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096.0 / (1024.0 * 1024.0);
}

struct TScope {
    QTemporaryDir settings, data;
    TPersonalisation pers;
    qev::ScriptedDialogs dialogs;
    qev::FakeClock clock;
    QWidget main;
    std::unique_ptr<TStreamDati> dm;
    TFormGraficoScope *chart = nullptr;
    QString error;

    bool open()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        qev::LibraryLoader::setSearchFolder(QStringLiteral(QEV_BIN_DIR));
        if (!pers.load()) {
            error = QStringLiteral("personalisation library missing");
            return false;
        }
        pers.InitPers();
        pers.InitPersonalisation();
        dm = std::make_unique<TStreamDati>(pers, &clock, &dialogs, &main);
        dm->SetLambdaProbeCount(2);
        chart = new TFormGraficoScope(*dm, &dialogs, nullptr, data.path(), QString());
        chart->show();
        chart->setWindowState(Qt::WindowNoState);
        chart->resize(1024, 745);
        QApplication::processEvents();
        return true;
    }
    ~TScope() { delete chart; }

    // A one-hour recording of two banks with a marker every minute.
    QString writeRecording()
    {
        const QString name = QDir(data.path()).filePath(QStringLiteral("hour.txt"));
        TScopeFileUtility writer(data.path());
        if (!writer.OpenTempFile())
            return QString();
        writer.WriteHeader(true, "bench");
        for (int i = 0; i < kSamples; ++i) {
            ScopeSample s;
            s.Tempo = i * 20;
            const double t = i * 0.02;
            s.Giri = 800 + int(2000 * (1 + std::sin(t * 0.3)));
            s.Lambda = 1 + 0.05 * std::sin(t * 7);
            s.Lambda2 = 1 + 0.05 * std::cos(t * 7);
            s.Gas = 3 + std::sin(t);
            s.Gas2 = 3 + std::cos(t);
            s.Benz = 2.5 + std::sin(t * 0.5);
            s.Benz2 = 2.5;
            s.Press = 1.2;
            s.Map = 0.3 + 0.2 * std::sin(t * 0.3);
            s.TRid = 60 + i % 30;
            s.TGas = 30;
            s.Liv = 50;
            s.Slow = float(std::sin(t) * 5);
            s.Fast = float(std::cos(t) * 5);
            s.Ox = 0.45f;
            s.Slow2 = s.Slow;
            s.Fast2 = s.Fast;
            s.Ox2 = s.Ox;
            writer.WriteSample(s);
            writer.WriteMarker(i % 3000 == 1500);
            writer.WriteMarker(false);
            writer.WriteMarker(false);
        }
        writer.CloseFile();
        QFile::remove(name);
        if (!QFile::rename(writer.GetTempFileName(), name))
            return QString();
        return name;
    }
};

// The window and its data, kept from one benchmark to the next; gone
// before the application object (main frees it).
std::unique_ptr<TScope> &scopeHolder()
{
    static std::unique_ptr<TScope> s;
    return s;
}

TScope &scope(benchmark::State &state)
{
    std::unique_ptr<TScope> &s = scopeHolder();
    if (!s) {
        s = std::make_unique<TScope>();
        if (!s->open())
            state.SkipWithError(qPrintable(s->error));
    }
    return *s;
}

QString &recording()
{
    static QString name;
    return name;
}

QCustomPlot *plotOf(TFormGraficoScope *chart)
{
    return qobject_cast<QCustomPlot *>(chart->ChartDrt);
}

void BM_LoadOneHour(benchmark::State &state)
{
    TScope &s = scope(state);
    if (!s.chart)
        return;
    if (recording().isEmpty())
        recording() = s.writeRecording();
    const double before = residentMb();
    // The first load of the process takes its memory new; the later ones
    // find the chart's room of the last.
    std::vector<double> wallMs, cpu;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = cpuMs();
        if (!s.chart->LoadAcquisitionFile(recording()))
            state.SkipWithError("load refused");
        plotOf(s.chart)->replot(QCustomPlot::rpImmediateRefresh);
        wallMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(cpuMs() - cpuStart);
    }
    static bool first = true;
    if (first && !wallMs.empty()) {
        state.counters["first_ms"] = wallMs.front();
        state.counters["first_cpu_ms"] = cpu.front();
    }
    first = false;
    if (wallMs.size() > 1) {
        state.counters["again_ms"] = *std::min_element(wallMs.begin() + 1, wallMs.end());
        state.counters["again_cpu_ms"] = *std::min_element(cpu.begin() + 1, cpu.end());
    }
    state.counters["rss_MB"] = residentMb() - before;
    state.counters["file_MB"] = QFileInfo(recording()).size() / (1024.0 * 1024.0);
    state.counters["points"] = s.chart->Chart().PointCount(0);
}
BENCHMARK(BM_LoadOneHour)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reader alone over the same file: how much of the load is reading.
void BM_ReadOneHour(benchmark::State &state)
{
    if (recording().isEmpty()) {
        state.SkipWithError("run BM_LoadOneHour first");
        return;
    }
    for (auto _ : state) {
        TAcquisitionReader reader;
        TAcquisitionLine line;
        if (!reader.Open(recording()))
            state.SkipWithError("open refused");
        while (reader.Next(line))
            benchmark::DoNotOptimize(line);
        if (reader.ErrorText() != 0 || reader.LinesRead() != kSamples)
            state.SkipWithError("read refused");
    }
}
BENCHMARK(BM_ReadOneHour)->Unit(benchmark::kMillisecond)->Iterations(5);

// `wc -l` on the same file under the same load of the machine: the yardstick
// of the load above (at most three times this).
void BM_WcLines(benchmark::State &state)
{
    if (recording().isEmpty()) {
        state.SkipWithError("run BM_LoadOneHour first");
        return;
    }
    for (auto _ : state) {
        QProcess wc;
        wc.start(QStringLiteral("wc"), {QStringLiteral("-l"), recording()});
        if (!wc.waitForFinished(60000) || wc.exitCode() != 0)
            state.SkipWithError("wc -l failed");
    }
}
BENCHMARK(BM_WcLines)->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole recording on the time axis, as a load leaves it.
void BM_FrameWholeRecording(benchmark::State &state)
{
    TScope &s = scope(state);
    if (!s.chart || s.chart->Chart().PointCount(0) < kSamples) {
        state.SkipWithError("run BM_LoadOneHour first");
        return;
    }
    s.chart->Chart().FitTimeToData();
    for (auto _ : state)
        plotOf(s.chart)->replot(QCustomPlot::rpImmediateRefresh);
    // QEV_SCOPE_GRAB=file.png keeps a picture of the frame, to compare the
    // drawing of two builds.
    if (const QString grab = qEnvironmentVariable("QEV_SCOPE_GRAB"); !grab.isEmpty())
        s.chart->ChartDrt->grab().save(grab);
}
BENCHMARK(BM_FrameWholeRecording)->Unit(benchmark::kMillisecond);

// Sampling after an hour: the last 30 s shown, one point added per trace.
void BM_FrameSampling(benchmark::State &state)
{
    TScope &s = scope(state);
    if (!s.chart || s.chart->Chart().PointCount(0) < kSamples) {
        state.SkipWithError("run BM_LoadOneHour first");
        return;
    }
    IScopeChartView &c = s.chart->Chart();
    // The time goes on from one run of the benchmark to the next: points
    // always arrive at the end, as while sampling.
    static double x = kSamples * 0.02;
    // With QEV_SCOPE_GRAB=file.png, file-sampling.png keeps a picture of the
    // loaded recording's last 30 s, before any point is added.
    if (const QString grab = qEnvironmentVariable("QEV_SCOPE_GRAB"); !grab.isEmpty() && x == kSamples * 0.02) {
        c.SetTimeRange(x - 30, x);
        plotOf(s.chart)->replot(QCustomPlot::rpImmediateRefresh);
        const QFileInfo file(grab);
        s.chart->ChartDrt->grab().save(file.dir().filePath(file.completeBaseName() + QStringLiteral("-sampling.") +
                                                            file.suffix()));
    }
    for (auto _ : state) {
        x += 0.02;
        for (int i = 0; i < TFormGraficoScope::LineSeriesCount; ++i)
            c.AddPoint(i, x, 1 + std::sin(x + i));
        c.SetTimeRange(x - 30, x);
        s.chart->RescaleMarkers();
        plotOf(s.chart)->replot(QCustomPlot::rpImmediateRefresh);
    }
}
BENCHMARK(BM_FrameSampling)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    scopeHolder().reset();
    return 0;
}
