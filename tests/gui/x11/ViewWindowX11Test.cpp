#include "tests/Installed.h"
#include "tests/graph/hardcopy/PixelImage.h"
#include "tests/gui/x11/ProgramRun.h"
#include "tests/gui/x11/XGeometry.h"

#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

// "plot show" opens the view in a window of its own inside the frame; a click on its plot gives it
// the keyboard, F9 redraws it, Escape closes it and gives the command window the keyboard back, so
// the "quit" typed next ends the program (typed into the view it would do nothing).
TEST(ViewWindowX11, PlotShowOpensTheViewWindowAndEscapeClosesIt) {
    if (!std::getenv("DISPLAY"))
        GRN_NEEDS_INSTALLED("An X display (xvfb-run)");
    if (Shell("command -v xdotool").empty())
        GRN_NEEDS_INSTALLED("xdotool");
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("grn3d-view-" + std::to_string(getpid()));
    const std::filesystem::path folder = config / "run";
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "start.dat") << "ball x 0 y 0 z 0 rad 1 id 1\nplot add ball\nplot show\n";
    Grn3dRun program(config, folder, "start.dat");
    ASSERT_TRUE(FocusWindow("^GRN3D 3\\.10 $"));
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // The view window takes the middle of the frame: the ball is drawn blue in its plot, right of
    // the caption, over the grey of the frame's workspace.
    const std::vector<int> workspace = XScreenPixel(display, 60, 60);
    auto blue = [&] {
        const std::vector<int> ball = XScreenPixel(display, 640, 400);
        return ball.size() == 3 && ball[2] > ball[0] + 60;
    };
    for (int i = 0; i < 100 && !blue(); ++i)
        usleep(100000);
    EXPECT_TRUE(blue());
    Shell("xwd -root -out '" + (folder / "view-window.xwd").string() + "' 2>/dev/null");
    ClickAt(640, 400);
    Shell("xdotool key F9");
    Shell("xdotool key Escape");
    for (int i = 0; i < 100 && XScreenPixel(display, 640, 400) != workspace; ++i)
        usleep(100000);
    EXPECT_EQ(XScreenPixel(display, 640, 400), workspace);
    XCloseDisplay(display);
    TypeLines("quit\n");
    EXPECT_EQ(program.Finish(), 0) << program.output;
    std::filesystem::remove_all(config);
}

// The view window's Edit menu opens the camera dialog by keyboard; a view angle typed there and taken
// by Enter reaches the view's plot window on OK (three Tabs past the increments, the size controls
// being disabled with perspective), as its listing shows.
TEST(ViewWindowX11, TheCameraDialogFromTheViewMenuSetsTheViewingAngle) {
    if (!std::getenv("DISPLAY"))
        GRN_NEEDS_INSTALLED("An X display (xvfb-run)");
    if (Shell("command -v xdotool").empty())
        GRN_NEEDS_INSTALLED("xdotool");
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("grn3d-camera-" + std::to_string(getpid()));
    const std::filesystem::path folder = config / "run";
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "start.dat")
        << "set logfile run\nset log on\nball x 0 y 0 z 0 rad 1 id 1\nplot add ball\nplot show\n";
    Grn3dRun program(config, folder, "start.dat");
    ASSERT_TRUE(FocusWindow("^GRN3D 3\\.10 $"));
    ClickAt(640, 400);
    Shell("xdotool key alt+e");
    Shell("xdotool key a");
    ASSERT_TRUE(FocusWindow("^Camera Settings for View "));
    Shell("xdotool key alt+v");
    TypeLines("60\n");
    Shell("xdotool key Tab Tab Tab Return");
    ASSERT_TRUE(FocusWindow("^GRN3D 3\\.10 $"));
    ClickAt(640, 400);
    Shell("xdotool key Escape");
    TypeLines("print plot view\nquit\n");
    EXPECT_EQ(program.Finish(), 0) << program.output;
    std::ifstream in(folder / "run.log");
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_NE(log.str().find("\n  Viewing Angle:  60.0000\n"), std::string::npos) << log.str();
    std::filesystem::remove_all(config);
}

// The view keys typed as characters: "+" doubles the rotation increment of 10 degrees, so "x" turns
// by 20; "-" three times halves it to 2.5 for "y"; "\" takes the next mode, model to first person,
// and "|" the next again, plane.
TEST(ViewWindowX11, PlusMinusAndBackslashKeysChangeTheIncrementAndTheMode) {
    if (!std::getenv("DISPLAY"))
        GRN_NEEDS_INSTALLED("An X display (xvfb-run)");
    if (Shell("command -v xdotool").empty())
        GRN_NEEDS_INSTALLED("xdotool");
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("grn3d-viewkeys-" + std::to_string(getpid()));
    const std::filesystem::path folder = config / "run";
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "start.dat")
        << "set logfile run\nset log on\nball x 0 y 0 z 0 rad 1 id 1\nplot add ball\nplot show\n";
    Grn3dRun program(config, folder, "start.dat");
    ASSERT_TRUE(FocusWindow("^GRN3D 3\\.10 $"));
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const std::vector<int> workspace = XScreenPixel(display, 60, 60);
    // Once the view shows its ball, the keys go to it; Escape closes it again.
    const auto viewKeys = [&](const char *keys) {
        const auto shown = [&] {
            const std::vector<int> ball = XScreenPixel(display, 640, 400);
            return ball.size() == 3 && ball[2] > ball[0] + 60;
        };
        for (int i = 0; i < 100 && !shown(); ++i)
            usleep(100000);
        ClickAt(640, 400);
        Shell(std::string("xdotool key --delay 100 ") + keys);
        Shell("xdotool key Escape");
        for (int i = 0; i < 100 && XScreenPixel(display, 640, 400) != workspace; ++i)
            usleep(100000);
    };
    viewKeys("plus x minus minus minus y");
    TypeLines("print plot view\nplot show\n");
    viewKeys("backslash");
    TypeLines("print plot view\nplot show\n");
    viewKeys("bar");
    TypeLines("print plot view\nquit\n");
    XCloseDisplay(display);
    EXPECT_EQ(program.Finish(), 0) << program.output;
    std::ifstream in(folder / "run.log");
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    EXPECT_NE(log.find("\n       Rotation: (2.0000e+01,2.5000e+00,0.0000e+00)\n"), std::string::npos) << log;
    const std::size_t second = log.find("Grn3D>print plot view", log.find("Grn3D>print plot view") + 1);
    ASSERT_NE(second, std::string::npos) << log;
    const std::size_t third = log.find("Grn3D>print plot view", second + 1);
    ASSERT_NE(third, std::string::npos) << log;
    EXPECT_NE(log.substr(second, third - second).find("      View Mode: First Person\n"), std::string::npos)
        << log;
    EXPECT_NE(log.substr(third).find("      View Mode: Plane\n"), std::string::npos) << log;
    std::filesystem::remove_all(config);
}

namespace {

// grn3d shows a view whose first item is made by the lines; the item's page is opened from the view
// window's Items menu by keyboard, the keys are typed into it, then the item is listed into the log.
void ModifyFirstItem(const char *name, const std::string &lines, const std::function<void()> &keys,
                     std::string &log) {
    const std::filesystem::path config = std::filesystem::temp_directory_path() /
                                         ("grn3d-" + std::string(name) + "-" + std::to_string(getpid()));
    const std::filesystem::path folder = config / "run";
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "start.dat") << "set logfile run\nset log on\n" << lines << "plot show\n";
    Grn3dRun program(config, folder, "start.dat");
    ASSERT_TRUE(FocusWindow("^GRN3D 3\\.10 $"));
    ClickAt(640, 400);
    Shell("xdotool key alt+i");
    Shell("xdotool key 1");
    Shell("xdotool key m");
    ASSERT_TRUE(FocusWindow("^Modify "));
    keys();
    ASSERT_TRUE(FocusWindow("^GRN3D 3\\.10 $"));
    ClickAt(640, 400);
    Shell("xdotool key Escape");
    TypeLines("print plot item 1\nquit\n");
    EXPECT_EQ(program.Finish(), 0) << program.output;
    std::ifstream in(folder / "run.log");
    std::stringstream text;
    text << in.rdbuf();
    log = text.str();
    std::filesystem::remove_all(config);
}

} // namespace

// An alias typed and taken by Enter, then OK past "Active".
TEST(ViewWindowX11, TheAxesPageFromTheItemsMenuSetsTheAlias) {
    if (!std::getenv("DISPLAY"))
        GRN_NEEDS_INSTALLED("An X display (xvfb-run)");
    if (Shell("command -v xdotool").empty())
        GRN_NEEDS_INSTALLED("xdotool");
    std::string log;
    ASSERT_NO_FATAL_FAILURE(ModifyFirstItem(
        "axes", "plot add axes\n",
        [] {
            Shell("xdotool key alt+a");
            TypeLines("frame\n");
            Shell("xdotool key Tab Tab Return");
        },
        log));
    EXPECT_NE(log.find("       Alias : frame\n"), std::string::npos) << log;
}

// The table chart's page: its check box "X~Log" by its letter, then Enter takes the page's OK.
TEST(ViewWindowX11, TheTableChartsPageMakesTheXAxisLogarithmic) {
    if (!std::getenv("DISPLAY"))
        GRN_NEEDS_INSTALLED("An X display (xvfb-run)");
    if (Shell("command -v xdotool").empty())
        GRN_NEEDS_INSTALLED("xdotool");
    std::string log;
    ASSERT_NO_FATAL_FAILURE(ModifyFirstItem(
        "table", "table 7 name loads 1 1 2 4\nplot add table 7\n",
        [] {
            Shell("xdotool key alt+l");
            Shell("xdotool key Return");
        },
        log));
    EXPECT_NE(log.find(" X Log Scale : On\n"), std::string::npos) << log;
}

// "set plot clipboard" puts the picture on the display's CLIPBOARD selection as "image/emf", the
// bytes the metafile device writes for the same view; another client taking the selection ends the
// offer, and the next hardcopy takes it back.
TEST(ViewWindowX11, TheClipboardDeviceOffersThePictureToOtherClients) {
    if (!std::getenv("DISPLAY"))
        GRN_NEEDS_INSTALLED("An X display (xvfb-run)");
    if (Shell("command -v xdotool").empty() || Shell("command -v xclip").empty())
        GRN_NEEDS_INSTALLED("xdotool and xclip");
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("grn3d-clipboard-" + std::to_string(getpid()));
    const std::filesystem::path folder = config / "run";
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(folder);
    // Without title and caption the picture holds no clock time, so both recordings are alike.
    std::ofstream(folder / "start.dat") << "plot add axes\nplot set title off\nplot set caption off\n"
                                           "set plot emf\nplot hardcopy\nset plot clipboard\nplot hardcopy\n";
    Grn3dRun program(config, folder, "start.dat");
    ASSERT_TRUE(FocusWindow("^GRN3D 3\\.10 $"));
    std::ifstream file(folder / "grn3d.emf", std::ios::binary);
    std::stringstream written;
    written << file.rdbuf();
    ASSERT_FALSE(written.str().empty());
    const std::string read = "timeout 30 xclip -selection clipboard -o -t ";
    EXPECT_NE(Shell(read + "TARGETS").find("image/emf"), std::string::npos);
    EXPECT_TRUE(Shell(read + "image/emf") == written.str());
    Shell("printf other | xclip -selection clipboard -i >/dev/null 2>&1");
    EXPECT_EQ(Shell(read + "TARGETS").find("image/emf"), std::string::npos);
    TypeLines("plot hardcopy\n");
    std::string targets;
    for (int i = 0; i < 100 && targets.find("image/emf") == std::string::npos; ++i) {
        usleep(100000);
        targets = Shell(read + "TARGETS");
    }
    EXPECT_TRUE(Shell(read + "image/emf") == written.str());
    TypeLines("quit\n");
    EXPECT_EQ(program.Finish(), 0) << program.output;
    std::filesystem::remove_all(config);
}

// Beside the metafile the clipboard offers "image/png" for programs that take only bitmaps: the
// picture drawn on a bitmap of the clipboard's size. A ball at x 3, z 6 drawn as a red disk in a
// view of 0..10 by 0..10 on 640 x 480 pixels (48 pixels a unit, the view centred) lies at pixel
// (80 + 48 x, 480 - 48 z); the mirror point (7, 4) shows the view's background.
TEST(ViewWindowX11, TheClipboardOffersThePictureAsAPng) {
    if (!std::getenv("DISPLAY"))
        GRN_NEEDS_INSTALLED("An X display (xvfb-run)");
    if (Shell("command -v xdotool").empty() || Shell("command -v xclip").empty() ||
        Shell("command -v convert").empty())
        GRN_NEEDS_INSTALLED("xdotool, xclip and imagemagick");
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("grn3d-png-" + std::to_string(getpid()));
    const std::filesystem::path folder = config / "run";
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "start.dat")
        << "ball id 1 x 3 y 0 z 6 radius 1\ndefine disk\nplot_item\narray v_c(2)\nv_b = find_ball(1)\n"
           "v_c(1) = b_x(v_b)\nv_c(2) = b_z(v_b)\nv_d = set_color(1)\nv_d = fill_circle(v_c, "
           "b_rad(v_b))\nend\n"
           "plot set caption off\nplot set title off\nplot set 3d off size 0 10 0 10\nplot add durv disk\n"
           "set plot clipboard size 640 480\nplot hardcopy\n";
    Grn3dRun program(config, folder, "start.dat");
    ASSERT_TRUE(FocusWindow("^GRN3D 3\\.10 $"));
    const std::string read = "timeout 30 xclip -selection clipboard -o -t ";
    const std::string targets = Shell(read + "TARGETS");
    EXPECT_NE(targets.find("image/emf"), std::string::npos) << targets;
    EXPECT_NE(targets.find("image/png"), std::string::npos) << targets;
    Shell(read + "image/png > '" + (folder / "copy.png").string() + "'");
    Shell("convert '" + (folder / "copy.png").string() + "' '" + (folder / "copy.ppm").string() + "'");
    const PixelImage picture = ReadPpm((folder / "copy.ppm").string());
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, 480);
    if (picture.width == 640 && picture.height == 480) {
        EXPECT_EQ(picture.At(80 + 48 * 3, 480 - 48 * 6), 0xFF0000u) << "the ball";
        EXPECT_EQ(picture.At(80 + 48 * 7, 480 - 48 * 4), 0xBFBFBFu) << "the view's background";
    }
    TypeLines("quit\n");
    EXPECT_EQ(program.Finish(), 0) << program.output;
    std::filesystem::remove_all(config);
}
