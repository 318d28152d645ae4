#include "tests/Installed.h"
#include "tests/gui/x11/ProgramRun.h"
#include "tests/gui/x11/XGeometry.h"

#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

constexpr const char *FramePattern = "^GRN3D 3\\.10 $";

} // namespace

// Alt+F opens the command window's File menu and N chooses New: the model is cleared, so the second
// listing shows no ball; E~xit ends the program with 0.
TEST(MainMenuX11, NewFromTheFileMenuClearsTheModelAndExitEnds) {
    if (!std::getenv("DISPLAY"))
        GRN_NEEDS_INSTALLED("An X display (xvfb-run)");
    if (Shell("command -v xdotool").empty())
        GRN_NEEDS_INSTALLED("xdotool");
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("grn3d-menu-" + std::to_string(getpid()));
    const std::filesystem::path folder = config / "run";
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "start.dat") << "set logfile run\nset log on\nball x 0 y 0 z 0 rad 1 id 1\n";
    Grn3dRun program(config, folder, "start.dat");
    ASSERT_TRUE(FocusWindow(FramePattern));
    TypeLines("print balls\n");
    Shell("xdotool key alt+f");
    Shell("xdotool key n");
    TypeLines("print balls\n");
    Shell("xdotool key alt+f");
    Shell("xdotool key x");
    EXPECT_EQ(program.Finish(), 0) << program.output;
    std::ifstream in(folder / "run.log");
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_EQ(Count(log.str(), "\n     1  Linear"), 1u) << log.str();
    EXPECT_EQ(Count(log.str(), "Ball Information..."), 2u) << log.str();
    std::filesystem::remove_all(config);
}

// File > Save... asks for the file in the chooser: a name with a blank reaches the kernel quoted, and
// the model is saved under that name.
TEST(MainMenuX11, SaveFromTheFileMenuWritesTheNameTypedInTheChooser) {
    if (!std::getenv("DISPLAY"))
        GRN_NEEDS_INSTALLED("An X display (xvfb-run)");
    if (Shell("command -v xdotool").empty())
        GRN_NEEDS_INSTALLED("xdotool");
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("grn3d-save-" + std::to_string(getpid()));
    const std::filesystem::path folder = config / "run";
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "start.dat") << "ball x 0 y 0 z 0 rad 1 id 1\n";
    Grn3dRun program(config, folder, "start.dat");
    ASSERT_TRUE(FocusWindow(FramePattern));
    Shell("xdotool key alt+f");
    Shell("xdotool key s");
    ASSERT_TRUE(FocusWindow("^Save File$"));
    TypeLines("my run.sav\n");
    TypeLines("quit\n");
    EXPECT_EQ(program.Finish(), 0) << program.output;
    EXPECT_TRUE(std::filesystem::exists(folder / "my run.sav")) << program.output;
    std::filesystem::remove_all(config);
}

// Settings > System... by keyboard: "~Case Sensitive Input" switched on and Enter queue the "set" line,
// which the kernel runs and logs with its echo once the dialog has closed.
TEST(MainMenuX11, SystemSettingsQueueTheSetLineOfWhatChanged) {
    if (!std::getenv("DISPLAY"))
        GRN_NEEDS_INSTALLED("An X display (xvfb-run)");
    if (Shell("command -v xdotool").empty())
        GRN_NEEDS_INSTALLED("xdotool");
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("grn3d-settings-" + std::to_string(getpid()));
    const std::filesystem::path folder = config / "run";
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "start.dat") << "set logfile run\nset log on\n";
    Grn3dRun program(config, folder, "start.dat");
    ASSERT_TRUE(FocusWindow(FramePattern));
    Shell("xdotool key alt+s");
    Shell("xdotool key s");
    ASSERT_TRUE(FocusWindow("^System Settings$"));
    Shell("xdotool key alt+c");
    Shell("xdotool key Return");
    ASSERT_TRUE(FocusWindow(FramePattern));
    TypeLines("quit\n");
    EXPECT_EQ(program.Finish(), 0) << program.output;
    std::ifstream in(folder / "run.log");
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_EQ(Count(log.str(), "Grn3D>set case_sensitivity on\n"), 1u) << log.str();
    std::filesystem::remove_all(config);
}

// Help > About... by keyboard shows the about box; Enter closes it and the command window takes the
// next line.
TEST(MainMenuX11, HelpAboutShowsTheAboutBoxAndEnterClosesIt) {
    if (!std::getenv("DISPLAY"))
        GRN_NEEDS_INSTALLED("An X display (xvfb-run)");
    if (Shell("command -v xdotool").empty())
        GRN_NEEDS_INSTALLED("xdotool");
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("grn3d-about-" + std::to_string(getpid()));
    const std::filesystem::path folder = config / "run";
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(folder);
    Grn3dRun program(config, folder);
    ASSERT_TRUE(FocusWindow(FramePattern));
    Shell("xdotool key alt+h");
    Shell("xdotool key a");
    ASSERT_TRUE(FocusWindow("^About GRN3D$"));
    Shell("xdotool key Return");
    ASSERT_TRUE(FocusWindow(FramePattern));
    EXPECT_TRUE(Shell("xdotool search --onlyvisible --name '^About GRN3D$'").empty());
    TypeLines("quit\n");
    EXPECT_EQ(program.Finish(), 0) << program.output;
    std::filesystem::remove_all(config);
}

// The picture grn3d writes to its default metafile, "grn3d.emf" in lower case, is among the about
// box's pictures of the home folder (the working folder without TAVRIN), as "GRN3D.EMF" would be:
// Help > About... shows the view's blue ball in the picture area, right of the texts.
TEST(MainMenuX11, HelpAboutShowsTheMetafileTheProgramWroteWhateverItsLetterCase) {
    if (!std::getenv("DISPLAY"))
        GRN_NEEDS_INSTALLED("An X display (xvfb-run)");
    if (Shell("command -v xdotool").empty())
        GRN_NEEDS_INSTALLED("xdotool");
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("grn3d-about-emf-" + std::to_string(getpid()));
    const std::filesystem::path folder = config / "run";
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "start.dat") << "ball x 0 y 0 z 0 rad 1 id 1\nplot add ball\nset plot emf\n"
                                           "plot hardcopy\n";
    unsetenv("TAVRIN");
    Grn3dRun program(config, folder, "start.dat");
    ASSERT_TRUE(FocusWindow(FramePattern));
    ASSERT_TRUE(std::filesystem::exists(folder / "grn3d.emf"));
    Shell("xdotool key alt+h");
    Shell("xdotool key a");
    ASSERT_TRUE(FocusWindow("^About GRN3D$"));
    const std::vector<int> about = WindowGeometry("^About GRN3D$");
    ASSERT_EQ(about.size(), 4u);
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // The right 40 percent of the box below its caption.
    const int left = about[0] + about[2] * 6 / 10;
    const int top = about[1] + about[3] / 5;
    const std::vector<std::uint32_t> area =
        XScreenArea(display, left, top, about[0] + about[2] - left, about[1] + about[3] - top);
    XCloseDisplay(display);
    const auto blue = [](std::uint32_t c) { return int(c & 0xFF) > int(c >> 16 & 0xFF) + 60; };
    EXPECT_GT(std::count_if(area.begin(), area.end(), blue), 100);
    Shell("xdotool key Return");
    ASSERT_TRUE(FocusWindow(FramePattern));
    TypeLines("quit\n");
    EXPECT_EQ(program.Finish(), 0) << program.output;
    std::filesystem::remove_all(config);
}

// A popup opened from the keyboard highlights its first item, by Alt and the menu's letter as by F10
// and Down: in Settings ("~Output...", "~System...", "Model..."), Alt+S, Down, Down and Enter open the
// model's settings, Alt+S and Enter the output settings, and F10, Right, Down and Enter the same.
TEST(MainMenuX11, APopupOpenedByKeyHighlightsItsFirstItem) {
    if (!std::getenv("DISPLAY"))
        GRN_NEEDS_INSTALLED("An X display (xvfb-run)");
    if (Shell("command -v xdotool").empty())
        GRN_NEEDS_INSTALLED("xdotool");
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("grn3d-popup-" + std::to_string(getpid()));
    const std::filesystem::path folder = config / "run";
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(folder);
    Grn3dRun program(config, folder);
    struct Case {
        const char *keys;
        const char *dialog;
    };
    const Case cases[] = {{"alt+s Down Down Return", "^Model Settings$"},
                          {"alt+s Return", "^System Output Settings$"},
                          {"F10 Right Down Return", "^System Output Settings$"}};
    for (const Case &c : cases) {
        ASSERT_TRUE(FocusWindow(FramePattern));
        for (std::istringstream keys(c.keys); keys.good();) {
            std::string key;
            keys >> key;
            Shell("xdotool key " + key);
        }
        ASSERT_TRUE(FocusWindow(c.dialog)) << c.keys;
        Shell("xdotool key Escape");
        Shell("for i in $(seq 100); do xdotool search --onlyvisible --name '" + std::string(c.dialog) +
              "' >/dev/null || break; sleep 0.1; done");
    }
    ASSERT_TRUE(FocusWindow(FramePattern));
    TypeLines("quit\n");
    EXPECT_EQ(program.Finish(), 0) << program.output;
    std::filesystem::remove_all(config);
}
