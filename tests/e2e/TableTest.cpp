/*
 * Checks grn3d's tables from the outside: filled by command or by a DURV assignment, read by DURV,
 * listed, saved and restored. The first test passes its script as a file named on the command
 * line, the second as input. Both then compare whole answers or single lines of the output, with
 * the full output as the failure message.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Tables filled by command and from DURV, read back by DURV and listed.
TEST(TableTest, TablesFromCommandsAndDurv) {
    // Table 1 holds (0, 0), (1, 10) and (2, 20). Reading it at 0.5 interpolates to 5; -5 and 7 lie
    // outside the points and give the end values 0 and 20. The assignment to table(2, 3) creates
    // table 2 with the one point (3, 9), so its size is 1.
    const ProgramResult r = RunProgram({.program = GRN3D_PATH,
                                        .arguments = {"s7.dat", "quit"},
                                        .files = {{"s7.dat", "table 1 0 0 1 10 2 20\n"
                                                             "define t_q\n"
                                                             "t_a = table(1, 0.5)\n"
                                                             "t_b = table(1, -5)\n"
                                                             "t_c = table(1, 7)\n"
                                                             "table(2, 3) = 9\n"
                                                             "t_n = table_size(2)\n"
                                                             "end\n"
                                                             "t_q\n"
                                                             "print t_a\n"
                                                             "print t_b\n"
                                                             "print t_c\n"
                                                             "print t_n\n"
                                                             "print table\n"
                                                             "print table 1\n"}}});
    ASSERT_FALSE(r.timedOut);
    for (const char *line :
         {"t_a = 5.000000000000e+00", "t_b = 0.000000000000e+00", "t_c = 2.000000000000e+01", "t_n = 1"})
        EXPECT_TRUE(Contains(r.outLines, line)) << line << "\n" << r.out;
    EXPECT_EQ(Answer(r.outLines, "Grn3D>print table"),
              (Lines{"List of Tables ...",
                     "Table Name           Entries  Minimum X   Minimum Y   Maximum X   Maximum Y",
                     "----- -------------- ------- ----------- ----------- ----------- -----------",
                     "    1 UnNamed              3   0.000e+00   0.000e+00   2.000e+00   2.000e+01",
                     "    2 UnNamed              1   3.000e+00   9.000e+00   3.000e+00   9.000e+00"}))
        << r.out;
    // Entry 3 carries a star here; the table in the next test, which no DURV function reads, is
    // listed without one.
    EXPECT_EQ(Answer(r.outLines, "Grn3D>print table 1"),
              (Lines{"Table 1\\UnNamed", " Entry        X            Y", " -----  ------------  ------------",
                     "     1        0.0000        0.0000", "     2        1.0000       10.0000",
                     "*    3        2.0000       20.0000"}))
        << r.out;
    // The second argument, quit, ends the program after the file has run.
    EXPECT_EQ(r.exitCode, 0);
}

// The points go in as x = 2, 0, 1 and must be listed by rising x. Since new comes between save and
// restore, the listing that follows can only show what the file held.
TEST(TableTest, TablesSurviveSaveAndRestoreAndErrorsAreReported) {
    const ProgramResult r = RunProgram({.program = GRN3D_PATH,
                                        .input = "table curve insert 2 20 0 0 1 10\n"
                                                 "save t.sav\n"
                                                 "new\n"
                                                 "print table\n"
                                                 "restore t.sav\n"
                                                 "print table curve\n"
                                                 "print table 5\n"
                                                 "print table other\n"
                                                 "table 2 1 x\n"});
    EXPECT_EQ(Answer(r.outLines, "Grn3D>print table curve"),
              (Lines{"Table 1\\curve", " Entry        X            Y", " -----  ------------  ------------",
                     "     1        0.0000        0.0000", "     2        1.0000       10.0000",
                     "     3        2.0000       20.0000"}))
        << r.out;
    // A table asked for by number and one asked for by name have different messages, the name in
    // quotes.
    EXPECT_TRUE(Contains(r.outLines, "*** Table 5 not found")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "*** Table 'other' not found")) << r.out;
    // Parameters are counted after the command word: 2 is the first, 1 the second and x the third.
    EXPECT_TRUE(Contains(r.outLines, "*** Bad conversion parameter 3 (x)")) << r.out;
}
