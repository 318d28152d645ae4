#include "tests/Installed.h"
#include "tests/e2e/RunProgram.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string FindOnPath(const std::string &name) {
    const char *path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (!folder.empty() && std::filesystem::exists(candidate))
            return candidate.string();
    }
    return "";
}

std::vector<std::string> Fields(const std::string &line) {
    std::stringstream in(line);
    std::vector<std::string> fields;
    for (std::string field; in >> field;)
        fields.push_back(field);
    return fields;
}

struct SettleRun {
    std::vector<std::vector<std::string>> phases;
    std::string physics;
    ProgramResult result;
};

// Runs settle.py with the arguments and picks the program's two phase lines and its physics line.
SettleRun RunSettle(const std::string &python, const std::string &program,
                    const std::vector<std::string> &arguments) {
    std::vector<std::string> argv = {SETTLE_SCRIPT, "--grn3d", GRN3D_PATH, "--grn2d", GRN2D_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    SettleRun run{
        {}, {}, RunProgram({.program = python, .arguments = argv, .timeout = std::chrono::seconds(20)})};
    for (const std::string &line : run.result.outLines) {
        const std::vector<std::string> fields = Fields(line);
        if (fields.size() == 9 && fields[0] == program)
            run.phases.push_back(fields);
        else if (line.rfind(program + "     after A: ke peak ", 0) == 0)
            run.physics = line;
    }
    return run;
}

} // namespace

// The settling benchmark's script on 1,000 balls and 100 steps a phase: it writes the command file,
// runs grn3d and prints its phase lines and the physics line.
TEST(SettleBenchTest, ScriptPrintsBothPhasesAndThePhysicsLine) {
    const std::string python = FindOnPath("python3");
    if (python.empty())
        GRN_NEEDS_INSTALLED("python3");
    const SettleRun run =
        RunSettle(python, "grn3d",
                  {"--nx", "10", "--ny", "10", "--nz", "10", "--nA", "100", "--nB", "100", "--sample", "50"});
    ASSERT_EQ(run.result.exitCode, 0) << run.result.out << run.result.err;
    const auto &phases = run.phases;
    const std::string &physics = run.physics;
    ASSERT_EQ(phases.size(), 2u) << run.result.out;
    for (size_t i = 0; i < phases.size(); ++i) {
        EXPECT_EQ(phases[i][1], i == 0 ? "A" : "B");
        EXPECT_EQ(phases[i][2], "1000");
        EXPECT_EQ(phases[i][3], "100");
        EXPECT_GT(std::stod(phases[i][5]), 0.0) << "ball-steps per second";
    }
    // The lattice's bottom layer falls 0.2 mm before it touches: after 100 steps there are no contacts
    // and the balls have only just started to fall.
    EXPECT_EQ(phases[0][6], "0.00");
    EXPECT_NE(physics.find("contacts/ball 0.00, bed height 2"), std::string::npos) << physics;
}

// The plane's form: 400 disks generated over the lower part of a box of line walls, 2,000 steps (0.01 s)
// of falling and 100 of the bed. Still in free fall, the disks carry 400 m (g t)^2 / 2 = 2.016e-5 J,
// and twice their mean height is the generation region's height, 74.8 mm.
TEST(SettleBenchTest, PlaneScriptGeneratesDisksAndTimesThem) {
    const std::string python = FindOnPath("python3");
    if (python.empty())
        GRN_NEEDS_INSTALLED("python3");
    const SettleRun run =
        RunSettle(python, "grn2d",
                  {"--plane", "--nx", "20", "--ny", "20", "--nA", "2000", "--nB", "100", "--sample", "1000"});
    ASSERT_EQ(run.result.exitCode, 0) << run.result.out << run.result.err;
    ASSERT_EQ(run.phases.size(), 2u) << run.result.out;
    EXPECT_EQ(run.phases[0][3], "2000");
    EXPECT_EQ(run.phases[1][3], "100");
    for (const auto &phase : run.phases) {
        EXPECT_EQ(phase[2], "400");
        EXPECT_GT(std::stod(phase[5]), 0.0) << "disk-steps per second";
    }
    double peak = 0.0, end = 0.0, contacts = 0.0, height = 0.0;
    ASSERT_EQ(std::sscanf(run.physics.c_str(),
                          "grn2d after A: ke peak %lf J, ke end %lf J, drop %*s (at rest: NO), contacts/ball "
                          "%lf, bed height %lf mm",
                          &peak, &end, &contacts, &height),
              4)
        << run.physics;
    EXPECT_NEAR(end, 2.016e-5, 0.01 * 2.016e-5) << run.physics;
    EXPECT_NEAR(height, 74.8, 1.5) << run.physics;
}
