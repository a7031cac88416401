// The benchmark program: every benchmark of this folder in one executable,
// chosen with --benchmark_filter. The application object lives on main's
// stack, so it goes before Qt's own globals; what the benchmarks keep from
// one run to the next is freed before it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <vector>

#include "BenchFixture.h"

namespace qevbench {

namespace {

std::vector<void (*)()> &releases()
{
    static std::vector<void (*)()> r;
    return r;
}

}  // namespace

void atShutdown(void (*release)())
{
    releases().push_back(release);
}

void runShutdown()
{
    auto &r = releases();
    while (!r.empty()) {
        auto release = r.back();
        r.pop_back();
        release();
    }
}

}  // namespace qevbench

int main(int argc, char **argv)
{
    // The screens are measured offscreen; the 3D map's frames need a display
    // with GL (QT_QPA_PLATFORM=xcb under xvfb-run).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    qevbench::runShutdown();
    return 0;
}
