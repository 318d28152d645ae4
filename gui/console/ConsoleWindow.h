#pragma once

#include "gui/frames/FramedWindow.h"

#include <memory>

class Console;
class GuiTerminal;
class LabelledEdit;
class TextListWindow;

// An MDI window that shows the console's output in a text pane above an input line, and owns the
// console's terminal. A line finished in the input line (Enter or Escape) is posted as typed.
class ConsoleWindow : public MenuWindow {
public:
    ConsoleWindow(std::uint32_t style, Console &console, EventHandler handler = nullptr);
    ~ConsoleWindow() override;

    // Without a rectangle the window fits its frame at once.
    void Create(Window *parent, NativeWindow *focusDelegate, const String &title, std::int32_t lines,
                const DeviceRect *rect);
    // The input line along the bottom edge, the text pane above it; the console's page is what the
    // pane shows.
    void Layout();
    std::int32_t OnMessage(Event event) override;
    // The input line takes the focus.
    NativeWindow *SetFocus() override;

    Console &ProgramConsole() const;
    GuiTerminal &Terminal() const { return *terminal_; }
    TextListWindow *Pane() const { return pane_; }
    LabelledEdit *InputLine() const { return input_; }

private:
    std::unique_ptr<GuiTerminal> terminal_;
    // Owned by the window tree once created.
    LabelledEdit *input_;
    TextListWindow *pane_;
};

// The program's command window: it cannot be closed.
class CommandWindow : public ConsoleWindow {
public:
    using ConsoleWindow::ConsoleWindow;

    // The main menu, with the program's view list.
    MenuHandler *NewMenuHandler() override;

    std::int32_t OnMessage(Event event) override;
};
