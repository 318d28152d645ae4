/*
 * Checks how the InteractionObject singleton answers key queries from a window system's event
 * queue and drives the cursor. All but one test first put a TestWindowSystem on the stack, then
 * read the queued events, dispatched events and cursor state back from it. KeyPending works from
 * the front of the queue, and what it takes off stays off for the next call, so the order of the
 * calls inside a test matters.
 */
#include "graph/devices/InteractionObject.h"
#include "tests/graph/TestWindowSystem.h"

#include <gtest/gtest.h>

TEST(InteractionObjectTest, AWaitingKeyStaysQueued) {
    TestWindowSystem layer;
    InteractionObject &interaction = InteractionObject::Instance();
    layer.Inject(win::EventKind::KeyDown, 0x1B);
    // Code 0 accepts whichever key is waiting. A match is only looked at, not removed, so the
    // second call still finds it.
    EXPECT_TRUE(interaction.KeyPending(0));
    EXPECT_TRUE(interaction.KeyPending(0x1B));
    EXPECT_EQ(layer.queue.size(), 1u);
}

TEST(InteractionObjectTest, MessagesBeforeTheKeyAreDroppedOrDispatched) {
    TestWindowSystem layer;
    InteractionObject &interaction = InteractionObject::Instance();
    for (win::EventKind kind : {win::EventKind::Char, win::EventKind::LeftButtonDown, win::EventKind::Other,
                                win::EventKind::RightButtonDoubleClick})
        layer.Inject(kind);
    layer.Inject(win::EventKind::KeyDown, 'A');
    layer.Inject(win::EventKind::KeyDown, 0x1B);
    // Five events precede the match: the character and the two button events vanish, Other and 'A'
    // are dispatched.
    EXPECT_TRUE(interaction.KeyPending(0x1B));
    ASSERT_EQ(layer.dispatched.size(), 2u);
    EXPECT_EQ(layer.dispatched[0].kind, win::EventKind::Other);
    EXPECT_EQ(layer.dispatched[1].key, std::uint32_t('A'));
    EXPECT_EQ(layer.queue.size(), 1u);
    // Asking for another key takes the waiting 0x1B off, which leaves the queue empty.
    EXPECT_FALSE(interaction.KeyPending(' '));
    EXPECT_TRUE(layer.queue.empty());
}

TEST(InteractionObjectTest, WithoutALayerNoKeyIsPending) {
    EXPECT_FALSE(InteractionObject::Instance().KeyPending(0));
}

TEST(InteractionObjectDeathTest, QuitEndsTheProgram) {
    // Exit status 3 would mean that KeyPending returned instead of ending the process with 0.
    EXPECT_EXIT(
        {
            TestWindowSystem layer;
            layer.Inject(win::EventKind::Quit);
            InteractionObject::Instance().KeyPending(0);
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(InteractionObjectTest, CursorCodesPickShapes) {
    TestWindowSystem layer;
    InteractionObject &interaction = InteractionObject::Instance();
    const struct {
        int code;
        win::CursorShape shape;
    } cases[] = {{1, win::CursorShape::Cross},    {2, win::CursorShape::SizeAll},
                 {3, win::CursorShape::Arrow},    {5, win::CursorShape::Wait},
                 {7, win::CursorShape::SizeWE},   {8, win::CursorShape::SizeNS},
                 {9, win::CursorShape::SizeNWSE}, {10, win::CursorShape::SizeNESW},
                 {11, win::CursorShape::IBeam},   {12, win::CursorShape::Arrow}};
    for (const auto &c : cases) {
        // Start from a shape other than the expected one, so that a call which changes nothing
        // fails.
        layer.shape = win::CursorShape::Wait;
        if (c.shape == win::CursorShape::Wait)
            layer.shape = win::CursorShape::Arrow;
        interaction.SetCursorShape(c.code);
        EXPECT_EQ(layer.shape, c.shape) << c.code;
    }
    interaction.HideCursor();
    EXPECT_EQ(layer.displayCount, -1);
    interaction.ShowCursor();
    EXPECT_EQ(layer.displayCount, 0);
    interaction.SetCursorPos({12, 34});
    EXPECT_EQ(interaction.GetCursorPos().y, 34);
}
