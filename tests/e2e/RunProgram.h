#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One exchange with a program whose standard input is a terminal: once its standard output holds
// the awaited text (after what earlier steps awaited), the typed bytes are sent as keystrokes.
struct TerminalStep {
    std::string awaited;
    std::string typed;
};

// Runs a built program the way a user would, in a fresh temporary working directory.
struct ProgramRun {
    std::string program;                        // path of the executable (GRN3D_PATH, GRN2D_PATH)
    std::vector<std::string> arguments{};       // after the program's name
    std::optional<std::string> input{};         // standard input; none reads /dev/null
    std::map<std::string, std::string> files{}; // created in the working directory first (name -> bytes;
                                                // a name with folders creates them)
    std::map<std::string, std::string> environment{}; // set for the program; $DISPLAY is removed
    std::chrono::milliseconds timeout{std::chrono::seconds(10)};
    // Not empty: standard input is a terminal (a pseudo-terminal) typed into step by step, and the
    // input text above is not used; when the steps are done the terminal hangs up.
    std::vector<TerminalStep> terminal{};
};

struct ProgramResult {
    int exitCode = -1;     // -1 when the program did not exit normally
    bool timedOut = false; // killed after the timeout
    std::string out;
    std::string err;
    std::vector<std::string> outLines; // out split at "\n" and "\r" ("\r\n" is one break)
    std::vector<std::string> errLines;
    // The working directory; it lives (with the files the program wrote) as long as the result.
    std::filesystem::path directory;

    // The text of a file the program left in its working directory; empty when there is none.
    std::string FileText(const std::string &name) const;

    std::shared_ptr<void> keeper; // removes the temporary directories
};

ProgramResult RunProgram(const ProgramRun &run);

// A program's arguments and environment made ready before fork: the tests start programs from
// several threads, and a child that allocated between fork and exec could wait for ever on a lock
// another thread held at the fork. The environment is the test's own without $DISPLAY, kept away
// from the machine's printers, with `environment` set over it.
class ProgramImage {
public:
    ProgramImage(const std::string &program, const std::vector<std::string> &arguments,
                 const std::map<std::string, std::string> &environment = {});
    ProgramImage(const ProgramImage &) = delete;
    ProgramImage &operator=(const ProgramImage &) = delete;

    // In the child: becomes the program, or ends with 127.
    [[noreturn]] void Exec() const;

private:
    std::string path_;
    std::vector<std::string> words_;
    std::vector<std::string> variables_;
    std::vector<char *> argv_;
    std::vector<char *> envp_;
};

std::vector<std::string> SplitLines(const std::string &text);
