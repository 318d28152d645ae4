#include "tests/fuzz/FuzzProgram.h"

#include "apps/ProgramAssembly.h"
#include "kernel/app/Kernel.h"
#include "kernel/console/InputSource.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/String.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <unistd.h>

namespace {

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

Kernel &Program() {
    static Kernel *kernel = [] {
        char folder[] = "/tmp/grn-fuzz-XXXXXX";
        if (!mkdtemp(folder) || chdir(folder) != 0)
            std::abort();
        Kernel &k = AssembleGrn3d();
        char *arguments[] = {nullptr};
        k.Initialise(1, arguments);
        InputStack::Instance()->SetConsoleSource(new NoTerminal);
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

// A run of the cycle: "solve" of an empty model, for one, runs until a key stops it.
bool StartsALongRun(const std::string &line) {
    return FirstWordAbbreviates(line, {"cycle", "step", "solve", "generate"});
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
    InputStack::Instance()->PushText(String(text.c_str()));
    kernel.RunProtected(String("Grn3D>"), nullptr, nullptr, nullptr);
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
    if (text.find('\0') != std::string::npos)
        return true;
    const std::string lower = Lower(text);
    for (const char *slow : {"loop", "cyc", "step", "solv", "gen"})
        if (lower.find(slow) != std::string::npos)
            return true;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        const std::string line = text.substr(start, end - start);
        if (EndsOrLeavesTheProgram(line) || StartsALongRun(line))
            return true;
        start = end + 1;
    }
    return false;
}
