/*
 * Runs grn2d on scripts that make measurement circles and checks what comes back by each route:
 * printed tables, save files, histories, DURV variables and plotted pixels. The text checks look
 * up the answer after an echoed command, the save checks compare file contents between separate
 * runs, and the plot checks measure coloured areas of a drawn picture. Expected numbers follow
 * from simple geometry or a prescribed velocity field, except for the settling disks, where an
 * uninterrupted run is the reference for a resumed one.
 */
#include "tests/e2e/ModelPicture.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <string>

// MEASURE and PRINT measure of measurement circles as a grn2d user types them, and their plot item.

namespace {

// The heading is printed again for every circle asked for, and two value rows follow it, so one
// circle's answer is five lines long.
const Lines ValuesHeader = {
    "                Coord.  Sliding                                  strain-",
    "   ID Porosity  number fraction          stress                   rate",
    "----- -------- ------- -------- ----------- -----------  ----------- -----------"};

// One OpenMP thread keeps the order of floating-point sums fixed, which the comparison of save
// files between runs relies on. The files argument maps names to contents, and it is how a save
// made by one run is handed to the next.
ProgramResult Run2d(const std::string &input, std::map<std::string, std::string> files = {}) {
    return RunProgram({.program = GRN2D_PATH,
                       .input = input,
                       .files = std::move(files),
                       .environment = {{"OMP_NUM_THREADS", "1"}},
                       .timeout = std::chrono::seconds(60)});
}

// Disks dropped into a box of line walls, with a circle over the lower ones.
const char *const SettlingDisks = "set grav 0 -10\n"
                                  "wall id 1 nodes -3 6 -3 0 3 0 3 6 kn 1e6 ks 1e6 friction 0.5\n"
                                  "ball id 1 x -2 y 1 rad 1\nball id 2 x 0 y 1.1 rad 1\n"
                                  "ball id 3 x 2 y 1 rad 1\nball id 4 x -1 y 2.9 rad 1\n"
                                  "ball id 5 x 1 y 3 rad 1\n"
                                  "prop kn 1e6 ks 1e6 friction 0.5 dens 1000\n"
                                  "measure id 1 x 0 y 1.5 radius 2\n";

} // namespace

TEST(PlaneMeasureTest, MeasureMakesCirclesAndPrintShowsThem) {
    // Disk 1 has its centre on the rim of circle 1, so only the part inside counts: porosity is 1
    // - 1.403066 / 12.566 = 0.8883. Circle 3 touches no disk and has porosity 1. No step is
    // cycled, so stresses and rates stay zero.
    const ProgramResult r = Run2d("ball id 1 x 2 y 0 rad 1\n"
                                  "measure id 1 x 0 y 0 radius 2\nmeasure id 2 Y 3\nmeasure id 0 x 1\n"
                                  "measure position (4,5) rad 0.5\nprint measure\nprint measure 7\n"
                                  "print measure 2\nprint measure 1 3\nquit\n");
    const Lines &out = r.outLines;
    EXPECT_EQ(Answer(out, "Grn2D>measure id 0 x 1"), Lines{"*** ID number of zero not allowed"}) << r.out;
    // What a line leaves out is zero, as the radius and x of circle 2 are. The circle made without
    // an id gets 3, so the refused line before it used up no number.
    EXPECT_EQ(
        Answer(out, "Grn2D>print measure"),
        (Lines{"  Measurement circles ...", "   ID      Radius  Position",
               "----- -----------  -----------------------", "    1   2.000e+00 (  0.000e+00,  0.000e+00)",
               "    2   0.000e+00 (  0.000e+00,  3.000e+00)",
               "    3   5.000e-01 (  4.000e+00,  5.000e+00)"}));
    EXPECT_EQ(Answer(out, "Grn2D>print measure 7"), Lines{"*** Measurement circle 7 does not exist"});
    // A circle of zero radius can be made and listed, but its values are refused, and only after
    // the heading is out.
    EXPECT_EQ(Answer(out, "Grn2D>print measure 2"),
              Concat({ValuesHeader, {"*** Bad radius of measurement-circle"}}));
    // The disk's lens with the circle: 1.403066 of 4π.
    EXPECT_EQ(Answer(out, "Grn2D>print measure 1 3"),
              Concat({ValuesHeader,
                      {"    1   0.8883   0.000   0.0000   0.000e+00   0.000e+00    0.000e+00   0.000e+00",
                       "                                  0.000e+00   0.000e+00    0.000e+00   0.000e+00"},
                      ValuesHeader,
                      {"    3   1.0000   0.000   0.0000   0.000e+00   0.000e+00    0.000e+00   0.000e+00",
                       "                                  0.000e+00   0.000e+00    0.000e+00   0.000e+00"}}));
}

// Saved half way, restored and run on, the circle's values and the save file are those of the run
// that went on without the save; the save file of a restored model is the file it was restored from.
TEST(PlaneMeasureTest, CirclesRunOnFromASaveFileAsIfUninterrupted) {
    // The reference run: 400 steps in one go, with the circle printed at step 200 as well as at
    // the end.
    const ProgramResult whole =
        Run2d(std::string(SettlingDisks) + "cycle 200\nprint measure 1\ncycle 200\nprint measure 1\n"
                                           "save whole.sav\nquit\n");
    // Checked before any comparison, since runs that were refused the same commands could agree
    // with each other and prove nothing.
    EXPECT_FALSE(AnyErrorLine(whole.outLines)) << whole.out;
    // Gives the same commands as the reference run up to step 200, the print included, and then
    // saves.
    const ProgramResult first =
        Run2d(std::string(SettlingDisks) + "cycle 200\nprint measure 1\nsave half.sav\nquit\n");
    // again.sav is written before any step is cycled, so it can be held against half.sav; the 200
    // steps after it bring the model to the reference run's step 400.
    const ProgramResult second = Run2d("restore half.sav\nsave again.sav\nprint measure\ncycle 200\n"
                                       "print measure 1\nsave whole.sav\nquit\n",
                                       {{"half.sav", first.FileText("half.sav")}});
    EXPECT_FALSE(AnyErrorLine(second.outLines)) << second.out;
    // The first 200 bytes of a save file are left out of the content comparisons. substr throws if
    // a file is shorter than that, so an empty save fails the test instead of comparing equal.
    const std::size_t header = 200;
    const std::string half = first.FileText("half.sav");
    // Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would print both files.
    EXPECT_TRUE(second.FileText("again.sav").substr(header) == half.substr(header));
    const std::string uninterrupted = whole.FileText("whole.sav");
    const std::string resumed = second.FileText("whole.sav");
    EXPECT_EQ(resumed.size(), uninterrupted.size());
    EXPECT_TRUE(resumed.substr(header) == uninterrupted.substr(header));
    EXPECT_EQ(
        Answer(second.outLines, "Grn2D>print measure"),
        (Lines{"  Measurement circles ...", "   ID      Radius  Position",
               "----- -----------  -----------------------", "    1   2.000e+00 (  0.000e+00,  1.500e+00)"}));
    // Occurrences count from 0, so 1 is the print at step 400.
    const Lines settled = AnswerAt(whole.outLines, "Grn2D>print measure 1", 1);
    EXPECT_EQ(Answer(second.outLines, "Grn2D>print measure 1"), settled);
    ASSERT_EQ(settled.size(), 5u);
    // If the values had stood still since step 200, the match with the resumed run would say
    // little about the steps after the restore.
    EXPECT_NE(settled, AnswerAt(whole.outLines, "Grn2D>print measure 1", 0)) << "the disks moved";
    EXPECT_LT(Column(settled[3], 4), 0.0) << "compressed: negative stress σ11";
}

// Three small disks in the velocity field v = (0.1 x + 0.2 y, 0.3 x + 0.4 y): the circle's strain
// rate is the field's gradient, read by histories and by DURV; the circle and a clump are named by
// DURV pointers that come back from a save file.
TEST(PlaneMeasureTest, HistoriesAndDurvReadTheCircleAndTheClump) {
    // Disk 2 at (1, 0) gets (0.1, 0.3) and disk 3 at (0, 1) gets (0.2, 0.4), the columns of the
    // gradient; with damping off and no contacts they keep these velocities. Disk 4 lies outside
    // the circle and serves the clump. In "look" the strain rate is read before m_vpos moves the
    // circle away from the three disks.
    const ProgramResult r =
        Run2d("set damp local 0\nset def_dt 1e-6\n"
              "ball id 1 x 0 y 0 rad 0.1 dens 1000\nball id 2 x 1 y 0 rad 0.1 dens 1000\n"
              "ball id 3 x 0 y 1 rad 0.1 dens 1000\nball id 4 x 8 y 8 rad 0.1 dens 1000\n"
              "init xvel 0.1 yvel 0.3 range id 2\ninit xvel 0.2 yvel 0.4 range id 3\n"
              "measure id 1 x 0 y 0 radius 2\n"
              "history nstep 1\nhistory measure ed12 id 1\nhistory measure ed21 id 1\n"
              "history measure porosity id 1\nhistory measure s33 id 1\nhistory measure ed12 id 2\n"
              "cycle 2\nhistory limits\n"
              "define look\nv_c = circ_head\nv_q = measure(v_c, 2)\nv_l = m_ed12(v_c)\n"
              "v_max = max_cid\nv_id = m_id(find_meas(1))\nm_vpos(v_c, 2) = 8\nv_y = m_y(v_c)\n"
              "v_p = m_poros(v_c)\n"
              "v_cl = cl_add(0, find_ball(4))\ncl_rvel(v_cl) = 2\nv_w = cl_rvel(v_cl)\n"
              "v_cx = cl_x(v_cl)\nv_mom = cl_mom(v_cl)\nend\nlook\n"
              "print v_l\nprint v_max\nprint v_id\nprint v_y\nprint v_p\nprint v_w\nprint v_cx\nprint v_mom\n"
              "define space_name\nv_q = m_z(v_c)\nend\nspace_name\n"
              "save d.sav\nnew\nrestore d.sav\n"
              "define again\nv_mid = m_id(v_c)\nv_clid = cl_id(v_cl)\nv_cw = cl_rvel(v_cl)\nend\nagain\n"
              "print v_mid\nprint v_clid\nprint v_cw\nprint clump\nquit\n");
    const Lines &out = r.outLines;
    EXPECT_EQ(Answer(out, "Grn2D>history measure s33 id 1"), Lines{"*** Unrecognized parameter 2 (s33)"})
        << r.out;
    EXPECT_EQ(Answer(out, "Grn2D>history measure ed12 id 2"), Lines{"*** Measure 2 does not exist"});
    const Lines limits = Answer(out, "Grn2D>history limits");
    // Two heading lines and three histories: the two refused ones took no number.
    ASSERT_EQ(limits.size(), 5u) << r.out;
    // The rate drifts by only about 2e-7 over the two steps, below the digits shown, so minimum
    // and maximum print alike.
    EXPECT_EQ(limits[2], "   1 Measure 1 12-Strain Rate             1       2   2.0000e-01   2.0000e-01");
    EXPECT_EQ(limits[3], "   2 Measure 1 21-Strain Rate             1       2   3.0000e-01   3.0000e-01");
    // Two steps of 1e-6 s later the field over the moved disks is L (I + 2e-6 L)^-1: L12 - 2e-6 (L²)12.
    EXPECT_EQ(Answer(out, "Grn2D>print v_l"), Lines{"v_l = 1.999998000002e-01"});
    EXPECT_EQ(Answer(out, "Grn2D>print v_max"), Lines{"v_max = 1"});
    EXPECT_EQ(Answer(out, "Grn2D>print v_id"), Lines{"v_id = 1"});
    EXPECT_EQ(Answer(out, "Grn2D>print v_y"), Lines{"v_y = 8.000000000000e+00"});
    EXPECT_EQ(Answer(out, "Grn2D>print v_w"), Lines{"v_w = 2.000000000000e+00"});
    // The clump's only disk is disk 4, so its centre is that disk's, at x 8.
    EXPECT_EQ(Answer(out, "Grn2D>print v_cx"), Lines{"v_cx = 8.000000000000e+00"});
    EXPECT_EQ(Answer(out, "Grn2D>print v_mom"), Lines{"v_mom = 0.000000000000e+00"});
    EXPECT_EQ(Answer(out, "Grn2D>space_name"), Lines{"*** Intrinsic function m_z not available in 2D"});
    // v_mid, v_clid and v_cw are first set by "again", after the restore, so they cannot be values
    // left from before the save.
    EXPECT_EQ(Answer(out, "Grn2D>print v_mid"), Lines{"v_mid = 1"});
    // cl_add with 0 in place of a clump makes a new one, here the model's first.
    EXPECT_EQ(Answer(out, "Grn2D>print v_clid"), Lines{"v_clid = 1"});
    EXPECT_EQ(Answer(out, "Grn2D>print v_cw"), Lines{"v_cw = 2.000000000000e+00"});
}

// A circle of radius 0.5 about the centre of a disk of radius 1: a red ring half the disk's width,
// centred on it; with its id (the default) a red "7" written inside the ring.
TEST(PlaneMeasureTest, TheMeasureItemDrawsEachCircleWhereTheModelPutsIt) {
    // Disk and circle share a centre away from the origin, so a circle drawn at the origin would
    // not pass.
    const std::string model = "ball id 1 x 2 y 1 rad 1\nmeasure id 7 x 2 y 1 radius 0.5\n";
    // With shading off the disk is one flat blue that can be compared exactly, and without the id
    // the ring is the only red the measure item draws.
    const ModelPicture ring = ModelPicture::Draw2D(
        model, "plot create 1\nplot add ball shade off blue\nplot add measure red id off\n");
    EXPECT_FALSE(AnyErrorLine(ring.run.outLines)) << ring.run.out;
    const ColourSpot disk = FindColour(ring.image, ModelPicture::Blue);
    const ColourSpot circle = FindColour(ring.image, ModelPicture::Red);
    // Asserted first, because positions and widths mean nothing for a colour that was not found.
    ASSERT_GT(disk.count, 100);
    ASSERT_GT(circle.count, 20);
    EXPECT_NEAR(circle.x, disk.x, 1);
    EXPECT_NEAR(circle.y, disk.y, 1);
    // Radius 0.5 against 1 gives half the width; two pixels are allowed for rounding and line
    // thickness.
    EXPECT_NEAR(circle.Width(), disk.Width() / 2.0, 2);
    EXPECT_NEAR(circle.Height(), disk.Height() / 2.0, 2);
    EXPECT_EQ(ring.image.At(int(circle.x), int(circle.y)), ModelPicture::Blue) << "a ring, not filled";

    // Only "id off" is left out this time. The pixel bounds of the first picture are used again
    // below, so both pictures must show the model at the same place and scale.
    const ModelPicture withId =
        ModelPicture::Draw2D(model, "plot create 1\nplot add ball shade off blue\nplot add measure red\n");
    EXPECT_FALSE(AnyErrorLine(withId.run.outLines)) << withId.run.out;
    int inside = 0;
    for (int y = circle.top + 3; y <= circle.bottom - 3; ++y)
        for (int x = circle.left + 3; x <= circle.right - 3; ++x)
            inside += withId.image.At(x, y) == ModelPicture::Red;
    EXPECT_GT(inside, 3) << "the id inside the ring";
}
