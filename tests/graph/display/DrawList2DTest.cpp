/*
 * Checks the calls that DrawList2D and its primitives make on a window, first as a recorded log
 * and at the end as pixels in a bitmap. A test adds shapes, calls Draw and compares either
 * Drawn(), which leaves the style calls out, or the whole log where colour and order of style
 * matter. ModelDrawing2D and FluidGridDrawing2D are judged by the primitives they put into the
 * list. Shading is off unless a test turns it on, since it changes fills, palette use and culling.
 */
#include "graph/display/DrawList2D.h"
#include "graph/display/DrawItems2D.h"
#include "graph/display/FluidGridDrawing.h"
#include "graph/display/ModelDrawing2D.h"
#include "graph/surface/GraphicsWindow.h"
#include "platform/gdi/FontConfigSystem.h"
#include "platform/gdi/ImageDC.h"
#include "tests/graph/devices/TestGdiDevice.h"
#include "tests/graph/window3d/TestOwner.h"

#include <string>
#include <vector>

namespace {

constexpr Color Red{255, 0, 0, 102};
constexpr Color Blue{0, 0, 255, 50};

// A plane view showing x from 0 to 10 and y from 0 to 5 at 100 dots a unit (device y grows down).
struct DrawList2DTest : OwnedWindowFixture {
    DrawList2D list;

    DrawList2DTest() {
        TwoD();
        // Unshaded disks give a single FillCircle, which keeps the expected logs short; shading
        // would give one per shade.
        list.SetShade(false);
    }

    // The log without the style's colour, width and font calls.
    std::vector<std::string> Drawn() const {
        std::vector<std::string> drawn;
        // Searching backwards from position 0 can match only there, so each rfind is a prefix
        // test.
        for (const std::string &call : device.log)
            if (call.rfind("SetColor", 0) != 0 && call.rfind("SetLineWidth", 0) != 0 &&
                call.rfind("SetDashPattern", 0) != 0 && call.rfind("SelectFont", 0) != 0)
                drawn.push_back(call);
        return drawn;
    }
};

using Calls = std::vector<std::string>;

// A label is centred text drawn between a switch to mode 2 and the return to mode 0. The argument
// is the whole text call with its device position, not just the id.
const Calls LabelOf(const std::string &text) { return {"SetTextAlign 1 1", "SetMode 2", text, "SetMode 0"}; }

// Joins partial call lists in order, so that a label sequence can stand in the middle of an
// expected log.
Calls Join(std::initializer_list<Calls> parts) {
    Calls all;
    for (const Calls &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace

TEST_F(DrawList2DTest, LinesCirclesAndArcsGoToTheirWindowOperationsWithArcAnglesInThousandths) {
    list.AddLine(Point2f{1, 1}, Point2f{3, 2}, Red, 4);
    list.AddCircle(Point2f{5, 2.5f}, 1.0f, Red, 5);
    list.AddArc(Point2f{5, 2.5f}, 1.0f, 0.5f, 2.0f, Red, 6);
    list.Draw(window);
    // World (1, 1) becomes (100, 500 - 100) = (100, 400), and a radius of 1 becomes 100 dots. The
    // arc's angles 0.5 and 2.0 arrive as 500 and 2000.
    EXPECT_EQ(Drawn(),
              (Calls{"MoveTo 100 400", "LineTo 300 300", "Circle 500 250 100", "Arc 500 250 100 500 2000"}));
    EXPECT_EQ(list.At(0).Kind(), 5);
    EXPECT_EQ(list.At(1).Kind(), 9);
    EXPECT_EQ(list.At(2).Kind(), 10);
}

TEST_F(DrawList2DTest, FlatDiskFillsThenLabelsItsCentreThenOutlines) {
    list.SetOutline(true, Color());
    list.SetShowIds(true);
    list.AddDisk(Point2f{5, 2.5f}, 1.0f, Red, 7);
    list.Draw(window);
    // The outline comes after the label here, whereas a polygon draws its outline before the
    // label.
    EXPECT_EQ(Drawn(), Join({{"FillCircle 500 250 100"}, LabelOf("Text 500 250 7"), {"Circle 500 250 100"}}));
    EXPECT_EQ(list.At(0).Kind(), 1);
    EXPECT_EQ(device.log[1], "SetColor 255") << "after the label font";
}

TEST_F(DrawList2DTest, PolygonFillsUnshadedInAPlainViewOutlinesClosedAndLabelsItsMeanPoint) {
    list.SetOutline(true, Color());
    list.SetShowIds(true);
    // The corners average to (2, 2), which puts the label at device (200, 300). Four corners need
    // a move and four lines, the last one back to the start.
    const Point2f square[4] = {{1, 1}, {3, 1}, {3, 3}, {1, 3}};
    list.AddPolygon(square, 4, Red, 12);
    list.Draw(window);
    EXPECT_EQ(Drawn(), Join({{"FillPolygon 4", "MoveTo 100 400", "LineTo 300 400", "LineTo 300 200",
                              "LineTo 100 200", "LineTo 100 400"},
                             LabelOf("Text 200 300 12")}));
    EXPECT_EQ(device.log[1], "SetColor 255") << "intensity 1: the colour as given";
    EXPECT_EQ(list.At(0).Kind(), 3);
}

TEST_F(DrawList2DTest, GridDrawsBottomTopLeftRightACellAndNumbersItsCellsNotItself) {
    list.SetShowIds(true);
    // The cells are drawn one by one, so the edge at x = 1 appears twice. The first centre, (0.5,
    // 0.5), gives the label position (50, 450), and the grid's own id 9 is not written.
    list.AddGrid(Vector2D(0, 0), 2, 1, 1.0, Red, 9);
    list.Draw(window);
    EXPECT_EQ(Drawn(), Join({{"MoveTo 0 500", "LineTo 100 500", "MoveTo 0 400", "LineTo 100 400",
                              "MoveTo 0 500", "LineTo 0 400", "MoveTo 100 500", "LineTo 100 400"},
                             LabelOf("Text 50 450 0"),
                             {"MoveTo 100 500", "LineTo 200 500", "MoveTo 100 400", "LineTo 200 400",
                              "MoveTo 100 500", "LineTo 100 400", "MoveTo 200 500", "LineTo 200 400"},
                             LabelOf("Text 150 450 1")}));
    EXPECT_EQ(list.At(0).Kind(), 11);
}

TEST_F(DrawList2DTest, GridWithoutCellsDrawsNothingAndKeepsAnEmptyDepthRange) {
    list.AddGrid(Vector2D(0, 0), 0, 3, 1.0, Red, 1);
    list.SetSort(true);
    list.Draw(window);
    EXPECT_TRUE(Drawn().empty());
    // The range begins inverted, near at 1e20 and far at -1e20, and only cells would narrow it.
    // Near above far therefore marks a primitive without extent, and sorting has to accept it.
    EXPECT_EQ(list.At(0).nearDepth, 1e20f);
    EXPECT_EQ(list.At(0).farDepth, -1e20f);
}

TEST_F(DrawList2DTest, ALineOfIdZeroIsLabelledAtItsMidpointInMergeModeAndTheModeReturns) {
    list.SetShowIds(true);
    // An id of 0 is a real id and must not be taken for "no label". The midpoint (2, 1.5) lands on
    // (200, 350).
    list.AddLine(Point2f{1, 1}, Point2f{3, 2}, Red, 0);
    list.Draw(window);
    EXPECT_EQ(Drawn(), Join({{"MoveTo 100 400", "LineTo 300 300"}, LabelOf("Text 200 350 0")}));
}

TEST_F(DrawList2DTest, ShadedDiskOutsideTheViewIsSkippedWholeAndColoursShareThePalette) {
    list.SetShade(true);
    list.SetShowIds(true);
    list.SetOutline(true, Color());
    // The disk spans x from -2.5 to -0.5, wholly left of the view's edge at 0, so its label and
    // outline are dropped along with the fill.
    list.AddDisk(Point2f{-1.5f, 2}, 1.0f, Red, 1);
    list.AddCircle(Point2f{2, 2}, 1.0f, Red, 2);
    list.AddArc(Point2f{2, 2}, 1.0f, 0, 1, Blue, 3);
    list.AddLine(Point2f{}, Point2f{1, 1}, Blue, 4);
    // Four primitives in two colours need two entries, numbered in the order in which the colours
    // first appear.
    EXPECT_EQ(list.Palette(), (std::vector<Color>{Red, Blue}));
    EXPECT_EQ(static_cast<const DrawCircle2D &>(list.At(1)).paletteIndex, 0);
    EXPECT_EQ(static_cast<const DrawArc2D &>(list.At(2)).paletteIndex, 1);
    list.Clear();
    list.AddDisk(Point2f{-1.5f, 2}, 1.0f, Red, 1);
    list.Draw(window);
    EXPECT_EQ(device.log, (Calls{"SelectFont 12"})) << "the list's label font, and nothing of the disk";

    // Inside, ten shades of the disk's entry at device level.
    list.AddDisk(Point2f{5, 2.5f}, 1.0f, Red, 2);
    // The log still holds the first Draw's font call, but the outside disk left nothing there, so
    // the counts belong to the disk inside.
    list.Draw(window);
    EXPECT_EQ(Count("FillCircle 500 250"), 10);
    EXPECT_EQ(Count("Text 500 250 2"), 1);
    // The outline is the last step for a shaded disk too, after its shades and its label.
    EXPECT_EQ(device.log.back(), "Circle 500 250 100");

    // Unshaded, every index is 0 and the outside disk reaches the window, which culls it.
    device.log.clear();
    list.Clear();
    // Shading is turned off before the shapes are added because the palette index is settled at
    // that point. The empty palette below also shows that Clear dropped the earlier entries.
    list.SetShade(false);
    list.SetShowIds(false);
    list.SetOutline(false, Color());
    list.AddDisk(Point2f{-1.5f, 2}, 1.0f, Blue, 1);
    list.AddCircle(Point2f{2, 2}, 1.0f, Red, 2);
    EXPECT_EQ(static_cast<const DrawDisk2D &>(list.At(0)).paletteIndex, 0);
    EXPECT_TRUE(list.Palette().empty());
    list.Draw(window);
    // The colour call for Blue proves that the disk got as far as the window; the missing
    // FillCircle proves that it was culled there.
    EXPECT_EQ(device.log.front(), "SetColor " + std::to_string(255 << 16));
    EXPECT_EQ(Count("FillCircle"), 0);
}

TEST_F(DrawList2DTest, AMonochromeViewTurnsARedCircleToItsGrey) {
    owner.colour = false;
    list.AddCircle(Point2f{5, 2.5f}, 1.0f, Red, 1);
    list.Draw(window);
    // Red's grey of 102 goes into all three channels. The full log also shows that no dash pattern
    // is set for the circle.
    EXPECT_EQ(device.log, (Calls{"SetColor " + std::to_string(102 | 102 << 8 | 102 << 16), "SetLineWidth 0",
                                 "Circle 500 250 100"}));
}

TEST_F(DrawList2DTest, DepthsAreZeroInAPlainViewAndAlongTheViewInACameraView) {
    list.AddDisk(Point2f{1, 1}, 0.5f, Red, 1);
    list.AddLine(Point2f{0, -2}, Point2f{0, 3}, Red, 2);
    list.AddGrid(Vector2D(-1, -1), 2, 2, 1.0, Red, 3);
    for (int i = 0; i < list.Count(); ++i)
        list.At(i).ComputeDepth(window);
    // A plain view has depth 0 throughout, yet a disk still reaches its radius to either side of
    // that.
    EXPECT_EQ(list.At(0).nearDepth, -0.5f);
    EXPECT_EQ(list.At(0).farDepth, 0.5f);
    EXPECT_EQ(list.At(1).nearDepth, 0.0f);
    EXPECT_EQ(list.At(1).farDepth, 0.0f);

    // Switch the flag before setting up the model view, then compute the depths again, since those
    // stored above belong to the plain view.
    window.threeD = 1;
    ModelView();
    for (int i = 0; i < list.Count(); ++i)
        list.At(i).ComputeDepth(window);
    const float centre = window.Depth(Vec3f(1, 1, 0));
    EXPECT_EQ(list.At(0).nearDepth, centre - 0.5f);
    EXPECT_EQ(list.At(0).farDepth, centre + 0.5f);
    const float a = window.Depth(Vec3f(0, -2, 0)), b = window.Depth(Vec3f(0, 3, 0));
    // Which end is nearer depends on the view, so the range takes the smaller and larger depth.
    // The check that a and b differ keeps this from passing trivially.
    EXPECT_EQ(list.At(1).nearDepth, std::min(a, b));
    EXPECT_EQ(list.At(1).farDepth, std::max(a, b));
    EXPECT_NE(a, b);
    // Two cells of size 1 from (-1, -1) end at (1, 1); the depths of these opposite corners bound
    // the grid.
    const float low = window.Depth(Vec3f(-1, -1, 0)), high = window.Depth(Vec3f(1, 1, 0));
    EXPECT_EQ(list.At(2).nearDepth, std::min(low, high));
    EXPECT_EQ(list.At(2).farDepth, std::max(low, high));
    // Being in front agrees with having the smaller middle depth.
    EXPECT_TRUE(list.At(0).InFrontOf(list.At(1)) == (list.At(1).MiddleDepth() > list.At(0).MiddleDepth()));
}

// Seen from -y, a disk at y = 2 lies behind one at y = -2 and is drawn first once sorted.
TEST_F(DrawList2DTest, ASortedListDrawsTheFartherPrimitiveFirstInACameraView) {
    window.threeD = 1;
    ModelView();
    list.SetSort(true);
    // The primitives go in nearest first, at y = -2, 0 and 2, so the sort has to reverse them
    // completely: ids 1, 2, 3 become 3, 2, 1.
    list.AddDisk(Point2f{1, -2}, 0.5f, Red, 1);
    list.AddLine(Point2f{-1, 0}, Point2f{1, 0}, Red, 2);
    list.AddDisk(Point2f{-1, 2}, 0.5f, Red, 3);
    list.Draw(window);
    EXPECT_FALSE(list.Unsorted());
    EXPECT_EQ(static_cast<const DrawDisk2D &>(list.At(0)).id, 3);
    EXPECT_EQ(static_cast<const DrawLine2D &>(list.At(1)).id, 2);
    EXPECT_EQ(static_cast<const DrawDisk2D &>(list.At(2)).id, 1);
    EXPECT_EQ(Count("FillCircle"), 2);
}

TEST_F(DrawList2DTest, TheModelsSeamAddsItsShapesInTheCallsColourWithTheirIds) {
    ModelDrawing2D drawing(list, Blue);
    drawing.AddLine(Point2f{0, 0}, Point2f{1, 0}, 21);
    // Even a tiny radius goes into the list unchanged; no minimum size is applied.
    drawing.AddCircle(Point2f{1, 1}, 0.001f, 22);
    drawing.AddArc(Point2f{1, 1}, 2.0f, 0.25f, 1.5f, 23);
    drawing.AddGrid(Vector2D(-1, -2), 4, 3, 0.5, 0);
    ASSERT_EQ(list.Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list.At(i).colour, Blue) << i;
    EXPECT_EQ(static_cast<const DrawLine2D &>(list.At(0)).id, 21);
    EXPECT_EQ(static_cast<const DrawCircle2D &>(list.At(1)).radius, 0.001f);
    const auto &arc = static_cast<const DrawArc2D &>(list.At(2));
    EXPECT_EQ(arc.id, 23);
    // The primitive keeps the angles as given; the scaling to thousandths happens only when it is
    // drawn.
    EXPECT_EQ(arc.startAngle, 0.25f);
    EXPECT_EQ(arc.endAngle, 1.5f);
    const auto &grid = static_cast<const DrawGrid2D &>(list.At(3));
    EXPECT_EQ(grid.origin.y, -2.0);
    EXPECT_EQ(grid.nx, 4);
    EXPECT_EQ(grid.ny, 3);
    EXPECT_EQ(grid.size, 0.5);
}

TEST_F(DrawList2DTest, TheFluidGridDrawsItsLinesInThePlaneInItsTwoColours) {
    // The flag of AddLine picks the colour: false takes the first, true the second.
    FluidGridDrawing2D drawing(list, Red, Blue);
    drawing.AddLine(Vec3f(0, 1, 0), Vec3f(2, 1, 0), false);
    drawing.AddLine(Vec3f(1, 0, 0), Vec3f(1, 1, 0), true);
    ASSERT_EQ(list.Count(), 2);
    const auto &grid = static_cast<const DrawLine2D &>(list.At(0));
    EXPECT_EQ(grid.colour, Red);
    // The z coordinate is left out, so (2, 1, 0) becomes the plane point (2, 1).
    EXPECT_EQ(grid.second, (Point2f{2, 1}));
    EXPECT_EQ(list.At(1).colour, Blue);
    list.Draw(window);
    EXPECT_EQ(Drawn(), (Calls{"MoveTo 0 400", "LineTo 200 400", "MoveTo 100 500", "LineTo 100 400"}));
}

namespace {

// 200 x 200 pixels on white over the world square -2..2 (50 pixels a unit).
struct RasterPlane : ::testing::Test {
    // Each member is built from the ones above it: the context needs the bitmap and fonts, the
    // device the context, and the graphics window the device. Reordering them would hand out
    // objects not yet constructed.
    gdi::FontConfigSystem fonts;
    gdi::Bitmap bitmap{200, 200};
    gdi::ImageDC dc{bitmap, fonts};
    TestGdiDevice device{dc, 200, 200};
    GraphicsWindow graphics{&device};
    Window3D window;
    DrawList2D list;

    RasterPlane() {
        // Paint the background white first, so that pixels the disk leaves alone have a known
        // value.
        dc.FillRect({0, 0, 200, 200}, {false, 0xFFFFFF});
        window.SetGraphics(&graphics);
        window.targetRange.SetResolution(100, 100);
        window.targetRange.SetViewport(0, 0, 200, 200);
        window.threeD = 0;
        // Four world units over 200 pixels put the disk's centre at (100, 100) and its rim 50
        // pixels away.
        window.targetRange.Set(-2, -2, 2, 2);
        list.SetShade(false);
        list.AddDisk(Point2f{0, 0}, 1.0f, Red, 1);
    }
};

constexpr std::uint32_t White = 0xFFFFFF;

// Requires each channel to be below 64, so a rim pixel need not be pure black, while the red fill
// and the white background both fail.
bool Dark(std::uint32_t rgb) {
    return (rgb >> 16 & 0xFF) < 64 && (rgb >> 8 & 0xFF) < 64 && (rgb & 0xFF) < 64;
}

} // namespace

TEST_F(RasterPlane, AFilledDiskCoversItsCentreAndLeavesTheBackgroundBeyondItsRim) {
    list.Draw(window);
    EXPECT_EQ(bitmap.Pixel(100, 100), 0xFF0000u);
    // This point is 5 pixels left of the centre and 40 above it, a distance of about 40.3, and so
    // inside the radius of 50.
    EXPECT_EQ(bitmap.Pixel(95, 60), 0xFF0000u);
    // All four points are 60 pixels from the centre, 10 beyond the rim, one on each side.
    for (const auto &[x, y] : {std::pair{160, 100}, {40, 100}, {100, 40}, {100, 160}})
        EXPECT_EQ(bitmap.Pixel(x, y), White) << x << "," << y;
}

TEST_F(RasterPlane, AnOutlinedDiskIsDarkOnItsRim) {
    list.SetOutline(true, Color());
    list.Draw(window);
    // The pixel (150, 100) is exactly one radius right of the centre. The centre must stay red,
    // which shows that the outline does not replace the fill.
    EXPECT_TRUE(Dark(bitmap.Pixel(150, 100))) << std::hex << bitmap.Pixel(150, 100);
    EXPECT_EQ(bitmap.Pixel(100, 100), 0xFF0000u);
}
