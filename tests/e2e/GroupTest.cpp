/*
 * Feeds grn3d command scripts that build four balls and three groups, one nested in another, and
 * checks the lines printed after the echoed commands. Both tests start from the same balls and
 * groups and expect the same group table, the first to check the counts and the second to show
 * that refused commands left them alone. The scripts run in order within one process, so a query
 * sees the state left by the commands before it.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

const std::string Header1 = "               Group                Owner  Unique   Union";
const std::string Header2 = "-------------------- -------------------- ------- -------";
// The sand range takes balls 1, 2 and 3. Ball 3 then moves to fine, which leaves sand 2 of its own
// and 3 together with fine. Ball 4 is the one ball of rocks.
const Lines ThreeGroups = {Header1, Header2, "                sand                            2       3",
                           "                fine                 sand       1       1",
                           "               rocks                            1       1"};

// Ball 3 is the small one, so the radius range 0 to 0.1 finds just it, and ball 4 at x = 20 lies
// outside the x range 0 to 10. Coordinates left out come out as 0 in the position listing.
const std::string Balls = "ball id 1 x 0 y 0 z 0 rad 1\n"
                          "ball id 2 x 3 rad 1\n"
                          "ball id 3 x 6 rad 0.05\n"
                          "ball id 4 x 20 rad 1\n";

} // namespace

// Nested groups: counts of their own balls and of the balls below them, ranges by group, deletion
// of a group with its sub-groups, and the groups of a saved model.
TEST(GroupTest, NestedGroupsAreCountedSavedAndDeleted) {
    const ProgramResult r = RunProgram({.program = GRN3D_PATH,
                                        .input = Balls + "group sand range x 0 10\n"
                                                         "group fine owner sand range radius 0 0.1\n"
                                                         "group rocks range id 4\n"
                                                         "print group\n"
                                                         "print balls position range group sand\n"
                                                         "save g.sav\n"
                                                         "new\n"
                                                         "restore g.sav\n"
                                                         "print balls position range group sand not\n"
                                                         "group delete sand\n"
                                                         "print group\n"
                                                         "quit\n"});
    // Counted when the command runs, before fine takes ball 3 over; the table printed later shows
    // 2 for sand itself.
    EXPECT_TRUE(Contains(r.outLines, "--- 3 balls added to group sand")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "--- 1 balls added to group fine")) << r.out;
    EXPECT_EQ(Answer(r.outLines, "Grn3D>print group"), ThreeGroups);
    const auto positions = [](std::initializer_list<int> ids) {
        Lines lines = {"Ball Positions ...", "    ID            X           Y           Z",
                       "------  ----------- ----------- -----------"};
        // The empty first row makes the ball id the index, so positions({1, 2, 3}) picks the rows
        // of these balls.
        const char *const rows[] = {"", "     1 (  0.000e+00,  0.000e+00,  0.000e+00)",
                                    "     2 (  3.000e+00,  0.000e+00,  0.000e+00)",
                                    "     3 (  6.000e+00,  0.000e+00,  0.000e+00)",
                                    "     4 (  2.000e+01,  0.000e+00,  0.000e+00)"};
        for (int id : ids)
            lines.emplace_back(rows[id]);
        return lines;
    };
    // This query comes before the save. The one with "not" comes after "new" and "restore", so it
    // reads membership from the save file.
    EXPECT_EQ(Answer(r.outLines, "Grn3D>print balls position range group sand"), positions({1, 2, 3}))
        << "the balls of sand and of fine, which it owns";
    EXPECT_EQ(Answer(r.outLines, "Grn3D>print balls position range group sand not"), positions({4}))
        << "the restored groups hold the same balls";
    // Deleting sand takes fine along: balls 1 and 2 from sand and ball 3 from fine make 3.
    EXPECT_TRUE(Contains(r.outLines, "--- 3 balls no longer have a group designation")) << r.out;
    // "print group" is entered twice and the first echo was checked above. Cutting the output at
    // the delete command makes the search meet the second one.
    const auto afterDelete = std::find(r.outLines.begin(), r.outLines.end(), "Grn3D>group delete sand");
    EXPECT_EQ(Answer(Lines(afterDelete, r.outLines.end()), "Grn3D>print group"),
              (Lines{Header1, Header2, "               rocks                            1       1"}));
    EXPECT_EQ(r.exitCode, 0);
}

TEST(GroupTest, BadGroupCommandsChangeNothing) {
    const ProgramResult r = RunProgram({.program = GRN3D_PATH,
                                        .input = Balls + "group sand range x 0 10\n"
                                                         "group fine owner sand range radius 0 0.1\n"
                                                         "group rocks range id 4\n"
                                                         "group fine owner rocks range id 1\n"
                                                         "group pebbles owner gravel range id 1\n"
                                                         "group delete gravel\n"
                                                         "group sand x 0 5\n"
                                                         "print balls range group nothing\n"
                                                         "group fine ?\n"
                                                         "print group\n"
                                                         "quit\n"});
    // fine already belongs to sand, so naming another owner is refused instead of moving the
    // group.
    EXPECT_EQ(Answer(r.outLines, "Grn3D>group fine owner rocks range id 1"),
              Lines{"*** Group fine already exists with a different owner"});
    // An unknown owner is not created on the way, and neither is pebbles: both are missing from
    // the table at the end.
    EXPECT_EQ(Answer(r.outLines, "Grn3D>group pebbles owner gravel range id 1"),
              Lines{"*** Group gravel not found"});
    EXPECT_EQ(Answer(r.outLines, "Grn3D>group delete gravel"), Lines{"*** Group gravel not found"});
    // Parameters are counted from 0 at the command word: group is 0, sand 1 and x 2. In the same
    // way "nothing" is number 4 of the print command below.
    EXPECT_EQ(Answer(r.outLines, "Grn3D>group sand x 0 5"), Lines{"*** Unrecognized parameter 2 (x)"})
        << "a range needs its word \"range\"";
    EXPECT_EQ(Answer(r.outLines, "Grn3D>print balls range group nothing"),
              Lines{"*** Unrecognized parameter 4 (nothing)"});
    // The question mark asks for help and lists the keyword possible at this place; it is no
    // error.
    EXPECT_EQ(Answer(r.outLines, "Grn3D>group fine ?"), (Lines{"Checked against keywords...", "owner"}));
    // Equal to the table of the first test, so none of the commands after the three group
    // definitions had an effect.
    EXPECT_EQ(Answer(r.outLines, "Grn3D>print group"), ThreeGroups);
}
