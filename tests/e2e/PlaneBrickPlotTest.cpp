#include "tests/e2e/BrickModelFile.h"
#include "tests/e2e/ModelPicture.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/PlaneBrickMultiFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// grn2d's brick model as a user sees it in a bitmap hardcopy: a strip two wide holding two disks,
// captured as a brick and laid out as one cell, which becomes a matrix cell. The cell's four nodes
// stand where the assembly's four disks stand (the two disks and their images), in a row; its three
// matrix contacts join them. The assembly's disks stay, so that every picture has the same extent.
namespace {

const std::string BrickLines = "set periodic on 0 2 0 10\n"
                               "ball id 1 x 0.5 y 5 radius 0.52 density 1000\n"
                               "ball id 2 x 1.5 y 5 radius 0.52 density 1000\n"
                               "property kn 1e6 ks 1e6\ncycle 1\n"
                               "build pbrick\nbuild set size 1 1\nbuild assembly 0 0\n"
                               "define to_matrix\n  v_a = multi_installBrick(0, 'matrix')\nend\nto_matrix\n";

// The node disks are shaded, in tones of their red.
bool Reddish(std::uint32_t colour) {
    const std::uint32_t r = colour >> 16, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    return r >= 0x40 && g < r / 2 && b < r / 2;
}

ColourSpot FindReddish(const PixelImage &image) { return FindColours(image, Reddish); }

// The multi-processor model on one process with no disks at all: cells 0, 1 and 3 of matrix nodes
// (x from -0.4 to 16.3 at y 2), cell 2 an element from (8, 0) to (12, 4).
std::string NodesOnly(const std::string &after = "") {
    return PlaneBrickMultiLines("build set matrix 0 0\nbuild set matrix 1 0\nbuild set dmatrix 2 0\n"
                                "build set matrix 3 0\nbuild read k.dat\n") +
           after;
}

ModelPicture DrawNodesOnly(const std::string &after, const std::string &view) {
    return ModelPicture::DrawIn(GRN2D_PATH, NodesOnly(after), "plot create 1\n" + view,
                                {{"k.dat", BrickStiffnessFile(2)}});
}

// Where the picture of 200 x 100 shows a point of the nodes-only model: the view fits the nodes'
// box widened by 5 % a side, x -1.235 to 17.135, its middle y 2 at the middle row.
double PixelX(double x) { return (x + 1.235) / 18.37 * 200.0; }
double PixelY(double y) { return 50.0 - (y - 2.0) / 18.37 * 200.0; }

bool ColourNear(const PixelImage &image, double x, double y, std::uint32_t colour) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (image.At(int(x + 0.5) + dx, int(y + 0.5) + dy) == colour)
                return true;
    return false;
}

// The middles of the runs of reddish pixels along the row.
std::vector<double> ReddishRuns(const PixelImage &image, int y) {
    std::vector<double> middles;
    for (int x = 0; x < image.width;) {
        if (!Reddish(image.At(x, y))) {
            ++x;
            continue;
        }
        const int start = x;
        while (x < image.width && Reddish(image.At(x, y)))
            ++x;
        middles.push_back((start + x - 1) / 2.0);
    }
    return middles;
}

} // namespace

// The dof item's disks sit on the assembly's disks, 0.3 times the item's scale in radius; the elem
// item's lines run from the first node to the last along the row of centres.
TEST(PlaneBrickPlotTest, NodeDisksSitWhereTheDisksAreAndTheContactsJoinThem) {
    const ModelPicture disks =
        ModelPicture::Draw2D(BrickLines, "plot create 1\nplot add ball shade off blue\n");
    const ModelPicture nodes =
        ModelPicture::Draw2D(BrickLines, "plot create 1\nplot add dof scale 1 red\nplot add elem green\n");
    EXPECT_FALSE(AnyErrorLine(nodes.run.outLines)) << nodes.run.out;
    const ColourSpot balls = FindColour(disks.image, ModelPicture::Blue);
    const ColourSpot lines = FindColour(nodes.image, ModelPicture::Green);
    const ColourSpot discs = FindReddish(nodes.image);
    ASSERT_GT(balls.count, 1000);
    ASSERT_GT(lines.count, 50);
    ASSERT_GT(discs.count, 100);
    // Four disks of radius 0.52, one apart: the centres from the row's ends.
    const double unit = (balls.Width() + 1) / 4.04;
    const double first = balls.left - 0.5 + 0.52 * unit;
    EXPECT_LE(lines.Height(), 2);
    EXPECT_NEAR(lines.y, balls.y, 1.0);
    EXPECT_NEAR(lines.left, first, 1.5);
    EXPECT_NEAR(lines.right, first + 3 * unit, 1.5);
    const std::vector<double> runs = ReddishRuns(nodes.image, int(balls.y) - 3);
    ASSERT_EQ(runs.size(), 4u);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(runs[std::size_t(k)], first + k * unit, 1.5) << k;
    // Radius 0.3 in the same units, the black outline around it.
    EXPECT_NEAR(discs.Height() + 1, 0.6 * unit, 2.5);
    EXPECT_NEAR(discs.y, balls.y, 1.0);
}

// An item made before the brick model, or one whose brick model "new" cleared, draws nothing.
TEST(PlaneBrickPlotTest, AnItemDrawsOnlyTheBrickModelItWasMadeWith) {
    const ModelPicture early =
        ModelPicture::Draw2D("plot create 1\nplot add dof scale 1 red\nplot add elem green\n", BrickLines);
    EXPECT_FALSE(AnyErrorLine(early.run.outLines)) << early.run.out;
    EXPECT_EQ(FindReddish(early.image).count, 0);
    EXPECT_EQ(FindColour(early.image, ModelPicture::Green).count, 0);
    const ModelPicture cleared = ModelPicture::Draw2D(
        BrickLines + "plot create 1\nplot add dof scale 1 red\nplot add elem green\nnew\n", BrickLines);
    EXPECT_FALSE(AnyErrorLine(cleared.run.outLines)) << cleared.run.out;
    EXPECT_EQ(FindReddish(cleared.image).count, 0);
}

// Both items list their settings, and a view holding them is saved and restored with them: the same
// lines again.
TEST(PlaneBrickPlotTest, TheItemsAreListedSavedAndRestored) {
    const ProgramResult run = RunProgram(
        {.program = GRN2D_PATH,
         .input = BrickLines + "plot create 1\nplot add dof scale 2.5 red\nplot add elem green\n"
                               "print plot item 1\nprint plot item 2\nsave p.sav\nnew\nrestore p.sav\n"
                               "print plot item 1\nprint plot item 2\nquit\n"});
    EXPECT_FALSE(AnyErrorLine(run.outLines)) << run.out;
    const Lines dof = AnswerAt(run.outLines, "Grn2D>print plot item 1", 0);
    const Lines elem = AnswerAt(run.outLines, "Grn2D>print plot item 2", 0);
    EXPECT_EQ(dof, (Lines{" Plot Item 1 - DoF", "------------------", "      Active : On",
                          "       Alias : ", "     Color  1: Red", "       Scale :  2.500e+00",
                          "        Sort : Off", "        Link : Off"}))
        << run.out;
    EXPECT_EQ(elem,
              (Lines{" Plot Item 2 - Elem", "-------------------", "      Active : On",
                     "       Alias : ", "     Color  1: Green", "        Sort : Off", "        Link : Off"}))
        << run.out;
    EXPECT_EQ(AnswerAt(run.outLines, "Grn2D>print plot item 1", 1), dof);
    EXPECT_EQ(AnswerAt(run.outLines, "Grn2D>print plot item 2", 1), elem);
}

// Without disks the view fits the brick model's nodes; the element is a square with both diagonals.
TEST(PlaneBrickPlotTest, TheViewFitsTheNodesAndTheElementShowsItsEdgesAndDiagonals) {
    const ModelPicture picture = DrawNodesOnly("", "plot add elem green\n");
    EXPECT_FALSE(AnyErrorLine(picture.run.outLines)) << picture.run.out;
    const ColourSpot lines = FindColour(picture.image, ModelPicture::Green);
    ASSERT_GT(lines.count, 100);
    // The matrix contacts of the outer cells' node pairs, then the element's square.
    EXPECT_NEAR(lines.left, PixelX(-0.4), 1.5);
    EXPECT_NEAR(lines.right, PixelX(16.3), 1.5);
    EXPECT_NEAR(lines.top, PixelY(4), 1.5);
    EXPECT_NEAR(lines.bottom, PixelY(0), 1.5);
    // Points of the four edges and the diagonals' crossing; inside, off the lines, nothing.
    for (const auto &[x, y] : {std::pair{8.0, 1.0}, std::pair{12.0, 3.0}, std::pair{10.0, 0.0},
                               std::pair{10.0, 4.0}, std::pair{10.0, 2.0}})
        EXPECT_TRUE(ColourNear(picture.image, PixelX(x), PixelY(y), ModelPicture::Green)) << x << " " << y;
    for (const auto &[x, y] : {std::pair{10.0, 3.0}, std::pair{10.0, 1.0}, std::pair{9.0, 2.0}})
        EXPECT_EQ(picture.image.At(int(PixelX(x)), int(PixelY(y))), ModelPicture::Background)
            << x << " " << y;
}

// The element's corners move along x: the velocity item draws an arrow from each to the right; the
// nodes at rest have none.
TEST(PlaneBrickPlotTest, TheVelocityItemDrawsArrowsFromTheMovingNodes) {
    const ModelPicture picture = DrawNodesOnly("prop xvel 1 range x 7.9 12.1\n",
                                               "plot add elem red\nplot add velocity maximum 1 green\n");
    EXPECT_FALSE(AnyErrorLine(picture.run.outLines)) << picture.run.out;
    const ColourSpot arrows = FindColour(picture.image, ModelPicture::Green);
    ASSERT_GT(arrows.count, 10);
    for (const double y : {0.0, 4.0}) {
        EXPECT_TRUE(ColourNear(picture.image, PixelX(8) + 4, PixelY(y), ModelPicture::Green)) << y;
        EXPECT_TRUE(ColourNear(picture.image, PixelX(12) + 4, PixelY(y), ModelPicture::Green)) << y;
        EXPECT_FALSE(ColourNear(picture.image, PixelX(8) - 4, PixelY(y), ModelPicture::Green)) << y;
    }
    EXPECT_GT(arrows.left, PixelX(7.9)) << "the nodes at rest draw no arrow";
}

// A view of the brick model saved with it: restored, it draws the restored model's nodes, elements
// and node arrows as before, and after more steps as the run that went on without the save.
TEST(PlaneBrickPlotTest, ARestoredViewDrawsTheRestoredModelAsTheUninterruptedRun) {
    const std::string view = "plot create 1\nplot add elem red\nplot add dof scale 1 blue\n"
                             "plot add velocity maximum 1 green\n";
    const auto draw = [&](const std::string &between) {
        return ModelPicture::DrawIn(GRN2D_PATH, NodesOnly("prop xvel 1 range x 7.9 12.1\n") + view + between,
                                    "", {{"k.dat", BrickStiffnessFile(2)}});
    };
    const ModelPicture saved = draw("");
    const ModelPicture restored = draw("save b.sav\nnew\nrestore b.sav\n");
    const ModelPicture uninterrupted = draw("cycle 20\n");
    const ModelPicture continued = draw("save b.sav\nnew\nrestore b.sav\ncycle 20\n");
    for (const ModelPicture *picture : {&saved, &restored, &uninterrupted, &continued})
        EXPECT_FALSE(AnyErrorLine(picture->run.outLines)) << picture->run.out;
    EXPECT_GT(FindColour(saved.image, ModelPicture::Green).count, 10);
    EXPECT_GT(FindColour(saved.image, ModelPicture::Red).count, 50);
    EXPECT_GT(
        FindColours(saved.image, [](std::uint32_t c) { return (c & 0xFF) > 0x40 && c >> 8 == 0; }).count, 20);
    EXPECT_EQ(restored.image.rgb, saved.image.rgb);
    EXPECT_NE(uninterrupted.image.rgb, saved.image.rgb) << "the steps move the picture";
    EXPECT_EQ(continued.image.rgb, uninterrupted.image.rgb);
}
