/*
 * Runs the shared input scenarios against a desktop on an offscreen host. Input enters through the
 * host as key or pointer events, the desktop turns it into messages, and the recording window
 * procedure logs them for the checks. Input is only queued at first, so the queue has to be
 * drained before the log is read.
 */
#include "platform/gdi/FontConfigSystem.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/OffscreenHost.h"
#include "tests/platform/ui/InputScenarios.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {
// Lets the shared scenarios drive this host: they name a top-level window, and HostOf turns it
// into the host's own handle.
class OffscreenInjector : public uitest::Injector {
public:
    OffscreenInjector(Desktop &desktop, OffscreenHost &host) : desktop_(desktop), host_(host) {}
    void Key(std::uint32_t keysym, std::uint32_t modifiers) override { host_.Key(keysym, modifiers); }
    void Press(WindowId top, gdi::Point point) override { host_.Press(desktop_.HostOf(top), point); }
    void Release(WindowId top, gdi::Point point) override { host_.Release(desktop_.HostOf(top), point); }
    void Move(WindowId top, gdi::Point point) override { host_.Move(desktop_.HostOf(top), point); }
    void Settle() override { uitest::Drain(desktop_); }

private:
    Desktop &desktop_;
    OffscreenHost &host_;
};

struct InputFixture : ::testing::Test {
    gdi::FontConfigSystem fonts;
    // The desktop takes ownership through the unique_ptr below; this pointer only borrows the
    // host. The declaration order matters, because desktop needs fonts and host, and inject needs
    // both desktop and host.
    OffscreenHost *host = new OffscreenHost;
    Desktop desktop{std::unique_ptr<Host>(host), fonts};
    OffscreenInjector inject{desktop, *host};
    WindowId t = 0;

    InputFixture() {
        desktop.RegisterClass({"Recorder", 0, uitest::RecordingProc, 0xFFFFFF});
        desktop.RegisterClass({"Clicks", CS_DBLCLKS, uitest::RecordingProc, 0xFFFFFF});
        t = desktop.CreateWindow("Recorder", "T", WS_VISIBLE, 0, 0, 200, 100);
    }
    // Children start at the top edge of t and are 60 high, so tests need to choose only x and
    // width.
    WindowId Child(const char *cls, std::int32_t x, std::int32_t width) {
        return desktop.CreateWindow(cls, "", WS_CHILD | WS_VISIBLE, x, 0, width, 60, t);
    }
};
} // namespace

TEST_F(InputFixture, KeysDecodeToVirtualKeysAndCharacters) {
    uitest::CheckKeyTable(desktop, inject, Child("Recorder", 0, 50));
}

TEST_F(InputFixture, CaptureGetsMouseMessagesInItsOwnCoordinates) {
    const WindowId b = Child("Recorder", 0, 50);
    const WindowId a = Child("Recorder", 60, 50);
    uitest::CheckCapture(desktop, inject, t, a, b, true);
    uitest::CheckCapture(desktop, inject, t, a, b, false);
}

TEST_F(InputFixture, DoubleClicksOnlyForClassesThatAsk) {
    Child("Clicks", 0, 50);
    Child("Recorder", 60, 50);
    // Point (10, 10) falls in the child that covers x 0 to 50, and (70, 10) in the one that covers
    // 60 to 110.
    EXPECT_EQ(uitest::DoubleClickMessages(inject, t, {10, 10}),
              (std::vector<std::uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
    EXPECT_EQ(uitest::DoubleClickMessages(inject, t, {70, 10}),
              (std::vector<std::uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    // With the host clock moved on, a press at the earlier place counts as a first click again.
    host->Advance(2000);
    EXPECT_EQ(uitest::DoubleClickMessages(inject, t, {10, 10}).front(), std::uint32_t(WM_LBUTTONDOWN));
}

TEST_F(InputFixture, KeyStateFollowsModifiersAndLocks) {
    host->Key(XK_b, ModShift | ModCapsLock);
    uitest::Drain(desktop);
    // The 0x8000 bit tells that a key is held down, and the lowest bit that a lock is switched on.
    EXPECT_EQ(desktop.GetKeyState(VK_SHIFT) & 0x8000, 0x8000);
    EXPECT_EQ(desktop.GetKeyState(VK_CONTROL), 0);
    EXPECT_EQ(desktop.GetKeyState(VK_CAPITAL) & 1, 1);
    EXPECT_EQ(desktop.GetKeyState(VK_NUMLOCK), 0);
}

TEST_F(InputFixture, DisabledWindowsGetNoInputAndCursorShapesReachTheHost) {
    const WindowId c = Child("Recorder", 0, 50);
    desktop.SetFocus(c);
    // The answer tells whether the window was disabled before, hence false here and true when it
    // is enabled again below. Disabling also takes the focus away.
    EXPECT_FALSE(desktop.EnableWindow(c, false));
    EXPECT_EQ(desktop.GetFocus(), 0u);
    uitest::Log().clear();
    host->Press(desktop.HostOf(t), {10, 10});
    uitest::Drain(desktop);
    // The parent records too, so an empty result shows that the press was not passed on to it
    // either.
    EXPECT_TRUE(uitest::Seen({WM_LBUTTONDOWN}).empty());
    EXPECT_TRUE(desktop.EnableWindow(c, true));
    desktop.SetCursorShape(11);
    EXPECT_EQ(host->Cursor(), 11);
}
