/*
 * Exercises a view's window in a running GUI: its title and stored place, keys, mouse drags on the
 * caption and plot panes, timers, and the view's own menu. The fixture creates view 1, and Show()
 * opens its window and hands it back for events to be sent straight to it or its panes. Closing
 * the window leaves the view in its list, so it can be shown again. The menu tests use a ViewMenu
 * built on the view or the one handling its window.
 */
#include "graph/ModelViewList.h"
#include "graph/charts/AxesPlotItem.h"
#include "graph/items/PlotItemList.h"
#include "graph/subwindows/CaptionWindow.h"
#include "graph/subwindows/PlotWindow.h"
#include "graph/views/ModelView.h"
#include "gui/devices/DeviceManager.h"
#include "gui/frames/ChildFrame.h"
#include "gui/items/PlotItemPages.h"
#include "gui/views/AppViewWindow.h"
#include "gui/views/ViewMenu.h"
#include "gui/views/ViewPaneWindow.h"
#include "gui/windows/WindowTimers.h"
#include "kernel/file/File.h"
#include "platform/ui/FileChooser.h"
#include "tests/gui/GuiFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

struct ViewWindowTest : GuiFixture {
    DeviceManager devices;
    ModelViewList views;
    ModelView *view = nullptr;

    ViewWindowTest() {
        devices.Initialise(0, nullptr);
        views.Reset();
        view = static_cast<ModelView *>(&views.CreateView(ViewKey(1)));
    }
    // This body runs before the members and the base fixture are destroyed, so the views are
    // dropped while the devices and the desktop still exist.
    ~ViewWindowTest() override { views.Reset(); }

    // Null when the view has no window, which the tests use to see that it was closed.
    ViewMdiWindow *Shown() { return dynamic_cast<ViewMdiWindow *>(view->Window()); }
    ViewMdiWindow &Show() {
        view->Show(console);
        EXPECT_NE(Shown(), nullptr);
        return *Shown();
    }
    Event Key(std::int32_t key) { return Event(EventKeyDown, key, 0, nullptr, 0); }
};

Event Mouse(std::int32_t type, std::int32_t x, std::int32_t y = 10) { return Event(type, x, y, nullptr, 0); }

} // namespace

TEST_F(ViewWindowTest, ShowingAViewOpensAWindowTitledByItsKeyThatFollowsARename) {
    ViewMdiWindow &window = Show();
    ASSERT_NE(window.Frame(), nullptr);
    EXPECT_EQ(std::string(window.Frame()->Title().Text()), "View 1");
    ViewKey renamed(1);
    renamed.SetName(String("top"));
    views.Rename(ViewKey(1), renamed);
    EXPECT_EQ(std::string(window.Frame()->Title().Text()), "View 1\\top");
    // The three sub-windows draw on panes of the window.
    EXPECT_NE(dynamic_cast<CaptionPaneWindow *>(view->Caption()->Surface()), nullptr);
    EXPECT_NE(dynamic_cast<PlotPaneWindow *>(view->Plot()->Surface()), nullptr);
}

TEST_F(ViewWindowTest, TheFramesPlaceIsKeptAsFractionsAndAShowAgainPutsItThere) {
    ViewMdiWindow &window = Show();
    const DeviceSize area = Client().GetSize();
    // Position, then size, in whole pixels. The fractions expected below are worked out from these
    // truncated values: in an area 805 wide the left edge is 80, and the stored value is 80 / 805,
    // not 0.1.
    window.Frame()->SetRect({area.width / 10, area.height / 10, area.width / 2, area.height * 6 / 10});
    const float *stored = view->WindowRect();
    EXPECT_FLOAT_EQ(stored[0], float(area.width / 10) / float(area.width));
    EXPECT_FLOAT_EQ(stored[3], float(area.height * 6 / 10) / float(area.height));
    // Taken before Close(), since the frame is not to be used after it. The comparison is with the
    // frame of the window that the second Show() returns.
    const std::vector<int> before = Rect(window.Frame()->GetWindowRect());
    view->Close();
    EXPECT_EQ(view->Window(), nullptr);
    EXPECT_EQ(Rect(Show().Frame()->GetWindowRect()), before);
}

TEST_F(ViewWindowTest, EscapeClosesTheWindowAndQOnlyLeavesIt) {
    ViewMdiWindow &window = Show();
    // The same window must still be shown after 'q'; only Escape, key 27, takes it away.
    window.OnMessage(Key('q'));
    ASSERT_EQ(Shown(), &window);
    EXPECT_EQ(window.OnMessage(Key(27)), 1);
    EXPECT_EQ(view->Window(), nullptr);
    // The view stays in its list and can be shown again.
    EXPECT_NE(views.Find(ViewKey(1)), nullptr);
    Show();
}

TEST_F(ViewWindowTest, F5InTheProgramsViewWindowQueuesALongCycleEachPress) {
    ViewMdiWindow &window = Show();
    EXPECT_NE(dynamic_cast<AppViewWindow *>(&window), nullptr);
    const std::int32_t f5 = KeyVirtualBit + 0x74;
    // The key is sent twice, once directly and once as a message, and each queues its own line.
    // HandleKey() returns false even though it has queued one.
    EXPECT_FALSE(window.HandleKey(f5));
    window.OnMessage(Key(f5));
    std::vector<std::pair<std::string, int>> lines;
    while (manager.HasLine()) {
        // Starts at a value that is not expected, so a flag left unwritten by PopLine() would show
        // up in the comparison.
        std::uint8_t flag = 9;
        const String line = manager.PopLine(&flag);
        lines.emplace_back(line.Text(), flag);
    }
    EXPECT_EQ(lines,
              (std::vector<std::pair<std::string, int>>{{"cycle 1000000\n", 0}, {"cycle 1000000\n", 0}}));
    EXPECT_EQ(Shown(), &window);
}

TEST_F(ViewWindowTest, DraggingTheCaptionEdgeSetsItsWidthWithinItsLimits) {
    Show();
    auto *caption = dynamic_cast<CaptionPaneWindow *>(view->Caption()->Surface());
    ASSERT_NE(caption, nullptr);
    // Caption and plot together are 1000 wide, so a pixel position divided by 10 is the caption's
    // percentage.
    caption->SetObjectSize({350, 200});
    view->Plot()->Surface()->SetSize({650, 200});
    // The grip reaches 16 pixels inside the edge here, 350 - 334. It depends on the width: at 60
    // wide, further down, it is only 4.
    EXPECT_TRUE(caption->NearEdge(334));
    EXPECT_FALSE(caption->NearEdge(333));
    struct Case {
        std::int32_t release;
        int percent;
    };
    // A release at 376 is 37.6 percent, cut to 37. At 999 and 10 the result would be 99 and 1,
    // which are limited to 50 and 5.
    for (const Case c : {Case{376, 37}, Case{999, 50}, Case{10, 5}}) {
        // Each drag starts from the same width, whatever the one before it did.
        caption->SetObjectSize({350, 200});
        caption->OnMessage(Mouse(EventButtonDown, 345));
        ASSERT_TRUE(caption->Dragging());
        caption->OnMessage(Mouse(EventMouseMove, c.release));
        caption->OnMessage(Mouse(EventButtonUp, c.release));
        EXPECT_FALSE(caption->Dragging());
        EXPECT_EQ(view->Caption()->Size(), c.percent) << c.release;
    }
    // A press during the drag cancels it.
    caption->SetObjectSize({350, 200});
    // SetFontSize() sets the value that Size() reads here. The last case left it at 5, so 20 is a
    // distinct value that the cancelled drag must not alter.
    view->Caption()->SetFontSize(20);
    caption->OnMessage(Mouse(EventButtonDown, 345));
    caption->OnMessage(Mouse(EventButtonDown, 200));
    EXPECT_FALSE(caption->Dragging());
    EXPECT_EQ(view->Caption()->Size(), 20);
    caption->SetObjectSize({60, 200});
    EXPECT_TRUE(caption->NearEdge(56));
    EXPECT_FALSE(caption->NearEdge(55));
}

TEST_F(ViewWindowTest, AnArmedZoomIsCancelledByAPressOutsideThePlot) {
    Show();
    auto *plot = dynamic_cast<PlotPaneWindow *>(view->Plot()->Surface());
    ASSERT_NE(plot, nullptr);
    plot->StartZoom();
    EXPECT_EQ(plot->State(), PlotPaneWindow::ZoomArmed);
    // Negative coordinates lie outside the plot, so the armed zoom is dropped instead of starting
    // a drag. The press at (10, 20) does start one, which Escape then ends.
    plot->OnMessage(Mouse(EventButtonDown, -5, -5));
    EXPECT_EQ(plot->State(), PlotPaneWindow::ZoomIdle);
    plot->StartZoom();
    plot->OnMessage(Mouse(EventButtonDown, 10, 20));
    EXPECT_EQ(plot->State(), PlotPaneWindow::ZoomDragging);
    plot->OnMessage(Key(27));
    EXPECT_EQ(plot->State(), PlotPaneWindow::ZoomIdle);
}

TEST_F(ViewWindowTest, TheAddMenuNumbersTheRegisteredPagesEntriesDepthFirstAfresh) {
    RegisterPlotItemPages();
    ViewMenu menu(view);
    menu.Build();
    // The second pass must give the same ids as the first; numbering that carried on from the last
    // popup would fail here.
    for (int pass = 0; pass < 2; ++pass) {
        menu.OnPopup(301);
        // Axes..., Chart (History..., Table...), History Locations..., DURV Function...
        EXPECT_EQ(menu.LastAddId(), 0xE006);
        // Ids run from 0xE001 for Axes..., and a submenu takes one before its entries: Chart is
        // 0xE002, History... 0xE003, Table... 0xE004. The two entries after the submenu bring the
        // last id to 0xE006.
        EXPECT_EQ(std::string(menu.Bar().Find(0xE002)->text.Text()), "Chart");
        EXPECT_EQ(menu.ItemTag(0xE002), 0);
        EXPECT_EQ(std::string(menu.Bar().Find(0xE004)->text.Text()), "Table...");
        EXPECT_EQ(menu.ItemTag(0xE004), 2);
        EXPECT_EQ(menu.ItemValue(0xE004), 0);
    }
}

TEST_F(ViewWindowTest, TimersHaveIncreasingIdsAndGoWithTheirWindow) {
    EXPECT_EQ(SetWindowTimer(nullptr, 100), 0u);
    // On the heap, so it can be deleted in mid-test while the second window lives on.
    auto *first = new Probe;
    first->Create(&Client(), nullptr, nullptr);
    Probe second;
    second.Create(&Client(), nullptr, nullptr);
    const std::uint32_t a = SetWindowTimer(first, 1);
    // The interval is far too long to run out during the wait below, so a timer message found
    // there could only come from the deleted window.
    const std::uint32_t b = SetWindowTimer(&second, 100000);
    EXPECT_GT(b, a);
    delete first;
    usleep(20000);
    manager.PumpPaint();
    ui::Message message;
    EXPECT_FALSE(desktop.PeekMessage(message, 0, ui::WM_TIMER, ui::WM_TIMER, false));
}

TEST_F(ViewWindowTest, TheItemsPopupNumbersTheFirstNineItemsAndChecksTheActiveOnes) {
    // Ten items, one more than can have a digit: the tenth is listed without the "~" shortcut.
    for (int i = 0; i < 10; ++i)
        view->Items().Add(new AxesPlotItem(view));
    view->Items().FindByNumber(2)->SetActive(false);
    ViewMenu menu(view);
    menu.Build();
    EXPECT_TRUE(menu.OnPopup(300));
    // Each item takes four ids, so item n starts at 0xFE00 + 4 * (n - 1): item 2 at 0xFE04 and
    // item 10 at 0xFE24. Offset 1 is Active and offset 3 is Remove.
    EXPECT_EQ(std::string(menu.Bar().Find(0xFE00)->text.Text()), "~1 Axes");
    EXPECT_EQ(std::string(menu.Bar().Find(0xFE00 + 4 * 8)->text.Text()), "~9 Axes");
    EXPECT_EQ(std::string(menu.Bar().Find(0xFE00 + 4 * 9)->text.Text()), "Axes");
    EXPECT_FALSE(menu.Bar().Find(0xFE04)->state & ItemChecked);
    EXPECT_TRUE(menu.Bar().Find(0xFE00)->state & ItemChecked);
    // Active flips the item; Remove takes it out of the list.
    EXPECT_TRUE(menu.OnCommand(0xFE04 + 1));
    EXPECT_TRUE(view->Items().FindByNumber(2)->IsActive());
    EXPECT_TRUE(menu.OnCommand(0xFE00 + 4 * 9 + 3));
    EXPECT_EQ(view->Items().FindByNumber(10), nullptr);
}

TEST_F(ViewWindowTest, ExportSettingsWritesTheViewsPlotLinesAndACancelWritesNothing) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("view-export-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path target = folder / "v.dat";
    // One answer for each of the two export commands, in order: first cancelled, then a chosen
    // path. The hook removes an answer per call, so a third chooser would find none left.
    std::vector<ui::FileChooserAnswer> answers = {{true, ""}, {false, target.string()}};
    std::vector<std::string> titles;
    ui::SetFileChooserHook([&](const ui::FileChooserRequest &request) {
        titles.push_back(request.title);
        const ui::FileChooserAnswer answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    Show();
    ViewMenu &menu = *static_cast<ViewMenu *>(Shown()->Handler());
    EXPECT_TRUE(menu.OnCommand(207));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(menu.OnCommand(207));
    // The hook refers to local variables of this test and must not outlive them.
    ui::SetFileChooserHook(nullptr);
    File expected;
    expected.Open(String((folder / "expected.dat").string().c_str()), File::ModeWrite);
    // The expected text comes from the view itself, so this checks that the menu passes the right
    // arguments. The search for a known line below rules out two empty files counting as equal.
    view->WriteCommands(String("plot "), String("set"), expected);
    expected.Close();
    auto text = [](const fs::path &path) {
        std::stringstream content;
        content << std::ifstream(path).rdbuf();
        return content.str();
    };
    EXPECT_EQ(text(target), text(folder / "expected.dat"));
    EXPECT_NE(text(target).find("plot set foreground"), std::string::npos) << text(target);
    EXPECT_EQ(titles, (std::vector<std::string>{"Export View 1 Settings", "Export View 1 Settings"}));
    fs::remove_all(folder);
}
