/*
 * Exercises the command window as the console's terminal: output goes to the pane, input comes
 * from posted commands and typed keys. Both kinds of input are read back through
 * Console::ReadLine, with a status telling how the line ended. Other tests check placement, given
 * as fractions of the MDI client, the layout of pane and input line, and message colours. A
 * recorder stands in for message boxes so that an error does not wait for a user.
 */
#include "gui/controls/EditField.h"
#include "gui/controls/LabelledEdit.h"
#include "gui/frames/ChildFrame.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/process/ProcessChannel.h"
#include "platform/ui/MessageBox.h"
#include "tests/gui/console/CommandWindowFixture.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace {

struct CommandWindowTest : CommandWindowFixture {
    // Pane lines store device colour values, so an expected Color has to go through the pane's own
    // device and colour table before it can be compared.
    std::uint32_t DeviceColor(const Color &color) {
        return Pane().Style().device->DeviceColor(color, Pane().Style().colorTable);
    }
};

// The MDI client made 1000 x 600 before the command window.
struct CommandWindowPlacementTest : CommandWindowFixture {
    // The client must have its size before the base SetUp creates the command window, whose first
    // placement is computed from it.
    void SetUp() override {
        gdi::Rect frame, client;
        desktop.GetWindowRect(manager.Frame(), frame);
        desktop.GetClientRect(Client().Hwnd(), client);
        // Adds what the frame takes up around its client: with a frame 810 wide and a client of
        // 800, a width of 1010 leaves 1000 inside.
        desktop.MoveWindow(manager.Frame(), 0, 0, 1000 + (frame.right - frame.left) - client.right,
                           600 + (frame.bottom - frame.top) - client.bottom);
        CommandWindowFixture::SetUp();
    }
    std::vector<int> FrameRect() { return Rect(Window().Frame()->GetWindowRect()); }
};

// Message boxes answered at once and recorded as caption, flags.
struct BoxRecorder {
    // Holds caption and flags; the message text is dropped.
    std::vector<std::pair<std::string, unsigned>> boxes;
    BoxRecorder() {
        ui::SetMessageBoxHook([this](const std::string &, const std::string &caption, unsigned flags) {
            boxes.emplace_back(caption, flags);
            return ui::IDOK;
        });
    }
    // The hook captured this recorder, so it has to go before the recorder does.
    ~BoxRecorder() { ui::SetMessageBoxHook(nullptr); }
};

TEST_F(CommandWindowTest, TheCommandWindowTakesTheConsoleAndGivesItBack) {
    EXPECT_STREQ(console.GetTerminal()->Name().Text(), "GUI Terminal");
    EXPECT_STREQ(Window().Frame()->Title().Text(), (std::string(ProgramName()) + " Command Window").c_str());
    EXPECT_EQ(Pane().Lines().size(), 50u);
    console << "to the pane\n" << std::flush;
    EXPECT_EQ(Newest(1), std::vector<std::string>{"to the pane"});
    EXPECT_TRUE(textTerminal.output.empty());
    TerminalRect placement;
    // Read before the frame is deleted, since the placement is handed on to the text terminal at
    // that moment.
    console.GetTerminal()->GetRect(&placement);
    // Deleting the frame also puts the console back on its former terminal.
    delete Window().Frame();
    EXPECT_EQ(console.GetTerminal(), &textTerminal);
    TerminalRect handedBack;
    textTerminal.GetRect(&handedBack);
    EXPECT_EQ(std::vector<float>({handedBack.left, handedBack.top, handedBack.right, handedBack.bottom}),
              std::vector<float>({placement.left, placement.top, placement.right, placement.bottom}));
}

TEST_F(CommandWindowTest, ACloseRequestClosesNothing) {
    const ui::WindowId frame = Window().Frame()->Hwnd();
    // The close message is handled without destroying the frame or giving up the console.
    desktop.SendMessage(frame, ui::WM_CLOSE, 0, 0);
    manager.PumpPaint();
    EXPECT_TRUE(desktop.IsWindow(frame));
    EXPECT_STREQ(console.GetTerminal()->Name().Text(), "GUI Terminal");
}

TEST_F(CommandWindowPlacementTest, TheWindowFillsTheBottomQuarterAndFollowsThePlacement) {
    // The top edge is 0.75 of 600, which is 450.
    EXPECT_EQ(FrameRect(), (std::vector<int>{0, 450, 1000, 600}));
    Terminal &terminal = *console.GetTerminal();
    TerminalRect rect;
    terminal.GetRect(&rect);
    EXPECT_EQ(std::vector<float>({rect.left, rect.top, rect.right, rect.bottom}),
              std::vector<float>({0, 0.75f, 1, 1}));
    // A bottom of 0.25 gives 150 pixels out of 600, and reading the placement back returns the
    // same fractions.
    terminal.SetRect({0, 0, 1, 0.25f});
    EXPECT_EQ(FrameRect(), (std::vector<int>{0, 0, 1000, 150}));
    terminal.GetRect(&rect);
    EXPECT_EQ(std::vector<float>({rect.left, rect.top, rect.right, rect.bottom}),
              std::vector<float>({0, 0, 1, 0.25f}));
}

TEST_F(CommandWindowTest, LinesComeFromTheQueueInOrderWithTheirTerminator) {
    manager.PostCommand(String("print balls"), 0);
    // The second argument decides the status ReadLine reports: 0 stays 0, while 1 comes back as
    // 13, as for a line typed with Return.
    manager.PostCommand(String("cycle 10"), 1);
    int status = -1;
    EXPECT_STREQ(console.ReadLine(String("Grn3D>"), String(), 74, &status).Text(), "print balls");
    EXPECT_EQ(status, 0);
    EXPECT_STREQ(console.ReadLine(String("Grn3D>"), String(), 74, &status).Text(), "cycle 10");
    EXPECT_EQ(status, 13);
}

TEST_F(CommandWindowTest, TypedLinesEndWithReturnOrEscapeAndQueueBehindPostedOnes) {
    host->Text("cycle 10");
    host->Key(XK_Return);
    // Posted after the keys were sent but read before them, because the keys are not yet a queued
    // line at this point.
    manager.PostCommand(String("plot show"), 0);
    int status = -1;
    EXPECT_STREQ(console.ReadLine(String("Grn3D>"), String(), 74, &status).Text(), "plot show");
    EXPECT_EQ(status, 0);
    EXPECT_STREQ(Window().InputLine()->Title().Text(), "Grn3D>");
    EXPECT_STREQ(console.ReadLine(String("Grn3D>"), String(), 74, &status).Text(), "cycle 10");
    EXPECT_EQ(status, 13);
    host->Text("print balls");
    // Escape submits the line with the same status as Return, and the text is still in the field
    // afterwards.
    host->Key(XK_Escape);
    EXPECT_STREQ(console.ReadLine(String("Grn3D>"), String(), 74, &status).Text(), "print balls");
    EXPECT_EQ(status, 13);
    EXPECT_STREQ(Window().InputLine()->GetText().Text(), "print balls");
}

TEST_F(CommandWindowTest, TheInputLineRunsAlongTheBottomBelowThePane) {
    const DeviceRect client = Window().GetClientRect();
    // Multiplies before dividing: a line height of 16 gives 64 / 3 = 21, whereas 4 / 3 taken first
    // would leave it at 16.
    const std::int32_t height = 4 * Window().InputLine()->Style().metrics.lineHeight / 3;
    EXPECT_GT(height, 0);
    EXPECT_EQ(Rect(Window().InputLine()->GetWindowRect()),
              Rect({client.left, client.bottom - height, client.right, client.bottom}));
    // The pane stops one pixel short of the input line.
    EXPECT_EQ(Rect(Pane().GetWindowRect()),
              Rect({client.left, client.top, client.right, client.bottom - height - 1}));
    EXPECT_TRUE(Window().InputLine()->Field().HasFocus());
}

TEST_F(CommandWindowTest, MessageLinesAreColouredAndAnErrorShowsItsBoxOutsideAClient) {
    BoxRecorder recorder;
    const std::uint32_t text = Pane().CurrentColor();
    const struct {
        void (Console::*write)(const char *);
        Color color;
        const char *line;
    } kinds[] = {{&Console::WriteWarningLine, Color::Make(1, 0.5f, 0, 0.55f), "+++ careful"},
                 {&Console::WriteNoticeLine, Color::Make(0, 1, 0, 0.25f).Darker(), "--- noted"},
                 {&Console::WriteErrorLine, Color::Make(1, 0, 0, 0.4f), "*** bad line"}};
    // Skipping four characters passes the bare message, so the marker and space in the pane must
    // have been added by the terminal. The current colour has to be back to normal after each
    // message.
    for (const auto &kind : kinds) {
        (console.*kind.write)(kind.line + 4);
        EXPECT_EQ(Newest(1), std::vector<std::string>{kind.line});
        EXPECT_EQ(Pane().Lines()[0].color, DeviceColor(kind.color)) << kind.line;
        EXPECT_EQ(Pane().CurrentColor(), text);
    }
    // Of the three kinds written, just the error raised a box.
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].first, std::string(ProgramName()) + " Error!");
    EXPECT_EQ(recorder.boxes[0].second, unsigned(ui::MB_ICONERROR));

    // An active channel with a nonzero number makes the process a client, where the error adds no
    // box. The channel is shared by the process, so both values are put back.
    ProcessChannel &channel = ProcessChannel::Instance();
    channel.SetNumber(1);
    channel.SetActive(true);
    console.GetTerminal()->WriteError("in a client");
    channel.SetActive(false);
    channel.SetNumber(0);
    EXPECT_EQ(recorder.boxes.size(), 1u);
    console << "after\n" << std::flush;
    EXPECT_EQ(Newest(1), std::vector<std::string>{"after"});
    EXPECT_EQ(Pane().Lines()[0].color, text);
}

} // namespace
