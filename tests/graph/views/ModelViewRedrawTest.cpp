/*
 * Drives a model view's redraws against recording devices and checks how each one ends and what it
 * leaves on the device. The fixture joins the devices, windows, console and view. Items that run a
 * hook inside Draw let a test act in the middle of a picture, and the view keeps each redraw's
 * answer, where true means interrupted. The hardcopy pane, screen window, job title and attached
 * client are set through global or static functions, so they have to be put back before the
 * objects behind them go.
 */
#include "graph/HardcopyBase.h"
#include "graph/ModelViewList.h"
#include "graph/ScreenDevice.h"
#include "graph/devices/DeviceList.h"
#include "graph/devices/WindowDevice.h"
#include "graph/items/PlotItemList.h"
#include "graph/subwindows/CaptionWindow.h"
#include "graph/subwindows/PlotWindow.h"
#include "graph/subwindows/TitleWindow.h"
#include "graph/surface/GraphicsPane.h"
#include "graph/surface/ProgramSurfaces.h"
#include "graph/views/ModelView.h"
#include "graph/views/PlotSender.h"
#include "kernel/app/PlotClient.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "tests/graph/RecordingDevice.h"
#include "tests/graph/TestWindowSystem.h"
#include "tests/graph/items/TestPlotItems.h"
#include "tests/kernel/FakeTerminal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A model view that keeps what each of its redraws answered, nested ones included.
class RedrawView : public ModelView {
public:
    using ModelView::ModelView;
    using View::Attach;

    // The answer is stored after the base redraw returns, so a redraw started from inside an
    // item's Draw is listed before the one that encloses it.
    bool Redraw() override {
        const bool interrupted = ModelView::Redraw();
        results.push_back(interrupted);
        return interrupted;
    }

    std::vector<bool> results;
};

// A plot item that runs a hook while it draws.
class HookItem : public TestPlotItem {
public:
    HookItem(ModelView *view, std::function<void(HookItem &)> hook)
        : TestPlotItem(view, 102, "grid"), hook_(std::move(hook)) {}
    void Draw() override {
        // The base drawing comes first, so it is complete even if the hook leaves Draw by an
        // exception.
        TestPlotItem::Draw();
        hook_(*this);
    }

private:
    std::function<void(HookItem &)> hook_;
};

// A sender that records the views it was given.
class RecordingSender : public PlotSender {
public:
    // Only a reference is kept, so the caller's list must outlive the sender.
    explicit RecordingSender(std::vector<ModelView *> &sent) : sent_(sent) {}
    void SendView(ModelView &view, Console *) override { sent_.push_back(&view); }

private:
    std::vector<ModelView *> &sent_;
};

// A 1000 x 600 hardcopy pane on a recording device, a screen window, the device manager and a model
// view with its three sub-windows.
struct ModelViewRedrawTest : ::testing::Test {
    ModelViewRedrawTest() {
        device.areaSize = {1000, 600};
        device.resolution = {100, 100};
        SetHardcopyPane(&pane);
        screen.RegisterScreenDevice(screenDevice);
        screen.SetDevice(&screenDevice);
        SetScreenWindow(&screen);
        manager.Initialise(0, nullptr);
        view.CreateSubWindows();
    }
    // The body runs before the members are destroyed, so both global pointers are cleared while
    // the pane and the screen still exist. A job title left behind would give the next test's
    // layout an additional title line.
    ~ModelViewRedrawTest() override {
        SetHardcopyPane(nullptr);
        SetScreenWindow(nullptr);
        HardcopyOutputFile().SetName(String(""));
        SetJobTitle("");
    }

    // The view's options read from a command line.
    void Set(const char *line) {
        // The words pass through a terminal, console, input stack and command, as typed ones
        // would. The line must be queued before ReadLine asks for it.
        FakeTerminal lines;
        Console lineConsole(&lines);
        InputStack input(&lineConsole);
        input.SetEcho(false);
        Command command(&input);
        lines.lines.emplace_back(line);
        command.ReadLine(String(">"));
        // A refused option ends only this helper, because ASSERT returns from the function it
        // stands in; the calling test goes on.
        while (command.HasMore())
            ASSERT_EQ(view.ParseOption(command), ReadOk) << line;
    }
    HookItem &AddHook(std::function<void(HookItem &)> hook) {
        // Nothing here deletes the item once it is in the view's list. The returned reference lets
        // a test read its draw count later.
        auto *item = new HookItem(&view, std::move(hook));
        view.Items().Add(item);
        return *item;
    }
    // The sub-window's rectangle in the view window, "left,top,right,bottom".
    static std::string Placement(ViewWindow *window) {
        const DeviceRect r = window->Surface()->GetWindowRect();
        return Rect(r.left, r.top, r.right, r.bottom);
    }
    // Actual and expected rectangles both take this text form, so a failed comparison prints all
    // four edges.
    static std::string Rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
        return std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
               std::to_string(bottom);
    }
    bool Logged(const std::string &prefix) const {
        // Searching backwards from position 0 can match only at the first character, which makes
        // this a test for the start of the entry: "Text" finds "Text 5 5 x" but not "x Text".
        for (const std::string &entry : device.log)
            if (entry.rfind(prefix, 0) == 0)
                return true;
        return false;
    }

    // The order matters: the console needs the terminal, the pane its device and the manager its
    // device list. The view comes last and is therefore destroyed first, while all of these still
    // exist.
    FakeTerminal terminal;
    Console console{&terminal};
    RecordingDevice device;
    GraphicsWindow pane{&device};
    RecordingDevice screenDevice;
    ScreenDevice screen;
    DeviceList devices;
    HardcopyBase manager{&devices};
    RedrawView view;
};

} // namespace

TEST_F(ModelViewRedrawTest, CaptionTitleAndPlotWindowShareTheViewWindow) {
    view.Attach(&pane);
    Set("caption right");
    // The caption takes the right 350 units over the full height, and the plot gets the 650 that
    // remain.
    view.LayoutSubWindows();
    EXPECT_EQ(Placement(view.Caption()), Rect(650, 0, 1000, 600));
    EXPECT_EQ(Placement(view.Plot()), Rect(0, 0, 650, 600)) << "no title: both titles are empty";

    // A title line is 3/2 of the title font's line height, 600 / 35 units.
    const std::int32_t line = 3 * (600 / 35) / 2;
    // Integer division gives 600 / 35 = 17 and 3 * 17 / 2 = 25, so the title covers 0 to 25 and
    // the plot starts at 25.
    Set("title text stress");
    view.LayoutSubWindows();
    EXPECT_EQ(Placement(view.Title()), Rect(0, 0, 650, line));
    EXPECT_EQ(Placement(view.Plot()), Rect(0, line, 650, 600));
    // The job title adds a second line. At the bottom the title then starts at 600 - 2 * 25 = 550,
    // which is where the plot ends.
    SetJobTitle("job");
    Set("title bottom");
    view.LayoutSubWindows();
    EXPECT_EQ(Placement(view.Title()), Rect(0, 600 - 2 * line, 650, 600));
    EXPECT_EQ(Placement(view.Plot()), Rect(0, 0, 650, 600 - 2 * line));
}

TEST_F(ModelViewRedrawTest, ARedrawAskedForWhileOneRunsMakesTheRunningOneEndInterrupted) {
    std::vector<bool> nested;
    // The nested Redraw returns without drawing the items. If it drew them, this hook would run
    // again and nested would hold more than one answer.
    AddHook([&](HookItem &item) {
        nested.push_back(view.Redraw());
        item.CheckInterrupt();
    });
    view.Hardcopy(console, false);
    EXPECT_EQ(view.results, (std::vector<bool>{false, true}))
        << "the nested call first, then the running one";
    EXPECT_EQ(nested, std::vector<bool>{false});

    // Outside a show or hardcopy no console is remembered: the interruption test does nothing.
    view.results.clear();
    view.Attach(&pane);
    view.Redraw();
    EXPECT_EQ(view.results, (std::vector<bool>{false, false}));
    EXPECT_FALSE(view.Drawing());
}

TEST_F(ModelViewRedrawTest, AKeyOnTheScreenWindowEndsThePictureSilently) {
    // The key comes while the item draws.
    HookItem &item = AddHook([&](HookItem &self) {
        // The key is queued only once the item is drawing, so the redraw cannot see it earlier.
        // That is why one draw is counted although the picture ends interrupted.
        terminal.keys = {'a'};
        self.CheckInterrupt();
    });
    view.Show(console);
    EXPECT_EQ(view.results, std::vector<bool>{true});
    EXPECT_EQ(item.draws, 1);
    EXPECT_EQ(terminal.output, "");
    // After the show no console is remembered, so a waiting key no longer counts.
    terminal.keys = {'a'};
    view.Attach(&screen);
    // The hook queues the key again and calls CheckInterrupt during this redraw too, yet the
    // picture runs to its end.
    view.Redraw();
    EXPECT_EQ(view.results.back(), false);
}

TEST_F(ModelViewRedrawTest, EscAbandonsAHardcopyAndAnotherWaitingKeyLeavesItsPageEmpty) {
    ModelViewList views;
    views.Reset();
    // Reset has to come first, because it provides the current view that is cast here.
    ModelView &base = *static_cast<ModelView *>(views.Current());
    base.Items().Add(new TestPlotItem(&base, 102, "grid"));

    // 27 is the ESC character. The hardcopy throws, but the temporary view is removed and the
    // device closed on the way out.
    terminal.keys = {27};
    EXPECT_THROW(views.Hardcopy(base, console, false), ESCInterrupt);
    EXPECT_STREQ(LastErrorText(), "ESC key pressed to halt");
    EXPECT_EQ(views.Current(), &base);
    EXPECT_EQ(views.NextOf(&base), nullptr) << "the temporary view is gone";
    EXPECT_EQ(device.log.back(), "Close");

    // Clearing the log makes its front and back belong to the next hardcopy alone.
    device.log.clear();
    terminal.keys = {'a'};
    views.Hardcopy(base, console, false);
    EXPECT_EQ(device.log.front(), "Open 0");
    EXPECT_EQ(device.log.back(), "Close");
    EXPECT_FALSE(Logged("ClearBackground")) << "nothing is drawn";

    device.log.clear();
    // With no key waiting the same call does draw, which shows that the key alone kept the page
    // empty above.
    terminal.keys.clear();
    views.Hardcopy(base, console, false);
    EXPECT_TRUE(Logged("ClearBackground"));
    EXPECT_TRUE(Logged("Text"));
}

TEST_F(ModelViewRedrawTest, AnAttachedClientGetsTheItemsInsteadOfTheDevice) {
    ModelViewList views;
    std::vector<ModelView *> sent;
    views.SetPlotSender(std::make_unique<RecordingSender>(sent));
    // This view is built on the list that holds the sender, unlike the fixture's view, which is
    // made without a list.
    RedrawView owned(&views);
    owned.CreateSubWindows();
    auto *item = new TestPlotItem(&owned, 102, "grid");
    owned.Items().Add(item);
    owned.Attach(&pane);

    owned.Redraw();
    EXPECT_TRUE(sent.empty()) << "no client is attached";
    EXPECT_EQ(item->draws, 1);

    PlotClient client;
    // Attach returns the client that was attached before. It is put back right after the redraw,
    // so no global pointer to the local client is left when the test ends.
    PlotClient *before = PlotClient::Attach(&client);
    owned.Redraw();
    PlotClient::Attach(before);
    EXPECT_EQ(sent, std::vector<ModelView *>{&owned});
    // The count stays at 1: the second redraw handed the view to the sender and did not call the
    // item's Draw.
    EXPECT_EQ(item->draws, 1);
}

TEST_F(ModelViewRedrawTest, AnimatedViewsRedrawOffScreenAfterACommandAndThenShowThePicture) {
    TestWindowSystem layer;
    TestWindow top{layer.fonts, {0, 0, 400, 300}};
    WindowDevice windowDevice;
    GraphicsWindow window(&windowDevice);
    window.Area().SetWindow(&top);
    std::vector<std::uint32_t> seen;
    // The window's own pixel is sampled while the item draws. It reads 0 then and something else
    // after the redraw, so the picture reaches the window only when it is complete.
    AddHook([&](HookItem &) { seen.push_back(top.Image().Pixel(200, 5)); });
    view.Attach(&window);

    view.SetRedrawNeeded();
    EXPECT_FALSE(view.AfterCommandRedraw());
    EXPECT_EQ(seen, std::vector<std::uint32_t>{0u}) << "the window is still black while the picture is drawn";
    EXPECT_NE(top.Image().Pixel(200, 5), 0u);
    EXPECT_FALSE(view.RedrawNeeded());
    EXPECT_FALSE(view.AfterCommandRedraw()) << "nothing changed";
    EXPECT_EQ(seen.size(), 1u);

    Set("animate off");
    view.SetRedrawNeeded();
    EXPECT_FALSE(view.AfterCommandRedraw());
    EXPECT_EQ(seen.size(), 1u) << "a view that is not animated is not redrawn after commands";
    // The fixture's view outlives the local window it is attached to, so it is closed while that
    // window still exists.
    view.Close();
}
