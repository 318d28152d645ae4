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

} // namespace
