#pragma once

#include "gui/Event.h"
#include "kernel/core/String.h"

#include "platform/ui/Desktop.h"

#include <deque>
#include <vector>

// The manager's bookkeeping of native windows: event translation, the mouse-capture stack and the
// damage recorded while painting is deferred.
class WindowRegistry {
public:
    explicit WindowRegistry(ui::Desktop &desktop) : desktop_(desktop) {}
    virtual ~WindowRegistry() = default;

    bool Translate(ui::WindowId window, Event &event);

    // Top first.
    const std::vector<ui::WindowId> &CaptureStack() const { return captures_; }
    void PushCapture(ui::WindowId window);
    void PopCapture(ui::WindowId window);
    // Drops every entry of a window going away; the new top keeps the capture, nothing is released.
    void ForgetWindow(ui::WindowId window);

    bool IsDeferringPaint() const { return deferPaint_; }
    // Switching off repaints, with erasing, what was recorded meanwhile.
    void SetDeferPaint(bool on);
    void AddDamage(ui::WindowId window, const gdi::Rect &rect);

    bool Started() const { return started_; }
    void SetStarted(bool started) { started_ = started; }

protected:
    ui::Desktop &desktop_;

private:
    struct Damage {
        ui::WindowId window;
        gdi::Rect rect;
    };
    std::vector<ui::WindowId> captures_;
    std::vector<Damage> damage_;
    bool deferPaint_ = false;
    bool started_ = false;
};

// The program's registry: also the queue of command lines waiting for the kernel's next read.
class AppWindowRegistry : public WindowRegistry {
public:
    using WindowRegistry::WindowRegistry;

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
