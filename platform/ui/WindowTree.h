#pragma once

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Host.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Region.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ui {

struct WindowClass {
    std::string name;
    std::uint32_t style = 0;
    WindowProc proc = nullptr;
    // None: the class erases nothing, its windows paint their background themselves.
    std::optional<gdi::ColorRef> background;
};

// A menu of the layer: none is 0.
using MenuId = std::uintptr_t;

// State a window class keeps per window (the MDI client's children and menus), owned by the
// window's record.
class WindowData {
public:
    virtual ~WindowData() = default;
};

// Placement show states.
enum ShowState { ShowNormal = 1, ShowMinimised = 2, ShowMaximised = 3 };

struct WindowRecord {
    WindowId id = 0;
    WindowId parent = 0;
    // Top of the z-order first.
    std::vector<WindowId> children;
    WindowClass windowClass;
    WindowProc proc = nullptr;
    std::uintptr_t user = 0;
    std::uintptr_t childId = 0;
    std::uint32_t style = 0;
    std::string title;
    // Outer rectangle in the parent's client coordinates; top-levels in screen coordinates.
    gdi::Rect rect;
    bool visible = false;
    bool enabled = true;
    ShowState show = ShowNormal;
    gdi::Rect normal;
    // The update region's bounding rectangle (client coordinates) and whether it asks for erasing.
    gdi::Rect update;
    bool erase = false;
    bool destroying = false;
    // Top-levels: the menu bar shown above the client area (none: no bar).
    MenuId menu = 0;
    std::unique_ptr<WindowData> data;
    // Top-levels only: the host window and the backing image all its windows draw into.
    HostWindow host = 0;
    std::unique_ptr<gdi::Bitmap> image;

    bool IsTopLevel() const { return parent == 0; }
};

// The windows: the tree, its z-order and geometry. Knows nothing of messages or hosts.
class WindowTree {
public:
    bool RegisterClass(const WindowClass &windowClass);
    const WindowClass *FindClass(const std::string &name) const;

    WindowRecord &Add(WindowRecord record);
    // Removes the window and everything below it; answers the ids removed, children first.
    std::vector<WindowId> Remove(WindowId window);
    WindowRecord *Find(WindowId window);
    const WindowRecord *Find(WindowId window) const;
    // Top-levels, top of the order first.
    const std::vector<WindowId> &TopLevels() const { return topLevels_; }

    void BringToTop(WindowId window);
    void SendToBack(WindowId window);
    bool IsDescendant(WindowId window, WindowId ancestor) const;
    WindowId TopLevelOf(WindowId window) const;
    // The window and its descendants, parents before children, top of the order first.
    std::vector<WindowId> Subtree(WindowId window) const;

    static constexpr std::int32_t MenuBarHeight = 20;
    static constexpr std::int32_t CaptionHeight = 18;
    static constexpr std::int32_t FrameWidth = 4;
    // The caption's boxes, from the right: close (WS_SYSMENU), maximise, minimise.
    static constexpr std::int32_t BoxSize = 14;
    // Space left by borders, caption and menu bar around the client area.
    static gdi::Rect Insets(const WindowRecord &record);
    gdi::Rect ClientRect(WindowId window) const;
    // Client area's corner in the top-level's image, and in the screen.
    gdi::Point ImageOrigin(WindowId window) const;
    gdi::Point ScreenOrigin(WindowId window) const;
    // Shown, with every ancestor shown and nothing minimised on the way.
    bool IsDrawn(WindowId window) const;
    // Image coordinates: the client area (or the outer area) cut by the ancestors, less visible
    // children and the siblings (of the window and of its ancestors) above.
    Region VisibleRegion(WindowId window, bool outer = false) const;
    // Outer area of the window in the top-level's image, cut by its ancestors' client areas.
    gdi::Rect ImageArea(WindowId window) const;
    // The deepest drawn window whose outer rectangle holds the point (image coordinates of the
    // top-level).
    WindowId WindowAt(WindowId topLevel, gdi::Point point) const;

    // Changes whenever something a surface depends on changes.
    std::uint64_t Generation() const { return generation_; }
    void Touch() { ++generation_; }

private:
    std::vector<WindowId> &SiblingsOf(const WindowRecord &record);

    std::vector<WindowClass> classes_;
    std::unordered_map<WindowId, std::unique_ptr<WindowRecord>> windows_;
    std::vector<WindowId> topLevels_;
    std::uint64_t generation_ = 1;
};

} // namespace ui
