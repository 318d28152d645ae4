#include "tests/fuzz/FuzzProgram.h"

#include "apps/ProgramAssembly.h"
#include "kernel/app/Kernel.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputSource.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/String.h"
#include "platform/console/ConsoleTerminal.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <unistd.h>

namespace {

// grn3d, or grn2d in the plane's harnesses.
#ifdef GRN_FUZZ_PLANE
constexpr const char *Prompt = "Grn2D>";
Kernel &AssembleProgram() { return AssembleGrn2d(); }
#else
constexpr const char *Prompt = "Grn3D>";
Kernel &AssembleProgram() { return AssembleGrn3d(); }
#endif

// Stands for the console's terminal, which ends the program at the end of its input: it has no
// lines, so a run ends where the harness's text ends.
class NoTerminal : public InputSource {
public:
    std::uint8_t Kind() override { return KeyboardKind; }
    String ReadLine(String &line, const String &, bool *) override {
        line = String();
        return line;
    }
    bool IsInteractive() override { return false; }
    bool HoldsAtEnd() override { return true; }
    InputSource *Clone() override { return new NoTerminal; }
};

// The console's terminal with a user's hand on ESC: once a run of commands has asked for keys more
// often than its budget allows, ESC is pressed, once. A cycle, a solve or a redraw tests the keys at
// every step, so any of them stops within a bounded number of steps, however many it was asked for.
class StepBudgetTerminal : public ConsoleTerminal {
public:
    static constexpr int Budget = 100;

    void Renew() {
        tests_ = 0;
        taken_ = false;
    }
    bool KeyPressed(int key) override {
        return (key == EscKey || key == AnyKey) && !taken_ && ++tests_ > Budget;
    }
    int GetKey() override {
        taken_ = taken_ || tests_ > Budget;
        return EscKey;
    }

private:
    int tests_ = 0;
    bool taken_ = false;
};

StepBudgetTerminal &BudgetTerminal() {
    static StepBudgetTerminal terminal;
    return terminal;
}

Kernel &Program() {
    static Kernel *kernel = [] {
        char folder[] = "/tmp/grn-fuzz-XXXXXX";
        if (!mkdtemp(folder) || chdir(folder) != 0)
            std::abort();
        Kernel &k = AssembleProgram();
        char *arguments[] = {nullptr};
        k.Initialise(1, arguments);
        InputStack::Instance()->SetConsoleSource(new NoTerminal);
        Console::Instance()->SetTerminal(&BudgetTerminal());
        return &k;
    }();
    return *kernel;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Whether the line's first word could be an abbreviation of one of the words.
bool FirstWordAbbreviates(const std::string &line, std::initializer_list<const char *> words) {
    const std::size_t start = line.find_first_not_of(" ,=\t()");
    if (start == std::string::npos)
        return false;
    const std::string word = Lower(line.substr(start, line.find_first_of(" ,=\t();\r\n", start) - start));
    for (const char *w : words)
        if (std::string(w).rfind(word, 0) == 0)
            return true;
    return false;
}

// Calls `act` with every line of the text (split at CR and LF).
template <class Act> void ForEachLine(const std::string &text, Act act) {
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        act(text.substr(start, end - start));
        start = end + 1;
    }
}

// The line with every integer beyond MaxCount in size made MaxCount (its sign kept).
std::string CappedIntegers(const std::string &line) {
    constexpr long long MaxCount = 2000;
    const char *separators = " ,=\t()";
    std::string capped;
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t end = std::min(line.find_first_of(separators, start), line.size());
        std::string word = line.substr(start, end - start);
        const bool integer = !word.empty() && word.find_first_not_of("0123456789+-") == std::string::npos &&
                             word.find_first_of("0123456789") != std::string::npos;
        const long long value = integer ? std::strtoll(word.c_str(), nullptr, 10) : 0;
        if (value > MaxCount || value < -MaxCount)
            word = (word[0] == '-' ? "-" : "") + std::to_string(MaxCount);
        capped += word;
        if (end < line.size())
            capped += line[end];
        start = end + 1;
    }
    return capped;
}

} // namespace

void FreshFolder() {
    Program();
    for (const auto &entry : std::filesystem::directory_iterator(std::filesystem::current_path()))
        std::filesystem::remove_all(entry.path());
}

void RunCommands(const std::string &text, bool fresh) {
    Kernel &kernel = Program();
    if (fresh)
        kernel.NewModel();
    BudgetTerminal().Renew();
    InputStack::Instance()->PushText(String(BoundedCounts(text).c_str()));
    kernel.RunProtected(String(Prompt), nullptr, nullptr, nullptr);
}

bool EndsOrLeavesTheProgram(const std::string &line) {
    static const std::initializer_list<const char *> words = {
        "quit", "stop", "exit", "system", "pause", "continue", "parallel", "mpi", "register", "deregister"};
    return FirstWordAbbreviates(line, words);
}

void WriteFile(const std::string &name, const std::string &bytes) {
    Program();
    std::ofstream(name, std::ios::binary) << bytes;
}

bool UnfitForAHarness(const std::string &text) {
    if (text.find('\0') != std::string::npos || Lower(text).find("loop") != std::string::npos)
        return true;
    bool unfit = false;
    ForEachLine(text, [&](const std::string &line) { unfit = unfit || EndsOrLeavesTheProgram(line); });
    return unfit;
}

std::string BoundedCounts(const std::string &text) {
    std::string bounded;
    bool first = true;
    ForEachLine(text, [&](const std::string &line) {
        if (!first)
            bounded += '\n';
        first = false;
        bounded += FirstWordAbbreviates(line, {"generate"}) ? CappedIntegers(line) : line;
    });
    return bounded;
}
