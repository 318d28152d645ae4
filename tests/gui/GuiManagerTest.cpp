#include "gui/AppGuiManager.h"
#include "kernel/app/AppWindows.h"
#include "kernel/app/MainWindowTitle.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/TVRExcept.h"
#include "platform/gdi/FontConfigSystem.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OffscreenHost.h"
#include "platform/ui/SystemColors.h"
#include "tests/kernel/FakeTerminal.h"

#include <gtest/gtest.h>

#include <string>

using namespace ui;

namespace {

constexpr std::uint32_t RaiseMessage = WM_USER + 10;

LResult RaisingProc(WindowId window, std::uint32_t message, WParam wParam, LParam lParam) {
    if (message == RaiseMessage)
        throw TVRExcept("boom");
    return DefWindowProc(window, message, wParam, lParam);
}

struct GuiManagerTest : ::testing::Test {
    gdi::FontConfigSystem fonts;
    OffscreenHost *host = new OffscreenHost;
    ui::Desktop desktop{std::unique_ptr<Host>(host), fonts};
    AppGuiManager manager;
    WindowId frame = 0;

    GuiManagerTest() {
        desktop.RegisterClass({"Plain", 0, RaisingProc, 0xFFFFFF});
        frame = desktop.CreateWindow("Plain", "Frame", WS_VISIBLE | WS_CAPTION, 10, 10, 300, 200);
        manager.Attach(&desktop, frame);
        manager.Start();
    }
    ~GuiManagerTest() override { SetMessageBoxHook(nullptr); }
    WindowId Child(std::int32_t x) {
        return desktop.CreateWindow("Plain", "", WS_CHILD | WS_VISIBLE, x, 0, 50, 50, frame);
    }
};

struct Box {
    std::string text, caption;
    unsigned flags = 0;
    int shown = 0;
};

} // namespace

TEST_F(GuiManagerTest, CaptureStackKeepsOneEntryPerPushAndHandsTheCaptureOn) {
    const WindowId a = Child(0), b = Child(60), c = Child(120);
    WindowRegistry &registry = *manager.Registry();
    using Stack = std::vector<WindowId>;
    manager.PushCapture(a);
    manager.PushCapture(a);
    EXPECT_EQ(registry.CaptureStack(), Stack{a});
    manager.PushCapture(b);
    manager.PopCapture(a);
    EXPECT_EQ(registry.CaptureStack(), Stack{b});
    EXPECT_EQ(desktop.GetCapture(), b);
    manager.PopCapture(c);
    EXPECT_EQ(registry.CaptureStack(), Stack{b});
    EXPECT_EQ(desktop.GetCapture(), b);
    manager.PushCapture(a);
    manager.PushCapture(b);
    EXPECT_EQ(registry.CaptureStack(), (Stack{b, a, b}));
    manager.ForgetWindow(b);
    EXPECT_EQ(registry.CaptureStack(), Stack{a});
    EXPECT_EQ(desktop.GetCapture(), a);
}

TEST_F(GuiManagerTest, TheMainWindowTitleIsTheFramesCaptionWhileTheManagerRuns) {
    EXPECT_EQ(MainFrameWindow(), frame);
    SetMainWindowTitle(String("Grn3D group 2"));
    EXPECT_EQ(desktop.Title(frame), "Grn3D group 2");
    manager.Stop();
    EXPECT_EQ(MainFrameWindow(), 0u);
    EXPECT_EQ(GuiManager::Current(), nullptr);
    SetMainWindowTitle(String("after"));
    EXPECT_EQ(desktop.Title(frame), "Grn3D group 2");
}

TEST_F(GuiManagerTest, StartTakesTheSystemColoursAndFontOnce) {
    const gdi::ColorRef text = SysColor(COLOR_WINDOWTEXT);
    EXPECT_EQ(GuiManager::WindowTextColor(), (Color{std::uint8_t(text & 0xFF), std::uint8_t(text >> 8 & 0xFF),
                                                    std::uint8_t(text >> 16 & 0xFF), 0}));
    const FontSpec &font = GuiManager::SystemFont();
    EXPECT_EQ((std::vector<std::int64_t>{font.width, font.height, font.family, font.flags}),
              (std::vector<std::int64_t>{0, 0, 3, 0}));
    EXPECT_STREQ(font.face.Text(), "System");
    desktop.PostMessage(frame, WM_USER + 20, 0, 0);
    manager.Start();
    ui::Message message;
    EXPECT_TRUE(desktop.PeekMessage(message, 0, WM_USER + 20, WM_USER + 20, PM_NOREMOVE));
}

TEST_F(GuiManagerTest, DamageRecordedWhileDeferringIsRepaintedAsOneRectanglePerWindow) {
    const WindowId child = Child(0);
    WindowRegistry &registry = *manager.Registry();
    desktop.ValidateRect(frame, nullptr);
    desktop.ValidateRect(child, nullptr);
    registry.SetDeferPaint(true);
    registry.AddDamage(child, {0, 0, 0, 0});
    registry.AddDamage(child, {5, 5, 10, 10});
    registry.AddDamage(child, {20, 2, 30, 8});
    gdi::Rect update;
    EXPECT_FALSE(desktop.GetUpdateRect(child, &update, false));
    registry.SetDeferPaint(false);
    ASSERT_TRUE(desktop.GetUpdateRect(child, &update, false));
    EXPECT_EQ((std::vector<int>{update.left, update.top, update.right, update.bottom}),
              (std::vector<int>{5, 2, 30, 10}));
    EXPECT_FALSE(registry.IsDeferringPaint());
}

TEST_F(GuiManagerTest, LinesComeOutInPostingOrderWithTheirFlags) {
    manager.PostCommand(String("new"), 0);
    manager.PostCommand(String("print balls"), 1);
    manager.PostCommandWords("cycle", "1000000");
    const std::pair<std::string, int> expected[] = {{"new", 0}, {"print balls", 1}, {"cycle 1000000\n", 0}};
    for (const auto &[text, flag] : expected) {
        ASSERT_TRUE(manager.HasLine());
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
        box = {text, caption, flags, box.shown + 1};
        return IDOK;
    });
    desktop.PostMessage(Child(0), RaiseMessage, 0, 0);
    manager.EventLoop();
    EXPECT_EQ(box.shown, 1);
    EXPECT_EQ(box.text, "boom");
    EXPECT_EQ(box.caption, "Error!");
    EXPECT_EQ(box.flags, MB_ICONERROR);
}

TEST_F(GuiManagerTest, NextEventGivesTheQuitForThePostedQuit) {
    desktop.PostMessage(frame, WM_POSTEDQUIT, 0, 0);
    EXPECT_EQ(manager.NextEvent().type, EventQuit);
    desktop.PostMessage(frame, WM_USER + 20, 0, 0);
    EXPECT_EQ(manager.NextEvent().type, EventNothing);
}

TEST_F(GuiManagerTest, PollKeyDropsCharactersAndPressesAndKeepsTheMatchingKey) {
    const WindowId child = Child(0);
    desktop.PostMessage(child, WM_CHAR, 'q', 0);
    desktop.PostMessage(child, WM_LBUTTONDOWN, MK_LBUTTON, PackPoint({3, 3}));
    desktop.PostMessage(child, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    EXPECT_TRUE(manager.PollKey(VK_ESCAPE));
    ui::Message message;
    EXPECT_FALSE(desktop.PeekMessage(message, 0, WM_CHAR, WM_CHAR, PM_NOREMOVE));
    EXPECT_FALSE(desktop.PeekMessage(message, 0, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    ASSERT_TRUE(desktop.PeekMessage(message, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_KEYDOWN);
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
        command.Skip();
        return manager.SetCommand(command, input, console);
    };
    gdi::Rect rect;
    EXPECT_EQ(set("set framewin size 0.5 0.5 position 0.25 0.25"), ReadOk);
    desktop.GetWindowRect(frame, rect);
    EXPECT_EQ((std::vector<int>{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}),
              (std::vector<int>{256, 192, 512, 384}));
    EXPECT_EQ(set("set framewin size 2 -1"), ReadOk);
    desktop.GetWindowRect(frame, rect);
    EXPECT_EQ((std::vector<int>{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}),
              (std::vector<int>{256, 192, 1024, 0}));
    const std::pair<const char *, const char *> errors[] = {
        {"set framewin size 0.5 x", "Bad conversion parameter 4 (x)"},
        {"set framewin position 0.5", "Missing parameter 4"},
    };
    for (const auto &[line, text] : errors) {
        EXPECT_THROW(set(line), TVRExcept);
        EXPECT_STREQ(LastErrorText(), text);
    }
    EXPECT_EQ(set("set framewin sideways position 0 0"), ReadOk);
    desktop.GetWindowRect(frame, rect);
    EXPECT_EQ(rect.left, 256);
    EXPECT_EQ(set("set mode fast"), ReadUnrecognized);
}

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
