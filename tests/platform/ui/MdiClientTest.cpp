/*
 * Checks the MDI client: activation order, the window menu, closing, tiling, and moving, sizing
 * and maximising a child by mouse. The frame's procedure creates the client while the frame itself
 * is being created, and keeps its handle in a static that the fixture reads. Children log their
 * messages before passing them to the default MDI processing, so tests can check both the
 * resulting state and the messages. Mouse input is injected at the host and takes effect when the
 * queue is drained.
 */
#include "platform/ui/MdiClient.h"
#include "platform/gdi/FontConfigSystem.h"
#include "platform/ui/OffscreenHost.h"
#include "tests/platform/ui/UiRecorder.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

LResult ChildProc(WindowId window, std::uint32_t message, WParam wParam, LParam lParam) {
    uitest::Log().push_back({window, message, wParam, lParam, {}});
    return DefMdiChildProc(window, message, wParam, lParam);
}

// Shared by FrameProc, which sets it, and the fixture, which reads it. Each new frame overwrites
// it, so it refers to the latest test's client.
WindowId &Client() {
    static WindowId client = 0;
    return client;
}

LResult FrameProc(WindowId frame, std::uint32_t message, WParam wParam, LParam lParam) {
    if (message == WM_CREATE) {
        const ClientCreateStruct create{0, 1000};
        // Made with no size; the frame's default processing is left to fit it, and the first test
        // expects it to fill all 600 x 400.
        Client() = Desktop::Current()->CreateWindow(MdiClientClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                                                    frame, 1, &create);
        return 0;
    }
    return DefFrameProc(frame, Client(), message, wParam, lParam);
}

struct MdiClientTest : ::testing::Test {
    gdi::FontConfigSystem fonts;
    OffscreenHost *host = new OffscreenHost;
    Desktop desktop{std::unique_ptr<Host>(host), fonts};
    WindowId frame = 0;
    static constexpr std::uint32_t ChildStyle =
        WS_VISIBLE | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MAXIMIZEBOX | WS_MINIMIZEBOX;

    MdiClientTest() {
        // The log is one static list for the whole program, so entries of an earlier test would
        // still be in it.
        uitest::Log().clear();
        desktop.RegisterClass({"Frame", 0, FrameProc, 0xFFFFFF});
        desktop.RegisterClass({"Child", 0, ChildProc, 0xFFFFFF});
        frame = desktop.CreateWindow("Frame", "F", WS_VISIBLE, 0, 0, 600, 400);
    }
    WindowId Child(const char *title, std::int32_t x) {
        return CreateMdiWindow(desktop, "Child", title, ChildStyle, x, 10, 200, 150, Client());
    }
    WindowId Active() { return WindowId(desktop.SendMessage(Client(), WM_MDIGETACTIVE, 0, 0)); }
    // In the client area's coordinates, the same ones Child takes for its position; a vector lets
    // EXPECT_EQ compare and print it.
    std::vector<int> Rect(WindowId window) {
        gdi::Rect r;
        desktop.GetWindowRect(window, r);
        gdi::Point corner{0, 0};
        desktop.ClientToScreen(Client(), corner);
        return {r.left - corner.x, r.top - corner.y, r.right - corner.x, r.bottom - corner.y};
    }
    // Both ends of the range count, so neighbouring message numbers can be picked with their order
    // kept.
    std::vector<std::uint32_t> Messages(WindowId window, std::uint32_t first, std::uint32_t last) {
        std::vector<std::uint32_t> seen;
        for (const uitest::Logged &entry : uitest::Log())
            if (entry.window == window && entry.message >= first && entry.message <= last)
                seen.push_back(entry.message);
        return seen;
    }
};

} // namespace

TEST_F(MdiClientTest, ChildrenAreActivatedInTurnAndListedInTheWindowMenu) {
    gdi::Rect client;
    desktop.GetClientRect(Client(), client);
    EXPECT_EQ((std::vector<int>{client.right, client.bottom}), (std::vector<int>{600, 400}));
    const WindowId a = Child("A", 0);
    EXPECT_EQ(Active(), a);
    const WindowId b = Child("B", 50);
    EXPECT_EQ(Active(), b);
    const auto activations = [&](WindowId window) {
        std::vector<std::pair<WParam, LParam>> seen;
        for (const uitest::Logged &entry : uitest::Log())
            if (entry.window == window && entry.message == WM_MDIACTIVATE)
                seen.push_back({entry.wParam, entry.lParam});
        return seen;
    };
    // The first value is the child losing activation and the second the one gaining it. So a sees
    // {0, a} when it is created and {a, b} when b takes over.
    EXPECT_EQ(activations(a), (std::vector<std::pair<WParam, LParam>>{{0, LParam(a)}, {a, LParam(b)}}));
    const MenuId bar = desktop.CreateMenu();
    const MenuId windows = desktop.CreateMenu();
    desktop.AppendMenu(bar, MF_POPUP, windows, "&Window");
    desktop.SendMessage(Client(), WM_MDISETMENU, bar, LParam(windows));
    EXPECT_EQ(desktop.GetMenu(frame), bar);
    ASSERT_EQ(desktop.GetMenuItemCount(windows), 2);
    EXPECT_EQ(desktop.GetMenuString(windows, 0), "A");
    // Choosing a menu entry is played as the command it would send to the frame; FrameProc hands
    // that on together with the client's handle, and the child named by the entry becomes active.
    desktop.SendMessage(frame, WM_COMMAND, desktop.GetMenuItemId(windows, 0), 0);
    EXPECT_EQ(Active(), a);
    desktop.SendMessage(a, WM_CLOSE, 0, 0);
    EXPECT_FALSE(desktop.IsWindow(a));
    EXPECT_EQ(Active(), b);
    EXPECT_EQ(desktop.GetMenuItemCount(windows), 1);
    desktop.SendMessage(Client(), WM_MDITILE, 0, 0);
    // A lone child is tiled over the full width. The frame carries a menu bar by now, and the
    // height is 380 against 400 at the start.
    EXPECT_EQ(Rect(b), (std::vector<int>{0, 0, 600, 380}));
    desktop.DestroyMenu(bar);
}

TEST_F(MdiClientTest, TheMouseMovesAndSizesAChildByItsFrameAndItsBoxesWork) {
    const WindowId child = Child("C", 40);
    uitest::Drain(desktop);
    const HostWindow top = desktop.HostOf(frame);
    // The child starts at (40, 10), so this is 40 pixels in and 8 down, on its caption. The client
    // fills the frame from its corner, so the same numbers serve the host and Rect.
    const gdi::Point caption{40 + 40, 10 + 8};
    host->Press(top, caption);
    host->Move(top, {caption.x + 30, caption.y + 20});
    host->Release(top, {caption.x + 30, caption.y + 20});
    uitest::Drain(desktop);
    // Dragged by (30, 20), the 200 x 150 child goes from (40, 10) to (70, 30) and keeps its size.
    EXPECT_EQ(Rect(child), (std::vector<int>{70, 30, 270, 180}));
    EXPECT_EQ(Messages(child, WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE),
              (std::vector<std::uint32_t>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}));
    // Right and bottom lie just outside a rectangle, so the last pixel of the frame is one less
    // each way. Dragging it by (50, 10) moves only those two edges, to 320 and 190.
    const gdi::Point corner{270 - 1, 180 - 1};
    host->Press(top, corner);
    host->Move(top, {corner.x + 50, corner.y + 10});
    host->Release(top, {corner.x + 50, corner.y + 10});
    uitest::Drain(desktop);
    EXPECT_EQ(Rect(child), (std::vector<int>{70, 30, 320, 190}));
    // The boxes from the right, inside the border: close, maximise, minimise.
    const gdi::Point maximise{320 - 4 - 2 - 14 - 2 - 7, 30 + 4 + 2 + 7};
    host->Press(top, maximise);
    host->Release(top, maximise);
    uitest::Drain(desktop);
    EXPECT_EQ(Rect(child), (std::vector<int>{0, 0, 600, 400}));
}
