/*
 * Runs the plot and movie commands as a user would type them and judges them by the view listing,
 * the device log and the name of the hardcopy file. Each command goes from the fake terminal
 * through the console input into a Command, which the view list then carries out. Hardcopies go to
 * a device that throws when opened and the screen to one that records, until a test swaps them.
 * The panes and the output file are global, so the fixture sets them up before each test and
 * clears them after it.
 */
#include "graph/ViewList1.h"
#include "graph/HardcopyBase.h"
#include "graph/ModelViewList.h"
#include "graph/ScreenDevice.h"
#include "graph/devices/DeviceList.h"
#include "graph/items/PlotItemList.h"
#include "graph/surface/ProgramSurfaces.h"
#include "graph/views/ModelView.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "tests/graph/RecordingDevice.h"
#include "tests/graph/items/TestPlotItems.h"
#include "tests/kernel/FakeTerminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

namespace {

// A hardcopy device whose page cannot be opened.
class FailingDevice : public RecordingDevice {
public:
    // Throws before anything is logged, which stops a hardcopy at its first step on the device.
    void Open(Console &, bool) override { throw TVRExcept("cannot open the page"); }
    // The tests expect the extension in this filter, .plx, on the names given to the output file.
    String FileFilter() override { return String("Plot file,*.plx"); }
};

class ViewList1Test : public ::testing::Test {
protected:
    ViewList1Test() : console(&terminal), input(&console), command(&input) {
        input.SetEcho(false);
        SetHardcopyPane(&pane);
        pane.SetDevice(&failing);
        screen.RegisterScreenDevice(screenDevice);
        screen.SetDevice(&screenDevice);
        SetScreenWindow(&screen);
        manager.Initialise(0, nullptr);
        views.Reset();
        // The output file outlives the fixture, so a name left by another test would otherwise
        // carry over into this one.
        HardcopyOutputFile().SetName(String(""));
    }
    ~ViewList1Test() override {
        // The globals point at members of this fixture and are let go before those members are
        // destroyed.
        SetHardcopyPane(nullptr);
        SetScreenWindow(nullptr);
        HardcopyOutputFile().SetName(String(""));
    }

    void Run(const char *line) {
        // The line has to be queued first, because ReadLine takes its text from the terminal.
        terminal.lines.emplace_back(line);
        command.ReadLine(String(">"));
        views.ProcessCommand(command, input, console);
    }
    std::string Listing() {
        // The first flush pushes out text still held from earlier commands, so that clearing drops
        // it; after the second the output holds the listing alone.
        console.flush();
        terminal.output.clear();
        views.ListViews(console);
        console.flush();
        return terminal.output;
    }

    // The order of these members matters: the console takes the terminal, the input takes the
    // console and the command takes the input, each while being built.
    FakeTerminal terminal;
    Console console;
    InputStack input;
    Command command;
    FailingDevice failing;
    RecordingDevice screenDevice;
    GraphicsWindow pane;
    ScreenDevice screen;
    DeviceList devices;
    HardcopyBase manager{&devices};
    ModelViewList views;
};

} // namespace

TEST_F(ViewList1Test, AFailingHardcopyLeavesTheViewsAndTheCurrentViewAsTheyWere) {
    Run("plot create 1");
    Run("plot create 2");
    Run("plot current 1");
    const std::string before = Listing();
    // View 2 is printed while view 1 is current, so a switch that was not undone when the device
    // throws would show in the listing.
    EXPECT_THROW(Run("plot hardcopy 2"), TVRExcept);
    EXPECT_EQ(Listing(), before);
    // The output file got its default name: the program's stem and the device's extension.
    EXPECT_EQ(std::string(HardcopyOutputFile().Name().Text())
                  .substr(std::string(HardcopyOutputFile().Name().Text()).size() - 4),
              ".plx");
    EXPECT_EQ(HardcopyOutputFile().Mode(), File::ModeWrite);
}

TEST_F(ViewList1Test, ShowRunsAKeyLoopThatTogglesColourAndEndsOnTheClosingKeys) {
    for (int closing : std::initializer_list<int>{13, 27, 'Q', 'q', 0}) {
        SCOPED_TRACE(closing);
        // The first two keys leave the loop running and between them turn colour off; the third
        // must end it. An empty key list afterwards shows that the loop read all three.
        terminal.keys = {'x', 0x10007, closing};
        Run("plot show");
        auto &view = *static_cast<ModelView *>(views.Current());
        EXPECT_FALSE(view.IsColor());
        EXPECT_EQ(view.Window(), nullptr);
        EXPECT_TRUE(terminal.keys.empty());
        // The next round works on the same view and again expects colour to end up off, so it must
        // start from on.
        view.SetColorMode(true);
    }
}

TEST_F(ViewList1Test, AutomaticPlotsRunAtMultiplesOfTheirIntervalAndClearTheFileName) {
    Run("plot create 4");
    Run("movie step 3 4 file shot");
    // The interval is 3 and the view is 4. Step 4 is no multiple of 3, so nothing is plotted and
    // the failing device is not reached.
    views.PlotAtStep(console, 4);
    // Step 3 is due and the error of the device comes through. The file name stays set after the
    // failure; only the successful plot at step 6 clears it.
    EXPECT_THROW(views.PlotAtStep(console, 3), TVRExcept);
    EXPECT_EQ(std::string(HardcopyOutputFile().Name().Text()), "shot.plx");
    pane.SetDevice(&screenDevice);
    // Drops earlier entries, so that an "Open 0" found below must come from step 6.
    screenDevice.log.clear();
    views.PlotAtStep(console, 6);
    EXPECT_NE(std::find(screenDevice.log.begin(), screenDevice.log.end(), "Open 0"), screenDevice.log.end());
    EXPECT_STREQ(HardcopyOutputFile().Name().Text(), "");
}

TEST_F(ViewList1Test, AQuickPlotReplacesTheItemsOfTheCurrentViewAndShowsIt) {
    RegisterTestPlotItems();
    Run("plot add grid grid");
    Run("plot wall blue alias w grid");
    PlotItemList &items = static_cast<ModelView *>(views.Current())->Items();
    // The view held one grid before. The quick plot leaves its own wall and grid, two items and
    // not three, which shows that it replaces the list.
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items.First()->TypeId(), PlotItemList::WallType);
    EXPECT_STREQ(items.First()->Alias().Text(), "w");
    EXPECT_STREQ(views.Current()->Key().Text().Text(), "0\\Base");
    EXPECT_NE(std::find(screenDevice.log.begin(), screenDevice.log.end(), "Open 0"), screenDevice.log.end());

    // The error is caught by hand because its text is checked as well. Parameters count from
    // "plot" as 0, so "nothing" is number 2.
    try {
        Run("plot wall nothing");
        FAIL() << "no error";
    } catch (const UnrecognizedExcept &) {
        EXPECT_STREQ(LastErrorText(), "Unrecognized parameter 2 (nothing)");
    }
    // A command that fails while being read leaves the items of the view as they were.
    EXPECT_EQ(items.Count(), 2);
    EXPECT_THROW(Run("plot nothing"), UnrecognizedExcept);
}
