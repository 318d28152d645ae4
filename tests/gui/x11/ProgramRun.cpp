/*
 * Starts a program as a child process and drives its windows from outside with xdotool, for tests
 * that need the whole program on an X display. The constructor forks with the child's output going
 * into a pipe; Finish waits for the end and collects that output, and the destructor kills a child
 * that was not waited for. The free functions find and focus windows, type and click through
 * Shell. Focusing and clicking end with a fixed pause, because X gives no sign that the program
 * has handled its events.
 */
#include "tests/gui/x11/ProgramRun.h"
#include "tests/NoPrinter.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

ProgramRun::ProgramRun(const char *program, const std::filesystem::path &config,
                       const std::filesystem::path &folder, const std::string &argument) {
    int out[2];
    if (pipe(out) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        if (!folder.empty() && chdir(folder.c_str()) != 0)
            _exit(126);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        KeepAwayFromPrinters();
        if (argument.empty())
            execl(program, program, static_cast<char *>(nullptr));
        else
            execl(program, program, argument.c_str(), static_cast<char *>(nullptr));
        // Reached only when execl fails; _exit ends the child without running the exit handlers or
        // flushing the buffers it copied from the test process. Finish then reports 127, or 126
        // for a folder that could not be entered.
        _exit(127);
    }
    // While the parent held this write end open, the read loop in Finish would never see the end
    // of the output.
    close(out[1]);
    output_ = out[0];
}

ProgramRun::~ProgramRun() {
    if (pid_ > 0 && !waited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0)
        close(output_);
}

// Polls every 50 milliseconds and returns the exit code, or -1 when time runs out or a signal
// ended the program. After a timeout waited_ stays as it was, so the destructor still kills the
// child.
int ProgramRun::Finish(int seconds) {
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    waited_ = true;
    char buffer[4096];
    for (ssize_t n; (n = read(output_, buffer, sizeof buffer)) > 0;)
        output.append(buffer, std::size_t(n));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Returns only what the command prints on standard output; its exit status is dropped, and a
// failed popen gives an empty string.
std::string Shell(const std::string &command) {
    std::string text;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
            text.append(buffer.data(), n);
        pclose(pipe);
    }
    return text;
}

std::size_t Count(const std::string &text, const std::string &part) {
    std::size_t count = 0;
    // Moving on by one character counts overlapping matches too: "aa" occurs twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

namespace {

// Time for the program to handle what the window system has sent it; an instrumented program runs
// several times slower.
void AwaitTheProgram() {
#if defined(GRN_PROGRAMS_SANITIZED)
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
#else
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
#endif
}

} // namespace

testing::AssertionResult FocusWindow(const std::string &namePattern) {
    // std::system is used here because the exit status tells whether a window was found, which
    // Shell does not report.
    const int status = std::system(
        ("timeout 30 xdotool search --sync --onlyvisible --name '" + namePattern + "' windowfocus --sync")
            .c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return testing::AssertionFailure() << "no visible window named like " << namePattern;
    // Keys that arrive while the program still starts up would reach no input line.
    AwaitTheProgram();
    return testing::AssertionSuccess();
}

std::vector<int> WindowGeometry(const std::string &namePattern) {
    std::istringstream shell(Shell("timeout 30 xdotool search --sync --onlyvisible --name '" + namePattern +
                                   "' getwindowgeometry --shell"));
    // -1 marks a value not seen yet; if one of the four is still missing at the end, the result is
    // an empty vector.
    std::vector<int> geometry(4, -1);
    const char *const keys[] = {"X=", "Y=", "WIDTH=", "HEIGHT="};
    for (std::string line; std::getline(shell, line);)
        for (std::size_t i = 0; i < 4; ++i)
            if (line.rfind(keys[i], 0) == 0)
                geometry[i] = std::stoi(line.substr(std::strlen(keys[i])));
    return std::find(geometry.begin(), geometry.end(), -1) == geometry.end() ? geometry : std::vector<int>{};
}

void ClickAt(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    AwaitTheProgram();
}

// An empty line sends just Return. Each line is put in single quotes for the shell, so it must not
// contain an apostrophe; the "--" lets a line start with a minus sign.
void TypeLines(const std::string &lines) {
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty())
            Shell("xdotool type --delay 2 -- '" + line + "'");
        Shell("xdotool key Return");
    }
}

void ProgramRun::QuickClickAt(int x, int y) {
    // The program is stopped so that press and release are both waiting when it continues;
    // otherwise it could handle the press before the release arrives.
    kill(pid_, SIGSTOP);
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    // The server has sent both events before the program reads either.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(pid_, SIGCONT);
    AwaitTheProgram();
}
