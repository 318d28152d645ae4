// The cycle's own cost: sub-steps of an empty model, outside every model pass.

#include "bench/CountedAllocations.h"
#include "bench/model/QuietTerminal.h"
#include "kernel/console/Console.h"
#include "model/cycle/Cycle.h"
#include "model/cycle/ModelState.h"

#include <benchmark/benchmark.h>

namespace {

// One iteration is a whole run of 100,000 steps, so the cost of entering RunCycles is spread
// thinly over them.
void EmptySubsteps(benchmark::State &state) {
    QuietTerminal terminal;
    Console console(&terminal);
    ModelState::Instance().Reset();
    const uint32_t steps = static_cast<uint32_t>(state.range(0));
    long allocated = 0;
    for (auto _ : state) {
        const long before = allocations.load();
        RunCycles(steps, console, nullptr);
        allocated += allocations.load() - before;
    }
    state.SetItemsProcessed(state.iterations() * steps);
    // Divided by iterations times steps: 50 allocations in one run of 100,000 steps would show as
    // 0.0005, so a small figure need not mean none.
    state.counters["allocations/step"] =
        benchmark::Counter(double(allocated) / (double(state.iterations()) * steps));
}

} // namespace

BENCHMARK(EmptySubsteps)->Arg(100000);
