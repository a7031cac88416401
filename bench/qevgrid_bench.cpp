// links: controls
// The map grid on the offscreen platform: a full paint of a 13 x 13 skinned
// grid with both axes, and one move of the operating-point marker (placing it
// and repainting the old and new marker squares). The move must repaint only
// the marker's cells and stay under 1% of the 50 ms refresh period (0.5 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include "QevGrid.h"
#include "QevMatrix.h"
#include "QevNumber.h"
#include "QevVector.h"
#include "WinMessages.h"

namespace {

struct SkinnedGrid {
    TQevMatrix map;
    TQevVector cols, rows;
    TQevNumber rpm, load;
    TQevGrid grid;

    SkinnedGrid()
    {
        const int n = 13;
        map.SetDataLength(2);
        map.SetColCount(n);
        map.SetRowCount(n);
        cols.SetDataLength(2);
        rows.SetDataLength(2);
        cols.SetArrayDimension(n);
        rows.SetArrayDimension(n);
        for (int i = 0; i < n; ++i) {
            cols.SetRawValue(i, 1000 * (i + 1));
            rows.SetRawValue(i, 10 * (i + 1));
            for (int j = 0; j < n; ++j)
                map.SetRawValue(i, j, 7 * (i * n + j));
        }
        rpm.SetDataLength(2);
        load.SetDataLength(2);
        grid.ColReferences()->SetData(&cols);
        grid.RowReferences()->SetData(&rows);
        grid.SetData(&map);
        grid.SetGridStyle(gsSkin);
        grid.SetClientSize(14 * 45, 14 * 26);
        TGridWorkingPoint *wp = grid.WorkingPoint();
        wp->SetHorizontalPosition(&rpm);
        wp->SetVerticalPosition(&load);
        wp->SetEnabled(true);
        wp->SetVisible(true);
        wp->SetShowActiveRef(true);
    }

    void live(int h, int v)
    {
        rpm.SetRawValue(h);
        load.SetRawValue(v);
        qev::sendMessage(&grid, qev::CM_DATACHANGED, reinterpret_cast<intptr_t>(&rpm), 0);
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

// The application object lives on main's stack, so it goes before Qt's own globals.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
