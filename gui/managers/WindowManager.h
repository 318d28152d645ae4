#pragma once

#include "gui/managers/WindowRegistry.h"
#include "gui/windows/Event.h"
#include "kernel/commands/CommandProcessor.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

class Console;
class NativeWindow;
class Window;

// The lower level of the window manager: it holds the registry, the MDI client object and the
// console; its registry translates nothing and its client object is a plain window.
class BasicWindowManager : public CommandProcessor {
public:
    explicit BasicWindowManager(Console *console = nullptr) : console_(console) {}
    ~BasicWindowManager() override;

    virtual void CreateWindows() {}
    virtual std::unique_ptr<WindowRegistry> NewRegistry();
    virtual Window *NewClientWindow();
    virtual void Start();
    virtual void Stop();
    virtual void CreateCommandWindow() {}
    virtual void ForgetWindow(Window *) {}

    WindowRegistry *Registry() const { return registry_.get(); }
    Window *ClientWindow() const { return client_; }
    Console *ProgramConsole() const { return console_; }
    static BasicWindowManager *Started();

protected:
    std::unique_ptr<WindowRegistry> registry_;
    Window *client_ = nullptr;

private:
    Console *console_;
};

// The window manager: the window classes, the frame and the MDI client, the message loops, the
// mouse capture and the focus.
class WindowManager : public BasicWindowManager {
public:
    using BasicWindowManager::BasicWindowManager;

    void Initialise(int argc, char **argv) override;
    int Shutdown() override;
    const char *Name() override { return "GUI"; }
    int SetCommand(Command &command, InputStack &input, Console &console) override;

    void CreateWindows() override;
    Window *NewClientWindow() override;
    std::unique_ptr<WindowRegistry> NewRegistry() override;
    void Start() override;
    void Stop() override;
    void ForgetWindow(Window *window) override;
    virtual std::int32_t HandleEvent(Event event);
    virtual std::int32_t OnWindowEvent(Event event);
    virtual std::int32_t OnMessage(Event event);
    virtual void PostEvent(Window *target, Event event);
    struct PostedEvent {
        Window *target;
        Event event;
    };
    // The event posted under the key, once; none when its target was forgotten since.
    std::optional<PostedEvent> TakePostedEvent(std::uintptr_t key);
    virtual void RefreshPointer();
    virtual void SetFocusTo(NativeWindow *window);
    virtual void SetPointerShape(int shape);
    virtual void ValidateWindow(Window *window);
    virtual void PushCapture(Window *window);
    virtual void PopCapture(Window *window);
    // Processes the pending paint messages only; a quit ends the program.
    virtual void PumpPaint();
    // Dispatches the next message: type 15 for the quit (or the posted quit), else type 0.
    virtual Event NextEvent();
    // Until the quit; an escaping system error ends the loop after the "Error!" box.
    virtual void EventLoop();
    // The object of the native focus window; none when there is none or no object owns it.
    virtual Window *FocusWindow();

    ui::Desktop *Desktop() const;
    ui::WindowId Frame() const;

protected:
    [[noreturn]] static void EndProgram();

private:
    void PlaceFrame(Command &command);

    // Posted events wait here, not in the message, so that those whose message is dropped with its
    // window are freed all the same.
    std::map<std::uintptr_t, PostedEvent> posted_;
    std::uintptr_t lastPosted_ = 0;
};
