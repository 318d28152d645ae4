// History sampling: 200 histories sampled 10^5 times write about 180 MB of records.

#include "durv/histories/History.h"
#include "durv/histories/HistoryHandler.h"

#include <benchmark/benchmark.h>

namespace {

// Each reading is 0.5 above the last (0.5, 1.0, 1.5 and so on), so no two samples in a row are
// equal.
class StepHistory : public History {
public:
    double Value() override { return value += 0.5; }
    std::int32_t TypeId() override { return 901; }
    History *Create(Command &, Console &) override { return nullptr; }
    History *Clone() override { return new StepHistory(); }

private:
    double value = 0.0;
};

// The handler is built inside the loop, so each iteration starts without records. At 200 x 100,000
// = 2 x 10^7 values, the 180 MB come to about 9 bytes a value.
void SampleHistories(benchmark::State &state) {
    const int histories = static_cast<int>(state.range(0));
    const int samples = static_cast<int>(state.range(1));
    for (auto _ : state) {
        HistoryHandler handler;
        for (int i = 0; i < histories; ++i)
            handler.Add(new StepHistory());
        for (int step = 1; step <= samples; ++step)
            handler.TakeSample(step);
        benchmark::DoNotOptimize(handler.FileLength());
        // Assigned, not summed, so it shows the size after one iteration.
        state.counters["MB"] = handler.FileLength() / 1e6;
    }
}
BENCHMARK(SampleHistories)->Args({200, 100000})->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
