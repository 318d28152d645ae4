/*
 * Checks how the main frame's rectangle and show state are kept in a small text file below the
 * fixture's store, and what a close request does to the frame and the program. The tests either
 * write that file by hand and read it through ReadFramePlacement, or move the frame on the
 * simulated desktop, save, and compare the whole text.
 */
#include "gui/frames/FramePlacement.h"
#include "kernel/app/Kernel.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/commands/Module.h"
#include "kernel/console/Console.h"
#include "kernel/process/ProcessChannel.h"
#include "tests/gui/GuiFixture.h"
#include "tests/kernel/FakeTerminal.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace ui;

namespace {

struct FramePlacementTest : GuiFixture {
    std::filesystem::path Key() const { return store / "Software" / "Tavrin" / ProgramKey(); }
    // A missing file and an empty one both read as the empty string, so a result of "" means only
    // that no placement was stored.
    std::string KeyText() const {
        std::ifstream in(Key());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void WriteKey(const std::string &text) {
        std::filesystem::create_directories(Key().parent_path());
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the next read.
        std::ofstream(Key()) << text;
    }
    static std::vector<int> Values(const FramePlacement &p) { return {p.left, p.top, p.right, p.bottom}; }
};

// The kernel the frame's closing ends the program through, without a model.
class BareKernel : public Kernel {
public:
    BareKernel() : Kernel(nullptr) {}
    void StartAutomation() override {}
    void StopAutomation() override {}
    int RegisterServer(Console *) override { return 0; }
    int UnregisterServer(Console *) override { return 0; }
};

} // namespace

TEST_F(FramePlacementTest, OnlyAStoredNormalRectangleIsUsed) {
    // The fixture's start made the key: nothing was stored yet.
    EXPECT_EQ(KeyText(), "");
    // Max must be 1 and all four corners must be present and fit an int; otherwise the result is
    // four zeros. 5000000000 is above the 32-bit maximum of 2147483647.
    const std::pair<const char *, std::vector<int>> cases[] = {
        {"X1=-8\nY1=10\nX2=500\nY2=400\nMax=1\n", {-8, 10, 500, 400}},
        {"X1=-8\nY1=10\nX2=500\nY2=400\nMax=3\n", {0, 0, 0, 0}},
        {"X1=-8\nY1=10\nX2=500\nMax=1\n", {0, 0, 0, 0}},
        {"X1=-8\nY1=ten\nX2=500\nY2=400\nMax=1\n", {0, 0, 0, 0}},
        {"X1=1\nY1=10\nX2=5000000000\nY2=400\nMax=1\n", {0, 0, 0, 0}},
    };
    for (const auto &[text, expected] : cases) {
        WriteKey(text);
        EXPECT_EQ(Values(ReadFramePlacement()), expected) << text;
    }
}

TEST_F(FramePlacementTest, SavingWritesTheOuterRectangleAndShowStateButNothingWhileMinimised) {
    const ui::WindowId frame = MainFrameWindow();
    // The frame starts maximised, so this stores Max=3, which ReadFramePlacement answers with
    // zeros. Moving the frame makes it normal, and the next save writes Max=1.
    SaveFramePlacement();
    EXPECT_EQ(KeyText(), "X1=0\nY1=0\nX2=1024\nY2=768\nMax=3\n");
    // MoveWindow takes a width and a height while the file holds corners: -8 + 508 = 500 and 10 +
    // 390 = 400.
    desktop.MoveWindow(frame, -8, 10, 508, 390);
    SaveFramePlacement();
    EXPECT_EQ(KeyText(), "X1=-8\nY1=10\nX2=500\nY2=400\nMax=1\n");
    desktop.ShowWindow(frame, SW_MINIMIZE);
    SaveFramePlacement();
    EXPECT_EQ(KeyText(), "X1=-8\nY1=10\nX2=500\nY2=400\nMax=1\n");
}

TEST_F(FramePlacementTest, AStoreThatCannotBeWrittenGivesAWarningLine) {
    std::filesystem::remove(Key());
    // A directory now stands where the file belongs, so it can't be opened for writing. The file
    // has to go first, as both need the same path.
    std::filesystem::create_directories(Key() / ".values");
    EXPECT_EQ(Values(ReadFramePlacement()), (std::vector<int>{0, 0, 0, 0}));
    FakeTerminal terminal;
    Console console(&terminal);
    SaveFramePlacementOrWarn(&console);
    EXPECT_EQ(terminal.output.substr(0, 4), "+++ ");
}

TEST_F(FramePlacementTest, ClosingTheFrameEndsTheProgramWithCodeZeroAfterSavingThePlacement) {
    const ui::WindowId frame = MainFrameWindow();
    desktop.MoveWindow(frame, 100, 50, 400, 300);
    auto close = [&] {
        BareKernel kernel;
        RegisterModule(manager);
        desktop.SendMessage(frame, WM_CLOSE, 0, 0);
        // Reached only if WM_CLOSE returns, so exit code 0 shows that the close itself ended the
        // program.
        std::exit(3);
    };
    EXPECT_EXIT(close(), ::testing::ExitedWithCode(0), "");
    // The close ran in a child process, so the file is what the parent can still check: 100 + 400
    // = 500 and 50 + 300 = 350.
    EXPECT_EQ(KeyText(), "X1=100\nY1=50\nX2=500\nY2=350\nMax=1\n");
}

TEST_F(FramePlacementTest, AClientOfPartitionModeKeepsItsFrame) {
    ProcessChannel &channel = ProcessChannel::Instance();
    channel.SetNumber(1);
    channel.SetActive(true);
    const ui::WindowId frame = MainFrameWindow();
    EXPECT_EQ(desktop.SendMessage(frame, WM_CLOSE, 0, 0), 0);
    // The channel is a shared instance, so its state is put back before the remaining checks.
    channel.SetActive(false);
    channel.SetNumber(-1);
    EXPECT_TRUE(desktop.IsWindow(frame));
    EXPECT_EQ(MainFrameWindow(), frame);
    EXPECT_EQ(KeyText(), "");
}
