#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/e2e/SaveRestoreCheck.h"

#include <gtest/gtest.h>

#include <string>

// The program registers no general-ball type: every type word is unknown.
TEST(GeneralBallRunTest, WithoutRegisteredTypesEveryTypeIsRefused) {
    const ProgramResult result = RunProgram(
        {.program = GRN3D_PATH, .input = "ball type cube id 4 x 1 density 2\nball type\nball t x\n"});
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>ball type cube id 4 x 1 density 2"),
              Lines{"*** Unrecognized parameter 2 (cube)"});
    EXPECT_EQ(Answer(out, "Grn3D>ball type"), Lines{"*** Missing parameter 2"});
    EXPECT_EQ(Answer(out, "Grn3D>ball t x"), Lines{"*** Unrecognized parameter 2 (x)"});
}

namespace {

// A ball and two cubes of the user build's general-ball type.
const char *const Cubes = "ball id 1 x 0 y 0 z 0 rad 1 density 1000\n"
                          "ball type cube id 3 x 1 y 2 z 3 density 2 side 0.5\nball type cube id 7 side 2\n";

} // namespace

// The general balls are saved with the ball list and come back in another run of the program: each
// cube with its place, density and side (the BALL command edits the restored object), and a new cube
// takes the id after the largest. A build without the type refuses the file and keeps its model.
TEST(GeneralBallRunTest, GeneralBallsComeBackFromASaveFile) {
    const ProgramResult saved =
        RunProgram({.program = GRN3D_UWC_PATH, .input = std::string(Cubes) + "save g.sav\n"});
    ASSERT_EQ(saved.exitCode, 0) << saved.out;
    const ProgramResult restored =
        RunProgram({.program = GRN3D_UWC_PATH,
                    .input = "restore g.sav\nball type cube id 3\nball type cube id 7\nball type cube\n",
                    .files = {{"g.sav", saved.FileText("g.sav")}}});
    const Lines &out = restored.outLines;
    EXPECT_FALSE(AnyErrorLine(out)) << restored.out;
    EXPECT_EQ(Answer(out, "Grn3D>ball type cube id 3"), Lines{"cube 3 at 1 2 3 density 2 side 0.5"});
    EXPECT_EQ(Answer(out, "Grn3D>ball type cube id 7"), Lines{"cube 7 at 0 0 0 density 0 side 2"});
    EXPECT_EQ(Answer(out, "Grn3D>ball type cube"), Lines{"cube 8 at 0 0 0 density 0 side 1"});
    const ProgramResult refused = RunProgram({.program = GRN3D_PATH,
                                              .input = "ball id 9 x 5 rad 1\nrestore g.sav\nprint balls\n",
                                              .files = {{"g.sav", saved.FileText("g.sav")}}});
    EXPECT_EQ(Answer(refused.outLines, "Grn3D>restore g.sav").back(),
              "*** Unknown object type 7001 in General Ball List");
    EXPECT_EQ(Answer(refused.outLines, "Grn3D>print balls").at(3).substr(0, 6), "     9") << refused.out;
}

// A model with general balls saved half-way through a run, restored and run on ends as the run straight
// through, and the restored model saves again byte for byte.
TEST(GeneralBallRunTest, AModelWithGeneralBallsRestoredRunsOnAsIfUninterrupted) {
    ExpectRestoredRunEqualsUninterrupted(GRN3D_UWC_PATH,
                                         std::string(Cubes) + "ball id 2 x 2.5 y 0 z 0 rad 1 density 1000\n"
                                                              "property kn 1e6 xvelocity 1 range id 1\n",
                                         20);
}

// A general ball without an id took the highest id + 1, which past 2147483647 wrapped; one with an id
// below 0 was taken. Both are refused as the other objects' are.
TEST(GeneralBallRunTest, IdsNotAboveZeroOrPastTheLargestAreRefused) {
    const ProgramResult r = RunProgram({.program = GRN3D_UWC_PATH,
                                        .input = "ball type cube id -3 side 2\n"
                                                 "ball type cube id 2147483647 side 2\nball type cube\n"});
    EXPECT_EQ(Answer(r.outLines, "Grn3D>ball type cube id -3 side 2"),
              Lines{"*** ID number of zero not allowed"});
    EXPECT_EQ(Answer(r.outLines, "Grn3D>ball type cube"), Lines{"*** ID number past 2147483647 not allowed"});
}
