#include "tests/e2e/ModelPicture.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/e2e/SaveRestoreCheck.h"
#include "tests/graph/hardcopy/PixelImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

// grn2d as a user sees it: the plane's disks in a view's bitmap hardcopy, the plot items' settings
// listed, saved and restored from a command file, and the fluid solved in the plane.
namespace {

constexpr std::uint32_t Background = ModelPicture::Background;
constexpr std::uint32_t Blue = ModelPicture::Blue;
constexpr std::uint32_t Red = ModelPicture::Red;
constexpr std::uint32_t Green = ModelPicture::Green;

const char *const TwoDisks = "ball id 1 x -3 y 0 rad 1\nball id 2 x 3 y 0 rad 1\n";

// A picture of two blue disks of radius 1 at x = -0.9 and 0.9: its red line joins their centres.
void ExpectTheRedLineJoinsTheCentres(const ModelPicture &picture) {
    EXPECT_FALSE(AnyErrorLine(picture.run.outLines)) << picture.run.out;
    const ColourSpot disks = FindColour(picture.image, Blue);
    const ColourSpot line = FindColour(picture.image, Red);
    ASSERT_GT(disks.count, 100);
    ASSERT_GT(line.count, 3);
    EXPECT_LE(line.Height(), 2) << "a horizontal line";
    EXPECT_NEAR(line.y, disks.y, 1);
    // The disks span 3.8 across; their centres lie 1 in from either side.
    const double perUnit = disks.Width() / 3.8;
    EXPECT_NEAR(line.left, disks.left + perUnit, 2);
    EXPECT_NEAR(line.right, disks.right - perUnit, 2);
}

ProgramResult Run2d(const std::string &input, std::map<std::string, std::string> files = {},
                    std::vector<std::string> arguments = {}, const char *threads = "1") {
    return RunProgram({.program = GRN2D_PATH,
                       .arguments = std::move(arguments),
                       .input = input,
                       .files = std::move(files),
                       .environment = {{"OMP_NUM_THREADS", threads}},
                       .timeout = std::chrono::seconds(120)});
}

// A DURV function that reads the values named into v_1, v_2, ..., then prints them.
std::string ReadAndPrint(const std::vector<std::string> &reads) {
    std::string text = "define rd\n";
    for (std::size_t n = 0; n < reads.size(); ++n)
        text += " v_" + std::to_string(n + 1) + " = " + reads[n] + "\n";
    text += "end\nrd\n";
    for (std::size_t n = 1; n <= reads.size(); ++n)
        text += "print v_" + std::to_string(n) + "\n";
    return text;
}

// The value the occurrence of a "print v_n" line printed.
double Printed(const ProgramResult &result, std::size_t n, int occurrence = 0) {
    const std::string name = "v_" + std::to_string(n);
    const Lines answer = AnswerAt(result.outLines, "Grn2D>print " + name, occurrence);
    if (answer.empty() || answer[0].rfind(name + " = ", 0) != 0)
        return NAN;
    return std::stod(answer[0].substr(name.size() + 3));
}

// 0.1 m/s into a grid of 4 x 2 cells of 0.1 m, no disks.
const char *const UniformFlow = "config fluid\nfluid model 0 0.4 0 0.2 size 4 2 property density 1000 "
                                "viscosity 1e-3\nfluid set crit 1e-12\n"
                                "fluid boundary velocity 0.1 0 xl pressure 0 xu slipwall yl slipwall yu\n";

// 0.1 m/s up a column of 1 x 4 cells of 0.1 m: lines of one cell across, no disks.
const char *const ColumnFlow = "config fluid\nfluid model 0 0.1 0 0.4 size 1 4 property density 1000 "
                               "viscosity 1e-3\nfluid set crit 1e-12\n"
                               "fluid boundary slipwall xl slipwall xu velocity 0 0.1 yl pressure 0 yu\n";

// 12 disks of radius 0.045, so heavy that they stay put, held in y and spin, one a cell of 6 x 2 cells of 0.1
// m, with 0.01 m/s through them.
std::string ErgunBed() {
    std::string text = "config fluid\nset def_dt 0.01\n"
                       "fluid model 0 0.6 0 0.2 size 6 2 property density 1000 viscosity 1e-3\n"
                       "fluid set tdel 1 crit 1e-13\n"
                       "fluid boundary velocity 0.01 0 xl pressure 0 xu slipwall yl slipwall yu\n";
    int id = 0;
    char line[160];
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 2; ++j) {
            std::snprintf(line, sizeof line, "ball id %d x %.3f y %.3f radius 0.045 density 1e12\n", ++id,
                          0.1 * (i - 0.46), 0.1 * (j - 0.46));
            text += line;
        }
    return text + "fix y spin\n";
}

} // namespace

// One disk at the origin fills the middle of the fitted view in blue, outlined; its angle mark runs
// from its centre to its rim along +x, at its angle 0.
TEST(PlaneModelTest, TheBallItemShowsTheDiskAndItsAngleMarkWhereTheModelPutsThem) {
    const ModelPicture picture = ModelPicture::Draw2D(
        "ball id 1 x 0 y 0 rad 1\n", "plot create 1\nplot add ball shade off angle on angle red\n");
    EXPECT_FALSE(AnyErrorLine(picture.run.outLines)) << picture.run.out;
    ASSERT_EQ(picture.image.width, 200);
    const ColourSpot disk = FindColour(picture.image, Blue);
    const ColourSpot mark = FindColour(picture.image, Red);
    EXPECT_GT(disk.count, 100);
    EXPECT_NEAR(disk.x, 100, 2);
    EXPECT_NEAR(disk.y, 50, 2);
    EXPECT_NEAR(disk.Width(), disk.Height(), 1) << "equal scales across and up";
    EXPECT_GT(mark.count, 3);
    EXPECT_LE(mark.Height(), 2) << "a horizontal line";
    EXPECT_NEAR(mark.y, disk.y, 1);
    EXPECT_NEAR(mark.left, disk.x, 2);
    EXPECT_NEAR(mark.right, disk.right, 2);
    EXPECT_EQ(picture.image.At(int(disk.x), disk.top - 3), Background);
}

// From a command file: the ball item's angle mark and the group item's level are listed, saved with
// the views and listed the same after a restore.
TEST(PlaneModelTest, ACommandFileListsSavesAndRestoresThePlanesItems) {
    const std::string file = std::string(TwoDisks) +
                             "plot create 1\nplot add ball angle on angle green\nplot add group level 2\n"
                             "print plot item 1\nprint plot item 2\nsave p.sav\nnew\nrestore p.sav\n"
                             "print plot item 1\nprint plot item 2\n";
    const ProgramResult run = Run2d("", {{"t.dat", file}}, {"t.dat", "quit"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(AnyErrorLine(run.outLines)) << run.out;
    const Lines ball = Answer(run.outLines, "Grn2D>print plot item 1");
    const Lines group = Answer(run.outLines, "Grn2D>print plot item 2");
    EXPECT_TRUE(Contains(ball, " Plot Item 1 - Ball")) << run.out;
    EXPECT_TRUE(Contains(ball, "       Angle : On"));
    EXPECT_TRUE(Contains(ball, " Angle Color : Green"));
    EXPECT_TRUE(Contains(group, " Plot Item 2 - Group"));
    EXPECT_TRUE(Contains(group, "       Level : 2"));
    EXPECT_FALSE(Contains(group, "       Angle : On"));
    EXPECT_EQ(AnswerAt(run.outLines, "Grn2D>print plot item 1", 1), ball);
    EXPECT_EQ(AnswerAt(run.outLines, "Grn2D>print plot item 2", 1), group);
}

// The FLUID command in the plane: the cells' centres, ghost layer included, the notices of cells set
// one by one (the last pair named, once) and none for faces, its refusals, and the set-up refused in
// disk mode until disk mode is off again.
TEST(PlaneModelTest, TheFluidGridOfThePlaneIsSetUpAsTyped) {
    const ProgramResult run =
        Run2d("config fluid\nfluid model 0 10 0 5 size 10 5 property density 1000 viscosity 1e-3\n"
              "fluid boundary velocity 1 2 at 0 3\nfluid boundary pressure 2 at 11 3 11 4\n"
              "fluid boundary velocity 0.1 0 xl pressure 0 xu slipwall yl slipwall yu\n"
              "fluid boundary nonactive yu\nfluid boundary slipwall at 12 1\n"
              "fluid property density 1000 set crit 1e-5\nset disk 0.5\ncycle 1\nset disk off\ncycle 1\n" +
              ReadAndPrint({"fc_x(1,1)", "fc_y(1,1)", "fc_x(0,0)", "fc_x(11,6)"}) + "quit\n");
    const Lines expected[][2] = {
        {{"Grn2D>fluid boundary velocity 1 2 at 0 3"}, {"--- fluid velocity 1 2 is set at [0 3] cells"}},
        {{"Grn2D>fluid boundary pressure 2 at 11 3 11 4"}, {"--- pressure 2 is set at [11 4] cells"}},
        {{"Grn2D>fluid boundary nonactive yu"}, {"*** non-active should not be set on boundary"}},
        {{"Grn2D>fluid boundary slipwall at 12 1"}, {"*** Unrecognized parameter 4 (12)"}},
        {{"Grn2D>fluid property density 1000 set crit 1e-5"}, {"*** Unrecognized parameter 4 (set)"}}};
    for (const Lines(&pair)[2] : expected)
        EXPECT_EQ(Answer(run.outLines, pair[0][0]), pair[1]) << pair[0][0];
    EXPECT_TRUE(
        Answer(run.outLines, "Grn2D>fluid boundary velocity 0.1 0 xl pressure 0 xu slipwall yl slipwall yu")
            .empty());
    EXPECT_TRUE(Contains(AnswerAt(run.outLines, "Grn2D>cycle 1", 0), "*** not available for disk ball"));
    EXPECT_FALSE(AnyErrorLine(AnswerAt(run.outLines, "Grn2D>cycle 1", 1)));
    const double centres[] = {0.5, 0.5, -0.5, 10.5};
    for (std::size_t n = 1; n <= 4; ++n)
        EXPECT_EQ(Printed(run, n), centres[n - 1]) << n;
}

// 0.1 m/s into an empty grid: the pressure first falls across it as the inflow accelerates the fluid
// (1e5 a cell after 150 steps of 1e-4 s), then the flow is uniform, at rest in y and without a
// pressure drop.
TEST(PlaneModelTest, AUniformFlowSettlesInThePlane) {
    const ProgramResult run =
        Run2d(std::string(UniformFlow) + "cycle 150\n" +
              ReadAndPrint({"fc_pre(1,1)", "fc_pre(2,1)", "fc_pre(3,1)", "fc_pre(4,1)"}) + "cycle 850\n" +
              ReadAndPrint({"fc_xvel(0,1)", "fc_xvel(2,1)", "fc_xvel(4,1)", "fc_yvel(2,1)", "fc_pre(2,1)"}) +
              "quit\n");
    EXPECT_FALSE(AnyErrorLine(run.outLines)) << run.out;
    const double pressures[] = {4e5, 3e5, 2e5, 1e5};
    for (std::size_t n = 1; n <= 4; ++n)
        EXPECT_NEAR(Printed(run, n), pressures[n - 1], pressures[n - 1] * 1e-6) << n;
    for (std::size_t n = 1; n <= 3; ++n)
        EXPECT_NEAR(Printed(run, n, 1), 0.1, 1e-9) << n;
    EXPECT_LT(std::fabs(Printed(run, 4, 1)), 1e-9);
    EXPECT_LT(std::fabs(Printed(run, 5)), 1e-2);
}

// The settled uniform flow drawn: the grid's lines in green, its middle lines crossing in the middle
// of the fitted view, and each of the 8 cells' arrows in red pointing along +x from the cell's
// centre, in two rows either side of the middle line.
TEST(PlaneModelTest, TheFluidGridAndItsArrowsAreDrawnInThePlane) {
    const ModelPicture picture =
        ModelPicture::Draw2D(std::string(UniformFlow) + "cycle 1000\n",
                             "plot create 1\nplot add fluidcell green\nplot add fluidvelocity red\n");
    EXPECT_FALSE(AnyErrorLine(picture.run.outLines)) << picture.run.out;
    const ColourSpot arrows = FindColour(picture.image, Red);
    EXPECT_GT(arrows.count, 40);
    EXPECT_EQ(picture.image.At(100, 50), Green);
    EXPECT_NEAR(arrows.y, 50, 1);
    EXPECT_GT(arrows.x, 100) << "the arrows start at the centres and point right";
    for (int y = 45; y <= 55; ++y)
        for (int x = 0; x < 200; ++x)
            EXPECT_NE(picture.image.At(x, y), Red) << x << " " << y;
}

// The cell item over two disks at opposite corners of a 10 x 5 box: a grid of square cells in red
// that covers both disks, its lines evenly spaced across and up.
TEST(PlaneModelTest, TheCellItemDrawsTheCellSpacesGridOverTheDisks) {
    const ModelPicture picture = ModelPicture::Draw2D(
        "ball id 1 x 0 y 0 radius 1\nball id 2 x 10 y 5 radius 1\n",
        "plot create 1\nplot set 3d off\nplot add cell red\nplot add ball shade off blue\n");
    EXPECT_FALSE(AnyErrorLine(picture.run.outLines)) << picture.run.out;
    const PixelImage &image = picture.image;
    const ColourSpot grid = FindColour(image, Red);
    const ColourSpot disks = FindColour(image, Blue);
    ASSERT_GT(disks.count, 100);
    EXPECT_LT(grid.left, disks.left);
    EXPECT_GT(grid.right, disks.right);
    EXPECT_LT(grid.top, disks.top);
    EXPECT_GT(grid.bottom, disks.bottom);
    // The grid's lines: red just inside both of its ends, spaced by one step across and up.
    auto redAt = [&](int x, int y) { return image.At(x, y) == Red; };
    std::vector<int> across, up;
    for (int x = grid.left; x <= grid.right; ++x)
        if (redAt(x, grid.top + 1) && redAt(x, grid.bottom - 1))
            across.push_back(x);
    for (int y = grid.top; y <= grid.bottom; ++y)
        if (redAt(grid.left + 1, y) && redAt(grid.right - 1, y))
            up.push_back(y);
    ASSERT_GE(across.size(), 3u);
    ASSERT_GE(up.size(), 3u);
    // The lines' ends may reach a pixel beyond the edges they meet.
    EXPECT_NEAR(across.front(), grid.left, 1);
    EXPECT_NEAR(across.back(), grid.right, 1);
    EXPECT_NEAR(up.front(), grid.top, 1);
    EXPECT_NEAR(up.back(), grid.bottom, 1);
    const double step = double(across.back() - across.front()) / double(across.size() - 1);
    for (std::size_t i = 0; i < across.size(); ++i)
        EXPECT_NEAR(across[i], across.front() + i * step, 1.0) << i;
    for (std::size_t j = 0; j < up.size(); ++j)
        EXPECT_NEAR(up[j], up.front() + j * step, 1.5) << "square cells, row " << j;
}

// A bed of disks taken as spheres in a slab of their diameter: porosity 1 - 2 (4/3 pi r^3) /
// (dx dy 2r) = 0.5758850, and the pressure falls 0.4492301 a cell, dx times Ergun's
// 150 mu (1-n)^2 U / (n^3 d^2) + 1.75 rho (1-n) U^2 / (n^3 d) at the superficial speed 0.01.
// Saved half way, restored and run on, it ends in the save file of the uninterrupted run.
TEST(PlaneModelTest, AnErgunBedInThePlaneDropsThePressureAsTheLawSays) {
    const std::string reads =
        ReadAndPrint({"fc_por(1,1)", "fc_xvel(3,1)", "fc_pre(1,1)", "fc_pre(2,1)", "fc_pre(3,1)",
                      "fc_pre(4,1)", "fc_pre(5,1)", "fc_pre(6,1)", "max_unbal", "av_unbal"});
    const ProgramResult whole = Run2d(ErgunBed() + "cycle 500\nsave whole.sav\n" + reads + "quit\n");
    EXPECT_FALSE(AnyErrorLine(whole.outLines)) << whole.out;
    // The last two: the largest and the mean force on a disk, drag and pressure alone.
    const double expected[] = {0.5758850, 0.01736458, 2.470766,  2.021536,    1.572305,
                               1.123075,  0.6738452,  0.2246151, 4.043071e-3, 3.900177e-3};
    for (std::size_t n = 1; n <= std::size(expected); ++n)
        EXPECT_NEAR(Printed(whole, n), expected[n - 1], expected[n - 1] * 1e-6) << n;
    const ProgramResult first = Run2d(ErgunBed() + "cycle 250\nsave half.sav\nquit\n");
    const ProgramResult second = Run2d("config fluid\nrestore half.sav\ncycle 250\nsave whole.sav\nquit\n",
                                       {{"half.sav", first.FileText("half.sav")}});
    EXPECT_FALSE(AnyErrorLine(second.outLines)) << second.out;
    EXPECT_TRUE(SameSaveFiles(whole.FileText("whole.sav"), second.FileText("whole.sav")));
}

// A column one cell wide: the x velocity has no interior face across it, and the flow up the column
// behaves as the uniform flow along x does.
TEST(PlaneModelTest, AFlowUpAColumnOneCellWide) {
    const ProgramResult run =
        Run2d(std::string(ColumnFlow) + "cycle 150\n" +
              ReadAndPrint({"fc_pre(1,1)", "fc_pre(1,2)", "fc_pre(1,3)", "fc_pre(1,4)"}) + "cycle 850\n" +
              ReadAndPrint({"fc_yvel(1,0)", "fc_yvel(1,2)", "fc_yvel(1,4)", "fc_xvel(1,2)", "fc_xvel(0,2)"}) +
              "quit\n");
    EXPECT_FALSE(AnyErrorLine(run.outLines)) << run.out;
    const double pressures[] = {4e5, 3e5, 2e5, 1e5};
    for (std::size_t n = 1; n <= 4; ++n)
        EXPECT_NEAR(Printed(run, n), pressures[n - 1], pressures[n - 1] * 1e-6) << n;
    for (std::size_t n = 1; n <= 3; ++n)
        EXPECT_NEAR(Printed(run, n, 1), 0.1, 1e-9) << n;
    EXPECT_EQ(Printed(run, 4, 1), 0.0);
    EXPECT_EQ(Printed(run, 5), 0.0);
}

// A face left untyped is named at the first solve, and the cycle stops there.
TEST(PlaneModelTest, AFaceLeftUntypedStopsTheCycle) {
    const ProgramResult run =
        Run2d("config fluid\nfluid model 0 0.4 0 0.2 size 4 2 property density 1000 viscosity 1e-3\n"
              "fluid boundary velocity 0.1 0 xl pressure 0 xu slipwall yl\ncycle 200\nquit\n");
    EXPECT_TRUE(
        Contains(Answer(run.outLines, "Grn2D>cycle 200"), "*** boundary condition y_upper not specified"))
        << run.out;
}

// A flow through 300 fixed disks on a 32 x 32 grid, on one and on three threads: the same forces
// listed and the same save file.
TEST(PlaneModelTest, TheSolveIsTheSameOnAnyThreadCount) {
    std::string commands = "config fluid\nfluid model 0 1.6 0 1.6 size 32 32 property density 1000 "
                           "viscosity 1e-3\nfluid set crit 1e-9 visterm on\n"
                           "fluid boundary velocity 0.1 0.01 xl pressure 0 xu slipwall yl nonslipwall yu\n";
    char line[160];
    for (int n = 1; n <= 300; ++n) {
        std::snprintf(line, sizeof line, "ball id %d x %.4f y %.4f radius %.4f density 2000\n", n,
                      0.05 + std::fmod(n * 0.6180339887, 1.5), 0.05 + std::fmod(n * 0.41421356, 1.5),
                      0.01 + 0.01 * std::fmod(n * 0.377, 1.0));
        commands += line;
    }
    commands += "fix x y spin\ncycle 220\nprint balls force\nsave run.sav\nquit\n";
    const ProgramResult one = Run2d(commands, {}, {}, "1");
    const ProgramResult three = Run2d(commands, {}, {}, "3");
    EXPECT_FALSE(AnyErrorLine(one.outLines)) << one.out;
    const Lines forces = Answer(one.outLines, "Grn2D>print balls force");
    ASSERT_GT(forces.size(), 300u);
    EXPECT_EQ(forces, Answer(three.outLines, "Grn2D>print balls force"));
    EXPECT_TRUE(SameSaveFiles(one.FileText("run.sav"), three.FileText("run.sav")));
}

// Two overlapping disks: the contact item's line joins their centres, drawn over the disks.
TEST(PlaneModelTest, TheContactItemJoinsTheCentresOfTouchingDisks) {
    const ModelPicture picture =
        ModelPicture::Draw2D("ball id 1 x -0.9 y 0 rad 1\nball id 2 x 0.9 y 0 rad 1\n",
                             "plot create 1\nplot add ball shade off blue\nplot add contact red\n");
    ExpectTheRedLineJoinsTheCentres(picture);
}

// From a command file: the contact item's options are listed, saved with the views and listed the
// same after a restore.
TEST(PlaneModelTest, TheContactItemsOptionsAreSavedAndRestored) {
    const std::string file = std::string(TwoDisks) +
                             "plot create 1\nplot add contact virtual on model on\nprint plot item 1\n"
                             "save p.sav\nnew\nrestore p.sav\nprint plot item 1\n";
    const ProgramResult run = Run2d("", {{"t.dat", file}}, {"t.dat", "quit"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(AnyErrorLine(run.outLines)) << run.out;
    const Lines contact = Answer(run.outLines, "Grn2D>print plot item 1");
    EXPECT_TRUE(Contains(contact, " Plot Item 1 - Contact")) << run.out;
    EXPECT_TRUE(Contains(contact, " Virtual Con.: On     Model:On"));
    EXPECT_EQ(AnswerAt(run.outLines, "Grn2D>print plot item 1", 1), contact);
}

// Two touching disks of radius 1, bonded both ways: the parallel bond's edges in red half a radius
// above and below the line of centres, from centre to centre, and the contact bond in green along it.
TEST(PlaneModelTest, TheBondItemsDrawTheBondsWhereTheDisksAre) {
    const ModelPicture picture = ModelPicture::Draw2D(
        "ball id 1 x 0 y 0 rad 1\nball id 2 x 2 y 0 rad 1\nproperty pb_kn 1e6\nproperty pb_radius 0.5\n"
        "property n_bond 1e10 s_bond 1e10\n",
        "plot create 1\nplot add ball shade off blue\nplot add pbond red\nplot add cbond green\n");
    EXPECT_FALSE(AnyErrorLine(picture.run.outLines)) << picture.run.out;
    const ColourSpot disks = FindColour(picture.image, Blue);
    const ColourSpot edges = FindColour(picture.image, Red);
    const ColourSpot bond = FindColour(picture.image, Green);
    ASSERT_GT(disks.count, 100);
    ASSERT_GT(edges.count, 6);
    ASSERT_GT(bond.count, 3);
    const double perUnit = disks.Width() / 4.0;
    EXPECT_NEAR(edges.left, disks.left + perUnit, 2);
    EXPECT_NEAR(edges.right, disks.right - perUnit, 2);
    EXPECT_NEAR(edges.top, disks.y - 0.5 * perUnit, 2);
    EXPECT_NEAR(edges.bottom, disks.y + 0.5 * perUnit, 2);
    EXPECT_EQ(picture.image.At(int(disks.left + perUnit), int(disks.y - 0.25 * perUnit)), Blue)
        << "two lines, not a band";
    EXPECT_LE(bond.Height(), 2);
    EXPECT_NEAR(bond.y, disks.y, 1);
    EXPECT_NEAR(bond.left, disks.left + perUnit, 2);
    EXPECT_NEAR(bond.right, disks.right - perUnit, 2);
}

// Two disks pressed together: the force item's bar in red along the line of centres through the
// contact point, a radius either way, its half-width a hundredth of the view's width.
TEST(PlaneModelTest, TheForceItemsDrawTheirBarsWhereTheForcesAre) {
    const ModelPicture picture =
        ModelPicture::Draw2D("ball id 1 x -0.9 y 0 rad 1\nball id 2 x 0.9 y 0 rad 1\nproperty kn 1e6 ks 1e6 "
                             "density 1000\ncycle 1\n",
                             "plot create 1\nplot add ball shade off blue\nplot add cforce red shear off\n");
    EXPECT_FALSE(AnyErrorLine(picture.run.outLines)) << picture.run.out;
    const ColourSpot disks = FindColour(picture.image, Blue);
    const ColourSpot bar = FindColour(picture.image, Red);
    ASSERT_GT(disks.count, 100);
    ASSERT_GT(bar.count, 10);
    const double perUnit = disks.Width() / 3.8;
    EXPECT_NEAR(bar.y, disks.y, 1);
    EXPECT_NEAR(bar.left, disks.left + perUnit * 0.9, 2);
    EXPECT_NEAR(bar.right, disks.right - perUnit * 0.9, 2);
    EXPECT_LE(bar.Height(), 5) << "a thin band";
}

// From a command file: the force items' flags listed, saved with the view and listed the same after a
// restore.
TEST(PlaneModelTest, TheForceItemsOptionsAreListedSavedAndRestored) {
    const std::string file =
        std::string(TwoDisks) +
        "plot create 1\nplot add cforce normal off\nplot add pforce moment off short on\n"
        "print plot item 1\nprint plot item 2\nsave p.sav\nnew\nrestore p.sav\n"
        "print plot item 1\nprint plot item 2\n";
    const ProgramResult run = Run2d("", {{"t.dat", file}}, {"t.dat", "quit"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(AnyErrorLine(run.outLines)) << run.out;
    const Lines forces = Answer(run.outLines, "Grn2D>print plot item 1");
    EXPECT_TRUE(Contains(forces, " Plot Item 1 - CForce Chains")) << run.out;
    EXPECT_TRUE(Contains(forces, "      Normal : Off"));
    const Lines bondForces = Answer(run.outLines, "Grn2D>print plot item 2");
    EXPECT_TRUE(Contains(bondForces, " Plot Item 2 - PForce Chains")) << run.out;
    EXPECT_TRUE(Contains(bondForces, "      Moment : Off"));
    EXPECT_TRUE(Contains(bondForces, "       Short : On"));
    EXPECT_EQ(AnswerAt(run.outLines, "Grn2D>print plot item 1", 1), forces);
    EXPECT_EQ(AnswerAt(run.outLines, "Grn2D>print plot item 2", 1), bondForces);
}

// Disk 1 moves along x, disk 2 rests: one arrow from disk 1's centre to the right, a twentieth of the
// window long (the largest velocity scaled by 0.05).
TEST(PlaneModelTest, TheVelocityItemDrawsAnArrowFromEachMovingDisksCentre) {
    const std::string model = std::string(TwoDisks) + "property xvelocity 1 range id 1\n";
    const ModelPicture disks = ModelPicture::Draw2D(model, "plot create 1\nplot add ball shade off red\n");
    const ModelPicture arrows = ModelPicture::Draw2D(model, "plot create 1\nplot add velocity green\n");
    EXPECT_FALSE(AnyErrorLine(arrows.run.outLines)) << arrows.run.out;
    const ColourSpot both = FindColour(disks.image, Red);
    const ColourSpot arrow = FindColour(arrows.image, Green);
    ASSERT_GT(arrow.count, 5);
    const double disk1 = both.left + both.Width() / 8.0; // the disks span 8 units across
    EXPECT_NEAR(arrow.left, disk1, 1.5);
    EXPECT_NEAR(arrow.Width(), 0.05 * 200, 2.5);
    EXPECT_NEAR(arrow.y, both.y, 1.5);
}

// The extra item takes two numbers in the plane and is titled by them, also after a restore.
TEST(PlaneModelTest, TheExtraItemIsTitledByItsTwoNumbers) {
    const std::string file = std::string(TwoDisks) +
                             "plot create 1\nplot add extra 2 5\nprint plot item 1\nsave p.sav\nnew\n"
                             "restore p.sav\nprint plot item 1\n";
    const ProgramResult run = Run2d("", {{"t.dat", file}}, {"t.dat", "quit"});
    EXPECT_FALSE(AnyErrorLine(run.outLines)) << run.out;
    const Lines extra = Answer(run.outLines, "Grn2D>print plot item 1");
    EXPECT_TRUE(Contains(extra, " Plot Item 1 - Extra Variables (2,5)")) << run.out;
    EXPECT_EQ(AnswerAt(run.outLines, "Grn2D>print plot item 1", 1), extra);
}

// The settled uniform flow: every cell's porosity is 1, painted 10 / 12 of the way from green to
// yellow over the view; its pressure is the same in every cell, painted in the first colour, yellow.
TEST(PlaneModelTest, TheFluidMapsPaintTheCellsInTheColoursOfTheirValues) {
    constexpr std::uint32_t PorosityOne = 0xD4FF00;
    const std::string model = std::string(UniformFlow) + "cycle 1000\n";
    const ModelPicture porosity = ModelPicture::Draw2D(model, "plot create 1\nplot add fluidporosity\n");
    EXPECT_FALSE(AnyErrorLine(porosity.run.outLines)) << porosity.run.out;
    const ColourSpot painted = FindColour(porosity.image, PorosityOne);
    EXPECT_GT(painted.count, 10000);
    EXPECT_NEAR(painted.x, 100, 2);
    EXPECT_NEAR(painted.y, 50, 2);
    const ModelPicture pressure = ModelPicture::Draw2D(model, "plot create 1\nplot add fluidpressure\n");
    EXPECT_GT(FindColour(pressure.image, ModelPicture::Yellow).count, 10000);
}

// Two overlapping disks with the thermal model, stepped once so that their contact has its normal: the
// pipe item's line in red from the first disk's centre to the second's along the normal.
TEST(PlaneModelTest, ThePipeItemJoinsTheCentresOfTheDisksItConnects) {
    const ModelPicture picture = ModelPicture::Draw2D(
        "ball id 1 x -0.9 y 0 rad 1\nball id 2 x 0.9 y 0 rad 1\nproperty density 1000 kn 1e6\ncycle 1\n"
        "config thermal\nthermal property sheat 1 resistance 1\n",
        "plot create 1\nplot add ball shade off blue\nplot add pipe red\n");
    ExpectTheRedLineJoinsTheCentres(picture);
}

// Two disks pressed together with a parallel bond of half their radius: the bond-force item's two bars
// in red along the bond's edges half a radius above and below the line of centres, each from one
// disk's centre to the other's; between them the disks show.
TEST(PlaneModelTest, TheBondForceItemDrawsABarAlongEachEdgeOfTheBond) {
    const ModelPicture picture = ModelPicture::Draw2D(
        "ball id 1 x -0.9 y 0 rad 1\nball id 2 x 0.9 y 0 rad 1\nproperty density 1000 kn 1e6 pb_kn 1e8 "
        "pb_ks 1e8 pb_radius 0.5 pb_nstrength 1e20 pb_sstrength 1e20\ncycle 3\n",
        "plot create 1\nplot add ball shade off blue\nplot add pforce red\n");
    EXPECT_FALSE(AnyErrorLine(picture.run.outLines)) << picture.run.out;
    const ColourSpot disks = FindColour(picture.image, Blue);
    const ColourSpot bars = FindColour(picture.image, Red);
    ASSERT_GT(disks.count, 100);
    ASSERT_GT(bars.count, 20);
    const double perUnit = disks.Width() / 3.8;
    EXPECT_NEAR(bars.left, disks.left + 0.9 * perUnit, 2);
    EXPECT_NEAR(bars.right, disks.right - 0.9 * perUnit, 2);
    EXPECT_NEAR(bars.top, disks.y - 0.5 * perUnit, 3);
    EXPECT_NEAR(bars.bottom, disks.y + 0.5 * perUnit, 3);
    EXPECT_EQ(picture.image.At(int(disks.x), int(disks.y)), Blue) << "two bars, not a band";
}

// With the thermal model, disk 1 at 100 degrees and disk 2 at 0: the temperature item's disc in red
// about disk 1's centre; disk 2's value of 0 makes no disc worth a pixel.
TEST(PlaneModelTest, TheTemperatureItemDrawsADiscAboutTheWarmDisk) {
    const std::string model = std::string(TwoDisks) + "config thermal\nthermal property sheat 1\n"
                                                      "thermal initialize temperature 100 range id 1\n";
    const ModelPicture disks = ModelPicture::Draw2D(model, "plot create 1\nplot add ball shade off blue\n");
    const ModelPicture discs =
        ModelPicture::Draw2D(model, "plot create 1\nplot add temperature red green scale 0.05\n");
    EXPECT_FALSE(AnyErrorLine(discs.run.outLines)) << discs.run.out;
    const ColourSpot both = FindColour(disks.image, Blue);
    const ColourSpot disc = FindColour(discs.image, Red);
    ASSERT_GT(disc.count, 20);
    EXPECT_NEAR(disc.x, both.left + both.Width() / 8.0, 1.5);
    EXPECT_NEAR(disc.y, both.y, 1.5);
    EXPECT_EQ(FindColour(discs.image, Green).count, 0);
}
