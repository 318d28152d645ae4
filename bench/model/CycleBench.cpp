// The cycle's own cost: sub-steps of an empty model, outside every model pass.

#include "kernel/Console.h"
#include "kernel/Terminal.h"
#include "model/Cycle.h"
#include "model/ModelState.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> allocations{0};

// A terminal that drops what it is given and never has a key.
class QuietTerminal : public Terminal {
public:
    void Write(const char *) override {}
    int GetKey() override { return 0; }
    bool KeyPressed(int) override { return false; }
    String ReadLine(const String &, const String &, int, int *status) override {
        *status = EnterStatus;
        return String();
    }
    String Name() override { return String("Quiet Terminal"); }
    int MessageBox(const char *, const char *, unsigned) override { return 1; }
};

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
