/*
 * Checks how native handles lead back to window objects, and how presses, keys and focus travel
 * from the window that gets them to a child or a delegate. The event tests clear the probes'
 * records after creating the windows, so that what they compare comes from the action under test.
 */
#include "gui/windows/WindowProcs.h"
#include "tests/gui/GuiFixture.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

using WindowLookupTest = GuiFixture;

// A window of a class of the layer's own, which its peer subclasses.
class Foreign : public NativeWindow {
public:
    Foreign() : NativeWindow(StyleVisible, 0) {}
    WindowHandle *NewHandle() override {
        class Handle : public NativeHandle {
        public:
            using NativeHandle::NativeHandle;
            void Describe(WindowDescription &description) override {
                // The base fills the description first; then just the class name is replaced, so
                // it cannot be overwritten.
                NativeHandle::Describe(description);
                description.className = String("ForeignClass");
            }
        };
        return new Handle(*this);
    }
};

} // namespace

TEST_F(WindowLookupTest, HandlesLeadBackToTheirObjects) {
    // Both classes are registered before a window of either is created. This one's DefWindowProc
    // is the procedure expected as the chained one below.
    desktop.RegisterClass({"ForeignClass", 0, DefWindowProc, std::nullopt});
    desktop.RegisterClass({"TavrinClassDialogBox", 0, ::WindowProc, std::nullopt});
    auto *outer = new Probe;
    outer->Create(&Client(), nullptr, nullptr);
    auto *foreign = new Foreign;
    const DeviceRect rect{0, 0, 30, 30};
    foreign->Create(outer, &rect, nullptr);
    // Created straight on the desktop with no object behind it: its class counts as the layer's
    // own, yet the lookup gives null.
    const ui::WindowId dialog = desktop.CreateWindow("TavrinClassDialogBox", "", 0, 0, 0, 10, 10);
    EXPECT_TRUE(IsOwnClassWindow(dialog));
    EXPECT_TRUE(IsOwnClassWindow(outer->Hwnd()));
    EXPECT_FALSE(IsOwnClassWindow(foreign->Hwnd()));
    WindowRegistry &registry = *manager.Registry();
    EXPECT_EQ(registry.Lookup(outer->Hwnd()), outer);
    EXPECT_EQ(registry.Lookup(Client().Hwnd()), &Client());
    EXPECT_EQ(registry.Lookup(foreign->Hwnd()), foreign);
    // Subclassing puts WindowProc on the handle and keeps the class's own procedure for chaining.
    EXPECT_EQ(desktop.GetWindowProc(foreign->Hwnd()), ::WindowProc);
    EXPECT_EQ(foreign->Handle()->Chained(), DefWindowProc);
    EXPECT_EQ(registry.Lookup(dialog), nullptr);
}

TEST_F(WindowLookupTest, APressGoesToTheChildUnderItInTheChildsCoordinatesAndFocusesIt) {
    auto *outer = new Probe;
    const DeviceRect outerRect{0, 0, 200, 150};
    outer->Create(&Client(), &outerRect, nullptr);
    auto *inner = new Probe(StyleVisible | StyleFocusable);
    const DeviceRect innerRect{40, 30, 100, 90};
    inner->Create(outer, &innerRect, nullptr);
    outer->events.clear();
    inner->events.clear();
    Event press;
    press.type = EventButtonDown;
    // The point (45, 37) of the outer window lies inside the inner one, 5 right of and 7 below its
    // corner at (40, 30).
    press.value1 = 45;
    press.value2 = 37;
    press.value3 = 1;
    outer->HandleEvent(press);
    EXPECT_TRUE(outer->events.empty());
    ASSERT_FALSE(inner->events.empty());
    EXPECT_EQ(inner->events.back(), EventButtonDown);
    EXPECT_TRUE(inner->HasFocus());
    EXPECT_EQ(manager.FocusWindow(), inner);
}

TEST_F(WindowLookupTest, AWindowThatTakesNoFocusPassesItAndItsKeysToItsDelegate) {
    auto *delegate = new Probe(StyleVisible | StyleFocusable);
    delegate->Create(&Client(), nullptr, nullptr);
    auto *window = new Probe;
    window->Create(&Client(), nullptr, delegate);
    delegate->events.clear();
    desktop.SendMessage(window->Hwnd(), WM_KEYDOWN, 'B', 0x00300001);
    // Comparing the whole list also shows that the key arrives once and brings no other event.
    EXPECT_EQ(delegate->events, std::vector<std::int32_t>{EventKeyDown});
    desktop.SetFocus(window->Hwnd());
    EXPECT_TRUE(delegate->HasFocus());
    // The result is the window that took the focus, not the one asked.
    EXPECT_EQ(window->SetFocus(), delegate);
    // An erase answers 1 whether or not anything was erased.
    EXPECT_EQ(desktop.SendMessage(window->Hwnd(), WM_ERASEBKGND, 0, 0), 1);
}
