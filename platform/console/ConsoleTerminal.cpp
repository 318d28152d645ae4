/*
 * Runs the console's text dialogue over standard input and output, switching the keyboard to
 * unbuffered, silent reading only while keys are fetched. The constructor saves the terminal
 * settings that such a switch starts from and goes back to, so it must run before a key is read.
 * Polled keys wait in one queue, and both single-key reads and line reads draw on it before they
 * turn to standard input. Whether input is a terminal decides between asking the user and giving a
 * fixed answer.
 */
#include "platform/console/ConsoleTerminal.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

termios savedSettings;
// Stays false when standard input is no terminal or its settings could not be read; restoring then
// leaves the terminal alone.
bool settingsSaved = false;

void RestoreSettings() {
    if (settingsSaved)
        tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
}

void RestoreAndRaise(int signal) {
    RestoreSettings();
    // With the default action back in place the raised signal still ends the process, so the
    // parent sees the true cause, but the terminal is usable again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Non-canonical, no echo, for the duration of one key read; restored at once, at exit and on
// SIGINT/SIGTERM.
class RawMode {
public:
    explicit RawMode(bool wait) {
        termios raw = savedSettings;
        raw.c_lflag &= ~(ICANON | ECHO);
        // With VMIN 1 a read blocks until a byte comes; with VMIN and VTIME both 0 it returns at
        // once, which ends the loop in PollKeys when nothing waits.
        raw.c_cc[VMIN] = wait ? 1 : 0;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    ~RawMode() { RestoreSettings(); }
    RawMode(const RawMode &) = delete;
    RawMode &operator=(const RawMode &) = delete;
};

const char *const TerminalName = "Console Terminal";

} // namespace

ConsoleTerminal::ConsoleTerminal()
    : interactive_(isatty(STDIN_FILENO)), outputToFile_(!isatty(STDOUT_FILENO)),
      endOfInput_([] { std::exit(0); }) {
    if (interactive_ && tcgetattr(STDIN_FILENO, &savedSettings) == 0) {
        settingsSaved = true;
        std::signal(SIGINT, RestoreAndRaise);
        std::signal(SIGTERM, RestoreAndRaise);
    }
}

ConsoleTerminal::~ConsoleTerminal() { RestoreSettings(); }

void ConsoleTerminal::Write(const char *text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

void ConsoleTerminal::WriteStatus(const char *text) {
    std::string line(text);
    // A wipe of the status line (returns and blanks only) has nothing to wipe in a log, and a
    // mark that steps back over itself (a spinner) would only clutter it.
    if (outputToFile_ && (line.find_first_not_of("\r ") == std::string::npos || line.back() == '\b'))
        return;
    if (outputToFile_ && !line.empty() && line.back() == '\r')
        line.back() = '\n';
    Write(line.c_str());
}

bool ConsoleTerminal::AskContinue() { return interactive_ && Terminal::AskContinue(); }

void ConsoleTerminal::PollKeys() {
    RawMode raw(false);
    unsigned char c;
    while (read(STDIN_FILENO, &c, 1) == 1)
        keys_.push_back(c);
}

int ConsoleTerminal::KeyCode(unsigned char byte) {
    constexpr int Enter = 13;
    constexpr int Control = 0x10000;
    if (byte == '\n' || byte == '\r')
        return Enter;
    // Ctrl+C, byte 3, gives 0x10003. Line feed and carriage return also lie in this range, so they
    // are taken out above; Escape, 27, lies beyond it and stays 27.
    if (byte >= 1 && byte <= 26 && byte != '\b' && byte != '\t')
        return Control + byte;
    return byte;
}

int ConsoleTerminal::GetKey() {
    if (!interactive_)
        return 0;
    if (keys_.empty()) {
        RawMode raw(true);
        unsigned char c;
        if (read(STDIN_FILENO, &c, 1) != 1)
            return 0;
        return KeyCode(c);
    }
    const int key = keys_.front();
    keys_.pop_front();
    return KeyCode(static_cast<unsigned char>(key));
}

// Finds the key anywhere in the queue, not just in front, and leaves it there for a later GetKey
// or ReadLine.
bool ConsoleTerminal::KeyPressed(int key) {
    if (!interactive_)
        return false;
    PollKeys();
    if (key == AnyKey)
        return !keys_.empty();
    // The queue holds raw bytes, so that ReadLine can use them as text; they become key codes only
    // when compared here or taken by GetKey.
    for (int waiting : keys_)
        if (KeyCode(static_cast<unsigned char>(waiting)) == key)
            return true;
    return false;
}

String ConsoleTerminal::ReadLine(const String &prompt, const String &, int, int *status) {
    if (interactive_) {
        std::fputs(prompt.Text(), stdout);
        std::fflush(stdout);
    }
    // Keys read while polling (typed ahead during a long command) start the line.
    std::string line;
    bool complete = false;
    // Stops at the first line end: waiting bytes "ab", line feed, "cd" give the line "ab" and
    // leave "cd" for the next call.
    while (!keys_.empty() && !complete) {
        const int key = keys_.front();
        keys_.pop_front();
        complete = key == '\n' || key == '\r';
        if (!complete)
            line.push_back(static_cast<char>(key));
    }
    int c = 0;
    while (!complete && (c = std::getchar()) != EOF && c != '\n')
        line.push_back(static_cast<char>(c));
    // A line completed from the queue leaves c at 0, so an empty typed-ahead line is not taken for
    // the end of input. A last line without a line feed is still returned.
    if (c == EOF && line.empty()) {
        endOfInput_();
        return String();
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // On a screen the input echo rewrites the typed line with its prompt: clear the one typed.
    if (interactive_ && isatty(STDOUT_FILENO))
        std::fputs("\x1b[A\r\x1b[K", stdout);
    if (status)
        *status = EnterStatus;
    return String(line.c_str());
}

String ConsoleTerminal::Name() { return String(TerminalName); }

void ConsoleTerminal::WriteError(const char *text) {
    failed_ = true;
    Terminal::WriteError(text);
}

int ConsoleTerminal::AskFileExists(const char *fileName, bool noAppend) {
    if (interactive_)
        return Terminal::AskFileExists(fileName, noAppend);
    return noAppend ? 2 : 1;
}

void ConsoleTerminal::Progress(std::uint8_t percent, std::uint8_t kind, const char *text) {
    if (interactive_)
        Terminal::Progress(percent, kind, text);
}

// Without anyone to press a button the box answers the first button of its set.
int ConsoleTerminal::MessageBox(const char *text, const char *caption, unsigned style) {
    static const int firstButton[] = {1, 1, 3, 6, 6, 4};
    // Flushing first keeps earlier console text ahead of the message when both streams go to the
    // same place.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
    const unsigned buttons = style & 0xF;
    return buttons < 6 ? firstButton[buttons] : 1;
}

void ConsoleTerminal::NoteFailure() { failed_ = true; }

int ConsoleTerminal::QuitExitCode() { return failed_ && !interactive_ ? 1 : 0; }
