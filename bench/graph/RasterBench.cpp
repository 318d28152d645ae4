#include "bench/graph/ImageDevice.h"
#include "platform/gdi/FontConfigSystem.h"
#include "platform/gdi/ImageDC.h"

#include <benchmark/benchmark.h>

namespace {

// 10,000 width-0 segments and 1,000 filled circles; the budget is 50 ms an iteration.
void SegmentsAndCircles(benchmark::State &state) {
    gdi::FontConfigSystem fonts;
    gdi::Bitmap bitmap(1024, 768);
    gdi::ImageDC dc(bitmap, fonts);
    ImageDevice device(dc);
    device.SetColor(0xFFFFFF);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            device.MoveTo({(i * 37) % 1024, (i * 53) % 768});
            device.LineTo({(i * 91) % 1024, (i * 17) % 768});
        }
        for (int i = 0; i < 1000; ++i)
            device.FillCircle({(i * 61) % 1024, (i * 29) % 768}, 5 + i % 20);
    }
}
BENCHMARK(SegmentsAndCircles)->Unit(benchmark::kMillisecond);

// A font selection the font system has realised already; the budget is 5 microseconds.
void SelectCachedFont(benchmark::State &state) {
    gdi::FontConfigSystem fonts;
    gdi::Bitmap bitmap(16, 16);
    gdi::ImageDC dc(bitmap, fonts);
    ImageDevice device(dc);
    const FontSpec request(8, 16, 0, 0);
    device.SelectFont(request);
    for (auto _ : state)
        benchmark::DoNotOptimize(device.SelectFont(request));
}
BENCHMARK(SelectCachedFont)->Unit(benchmark::kMicrosecond);
} // namespace
