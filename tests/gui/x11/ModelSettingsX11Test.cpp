#include "tests/Installed.h"
#include "tests/gui/x11/ProgramRun.h"
#include "tests/gui/x11/XGeometry.h"

#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

constexpr const char *FramePattern = "^GRN3D 3\\.10 $";
constexpr const char *Grn2dFramePattern = "^GRN2D 3\\.10 $";

std::string ReadFile(const std::filesystem::path &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Settings > Model... by keyboard: 0 typed as the ball limit shows 1, and OK queues its "set" line,
// which the kernel runs after the dialog closed. Then F5 in a view window starts a long run that
// Escape stops early.
TEST(ModelSettingsX11, TheModelDialogQueuesItsLineAndF5InAViewCyclesUntilEscape) {
    if (!std::getenv("DISPLAY"))
        GRN_NEEDS_INSTALLED("An X display (xvfb-run)");
    if (Shell("command -v xdotool").empty())
        GRN_NEEDS_INSTALLED("xdotool");
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("grn3d-model-settings-" + std::to_string(getpid()));
    const std::filesystem::path folder = config / "run";
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(folder);
    // The model from the start file: the first keys typed while the program starts up may be lost.
    std::ofstream(folder / "start.dat") << "set logfile run\nset log on\nball id 1 x 0 y 0 z 5 rad 1\n"
                                           "prop dens 1000\nset gravity 0 0 -10\ncycle 100\nprint ball\n";
    Grn3dRun program(config, folder, "start.dat");
    ASSERT_TRUE(FocusWindow(FramePattern));
    Shell("xdotool key alt+s Up Return");
    ASSERT_TRUE(FocusWindow("^Model Settings$"));
    Shell("xdotool key alt+m");
    Shell("xdotool type --delay 2 -- 0");
    // OK by its letter, straight from the field.
    Shell("xdotool key alt+o");
    ASSERT_TRUE(FocusWindow(FramePattern));
    TypeLines("plot add ball\nplot show\n");
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    auto blue = [&] {
        const std::vector<int> ball = XScreenPixel(display, 640, 400);
        return ball.size() == 3 && ball[2] > ball[0] + 60;
    };
    for (int i = 0; i < 300 && !blue(); ++i)
        usleep(100000);
    EXPECT_TRUE(blue());
    XCloseDisplay(display);
    ClickAt(640, 400);
    Shell("xdotool key F5");
    sleep(1);
    Shell("xdotool key Escape");
    // The run stopped; a second Escape closes the message that says so.
    sleep(1);
    Shell("xdotool key Escape");
    ASSERT_TRUE(FocusWindow(FramePattern));
    TypeLines("quit\n");
    EXPECT_EQ(program.Finish(), 0) << program.output;
    const std::string log = ReadFile(folder / "run.log");
    const std::size_t dialogLine = log.find("Grn3D>set max_balls 1\n");
    EXPECT_NE(dialogLine, std::string::npos) << log;
    EXPECT_GT(dialogLine, log.find("Ball Information...")) << log;
    const std::size_t longRun = log.find("Grn3D>cycle 1000000\n");
    ASSERT_NE(longRun, std::string::npos) << log;
    std::smatch cycles;
    const std::string after = log.substr(longRun);
    ASSERT_TRUE(std::regex_search(after, cycles, std::regex("ending cycle: +(\\d+)"))) << log;
    const long total = std::stol(cycles[1]);
    EXPECT_GT(total, 100) << log;
    EXPECT_LT(total, 900000) << log;
    std::filesystem::remove_all(config);
}

// Settings > Model... in each program with every field passed through by Tab and the last gravity
// component typed: OK queues the gravity line, with the other components as the model has them (and
// in grn3d the 100 shown as the ball limit of a model without one), but no line for a field only
// passed through, which would round the model's value to the six digits the field shows: the safety
// factor, the time and the time steps, and in grn2d the disk thickness.
TEST(ModelSettingsX11, FieldsOnlyPassedThroughQueueNoLineInEitherProgram) {
    if (!std::getenv("DISPLAY"))
        GRN_NEEDS_INSTALLED("An X display (xvfb-run)");
    if (Shell("command -v xdotool").empty())
        GRN_NEEDS_INSTALLED("xdotool");
    struct Case {
        const char *program;
        const char *framePattern;
        const char *model;
        // From the ball limit to the last gravity component.
        const char *toGravity;
        // The lines between the start file's last and the "quit" typed after the dialog.
        const char *queued;
    };
    const Case cases[] = {
        {GRN3D_PATH, FramePattern, "set gravity 0.123456789 -9.87654321 0.333333333\n",
         "Tab Tab Tab Tab Tab Tab",
         "Grn3D>set dt maximum 0.00123456789\nGrn3D>set max_balls 100\n"
         "Grn3D>set gravity (0.123456789,-9.87654321,-10)\nGrn3D>quit\n"},
        {GRN2D_PATH, Grn2dFramePattern, "set gravity 0.123456789 -9.87654321\nset disk 0.123456789\n",
         "Tab Tab Tab Tab Tab",
         "Grn2D>set dt maximum 0.00123456789\nGrn2D>set gravity (0.123456789,-10)\nGrn2D>quit\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        const std::filesystem::path config =
            std::filesystem::temp_directory_path() / ("model-fields-" + std::to_string(getpid()));
        const std::filesystem::path folder = config / "run";
        std::filesystem::remove_all(config);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "start.dat") << "set logfile run\nset log on\nset safety_fac 0.123456789\n"
                                               "set time 0.123456789\n"
                                            << c.model << "set dt maximum 0.00123456789\n";
        ProgramRun program(c.program, config, folder, "start.dat");
        ASSERT_TRUE(FocusWindow(c.framePattern));
        Shell("xdotool key alt+s Up Return");
        ASSERT_TRUE(FocusWindow("^Model Settings$"));
        Shell("xdotool key alt+m");
        Shell(std::string("xdotool key ") + c.toGravity);
        Shell("xdotool type --delay 2 -- -10");
        for (int i = 0; i < 20; ++i)
            Shell("xdotool key Tab");
        Shell("xdotool key alt+o");
        ASSERT_TRUE(FocusWindow(c.framePattern));
        TypeLines("quit\n");
        EXPECT_EQ(program.Finish(), 0) << program.output;
        const std::string log = ReadFile(folder / "run.log");
        EXPECT_NE(log.find(c.queued), std::string::npos) << log;
        std::filesystem::remove_all(config);
    }
}

// What a view window's "~Add" entry makes: the keys after Items > Add that choose it, the title of
// its page (which OK ends) and what the new item draws on the screen, given the colour of the empty
// plot's centre.
struct AddMenuCase {
    const char *entryKeys;
    const char *pageTitle;
    std::function<bool(Display *, const std::vector<int> &background)> drawn;
};

// The entry of the case in a view window of the program by keyboard, and OK on its page: the view
// that showed none of it draws what the case says.
template <class Run>
void CheckItemFromTheAddMenu(const char *name, const char *framePattern, const char *start,
                             const AddMenuCase &entry) {
    if (!std::getenv("DISPLAY"))
        GRN_NEEDS_INSTALLED("An X display (xvfb-run)");
    if (Shell("command -v xdotool").empty())
        GRN_NEEDS_INSTALLED("xdotool");
    const std::filesystem::path config = std::filesystem::temp_directory_path() /
                                         (std::string(name) + "-add-item-" + std::to_string(getpid()));
    const std::filesystem::path folder = config / "run";
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "start.dat") << start << "plot show\n";
    Run program(config, folder, "start.dat");
    ASSERT_TRUE(FocusWindow(framePattern));
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // The view has no item yet.
    sleep(1);
    const std::vector<int> background = XScreenPixel(display, 640, 400);
    EXPECT_FALSE(entry.drawn(display, background));
    ClickAt(640, 400);
    Shell(std::string("xdotool key alt+i a ") + entry.entryKeys);
    ASSERT_TRUE(FocusWindow(entry.pageTitle)) << "the entry's page";
    Shell("xdotool key Return");
    for (int i = 0; i < 300 && !entry.drawn(display, background); ++i)
        usleep(100000);
    EXPECT_TRUE(entry.drawn(display, background));
    XCloseDisplay(display);
    Shell("xdotool key Escape");
    ASSERT_TRUE(FocusWindow(framePattern));
    TypeLines("quit\n");
    EXPECT_EQ(program.Finish(), 0) << program.output;
    std::filesystem::remove_all(config);
}

// Geometry > Balls...: the ball made by the start file, blue in the middle of the plot.
const AddMenuCase BallsEntry{"Right Return", "^Modify Ball PlotItem$",
                             [](Display *display, const std::vector<int> &) {
                                 const std::vector<int> ball = XScreenPixel(display, 640, 400);
                                 return ball.size() == 3 && ball[2] > ball[0] + 60;
                             }};

TEST(ModelSettingsX11, BallsFromTheAddMenuAppearInTheView) {
    CheckItemFromTheAddMenu<Grn3dRun>("grn3d", FramePattern, "ball x 0 y 0 z 0 rad 1 id 1\n", BallsEntry);
}

TEST(ModelSettingsX11, DisksFromTheAddMenuAppearInTheViewOfGrn2d) {
    CheckItemFromTheAddMenu<Grn2dRun>("grn2d", Grn2dFramePattern, "ball x 0 y 0 rad 1 id 1\n", BallsEntry);
}

// True when a pixel of the plot's middle row, 200 pixels either side of its centre, is not the
// background.
bool DrawnOnTheMiddleRow(Display *display, const std::vector<int> &background) {
    for (int x = 440; x <= 840; ++x) {
        const std::vector<int> pixel = XScreenPixel(display, x, 400);
        if (pixel.size() == 3 && pixel != background)
            return true;
    }
    return false;
}

// grn2d's Geometry > Clumps... draws the clump's two disks and "Measurement Circles..." the circle
// between the two disks that frame the plot.
TEST(ModelSettingsX11, ClumpsAndMeasurementCirclesFromTheAddMenuOfGrn2d) {
    CheckItemFromTheAddMenu<Grn2dRun>(
        "grn2d", Grn2dFramePattern,
        "ball id 1 x -0.5 y 0 rad 1\nball id 2 x 0.5 y 0 rad 1\nclump id 1 range id 1 2\n",
        {"Right Down Down Down Down Return", "^Modify Clumps PlotItem$", DrawnOnTheMiddleRow});
    CheckItemFromTheAddMenu<Grn2dRun>(
        "grn2d", Grn2dFramePattern,
        "ball id 1 x -4 y 0 rad 1\nball id 2 x 4 y 0 rad 1\nmeasure id 1 x 0 y 0 radius 2\n",
        {"Down Down Down Down Return", "^Modify Measurement Circles PlotItem$", DrawnOnTheMiddleRow});
}
