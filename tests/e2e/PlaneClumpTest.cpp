#include "tests/e2e/ModelPicture.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <string>

// CLUMP and PRINT clump of disks as a grn2d user types them, and the clump plot item.

namespace {

const std::string InformationHeader1 = "  ID           Centroid          Fix Full Update";
const std::string InformationHeader2 = "------  ----------- -----------  --- ---- ------";

ProgramResult Run2d(const std::string &input, std::map<std::string, std::string> files = {}) {
    return RunProgram({.program = GRN2D_PATH,
                       .input = input,
                       .files = std::move(files),
                       .environment = {{"OMP_NUM_THREADS", "1"}},
                       .timeout = std::chrono::seconds(60)});
}

// Two disks of unit mass and inertia 0.5 at (1, 0) and (-1, 0), moving up and down at 1 with spin 1:
// together a clump of inertia 3 that turns at 1 about the origin.
const char *const SpinningPair = "set disk 1\nset damp local 0\nset def_dt 1e-3\n"
                                 "ball id 1 x 1 y 0 rad 1 density 0.3183098861837907\n"
                                 "ball id 2 x -1 y 0 rad 1 density 0.3183098861837907\n"
                                 "init yvel 1 spin 1 range id 1\n"
                                 "init yvel -1 spin 1 range id 2\n"
                                 "clump id 1 range x -2 2\n";

// A clump of two disks and a free disk dropped on a line wall.
const char *const DroppedClump = "set grav 0 -10\n"
                                 "wall id 1 nodes -10 0 10 0 kn 1e6 ks 1e6 friction 0.5\n"
                                 "ball id 1 x 0 y 1.2 rad 1\n"
                                 "ball id 2 x 1.5 y 2.2 rad 0.6\n"
                                 "ball id 3 x 4 y 1.1 rad 1\n"
                                 "prop kn 1e6 ks 1e6 friction 0.5 dens 1000\n"
                                 "clump id 1 range id 1 2\n";

// A clump of two overlapping disks on the left and a free disk on the right.
const char *const OverlappingClump = "ball id 1 x -3 y 0 rad 1\nball id 2 x -1.5 y 0 rad 1\n"
                                     "ball id 3 x 3 y 0 rad 1\nprop kn 1e6 ks 1e6 dens 1000\n"
                                     "clump id 1 range id 1 2\ncycle 1\n";

// The pixels of the row that are not the colour, between the spot's ends (a few pixels in).
int OtherPixelsAcross(const PixelImage &image, const ColourSpot &spot, std::uint32_t colour) {
    int others = 0;
    for (int x = spot.left + 3; x <= spot.right - 3; ++x)
        others += image.At(x, int(spot.y)) != colour;
    return others;
}

} // namespace

// Each step turns the members by 2 atan(5e-4): after 1571 steps a quarter turn and 2.035e-4 more,
// about the clump's centre, which stays at the origin.
TEST(PlaneClumpTest, ASpinningClumpOfTwoDisksTurnsAboutItsCentre) {
    const ProgramResult r =
        Run2d(std::string(SpinningPair) + "print clump\nprint clump balls\ncycle 1571\nprint ball position\n"
                                          "print clump\nquit\n");
    const Lines &out = r.outLines;
    EXPECT_FALSE(AnyErrorLine(out)) << r.out;
    const Lines centred = {"", InformationHeader1, InformationHeader2,
                           "     1 (  0.000e+00,  0.000e+00) ---  Off     10"};
    EXPECT_EQ(AnswerAt(out, "Grn2D>print clump", 0), centred);
    EXPECT_EQ(Answer(out, "Grn2D>print clump balls"),
              (Lines{"", "Balls in clump ID 1", "", "          2      1 "}));
    EXPECT_EQ(
        Answer(out, "Grn2D>print ball position"),
        (Lines{"Ball Positions ...", "    ID            X           Y        Angle",
               "------  ----------- -----------  -----------", "     2 (  2.035e-04, -1.000e+00)   1.571e+00",
               "     1 ( -2.035e-04,  1.000e+00)   1.571e+00"}));
    EXPECT_EQ(AnswerAt(out, "Grn2D>print clump", 1), centred);
}

// A deleted disk leaves its clump, which goes with its last member; the model cycles and saves on.
TEST(PlaneClumpTest, DeletedDisksLeaveTheirClump) {
    const ProgramResult r = Run2d(std::string(SpinningPair) +
                                  "delete ball range id 1\nprint clump balls\ncycle 10\nprint clump\n"
                                  "delete ball range id 2\nprint clump\nball id 3 x 5 rad 1 density 1\n"
                                  "cycle 10\nsave e.sav\nrestore e.sav\nprint clump\nquit\n");
    const Lines &out = r.outLines;
    EXPECT_FALSE(AnyErrorLine(out)) << r.out;
    EXPECT_EQ(Answer(out, "Grn2D>print clump balls"), (Lines{"", "Balls in clump ID 1", "", "          2 "}));
    EXPECT_EQ(AnswerAt(out, "Grn2D>print clump", 0),
              (Lines{"", InformationHeader1, InformationHeader2,
                     "     1 ( -1.000e+00,  0.000e+00) ---  Off     10"}));
    const Lines none = {"", InformationHeader1, InformationHeader2};
    EXPECT_EQ(AnswerAt(out, "Grn2D>print clump", 1), none);
    EXPECT_EQ(AnswerAt(out, "Grn2D>print clump", 2), none);
}

// A clump of one disk sits at its centre; refused lines change nothing; the update interval, the
// fixities of a member and the contacts a permanent clump drops.
TEST(PlaneClumpTest, ClumpLinesSetTheClumpAndRefuseBadIds) {
    const ProgramResult r = Run2d("ball id 1 x 1 y 2 rad 1\nball id 2 x 3 y 2 rad 1\nball id 3 x 9 rad 1\n"
                                  "prop kn 1e5 dens 1000\ncycle 1\n"
                                  "clump id 4 range id 3\nclump id 0 range id 1\n"
                                  "clump id 9 release range id 1\nclump id 4 update_cycle 0\n"
                                  "fix y spin range id 3\nprint clump\n"
                                  "clump range id 1 2\nclump id 5 full on\nprint clump\nprint contacts\n"
                                  "clump id 5 permanent\nprint contacts\n"
                                  "clump id 4 release range id 3\nprint clump\nquit\n");
    const Lines &out = r.outLines;
    EXPECT_EQ(Answer(out, "Grn2D>clump id 0 range id 1"), Lines{"*** ID number of zero not allowed"})
        << r.out;
    EXPECT_EQ(Answer(out, "Grn2D>clump id 9 release range id 1"), Lines{"*** Master with this ID not found"});
    EXPECT_EQ(AnswerAt(out, "Grn2D>print clump", 0),
              (Lines{"", InformationHeader1, InformationHeader2,
                     "     4 (  9.000e+00,  0.000e+00) -YR  Off      1"}));
    EXPECT_EQ(
        AnswerAt(out, "Grn2D>print clump", 1),
        (Lines{"", InformationHeader1, InformationHeader2, "     4 (  9.000e+00,  0.000e+00) -YR  Off      1",
               "     5 (  2.000e+00,  2.000e+00) ---   On      1"}));
    EXPECT_EQ(AnswerAt(out, "Grn2D>print contacts", 0).size(), 4u) << "the members' contact";
    EXPECT_EQ(AnswerAt(out, "Grn2D>print contacts", 1).size(), 3u) << "gone with permanent";
    EXPECT_EQ(AnswerAt(out, "Grn2D>print clump", 2),
              (Lines{"", InformationHeader1, InformationHeader2,
                     "     5 (  2.000e+00,  2.000e+00) ---   On      1"}))
        << "the emptied clump is deleted";
}

// Saved half way, restored and run on, the dropped clump ends in the save file of the run that went on
// without the save (the check before each CYCLE brings the clump's mass properties up to date, so
// both runs are two CYCLE lines); the save file of a restored model is the file it was restored from.
TEST(PlaneClumpTest, ADroppedClumpRunsOnFromASaveFileAsIfUninterrupted) {
    const ProgramResult whole =
        Run2d(std::string(DroppedClump) + "cycle 150\ncycle 150\nsave whole.sav\nprint clump\nquit\n");
    EXPECT_FALSE(AnyErrorLine(whole.outLines)) << whole.out;
    const ProgramResult first = Run2d(std::string(DroppedClump) + "cycle 150\nsave half.sav\nquit\n");
    const ProgramResult second =
        Run2d("restore half.sav\nsave again.sav\ncycle 150\nsave whole.sav\nprint clump\nquit\n",
              {{"half.sav", first.FileText("half.sav")}});
    EXPECT_FALSE(AnyErrorLine(second.outLines)) << second.out;
    // Past the header, whose time stamp differs.
    const std::size_t header = 200;
    const std::string half = first.FileText("half.sav");
    ASSERT_GT(half.size(), 1000u);
    EXPECT_TRUE(second.FileText("again.sav").substr(header) == half.substr(header));
    const std::string uninterrupted = whole.FileText("whole.sav");
    const std::string resumed = second.FileText("whole.sav");
    EXPECT_EQ(resumed.size(), uninterrupted.size());
    EXPECT_TRUE(resumed.substr(header) == uninterrupted.substr(header));
    EXPECT_EQ(Answer(second.outLines, "Grn2D>print clump"), Answer(whole.outLines, "Grn2D>print clump"));
    EXPECT_EQ(Answer(whole.outLines, "Grn2D>print clump").back(),
              "     1 (  1.047e+00,  8.568e-01) ---  Off     10");
}

// The clump's disks in the colour of cluster 1 (red), the free disk in colour 0 (blue), where the model
// puts them, each disk outlined; with the skin on, the clump is one red shape outlined only round its
// outside.
TEST(PlaneClumpTest, TheClumpItemShowsAClumpAsOneClusterAndItsSkin) {
    const ModelPicture disks =
        ModelPicture::Draw2D(OverlappingClump, "plot create 1\nplot add clump shade off blue red\n");
    EXPECT_FALSE(AnyErrorLine(disks.run.outLines)) << disks.run.out;
    const ColourSpot clump = FindColour(disks.image, ModelPicture::Red);
    const ColourSpot free = FindColour(disks.image, ModelPicture::Blue);
    ASSERT_GT(free.count, 100);
    ASSERT_GT(clump.count, free.count);
    EXPECT_NEAR(clump.y, free.y, 1);
    // The clump spans 3.5 across, the free disk 2 (less their outlines); their middles lie 5.25 apart.
    const double perUnit = (free.Width() + 2) / 2.0;
    EXPECT_NEAR(clump.Width() + 2, 3.5 * perUnit, 2);
    EXPECT_NEAR(free.x - (clump.left + clump.right) / 2.0, 5.25 * perUnit, 2);
    EXPECT_GT(OtherPixelsAcross(disks.image, clump, ModelPicture::Red), 0) << "the outlines inside the clump";

    const ModelPicture skin =
        ModelPicture::Draw2D(OverlappingClump, "plot create 1\nplot add clump shade off blue red skin on\n");
    EXPECT_FALSE(AnyErrorLine(skin.run.outLines)) << skin.run.out;
    const ColourSpot outline = FindColour(skin.image, ModelPicture::Red);
    EXPECT_NEAR(outline.Width(), clump.Width(), 1);
    EXPECT_NEAR(outline.Height(), clump.Height(), 1);
    EXPECT_EQ(OtherPixelsAcross(skin.image, outline, ModelPicture::Red), 0) << skin.run.out;
}

// A skin angle of zero or less, or too fine to move the arc on, still draws the clump's skin (the arcs
// once never reached their end).
TEST(PlaneClumpTest, ASkinOfAnyAngleIsDrawn) {
    const ModelPicture fine =
        ModelPicture::Draw2D(OverlappingClump, "plot create 1\nplot add clump shade off blue red skin on\n");
    const ColourSpot expected = FindColour(fine.image, ModelPicture::Red);
    for (const char *angle : {"0", "-5", "1e-40"}) {
        const ModelPicture skin = ModelPicture::Draw2D(
            OverlappingClump,
            std::string("plot create 1\nplot add clump shade off blue red skin angle ") + angle + "\n");
        EXPECT_FALSE(AnyErrorLine(skin.run.outLines)) << angle << skin.run.out;
        const ColourSpot outline = FindColour(skin.image, ModelPicture::Red);
        EXPECT_NEAR(outline.Width(), expected.Width(), 1) << angle;
        EXPECT_NEAR(outline.Height(), expected.Height(), 1) << angle;
    }
}

// A skin over a clump whose disks touch nothing is refused with an error line; the program goes on.
TEST(PlaneClumpTest, ASkinOverDisksWithoutContactsIsRefused) {
    const ModelPicture picture =
        ModelPicture::Draw2D("ball id 1 x -3 y 0 rad 1\nball id 2 x 3 y 0 rad 1\nclump id 1 range id 1 2\n",
                             "plot create 1\nplot add clump skin on\n");
    EXPECT_TRUE(Contains(picture.run.outLines, "*** Zero contacts - unable to process skin plot"))
        << picture.run.out;
    EXPECT_EQ(picture.run.exitCode, 1);
}

// The clump item's skin and the measure item are listed, saved with the views and listed the same
// after a restore; "clu" still names the cluster item, registered before the clump item.
TEST(PlaneClumpTest, TheClumpAndMeasureItemsAreSavedAndRestored) {
    const ProgramResult run =
        Run2d("ball id 1 x 0 y 0 rad 1\nball id 2 x 1.5 y 0 rad 1\nclump id 3 range id 1 2\n"
              "measure id 1 x 0 y 0 radius 2\nplot create 1\n"
              "plot add clump skin angle 30 red\nplot add measure blue\n"
              "print plot item 1\nprint plot item 2\nsave p.sav\nnew\nrestore p.sav\n"
              "print plot item 1\nprint plot item 2\nplot add clu\nprint plot item 3\nquit\n");
    EXPECT_FALSE(AnyErrorLine(run.outLines)) << run.out;
    const Lines clump = AnswerAt(run.outLines, "Grn2D>print plot item 1", 0);
    const Lines measure = AnswerAt(run.outLines, "Grn2D>print plot item 2", 0);
    EXPECT_TRUE(Contains(clump, " Plot Item 1 - Clumps")) << run.out;
    EXPECT_TRUE(Contains(clump, "        Skin : On"));
    EXPECT_TRUE(Contains(clump, "       Angle : 30.00"));
    EXPECT_TRUE(Contains(measure, " Plot Item 2 - Measurement Circles"));
    EXPECT_TRUE(Contains(measure, "          ID : On"));
    EXPECT_EQ(AnswerAt(run.outLines, "Grn2D>print plot item 1", 1), clump);
    EXPECT_EQ(AnswerAt(run.outLines, "Grn2D>print plot item 2", 1), measure);
    EXPECT_TRUE(Contains(Answer(run.outLines, "Grn2D>print plot item 3"), " Plot Item 3 - Cluster"));
}
