#pragma once

#include "kernel/core/String.h"

#include <cstdint>

// Main-window placement as fractions of the screen.
struct TerminalRect {
    float left = 0, top = 0, right = 1, bottom = 1;
};

// The device behind the console: the command window, the automation client or the text
// terminal. The defaults build the prompts out of Write, GetKey and KeyPressed.
class Terminal {
public:
    static constexpr int EscKey = 27;
    // KeyPressed's code for any key at all.
    static constexpr int AnyKey = 0;
    static constexpr int EnterStatus = 13;

    virtual ~Terminal() = default;

    virtual void Write(const char *text) = 0;
    // The cycle's status line, ended by a carriage return that returns to its start.
    virtual void WriteStatus(const char *text);
    // The page prompt; true when ESC was pressed.
    virtual bool AskContinue();
    // Waits for a key and answers its code.
    virtual int GetKey() = 0;
    // True when that key (any key for AnyKey) is waiting; does not wait.
    virtual bool KeyPressed(int key) = 0;
    // Reads a line; status 13 when the user entered it, 0 when it came from elsewhere.
    virtual String ReadLine(const String &prompt, const String &initial, int maxWidth, int *status) = 0;
    virtual String Name() = 0;
    virtual void Reserved();
    // The window that owns dialogs; null without one.
    virtual void *Window();
    virtual void GetRect(TerminalRect *rect);
    virtual void SetRect(const TerminalRect &rect);
    virtual void WriteError(const char *text);
    virtual void WriteWarning(const char *text);
    virtual void WriteNotice(const char *text);
    // 1 append, 2 overwrite, 0 cancel.
    virtual int AskFileExists(const char *fileName, bool noAppend);
    // Kind 0 update, 1 start, 2 end.
    virtual void Progress(std::uint8_t percent, std::uint8_t kind, const char *text);
    virtual int MessageBox(const char *text, const char *caption, unsigned style) = 0;
    // A failure of the run that no error line reports: a command file named on the command line
    // that could not be opened.
    virtual void NoteFailure();
    // The exit code of "quit" and "stop": 0 unless the terminal counts the run as failed.
    virtual int QuitExitCode();

    const String &Title() const { return title_; }
    void SetTitle(const String &title) { title_ = title; }

private:
    String title_;
    TerminalRect rect_;
};
