// links: controls controls_testing
// The map grid on the offscreen platform: a full paint of a 13 x 13 skinned
// grid with both axes, and one move of the operating-point marker (placing it
// and repainting the old and new marker squares). The move must repaint only
// the marker's cells and stay under 1% of the 50 ms refresh period (0.5 ms).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>

#include "MapGridFixture.h"
#include "QevGrid.h"

namespace {

// A 13 x 13 skinned map grid with both axes, its marker on the live values.
struct SkinnedGrid : qevtest::MapGridFixture {
    SkinnedGrid() : MapGridFixture(13)
    {
        grid.SetGridStyle(gsSkin);
        grid.SetClientSize(14 * 45, 14 * 26);
        followLive();
    }
};

void BM_FullPaintSkinned13x13(benchmark::State &state)
{
    SkinnedGrid g;
    QImage image(g.grid.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        g.grid.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_FullPaintSkinned13x13)->Unit(benchmark::kMicrosecond);

void BM_MarkerMove(benchmark::State &state)
{
    SkinnedGrid g;
    g.grid.show();
    QCoreApplication::processEvents();
    g.live(5000, 50);
    QCoreApplication::processEvents();
    const long long before = g.grid.DrawnCells();
    long long moves = 0;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        g.live(flip ? 5200 : 5000, flip ? 52 : 50);  // inside one cell
        QCoreApplication::processEvents();           // the repaint of the dirty squares
        ++moves;
    }
    state.counters["cells_per_move"] = double(g.grid.DrawnCells() - before) / double(moves ? moves : 1);
}
BENCHMARK(BM_MarkerMove)->Unit(benchmark::kMicrosecond);

}  // namespace
