#include "tests/e2e/BrickModelFile.h"
#include "tests/e2e/ModelPicture.h"
#include "tests/e2e/OutputLines.h"

#include <gtest/gtest.h>

#include <string>

// The brick model's nodes and elements as a user sees them in a bitmap hardcopy: the camera looks
// along y, x to the right and z up. The element cell's box spans x 8 to 12 and z 0 to 4; the matrix
// cell's nodes lie at z = 2 between x 4 and 8; the ball cells hold balls, no nodes.
namespace {

constexpr std::uint32_t Red = ModelPicture::Red;
constexpr std::uint32_t Green = ModelPicture::Green;

ModelPicture Draw(const std::string &model, const std::string &view) {
    return ModelPicture::DrawWith(model, view, {{"k.dat", BrickStiffnessFile()}});
}

// The picture has the colour at the point or within two pixels of it.
bool ColourNear(const PixelImage &image, int x, int y, std::uint32_t colour) {
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            if (image.At(x + dx, y + dy) == colour)
                return true;
    return false;
}

// The first column of the row in the colour; -1 for none.
int LeftmostInRow(const PixelImage &image, int y, std::uint32_t colour) {
    for (int x = 0; x < image.width; ++x)
        if (image.At(x, y) == colour)
            return x;
    return -1;
}

} // namespace

// The element's edges and the matrix contacts in green; red spheres (in black outlines) at the
// element's corners and the matrix nodes, none beyond the element where the balls are.
TEST(BrickPlotTest, SpheresSitOnTheNodesWhereTheElementsEdgesMeet) {
    const std::string model = BrickModelLines();
    const ModelPicture lines = Draw(model, "plot add elem green\n");
    const ModelPicture nodes = Draw(model, "plot add dof scale 1.5 shade off red\n");
    EXPECT_FALSE(AnyErrorLine(nodes.run.outLines)) << nodes.run.out;
    const ColourSpot edges = FindColour(lines.image, Green);
    const ColourSpot spheres = FindColour(nodes.image, Red);
    ASSERT_GT(edges.count, 20);
    ASSERT_GT(spheres.count, 6);
    for (const int y : {edges.top, edges.bottom})
        EXPECT_TRUE(ColourNear(nodes.image, edges.right, y, Red)) << y;
    // Spheres of radius 0.45 on the nodes at the ends of the lines, about 5 pixels a unit.
    EXPECT_NEAR(spheres.right, edges.right, 3);
    EXPECT_NEAR(spheres.top, edges.top, 3);
    EXPECT_NEAR(spheres.bottom, edges.bottom, 3);
    EXPECT_NEAR(spheres.left, edges.left, 5);
    EXPECT_NEAR(spheres.y, (edges.top + edges.bottom) / 2.0, 1.5) << "the corners and the nodes between";
}

// A dof item made before the brick model keeps drawing nothing once it exists.
TEST(BrickPlotTest, AnItemMadeBeforeTheBrickModelDrawsNothing) {
    const ModelPicture early = Draw("plot add dof scale 1.5 shade off red\n" + BrickModelLines(), "");
    EXPECT_FALSE(AnyErrorLine(early.run.outLines)) << early.run.out;
    EXPECT_EQ(FindColour(early.image, Red).count, 0);
}

// The element's nodes move along x: the velocity item draws an arrow from each, to the right, a
// twentieth of the window long.
TEST(BrickPlotTest, TheVelocityItemDrawsArrowsFromTheMovingNodes) {
    const std::string model = BrickModelLines();
    const ModelPicture lines = Draw(model, "plot add elem red\n");
    const ModelPicture arrows =
        Draw(model + "prop xvel 1 range x 7.9 12.1\n", "plot add velocity maximum 1 green\n");
    EXPECT_FALSE(AnyErrorLine(arrows.run.outLines)) << arrows.run.out;
    const ColourSpot edges = FindColour(lines.image, Red);
    const ColourSpot shafts = FindColour(arrows.image, Green);
    ASSERT_GT(shafts.count, 5);
    for (const int y : {edges.top, edges.bottom}) {
        const int left = LeftmostInRow(lines.image, y, Red);
        EXPECT_TRUE(ColourNear(arrows.image, left + 5, y, Green)) << y;
        EXPECT_FALSE(ColourNear(arrows.image, left - 4, y, Green)) << y;
        EXPECT_TRUE(ColourNear(arrows.image, edges.right + 5, y, Green)) << y;
    }
    EXPECT_NEAR(shafts.right, edges.right + 10, 3);
}
