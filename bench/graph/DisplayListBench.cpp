#include "bench/graph/ImageDevice.h"
#include "graph/display/DisplayList3D.h"
#include "graph/surface/GraphicsWindow.h"
#include "graph/window3d/Window3D.h"
#include "platform/gdi/FontConfigSystem.h"
#include "platform/gdi/ImageDC.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Items = 20000;
constexpr Color Grey{180, 180, 180, 180};

// A 1024 x 768 image seen through a perspective view of a block of packed balls.
struct Scene {
    gdi::FontConfigSystem fonts;
    gdi::Bitmap bitmap{1024, 768};
    gdi::ImageDC dc{bitmap, fonts};
    ImageDevice device{dc};
    GraphicsWindow graphics{&device};
    Window3D window;

    Scene() {
        window.SetGraphics(&graphics);
        window.targetRange.SetResolution(96, 96);
        window.targetRange.SetViewport(0, 0, 1024, 768);
        window.SetRotation(Vec3f(0.3f, 0.2f, 0.5f));
        window.SetPoint(Vec3f(14, 14, 14));
        window.distance = 80.0f;
        window.autoDistance = 0;
        window.Update();
    }
};

// Balls of radius 0.5 packed on a 28 x 28 lattice, one in every tenth place a square facet instead.
void FillPacking(DisplayList3D &list) {
    for (int n = 0; n < Items; ++n) {
        const Vec3f c(float(n % 28), float(n / 28 % 28), float(n / 784));
        if (n % 10 == 0) {
            const Vec3f v[4] = {c, c + Vec3f(0.8f, 0, 0), c + Vec3f(0.8f, 0.3f, 0.8f),
                                c + Vec3f(0, 0.3f, 0.8f)};
            list.AddPolygon(v, 4, Grey, n, false);
        } else {
            list.AddSphere(c, 0.5f, Grey, n);
        }
    }
}

// The budget is 0.5 s a sort.
void SortPacking(benchmark::State &state) {
    Scene scene;
    DisplayList3D list;
    for (auto _ : state) {
        state.PauseTiming();
        list.Clear();
        FillPacking(list);
        state.ResumeTiming();
        list.Sort(scene.window);
    }
}
BENCHMARK(SortPacking)->Unit(benchmark::kMillisecond);

// 20,000 spheres in 10 shades; the budget is 1 s a drawing.
void DrawShadedSpheres(benchmark::State &state) {
    Scene scene;
    DisplayList3D list;
    for (int n = 0; n < Items; ++n)
        list.AddSphere(Vec3f(float(n % 28), float(n / 28 % 28), float(n / 784)), 0.5f, Grey, n);
    for (auto _ : state)
        list.Draw(scene.window);
}
BENCHMARK(DrawShadedSpheres)->Unit(benchmark::kMillisecond);

} // namespace
