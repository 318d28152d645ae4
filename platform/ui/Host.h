#pragma once

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Rect.h"

#include <cstdint>
#include <string>

namespace ui {

// A top-level window of the host: none is 0.
using HostWindow = std::uint64_t;

// The cursor shape code that hides the pointer.
inline constexpr int HiddenCursor = -1;

// Popups (menus) are placed by the layer alone; frames and dialogs take the input focus when shown.
enum class TopLevelKind { Frame, Dialog, Popup };

struct HostEvent {
    enum class Kind { KeyDown, KeyUp, ButtonDown, ButtonUp, Motion, Close, Exposed, Configure };
    Kind kind = Kind::Motion;
    HostWindow window = 0;
    // Pointer position in the top-level (mouse), or the exposed or new rectangle's corner.
    gdi::Point point;
    // Exposed rectangle's or new size.
    std::int32_t width = 0;
    std::int32_t height = 0;
    // 1 left, 2 right, 3 middle.
    int button = 0;
    // Keys: the unshifted keysym, the character the layout gives (0: none) and the scan code.
    std::uint32_t keysym = 0;
    std::uint32_t character = 0;
    std::uint32_t scanCode = 0;
    // `Modifier` bits after the event.
    std::uint32_t modifiers = 0;
    // Milliseconds, for double clicks.
    std::uint32_t time = 0;
};

// What the window layer needs of a display: top-level windows showing a backing image, and input.
class Host {
public:
    virtual ~Host() = default;

    // Rectangles in screen coordinates. None on failure.
    virtual HostWindow Create(TopLevelKind kind, const gdi::Rect &rect, const std::string &title) = 0;
    virtual void Destroy(HostWindow window) = 0;
    virtual void Map(HostWindow window, bool visible) = 0;
    virtual void Place(HostWindow window, const gdi::Rect &rect) = 0;
    virtual void Raise(HostWindow window) = 0;
    virtual void Iconify(HostWindow window) = 0;
    virtual void SetTitle(HostWindow window, const std::string &title) = 0;
    virtual void Focus(HostWindow window) = 0;
    // Shows a rectangle of the window's backing image (image coordinates).
    virtual void Present(HostWindow window, const gdi::Bitmap &image, const gdi::Rect &rect) = 0;
    // Waits up to timeoutMs (0: no waiting, negative: no limit) for the next event.
    virtual bool NextEvent(HostEvent &event, int timeoutMs) = 0;
    virtual gdi::Point Pointer() = 0;
    virtual void SetPointer(gdi::Point point) = 0;
    // The pointer device's shape codes (0 arrow, 1 cross, 2 size, 5 wait, 7-10 sizing, 11 beam;
    // HiddenCursor: none shown).
    virtual void SetCursorShape(int code) = 0;
    virtual gdi::Rect DesktopRect() = 0;
    // The host's error code since the last call (0: none), then cleared.
    virtual std::int32_t TakeError() = 0;
};

} // namespace ui
