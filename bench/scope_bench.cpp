// links: monitor
// The chart window with recordings of 10 minutes, one hour and four hours
// (30,000, 180,000 and 720,000 samples per trace, 18 traces and the marker
// bars), offscreen: one chart frame in the sampling view (the last 30 s) and
// in the whole-recording view of the hour; and the load of each recording
// through the window (streamed, series filled in bulk, one repaint). A frame
// must stay under 20% of the 20 ms period (4 ms); a load must stay within
// three times `wc -l` on the same file ("wc_ms") and under the file's size
// in memory. Counters of BM_Load/<minutes>: "first_ms", a load in a fresh
// process (this program run again for that load alone), whose memory is
// new, and "again_ms", the quickest of the loads after the first in this
// process, into the room of the last; "..._cpu_ms" the CPU time they took,
// as the machine may be busy with others; "rss_MB" the rise of the fresh
// process's resident size over its load, "file_MB" the file's size, and
// "loadavg" the machine's one-minute load average when the figures were
// taken. The reader alone over the hour shows how much of a load is
// reading. QEV_SCOPE_GRAB keeps pictures of the frames, to compare the
// drawing of two builds.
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
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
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

constexpr int kSamplesPerMinute = 3000;  // at 20 ms
constexpr int kSamples = 60 * kSamplesPerMinute;  // one hour
// A fresh process for one load: this program with this option and the file.
constexpr char kLoadOnce[] = "--scope-load-once=";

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

double loadAverage()
{
    std::ifstream loadavg("/proc/loadavg");
    double one = 0;
    loadavg >> one;
    return one;
}

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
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
        if (!dm->SetLambdaProbeCount(2)) {
            error = QStringLiteral("two lambda probes not taken");
            return false;
        }
        chart = new TFormGraficoScope(*dm, &dialogs, nullptr, data.path(), QString());
        chart->show();
        chart->setWindowState(Qt::WindowNoState);
        chart->resize(1024, 745);
        QApplication::processEvents();
        return true;
    }
    ~TScope() { delete chart; }

    // A recording of two banks with a marker every minute.
    QString writeRecording(int minutes)
    {
        const QString name = QDir(data.path()).filePath(QStringLiteral("rec%1min.txt").arg(minutes));
        TScopeFileUtility writer(data.path());
        if (!writer.OpenTempFile())
            return QString();
        writer.WriteHeader(true, "bench");
        const int samples = minutes * kSamplesPerMinute;
        for (int i = 0; i < samples; ++i) {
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

// The recordings written so far, by their length in minutes.
QString recording(TScope &s, int minutes)
{
    static std::map<int, QString> names;
    QString &name = names[minutes];
    if (name.isEmpty())
        name = s.writeRecording(minutes);
    return name;
}

QString &hourRecording()
{
    static QString name;
    return name;
}

QCustomPlot *plotOf(TFormGraficoScope *chart)
{
    return qobject_cast<QCustomPlot *>(chart->ChartDrt);
}

// One load of the file and the repaint after it.
bool loadAndDraw(TFormGraficoScope *chart, const QString &file)
{
    const bool loaded = chart->LoadAcquisitionFile(file);
    plotOf(chart)->replot(QCustomPlot::rpImmediateRefresh);
    return loaded;
}

// The figures of a load in a fresh process: wall and CPU milliseconds and
// the rise of the resident size; false when the process failed.
bool loadInFreshProcess(const QString &file, double &wallMs, double &cpu, double &rss)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kLoadOnce) + file});
    if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return false;
    const QByteArray out = child.readAllStandardOutput();
    return std::sscanf(out.constData(), "%lf %lf %lf", &wallMs, &cpu, &rss) == 3;
}

// The program run by loadInFreshProcess: the window, one load, its figures.
int loadOnce(const QString &file)
{
    TScope s;
    if (!s.open())
        return 2;
    const double before = residentMb();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuMs();
    if (!loadAndDraw(s.chart, file))
        return 3;
    const double wallMs = msSince(start), cpu = cpuMs() - cpuStart;
    std::printf("%.3f %.3f %.3f\n", wallMs, cpu, residentMb() - before);
    return 0;
}

// The quickest of five runs of `wc -l` on the file, in milliseconds.
double wcLinesMs(const QString &file)
{
    double best = -1;
    for (int i = 0; i < 5; ++i) {
        QProcess wc;
        const auto start = std::chrono::steady_clock::now();
        wc.start(QStringLiteral("wc"), {QStringLiteral("-l"), file});
        if (!wc.waitForFinished(60000) || wc.exitCode() != 0)
            return -1;
        const double ms = msSince(start);
        best = best < 0 ? ms : std::min(best, ms);
    }
    return best;
}

void BM_Load(benchmark::State &state)
{
    TScope &s = scope(state);
    if (!s.chart)
        return;
    const int minutes = int(state.range(0));
    const QString file = recording(s, minutes);
    if (file.isEmpty()) {
        state.SkipWithError("recording not written");
        return;
    }
    if (minutes == 60)
        hourRecording() = file;
    double firstMs = 0, firstCpu = 0, rss = 0;
    if (!loadInFreshProcess(file, firstMs, firstCpu, rss)) {
        state.SkipWithError("load in a fresh process failed");
        return;
    }
    // The first load here may find the room of a shorter recording; the
    // later ones find their own.
    std::vector<double> wallMs, cpu;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = cpuMs();
        if (!loadAndDraw(s.chart, file))
            state.SkipWithError("load refused");
        wallMs.push_back(msSince(start));
        cpu.push_back(cpuMs() - cpuStart);
    }
    state.counters["first_ms"] = firstMs;
    state.counters["first_cpu_ms"] = firstCpu;
    if (wallMs.size() > 1) {
        state.counters["again_ms"] = *std::min_element(wallMs.begin() + 1, wallMs.end());
        state.counters["again_cpu_ms"] = *std::min_element(cpu.begin() + 1, cpu.end());
    }
    state.counters["rss_MB"] = rss;
    state.counters["file_MB"] = QFileInfo(file).size() / (1024.0 * 1024.0);
    state.counters["wc_ms"] = wcLinesMs(file);
    state.counters["points"] = s.chart->Chart().PointCount(0);
    state.counters["loadavg"] = loadAverage();
}
BENCHMARK(BM_Load)->Arg(10)->Arg(60)->Arg(240)->Unit(benchmark::kMillisecond)->Iterations(3);

// The hour on the chart, as the frames below want it.
bool holdHour(TScope &s)
{
    if (hourRecording().isEmpty())
        return false;
    if (s.chart->Chart().PointCount(0) != kSamples && !loadAndDraw(s.chart, hourRecording()))
        return false;
    return true;
}

// The reader alone over the hour: how much of the load is reading.
void BM_ReadOneHour(benchmark::State &state)
{
    const QString recording = hourRecording();
    if (recording.isEmpty()) {
        state.SkipWithError("run BM_Load/60 first");
        return;
    }
    for (auto _ : state) {
        TAcquisitionReader reader;
        TAcquisitionLine line;
        if (!reader.Open(recording))
            state.SkipWithError("open refused");
        while (reader.Next(line))
            benchmark::DoNotOptimize(line);
        if (reader.ErrorText() != 0 || reader.LinesRead() != kSamples)
            state.SkipWithError("read refused");
    }
}
BENCHMARK(BM_ReadOneHour)->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole recording on the time axis, as a load leaves it.
void BM_FrameWholeRecording(benchmark::State &state)
{
    TScope &s = scope(state);
    if (!s.chart || !holdHour(s)) {
        state.SkipWithError("run BM_Load/60 first");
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
    if (!s.chart || !holdHour(s)) {
        state.SkipWithError("run BM_Load/60 first");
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
    if (argc == 2 && qstrncmp(argv[1], kLoadOnce, sizeof kLoadOnce - 1) == 0)
        return loadOnce(QString::fromLocal8Bit(argv[1] + sizeof kLoadOnce - 1));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    scopeHolder().reset();
    return 0;
}
