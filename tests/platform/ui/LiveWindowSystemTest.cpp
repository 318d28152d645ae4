/*
 * Checks the adapter that shows a Desktop through the win interfaces: window views, the event
 * queue, the mouse cursor and message boxes. The fixture installs the adapter globally, so the win
 * calls in the tests reach this desktop, while input is injected at the offscreen host underneath.
 * Events then travel from host to desktop to win::Events. The adapter and the message box hook are
 * global state and are taken away again after each test.
 */
#include "platform/ui/LiveWindowSystem.h"
#include "platform/gdi/FontConfigSystem.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OffscreenHost.h"
#include "tests/platform/ui/UiRecorder.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

using namespace ui;

namespace {
struct LiveFixture : ::testing::Test {
    gdi::FontConfigSystem fonts;
    OffscreenHost *host = new OffscreenHost;
    Desktop desktop{std::unique_ptr<Host>(host), fonts};
    LiveWindowSystem live{desktop};
    WindowId frame = 0;
    WindowId child = 0;

    LiveFixture() {
        win::Install(&live);
        desktop.RegisterClass({"Recorder", CS_DBLCLKS, uitest::RecordingProc, 0xFFFFFF});
        frame = desktop.CreateWindow("Recorder", "Frame", WS_VISIBLE, 100, 50, 300, 200);
        child = desktop.CreateWindow("Recorder", "Child", WS_CHILD | WS_VISIBLE | WS_CAPTION, 20, 10, 100, 80,
                                     frame);
        live.SetFrame(frame);
        // Creating the windows queues and logs messages of its own; they are cleared away so that
        // a test sees only what it causes.
        uitest::Drain(desktop);
        uitest::Log().clear();
    }
    ~LiveFixture() override {
        // The destructor's body runs before the members die, so the global pointer is gone before
        // the adapter it points to.
        win::Install(nullptr);
        SetMessageBoxHook(nullptr);
    }
};
} // namespace

TEST_F(LiveFixture, WindowsAreSeenThroughTheirViews) {
    win::NativeWindow *view = live.View(child);
    // The frame stands at (100, 50) and the child at (20, 10) in it, which gives (120, 60); adding
    // 100 x 80 gives the far corner (220, 140).
    EXPECT_TRUE(uitest::SameRect(view->OuterRect(), {120, 60, 220, 140}));
    // One pixel of border and the caption above the client area.
    EXPECT_TRUE(uitest::SameRect(view->ClientRect(), {0, 0, 98, 60}));
    EXPECT_EQ(view->Parent(), live.View(frame));
    EXPECT_TRUE(view->Parent()->IsFrame());
    EXPECT_EQ(view->Parent()->Parent(), nullptr);
    EXPECT_TRUE(uitest::SameRect(win::Desktop()->OuterRect(), {0, 0, 1024, 768}));
    // A context of the view draws from the outer corner.
    gdi::DeviceContext *dc = view->AcquireDC();
    dc->SetPixel({0, 0}, 0x0000FF);
    EXPECT_TRUE(view->ReleaseDC(dc));
    EXPECT_FALSE(view->ReleaseDC(dc));
    // The view's (0, 0) is the child's outer corner, (20, 10) in the frame's image. The drawing
    // colour has red in its low byte and the image has it in the high one, so 0x0000FF reads back
    // as 0xFF0000.
    EXPECT_EQ(desktop.BackingImage(frame)->Pixel(20, 10), 0xFF0000u);
    desktop.DestroyWindow(child);
    // The view outlives its window: it may still be asked, and answers as hidden, without a
    // context and with an empty rectangle.
    EXPECT_FALSE(view->IsVisible());
    EXPECT_EQ(view->AcquireDC(), nullptr);
    EXPECT_TRUE(uitest::SameRect(view->OuterRect(), {}));
}

TEST_F(LiveFixture, QueueTranslatesKeysButtonsAndQuit) {
    desktop.SetFocus(child);
    host->Key(XK_Escape);
    win::Event event;
    // Peek leaves the event in the queue, so the Take below gets the same key-down. The character
    // made from it must come out ahead of the key's release.
    ASSERT_TRUE(win::Events().Peek(event));
    EXPECT_EQ(event.kind, win::EventKind::KeyDown);
    EXPECT_EQ(event.key, 0x1Bu);
    ASSERT_TRUE(win::Events().Take(event));
    win::Events().Dispatch(event);
    ASSERT_TRUE(win::Events().Take(event));
    EXPECT_EQ(event.kind, win::EventKind::Char);
    EXPECT_EQ(event.key, 27u);
    EXPECT_EQ(event.window, live.View(child));
    ASSERT_TRUE(win::Events().Take(event)); // the key's release
    EXPECT_EQ(event.kind, win::EventKind::Other);
    host->Press(desktop.HostOf(frame), {30, 40});
    ASSERT_TRUE(win::Events().Take(event));
    EXPECT_EQ(event.kind, win::EventKind::LeftButtonDown);
    // In the child's client area: 30 - 20 - 1 of border is 9, and 40 - 10 - 1 - 18 of caption is
    // 11.
    EXPECT_EQ(event.point.x, 9);
    EXPECT_EQ(event.point.y, 11);
    while (win::Events().Take(event))
        win::Events().Dispatch(event);
    // Posted only once the queue has been emptied, so the quit is the next event taken. Take still
    // returns true for it.
    desktop.PostQuitMessage(0);
    ASSERT_TRUE(win::Events().Take(event));
    EXPECT_EQ(event.kind, win::EventKind::Quit);
    EXPECT_FALSE(win::Events().Peek(event));
}

TEST_F(LiveFixture, CursorCountHidesThePointer) {
    win::MouseCursor().SetShape(win::CursorShape::IBeam);
    EXPECT_EQ(host->Cursor(), 11);
    win::MouseCursor().Hide();
    EXPECT_EQ(host->Cursor(), HiddenCursor);
    // Hiding covers the shape without forgetting it, so the same host cursor comes back.
    win::MouseCursor().Show();
    EXPECT_EQ(host->Cursor(), 11);
    win::MouseCursor().SetPos({7, 8});
    EXPECT_EQ(win::MouseCursor().GetPos().y, 8);
}

TEST_F(LiveFixture, MessageBoxHookRecordsAndAnswers) {
    std::string seen;
    SetMessageBoxHook([&](const std::string &text, const std::string &caption, unsigned flags) {
        seen = caption + "|" + text + "|" + std::to_string(flags);
        return IDNO;
    });
    EXPECT_EQ(win::MessageBox("Overwrite?", "File", MB_YESNO | MB_ICONQUESTION), IDNO);
    // The flags reach the hook unchanged: 4 for MB_YESNO and 32 for MB_ICONQUESTION make 36.
    EXPECT_EQ(seen, "File|Overwrite?|36");
}

TEST_F(LiveFixture, MessageBoxIsModalUntilAButtonIsChosen) {
    struct Case {
        unsigned flags;
        std::uint32_t keysym;
        bool clickFrameFirst;
        int answer;
    };
    for (const Case &c : {Case{MB_OKCANCEL, XK_Escape, true, IDCANCEL},
                          Case{MB_YESNO, XK_Return, false, IDYES}, Case{MB_OK, XK_Escape, false, IDOK}}) {
        int idles = 0;
        // Called whenever the box waits for input. In the first case the first wait goes to the
        // click and close on the disabled frame, so the box must survive these and wait again
        // before Escape arrives.
        host->SetIdle([&] {
            ++idles;
            if (c.clickFrameFirst && idles == 1) {
                host->Press(desktop.HostOf(frame), {5, 5});
                host->Release(desktop.HostOf(frame), {5, 5});
                host->Close(desktop.HostOf(frame));
            } else {
                host->Key(c.keysym);
            }
        });
        uitest::Log().clear();
        EXPECT_EQ(win::MessageBox("Line one\nLine two", "Caption", c.flags), c.answer);
        // The frame took no input (nor a close) while the box was up, and has it again.
        EXPECT_TRUE(uitest::Seen({WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
        EXPECT_TRUE(desktop.IsWindow(frame));
        EXPECT_TRUE(desktop.IsWindowEnabled(frame));
        // The frame is the only top-level window left, so the box's own window is gone.
        EXPECT_EQ(desktop.Children(0).size(), 1u);
    }
    // The callback holds references to locals of the loop, which no longer exist.
    host->SetIdle(nullptr);
}
