/*
 * Checks what DisplayList3D turns its primitives into: shade tables, palette entries and device
 * calls. Tests set options, add shapes, call Draw and then compare the recording device's log or
 * count its calls, clearing the log when a second picture follows. The owner's colour flag
 * switches between colour and grey output. View setup comes before Draw, because it decides which
 * facets face the eye and where points land.
 */
#include "graph/display/DisplayPrimitives.h"
#include "tests/graph/display/DisplayListFixture.h"

#include <cmath>
#include <limits>

namespace {

using DisplayList3DTest = DisplayListFixture;

// Packs red into the low byte, green into the next and blue above it, so full red reads "SetColor
// 255".
std::string Colour(int r, int g, int b) { return "SetColor " + std::to_string(r | g << 8 | b << 16); }

// A triangle in the plane y = 0 whose normal points at an eye on -y, or away from it.
void AddTriangle(DisplayList3D &list, bool facing, std::int32_t id = 7) {
    // Swapping the last two vertices reverses the winding and with it the normal; the triangle
    // itself is the same.
    const Vec3f towards[3] = {Vec3f(0, 0, 0), Vec3f(0, 0, 1), Vec3f(1, 0, 0)};
    const Vec3f away[3] = {Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 0, 1)};
    list.AddPolygon(facing ? towards : away, 3, DisplayListFixture::Red, id, false);
}

} // namespace

TEST_F(DisplayList3DTest, ShadesAreClampedAndTheTablesFollowTheirFormulas) {
    // The shade count is held between 2 and 20.
    list.SetNumShade(1);
    EXPECT_EQ(list.NumShade(), 2);
    list.SetNumShade(30);
    EXPECT_EQ(list.NumShade(), 20);
    list.SetNumShade(10);
    // Enter Red into the palette before Prepare, so that ShadeColor has an entry 0 to read.
    list.PaletteIndex(Red);
    owner.colour = false;
    list.Prepare(window);
    ASSERT_EQ(list.DiscRadii().size(), 10u);
    // Radii shrink from 1 at shade 0; shade 5 gives cos(asin(0.5)), about 0.866.
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(list.DiscRadii()[std::size_t(i)], std::cos(std::asin(i / 10.0)), 1e-6) << i;
    // On a view without colour the shades are the greys of (88, 0, 0, 35) to (255, 0, 0, 102).
    EXPECT_EQ(list.ShadeColor(0, 0), 35u | 35u << 8 | 35u << 16);
    EXPECT_EQ(list.ShadeColor(0, 9), 102u | 102u << 8 | 102u << 16);
    owner.colour = true;
    // The tables depend on the view's colour flag, so they are prepared again after it changes.
    // Red then runs from 88 to 255 with the other channels at 0.
    list.Prepare(window);
    EXPECT_EQ(list.ShadeColor(0, 0), 88u);
    EXPECT_EQ(list.ShadeColor(0, 9), 255u);
}

TEST_F(DisplayList3DTest, CloseColoursShareAPaletteEntryAndAFullPaletteGivesTheClosest) {
    // A difference of 2 in red still shares entry 0, while a difference of 3 opens entry 1.
    EXPECT_EQ(list.PaletteIndex(Color{100, 50, 50, 0}), 0);
    EXPECT_EQ(list.PaletteIndex(Color{102, 50, 50, 0}), 0);
    EXPECT_EQ(list.PaletteIndex(Color{103, 50, 50, 0}), 1);
    // Steps of 16 in red or green keep these colours too far apart to share, so they fill the
    // remaining 254 entries.
    for (int i = 2; i < DisplayList3D::MaxPalette; ++i)
        list.PaletteIndex(Color{std::uint8_t(i % 16 * 16), std::uint8_t(i / 16 * 16), 200, 0});
    EXPECT_EQ(list.Palette().size(), 256u);
    // Red 104 is 1 away from entry 1 and 4 away from entry 0.
    EXPECT_EQ(list.PaletteIndex(Color{104, 50, 50, 0}), 1);
}

TEST_F(DisplayList3DTest, ShadedSphereIsConcentricDiscsOfTruncatedRadii) {
    TwoD();
    list.AddSphere(Vec3f(5, 2.5f, 0), 1.0f, Red, 1);
    list.AddSphere(Vec3f(15, 2.5f, 0), 1.0f, Red, 2);
    list.Draw(window);
    std::vector<std::string> expected;
    // Only the sphere at x = 5 leaves calls, a colour and a disc for each shade; the one at x = 15
    // lies outside the view. Both are still polled, hence the 2 polls.
    for (int i = 0; i < 10; ++i) {
        expected.push_back(Colour(int(255 * (0.15 + 0.85 * DisplayList3D::ShadeIntensity(i, 10))), 0, 0));
        expected.push_back("FillCircle 500 250 " +
                           std::to_string(std::int32_t(100.0f * DisplayList3D::DiscRadius(i, 10))));
    }
    EXPECT_EQ(device.log, expected);
    EXPECT_EQ(owner.polls, 2);
}

TEST_F(DisplayList3DTest, FacetsFacingAwayAreDroppedUnlessTwoSidedAndThenOnlyOutlined) {
    ModelView();
    AddTriangle(list, false);
    list.Draw(window);
    EXPECT_TRUE(device.log.empty());

    // With two-sided drawing the same facet gives its three edges and one label but no fill. The
    // label comes last and puts the mode back to 0.
    list.SetTwoSided(true);
    list.SetOutline(true, Color());
    list.SetShowIds(true);
    list.Draw(window);
    EXPECT_EQ(Count("FillPolygon"), 0);
    EXPECT_EQ(Count("LineTo"), 3);
    EXPECT_EQ(Count("Text"), 1);
    EXPECT_EQ(device.log.back(), "SetMode 0");
}

TEST_F(DisplayList3DTest, FacetIntensityRunsFromFullFacingTheEyeToAQuarterEdgeOn) {
    ModelView();
    AddTriangle(list, true);
    // This triangle lies in the plane x = 0, which contains the view direction y. A quarter
    // intensity gives 255 * (0.15 + 0.85 * 0.25) = 92.4, cut to 92.
    const Vec3f edgeOn[3] = {Vec3f(0, 0, 0), Vec3f(0, 1, 0), Vec3f(0, 0, 1)};
    list.AddPolygon(edgeOn, 3, Red, 8, false);
    list.Draw(window);
    EXPECT_EQ(device.log, (std::vector<std::string>{Colour(255, 0, 0), "FillPolygon 3", Colour(92, 0, 0),
                                                    "FillPolygon 3"}));
}

TEST_F(DisplayList3DTest, SweptShapesMakeTheirFacetCounts) {
    LookDown();
    // A funnel opening towards the eye shows every facet's inside.
    list.AddCone(Vector3D(0, 0, 0), 2.0, 0.01, 2.0, 0.0, Matrix3(), Red, 1, false);
    list.Draw(window);
    EXPECT_EQ(Count("FillPolygon"), 20);

    device.log.clear();
    list.Clear();
    list.SetTwoSided(true);
    list.SetOutline(true, Color());
    list.AddTorus(Vector3D(0, 0, 0), 0.2, 1.0, 0.0, Matrix3(), Red, 2, true);
    list.AddSpiral(Vector3D(), Vector3D(), 0.0, 0.2, 1.0, 1.0, 0.0, 1, Matrix3(), Red, 3, false);
    list.Draw(window);
    // An outlined facet sets its line width once, so these calls count facets: 1640 for the torus
    // alone.
    EXPECT_EQ(Count("SetLineWidth 0"), 41 * 40) << "a spiral of length 0 has no facet";
    EXPECT_EQ(Count("FillPolygon"), 0);
}

TEST_F(DisplayList3DTest, SpiralFacetsRunAlongTheLengthAndDegenerateSpiralsDrawNone) {
    LookDown();
    list.SetTwoSided(true);
    list.SetOutline(true, Color());
    // Five turns of twenty steps over a length of 5.
    list.AddSpiral(Vector3D(), Vector3D(0, 0, -2.5), 5.0, 0.2, 1.0, 1.0, 0.0, -1, Matrix3(), Red, 1, false);
    list.Draw(window);
    EXPECT_EQ(Count("SetLineWidth 0"), 100);

    device.log.clear();
    list.Clear();
    // A length of 5 over a pitch of 0, or an infinite length over a pitch of 1, gives no finite
    // number of turns. Both spirals must come out without facets, and sorting must still cope with
    // them.
    list.AddSpiral(Vector3D(), Vector3D(), 5.0, 0.2, 1.0, 0.0, 0.0, 1, Matrix3(), Red, 1, false);
    list.AddSpiral(Vector3D(), Vector3D(), std::numeric_limits<double>::infinity(), 0.2, 1.0, 1.0, 0.0, 1,
                   Matrix3(), Red, 2, false);
    list.SetSort(true);
    list.Draw(window);
    EXPECT_EQ(Count("SetLineWidth 0"), 0);
    EXPECT_FALSE(list.Unsorted());
    EXPECT_GT(list.At(0).nearDepth, list.At(0).farDepth) << "no facet vertex: an empty depth range";
}

TEST_F(DisplayList3DTest, CellGridDrawsTwelveEdgesACellAndNumbersTheCells) {
    TwoD();
    list.SetShowIds(true);
    list.AddCellGrid(Vector3D(1, 1, 0), 2, 1, 1, 1.0, Red, 9);
    list.Draw(window);
    // Two cells of twelve edges each; the edges they share are drawn twice. The cell centres (1.5,
    // 1.5) and (2.5, 1.5) become (150, 350) and (250, 350) because device y grows downwards from
    // 500.
    EXPECT_EQ(Count("LineTo"), 24);
    EXPECT_EQ(Count("Text 150 350 0"), 1);
    EXPECT_EQ(Count("Text 250 350 1"), 1);
}

TEST_F(DisplayList3DTest, AppendMovesThePrimitivesAndCopySettingsTakesTheOptions) {
    DisplayList3D other;
    other.SetNumShade(4);
    other.SetOutline(true, Red);
    other.SetSort(true);
    other.AddLine(Vec3f(), Vec3f(1, 1, 1), Red, 3);
    list.CopySettings(other);
    list.Append(other);
    EXPECT_EQ(other.Count(), 0);
    ASSERT_EQ(list.Count(), 1);
    // The moved primitive keeps a pointer to the list that made it, so that list has to outlive
    // the drawing.
    EXPECT_EQ(list.At(0).list, &other) << "drawn with the shading of the list that made it";
    EXPECT_EQ(list.NumShade(), 4);
    EXPECT_TRUE(list.Outline());
    EXPECT_EQ(list.OutlineColor(), Red);
    EXPECT_TRUE(list.SortEnabled());
    // Appended primitives may break the order, so the list counts as unsorted again.
    EXPECT_TRUE(list.Unsorted());
}

TEST_F(DisplayList3DTest, OnAMonochromeViewLinesTurnToDashesInBlackAndFillsToGrey) {
    ModelView();
    owner.colour = false;
    list.AddLine(Vec3f(0, 0, 0), Vec3f(1, 0, 1), Red, 1);
    AddTriangle(list, true);
    list.Draw(window);
    ASSERT_GE(device.log.size(), 3u);
    EXPECT_EQ(device.log[0].rfind("SetDashPattern", 0), 0u);
    EXPECT_EQ(Count("SetColor 0"), 1) << "the line in black";
    // The fourth component of Red, 102, is its grey and fills all three channels at full
    // intensity.
    EXPECT_EQ(Count(Colour(102, 102, 102)), 1) << "the facet in the grey of red";
}
