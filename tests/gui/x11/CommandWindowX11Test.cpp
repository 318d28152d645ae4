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
#include <vector>

namespace {

constexpr const char *FramePattern = "^GRN3D 3\\.10 $";

struct CommandWindowX11 : ::testing::Test {
    std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("grn3d-command-" + std::to_string(getpid()));
    std::filesystem::path folder = config / "run";

    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GRN_NEEDS_INSTALLED("An X display (xvfb-run)");
        if (Shell("command -v xdotool").empty())
            GRN_NEEDS_INSTALLED("xdotool");
        std::filesystem::remove_all(config);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(config); }

    std::string Read(const std::string &name) const {
        std::ifstream in(folder / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// Lines typed into the command window's input line run as commands: their output reaches the log,
// an error also shows the error box, and "quit" ends the program with 0.
TEST_F(CommandWindowX11, TypedLinesRunAsCommands) {
    std::ofstream(folder / "start.dat") << "set logfile run\nset log on\n";
    Grn3dRun program(config, folder, "start.dat");
    ASSERT_TRUE(FocusWindow(FramePattern));
    TypeLines("ball x 0 y 0 z 5 rad 1 id 1\nprint balls\nprint nothing_here\n");
    ASSERT_TRUE(FocusWindow("^GRN3D Error!$"));
    // A picture of the screen for whoever looks at the run; nothing checks it.
    Shell("xwd -root -silent > '" + (folder / "command-window.xwd").string() + "' 2>/dev/null");
    Shell("xdotool key Return");
    ASSERT_TRUE(FocusWindow(FramePattern));
    TypeLines("quit\n");
    EXPECT_EQ(program.Finish(), 0) << program.output;
    const std::string log = Read("run.log");
    EXPECT_NE(log.find("Ball Information..."), std::string::npos) << log;
    EXPECT_NE(log.find("\n     1  Linear"), std::string::npos) << log;
}

// A typed save over an existing save file asks first; Enter overwrites it.
TEST_F(CommandWindowX11, ASaveOverAnExistingFileAsksFirst) {
    std::ofstream(folder / "start.dat") << "ball x 0 y 0 z 0 rad 1\nsave a.sav\n";
    Grn3dRun program(config, folder, "start.dat");
    ASSERT_TRUE(FocusWindow(FramePattern));
    TypeLines("save a.sav\n");
    ASSERT_TRUE(FocusWindow("^File Already Exists!$"));
    Shell("xdotool key Return");
    ASSERT_TRUE(FocusWindow(FramePattern));
    TypeLines("quit\n");
    EXPECT_EQ(program.Finish(), 0) << program.output;
    EXPECT_TRUE(std::filesystem::exists(folder / "a.sav"));
}

// The lines of text the command window's pane shows whole: below the window's caption (the blue of
// an active window) and above its input line, the runs of pixel rows with ink in the pane's left
// half, but a run that the pane's top edge cuts.
int WholeTextLines() {
    const std::vector<int> frame = WindowGeometry(FramePattern);
    if (frame.size() != 4)
        return -1;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return -1;
    const std::vector<std::uint32_t> column =
        XScreenArea(display, frame[0] + frame[2] * 9 / 10, frame[1], 1, frame[3]);
    const auto blue = [](std::uint32_t c) { return (c & 0xFF) > (c >> 16 & 0xFF) + 60; };
    int top = int(column.size()) - 1;
    while (top > 0 && !blue(column[std::size_t(top)]))
        --top;
    int bottom = ++top;
    while (bottom < int(column.size()) && column[std::size_t(bottom)] == 0xFFFFFF)
        ++bottom;
    const int width = frame[2] / 2;
    const std::vector<std::uint32_t> pane =
        XScreenArea(display, frame[0] + 10, frame[1] + top, width, std::max(bottom - top, 1));
    XCloseDisplay(display);
    const auto ink = [&](int row) {
        const auto first = pane.begin() + std::ptrdiff_t(row) * width;
        return std::any_of(first, first + width, [](std::uint32_t c) { return c != 0xFFFFFF; });
    };
    int lines = 0;
    for (int row = 0; row < bottom - top; ++row)
        lines += ink(row) && row > 0 && !ink(row - 1);
    return lines;
}

// The lines of the first page of the listing the line after the position starts: from its heading
// to the prompt (the next page repeats the heading's last two lines; ESC at the prompt ends it).
int FirstPageLines(const std::string &log, std::size_t from) {
    std::istringstream rest(log.substr(log.find("Ball Positions ...\n", from)));
    int lines = 0;
    for (std::string line; std::getline(rest, line) && line.rfind("Grn3D>", 0) != 0; ++lines)
        if (lines > 2 && line.rfind("    ID ", 0) == 0)
            break;
    return lines;
}

} // namespace

// A long listing typed in the command window stops at its first page with the page's heading and
// lines on the screen above the page prompt: a page is as many lines as the window shows whole, and
// more once the window is made taller. A page length the user sets is kept whatever the window.
TEST_F(CommandWindowX11, ALongListingIsPagedAsTheWindowShowsItFromItsHeading) {
    std::ofstream start(folder / "start.dat");
    start << "set logfile run\nset log on\n";
    for (int id = 1; id <= 40; ++id)
        start << "ball id " << id << " x " << id << " y 0 z 0 rad 0.4\n";
    start.close();
    Grn3dRun program(config, folder, "start.dat");
    ASSERT_TRUE(FocusWindow(FramePattern));
    const char *const placements[] = {"", "set mainwin position 0 0.5 size 1 0.5\n",
                                      "set pagelen 30\nset mainwin position 0 0.75 size 1 0.25\n"};
    std::vector<int> shown;
    for (const char *placement : placements) {
        TypeLines(std::string(placement) + "print balls position\n");
        // The log has the page before the window: once it stands still, the prompt waits.
        std::string log;
        for (int i = 0; i < 120; ++i) {
            usleep(500000);
            const std::string now = Read("run.log");
            if (now == log && Count(now, "Ball Positions ...") == shown.size() + 1)
                break;
            log = now;
        }
        shown.push_back(WholeTextLines());
        Shell("xdotool key Escape");
        ASSERT_TRUE(FocusWindow("^GRN3D Error!$"));
        Shell("xdotool key Return");
        ASSERT_TRUE(FocusWindow(FramePattern));
    }
    TypeLines("quit\n");
    EXPECT_EQ(program.Finish(), 0) << program.output;
    const std::string log = Read("run.log");
    std::vector<int> pages;
    for (std::size_t at = log.find("Grn3D>print balls position"); at != std::string::npos;
         at = log.find("Grn3D>print balls position", at + 1))
        pages.push_back(FirstPageLines(log, at));
    ASSERT_EQ(pages.size(), 3u) << log;
    for (std::size_t i = 0; i < 2; ++i) {
        // The page and its prompt, and at most the line above, which the window may show whole too.
        EXPECT_LE(pages[i] + 1, shown[i]) << i << "\n" << log;
        EXPECT_GE(pages[i] + 2, shown[i]) << i << "\n" << log;
    }
    EXPECT_GT(pages[1], pages[0]) << log;
    EXPECT_EQ(pages[2], 29) << log;
    EXPECT_LT(shown[2], 29);
}
