/*
 * Feeds one scripted session to grn2d and compares the text it prints with expected lines.
 * RunProgram runs the whole script first; each check then looks up the answer that follows an
 * echoed "Grn2D>" command. The session groups the disks, prints the groups, saves, clears and
 * restores the model, and only then selects and deletes by group, so the later answers depend on
 * what the save file kept. An expected row must match to the last space.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// GROUP and PRINT group of disks as a grn2d user types them.

namespace {

// Names are right-aligned in 20 columns and counts in 7. A group without an owner keeps that
// column blank, so its row has the same width.
const std::string Header1 = "               Group                Owner  Unique   Union";
const std::string Header2 = "-------------------- -------------------- ------- -------";
const std::string BallHeader1 = "    ID    Type                 Group  C_Index  FIX Spn       Radius";
const std::string BallHeader2 = "------  ------  --------------------  -------  --- ---  -----------";

} // namespace

// Nested groups of disks: counts, a range by group taking the groups below it, the owners of a
// restored model (a restore that lost them let "group delete" leave the groups below behind), and
// refused lines that change nothing.
TEST(PlaneGroupTest, NestedGroupsOfDisksAreCountedRestoredAndDeleted) {
    const ProgramResult r = RunProgram({.program = GRN2D_PATH,
                                        .input = "ball id 1 x 0 y 0 rad 1\n"
                                                 "ball id 2 x 3 rad 1\n"
                                                 "ball id 3 x 6 rad 0.05\n"
                                                 "ball id 4 x 20 rad 1\n"
                                                 "group sand range x 0 10\n"
                                                 "group fine owner sand range radius 0 0.1\n"
                                                 "group rocks range id 4\n"
                                                 "group stray words\n"
                                                 "group delete nothere\n"
                                                 "print group\n"
                                                 "save g.sav\n"
                                                 "new\n"
                                                 "restore g.sav\n"
                                                 "print ball range group sand not\n"
                                                 "group delete sand\n"
                                                 "print group\n"
                                                 "print ball\n"
                                                 "quit\n"});
    const Lines &out = r.outLines;
    // The range goes by centre and includes its bounds: disk 1 at x 0 counts although it reaches
    // to -1, and disk 4 at x 20 stays out.
    EXPECT_EQ(Answer(out, "Grn2D>group sand range x 0 10"), Lines{"--- 3 balls added to group sand"})
        << r.out;
    EXPECT_EQ(Answer(out, "Grn2D>group fine owner sand range radius 0 0.1"),
              Lines{"--- 1 balls added to group fine"});
    EXPECT_EQ(Answer(out, "Grn2D>group stray words"), Lines{"*** Unrecognized parameter 2 (words)"});
    EXPECT_EQ(Answer(out, "Grn2D>group delete nothere"), Lines{"*** Group nothere not found"});
    // Unique counts the disks directly in a group, Union adds those of the groups below: disk 3
    // moved on to fine, so sand has 2 of its own and 3 in all.
    EXPECT_EQ(Answer(out, "Grn2D>print group"),
              (Lines{Header1, Header2, "                sand                            2       3",
                     "                fine                 sand       1       1",
                     "               rocks                            1       1"}));
    EXPECT_EQ(Answer(out, "Grn2D>print ball range group sand not"),
              (Lines{"Ball Information...", BallHeader1, BallHeader2,
                     "     4  Linear                 rocks        0   --  -     1.000e+00  0"}))
        << "fine, below sand, is in sand's range after the restore";
    // Two disks of sand itself and one of fine.
    EXPECT_EQ(Answer(out, "Grn2D>group delete sand"),
              Lines{"--- 3 balls no longer have a group designation"});
    // "print group" is typed twice and Answer takes the first, so the search starts from the
    // delete command to reach the second table.
    const auto afterDelete = std::find(out.begin(), out.end(), "Grn2D>group delete sand");
    EXPECT_EQ(Answer(Lines(afterDelete, out.end()), "Grn2D>print group"),
              (Lines{Header1, Header2, "               rocks                            1       1"}));
    // The disks themselves survive the delete, with an empty group column; they are listed from
    // the last made to the first.
    EXPECT_EQ(Answer(out, "Grn2D>print ball"),
              (Lines{"Ball Information...", BallHeader1, BallHeader2,
                     "     4  Linear                 rocks        0   --  -     1.000e+00  0",
                     "     3  Linear                              0   --  -     5.000e-02  0",
                     "     2  Linear                              0   --  -     1.000e+00  0",
                     "     1  Linear                              0   --  -     1.000e+00  0"}));
    // The refused lines do not stop the script, yet they show in the exit code.
    EXPECT_EQ(r.exitCode, 1);
}
