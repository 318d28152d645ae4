/*
 * Times writing pictures to files through the PostScript and bitmap devices. Each benchmark makes
 * a Hardcopy, which names a file in the temporary directory, and builds a device on its output; an
 * iteration is then one Open, the drawing and one Close.
 */
#include "graph/hardcopy/BitmapDevice.h"
#include "graph/hardcopy/PostScriptDevice.h"
#include "kernel/console/Console.h"
#include "kernel/file/File.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The console's notices go to no terminal.
struct Hardcopy {
    explicit Hardcopy(const char *name) : path((std::filesystem::temp_directory_path() / name).string()) {
        output.SetName(String(path.c_str()));
        output.SetMode(File::ModeWrite | File::ModeTruncate);
    }
    // In each benchmark the device is declared after the Hardcopy, so it is destroyed first and no
    // longer uses `output` when the file is removed.
    ~Hardcopy() { std::remove(path.c_str()); }

    std::string path;
    Console console;
    File output;
};

// 100,000 line segments in one picture; the budget is 0.5 s.
void PostScriptSegments(benchmark::State &state) {
    Hardcopy hardcopy("grn-bench.ps");
    PostScriptDevice device(hardcopy.output);
    for (auto _ : state) {
        device.Open(hardcopy.console, false);
        device.MoveTo({0, 0});
        // The remainders keep points within 7200 x 5220 while scattering them: i = 200 gives (7400
        // % 7200, 10600 % 5220) = (200, 160).
        for (int i = 1; i <= 100000; ++i)
            device.LineTo({(i * 37) % 7200, (i * 53) % 5220});
        device.Close();
    }
}
BENCHMARK(PostScriptSegments)->Unit(benchmark::kMillisecond);

// One 1024 x 768 picture of an empty view to BMP; the budget is 50 ms.
void BmpPicture(benchmark::State &state) {
    Hardcopy hardcopy("grn-bench.bmp");
    BitmapDevice device(hardcopy.output, media::Imaging::Library());
    device.SelectSubKeyword(1);
    for (auto _ : state) {
        device.Open(hardcopy.console, false);
        device.SetBackground(0xBFBFBF);
        device.ClearBackground();
        device.Close();
    }
}
BENCHMARK(BmpPicture)->Unit(benchmark::kMillisecond);

// One 1024 x 768 video frame; the budget is 20 ms.
void AviFrame(benchmark::State &state) {
    Hardcopy hardcopy("grn-bench.avi");
    BitmapDevice device(hardcopy.output, media::Imaging::Library());
    device.SelectSubKeyword(5);
    // Opened and closed once outside the loop, so the timing covers a frame's own Open, drawing
    // and Close.
    device.AviOpen();
    for (auto _ : state) {
        device.Open(hardcopy.console, false);
        device.SetBackground(0xBFBFBF);
        device.ClearBackground();
        device.Close();
    }
    device.AviClose();
}
BENCHMARK(AviFrame)->Unit(benchmark::kMillisecond);

} // namespace
