/*
 * Runs a program as a child process in a temporary directory of its own and collects its exit
 * code, output and files. RunProgram writes the input files, has ProgramImage prepare the
 * arguments and environment, then forks; the child redirects its standard streams and becomes the
 * program. The parent polls until the child ends or the deadline passes, letting Typist feed a
 * pseudo-terminal when the run has typed steps. Output goes to files, which Typist reads while the
 * program runs and RunProgram reads once it has ended.
 */
#include "tests/e2e/RunProgram.h"
#include "tests/NoPrinter.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

#if defined(GRN_PROGRAMS_SANITIZED)
// Instrumented programs run several times slower.
constexpr int TimeoutScale = 4;
#else
constexpr int TimeoutScale = 1;
#endif

// A file that cannot be opened reads as an empty string, which Typist relies on when it polls
// before the child has created its output file.
std::string ReadAll(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const fs::path &path, const std::string &bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Redirects a descriptor of the child to a file; exits the child when that fails.
void Redirect(int descriptor, const char *path, int flags) {
    const int file = open(path, flags, 0644);
    if (file < 0 || dup2(file, descriptor) < 0)
        _exit(127);
    close(file);
}

// Counted from the last growth of the output or the last typed step, whichever is later.
constexpr auto QuietBeforeHangUp = std::chrono::milliseconds(300);

// A pseudo-terminal's master side; the child opens the slave side as its standard input.
int OpenTerminal() {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        throw std::runtime_error("cannot open a pseudo-terminal");
    // Non-blocking, so that the draining read in Poll returns when no echo is left. A blocking
    // read would hold up the parent's loop and with it the timeout.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    return master;
}

// Types the steps into the terminal as their awaited texts appear in the output, drains the
// terminal's echo, and hangs up after the last step once the program has been quiet for a while
// (so that it reads what was typed last).
class Typist {
public:
    // Takes over the master descriptor and closes it. The steps are kept by reference, so the
    // caller's vector must outlive this object.
    Typist(int master, const std::vector<TerminalStep> &steps, fs::path output)
        : master_(master), steps_(steps), output_(std::move(output)) {}
    ~Typist() { HangUp(); }
    Typist(const Typist &) = delete;
    Typist &operator=(const Typist &) = delete;

    // Never waits: one call types as many steps as the present output allows and leaves the rest
    // to the next call. Without a terminal, or after the hang-up, it does nothing.
    void Poll() {
        if (master_ < 0)
            return;
        char echo[256];
        while (read(master_, echo, sizeof echo) > 0) {
        }
        const std::string text = ReadAll(output_);
        const auto now = std::chrono::steady_clock::now();
        if (text.size() != lastSize_) {
            lastSize_ = text.size();
            quietSince_ = now;
        }
        for (; step_ < steps_.size(); ++step_) {
            // The search starts behind the previous match, so two steps that await the same prompt
            // need it to appear twice.
            const std::size_t found = text.find(steps_[step_].awaited, searchFrom_);
            // Returning here also skips the hang-up, so the terminal stays open as long as a step
            // is still waiting for its text.
            if (found == std::string::npos)
                return;
            searchFrom_ = found + steps_[step_].awaited.size();
            const std::string &typed = steps_[step_].typed;
            if (write(master_, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size()))
                throw std::runtime_error("cannot type into the pseudo-terminal");
            quietSince_ = now;
        }
        if (now - quietSince_ >= QuietBeforeHangUp)
            HangUp();
    }

private:
    void HangUp() {
        if (master_ >= 0)
            close(master_);
        // Marks the descriptor as closed, so that the destructor does not close it a second time
        // after Poll has hung up.
        master_ = -1;
    }

    int master_;
    const std::vector<TerminalStep> &steps_;
    fs::path output_;
    std::size_t step_ = 0;
    std::size_t searchFrom_ = 0;
    std::size_t lastSize_ = 0;
    std::chrono::steady_clock::time_point quietSince_ = std::chrono::steady_clock::now();
};

} // namespace

// Ends a line at "\n", "\r\n" or a lone "\r". Empty lines inside the text are kept, but a final
// line end adds none: "a\r\n\nb\n" gives "a", "" and "b".
std::vector<std::string> SplitLines(const std::string &text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r') {
            line.push_back(c);
            continue;
        }
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

ProgramImage::ProgramImage(const std::string &program, const std::vector<std::string> &arguments,
                           const std::map<std::string, std::string> &environment)
    : path_(program), words_{program} {
    words_.insert(words_.end(), arguments.begin(), arguments.end());
    std::map<std::string, std::string> variables;
    for (char **entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos)
            variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    // With a display the program reads its lines from the command window, not its input.
    variables.erase("DISPLAY");
    variables["CUPS_SERVER"] = NoCupsServer;
    // Applied last, so a run's own settings win over the inherited ones and over the two changes
    // above.
    for (const auto &[name, value] : environment)
        variables[name] = value;
    for (const auto &[name, value] : variables)
        variables_.push_back(name + "=" + value);
    // The pointers are taken only after words_ is complete, since a later insertion could move the
    // strings and leave argv_ dangling. The same holds for variables_ and envp_.
    for (std::string &word : words_)
        argv_.push_back(word.data());
    argv_.push_back(nullptr);
    for (std::string &variable : variables_)
        envp_.push_back(variable.data());
    envp_.push_back(nullptr);
}

void ProgramImage::Exec() const {
    // execve returns only on failure. It does no PATH search, and a relative path would be
    // resolved from the work directory, which the child has already entered.
    execve(path_.c_str(), argv_.data(), envp_.data());
    _exit(127);
}

std::string ProgramResult::FileText(const std::string &name) const { return ReadAll(directory / name); }

ProgramResult RunProgram(const ProgramRun &run) {
    std::string pattern = (fs::temp_directory_path() / "grn-e2e-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary directory");
    const fs::path root = pattern;
    ProgramResult result;
    // A shared_ptr runs its deleter even for a null pointer, so the directory is removed when the
    // last copy of the result goes. Until then FileText can read from it.
    result.keeper = std::shared_ptr<void>(nullptr, [root](void *) {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    });
    // The program works one level below root, so the stream files beside it do not mix with the
    // files it sees.
    result.directory = root / "work";
    fs::create_directory(result.directory);
    for (const auto &[name, bytes] : run.files)
        WriteAll(result.directory / name, bytes);
    const fs::path inputPath = run.input ? root / "stdin" : fs::path("/dev/null");
    if (run.input)
        WriteAll(inputPath, *run.input);

    const ProgramImage image(run.program, run.arguments, run.environment);
    const std::string directory = result.directory.string();
    const std::string input = inputPath.string();
    const std::string output = (root / "stdout").string();
    const std::string errors = (root / "stderr").string();
    const int master = run.terminal.empty() ? -1 : OpenTerminal();
    const std::string slaveName = master < 0 ? std::string() : ptsname(master);
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("cannot start the program");
    if (child == 0) {
        if (chdir(directory.c_str()) != 0)
            _exit(127);
        if (master >= 0) {
            setsid();
            // The child must drop its copy of the master, or the parent's close would not be the
            // last one and no hang-up would reach the program.
            close(master);
            // Not the controlling terminal: its hang-up reads as the end of input, not SIGHUP.
            Redirect(STDIN_FILENO, slaveName.c_str(), O_RDWR | O_NOCTTY);
        } else {
            Redirect(STDIN_FILENO, input.c_str(), O_RDONLY);
        }
        Redirect(STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
        Redirect(STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
        image.Exec();
    }

    const auto deadline = std::chrono::steady_clock::now() + run.timeout * TimeoutScale;
    int status = 0;
    Typist typist(master, run.terminal, root / "stdout");
    while (waitpid(child, &status, WNOHANG) == 0) {
        typist.Poll();
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // Collects the killed child, so that no zombie process is left behind.
            waitpid(child, &status, 0);
            result.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!result.timedOut && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.out = ReadAll(root / "stdout");
    result.err = ReadAll(root / "stderr");
    result.outLines = SplitLines(result.out);
    result.errLines = SplitLines(result.err);
    return result;
}
