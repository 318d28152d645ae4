/*
 * Checks what TranslateEvent makes of native messages. A window procedure records each message
 * that translates in one shared list, then hands the message on to DefWindowProc. The test makes a
 * parent and a child window of that class and runs a table of actions against the child. It drains
 * the queue before and after each action, so the list holds one row's events when they are
 * compared. The rows share the two windows, so a geometry row starts from where the row before it
 * left the child.
 */
#include "gui/windows/EventTranslation.h"
#include "platform/gdi/FontConfigSystem.h"
#include "platform/ui/KeyMap.h"
#include "platform/ui/OffscreenHost.h"
#include "tests/platform/ui/UiRecorder.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace ui;

namespace {

// A window procedure is a free function and can't reach the test's locals, so the record lives in
// a function static. It outlasts each row and has to be cleared between them.
std::vector<Event> &Translated() {
    static std::vector<Event> events;
    return events;
}

LResult TranslatingProc(WindowId window, std::uint32_t message, WParam wParam, LParam lParam) {
    Event event;
    event.message = message;
    event.wParam = wParam;
    event.lParam = lParam;
    // The event goes in with the raw message and comes back with its type and values set. A
    // message that yields no event returns false and leaves no trace in the list.
    if (TranslateEvent(*Desktop::Current(), window, event))
        Translated().push_back(event);
    return DefWindowProc(window, message, wParam, lParam);
}

// For types from 10 up, a negative value3 says that value3 and value4 are checked against the
// message's own lParam instead of fixed numbers.
struct Expected {
    std::int32_t type, value1, value2, value3, value4;
};

struct TranslationCase {
    const char *name;
    std::function<void()> act;
    std::vector<Expected> events; // of the types 3 to 14 only
};

} // namespace

TEST(EventTranslation, MessagesBecomeEventsAsTheTableSays) {
    gdi::FontConfigSystem fonts;
    // The desktop's unique_ptr owns the host. This plain pointer stays only so that the key rows
    // can feed keys in, and must not be deleted.
    auto *host = new OffscreenHost;
    Desktop desktop(std::unique_ptr<Host>(host), fonts);
    desktop.RegisterClass({"Translating", 0, TranslatingProc, 0xFFFFFF});
    const WindowId top = desktop.CreateWindow("Translating", "T", WS_VISIBLE, 0, 0, 300, 200);
    const WindowId child =
        desktop.CreateWindow("Translating", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 80, top);
    // Key rows name no window, so the child needs the focus to receive them.
    desktop.SetFocus(child);
    uitest::Drain(desktop);
    // The returned action runs long after this call has ended, so the message, its parameter and
    // the point are captured by value.
    auto post = [&](std::uint32_t message, WParam wParam, gdi::Point p) {
        return [&desktop, child, message, wParam, p] {
            desktop.PostMessage(child, message, wParam, PackPoint(p));
        };
    };
    auto key = [host](std::uint32_t keysym, std::uint32_t modifiers) {
        return [host, keysym, modifiers] { host->Key(keysym, modifiers); };
    };
    gdi::Rect topOuter;
    desktop.GetWindowRect(top, topOuter);
    gdi::Point topClient;
    desktop.ClientToScreen(top, topClient);
    // The child's outer corner relative to the parent's outer corner (the frame's border included).
    const std::int32_t dx = topClient.x - topOuter.left + 40;
    // 40 and 30 are the position both geometry rows pass to MoveWindow. That position counts from
    // the parent's client area, so the client origin's offset is added: if it lay 3 pixels in, dx
    // would be 43.
    const std::int32_t dy = topClient.y - topOuter.top + 30;

    // Order matters for the first two rows. The first changes only the position and keeps 100 x
    // 80, so just a move is expected; the second repeats that position, so just a size is.
    const TranslationCase cases[] = {
        {"move a child", [&] { desktop.MoveWindow(child, 40, 30, 100, 80); }, {{13, dx, dy, 0, 0}}},
        {"size a child", [&] { desktop.MoveWindow(child, 40, 30, 120, 90); }, {{14, 120, 90, 0, 0}}},
        {"left press with Control", post(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, {5, 7}), {{4, 5, 7, 1, 4}}},
        {"right release", post(WM_RBUTTONUP, 0, {-3, 2}), {{5, -3, 2, 2, 0}}},
        {"left double click", post(WM_LBUTTONDBLCLK, MK_LBUTTON, {1, 1}), {{6, 1, 1, 1, 0}}},
        {"move with both buttons and Shift",
         post(WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON | MK_SHIFT, {9, 8}),
         {{3, 9, 8, 3, 3}}},
        {"middle press", post(WM_MBUTTONDOWN, MK_MBUTTON, {5, 5}), {}},
        {"wheel turn", post(WM_MOUSEWHEEL, 120 << 16, {5, 5}), {}},
        {"key a", key(XK_a, 0), {{10, 0x61, 0, -1, -1}, {12, 0x61, 0, -1, -1}, {11, 0x61, 0, -1, -1}}},
        {"Caps Lock and a",
         key(XK_a, ModCapsLock),
         {{10, 0x41, 0x40, -1, -1}, {12, 0x41, 0x40, -1, -1}, {11, 0x41, 0x40, -1, -1}}},
        {"F5", key(XK_F5, 0), {{10, 0x10000074, 0, -1, -1}, {11, 0x10000074, 0, -1, -1}}},
        {"Control G",
         key(XK_g, ModControl),
         {{10, 0x10007, 4, -1, -1}, {12, 0x10007, 4, -1, -1}, {11, 0x10007, 4, -1, -1}}},
        {"Control Insert",
         key(XK_Insert, ModControl),
         {{10, 0x1001002D, 4, -1, -1}, {11, 0x1001002D, 4, -1, -1}}},
        // Keys of punctuation give their characters too, as the layout types them.
        {"plus", key(XK_equal, ModShift), {{10, '+', 3, -1, -1}, {12, '+', 3, -1, -1}, {11, '+', 3, -1, -1}}},
        {"minus", key(XK_minus, 0), {{10, '-', 0, -1, -1}, {12, '-', 0, -1, -1}, {11, '-', 0, -1, -1}}},
        {"backslash",
         key(XK_backslash, 0),
         {{10, '\\', 0, -1, -1}, {12, '\\', 0, -1, -1}, {11, '\\', 0, -1, -1}}},
        {"vertical bar",
         key(XK_backslash, ModShift),
         {{10, '|', 3, -1, -1}, {12, '|', 3, -1, -1}, {11, '|', 3, -1, -1}}},
        {"keypad plus",
         key(XK_KP_Add, 0),
         {{10, '+', 0, -1, -1}, {12, '+', 0, -1, -1}, {11, '+', 0, -1, -1}}},
    };
    for (const TranslationCase &c : cases) {
        SCOPED_TRACE(c.name);
        uitest::Drain(desktop);
        Translated().clear();
        c.act();
        uitest::Drain(desktop);
        std::vector<Event> seen;
        for (const Event &e : Translated()) {
            // Holding Control or Shift can bring key events of the modifier itself. They are
            // dropped so that "Control G" compares only the three events of G.
            const bool modifierKey =
                (e.type == 10 || e.type == 11) && (e.wParam == VK_CONTROL || e.wParam == VK_SHIFT);
            // Types 7 to 9 are not compared, nor is anything below 3 or above 14.
            const bool inputOrGeometry = (e.type >= 3 && e.type <= 6) || (e.type >= 10 && e.type <= 14);
            if (inputOrGeometry && !modifierKey)
                seen.push_back(e);
        }
        // Must stop the test on a mismatch, because the loop below indexes the expected events by
        // the number seen.
        ASSERT_EQ(seen.size(), c.events.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const Expected &x = c.events[i];
            EXPECT_EQ(seen[i].type, x.type);
            EXPECT_EQ(seen[i].value1, x.value1);
            EXPECT_EQ(seen[i].value2, x.value2);
            if (x.value3 >= 0 || x.type < 10) {
                EXPECT_EQ(seen[i].value3, x.value3);
                EXPECT_EQ(seen[i].value4, x.value4);
            } else {
                // value3 is bits 16 to 23 of lParam and value4 the whole of it: an lParam of
                // 0x00300001 gives 0x30 and 0x00300001.
                EXPECT_EQ(seen[i].value3, (seen[i].lParam >> 16) & 0xFF);
                EXPECT_EQ(seen[i].value4, std::int32_t(seen[i].lParam));
            }
        }
    }
}
