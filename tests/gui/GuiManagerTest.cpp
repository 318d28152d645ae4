/*
 * Exercises the running GUI manager on an offscreen desktop: mouse capture, window lifetime,
 * painting, posted events and command lines, the message loops and the frame's placement. Most
 * tests create Probe windows under the MDI client, act through the manager or by native messages,
 * and then read the probes' event lists or deletion counters. Native windows and their objects die
 * together, so a probe's pointer must not be used once its window is closed. The fixture has
 * already started the manager and stops it again afterwards, so tests that call Start or Stop
 * themselves also show that repeating them does no harm.
 */
#include "gui/managers/AppGuiManager.h"
#include "kernel/app/AppWindows.h"
#include "kernel/app/MainWindowTitle.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/TVRExcept.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SystemColors.h"
#include "tests/gui/GuiFixture.h"
#include "tests/kernel/FakeTerminal.h"

#include <gtest/gtest.h>

#include <string>

using namespace ui;

namespace {

using GuiManagerTest = GuiFixture;

// Throws from inside event handling at a key press and treats other events normally, so a test can
// send an exception up through the message loop.
class Raising : public NativeWindow {
public:
    Raising() : NativeWindow(StyleVisible, 0) {}
    std::int32_t OnMessage(Event event) override {
        if (event.type == EventKeyDown)
            throw TVRExcept("boom");
        return NativeWindow::OnMessage(event);
    }
};

// Holds the arguments of the last message box and how many were shown.
struct Box {
    std::string text, caption;
    unsigned flags = 0;
    int shown = 0;
};

} // namespace

TEST_F(GuiManagerTest, CaptureStackKeepsOneEntryPerPushAndHandsTheCaptureOn) {
    auto *a = new Probe, *b = new Probe, *c = new Probe;
    for (Probe *p : {a, b, c})
        p->Create(&Client(), nullptr, nullptr);
    using Stack = std::vector<Window *>;
    // A reference, not a copy, so each check below sees the stack as it is at that moment, bottom
    // entry first.
    const auto &stack = manager.Registry()->CaptureStack();
    manager.PushCapture(a);
    // Pushing the window that is already on top adds no second entry.
    manager.PushCapture(a);
    EXPECT_EQ(stack, Stack{a});
    manager.PushCapture(b);
    // Here a lies below b. It is taken out from the middle and the capture stays with b, the top
    // entry.
    manager.PopCapture(a);
    EXPECT_EQ(stack, Stack{b});
    EXPECT_EQ(desktop.GetCapture(), b->Hwnd());
    // c was never pushed, so popping it changes neither the stack nor the capture.
    manager.PopCapture(c);
    EXPECT_EQ(stack, Stack{b});
    EXPECT_EQ(desktop.GetCapture(), b->Hwnd());
    manager.PushCapture(a);
    manager.PushCapture(b);
    // Only a repeat on top is merged; b may appear twice with a between. Forgetting b then removes
    // both entries, and the capture falls to a.
    EXPECT_EQ(stack, (Stack{b, a, b}));
    manager.ForgetWindow(b);
    EXPECT_EQ(stack, Stack{a});
    EXPECT_EQ(desktop.GetCapture(), a->Hwnd());
}

TEST_F(GuiManagerTest, ClosingAChildNativelyDeletesItsObjectOnceAndDropsItsCapture) {
    std::int32_t deleted = 0;
    auto *child = new Probe(StyleVisible, &deleted);
    child->Create(&Client(), nullptr, nullptr);
    manager.PushCapture(child);
    // The close is handled inside this call, so child points to a deleted object afterwards. Only
    // the counter and the parent's list may be looked at.
    desktop.SendMessage(child->Hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(manager.Registry()->CaptureStack().empty());
    EXPECT_EQ(Client().FirstChild(), nullptr);

    // A parent deleted after its child's native window went: each object goes once.
    std::int32_t parentDeleted = 0, innerDeleted = 0;
    auto *parent = new Probe(StyleVisible, &parentDeleted);
    parent->Create(&Client(), nullptr, nullptr);
    auto *inner = new Probe(StyleVisible, &innerDeleted);
    const DeviceRect rect{0, 0, 20, 20};
    inner->Create(parent, &rect, nullptr);
    // Destroying the native window deletes inner and unlinks it from its parent. Without the
    // unlinking, deleting the parent would delete inner a second time.
    desktop.DestroyWindow(inner->Hwnd());
    EXPECT_EQ(innerDeleted, 1);
    EXPECT_EQ(parent->FirstChild(), nullptr);
    // Read before the delete, since parent can't be asked for its handle afterwards.
    const ui::WindowId hwnd = parent->Hwnd();
    delete parent;
    EXPECT_EQ(parentDeleted, 1);
    EXPECT_FALSE(desktop.IsWindow(hwnd));
}

TEST_F(GuiManagerTest, APaintCoveredByChildrenReachesOnlyTheChildren) {
    auto *parent = new Probe(StyleVisible | StyleErase);
    const DeviceRect area{0, 0, 200, 100};
    parent->Create(&Client(), &area, nullptr);
    const DeviceRect client = parent->GetClientRect();
    auto *left = new Probe, *right = new Probe;
    // The two halves meet at client.right / 2 and together cover the whole client area, leaving
    // nothing for the parent to paint.
    const DeviceRect leftRect{0, 0, client.right / 2, client.bottom};
    const DeviceRect rightRect{client.right / 2, 0, client.right, client.bottom};
    left->Create(parent, &leftRect, nullptr);
    right->Create(parent, &rightRect, nullptr);
    // Creation has already produced events of its own, which would spoil the exact lists compared
    // below.
    for (Probe *p : {parent, left, right})
        p->events.clear();
    Event paint;
    paint.type = EventPaint;
    // value2 takes the right edge and value4 the bottom; the other two values keep their defaults.
    paint.value2 = client.right;
    paint.value4 = client.bottom;
    // A result of 1 together with an empty list means that the parent's own handler was passed
    // over and the paint went on to the children as posted events.
    EXPECT_EQ(parent->HandleEvent(paint), 1);
    EXPECT_TRUE(parent->events.empty());
    int posted = 0;
    // The filter takes out posted events only, so other messages in the queue are neither counted
    // nor dispatched.
    for (ui::Message message; desktop.PeekMessage(message, 0, WM_POSTEDEVENT, WM_POSTEDEVENT, PM_REMOVE);) {
        EXPECT_TRUE(message.window == left->Hwnd() || message.window == right->Hwnd());
        desktop.DispatchMessage(message);
        ++posted;
    }
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(left->events, std::vector<std::int32_t>{EventPaint});

    // With the right half uncovered the parent must paint again, and must erase before it paints.
    delete right;
    EXPECT_NE(parent->HandleEvent(paint), 1);
    EXPECT_EQ(parent->events, (std::vector<std::int32_t>{EventErase, EventPaint}));
    for (ui::Message message; desktop.PeekMessage(message, 0, WM_POSTEDEVENT, WM_POSTEDEVENT, PM_REMOVE);)
        desktop.DispatchMessage(message);
}

// A window deleted before its posted events are dispatched takes them along (the memory checker
// sees any left behind); the other windows still get theirs.
TEST_F(GuiManagerTest, EventsPostedToADeletedWindowAreDroppedWithIt) {
    auto *kept = new Probe, *deleted = new Probe;
    for (Probe *p : {kept, deleted})
        p->Create(&Client(), nullptr, nullptr);
    Event event;
    event.type = EventKeyDown;
    // The doomed window's events stand on both sides of the other's, so dropping just the first or
    // the last of them would show in the count.
    manager.PostEvent(deleted, event);
    manager.PostEvent(kept, event);
    manager.PostEvent(deleted, event);
    delete deleted;
    kept->events.clear();
    int dispatched = 0;
    for (ui::Message message; desktop.PeekMessage(message, 0, WM_POSTEDEVENT, WM_POSTEDEVENT, PM_REMOVE);) {
        desktop.DispatchMessage(message);
        ++dispatched;
    }
    EXPECT_EQ(dispatched, 1);
    EXPECT_EQ(kept->events, std::vector<std::int32_t>{EventKeyDown});
}

TEST_F(GuiManagerTest, TheMainWindowTitleIsTheFramesCaptionWhileTheManagerRuns) {
    EXPECT_EQ(manager.Frame(), MainFrameWindow());
    SetMainWindowTitle(String("Grn3D group 2"));
    EXPECT_EQ(desktop.Title(MainFrameWindow()), "Grn3D group 2");
    // Fetched before Stop, so the last check doesn't depend on what MainFrameWindow returns once
    // the manager has stopped.
    const ui::WindowId frame = MainFrameWindow();
    manager.Stop();
    EXPECT_EQ(GuiManager::Current(), nullptr);
    SetMainWindowTitle(String("after"));
    EXPECT_EQ(desktop.Title(frame), "Grn3D group 2");
}

TEST_F(GuiManagerTest, StartTakesTheSystemColoursAndFontsOnce) {
    const gdi::ColorRef text = SysColor(COLOR_WINDOWTEXT);
    // A ColorRef keeps red in its lowest byte: 0x00336699 gives red 0x99, green 0x66 and blue
    // 0x33.
    EXPECT_EQ(GuiManager::WindowTextColor(), (Color{std::uint8_t(text & 0xFF), std::uint8_t(text >> 8 & 0xFF),
                                                    std::uint8_t(text >> 16 & 0xFF), 0}));
    const FontSpec &font = GuiManager::SystemFont();
    EXPECT_EQ((std::vector<std::int64_t>{font.width, font.height, font.family, font.flags}),
              (std::vector<std::int64_t>{0, 0, 3, 0}));
    EXPECT_STREQ(font.face.Text(), "System");
    const FontSpec &dialog = MdiGuiManager::DialogFont();
    EXPECT_EQ((std::vector<std::int64_t>{dialog.width, dialog.height}), (std::vector<std::int64_t>{7, 16}));
    EXPECT_STREQ(dialog.face.Text(), "MS Sans Serif");
    const FontSpec &fixed = MdiGuiManager::FixedFont();
    EXPECT_EQ((std::vector<std::int64_t>{fixed.width, fixed.height, fixed.flags & 4}),
              (std::vector<std::int64_t>{8, 10, 4}));
    EXPECT_STREQ(fixed.face.Text(), "Fixedsys");
    const gdi::ColorRef face = SysColor(COLOR_BTNFACE);
    EXPECT_EQ(MdiGuiManager::ButtonDeviceColor(MdiGuiManager::ButtonFace), face & 0xFFFFFF);
    // The fixture has already called Start. This message would be gone if a second call emptied
    // the queue, so finding it still there shows that the queue was left alone.
    desktop.PostMessage(MainFrameWindow(), WM_USER + 20, 0, 0);
    manager.Start();
    ui::Message message;
    EXPECT_TRUE(desktop.PeekMessage(message, 0, WM_USER + 20, WM_USER + 20, PM_NOREMOVE));
}

TEST_F(GuiManagerTest, DamageRecordedWhileDeferringIsRepaintedAsOneRectanglePerWindow) {
    auto *child = new Probe;
    child->Create(&Client(), nullptr, nullptr);
    WindowRegistry &registry = *manager.Registry();
    // Paints what creation left invalid; otherwise the check that no update region exists yet
    // would fail.
    manager.PumpPaint();
    registry.SetDeferPaint(true);
    // An empty rectangle must not count, or the union would be stretched to begin at 0, 0.
    registry.AddDamage(child, {0, 0, 0, 0});
    registry.AddDamage(child, {5, 5, 10, 10});
    registry.AddDamage(child, {20, 2, 30, 8});
    gdi::Rect update;
    EXPECT_FALSE(desktop.GetUpdateRect(child->Hwnd(), &update, false));
    registry.SetDeferPaint(false);
    ASSERT_TRUE(desktop.GetUpdateRect(child->Hwnd(), &update, false));
    // The union of the two real rectangles: left min(5, 20) = 5, top min(5, 2) = 2, right max(10,
    // 30) = 30, bottom max(10, 8) = 10.
    EXPECT_EQ((std::vector<int>{update.left, update.top, update.right, update.bottom}),
              (std::vector<int>{5, 2, 30, 10}));
    EXPECT_FALSE(registry.IsDeferringPaint());
}

TEST_F(GuiManagerTest, LinesComeOutInPostingOrderWithTheirFlags) {
    manager.PostCommand(String("new"), 0);
    manager.PostCommand(String("print balls"), 1);
    manager.PostCommandWords("cycle", "1000000");
    // PostCommandWords joins its words with a space and ends the line with a newline, while
    // PostCommand keeps the text as given.
    const std::pair<std::string, int> expected[] = {{"new", 0}, {"print balls", 1}, {"cycle 1000000\n", 0}};
    for (const auto &[text, flag] : expected) {
        ASSERT_TRUE(manager.HasLine());
        // Starts at a value no line carries, which proves that PopLine writes the flag, even when
        // the queue is empty and it gives 0.
        std::uint8_t got = 9;
        EXPECT_EQ(std::string(manager.PopLine(&got).Text()), text);
        EXPECT_EQ(got, flag);
    }
    EXPECT_FALSE(manager.HasLine());
    std::uint8_t got = 9;
    EXPECT_EQ(std::string(manager.PopLine(&got).Text()), "");
    EXPECT_EQ(got, 0);
}

TEST_F(GuiManagerTest, ASystemErrorInAHandlerEndsTheLoopWithTheErrorBox) {
    Box box;
    SetMessageBoxHook([&box](const std::string &text, const std::string &caption, unsigned flags) {
        // The braces are evaluated before the assignment, so box.shown + 1 still reads the old
        // count.
        box = {text, caption, flags, box.shown + 1};
        return IDOK;
    });
    auto *window = new Raising;
    window->Create(&Client(), nullptr, nullptr);
    desktop.PostMessage(window->Hwnd(), WM_KEYDOWN, 'B', 0x00300001);
    // Returns because the handler throws: the loop catches the exception, shows its text and ends.
    manager.EventLoop();
    // The hook refers to the local box, so it must be removed before box goes out of scope.
    SetMessageBoxHook(nullptr);
    EXPECT_EQ(box.shown, 1);
    EXPECT_EQ(box.text, "boom");
    EXPECT_EQ(box.caption, "Error!");
    EXPECT_EQ(box.flags, MB_ICONERROR);
}

TEST_F(GuiManagerTest, NextEventGivesTheQuitForThePostedQuit) {
    desktop.PostMessage(MainFrameWindow(), WM_POSTEDQUIT, 0, 0);
    EXPECT_EQ(manager.NextEvent().type, EventQuit);
    desktop.PostMessage(MainFrameWindow(), WM_USER + 20, 0, 0);
    // A message that stands for no event still makes NextEvent return, with EventNothing.
    EXPECT_EQ(manager.NextEvent().type, EventNothing);
}

TEST_F(GuiManagerTest, PollKeyDropsCharactersAndPressesAndKeepsTheMatchingKey) {
    auto *child = new Probe;
    child->Create(&Client(), nullptr, nullptr);
    manager.PumpPaint();
    desktop.PostMessage(child->Hwnd(), WM_CHAR, 'q', 0);
    desktop.PostMessage(child->Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, PackPoint({3, 3}));
    desktop.PostMessage(child->Hwnd(), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    // The character and the button press ahead of Escape are discarded, but Escape itself stays
    // queued, so the WaitKey below can still fetch it as 27.
    EXPECT_TRUE(manager.PollKey(VK_ESCAPE));
    ui::Message message;
    EXPECT_FALSE(desktop.PeekMessage(message, 0, WM_CHAR, WM_CHAR, PM_NOREMOVE));
    EXPECT_FALSE(desktop.PeekMessage(message, 0, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    ASSERT_TRUE(desktop.PeekMessage(message, 0, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_EQ(manager.WaitKey(), 27);
}

TEST_F(GuiManagerTest, SetFramewinPlacesTheFrameInFractionsOfTheDesktop) {
    FakeTerminal terminal;
    Console console(&terminal);
    InputStack input(&console);
    Command command(&input);
    auto set = [&](const char *line) {
        terminal.lines.emplace_back(line);
        command.ReadLine(String(">"));
        // Steps past the word "set", as SetCommand expects to begin at the word after it.
        command.Skip();
        return manager.SetCommand(command, input, console);
    };
    const ui::WindowId frame = MainFrameWindow();
    EXPECT_EQ(set("set framewin size 0.5 0.5 position 0.25 0.25"), ReadOk);
    // On 1024 x 768 the position gives 256, 192 and the size 512 x 384, so the far corner is at
    // 768, 576.
    EXPECT_EQ(ScreenRect(frame), (std::vector<int>{256, 192, 768, 576}));
    EXPECT_EQ(set("set framewin size 2 -1"), ReadOk);
    // Fractions are held between 0 and 1: 2 becomes the full width, 256 + 1024 = 1280, and -1 a
    // height of 0. The position stays, as the line doesn't name it.
    EXPECT_EQ(ScreenRect(frame), (std::vector<int>{256, 192, 1280, 192}));
    const std::pair<const char *, const char *> errors[] = {
        {"set framewin size 0.5 x", "Bad conversion parameter 4 (x)"},
        {"set framewin position 0.5", "Missing parameter 4"},
    };
    for (const auto &[line, text] : errors) {
        EXPECT_THROW(set(line), TVRExcept);
        EXPECT_STREQ(LastErrorText(), text);
    }
    // An unknown word is accepted, but the position after it is not applied: the left edge stays
    // at 256.
    EXPECT_EQ(set("set framewin sideways position 0 0"), ReadOk);
    EXPECT_EQ(ScreenRect(frame)[0], 256);
    EXPECT_EQ(set("set mode fast"), ReadUnrecognized);
}

// Uses no fixture, so no desktop is installed. The command must still be read to its end, though
// there is no frame to place.
TEST(GuiManagerWithoutDisplay, MakesNothingAndAcceptsFramewin) {
    AppGuiManager manager;
    manager.Initialise(0, nullptr);
    EXPECT_EQ(manager.Desktop(), nullptr);
    EXPECT_EQ(GuiManager::Current(), nullptr);
    FakeTerminal terminal;
    Console console(&terminal);
    InputStack input(&console);
    Command command(&input);
    terminal.lines.emplace_back("framewin size 0.5 0.5");
    command.ReadLine(String(">"));
    EXPECT_EQ(manager.SetCommand(command, input, console), ReadOk);
    EXPECT_FALSE(command.HasMore());
    EXPECT_EQ(manager.Shutdown(), 0);
}

TEST_F(GuiManagerTest, StoppingDeletesEveryMdiChildOnce) {
    std::int32_t first = 0, second = 0;
    auto *a = new Probe(StyleVisible, &first);
    auto *b = new Probe(StyleVisible, &second);
    a->Create(&Client(), nullptr, nullptr);
    b->Create(&Client(), nullptr, nullptr);
    manager.Stop();
    EXPECT_EQ((std::vector<int>{first, second}), (std::vector<int>{1, 1}));
    EXPECT_EQ(Client().FirstChild(), nullptr);
    // A second Stop finds nothing left to delete. The fixture's destructor stops once more after
    // these counters are gone, so no probe may survive until then.
    manager.Stop();
    EXPECT_EQ((std::vector<int>{first, second}), (std::vector<int>{1, 1}));
}
