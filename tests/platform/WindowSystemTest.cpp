/*
 * Checks the window-system access functions with no layer installed, and then with a test layer
 * that lives for one scope. Without a layer they answer with null, false or zero instead of
 * failing. Constructing a TestWindowSystem installs it and destroying it uninstalls it, so each
 * test leaves none behind for the next.
 */
#include "platform/win/WindowSystem.h"
#include "tests/graph/TestWindowSystem.h"

#include <gtest/gtest.h>

TEST(WindowSystemTest, WithoutALayerNothingIsThere) {
    ASSERT_EQ(win::Installed(), nullptr);
    EXPECT_EQ(win::Desktop(), nullptr);
    win::Event event;
    EXPECT_FALSE(win::Events().Peek(event));
    EXPECT_FALSE(win::Events().Take(event));
    win::MouseCursor().SetPos({5, 6});
    EXPECT_EQ(win::MouseCursor().GetPos().x, 0);
    EXPECT_EQ(win::MessageBox("text", "caption", 0), 0);
    EXPECT_EQ(win::LastError(), 0);
}

TEST(WindowSystemTest, TickCountFollowsTheMonotonicClock) {
    const std::uint32_t first = win::TickCount();
    const std::uint32_t second = win::TickCount();
    // The unsigned difference stays right when the counter wraps: from 0xFFFFFFFE to 3 is 5.
    EXPECT_LE(std::uint32_t(second - first), 1000u);
}

TEST(WindowSystemTest, AnInstalledLayerAnswersUntilItGoes) {
    {
        TestWindowSystem layer;
        EXPECT_EQ(win::Desktop(), &layer.desktop);
        layer.Inject(win::EventKind::KeyDown, 0x1B);
        win::Event event;
        // Peek leaves the event queued, so Take can still fetch it.
        ASSERT_TRUE(win::Events().Peek(event));
        EXPECT_EQ(event.key, 0x1Bu);
        ASSERT_TRUE(win::Events().Take(event));
        win::Events().Dispatch(event);
        EXPECT_TRUE(layer.queue.empty());
        EXPECT_EQ(layer.dispatched.size(), 1u);
        EXPECT_EQ(win::MessageBox("text", "caption", 0), 1);
        EXPECT_EQ(layer.boxes.front(), "caption: text");
        layer.lastError = 5;
        EXPECT_EQ(win::LastError(), 5);
    }
    EXPECT_EQ(win::Installed(), nullptr);
}

TEST(WindowSystemTest, ATestWindowDrawsOnItsOwnImage) {
    TestWindowSystem layer;
    TestWindow top(layer.fonts, {100, 100, 400, 300});
    TestWindow child(layer.fonts, {130, 140, 230, 240}, &top);
    gdi::DeviceContext *dc = child.AcquireDC();
    ASSERT_NE(dc, nullptr);
    dc->FillRect({0, 0, 1, 1}, {false, 0x0000FF});
    // Drawing colours keep red in the low byte, image pixels in the high one, so 0x0000FF reads
    // back as 0xFF0000.
    EXPECT_EQ(child.Image().Pixel(0, 0), 0xFF0000u);
    // The child's corner lies at (30, 40) in its parent, whose own image must stay untouched.
    EXPECT_EQ(top.Image().Pixel(30, 40), 0u);
    EXPECT_FALSE(top.ReleaseDC(dc));
    EXPECT_TRUE(child.ReleaseDC(dc));
    EXPECT_EQ(child.ContextsOut(), 0u);
}
