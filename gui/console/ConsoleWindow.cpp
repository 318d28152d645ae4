/*
 * Joins a text pane, an input line and a terminal into one window for a console. Output reaches
 * the pane through the terminal; a finished input line goes to the GUI manager's queue, from which
 * the terminal reads it. Size changes lay out both children and refit the console's page, and
 * moves and size changes update the terminal's recorded placement.
 */
#include "gui/console/ConsoleWindow.h"

#include "graph/ViewList1.h"
#include "gui/console/GuiTerminal.h"
#include "gui/console/TextListWindow.h"
#include "gui/controls/LabelledEdit.h"
#include "gui/frames/ChildFrame.h"
#include "gui/managers/AppGuiManager.h"
#include "gui/menus/MainMenu.h"
#include "kernel/console/Console.h"

namespace {
// The input line's control id.
constexpr std::int32_t InputLineId = -1;
// Value 2 of the input line's report when it lost the focus; Enter and Escape finish a line.
constexpr std::int32_t FocusLostReport = 1;
} // namespace

// The terminal is made first, by member order, while input_ and pane_ are not yet set. Its
// constructor may therefore keep the window's reference but must not use the children.
ConsoleWindow::ConsoleWindow(std::uint32_t style, Console &console, EventHandler handler)
    : MenuWindow(style, KindConsole, handler), terminal_(std::make_unique<GuiTerminal>(console, *this)),
      input_(new LabelledEdit(InputLineId)), pane_(new TextListWindow(StyleErase)) {}

ConsoleWindow::~ConsoleWindow() {
    // The terminal goes first, so the console has its previous terminal back before the pane it
    // wrote to is deleted. The children are deleted here only when no parent window has taken
    // them.
    terminal_.reset();
    if (!input_->ParentWindow())
        delete input_;
    if (!pane_->ParentWindow())
        delete pane_;
}

Console &ConsoleWindow::ProgramConsole() const { return terminal_->ProgramConsole(); }

void ConsoleWindow::Create(Window *parent, NativeWindow *focusDelegate, const String &title,
                           std::int32_t lines, const DeviceRect *rect) {
    MenuWindow::Create(parent, focusDelegate, title, nullptr);
    input_->Create(this, this, String(), String(), nullptr);
    input_->Show();
    pane_->Create(this, lines, nullptr);
    pane_->Show();
    if (rect)
        SetRect(*rect);
    else
        Layout();
}

void ConsoleWindow::Layout() {
    DeviceRect rest = GetClientRect();
    if (input_->Hwnd()) {
        // The input line is four thirds of a text line high. With a line height of 15 and a client
        // bottom of 300 it spans 280 to 300, and the pane ends at 279, one pixel above it.
        const std::int32_t height = 4 * input_->Style().metrics.lineHeight / 3;
        input_->SetRect({rest.left, rest.bottom - height, rest.right, rest.bottom});
        rest.bottom -= height + 1;
    }
    if (!pane_->Hwnd())
        return;
    pane_->SetRect(rest);
    // Only whole rows count, so that a page of console output fits the pane.
    if (terminal_)
        terminal_->ProgramConsole().FitPageLength(pane_->WholeLines(rest.bottom - rest.top));
}

NativeWindow *ConsoleWindow::SetFocus() { return input_->Hwnd() ? input_->SetFocus() : nullptr; }

std::int32_t ConsoleWindow::OnMessage(Event event) {
    switch (event.type) {
    case EventFocusGained:
        input_->SetFocus();
        return 0;
    case EventControl:
        // A report of lost focus is left out, or clicking elsewhere would submit a half-typed
        // line.
        if (event.value1 == InputLineId && event.value2 != FocusLostReport) {
            if (auto *manager = dynamic_cast<AppGuiManager *>(GuiManager::Current()))
                manager->PostCommand(input_->GetText(), 1);
            return 0;
        }
        break;
    case EventResized:
        Layout();
        // A new size also changes the placement, which is kept as fractions of the client area.
        [[fallthrough]];
    case EventMoved:
        terminal_->TakePlacement();
        break;
    default:
        break;
    }
    return NativeWindow::OnMessage(event);
}

MenuHandler *CommandWindow::NewMenuHandler() { return NewMainMenu(&ProgramConsole(), ViewList1::Instance()); }

std::int32_t CommandWindow::OnMessage(Event event) {
    // Answered here without the base class, so the request gets no further handling.
    if (event.type == EventCloseRequest)
        return 0;
    return ConsoleWindow::OnMessage(event);
}
