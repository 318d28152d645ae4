/*
 * Runs grn3d on short scripts and compares the history tables it prints line by line, blanks
 * included. Each test passes its commands as the program's input, then uses Answer to take the
 * output that follows one echoed command. The expected steps and values follow from the script
 * itself: the sampling interval, the number of cycles and the function defined at its start.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const std::string LimitsHeader1 =
    " ID  Name                           MinStep MaxStep  Min. Value   Max. Value";
const std::string LimitsHeader2 =
    "---- ------------------------------ ------- ------- ------------ ------------";

} // namespace

TEST(HistoryTest, HistoriesSampleWhileCyclingAndListTheirLimits) {
    // The first "zero" on the history line gets ID 1, and "id 7" numbers the second. Twenty cycles
    // at nstep 5 give samples at steps 5, 10, 15 and 20, hence MinStep 5 and MaxStep 20.
    const ProgramResult result = RunProgram({.program = GRN3D_PATH,
                                             .input = "define zero\nzero = 0\nend\n"
                                                      "history zero id 7 zero nstep 5\n"
                                                      "cycle 20\n"
                                                      "history limits\n"
                                                      "history bogus\n"
                                                      "history id 7 zero\n"
                                                      "hist purge rename 7 'Second one' range\n"
                                                      "print history\n"
                                                      "new\n"
                                                      "history limits\n"
                                                      "quit\n"});
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>history limits"),
              (Lines{LimitsHeader1, LimitsHeader2,
                     "   1 zero (DURV Function)                 5      20   0.0000e+00   0.0000e+00",
                     "   7 zero (DURV Function)                 5      20   0.0000e+00   0.0000e+00"}));
    EXPECT_EQ(Answer(out, "Grn3D>history bogus"), Lines{"*** Unrecognized parameter 1 (bogus)"});
    EXPECT_EQ(Answer(out, "Grn3D>history id 7 zero"), Lines{"*** History 7 already exists"});
    // The purge drops the samples and leaves the limits inverted: MinStep above MaxStep, and a
    // minimum of 1e20 above a maximum of -1e20. The new name goes to history 7 alone.
    EXPECT_EQ(Answer(out, "Grn3D>hist purge rename 7 'Second one' range"),
              (Lines{LimitsHeader1, LimitsHeader2,
                     "   1 zero (DURV Function)           1000000000       0   1.0000e+20  -1.0000e+20",
                     "   7 Second one                     1000000000       0   1.0000e+20  -1.0000e+20"}));
    // The Position column stays blank in both rows, which end in the padding of the name; those
    // trailing blanks are compared too.
    EXPECT_EQ(Answer(out, "Grn3D>print history"),
              (Lines{" ID  Name                             Position",
                     "---- -------------------------------  --------------------------------------",
                     "   1 zero (DURV Function)          ", "   7 Second one                    "}));
    // "new" deletes every history.
    const auto afterNew = std::find(out.begin(), out.end(), "Grn3D>new");
    ASSERT_NE(afterNew, out.end());
    // The script asks for the limits twice and Answer finds the first table, so this search starts
    // at the echo of "new".
    EXPECT_EQ(Answer(Lines(afterNew, out.end()), "Grn3D>history limits"),
              (Lines{LimitsHeader1, LimitsHeader2}));
}

TEST(HistoryTest, SavedHistoriesGoOnSamplingAfterARestore) {
    const ProgramResult result = RunProgram({.program = GRN3D_PATH,
                                             .input = "define zero\nzero = 0\nend\n"
                                                      "history zero nstep 5\n"
                                                      "cycle 20\n"
                                                      "save h.sav\n"
                                                      "new\n"
                                                      "restore h.sav\n"
                                                      "cycle 5\n"
                                                      "history limits\n"
                                                      "quit\n"});
    // MinStep 5 comes from a sample taken before the save, MaxStep 25 from the 20 saved steps plus
    // the 5 cycled after the restore.
    EXPECT_EQ(Answer(result.outLines, "Grn3D>history limits"),
              (Lines{LimitsHeader1, LimitsHeader2,
                     "   1 zero (DURV Function)                 5      25   0.0000e+00   0.0000e+00"}));
    EXPECT_EQ(result.exitCode, 0);
}

TEST(HistoryTest, AFunctionHistoryRunsTheFunctionAtEverySample) {
    // The function returns its own call count, so the limits tell how often it ran: 1 to 3 at
    // steps 5, 10 and 15, then 4 at step 20. The history of "calls" is added after step 15, so its
    // one sample is at step 20, where it reads the count already raised to 4.
    const ProgramResult result =
        RunProgram({.program = GRN3D_PATH,
                    .input = "define counter\ncalls = calls + 1\ncounter = calls\nend\n"
                             "history counter nstep 5\n"
                             "cycle 15\n"
                             "history calls\n"
                             "cycle 5\n"
                             "history limits\n"
                             "quit\n"});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>history limits"),
              (Lines{LimitsHeader1, LimitsHeader2,
                     "   1 counter (DURV Function)              5      20   1.0000e+00   4.0000e+00",
                     "   2 calls (DURV Symbol)                 20      20   4.0000e+00   4.0000e+00"}));
}
