#include "tests/automation/AutomationTestClient.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// grnclient, the command-line client, against a grn3d started with "-embedding".
using namespace automation_test;

namespace {

// Runs the client once the server's socket is there, as a user would.
ProgramResult RunClient(const std::string &socketPath, const std::string &lines, bool plot = false) {
    const auto end = std::chrono::steady_clock::now() + Patience;
    while (!std::filesystem::exists(socketPath) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(20ms);
    std::vector<std::string> arguments{socketPath};
    if (plot)
        arguments.insert(arguments.begin(), "-plot");
    return RunProgram({.program = GRNCLIENT_PATH, .arguments = arguments, .input = lines});
}

} // namespace

// The server serves one client after another and never reads its own standard input, whose "quit"
// would end it: the model one client made is there for the next, and a client's "quit" ends it.
TEST(CommandLineClient, ClientsComeOneAfterAnother) {
    ServerProcess server(GRN3D_PATH, {"-embedding"}, "print balls\nquit\n");
    const ProgramResult first =
        RunClient(server.SocketPath(), "ball id 1 x 0 y 0 z 0 radius 1 density 1000\n\nprint balls\nxyz\n");
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.out.find("Grn3D>print balls\nBall Information...\n"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("     1  Linear"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("Grn3D>xyz\n*** Bad command (xyz)\n"), std::string::npos) << first.out;
    const ProgramResult second = RunClient(server.SocketPath(), "print balls\n");
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.out.find("Grn3D>print balls\nBall Information...\n"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("     1  Linear"), std::string::npos) << second.out;
    const ProgramResult last = RunClient(server.SocketPath(), "quit\n");
    EXPECT_EQ(last.exitCode, 0) << last.err;
    EXPECT_EQ(server.WaitForExit(), 0);
    EXPECT_EQ(server.Output().find("Ball Information"), std::string::npos)
        << "the server read its standard input: " << server.Output();
}

// A server that accepts the connection and says nothing (here one the shell stopped) is no server:
// the client says so within a few seconds and fails; once the server goes on, it answers again.
TEST(CommandLineClient, SaysSoWhenTheServerDoesNotAnswer) {
    ServerProcess server(GRN3D_PATH, {"-embedding"});
    const auto listening = std::chrono::steady_clock::now() + Patience;
    while (!std::filesystem::exists(server.SocketPath()) && std::chrono::steady_clock::now() < listening)
        std::this_thread::sleep_for(20ms);
    server.Suspend();
    const auto start = std::chrono::steady_clock::now();
    const ProgramResult silent = RunProgram({.program = GRNCLIENT_PATH,
                                             .arguments = {server.SocketPath()},
                                             .input = "print balls\n",
                                             .timeout = std::chrono::seconds(30)});
    const auto waited = std::chrono::steady_clock::now() - start;
    server.Resume();
    EXPECT_FALSE(silent.timedOut);
    EXPECT_EQ(silent.exitCode, 1);
    EXPECT_EQ(silent.err, "grnclient: no server answers at " + server.SocketPath() + "\n");
    EXPECT_LT(waited, std::chrono::seconds(15));
    const ProgramResult again =
        RunClient(server.SocketPath(), "ball id 1 x 0 y 0 z 0 radius 1\nprint balls\nquit\n");
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.out.find("     1  Linear"), std::string::npos) << again.out;
    EXPECT_EQ(server.WaitForExit(), 0);
}

TEST(CommandLineClient, EndsWithTheServersQuitAndFailsWithoutAServer) {
    ServerProcess server(GRN3D_PATH, {"-embedding"});
    const ProgramResult client = RunClient(server.SocketPath(), "quit\nprint balls\n");
    EXPECT_EQ(client.exitCode, 0) << client.err;
    EXPECT_EQ(server.WaitForExit(), 0);

    const ProgramResult alone =
        RunProgram({.program = GRNCLIENT_PATH, .arguments = {server.Folder() + "/none.sock"}, .input = ""});
    EXPECT_EQ(alone.exitCode, 1);
    EXPECT_NE(alone.err.find("grnclient: no server answers at"), std::string::npos) << alone.err;

    const ServerProcess other(GRN3D_PATH, {"-embedding"});
    const ProgramResult refused = RunClient(other.SocketPath(), std::string(1024, 'x') + "\nquit\n");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("grnclient: line refused (0x80070057)"), std::string::npos) << refused.err;
}

// With "-plot" the client receives the views the program redraws: the pictures of their items
// (here the filled circle of a DURV function), then each view's header.
TEST(CommandLineClient, APlotCallbackReceivesTheRedrawnView) {
    ServerProcess server(GRN3D_PATH, {"-embedding"});
    const ProgramResult client =
        RunClient(server.SocketPath(),
                  "def pic\nplot_item\narray pt(3)\npt(1) = 5\npt(2) = 5\nx = fill_circle(pt, 1)\nend\n"
                  "plot add durv pic\nset plot bmp size 200 100\nset output pic.bmp\nplot hardcopy\nquit\n",
                  true);
    EXPECT_EQ(client.exitCode, 0) << client.err;
    const std::string sent =
        "plot filled circles 1.1 DURV function pic (1 records)\nplot view 1 GRN3D \"\"\n";
    EXPECT_NE(
        client.out.find("Grn3D>plot hardcopy\n--- Creating Windows BMP bitmap on file pic.bmp\n" + sent),
        std::string::npos)
        << client.out;
    EXPECT_EQ(server.WaitForExit(), 0);
}

// The model's plot items go to the client as their own pictures: balls as spheres with their ids,
// the cylinder wall, the contact of the two balls as the line of its ends, and the moving ball's
// velocity as the arrow's tail and head.
TEST(CommandLineClient, TheModelsPlotItemsReachThePlotCallback) {
    ServerProcess server(GRN3D_PATH, {"-embedding"});
    const ProgramResult client = RunClient(
        server.SocketPath(),
        "ball id 1 x 0 y 0 z 0 rad 1\nball id 2 x 1.99 y 0 z 0 rad 1\nprop kn 1e6 ks 1e6 dens 1000\n"
        "prop xvel 1 range id 1\ncycle 1\nwall type cylinder id 5 end1 0 0 -3 end2 0 0 3 rad 4 4\n"
        "plot add ball id on\nplot add wall\nplot add contact\nplot add velocity\n"
        "set plot bmp size 200 100\nset output pic.bmp\nplot hardcopy\nquit\n",
        true);
    EXPECT_EQ(client.exitCode, 0) << client.err;
    const std::string sent = "plot balls 1.1 Ball (2 records, flags 91)\n"
                             "plot cylinder walls 1.2 Wall (1 records, flags 89)\n"
                             "plot contact lines 1.3 Contact (2 records, flags 29)\n"
                             "plot arrows 1.4 Velocity (2 records, flags 29)\n"
                             "plot view 1 GRN3D \"\"\n";
    EXPECT_NE(client.out.find("--- Creating Windows BMP bitmap on file pic.bmp\n" + sent), std::string::npos)
        << client.out;
    EXPECT_EQ(server.WaitForExit(), 0);
}

// The axes item goes to the client as a picture of its own, with the item's record: the client
// draws the triad itself. Nothing is refused.
TEST(CommandLineClient, TheAxesItemReachesThePlotCallback) {
    ServerProcess server(GRN3D_PATH, {"-embedding"});
    const ProgramResult client =
        RunClient(server.SocketPath(),
                  "ball id 1 x 0 y 0 z 0 rad 1\nplot create 1\nplot add ball\nplot add axes\n"
                  "set plot postscript\nplot hardcopy file e1\nquit\n",
                  true);
    EXPECT_EQ(client.exitCode, 0) << client.err;
    EXPECT_NE(client.out.find("--- Grayscale PostScript output sent to file e1.ps\n"
                              "plot balls 2.1 Ball (1 records, flags 89)\n"
                              "plot axes 2.2 Axes (1 colours)\n"
                              "plot view 2 GRN3D \"\"\n"),
              std::string::npos)
        << client.out;
    EXPECT_EQ(client.out.find("failed to send"), std::string::npos) << client.out;
    EXPECT_EQ(server.WaitForExit(), 0);
}

// A view shown while a client drives the program returns at once, as in a batch run: no one sits at
// the screen to press the key that would close it.
TEST(CommandLineClient, PlotShowReturnsToTheClient) {
    ServerProcess server(GRN3D_PATH, {"-embedding"});
    const ProgramResult client = RunClient(
        server.SocketPath(),
        "ball id 1 x 0 y 0 z 0 rad 1\nplot create 1\nplot add ball\nplot show 1\nprint balls\nquit\n", true);
    EXPECT_FALSE(client.timedOut);
    EXPECT_EQ(client.exitCode, 0) << client.err;
    EXPECT_NE(client.out.find("Grn3D>plot show 1\n"), std::string::npos) << client.out;
    EXPECT_NE(client.out.find("Grn3D>print balls\nBall Information..."), std::string::npos) << client.out;
    EXPECT_EQ(server.WaitForExit(), 0);
}

// Ctrl+C in the client while the server cycles posts ESC: the cycle halts as at the command window,
// and the client goes on with its next line.
TEST(CommandLineClient, CtrlCStopsALongCycle) {
    ServerProcess server(GRN3D_PATH, {"-embedding"});
    const auto end = std::chrono::steady_clock::now() + Patience;
    while (!std::filesystem::exists(server.SocketPath()) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(20ms);
    ServerProcess client(GRNCLIENT_PATH, {server.SocketPath()},
                         "ball id 1 x 0 y 0 z 0 rad 1 dens 1000\nprop kn 1e6\ncycle 1000000000\n"
                         "print balls\nquit\n");
    ASSERT_TRUE(client.WaitForOutput("  step      of    total")) << client.Output();
    client.Interrupt();
    EXPECT_EQ(client.WaitForExit(), 0) << client.Output();
    const std::string out = client.Output();
    const std::size_t halted = out.find("*** ESC key pressed to halt\n");
    EXPECT_NE(halted, std::string::npos) << out;
    EXPECT_NE(out.find("Grn3D>print balls", halted), std::string::npos) << out;
    EXPECT_EQ(server.WaitForExit(), 0);
}
