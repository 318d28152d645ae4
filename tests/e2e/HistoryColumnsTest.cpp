/*
 * Checks how grn3d prints recorded histories as columns, writes them to tables and files, and
 * refuses bad selections. The three tests begin with the same script, which leaves four samples,
 * at steps 5, 10, 15 and 20, and none at step 0. As the values are the step or twice the step, an
 * expected number can be worked out from its row. The export commands follow the cycling, since
 * they read what was sampled by then.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Seven DURV histories (ids 1 to 7) sampled every 5 steps over 20 steps: odd ids the step, even
// ids twice the step.
const std::string SevenHistories = "define f1\nf1 = step\nend\n"
                                   "define f2\nf2 = step * 2\nend\n"
                                   "history f1 f2 f1 f2 f1 f2 f1 nstep 5\n"
                                   "cycle 20\n";

} // namespace

TEST(HistoryColumnsTest, DumpPrintsBlocksOfFiveColumnsAndHonoursBeginAndSkip) {
    // A negative id exports the history with its sign turned. "vs 1" puts history 1 in the first
    // column in place of the step. In the last command the x limits 10 and 15 are themselves
    // included, while steps 5 and 20 drop out.
    const ProgramResult result =
        RunProgram({.program = GRN3D_PATH,
                    .input = SevenHistories + "history dump 1 2 3 4 5 6 -7\n"
                                              "history dump 2 skip 2 begin 10 vs 1\n"
                                              "history dump 1 ymax 12 xmin 10 xmax 15\n"
                                              "quit\n"});
    const Lines &out = result.outLines;
    // Seven histories make a block of five and one of two, and both begin with the step column.
    // Headings are cut to 12 characters, and the "Rev" of a negated history counts towards them,
    // so less of its name remains. At step 10 the odd ids show 10, the even ones 20 and the
    // reversed one -10.
    EXPECT_EQ(Answer(out, "Grn3D>history dump 1 2 3 4 5 6 -7"),
              (Lines{"Step         1 f1 (DURV F 2 f2 (DURV F 3 f1 (DURV F 4 f2 (DURV F 5 f1 (DURV F ",
                     "------------ ------------ ------------ ------------ ------------ ------------ ",
                     "  5.0000e+00   5.0000e+00   1.0000e+01   5.0000e+00   1.0000e+01   5.0000e+00",
                     "  1.0000e+01   1.0000e+01   2.0000e+01   1.0000e+01   2.0000e+01   1.0000e+01",
                     "  1.5000e+01   1.5000e+01   3.0000e+01   1.5000e+01   3.0000e+01   1.5000e+01",
                     "  2.0000e+01   2.0000e+01   4.0000e+01   2.0000e+01   4.0000e+01   2.0000e+01",
                     "Step         6 f2 (DURV F Rev 7 f1 (DU ", "------------ ------------ ------------ ",
                     "  5.0000e+00   1.0000e+01  -5.0000e+00", "  1.0000e+01   2.0000e+01  -1.0000e+01",
                     "  1.5000e+01   3.0000e+01  -1.5000e+01", "  2.0000e+01   4.0000e+01  -2.0000e+01"}));
    // Samples counted from step 10: the 2nd and 4th of 10, 15, 20 are taken (there is no 4th).
    EXPECT_EQ(
        Answer(out, "Grn3D>history dump 2 skip 2 begin 10 vs 1"),
        (Lines{"1 f1 (DURV F 2 f2 (DURV F ", "------------ ------------ ", "  1.5000e+01   3.0000e+01"}));
    // Outside the y limits a value is blank; outside the x limits the sample is left out.
    EXPECT_EQ(Answer(out, "Grn3D>history dump 1 ymax 12 xmin 10 xmax 15"),
              (Lines{"Step         1 f1 (DURV F ", "------------ ------------ ", "  1.0000e+01   1.0000e+01",
                     "  1.5000e+01             "}));
    EXPECT_EQ(result.exitCode, 0);
}

TEST(HistoryColumnsTest, WriteFillsATableOrAFile) {
    // The two table commands differ in how they name their target: a number makes that table
    // without a title, a quoted name makes a titled table and leaves the number to the program.
    const ProgramResult result =
        RunProgram({.program = GRN3D_PATH,
                    .input = SevenHistories + "history write 2 table 5\n"
                                              "history write -1 table 'falling'\n"
                                              "print table\n"
                                              "print table 5\n"
                                              "history write 2 -3 begin 15 file out\n"
                                              "history write 2 end 5 file out.txt\n"
                                              "history write 2 end 5 file out.txt append\n"
                                              "quit\n"});
    const Lines &out = result.outLines;
    // The step becomes X and the history value Y, one entry per sample, so entry 3 is 15 and 30.
    EXPECT_EQ(Answer(out, "Grn3D>print table 5"),
              (Lines{"Table 5\\UnNamed", " Entry        X            Y", " -----  ------------  ------------",
                     "     1        5.0000       10.0000", "     2       10.0000       20.0000",
                     "     3       15.0000       30.0000", "     4       20.0000       40.0000"}));
    // The titled table got number 6, one above table 5, although 1 to 4 were not in use. After the
    // entry count come the smallest X and Y and then the largest ones: steps 5 to 20 and values
    // -20 to -5.
    EXPECT_TRUE(Contains(Answer(out, "Grn3D>print table"),
                         "    6 falling              4   5.000e+00  -2.000e+01   2.000e+01  -5.000e+00"));
    // A file name without an extension gets .his, while out.txt below keeps its own. "begin 15"
    // leaves the samples at 15 and 20.
    EXPECT_EQ(result.FileText("out.his"), "Step         2 f2 (DURV F Rev 3 f1 (DU \n"
                                          "------------ ------------ ------------ \n"
                                          "  1.5000e+01   3.0000e+01  -1.5000e+01\n"
                                          "  2.0000e+01   4.0000e+01  -2.0000e+01\n");
    const std::string shortBlock = "Step         2 f2 (DURV F \n"
                                   "------------ ------------ \n"
                                   "  5.0000e+00   1.0000e+01\n";
    // "end 5" leaves one sample. The appended block brings its two heading lines again, so the
    // file is the same text twice.
    EXPECT_EQ(result.FileText("out.txt"), shortBlock + shortBlock);
    EXPECT_FALSE(AnyErrorLine(out));
}

TEST(HistoryColumnsTest, BadSelectionsGiveTheirErrorLines) {
    // No command here may end the script, because the later answers are checked as well. The last
    // one, "print table", shows what the refused writes left behind.
    const ProgramResult result = RunProgram({.program = GRN3D_PATH,
                                             .input = SevenHistories + "history dump vs 0\n"
                                                                       "history dump -9\n"
                                                                       "history dump 1 skip many\n"
                                                                       "history dump 1 default\n"
                                                                       "history write\n"
                                                                       "history write file x\n"
                                                                       "history write 1 2 table 6\n"
                                                                       "history write 1 2\n"
                                                                       "print table\n"
                                                                       "quit\n"});
    const Lines &out = result.outLines;
    // The id after "vs" is looked up like a selected one, and ids start at 1.
    EXPECT_EQ(Answer(out, "Grn3D>history dump vs 0"), Lines{"*** History 0 does not exist"});
    // The script makes seven histories, so 9 is unknown. The message repeats the id with the sign
    // it was given.
    EXPECT_EQ(Answer(out, "Grn3D>history dump -9"), Lines{"*** History -9 does not exist"});
    const Lines badNumber = Answer(out, "Grn3D>history dump 1 skip many");
    // Must hold before badNumber[0] is read. Of the message itself, just the rejected word is
    // checked.
    ASSERT_EQ(badNumber.size(), 1u);
    EXPECT_NE(badNumber[0].find("(many)"), std::string::npos) << badNumber[0];
    EXPECT_EQ(Answer(out, "Grn3D>history dump 1 default"), Lines{"*** Unrecognized parameter 3 (default)"});
    EXPECT_EQ(Answer(out, "Grn3D>history write"), Lines{"*** Missing parameter 2"});
    // Ids must come before the target, so "file" at position 2 is refused where an id is expected.
    EXPECT_EQ(Answer(out, "Grn3D>history write file x"), Lines{"*** Unrecognized parameter 2 (file)"});
    // A table has one Y column, unlike a file, which takes several histories side by side.
    EXPECT_EQ(Answer(out, "Grn3D>history write 1 2 table 6"),
              Lines{"*** May only write one history to a table"});
    // Counting from 0 at "history", the two ids are numbers 2 and 3, so the missing target would
    // be number 4.
    EXPECT_EQ(Answer(out, "Grn3D>history write 1 2"), Lines{"*** Missing parameter 4"});
    // UnNamed is the title a table made by number gets, as table 5 does in the test above. The
    // refusal must come before the table is made, or an empty one would be listed here.
    EXPECT_FALSE(Contains(Answer(out, "Grn3D>print table"), "    6 UnNamed")) << "no table was made";
}
