/*
 * Replaces the window layer with one held in memory, so that code working with windows, events,
 * the cursor and message boxes runs without a real desktop. A TestWindowSystem installs itself
 * when made and removes itself when destroyed, and the same object serves as event queue and
 * cursor. Injected events come out oldest first, while dispatched ones are only collected. Windows
 * hand out drawing contexts on a backing image that a test can read back.
 */
#pragma once

#include "platform/gdi/FontConfigSystem.h"
#include "platform/gdi/ImageDC.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// A window of the test layer. Each has a backing image the size of its outer rectangle, on which its
// contexts draw with (0, 0) at the window's top-left corner.
class TestWindow : public win::NativeWindow {
public:
    // Keeps a reference to the fonts and a plain pointer to the parent and owns neither, so both
    // must live as long as the window uses them.
    TestWindow(gdi::FontSystem &fonts, gdi::Rect outer, TestWindow *parent = nullptr, bool frame = false)
        : fonts_(fonts), parent_(parent), frame_(frame) {
        Move(outer);
    }

    gdi::Rect OuterRect() const override { return outer_; }
    gdi::Rect ClientRect() const override {
        // The outer size moved to (0, 0), without a border even for a frame: {10, 20, 110, 70}
        // gives {0, 0, 100, 50}.
        return {0, 0, outer_.right - outer_.left, outer_.bottom - outer_.top};
    }
    win::NativeWindow *Parent() const override { return parent_; }
    bool IsFrame() const override { return frame_; }
    bool IsVisible() const override { return visible; }
    gdi::DeviceContext *AcquireDC() override {
        // Each call makes a new context, which the window owns; the caller holds a plain pointer
        // until it hands it to ReleaseDC.
        contexts_.push_back(std::make_unique<gdi::ImageDC>(*image_, fonts_));
        return contexts_.back().get();
    }
    bool ReleaseDC(gdi::DeviceContext *dc) override {
        auto it =
            std::find_if(contexts_.begin(), contexts_.end(), [dc](const auto &c) { return c.get() == dc; });
        // A context of another window, or one already given back, is not found and nothing
        // changes. A found one is destroyed, so its pointer must not be used afterwards.
        if (it == contexts_.end())
            return false;
        contexts_.erase(it);
        return true;
    }

    // A new, black backing image of the new size.
    void Move(gdi::Rect outer) {
        outer_ = outer;
        // Each side is at least 1, so an empty rectangle still has an image. The old image goes
        // away here, so contexts on it should be released before a move.
        image_ = std::make_unique<gdi::Bitmap>(std::max(1, outer.right - outer.left),
                                               std::max(1, outer.bottom - outer.top));
    }
    const gdi::Bitmap &Image() const { return *image_; }
    // Back at 0 once each acquired context has been released, which lets a test find a missing
    // release.
    std::size_t ContextsOut() const { return contexts_.size(); }

    bool visible = true;

private:
    gdi::FontSystem &fonts_;
    TestWindow *parent_;
    bool frame_;
    gdi::Rect outer_;
    std::unique_ptr<gdi::Bitmap> image_;
    std::vector<std::unique_ptr<gdi::ImageDC>> contexts_;
};

// The window layer the tests install while they live: a settable desktop, a queue the test fills,
// a cursor and message boxes that are only recorded.
class TestWindowSystem : public win::WindowSystem, public win::EventQueue, public win::Cursor {
public:
    TestWindowSystem() { win::Install(this); }
    // Leaves no layer installed rather than the one before, so two of these should not overlap in
    // time.
    ~TestWindowSystem() override { win::Install(nullptr); }

    win::NativeWindow *Desktop() override { return &desktop; }
    win::EventQueue &Events() override { return *this; }
    win::Cursor &MouseCursor() override { return *this; }
    int MessageBox(const char *text, const char *caption, unsigned) override {
        boxes.push_back(std::string(caption) + ": " + text);
        // Answers at once, without waiting for a user; the recorded entry reads "caption: text".
        return 1;
    }
    std::int32_t LastError() override { return lastError; }

    bool Peek(win::Event &event) override {
        // With an empty queue the caller's event is left untouched. Otherwise it is copied and
        // stays queued until Take removes it.
        if (queue.empty())
            return false;
        event = queue.front();
        return true;
    }
    bool Take(win::Event &event) override {
        if (!Peek(event))
            return false;
        queue.pop_front();
        return true;
    }
    void Dispatch(const win::Event &event) override { dispatched.push_back(event); }

    // Show and Hide only count, so balanced calls bring the value back to 0 and one Hide too many
    // shows as -1.
    void Show() override { ++displayCount; }
    void Hide() override { --displayCount; }
    void SetShape(win::CursorShape s) override { shape = s; }
    void SetPos(gdi::Point p) override { position = p; }
    gdi::Point GetPos() override { return position; }

    void Inject(win::EventKind kind, std::uint32_t key = 0, win::NativeWindow *window = nullptr) {
        win::Event event;
        event.kind = kind;
        event.key = key;
        event.window = window;
        queue.push_back(event);
    }

    // Must be declared before the desktop, whose initializer takes a reference to it; members are
    // built in order of declaration and destroyed in reverse.
    gdi::FontConfigSystem fonts;
    TestWindow desktop{fonts, {0, 0, 1024, 768}};
    std::deque<win::Event> queue;
    std::vector<win::Event> dispatched;
    int displayCount = 0;
    win::CursorShape shape = win::CursorShape::Wait;
    gdi::Point position;
    std::vector<std::string> boxes;
    std::int32_t lastError = 0;
};
