#pragma once

#include "gui/frames/FramedWindow.h"

#include <memory>

class Console;
class GuiTerminal;
class TextListWindow;

// An MDI window that shows the console's output in a text pane and owns the console's terminal.
class ConsoleWindow : public MenuWindow {
public:
    ConsoleWindow(std::uint32_t style, Console &console, EventHandler handler = nullptr);
    ~ConsoleWindow() override;

    // Without a rectangle the window fits its frame at once.
    void Create(Window *parent, NativeWindow *focusDelegate, const String &title, std::int32_t lines,
                const DeviceRect *rect);
    // The text pane takes the client area.
    void Layout();
    std::int32_t OnMessage(Event event) override;

    Console &ProgramConsole() const;
    GuiTerminal &Terminal() const { return *terminal_; }
    TextListWindow *Pane() const { return pane_; }

private:
    std::unique_ptr<GuiTerminal> terminal_;
    // Owned by the window tree once created.
    TextListWindow *pane_;
};

// The program's command window: it cannot be closed.
class CommandWindow : public ConsoleWindow {
public:
    using ConsoleWindow::ConsoleWindow;

    std::int32_t OnMessage(Event event) override;
};
