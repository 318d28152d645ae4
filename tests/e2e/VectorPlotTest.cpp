#include "tests/e2e/BothPrograms.h"
#include "tests/e2e/ModelPicture.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/graph/hardcopy/PixelImage.h"

#include <gtest/gtest.h>

#include <string>

// The vector plot items as a user sees them: arrows and discs where the model's balls are, in a
// bitmap hardcopy without caption, and the caption's maximum in a PostScript one.
namespace {

constexpr std::uint32_t Red = ModelPicture::Red;
constexpr std::uint32_t Green = ModelPicture::Green;

ProgramResult Run3d(const std::string &lines) {
    return RunProgram({.program = GRN3D_PATH, .input = lines + "quit\n"});
}

using Picture = ModelPicture;
constexpr auto Draw = &ModelPicture::Draw;

const char *const TwoBalls = "ball id 1 x -3 y 0 z 0 rad 1\nball id 2 x 3 y 0 z 0 rad 1\n";

} // namespace

// Ball 1 moves along x, ball 2 rests: one arrow, from ball 1's centre to the right, a twentieth of
// the window long (the largest velocity scaled by 0.05).
TEST(VectorPlotTest, TheVelocityItemDrawsAnArrowFromEachMovingBallsCentre) {
    const std::string model = std::string(TwoBalls) + "property xvelocity 1 range id 1\n";
    const Picture balls = Draw(model, "plot add ball shade off red\n");
    const Picture arrows = Draw(model, "plot add velocity green\n");
    EXPECT_FALSE(AnyErrorLine(arrows.run.outLines)) << arrows.run.out;
    const ColourSpot both = FindColour(balls.image, Red);
    const ColourSpot arrow = FindColour(arrows.image, Green);
    ASSERT_GT(arrow.count, 5);
    const double ball1 = both.left + both.Width() / 8.0; // the balls span 8 units across
    EXPECT_NEAR(arrow.left, ball1, 1.5);
    EXPECT_NEAR(arrow.Width(), 0.05 * 200, 2.5);
    EXPECT_NEAR(arrow.y, both.y, 1.5);
}

// A flat wall spinning about z through the origin, its vertex at (1, 0, 0) moving at (0, 1, 0):
// the velocity maximum is 1 though the ball rests; the displacement item leaves the wall out.
TEST(VectorPlotTest, TheVelocityItemIncludesTheWallsVertices) {
    const std::string model = "ball id 1 x 0 y 0 z 3 rad 0.5\nwall id 1 face 1 0 0 0 0 1 -1 0 0 zspin 1\n";
    const ProgramResult velocity =
        Run3d(model + "plot add velocity\nset plot postscript\nplot hardcopy file v.ps\n");
    const ProgramResult displacement =
        Run3d(model + "plot add displacement\nset plot postscript\nplot hardcopy file d.ps\n");
    EXPECT_FALSE(AnyErrorLine(velocity.outLines)) << velocity.out;
    EXPECT_NE(velocity.FileText("v.ps").find("Maximum =   1.000e+00"), std::string::npos)
        << velocity.FileText("v.ps");
    EXPECT_NE(displacement.FileText("d.ps").find("All Values Zero"), std::string::npos);
}

// Extra numbers name the item; one beyond the balls' count fails the draw; one below 1 is refused.
TEST(VectorPlotTest, TheExtraItemReadsTheNumberedExtraValues) {
    const ProgramResult run =
        Run3d("set extra ball 3\nball id 1 x 0 y 0 z 0 rad 1\nplot add extra 1 2 3\n"
              "print plot item 1\nplot add extra 0 1 2\nplot create 2\nplot add extra 1 2 4\n"
              "set plot bmp size 50 50\nplot hardcopy file x.bmp\n");
    EXPECT_TRUE(
        Contains(Answer(run.outLines, "Grn3D>print plot item 1"), " Plot Item 1 - Extra Variables (1,2,3)"))
        << run.out;
    EXPECT_EQ(Answer(run.outLines, "Grn3D>plot add extra 0 1 2"),
              Lines{"*** Bad conversion parameter 3 (0)"});
    EXPECT_EQ(Answer(run.outLines, "Grn3D>plot hardcopy file x.bmp").back(),
              "*** Extra array index too large");
}

// The view shown at once ("plot" and an item) fails to draw: it is closed with the error, where it kept
// the screen window and the program aborted at its end ("pure virtual method called").
TEST(VectorPlotTest, AViewShownAtOnceThatFailsToDrawIsClosed) {
    for (const Program &program : BothPrograms) {
        const std::string numbers = program.axes == 3 ? "1 2 3" : "1 2";
        const ProgramResult run = program.Run(std::string(program.setUp) +
                                              "set extra ball 1\nball id 1 x 0 y 0 rad 1\nplot extra " +
                                              numbers + "\ncycle 1\nprint version\n");
        EXPECT_EQ(Answer(run.outLines, program.Echo("plot extra " + numbers)),
                  Lines{"*** Extra array index too large"})
            << run.out;
        EXPECT_FALSE(Answer(run.outLines, program.Echo("print version")).empty());
        EXPECT_EQ(run.exitCode, 1) << program.prompt << run.err;
    }
}

// Without the thermal model "temperature", "pob" and "power" are no plot items; with it, a hot ball's disc
// has colour 0 and a cold one's colour 1.
TEST(VectorPlotTest, TheTemperatureItemDrawsDiscsInTheColourOfTheirSign) {
    const ProgramResult plain = Run3d("plot add temperature\nplot add pob\nplot add power\n");
    for (const std::string word : {"temperature", "pob", "power"})
        EXPECT_EQ(Answer(plain.outLines, "Grn3D>plot add " + word),
                  Lines{"*** Unrecognized parameter 2 (" + word + ")"});
    const Picture discs =
        Draw(std::string(TwoBalls) + "config thermal\nthermal initialize temperature 5 range id 1\n"
                                     "thermal initialize temperature -2 range id 2\n",
             "plot add temperature scale 0.05 green red\n");
    EXPECT_FALSE(AnyErrorLine(discs.run.outLines)) << discs.run.out;
    const ColourSpot hot = FindColour(discs.image, Green);
    const ColourSpot cold = FindColour(discs.image, Red);
    ASSERT_GT(hot.count, 3);
    ASSERT_GT(cold.count, 0);
    EXPECT_LT(hot.x, 100);
    EXPECT_GT(cold.x, 100);
    EXPECT_GT(hot.count, cold.count) << "5 against 2";
}
