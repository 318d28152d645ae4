#include "tests/Installed.h"
#include "tests/e2e/RunProgram.h"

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

} // namespace

// The settling benchmark's script on 1,000 balls and 100 steps a phase: it writes the command file,
// runs grn3d and prints its phase lines and the physics line.
TEST(SettleBenchTest, ScriptPrintsBothPhasesAndThePhysicsLine) {
    const std::string python = FindOnPath("python3");
    if (python.empty())
        GRN_NEEDS_INSTALLED("python3");
    const ProgramResult r =
        RunProgram({.program = python,
                    .arguments = {SETTLE_SCRIPT, "--grn3d", GRN3D_PATH, "--nx", "10", "--ny", "10", "--nz",
                                  "10", "--nA", "100", "--nB", "100", "--sample", "50"},
                    .timeout = std::chrono::seconds(20)});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::vector<std::vector<std::string>> phases;
    std::string physics;
    for (const std::string &line : r.outLines) {
        const std::vector<std::string> fields = Fields(line);
        if (fields.size() == 9 && fields[0] == "grn3d")
            phases.push_back(fields);
        else if (line.rfind("grn3d     after A: ke peak ", 0) == 0)
            physics = line;
    }
    ASSERT_EQ(phases.size(), 2u) << r.out;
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
