#pragma once

#include "gui/managers/WindowRegistry.h"
#include "kernel/core/String.h"

#include <deque>

class MenuHandler;

// Also translates timers and names the window for control messages; its look-up also asks the
// open dialogs.
class DialogWindowRegistry : public PlainWindowRegistry {
public:
    using PlainWindowRegistry::PlainWindowRegistry;

    Window *Lookup(ui::WindowId hwnd) override;
    ui::WindowId EventWindow(const Event &event, Window *window) override;
    bool Translate(Window &window, Event &event) override;

private:
    // A notification from a control (lparam) becomes its control event when the control's peer
    // accepts it.
    bool TranslateNotification(Event &event);
};

// Also hands menu commands to the active MDI child's menu handler, and switches menus with the
// frame's messages.
class MenuWindowRegistry : public DialogWindowRegistry {
public:
    using DialogWindowRegistry::DialogWindowRegistry;
    ~MenuWindowRegistry() override;

    bool Translate(Window &window, Event &event) override;
    ui::LResult FrameMessage(ui::WindowId frame, std::uint32_t message, ui::WParam wParam,
                             ui::LParam lParam) override;

    MenuHandler *ActiveMenuHandler() const { return active_; }
    void SetActiveMenuHandler(MenuHandler *handler) { active_ = handler; }
    MenuHandler *FrameMenuHandler() const { return frameHandler_; }
    void SetFrameMenuHandler(MenuHandler *handler) { frameHandler_ = handler; }
    // A handler going away is forgotten wherever it is named.
    void ForgetHandler(MenuHandler *handler);

private:
    // Whether the active handler took the menu message.
    bool ToActiveHandler(std::uint32_t message, ui::WParam wParam, ui::LParam lParam);

    MenuHandler *frameHandler_ = nullptr;
    MenuHandler *active_ = nullptr;
};

// The program's registry: also the queue of command lines waiting for the kernel's next read.
class AppWindowRegistry : public MenuWindowRegistry {
public:
    using MenuWindowRegistry::MenuWindowRegistry;

    // Flag 1: typed in the command window; 0: issued by a menu or a dialog.
    void PostLine(const String &line, std::uint8_t flag);
    bool HasLine() const { return !lines_.empty(); }
    // The empty line and flag 0 when none is waiting.
    String PopLine(std::uint8_t *flag);

private:
    struct Line {
        String text;
        std::uint8_t flag;
    };
    std::deque<Line> lines_;
};
