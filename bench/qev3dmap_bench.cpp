// links: controls
// Frames of the 3D map view for a 14 x 12 map at 1024 x 745: the whole road of
// a frame on screen (update, paint into the view's frame buffer, composition
// and flush to the window), a frame read back from GL, and the rebuild of the
// points from the map. The view must stay interactive: at least 30 frames per
// second with Mesa's software renderer.
//
// Needs an X display with GL: run it on the xcb platform under Xvfb, e.g.
//   export QT_QPA_PLATFORM=xcb
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/qev_bench --benchmark_filter=Qev3DMap
// Elsewhere (offscreen, the default) it skips every benchmark.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>

#include "Qev3DMap.h"
#include "QevMatrix.h"

namespace {

bool haveDisplay()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// A shown view of a K map with a selection, spheres coloured by value.
struct Scene {
    TQevMatrix map;
    TQev3DMap view;
    Scene()
    {
        map.SetDataLength(2);
        map.SetColCount(12);
        map.SetRowCount(14);
        for (int r = 0; r < 14; ++r)
            for (int c = 0; c < 12; ++c)
                map.SetRawValue(r, c, 40 + r * 8 + c * 6 + ((c == 6) ? 20 : 0));
        view.resize(1024, 745);
        view.SetSphereColorMode(scDynamic);
        view.SetData(&map);
        view.SetSelection(3, 4, 5, 6);
        view.show();
        QElapsedTimer t;
        t.start();
        while (!(view.window()->windowHandle() && view.window()->windowHandle()->isExposed()) && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        view.grabFramebuffer();  // the context and the first frame
    }
};

void BM_Qev3DMapScreenFrame(benchmark::State &state)
{
    if (!haveDisplay()) {
        state.SkipWithError("no X display: run on the xcb platform under xvfb-run");
        return;
    }
    Scene s;
    bool swapped = false;
    QObject::connect(&s.view, &QOpenGLWidget::frameSwapped, [&] { swapped = true; });
    for (auto _ : state) {
        swapped = false;
        s.view.update();
        QElapsedTimer guard;
        guard.start();
        while (!swapped && guard.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!swapped) {
            state.SkipWithError("no frame reached the window");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());  // items per second = frames per second
}
BENCHMARK(BM_Qev3DMapScreenFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_Qev3DMapGrabbedFrame(benchmark::State &state)
{
    if (!haveDisplay()) {
        state.SkipWithError("no X display: run on the xcb platform under xvfb-run");
        return;
    }
    Scene s;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.view.grabFramebuffer());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Qev3DMapGrabbedFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_Qev3DMapBuildPoints(benchmark::State &state)
{
    if (!haveDisplay()) {
        state.SkipWithError("no X display: run on the xcb platform under xvfb-run");
        return;
    }
    Scene s;
    for (auto _ : state)
        s.view.BuildPoints();
}
BENCHMARK(BM_Qev3DMapBuildPoints)->Unit(benchmark::kMicrosecond);

}  // namespace
