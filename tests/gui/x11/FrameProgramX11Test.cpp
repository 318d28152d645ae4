/*
 * Checks that the main frame's placement carries over from one run of the real program to the
 * next, with xdotool typing into it on an X display. StartAndType launches the program on the
 * fixture's config folder, reads the frame's geometry, types the commands and waits for the end.
 * The stored placement is a plain text file below that folder, so KeyText reads it after a run and
 * StoreKey prepares it before one. SetUp and TearDown remove the folder, so no test sees another's
 * placement.
 */
#include "tests/Installed.h"
#include "tests/gui/x11/ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// x, y, width and height of the window titled exactly "GRN3D 3.10 ", once it is mapped.
std::string FrameGeometry() {
    // The search waits for the window and the timeout ends that wait after 30 seconds; nothing is
    // then printed, so the result is an empty string that matches no expected geometry.
    const std::string found = Shell(
        "timeout 30 xdotool search --sync --onlyvisible --name '^GRN3D 3\\.10 $' getwindowgeometry --shell");
    std::istringstream lines(found);
    std::string line, geometry;
    while (std::getline(lines, line))
        if (line.rfind("X=", 0) == 0 || line.rfind("Y=", 0) == 0 || line.rfind("WIDTH=", 0) == 0 ||
            line.rfind("HEIGHT=", 0) == 0)
            geometry += line + " ";
    return geometry;
}

struct FrameProgramX11 : ::testing::Test {
    std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("grn3d-frame-" + std::to_string(getpid()));
    std::filesystem::path key = config / "tavrin" / "Software" / "Tavrin" / "GRN3D310";

    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GRN_NEEDS_INSTALLED("An X display (xvfb-run)");
        if (Shell("command -v xdotool").empty())
            GRN_NEEDS_INSTALLED("xdotool");
        std::filesystem::remove_all(config);
        std::filesystem::create_directories(config);
    }
    void TearDown() override { std::filesystem::remove_all(config); }

    std::string KeyText() const {
        std::ifstream in(key);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void StoreKey(const std::string &text) {
        std::filesystem::create_directories(key.parent_path());
        std::ofstream(key) << text;
    }
    // The frame's geometry at start, then the lines typed into the command window.
    std::string StartAndType(const std::string &lines, int *exitCode = nullptr) {
        Grn3dRun program(config);
        const std::string geometry = FrameGeometry();
        const testing::AssertionResult focused = FocusWindow("^GRN3D 3\\.10 $");
        EXPECT_TRUE(focused);
        // An early return leaves exitCode as the caller set it, and the destructor of the run
        // kills the program.
        if (!focused)
            return geometry;
        TypeLines(lines);
        const int code = program.Finish();
        if (exitCode)
            *exitCode = code;
        return geometry;
    }
};

constexpr const char *Maximised = "X=0 Y=0 WIDTH=1024 HEIGHT=768 ";

} // namespace

TEST_F(FrameProgramX11, TheFramePlacementIsKeptFromOneRunToTheNext) {
    int code = -1;
    EXPECT_EQ(StartAndType("set framewin size 0.5 0.5 position 0.1 0.1\nquit\n", &code), Maximised);
    EXPECT_EQ(code, 0);
    // On the 1024 by 768 screen 0.1 gives 102.4 and 76.8, cut to 102 and 76; half the screen, 512
    // by 384, added to these gives the corner 614, 460.
    EXPECT_EQ(KeyText(), "X1=102\nY1=76\nX2=614\nY2=460\nMax=1\n");
    EXPECT_EQ(StartAndType("quit\n", &code), "X=102 Y=76 WIDTH=512 HEIGHT=384 ");
    EXPECT_EQ(code, 0);
}

TEST_F(FrameProgramX11, AMaximisedOrReversedStoredFrameStartsMaximised) {
    // The first text differs from a usable placement only in Max=3, the second has its right edge
    // 600 left of its left edge 700.
    for (const char *stored :
         {"X1=102\nY1=76\nX2=614\nY2=460\nMax=3\n", "X1=700\nY1=76\nX2=600\nY2=460\nMax=1\n"}) {
        StoreKey(stored);
        EXPECT_EQ(StartAndType("quit\n"), Maximised) << stored;
    }
}

// The warning goes to the command window, which the program shows until it ends.
TEST_F(FrameProgramX11, AStoreThatCannotBeWrittenStillLetsTheProgramEndWithZero) {
    // A folder with content stands where the key's file belongs, so the file can be neither opened
    // for writing nor replaced by a rename.
    std::filesystem::create_directories(key / ".values");
    int code = -1;
    EXPECT_EQ(StartAndType("quit\n", &code), Maximised);
    EXPECT_EQ(code, 0);
}
