/*
 * Types DURV definitions into Grn3D and checks the echoed lines, the mark under a syntax error and
 * the notice given when a function is defined again.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

ProgramResult Run3d(const std::string &input) { return RunProgram({.program = GRN3D_PATH, .input = input}); }

} // namespace

TEST(DurvDefineTest, FunctionsCompileAndErrorsMarkTheirColumn) {
    const ProgramResult r = Run3d("define f\n"
                                  "  x = 2 * 3\n"
                                  "end\n"
                                  "def g\n"
                                  "x = 2 * -3\n"
                                  "define f\n"
                                  "end\n"
                                  "quit\n");
    ASSERT_FALSE(r.timedOut);
    EXPECT_TRUE(Contains(r.outLines, "Grn3D>define f")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "   Def>  x = 2 * 3")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "   Def>x = 2 * -3")) << r.out;
    // The prompt "   Def>" takes 7 characters and "x = 2 " another 6, so 13 blanks put the mark
    // under the "*".
    EXPECT_TRUE(Contains(r.outLines, std::string(13, ' ') + "^")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "*** Bad syntax")) << r.out;
    // The definition of g ended at its error, so the next "define f" is taken as a command again.
    EXPECT_TRUE(Contains(r.outLines, "--- Redefining : deleting existing function ")) << r.out;
    EXPECT_FALSE(Contains(r.outLines, "*** Bad command (define)")) << r.out;
    EXPECT_EQ(r.exitCode, 1);
}
