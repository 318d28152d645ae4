#include "tests/e2e/ModelPicture.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/graph/hardcopy/PixelImage.h"

#include <gtest/gtest.h>

#include <string>

// The model's plot items as a user sees them: a command file builds a model and a view, and a
// bitmap hardcopy shows each object where the model puts it. The caption is off, so that the plot
// window spans the picture, and shading is off, so that every object has its colour exactly.
namespace {

constexpr std::uint32_t Background = ModelPicture::Background;
constexpr std::uint32_t Blue = ModelPicture::Blue;
constexpr std::uint32_t Red = ModelPicture::Red;
constexpr std::uint32_t Green = ModelPicture::Green;
constexpr std::uint32_t Yellow = ModelPicture::Yellow;

using Picture = ModelPicture;
constexpr auto Draw = &ModelPicture::Draw;

// Four balls around the origin, left, right, above and below as the camera looks along y, with the
// colour attributes 0 to 3.
const char *const FourBalls = "ball id 1 x -3 y 0 z 0 rad 1\nball id 2 x 3 y 0 z 0 rad 1\n"
                              "ball id 3 x 0 y 0 z 3 rad 1\nball id 4 x 0 y 0 z -3 rad 1\n"
                              "prop color 1 range id 2\nprop color 2 range id 3\nprop color 3 range id 4\n";

} // namespace

// The camera fits the model, so the picture's middle is the origin: each ball sits as far from the
// middle as its opposite, in the item's colour for the ball's colour attribute.
TEST(ModelPlotTest, TheBallItemShowsEachBallWhereTheModelPutsItInItsColour) {
    const Picture picture = Draw(FourBalls, "plot create 1\nplot add ball shade off blue red green yellow\n");
    EXPECT_FALSE(AnyErrorLine(picture.run.outLines)) << picture.run.out;
    ASSERT_EQ(picture.image.width, 200);
    const ColourSpot left = FindColour(picture.image, Blue);
    const ColourSpot right = FindColour(picture.image, Red);
    const ColourSpot top = FindColour(picture.image, Green);
    const ColourSpot bottom = FindColour(picture.image, Yellow);
    for (const ColourSpot *spot : {&left, &right, &top, &bottom})
        EXPECT_GT(spot->count, 50);
    // The middle of the plot window, inside its frame.
    const double middleX = (left.x + right.x) / 2, middleY = (top.y + bottom.y) / 2;
    EXPECT_NEAR(middleX, 100, 2);
    EXPECT_NEAR(middleY, 50, 2);
    EXPECT_NEAR(left.y, middleY, 0.5);
    EXPECT_NEAR(right.y, middleY, 0.5);
    EXPECT_NEAR(top.x, middleX, 0.5);
    EXPECT_NEAR(bottom.x, middleX, 0.5);
    EXPECT_GT(middleX - left.x, 10);
    EXPECT_NEAR(right.x - middleX, bottom.y - middleY, 0.5) << "equal scales across and up";
    EXPECT_LT(top.y, bottom.y) << "z up";
    EXPECT_EQ(picture.image.At(int(middleX), int(middleY)), Background);
    EXPECT_EQ(left.count, right.count) << "balls of one size";
}

// A flat wall of 4 by 2 faces the camera: a blue rectangle of that shape in the middle, framed by
// its black outline.
TEST(ModelPlotTest, TheWallItemShowsAWallFacingTheCameraAsItsShape) {
    const Picture picture = Draw("wall id 1 face -2 0 -1 2 0 -1 2 0 1 -2 0 1\n", "plot add wall shade off\n");
    EXPECT_FALSE(AnyErrorLine(picture.run.outLines)) << picture.run.out;
    const ColourSpot face = FindColour(picture.image, Blue);
    ASSERT_GT(face.count, 100);
    EXPECT_NEAR(face.x, 100, 2);
    EXPECT_NEAR(face.y, 50, 2);
    EXPECT_NEAR(double(face.Width()) / face.Height(), 2.0, 0.1);
    EXPECT_EQ(face.count, face.Width() * face.Height()) << "filled";
    EXPECT_EQ(picture.image.At(face.left - 1, int(face.y)), 0x000000u) << "the outline";
    EXPECT_EQ(picture.image.At(face.left - 3, int(face.y)), Background);
}

// Two overlapping balls of radius 2 at x = -1.5 and 1.5: their contact is a line from centre to
// centre, 3 of the 7 units the balls span across in a view of the same model.
TEST(ModelPlotTest, TheContactItemJoinsTheCentresOfTheBallsInContact) {
    const char *const model = "ball id 1 x -1.5 y 0 z 0 rad 2\nball id 2 x 1.5 y 0 z 0 rad 2\n";
    const Picture balls = Draw(model, "plot add ball shade off red\n");
    const Picture contact = Draw(model, "plot add contact green\n");
    EXPECT_FALSE(AnyErrorLine(contact.run.outLines)) << contact.run.out;
    const ColourSpot pair = FindColour(balls.image, Red);
    const ColourSpot line = FindColour(contact.image, Green);
    ASSERT_GT(line.count, 10);
    EXPECT_EQ(line.Height(), 1);
    EXPECT_EQ(line.count, line.Width());
    EXPECT_NEAR(line.y, pair.y, 1);
    EXPECT_NEAR(line.x, pair.x, 1);
    EXPECT_NEAR(line.Width(), pair.Width() * 3.0 / 7.0, 2);
}

// Two unit balls at x = -1 and 1 joined by a bond of their radius, drawn with 4 segments: two of
// them lie in the plane of the centres, at z = 1 and z = -1, each from one centre to the other
// (half the 4 units the balls span across); the other two, nearer and farther, cross the middle.
TEST(ModelPlotTest, TheBondItemRingsTheContactWithSegmentsBetweenTheCentres) {
    const char *const model = "ball id 1 x -1 y 0 z 0 rad 1\nball id 2 x 1 y 0 z 0 rad 1\n"
                              "prop kn 1e6 ks 1e6 pb_radius 1 pb_kn 1e6 pb_ks 1e6\n";
    const Picture balls = Draw(model, "plot add ball shade off red\n");
    const Picture bond = Draw(model, "plot add pbond numseg 4 green\n");
    EXPECT_FALSE(AnyErrorLine(bond.run.outLines)) << bond.run.out;
    const ColourSpot pair = FindColour(balls.image, Red);
    const ColourSpot ring = FindColour(bond.image, Green);
    ASSERT_GT(ring.count, 10);
    EXPECT_NEAR(ring.x, pair.x, 1);
    EXPECT_NEAR(ring.y, pair.y, 1);
    EXPECT_NEAR(ring.Height(), pair.Height(), 2);
    for (const int row : {ring.top, ring.bottom}) {
        int run = 0;
        for (int x = 0; x < bond.image.width; ++x)
            run += bond.image.At(x, row) == Green;
        EXPECT_NEAR(run, pair.Width() / 2.0, 2) << row;
    }
    EXPECT_EQ(bond.image.At(int(ring.x), (ring.top + int(ring.y)) / 2), Background) << "a ring, not a bar";
}

// Two balls of radius 1 pressed together at the origin: the force bar runs along their line of
// centres, a radius each side of the contact point (2 of the 3.6 units the balls span across), in
// the compression colour, thin for the largest force (a hundredth of the window's width each side).
TEST(ModelPlotTest, TheForceItemDrawsACompressedContactAsABarBetweenTheCentres) {
    const char *const model = "ball id 1 x -0.8 y 0 z 0 rad 1\nball id 2 x 0.8 y 0 z 0 rad 1\n"
                              "prop kn 1e6 ks 1e6 dens 1000\ncycle 1\n";
    const Picture balls = Draw(model, "plot add ball shade off red\n");
    const Picture force = Draw(model, "plot add cforce green red\n");
    EXPECT_FALSE(AnyErrorLine(force.run.outLines)) << force.run.out;
    const ColourSpot pair = FindColour(balls.image, Red);
    const ColourSpot bar = FindColour(force.image, Green);
    ASSERT_GT(bar.count, 10);
    EXPECT_EQ(FindColour(force.image, Red).count, 0) << "no tension";
    EXPECT_NEAR(bar.x, pair.x, 1);
    EXPECT_NEAR(bar.y, pair.y, 1);
    EXPECT_NEAR(bar.Width(), pair.Width() * 2 / 3.6, 2);
    EXPECT_LE(bar.Height(), 6);
}

// Without process communication "processor" is no option of the ball item, and the listing has no
// line for it.
TEST(ModelPlotTest, TheBallItemOffersColouringByProcessOnlyToAGroup) {
    const ProgramResult run =
        RunProgram({.program = GRN3D_PATH, .input = "plot add ball processor on\nprint plot item 1\n"});
    EXPECT_EQ(Answer(run.outLines, "Grn3D>plot add ball processor on"),
              Lines{"*** Unrecognized parameter 3 (processor)"});
    const Lines listing = Answer(run.outLines, "Grn3D>print plot item 1");
    ASSERT_FALSE(listing.empty());
    EXPECT_EQ(listing[0], " Plot Item 1 - Ball");
    for (const std::string &line : listing)
        EXPECT_EQ(line.find("Color by Proc"), std::string::npos) << line;
}

// Each ball in the colour of its group, in the order the groups are first met in the ball list
// (newest ball first): balls 4 and 3 have none, ball 2 is in "b", ball 1 in "a".
TEST(ModelPlotTest, TheGroupItemColoursEachBallByItsGroup) {
    const Picture picture = Draw(std::string(FourBalls) + "group a range id 1\ngroup b range id 2\n",
                                 "plot create 1\nplot add group shade off red green blue\n");
    EXPECT_FALSE(AnyErrorLine(picture.run.outLines)) << picture.run.out;
    const ColourSpot none = FindColour(picture.image, Red);
    const ColourSpot b = FindColour(picture.image, Green);
    const ColourSpot a = FindColour(picture.image, Blue);
    EXPECT_GT(a.count, 50);
    EXPECT_EQ(b.count, a.count);
    EXPECT_EQ(none.count, 2 * a.count) << "the balls above and below";
    EXPECT_LT(a.x, b.x) << "group a holds the left ball";
    EXPECT_NEAR(none.x, (a.x + b.x) / 2, 0.5);
}

// Two balls bonded by a contact bond are one cluster in colour 1; the ball on its own keeps colour 0.
TEST(ModelPlotTest, TheClusterItemColoursBondedBallsAsOne) {
    const Picture picture = Draw("ball id 1 x -1 y 0 z 0 rad 1\nball id 2 x 0.99 y 0 z 0 rad 1\n"
                                 "ball id 3 x 5 y 0 z 0 rad 1\n"
                                 "prop kn 1e6 ks 1e6 dens 1000 n_bond 1e10 s_bond 1e10\ncycle 1\n",
                                 "plot create 1\nplot add cluster shade off red green\n");
    EXPECT_FALSE(AnyErrorLine(picture.run.outLines)) << picture.run.out;
    const ColourSpot single = FindColour(picture.image, Red);
    const ColourSpot pair = FindColour(picture.image, Green);
    EXPECT_GT(single.count, 50);
    EXPECT_NEAR(pair.count, 2 * single.count, single.count / 10);
    EXPECT_LT(pair.right, single.left);
}

// A measurement sphere is the circle of its outline, centred where the model puts it: the left
// sphere's circle lies left of the middle, the right one's as far right.
TEST(ModelPlotTest, TheMeasureItemDrawsEachSphereAsItsOutline) {
    const Picture picture = Draw("measure id 1 x -3 y 0 z 0 radius 1\nmeasure id 2 x 3 y 0 z 0 radius 1\n"
                                 "ball id 1 x -4 y 0 z 0 rad 0.01\nball id 2 x 4 y 0 z 0 rad 0.01\n",
                                 "plot create 1\nplot add measure id off red\n");
    EXPECT_FALSE(AnyErrorLine(picture.run.outLines)) << picture.run.out;
    const ColourSpot circles = FindColour(picture.image, Red);
    EXPECT_GT(circles.count, 40);
    EXPECT_NEAR(circles.x, 100, 1.5) << "the two circles balance about the middle";
    EXPECT_EQ(picture.image.At(int(circles.x), int(circles.y)), Background) << "outlines, not discs";
}

// A contact bond is a line from centre to centre; the ball item shows where the balls are.
TEST(ModelPlotTest, TheContactBondItemJoinsTheBondedCentres) {
    const std::string model = "ball id 1 x -1 y 0 z 0 rad 1\nball id 2 x 0.99 y 0 z 0 rad 1\n"
                              "ball id 3 x 5 y 0 z 0 rad 1\n"
                              "prop kn 1e6 ks 1e6 dens 1000 n_bond 1e10 s_bond 1e10\ncycle 1\n";
    const Picture balls = Draw(model, "plot create 1\nplot add ball shade off red\n");
    const Picture bond = Draw(model, "plot create 1\nplot add ball shade off white\nplot add cbond green\n");
    EXPECT_FALSE(AnyErrorLine(bond.run.outLines)) << bond.run.out;
    const ColourSpot all = FindColour(balls.image, Red);
    const ColourSpot line = FindColour(bond.image, Green);
    EXPECT_GT(line.count, 10);
    EXPECT_LE(line.Height(), 2) << "a line across";
    EXPECT_LT(line.right, all.x) << "it stops at the second ball's centre";
    EXPECT_GT(line.left, all.left);
}

// The cell space's grid: black cell edges across the model, none of them inside the balls' middle.
TEST(ModelPlotTest, TheCellItemDrawsTheGridOfTheContactDetection) {
    const Picture picture = Draw(FourBalls, "plot create 1\nplot add cell black\n");
    EXPECT_FALSE(AnyErrorLine(picture.run.outLines)) << picture.run.out;
    const ColourSpot edges = FindColour(picture.image, 0x000000);
    EXPECT_GT(edges.count, 100);
    EXPECT_LT(edges.left, 60);
    EXPECT_GT(edges.right, 140);
}

// A thermal pipe of two touching balls runs from the first centre to the second; without the
// thermal model "pipe" is no plot item.
TEST(ModelPlotTest, ThePipeItemDrawsTheActivePipes) {
    const std::string model = "ball id 1 x -1 y 0 z 0 rad 1\nball id 2 x 0.99 y 0 z 0 rad 1\n"
                              "prop kn 1e6 ks 1e6 dens 1000\n";
    const Picture refused = Draw(model, "plot create 1\nplot add pipe\n");
    EXPECT_TRUE(AnyErrorLine(refused.run.outLines)) << refused.run.out;
    const Picture picture =
        Draw("config thermal\n" + model + "thermal property sheat 1000 resistance 1\ncycle 1\n",
             "plot create 1\nplot add pipe red\n");
    EXPECT_FALSE(AnyErrorLine(picture.run.outLines)) << picture.run.out;
    const ColourSpot pipe = FindColour(picture.image, Red);
    EXPECT_GT(pipe.count, 20);
    EXPECT_LE(pipe.Height(), 2) << "a line along x";
}

// The fluid grid's lines across the model once a cycle has set it up; without a fluid model the
// items draw nothing.
TEST(ModelPlotTest, TheFluidCellItemDrawsTheFluidGrid) {
    const std::string ball = "ball id 1 x 1 y 0.5 z 0.5 rad 0.2 dens 1000\n";
    const Picture picture =
        Draw("config fluid\n" + ball +
                 "fluid model 0 2 0 1 0 1 size 4 2 2 property density 1000 viscosity 1e-3\n"
                 "cycle 1\n",
             "plot create 1\nplot add fluidcell black\nplot add fluidvelocity\n");
    EXPECT_FALSE(AnyErrorLine(picture.run.outLines)) << picture.run.out;
    const Picture none = Draw(ball, "plot create 1\nplot add fluidcell black\nplot add fluidvelocity\n");
    EXPECT_FALSE(AnyErrorLine(none.run.outLines)) << none.run.out;
    // The plot window's black frame is in both.
    const int frame = FindColour(none.image, 0x000000).count;
    const ColourSpot grid = FindColour(picture.image, 0x000000);
    EXPECT_GT(grid.count, frame + 200);
}
