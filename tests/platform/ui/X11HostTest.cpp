// Runs under Xvfb (see tests/platform/CMakeLists.txt); skips without a display.
#include "platform/ui/X11Host.h"
#include "platform/gdi/FontConfigSystem.h"
#include "platform/ui/Display.h"
#include "tests/platform/ui/InputScenarios.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

using namespace ui;

namespace {
class XTestInjector : public uitest::Injector {
public:
    explicit XTestInjector(Desktop &desktop)
        : desktop_(desktop), display_(static_cast<X11Host &>(desktop.HostDevice()).Connection()) {}

    void Key(std::uint32_t keysym, std::uint32_t modifiers) override {
        const KeySym held[] = {(modifiers & ModShift) ? KeySym(XK_Shift_L) : NoSymbol,
                               (modifiers & ModControl) ? KeySym(XK_Control_L) : NoSymbol,
                               (modifiers & ModAlt) ? KeySym(XK_Alt_L) : NoSymbol};
        for (KeySym k : held)
            if (k != NoSymbol)
                XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, k), True, CurrentTime);
        const KeyCode code = XKeysymToKeycode(display_, keysym);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        for (KeySym k : held)
            if (k != NoSymbol)
                XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, k), False, CurrentTime);
    }
    void Press(WindowId top, gdi::Point point) override {
        Move(top, point);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    }
    void Release(WindowId top, gdi::Point point) override {
        Move(top, point);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    }
    void Move(WindowId top, gdi::Point point) override {
        desktop_.ClientToScreen(top, point);
        XTestFakeMotionEvent(display_, DefaultScreen(display_), point.x, point.y, CurrentTime);
    }
    // Dispatches until nothing has come for a while.
    void Settle() override {
        XSync(display_, False);
        auto quietSince = std::chrono::steady_clock::now();
        const auto limit = quietSince + std::chrono::seconds(2);
        for (auto now = quietSince; now < limit && now - quietSince < std::chrono::milliseconds(60);
             now = std::chrono::steady_clock::now()) {
            Message message;
            if (desktop_.PeekMessage(message, 0, 0, 0, PM_REMOVE)) {
                desktop_.TranslateMessage(message);
                desktop_.DispatchMessage(message);
                quietSince = std::chrono::steady_clock::now();
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
    }

private:
    Desktop &desktop_;
    Display *display_;
};

struct X11Fixture : ::testing::Test {
    gdi::FontConfigSystem fonts;
    Desktop *desktop = nullptr;
    std::unique_ptr<XTestInjector> inject;
    WindowId t = 0;

    void SetUp() override {
        if (!std::getenv("DISPLAY") || !StartDisplay(fonts))
            GTEST_SKIP() << "no X display (Xvfb is not installed)";
        desktop = ProgramDesktop();
        inject = std::make_unique<XTestInjector>(*desktop);
        desktop->RegisterClass({"Recorder", 0, uitest::RecordingProc, 0xFFFFFF});
        desktop->RegisterClass({"Clicks", CS_DBLCLKS, uitest::RecordingProc, 0xFFFFFF});
        t = desktop->CreateWindow("Recorder", "T", WS_VISIBLE, 0, 0, 200, 100);
        inject->Settle();
    }
    void TearDown() override {
        inject.reset();
        StopDisplay();
    }
    WindowId Child(const char *cls, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
        const WindowId child = desktop->CreateWindow(cls, "", WS_CHILD | WS_VISIBLE, x, y, width, height, t);
        inject->Settle();
        uitest::Log().clear();
        return child;
    }
};
} // namespace

TEST_F(X11Fixture, PaintCoalescing) {
    uitest::CheckPaintCoalescing(*desktop, t, Child("Recorder", 10, 10, 50, 50));
}

TEST_F(X11Fixture, KeysThroughTheServer) {
    uitest::CheckKeyTable(*desktop, *inject, Child("Recorder", 0, 0, 50, 50));
}

TEST_F(X11Fixture, CaptureAndDoubleClicks) {
    const WindowId b = Child("Clicks", 0, 0, 50, 60);
    const WindowId a = Child("Recorder", 60, 0, 50, 60);
    uitest::CheckCapture(*desktop, *inject, t, a, b, true);
    uitest::CheckCapture(*desktop, *inject, t, a, b, false);
    EXPECT_EQ(uitest::DoubleClickMessages(*inject, t, {10, 10}),
              (std::vector<std::uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
}

TEST_F(X11Fixture, MaximisedTopLevelCoversTheScreen) {
    desktop->ShowWindow(t, SW_SHOWMAXIMIZED);
    inject->Settle();
    gdi::Rect rect;
    desktop->GetWindowRect(t, rect);
    EXPECT_TRUE(uitest::SameRect(rect, {0, 0, 1024, 768}));
    Placement placement;
    desktop->GetPlacement(t, placement);
    EXPECT_EQ(placement.show, ShowMaximised);
    EXPECT_EQ(desktop->LastError(), 0);
}

TEST_F(X11Fixture, PeekingAnEmptyQueueMakesNoRoundTrip) {
    inject->Settle();
    Message message;
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000000; ++i)
        desktop->PeekMessage(message, 0, 0, 0, PM_REMOVE);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(), 1.0);
}

TEST_F(X11Fixture, WindowContextsAreCheap) {
    desktop->MoveWindow(t, 0, 0, 820, 220);
    const WindowId child = Child("Recorder", 10, 10, 800, 200);
    const std::string text(80, 'x');
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < 10000; ++i) {
        gdi::DeviceContext *dc = desktop->GetDC(child);
        dc->TextOut({0, (i % 10) * 18}, text);
        desktop->ReleaseDC(child, dc);
    }
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(), 2.0);
}
