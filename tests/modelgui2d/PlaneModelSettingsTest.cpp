/*
 * Follows a changed disk thickness from the settings dialog to the model state. The dialog's OK
 * queues a "set" line on the console, and RunSetLine then feeds that line to the plane model as
 * typed input.
 */
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "model/module/ModelModule.h"
#include "model2d/module/PlaneModel.h"
#include "modelgui/ModelMenuHandler.h"
#include "tests/kernel/FakeTerminal.h"
#include "tests/modelgui/ModelGuiFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr std::int32_t ModelEntry = 404;

struct PlaneModelSettingsTest : ModelGuiFixture {
    ~PlaneModelSettingsTest() override { state.diskThickness = -1.0; }

    // The queued "set" line as the command loop hands it to grn2d's model.
    static void RunSetLine(const std::string &line) {
        // The four characters checked here are cut off below, because the model's set command
        // reads what follows the word: "set disk 2" becomes "disk 2".
        ASSERT_EQ(line.rfind("set ", 0), 0u) << line;
        FakeTerminal terminal;
        Console console(&terminal);
        InputStack input(&console);
        input.SetEcho(false);
        Command command(&input);
        // The text has to be waiting in the terminal before ReadLine asks for it.
        terminal.lines.emplace_back(line.substr(4));
        command.ReadLine(String(">"));
        ModelModule plane(model2d::PlaneModel());
        EXPECT_EQ(plane.SetCommand(command, input, console), ReadOk) << line << terminal.output;
    }
};

} // namespace

TEST_F(PlaneModelSettingsTest, SettingsModelQueuesTheDiskThicknessThatThePlanesSetTakes) {
    std::unique_ptr<MainMenu> menu(NewPlaneMenuHandler(&console, nullptr));
    menu->Build();
    Then([] {
        Press(104);
        Type(105, "2");
        Press(2);
    });
    EXPECT_TRUE(menu->OnCommand(ModelEntry));
    // The same entries are made as in the accepted run below, so the empty queue is due to Cancel
    // alone.
    EXPECT_EQ(Posted(), Lines{}) << "Cancel queues nothing";
    Then([] {
        Press(104);
        Type(105, "2");
        Press(1);
    });
    EXPECT_TRUE(menu->OnCommand(ModelEntry));
    const Lines lines = Posted();
    ASSERT_EQ(lines, (Lines{{"set disk 2", 0}})) << "the 100 shown for no ball limit is no change";
    for (const auto &line : lines)
        RunSetLine(line.first);
    // The value arrives by way of the queued line, which shows that the dialog's wording is one
    // the set command accepts.
    EXPECT_EQ(state.diskThickness, 2.0);
    EXPECT_EQ(state.maxBalls, 0);
}
