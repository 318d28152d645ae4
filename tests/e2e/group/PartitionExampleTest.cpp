/*
 * Runs the shipped two-process example as a real group and checks it against a single process fed
 * the same model. The example texts are read from disk, handed to both programs as files, and the
 * master's output is then compared with the lone run's, figure by figure, and with fixed values.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

// examples/group/partition.dat run as its header says: process 1 from partition_client.dat, then
// the master, both from a folder that holds examples/; and the same model on one process.
namespace {

using namespace std::chrono_literals;

std::string Example(const std::string &name) {
    std::ifstream in(std::string(EXAMPLES_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

double Printed(const Lines &lines, const std::string &name) {
    const Lines answer = Answer(lines, "Grn3D>print " + name);
    // The answer must open with "name = "; for "floor" the number then starts at offset 5 + 3 = 8.
    // Otherwise the failure is recorded and 0.0 returned, so the test goes on to its other checks.
    if (answer.empty() || answer[0].rfind(name + " = ", 0) != 0) {
        ADD_FAILURE() << "no value of " << name;
        return 0.0;
    }
    return std::strtod(answer[0].c_str() + name.size() + 3, nullptr);
}

} // namespace

TEST(PartitionExampleTest, TwoProcessesComputeTheFiguresOfOne) {
    const std::string master = Example("group/partition.dat");
    const std::map<std::string, std::string> examples = {
        {"examples/group/partition.dat", master},
        {"examples/group/partition_client.dat", Example("group/partition_client.dat")}};
    ProgramResult client;
    // The client needs its own thread because both programs must be running at once to form the
    // group. It writes to client by reference, so nothing may read that before the join.
    std::thread clientRun([&] {
        client = RunProgram({.program = GRN3D_PATH,
                             .arguments = {"examples/group/partition_client.dat"},
                             .files = examples,
                             .timeout = 60s});
    });
    const ProgramResult group = RunProgram({.program = GRN3D_PATH,
                                            .arguments = {"examples/group/partition.dat", "quit"},
                                            .files = examples,
                                            .timeout = 60s});
    clientRun.join();
    EXPECT_EQ(group.exitCode, 0) << group.out;
    EXPECT_EQ(client.exitCode, 0) << client.out;
    EXPECT_FALSE(AnyErrorLine(group.outLines)) << group.out;
    EXPECT_FALSE(AnyErrorLine(client.outLines)) << client.out;
    EXPECT_EQ(Answer(group.outLines, "Grn3D>print image"),
              (Lines{"   ID      addr     image      proc", "   36         4         4         1",
                     "   26         3         3         1", "   16         2         2         1",
                     "    6         1         1         1"}));

    const std::string partitions = "set partitions 0.25\n";
    // The lone process gets only what follows the partitions line, which must stand in the example
    // exactly as spelled here, newline included.
    const ProgramResult one = RunProgram({.program = GRN3D_PATH,
                                          .input = master.substr(master.find(partitions) + partitions.size()),
                                          .timeout = 60s});
    EXPECT_EQ(one.exitCode, 0) << one.out;
    for (const char *figure : {"floor", "top"}) {
        const double alone = Printed(one.outLines, figure);
        // Dividing makes the tolerance relative, since floor is about 1.5e5 and top about 1.8.
        EXPECT_NEAR(Printed(group.outLines, figure) / alone, 1.0, 1e-9) << figure;
    }
    // Fixed values catch a change that shifts the group and the lone process alike, which the
    // ratios cannot show.
    EXPECT_NEAR(Printed(group.outLines, "floor"), 1.526814029645e+05, 1e-3);
    EXPECT_NEAR(Printed(group.outLines, "top"), 1.777097789555, 1e-9);
}
