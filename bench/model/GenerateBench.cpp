// Generation into a box: each candidate is tested against the cells near it, not against every ball.

#include "bench/model/QuietTerminal.h"
#include "durv/library/Random.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "model/balls/BallList.h"
#include "model/balls/GenerateCommand.h"
#include "model/module/ModelModule.h"

#include <benchmark/benchmark.h>

namespace {

void GenerateIntoABox(benchmark::State &state) {
    const int32_t balls = static_cast<int32_t>(state.range(0));
    QuietTerminal terminal;
    // The terminal returns this text for any line read, so the command goes through the usual
    // reader. 20,000 balls of radius 0.5 fill about 5% of the 60^3 box.
    terminal.line =
        String("generate x 0 60 y 0 60 z 0 60 radius 0.5 0.5 tries 1000000 id 1 ").Append(IntToString(balls));
    Console console(&terminal);
    InputStack input(&console);
    input.SetEcho(false);
    for (auto _ : state) {
        // Emptying the model and reseeding, both untimed, give every iteration the same empty box
        // and random sequence.
        state.PauseTiming();
        ModelModule().Reset();
        ResetRandom(1);
        Command command(&input);
        command.ReadLine(String(">"));
        // Passes the word "generate", leaving the command at its parameters.
        command.Skip();
        state.ResumeTiming();
        GenerateCommand(command, console);
    }
    // Without this check, a run that fell short would report too high a rate.
    if (BallList::Instance().Count() != balls)
        state.SkipWithError("fewer balls generated");
    state.SetItemsProcessed(state.iterations() * balls);
    ModelModule().Reset();
}

} // namespace

BENCHMARK(GenerateIntoABox)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
