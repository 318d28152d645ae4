#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <string>

// grn2d's histories of disks, walls and measurement circles as a user records them.

namespace {

ProgramResult Run2d(const std::string &input) {
    return RunProgram({.program = GRN2D_PATH, .input = input, .timeout = std::chrono::seconds(30)});
}

const std::string LimitsHeader =
    " ID  Name                           MinStep MaxStep  Min. Value   Max. Value";

} // namespace

// A free disk spinning at 2 rad/s (no damping, steps of 1e-3 s) turns by 2 t: 0.2 after 100 steps; a
// disk moving at 1.5 m/s along x is 0.15 further after them. The notices name the disks with their
// two-component centres; the words of space are refused; a deleted disk's history keeps sampling (0)
// without a position; the histories come back from a save file.
TEST(PlaneHistoryTest, DiskHistoriesRecordAngleAndPosition) {
    const ProgramResult r = Run2d("history ball xvelocity 1.0 2.0\n"
                                  "set disk 1\nset damp local 0\n"
                                  "ball id 1 x 0 y 0 rad 1 dens 1\nball id 2 x 5 y 0 rad 1 dens 1\n"
                                  "prop spin 2 range id 1\nprop xvelocity 1.5 range id 2\n"
                                  "history nstep 1\n"
                                  "history ball angle id 1\n"
                                  "history ball xposition 4 1\n"
                                  "history ball zposition id 1\n"
                                  "history ball spin id 3\n"
                                  "history measure e11 id 1\n"
                                  "set def_dt 1e-3\ncycle 100\nhistory limits\n"
                                  "define gone\nv_q = del_ball(find_ball(2))\nend\ngone\ncycle 1\n"
                                  "print history\n"
                                  "save h.sav\nnew\nrestore h.sav\nhistory limits\n");
    const Lines &out = r.outLines;
    EXPECT_EQ(Answer(out, "Grn2D>history ball xvelocity 1.0 2.0"), Lines{"*** No balls in model"}) << r.out;
    EXPECT_EQ(Answer(out, "Grn2D>history ball angle id 1"),
              Lines{"--- History of Angle at ball 1 (  0.000e+00,  0.000e+00)"});
    EXPECT_EQ(Answer(out, "Grn2D>history ball xposition 4 1"),
              Lines{"--- History of X-Position at ball 2 (  5.000e+00,  0.000e+00)"})
        << "the disk nearest to the point";
    EXPECT_EQ(Answer(out, "Grn2D>history ball zposition id 1"),
              Lines{"*** Unrecognized parameter 2 (zposition)"});
    EXPECT_EQ(Answer(out, "Grn2D>history ball spin id 3"), Lines{"*** Ball 3 not found"});
    EXPECT_EQ(Answer(out, "Grn2D>history measure e11 id 1"), Lines{"*** Measure 1 does not exist"})
        << "no circle 1";
    EXPECT_EQ(
        Answer(out, "Grn2D>history limits"),
        (Lines{LimitsHeader, "---- ------------------------------ ------- ------- ------------ ------------",
               "   1 Ball 1 Angle                         1     100   2.0000e-03   2.0000e-01",
               "   2 Ball 2 X-Position                    1     100   5.0015e+00   5.1500e+00"}));
    EXPECT_EQ(Answer(out, "Grn2D>print history"),
              (Lines{" ID  Name                             Position",
                     "---- -------------------------------  --------------------------------------",
                     "   1 Ball 1 Angle                   (  0.0000e+00,  0.0000e+00)",
                     "   2 Ball 2 X-Position             "}))
        << "disk 2 is gone";
    const Lines restored = AnswerAt(out, "Grn2D>history limits", 1);
    ASSERT_EQ(restored.size(), 4u);
    EXPECT_EQ(restored[2], "   1 Ball 1 Angle                         1     101   2.0000e-03   2.0200e-01");
    EXPECT_EQ(restored[3], "   2 Ball 2 X-Position                    1     101   0.0000e+00   5.1500e+00");
}

// The plane's wall quantities: a moment and the power, no force along z.
TEST(PlaneHistoryTest, WallHistoriesTakeThePlanesQuantities) {
    const ProgramResult r = Run2d("wall id 3 nodes -10 -10 10 -10\n"
                                  "history wall power id 3\nhistory wall moment id 3\n"
                                  "history wall zforce id 3\nhistory wall xforce\n");
    EXPECT_EQ(Answer(r.outLines, "Grn2D>history wall power id 3"), Lines{"History of Power at Wall 3"})
        << r.out;
    EXPECT_EQ(Answer(r.outLines, "Grn2D>history wall moment id 3"), Lines{"History of Moment at Wall 3"});
    EXPECT_EQ(Answer(r.outLines, "Grn2D>history wall zforce id 3"),
              Lines{"*** Unrecognized parameter 2 (zforce)"});
    EXPECT_EQ(Answer(r.outLines, "Grn2D>history wall xforce"), Lines{"*** Must specify wall ID number"});
}

// The line that places a disk's history is a notice: "set notice off" keeps it quiet.
TEST(PlaneHistoryTest, TheDiskHistorysPlaceIsANotice) {
    const ProgramResult r = Run2d("ball id 1 x 0 y 0 rad 1\nhistory ball angle id 1\n"
                                  "set notice off\nhistory ball spin id 1\n");
    EXPECT_EQ(Answer(r.outLines, "Grn2D>history ball angle id 1"),
              Lines{"--- History of Angle at ball 1 (  0.000e+00,  0.000e+00)"});
    EXPECT_EQ(Answer(r.outLines, "Grn2D>history ball spin id 1"), Lines{});
}
