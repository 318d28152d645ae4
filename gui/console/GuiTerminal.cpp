/*
 * Connects a Console to the windowed interface. Text written by the console goes to the window's
 * pane, while ReadLine and the key methods run or poll the GUI manager's event loop until input
 * arrives. The placement is held as fractions of the MDI client, so SetRect turns fractions into
 * pixels and TakePlacement turns pixels back into fractions. Construction and destruction bracket
 * the time during which this object is the console's terminal.
 */
#include "gui/console/GuiTerminal.h"

#include "gui/console/ConsoleWindow.h"
#include "gui/console/FileExistsDialog.h"
#include "gui/console/TextListWindow.h"
#include "gui/controls/LabelledEdit.h"
#include "gui/frames/ChildFrame.h"
#include "gui/managers/AppGuiManager.h"
#include "gui/windows/WindowProcs.h"
#include "kernel/app/Kernel.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/console/Console.h"
#include "kernel/process/ProcessComm.h"
#include "platform/ui/MessageBox.h"

namespace {

// Null both without a current manager and when it is of another type, so callers check the result.
AppGuiManager *Manager() { return dynamic_cast<AppGuiManager *>(GuiManager::Current()); }

const Color &ErrorColor() {
    static const Color color = Color::Make(1, 0, 0, 0.4f);
    return color;
}
const Color &WarningColor() {
    static const Color color = Color::Make(1, 0.5f, 0, 0.55f);
    return color;
}
const Color &NoticeColor() {
    static const Color color = Color::Make(0, 1, 0, 0.25f).Darker();
    return color;
}

// The MDI client's size; none without the window under one.
DeviceSize ClientSize(ConsoleWindow &window) {
    ChildFrame *frame = window.Frame();
    Window *client = frame ? frame->ParentWindow() : nullptr;
    return client ? client->GetSize() : DeviceSize{};
}

} // namespace

GuiTerminal::GuiTerminal(Console &console, ConsoleWindow &window)
    : console_(console), previous_(console.SetTerminal(this)), window_(window) {
    if (previous_) {
        TerminalRect rect;
        previous_->GetRect(&rect);
        // Called on the base by name: the override would try to move a window that is still being
        // constructed.
        Terminal::SetRect(rect);
    }
}

GuiTerminal::~GuiTerminal() {
    // ConsoleWindow::Layout fitted the page to the pane, so the default length is put back for the
    // next terminal. That terminal also takes over the latest placement before it gets the
    // console.
    console_.FitPageLength(Console::DefaultPageLength);
    if (previous_) {
        TerminalRect rect;
        GetRect(&rect);
        previous_->SetRect(rect);
    }
    console_.SetTerminal(previous_);
}

void GuiTerminal::Write(const char *text) {
    if (TextListWindow *pane = window_.Pane())
        pane->Write(text);
}

// Without a running manager no key can come: Escape ends the prompt that asked.
int GuiTerminal::GetKey() {
    AppGuiManager *manager = Manager();
    return manager ? manager->WaitKey() : EscKey;
}

bool GuiTerminal::KeyPressed(int key) {
    AppGuiManager *manager = Manager();
    return manager && manager->PollKey(std::uint32_t(key));
}

String GuiTerminal::ReadLine(const String &prompt, const String &initial, int, int *status) {
    AppGuiManager *manager = Manager();
    // No line can come any more: as when the frame is closed.
    if (!manager)
        Kernel::Instance()->Exit(0);
    if (LabelledEdit *input = window_.InputLine()) {
        input->SetTitle(prompt);
        input->SetText(initial);
    }
    manager->RefreshPointer();
    // Handling events is what lets a line reach the queue, so this blocks the caller while the
    // windows stay alive. A line that is already queued is taken without waiting.
    while (!manager->HasLine())
        if (manager->NextEvent().type == EventQuit)
            Kernel::Instance()->Exit(0);
    manager->PumpPaint();
    std::uint8_t flag = 0;
    const String line = manager->PopLine(&flag);
    // ConsoleWindow posts its finished lines with 1, the flag value reported as EnterStatus.
    if (status)
        *status = flag == 1 ? EnterStatus : 0;
    return line;
}

String GuiTerminal::Name() { return String("GUI Terminal"); }

void *GuiTerminal::Window() { return &window_; }

void GuiTerminal::TakePlacement() {
    ChildFrame *frame = window_.Frame();
    const DeviceSize size = ClientSize(window_);
    // Without a client size there is nothing to divide by, and the last placement stays.
    if (!frame || size.width <= 0 || size.height <= 0)
        return;
    // The native rectangle: the object's follows only once the move is done.
    const DeviceRect rect = frame->Handle() ? frame->Handle()->GetRect() : frame->GetWindowRect();
    const float width = float(size.width);
    const float height = float(size.height);
    // In a client of 1000 by 800, a frame from (100, 80) to (600, 480) is kept as 0.1, 0.1, 0.6,
    // 0.6. The base method is named because the override calls TakePlacement and would recurse.
    Terminal::SetRect({rect.left / width, rect.top / height, rect.right / width, rect.bottom / height});
}

void GuiTerminal::SetRect(const TerminalRect &rect) {
    const DeviceSize size = ClientSize(window_);
    // Fractions cannot become pixels without a client size, so they are only recorded.
    if (size.width <= 0 || size.height <= 0) {
        Terminal::SetRect(rect);
        return;
    }
    window_.SetRect({std::int32_t(rect.left * size.width), std::int32_t(rect.top * size.height),
                     std::int32_t(rect.right * size.width), std::int32_t(rect.bottom * size.height)});
    // Reads back what the frame really got: half of a width of 801, for example, is cut to 400
    // pixels.
    TakePlacement();
    if (GuiManager *manager = GuiManager::Current())
        manager->PumpPaint();
}

void GuiTerminal::WriteInColor(const Color &color, const char *prefix, const char *text) {
    TextListWindow *pane = window_.Pane();
    if (pane)
        pane->SetTextColor(color);
    // The closing line feed marks the pane's line as finished. Without it, setting the window-text
    // colour afterwards would recolour the message too.
    Write((String(prefix) + text + "\n").Text());
    if (pane)
        pane->SetTextColor(GuiManager::WindowTextColor());
}

void GuiTerminal::WriteWarning(const char *text) { WriteInColor(WarningColor(), "+++ ", text); }

void GuiTerminal::WriteNotice(const char *text) { WriteInColor(NoticeColor(), "--- ", text); }

void GuiTerminal::WriteError(const char *text) {
    TextListWindow *pane = window_.Pane();
    if (pane)
        pane->SetTextColor(ErrorColor());
    Terminal::WriteError(text);
    // A slave process, or one without a desktop, reports the error as text only and does not stop
    // at a modal box.
    if (!IsSlave() && Layer())
        ui::ShowMessageBox(*Layer(), window_.Hwnd(), text, String(ProgramName()).Append(" Error!").Text(),
                           ui::MB_ICONERROR);
    if (pane)
        pane->SetTextColor(GuiManager::WindowTextColor());
}

int GuiTerminal::AskFileExists(const char *fileName, bool noAppend) {
    return TheFileExistsDialog().Ask(String(fileName), noAppend);
}

int GuiTerminal::MessageBox(const char *text, const char *caption, unsigned style) {
    // Without a desktop the answer is 0 and no box is shown; null texts become empty ones.
    return Layer() ? ui::ShowMessageBox(*Layer(), 0, text ? text : "", caption ? caption : "", style) : 0;
}
