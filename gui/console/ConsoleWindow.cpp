#include "gui/console/ConsoleWindow.h"

#include "gui/console/GuiTerminal.h"
#include "gui/console/TextListWindow.h"
#include "gui/frames/ChildFrame.h"

ConsoleWindow::ConsoleWindow(std::uint32_t style, Console &console, EventHandler handler)
    : MenuWindow(style, KindConsole, handler), terminal_(std::make_unique<GuiTerminal>(console, *this)),
      pane_(new TextListWindow(StyleErase)) {}

ConsoleWindow::~ConsoleWindow() {
    terminal_.reset();
    if (!pane_->ParentWindow())
        delete pane_;
}

Console &ConsoleWindow::ProgramConsole() const { return terminal_->ProgramConsole(); }

void ConsoleWindow::Create(Window *parent, NativeWindow *focusDelegate, const String &title,
                           std::int32_t lines, const DeviceRect *rect) {
    MenuWindow::Create(parent, focusDelegate, title, nullptr);
    pane_->Create(this, lines, nullptr);
    pane_->Show();
    if (rect)
        SetRect(*rect);
    else
        Layout();
}

void ConsoleWindow::Layout() {
    const DeviceRect client = GetClientRect();
    if (pane_->Hwnd())
        pane_->SetRect(client);
}

std::int32_t ConsoleWindow::OnMessage(Event event) {
    switch (event.type) {
    case EventResized:
        Layout();
        [[fallthrough]];
    case EventMoved:
        terminal_->TakePlacement();
        break;
    default:
        break;
    }
    return NativeWindow::OnMessage(event);
}

std::int32_t CommandWindow::OnMessage(Event event) {
    if (event.type == EventCloseRequest)
        return 0;
    return ConsoleWindow::OnMessage(event);
}
