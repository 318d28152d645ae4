#pragma once

#include "graph/style/Color.h"
#include "graph/style/Font.h"
#include "gui/Event.h"
#include "gui/WindowRegistry.h"
#include "kernel/commands/CommandProcessor.h"

#include <memory>

// Brings the windowed interface up and down as a kernel module and runs the message loops. Without
// a desktop (no display) it makes no window and every loop has nothing to do.
class GuiManager : public CommandProcessor {
public:
    GuiManager() = default;
    ~GuiManager() override;

    const char *Name() override { return "GUI"; }
    int SetCommand(Command &command, InputStack &input, Console &console) override;

    // The manager whose loops and windows are live: set by Start, cleared by Stop.
    static GuiManager *Current();

    // Takes the desktop and the frame window (none: no frame) the manager works on.
    void Attach(ui::Desktop *desktop, ui::WindowId frame);
    ui::Desktop *Desktop() const { return desktop_; }
    ui::WindowId Frame() const { return frame_; }
    WindowRegistry *Registry() const { return registry_.get(); }

    // The system's window, window-text and workspace colours and font: white and the default font
    // until a manager starts.
    static const Color &WindowColor();
    static const Color &WindowTextColor();
    static const Color &WorkspaceColor();
    static const FontSpec &SystemFont();

    // Runs its body once.
    virtual void Start();
    // Posts the quit and, when started, processes everything posted before it.
    virtual void Stop();

    // Dispatches the next message: type 15 for the quit (or the posted quit), else type 0.
    Event NextEvent();
    // Until the quit; an escaping system error ends the loop after the "Error!" box.
    void EventLoop();
    // Processes the pending paint messages only; a quit ends the program.
    void PumpPaint();

    void PushCapture(ui::WindowId window) { registry_->PushCapture(window); }
    void PopCapture(ui::WindowId window) { registry_->PopCapture(window); }
    void ForgetWindow(ui::WindowId window) { registry_->ForgetWindow(window); }

protected:
    virtual std::unique_ptr<WindowRegistry> NewRegistry(ui::Desktop &desktop);
    [[noreturn]] static void EndProgram();

private:
    void PlaceFrame(Command &command);

    ui::Desktop *desktop_ = nullptr;
    ui::WindowId frame_ = 0;
    std::unique_ptr<WindowRegistry> registry_;
};
