// The cycle's own cost: sub-steps of an empty model, outside every model pass.

#include "bench/model/QuietTerminal.h"
#include "kernel/console/Console.h"
#include "model/cycle/Cycle.h"
#include "model/cycle/ModelState.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> allocations{0};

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
    state.counters["allocations/step"] =
        benchmark::Counter(double(allocated) / (double(state.iterations()) * steps));
}

} // namespace

void *operator new(std::size_t size) {
    ++allocations;
    if (void *block = std::malloc(size != 0 ? size : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void *block) noexcept { std::free(block); }
void operator delete(void *block, std::size_t) noexcept { std::free(block); }

BENCHMARK(EmptySubsteps)->Arg(100000);
