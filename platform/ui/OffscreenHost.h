#pragma once

#include "platform/ui/Host.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>

namespace ui {

// A host without a display: each top-level's screen is an image, and input is injected. For tests.
class OffscreenHost : public Host {
public:
    struct TopLevel {
        TopLevelKind kind = TopLevelKind::Frame;
        gdi::Rect rect;
        std::string title;
        bool mapped = false;
        bool iconic = false;
        std::unique_ptr<gdi::Bitmap> screen;
    };

    HostWindow Create(TopLevelKind kind, const gdi::Rect &rect, const std::string &title) override;
    void Destroy(HostWindow window) override;
    void Map(HostWindow window, bool visible) override;
    void Place(HostWindow window, const gdi::Rect &rect) override;
    void Raise(HostWindow window) override;
    void Iconify(HostWindow window) override;
    void SetTitle(HostWindow window, const std::string &title) override;
    void Focus(HostWindow window) override { focus_ = window; }
    void Present(HostWindow window, const gdi::Bitmap &image, const gdi::Rect &rect) override;
    bool NextEvent(HostEvent &event, int timeoutMs) override;
    gdi::Point Pointer() override { return pointer_; }
    void SetPointer(gdi::Point point) override { pointer_ = point; }
    void SetCursorShape(int code) override { cursor_ = code; }
    gdi::Rect DesktopRect() override { return desktop_; }
    std::int32_t TakeError() override { return 0; }

    // Injection. Points are in the top-level's coordinates; a key is pressed and released.
    void Key(std::uint32_t keysym, std::uint32_t modifiers = 0);
    void Text(const std::string &text);
    void Press(HostWindow window, gdi::Point point, int button = 1);
    void Release(HostWindow window, gdi::Point point, int button = 1);
    void Move(HostWindow window, gdi::Point point);
    void Close(HostWindow window);
    // The clock of injected events.
    void Advance(std::uint32_t ms) { clock_ += ms; }
    // Runs when the layer would wait for input with no time limit; it may inject. Without one, or
    // when it injects nothing, the wait fails (std::logic_error): nothing else could ever arrive.
    void SetIdle(std::function<void()> idle) { idle_ = std::move(idle); }

    void SetDesktop(const gdi::Rect &rect) { desktop_ = rect; }
    const TopLevel *Find(HostWindow window) const;
    HostWindow Focused() const { return focus_; }
    int Cursor() const { return cursor_; }
    // Top-levels, the most recently raised last.
    const std::vector<HostWindow> &Stacking() const { return stacking_; }
    // Writes the window's screen as a PNG file; false when it cannot.
    bool DumpPng(HostWindow window, const std::string &path) const;

private:
    void Queue(HostEvent event);
    void Mouse(HostEvent::Kind kind, HostWindow window, gdi::Point point, int button);

    std::map<HostWindow, TopLevel> windows_;
    std::vector<HostWindow> stacking_;
    std::deque<HostEvent> events_;
    std::function<void()> idle_;
    HostWindow next_ = 1;
    HostWindow focus_ = 0;
    gdi::Point pointer_;
    gdi::Rect desktop_{0, 0, 1024, 768};
    std::uint32_t buttons_ = 0;
    std::uint32_t clock_ = 1000;
    int cursor_ = 0;
};

} // namespace ui
