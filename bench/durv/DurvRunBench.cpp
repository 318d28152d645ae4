// The DURV run time on a counted loop of 10^7 passes (one add and one compare per pass, plus the
// counter's step), and the compiler's finishing pass when the last of 200 functions ends.

#include "durv/language/DurvCompiler.h"
#include "durv/language/DurvStatement.h"
#include "durv/runtime/DurvRunTime.h"
#include "durv/runtime/DurvState.h"
#include "durv/runtime/Symbol.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/console/Terminal.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class SilentTerminal : public Terminal {
public:
    void Write(const char *) override {}
    int GetKey() override { return 0; }
    bool KeyPressed(int) override { return false; }
    String ReadLine(const String &, const String &, int, int *status) override {
        if (status)
            *status = 0;
        return String();
    }
    String Name() override { return String("Silent"); }
    int MessageBox(const char *, const char *, unsigned) override { return 1; }
};

struct Program {
    SilentTerminal terminal;
    Console console{&terminal};
    InputStack input{&console};
    Command command{&input};

    void Define(const std::string &name, const std::string &body) {
        input.PopAll();
        input.PushText(String((body + "end").c_str()));
        input.PushText(String(("define " + name).c_str()));
        command.ReadLine(String(""), &input);
        command.SetPosition(1);
        DurvCompileFunction(command);
    }
};

Program &TheProgram() {
    static Program program;
    return program;
}

void CountedLoop(benchmark::State &state) {
    TheDurvState().Clear();
    TheProgram().Define("b_loop", "b_s = 0\nloop b_i (1, 10000000)\nb_s = b_s + b_i\nend_loop\n");
    Symbol *loop = Durv::LookupSymbol("b_loop", 6, false);
    for (auto _ : state)
        Durv::CallFunction(loop->code);
    // Per pass: the add, the counter's step and the compare.
    state.counters["statements/s"] =
        benchmark::Counter(3.0e7 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(CountedLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

// 199 functions of 25 statements each are in the code list; the timed "end" closes the 200th.
void FinishingPass(benchmark::State &state) {
    std::string body;
    for (int i = 0; i < 22; ++i)
        body += "b_v" + std::to_string(i) + " = b_v" + std::to_string(i) + " + 1\n";
    for (auto _ : state) {
        state.PauseTiming();
        TheDurvState().Clear();
        for (int f = 0; f < 199; ++f)
            TheProgram().Define("b_f" + std::to_string(f), body);
        state.ResumeTiming();
        TheProgram().Define("b_last", body);
    }
    state.counters["statements"] = double(TheDurvState().code.Count());
}
BENCHMARK(FinishingPass)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
