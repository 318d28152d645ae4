/*
 * Plays the same key, capture and double-click cases on whichever host an Injector drives, and
 * checks the messages that arrive. Input goes from the injector to the host, through the desktop's
 * queue, to windows whose procedure writes to the shared log; Seen then picks the kinds of
 * interest. The windows must use RecordingProc, and the log is cleared before each case, so
 * earlier entries are lost.
 */
#pragma once

#include "platform/ui/Desktop.h"
#include "platform/ui/KeyMap.h"
#include "tests/platform/ui/UiRecorder.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

// Input cases run on any host: the offscreen host injects, the X11 host fakes events with XTest.
namespace uitest {

// Injected input may still be on its way when a call returns; its messages can be counted on only
// after Settle.
class Injector {
public:
    virtual ~Injector() = default;
    virtual void Key(std::uint32_t keysym, std::uint32_t modifiers) = 0;
    // Points in the top-level's coordinates.
    virtual void Press(ui::WindowId top, gdi::Point point) = 0;
    virtual void Release(ui::WindowId top, gdi::Point point) = 0;
    virtual void Move(ui::WindowId top, gdi::Point point) = 0;
    // Waits until what was injected has reached the desktop, and dispatches it all.
    virtual void Settle() = 0;
};

struct KeyCase {
    std::uint32_t keysym;
    std::uint32_t modifiers;
    std::uint32_t message; // the key-down message
    std::uint32_t vk;
    std::uint32_t character; // 0: none
};

inline void CheckKeyTable(ui::Desktop &desktop, Injector &inject, ui::WindowId target) {
    using namespace ui;
    // Control with g gives character 7, the letter's place in the alphabet, and Shift changes only
    // the character of a, not its key code. With Alt the key comes as a system key-down and no
    // WM_CHAR is expected.
    const KeyCase cases[] = {
        {XK_a, 0, WM_KEYDOWN, 0x41, 97},         {XK_a, ModShift, WM_KEYDOWN, 0x41, 65},
        {XK_g, ModControl, WM_KEYDOWN, 0x47, 7}, {XK_F5, 0, WM_KEYDOWN, 0x74, 0},
        {XK_F1, 0, WM_KEYDOWN, 0x70, 0},         {XK_F12, 0, WM_KEYDOWN, 0x7B, 0},
        {XK_Insert, 0, WM_KEYDOWN, 0x2D, 0},     {XK_Delete, 0, WM_KEYDOWN, 0x2E, 0},
        {XK_Home, 0, WM_KEYDOWN, 0x24, 0},       {XK_End, 0, WM_KEYDOWN, 0x23, 0},
        {XK_Left, 0, WM_KEYDOWN, 0x25, 0},       {XK_Down, 0, WM_KEYDOWN, 0x28, 0},
        {XK_Prior, 0, WM_KEYDOWN, 0x21, 0},      {XK_Next, 0, WM_KEYDOWN, 0x22, 0},
        {XK_Return, 0, WM_KEYDOWN, 0x0D, 13},    {XK_Escape, 0, WM_KEYDOWN, 0x1B, 27},
        {XK_Tab, 0, WM_KEYDOWN, 0x09, 9},        {XK_BackSpace, 0, WM_KEYDOWN, 0x08, 8},
        {XK_f, ModAlt, WM_SYSKEYDOWN, 0x46, 0},
    };
    desktop.SetFocus(target);
    for (const KeyCase &c : cases) {
        Log().clear();
        inject.Key(c.keysym, c.modifiers);
        inject.Settle();
        std::vector<Logged> downs;
        std::vector<Logged> chars;
        // A host may report the held modifiers as key-downs of their own. They are dropped here,
        // so exactly one key-down must remain for each case.
        for (const Logged &entry : Seen({WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR}))
            if (entry.message == WM_CHAR)
                chars.push_back(entry);
            else if (entry.wParam != VK_SHIFT && entry.wParam != VK_CONTROL && entry.wParam != VK_MENU)
                downs.push_back(entry);
        SCOPED_TRACE(testing::Message() << "keysym " << std::hex << c.keysym << " modifiers " << c.modifiers);
        ASSERT_EQ(downs.size(), 1u);
        EXPECT_EQ(downs[0].window, target);
        EXPECT_EQ(downs[0].message, c.message);
        EXPECT_EQ(downs[0].wParam, c.vk);
        ASSERT_EQ(chars.size(), c.character ? 1u : 0u);
        if (c.character) {
            EXPECT_EQ(chars[0].wParam, c.character);
        }
    }
}

// Window a lies right of b in top-level t: a's (-20, 30) is b's (40, 30).
inline void CheckCapture(ui::Desktop &desktop, Injector &inject, ui::WindowId t, ui::WindowId a,
                         ui::WindowId b, bool capture) {
    using namespace ui;
    Log().clear();
    inject.Move(t, {65, 5});
    inject.Settle();
    // The press lands in a, at (5, 5) if a starts at x 60. It is dispatched before the capture is
    // set, so the capture can steer only the later move and release.
    inject.Press(t, {65, 5});
    inject.Settle();
    if (capture)
        desktop.SetCapture(a);
    Log().clear();
    inject.Move(t, {40, 30});
    inject.Settle();
    inject.Release(t, {40, 30});
    inject.Settle();
    // Also done when nothing was captured, so the next call starts without a capture either way.
    desktop.ReleaseCapture();
    const auto seen = Seen({WM_MOUSEMOVE, WM_LBUTTONUP});
    ASSERT_FALSE(seen.empty());
    const Logged &release = seen.back();
    EXPECT_EQ(release.message, std::uint32_t(WM_LBUTTONUP));
    EXPECT_EQ(release.window, capture ? a : b);
    const gdi::Point at = UnpackPoint(release.lParam);
    EXPECT_EQ(at.x, capture ? -20 : 40);
    EXPECT_EQ(at.y, 30);
    // Moves seen by other windows are tolerated, but at least one must reach the window that got
    // the release, with the same x.
    bool moved = false;
    for (const Logged &entry : seen)
        if (entry.message == WM_MOUSEMOVE && entry.window == release.window) {
            moved = true;
            EXPECT_EQ(UnpackPoint(entry.lParam).x, at.x);
        }
    EXPECT_TRUE(moved);
}

// Two quick clicks at one place.
inline std::vector<std::uint32_t> DoubleClickMessages(Injector &inject, ui::WindowId t, gdi::Point point) {
    using namespace ui;
    Log().clear();
    inject.Move(t, point);
    // There is no Settle between the clicks, which keeps them close together in time. Whether the
    // second press comes as a double click depends on the class style of the window hit, so the
    // caller judges the list.
    for (int click = 0; click < 2; ++click) {
        inject.Press(t, point);
        inject.Release(t, point);
    }
    inject.Settle();
    std::vector<std::uint32_t> messages;
    for (const Logged &entry : Seen({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}))
        messages.push_back(entry.message);
    return messages;
}

} // namespace uitest
