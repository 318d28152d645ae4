#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

// "config" and "build" run in grn3d.
namespace {

ProgramResult Run3d(const std::string &input) {
    return RunProgram({.program = GRN3D_PATH, .input = input + "quit\n"});
}

// The answer to the line's last occurrence.
Lines LastAnswer(const Lines &out, const std::string &line) {
    const auto last = std::find(out.rbegin(), out.rend(), line);
    if (last == out.rend())
        return {"<no line " + line + ">"};
    return Answer(Lines(last.base() - 1, out.end()), line);
}

} // namespace

// The modes stay switched on through "new": the commands that need them no longer refuse.
TEST(ConfigBuildCommandTest, ConfigurationModesSurviveNew) {
    const ProgramResult result = Run3d("model load nosuch\nfluid\nconfig\nconfig cppuwc mpi fluid bogus\n"
                                       "config cppudm\nnew\nfluid\nmodel load nosuch\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>model load nosuch"), Lines{"*** C++ UDM mode not available"});
    EXPECT_EQ(Answer(out, "Grn3D>fluid"), Lines{"*** CONFIG FLUID command not specified"});
    EXPECT_EQ(Answer(out, "Grn3D>config"), Lines{});
    EXPECT_EQ(Answer(out, "Grn3D>config cppuwc mpi fluid bogus"),
              (Lines{"--- Fluid mode activated", "*** Unrecognized parameter 4 (bogus)"}));
    EXPECT_NE(LastAnswer(out, "Grn3D>fluid"), Lines{"*** CONFIG FLUID command not specified"});
    const Lines load = LastAnswer(out, "Grn3D>model load nosuch");
    ASSERT_EQ(load.size(), 1u);
    EXPECT_NE(load[0], "*** C++ UDM mode not available");
}

// Without a brick model "set" takes only its keyword; the model "pbrick" leaves behind, empty,
// goes through a save and a restore, and "new" deletes it.
TEST(ConfigBuildCommandTest, AnEmptyBrickModelIsSavedAndRestored) {
    const ProgramResult result =
        Run3d("build set matrix 0 0 0\nbuild junk\nbuild pbrick\nsave b.sav\n"
              "new\nbuild set matrix 0 0 0\nrestore b.sav\nbuild set matrix 0 0 0\n");
    const Lines &out = result.outLines;
    const Lines noModel = {"*** Unrecognized parameter 2 (matrix)"};
    EXPECT_EQ(Answer(out, "Grn3D>build set matrix 0 0 0"), noModel);
    EXPECT_EQ(Answer(out, "Grn3D>build junk"), Lines{});
    const auto afterNew = std::find(out.begin(), out.end(), "Grn3D>new");
    EXPECT_EQ(Answer(Lines(afterNew, out.end()), "Grn3D>build set matrix 0 0 0"), noModel);
    EXPECT_EQ(LastAnswer(out, "Grn3D>build set matrix 0 0 0"),
              Lines{"*** Given index number(s) out of bounds"});
}
