#pragma once

#include "kernel/console/Terminal.h"

#include <deque>
#include <functional>

// The text terminal on standard input and output, the console's device whenever there is no GUI.
// Console text and the message lines go to standard output, message boxes to standard error.
// When standard input is no terminal (batch runs) there is no prompt (the input echo writes it),
// keys are never read, the page prompt is skipped, files are overwritten (binary) or appended to
// (text) and progress is not shown. At the end of standard input the end-of-input handler runs.
// A run fails once an error line is written or a failure is noted: a batch run that failed ends with
// exit code 1 also by "quit" or "stop", so that a script can tell; an interactive one with 0.
class ConsoleTerminal : public Terminal {
public:
    // The key code of a byte the terminal sends: line feed (what the terminal sends for Enter) and
    // carriage return are Enter (13); the other control bytes but Backspace and Tab are Ctrl with
    // their letter (0x10000 plus the byte); any other byte is itself. Escape sequences are not
    // decoded.
    static int KeyCode(unsigned char byte);

    ConsoleTerminal();
    ~ConsoleTerminal() override;

    // Called at the end of standard input; it must end the program (by default it just exits).
    void SetEndOfInputHandler(std::function<void()> handler) { endOfInput_ = std::move(handler); }
    // True once an error line was written or a failure noted.
    bool Failed() const { return failed_; }

    void Write(const char *text) override;
    void WriteStatus(const char *text) override;
    bool AskContinue() override;
    // Keys as the windowed interface codes them (KeyCode).
    int GetKey() override;
    bool KeyPressed(int key) override;
    String ReadLine(const String &prompt, const String &initial, int maxWidth, int *status) override;
    String Name() override;
    void WriteError(const char *text) override;
    int AskFileExists(const char *fileName, bool noAppend) override;
    void Progress(std::uint8_t percent, std::uint8_t kind, const char *text) override;
    int MessageBox(const char *text, const char *caption, unsigned style) override;
    void NoteFailure() override;
    int QuitExitCode() override;

private:
    // Reads the keys that are waiting, without blocking.
    void PollKeys();

    bool interactive_;
    // Output to a file or a pipe: the status line ends in a line feed, so a log holds one status a
    // line instead of one line overwritten in place.
    bool outputToFile_;
    bool failed_ = false;
    std::deque<int> keys_;
    std::function<void()> endOfInput_;
};
