#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

ProgramResult Run3d(const std::string &input) { return RunProgram({.program = GRN3D_PATH, .input = input}); }

// Three balls bonded at 120 degrees about ball 1, with a bending pair on ball 1 once a force pass
// has given the contacts their normals, set in motion.
const char *const BentChain = "ball id 1 x 0 y 0 z 0 radius 1 density 1000\n"
                              "ball id 2 x 2 y 0 z 0 radius 1 density 1000\n"
                              "ball id 3 x -1 y 1.7320508 z 0 radius 1 density 1000\n"
                              "property kn 1e6 ks 1e6\n"
                              "property n_bond 1e5 s_bond 1e5\n"
                              "cycle 1\n"
                              "property bending 0\n"
                              "property bending 0.5\n"
                              "property yvelocity 0.01 range id 2\n"
                              "property xvelocity -0.01 range id 3\n";

} // namespace

TEST(BendingRunTest, PairsAreMadeCountedAndDroppedWithTheirBond) {
    const ProgramResult result = Run3d(std::string(BentChain) + "property bending 0.7 range id 1\n"
                                                                "property n_bond 0 range id 1 2\n"
                                                                "cycle 1\n"
                                                                "property bending 0.5 range id 1\n");
    const Lines &out = result.outLines;
    EXPECT_FALSE(AnyErrorLine(out)) << result.out;
    EXPECT_EQ(AnswerAt(out, "Grn3D>property bending 0", 0).at(0), "--- bending modified in 0 balls");
    // Only ball 1 has two bonded contacts; a second value re-weights its pair.
    EXPECT_EQ(AnswerAt(out, "Grn3D>property bending 0.5", 0).at(0), "--- bending modified in 1 balls");
    EXPECT_EQ(AnswerAt(out, "Grn3D>property bending 0.7 range id 1", 0).at(0),
              "--- bending modified in 1 balls");
    // After a step without the bond the pair is gone, and one bonded contact makes none.
    EXPECT_EQ(AnswerAt(out, "Grn3D>property bending 0.5 range id 1", 0).at(0),
              "--- bending modified in 0 balls");
}

// The fused motion walk and the two walks taken when a durvcall may run give the same figures with
// bending forces acting; saving half way and restoring gives the run that went on.
TEST(BendingRunTest, PathsAndRestoreGiveTheSameRun) {
    const std::string listings = "print balls velocity\nprint balls force\n";
    const std::string run = std::string(BentChain) + "cycle 20\nsave a\ncycle 20\n" + listings +
                            "restore a\ncycle 20\n" + listings;
    const ProgramResult fused = Run3d(run);
    const ProgramResult walks = Run3d("define f_none\nv_none = 1\nend\nset durvcall 0 f_none\n" + run);
    EXPECT_FALSE(AnyErrorLine(fused.outLines)) << fused.out;
    const Lines figures = Figures(fused.outLines, "Grn3D>cycle 20");
    EXPECT_GT(figures.size(), 30u);
    EXPECT_EQ(Figures(walks.outLines, "Grn3D>cycle 20"), figures);
    for (const char *listing : {"Grn3D>print balls velocity", "Grn3D>print balls force"}) {
        const Lines first = AnswerAt(fused.outLines, listing, 0);
        EXPECT_EQ(first.size(), 6u) << listing;
        EXPECT_EQ(AnswerAt(fused.outLines, listing, 1), first) << listing;
    }
}
