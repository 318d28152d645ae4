#pragma once

#include "graph/style/Color.h"
#include "kernel/console/Terminal.h"

class Console;
class ConsoleWindow;

// The console's terminal while the windowed interface runs: output goes to the console window's
// text pane, lines come from the GUI manager's line queue, keys from its message loop. It takes the
// console over when made and gives it back to the terminal before it, with the page length of a
// terminal, when destroyed.
class GuiTerminal : public Terminal {
public:
    GuiTerminal(Console &console, ConsoleWindow &window);
    ~GuiTerminal() override;
    GuiTerminal(const GuiTerminal &) = delete;
    GuiTerminal &operator=(const GuiTerminal &) = delete;

    void Write(const char *text) override;
    int GetKey() override;
    bool KeyPressed(int key) override;
    // The maximum width is not applied: the input line takes what is typed.
    String ReadLine(const String &prompt, const String &initial, int maxWidth, int *status) override;
    String Name() override;
    void *Window() override;
    void SetRect(const TerminalRect &rect) override;
    void WriteError(const char *text) override;
    void WriteWarning(const char *text) override;
    void WriteNotice(const char *text) override;
    // The question in its dialog: 1 append, 2 overwrite, 0 cancel.
    int AskFileExists(const char *fileName, bool noAppend) override;
    int MessageBox(const char *text, const char *caption, unsigned style) override;

    Console &ProgramConsole() const { return console_; }
    // The placement from the window's frame as fractions of the MDI client's size.
    void TakePlacement();

private:
    // The line in the colour, then the window-text colour again.
    void WriteInColor(const Color &color, const char *prefix, const char *text);

    Console &console_;
    Terminal *previous_;
    ConsoleWindow &window_;
};
