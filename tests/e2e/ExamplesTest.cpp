/*
 * Runs the example models and holds their printed results against values worked out beforehand,
 * such as a carried weight, exchanged velocities or a pressure drop. RunExample gives the output
 * as lines; Answers and ListedRow cut listings out of it by the echoed command, and Printed takes
 * a value from a "name = value" line. The commands in the tests must match the echoed lines to the
 * letter, prompt included, so a command changed in an example has to be changed here as well. The
 * picture and particle tests go on to read the files that the run left in its directory.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/graph/hardcopy/PixelImage.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

// Every example in examples/ run as its header says, "grn3d examples/<name>.dat quit" (grn2d for
// examples/grn2d), checking what the header promises a user will see. The examples of a process
// group (examples/group) and of an MPI job run in their own runners: group/PartitionExampleTest.cpp
// and mpi/BrickExampleTest.cpp.
namespace {

// The name may hold a subdirectory, as "grn2d/disks.dat" does; the program is not derived from it
// and has to be given along with it.
ProgramResult RunExample(const std::string &name, const char *program = GRN3D_PATH) {
    return RunProgram({.program = program,
                       .arguments = {std::string(EXAMPLES_DIR) + "/" + name, "quit"},
                       .timeout = std::chrono::seconds(60)});
}

// The answers to every line equal to `line`, in order.
std::vector<Lines> Answers(const Lines &lines, const std::string &line) {
    std::vector<Lines> answers;
    // The search goes on from the prompt that ended the last answer, so the same command typed
    // twice in a row yields two answers, the first perhaps empty. Only "Grn3D>" ends an answer,
    // which rules out the output of grn2d.
    for (auto it = std::find(lines.begin(), lines.end(), line); it != lines.end();
         it = std::find(it, lines.end(), line)) {
        Lines answer;
        for (++it; it != lines.end() && it->rfind("Grn3D>", 0) != 0; ++it)
            answer.push_back(*it);
        answers.push_back(answer);
    }
    return answers;
}

// The value of the last "print name" line: "name = value".
double Printed(const Lines &lines, const std::string &name) {
    const std::string head = name + " = ";
    // Searching backwards finds the last print first. The " = " in the head keeps a name from
    // matching a longer one that starts with it.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->rfind(head, 0) == 0)
            return std::strtod(it->c_str() + head.size(), nullptr);
    ADD_FAILURE() << "no line " << head;
    return 0.0;
}

// The numbers of a listing row: its id, then the vector in its first parentheses.
struct Row {
    int id = 0;
    double x = 0.0, y = 0.0, z = 0.0;
};

// Reads a row such as "1 (  9.000e-01,  5.000e+00,  5.000e+00)": atoi stops after the id, and each
// end + 1 steps over a comma. The row must hold three numbers in its first parentheses.
Row ParseRow(const std::string &line) {
    Row row;
    row.id = std::atoi(line.c_str());
    const char *p = line.c_str() + line.find('(') + 1;
    char *end = nullptr;
    row.x = std::strtod(p, &end);
    row.y = std::strtod(end + 1, &end);
    row.z = std::strtod(end + 1, &end);
    return row;
}

// The row of object `id` in the last listing after `command` (three heading lines, as the ball and
// wall listings have).
Row ListedRow(const Lines &lines, const std::string &command, int id) {
    const std::vector<Lines> answers = Answers(lines, command);
    // Fewer than three lines would put begin() + 3 past the end; exactly three leave the loop
    // nothing to visit, and the id is reported as missing.
    if (answers.empty() || answers.back().size() < 3) {
        ADD_FAILURE() << "no listing after " << command;
        return {};
    }
    const Lines &rows = answers.back();
    // The first row with the id counts; in periodic space a ball and its image are listed under
    // the same id.
    for (auto it = rows.begin() + 3; it != rows.end(); ++it)
        if (ParseRow(*it).id == id)
            return ParseRow(*it);
    ADD_FAILURE() << "no row " << id << " after " << command;
    return {};
}

// The number in a thermal listing row, after its ids.
double ThermalValue(const std::string &row) { return std::strtod(row.c_str() + row.rfind(' '), nullptr); }

} // namespace

TEST(ExamplesTest, FirstModelFloorCarriesTheWeight) {
    const ProgramResult r = RunExample("first.dat");
    // The listed force acts on the wall and points down, hence the minus sign; the floor must
    // carry the weight to within half a percent.
    EXPECT_NEAR(-ListedRow(r.outLines, "Grn3D>print walls force", 1).z, Printed(r.outLines, "weight"),
                0.005 * Printed(r.outLines, "weight"))
        << r.out;
    EXPECT_EQ(r.exitCode, 0);
}

TEST(ExamplesTest, BallOnPlaneRestsOnTheWeightItsContactCarries) {
    const ProgramResult r = RunExample("ball_on_plane.dat");
    // 1000 x 4/3 pi x 10 = 41888: the contact and the wall carry the weight.
    EXPECT_EQ(Answer(r.outLines, "Grn3D>print contacts force").back(),
              "      1      1W       default:linear   4.189e+04 (  0.000e+00,  0.000e+00,  0.000e+00)");
    EXPECT_EQ(Answer(r.outLines, "Grn3D>print walls force").back(),
              "     1     flat (  0.000e+00,  0.000e+00, -4.189e+04)");
    EXPECT_EQ(r.exitCode, 0);
}

TEST(ExamplesTest, CollisionExchangesTheVelocities) {
    const ProgramResult r = RunExample("collision.dat");
    EXPECT_NEAR(ListedRow(r.outLines, "Grn3D>print balls velocity", 1).x, 0.0, 0.005) << r.out;
    EXPECT_NEAR(ListedRow(r.outLines, "Grn3D>print balls velocity", 2).x, 1.0, 0.005);
    EXPECT_EQ(r.exitCode, 0);
}

TEST(ExamplesTest, PeriodicBallComesBackThroughTheOppositeFace) {
    const ProgramResult r = RunExample("periodic.dat");
    const std::vector<Lines> positions = Answers(r.outLines, "Grn3D>print balls position");
    ASSERT_EQ(positions.size(), 2u) << r.out;
    // The ball at x = 0.9 and its image at 10.9, one period of 10 further on, share the id 1.
    // Comparing the whole listing also pins the three heading lines that ListedRow skips.
    EXPECT_EQ(positions[0], (Lines{"Ball Positions ...", "    ID            X           Y           Z",
                                   "------  ----------- ----------- -----------",
                                   "     1 (  9.000e-01,  5.000e+00,  5.000e+00)",
                                   "     1 (  1.090e+01,  5.000e+00,  5.000e+00)"}));
    EXPECT_EQ(positions[1].back(), "     1 (  8.700e+00,  5.000e+00,  5.000e+00)");
    EXPECT_EQ(r.exitCode, 0);
}

TEST(ExamplesTest, HeatFlowsDownTheRow) {
    const ProgramResult r = RunExample("heat.dat");
    const Lines balls = Answer(r.outLines, "Grn3D>thermal print reservoir temperature");
    // Three heading lines and five balls; the four pipes between the balls make seven lines below.
    ASSERT_EQ(balls.size(), 8u) << r.out;
    EXPECT_EQ(balls[3], "      1   1.000000e+02");
    for (std::size_t i = 4; i < balls.size(); ++i)
        EXPECT_LT(ThermalValue(balls[i]), ThermalValue(balls[i - 1])) << balls[i];
    const Lines pipes = Answer(r.outLines, "Grn3D>thermal print pipe power");
    ASSERT_EQ(pipes.size(), 7u) << r.out;
    // Each pipe passes on less than the one before it, the rest warms the ball between them.
    for (std::size_t i = 4; i < pipes.size(); ++i) {
        const double before = ThermalValue(pipes[i - 1]);
        const double power = ThermalValue(pipes[i]);
        EXPECT_GT(power, 0.0) << pipes[i];
        EXPECT_LT(power, before) << pipes[i];
    }
    EXPECT_EQ(r.exitCode, 0);
}

TEST(ExamplesTest, SettledBoxHistoryOfTheMeanUnbalancedForce) {
    const ProgramResult r = RunExample("settle.dat");
    const double weight = Printed(r.outLines, "weight");
    // The share of one ball out of 60. A ball that touches nothing is out of balance by its own
    // weight, so the mean over falling balls is about this value; once they settle it must drop
    // below a thousandth of it.
    const double ballWeight = weight / 60.0;
    const Lines limits = Answer(r.outLines, "Grn3D>history limits");
    ASSERT_EQ(limits.size(), 4u) << r.out;
    ASSERT_EQ(limits[2].substr(0, 35), "   1 Mean Unbalanced Force         ");
    // Minimum and maximum are read at fixed columns, 52 and 65; the check of the row's first 35
    // characters above makes sure that it is the expected history.
    const double minimum = std::strtod(limits[2].c_str() + 52, nullptr);
    const double maximum = std::strtod(limits[2].c_str() + 65, nullptr);
    EXPECT_GE(maximum, ballWeight * 0.999) << limits[2];
    EXPECT_LT(minimum, ballWeight * 1e-3) << limits[2];
    EXPECT_NEAR(-ListedRow(r.outLines, "Grn3D>print walls force", 1).z, weight, 0.005 * weight);
    EXPECT_EQ(r.exitCode, 0);
}

TEST(ExamplesTest, BondBreaksAtItsStrength) {
    const ProgramResult r = RunExample("bond_break.dat");
    EXPECT_NEAR(Printed(r.outLines, "v_peak"), 5000.0, 5.0) << r.out;
    EXPECT_NEAR(Printed(r.outLines, "v_gap"), 0.01, 1e-5);
    EXPECT_EQ(Answers(r.outLines, "Grn3D>print contacts").back().size(), 3u) << "the contact is gone";
    EXPECT_EQ(r.exitCode, 0);
}

TEST(ExamplesTest, DurvFunctionDrivesTheWallAsFarAsItWasTold) {
    const ProgramResult r = RunExample("wall_push.dat");
    // The command comes from the function, echoed with the DURV> prompt; one echo means that the
    // wall was stopped once and not at every step.
    EXPECT_EQ(std::count(r.outLines.begin(), r.outLines.end(), "DURV>wall id 3 xvelocity 0"), 1) << r.out;
    EXPECT_NEAR(ListedRow(r.outLines, "Grn3D>print walls", 3).x, -1.0, 0.002);
    EXPECT_GT(ListedRow(r.outLines, "Grn3D>print walls force", 3).x, 0.0);
    EXPECT_LT(ListedRow(r.outLines, "Grn3D>print walls force", 2).x, 0.0);
    EXPECT_EQ(r.exitCode, 0);
}

TEST(ExamplesTest, RestoredRunRepeatsTheUninterruptedOne) {
    const ProgramResult r = RunExample("restart.dat");
    const std::vector<Lines> positions = Answers(r.outLines, "Grn3D>print balls position");
    const std::vector<Lines> heights = Answers(r.outLines, "Grn3D>print heights");
    ASSERT_EQ(positions.size(), 2u) << r.out;
    ASSERT_EQ(heights.size(), 2u);
    EXPECT_EQ(positions[0].size(), 11u);
    EXPECT_EQ(positions[1], positions[0]);
    // The positions show four digits and this value thirteen, so it also catches small differences
    // between the runs. Its fixed text keeps two runs from passing that agree with each other but
    // have both changed.
    EXPECT_EQ(heights[0], Lines{"heights = 4.214817644503e+00"});
    EXPECT_EQ(heights[1], heights[0]);
    EXPECT_EQ(std::count(r.outLines.begin(), r.outLines.end(),
                         "   ending cycle:     1000      av-unbal force:   6.431e+02"),
              2);
    EXPECT_EQ(r.exitCode, 0);
}

TEST(ExamplesTest, PluginBurgerContactCreepsAsItsFormula) {
    const ProgramResult r = RunExample("creep_plugin.dat");
    const std::vector<Lines> ratios = Answers(r.outLines, "Grn3D>print creep");
    ASSERT_EQ(ratios.size(), 2u) << r.out;
    for (const Lines &ratio : ratios) {
        ASSERT_EQ(ratio.size(), 1u);
        // The offset 8 is the length of "creep = "; the ratio must be 1 to within a thousandth at
        // both prints.
        EXPECT_NEAR(std::strtod(ratio[0].c_str() + 8, nullptr), 1.0, 1e-3) << ratio[0];
    }
    EXPECT_NEAR(Printed(r.outLines, "c_t"), 15.72, 0.01);
    EXPECT_EQ(Answer(r.outLines, "Grn3D>print contacts force").back().substr(0, 48),
              "      1      2                burger   1.000e+03");
    EXPECT_EQ(r.exitCode, 0);
}

TEST(ExamplesTest, PeriodicBoxBallsComeBackThroughTheOppositeFaces) {
    const ProgramResult r = RunExample("periodic_box.dat");
    Lines positions = Answer(r.outLines, "Grn3D>print balls position");
    ASSERT_EQ(positions.size(), 7u) << r.out;
    // The test does not depend on the order of the listing: the ids are right-aligned in one
    // width, so sorting the rows as text puts them in the order of their ids.
    std::sort(positions.begin() + 3, positions.end());
    EXPECT_EQ(
        Lines(positions.begin() + 3, positions.end()),
        (Lines{"     1 (  2.000e+00,  1.000e+00,  1.000e+00)", "     2 (  3.000e+00,  2.500e+00,  3.000e+00)",
               "     3 (  1.000e+00,  3.000e+00,  3.500e+00)",
               "     4 (  1.500e+00,  1.500e+00,  3.500e+00)"}));
    const double speeds[] = {2.0, 1.0, 1.8, 1.0};
    for (int id = 1; id <= 4; ++id) {
        const Row v = ListedRow(r.outLines, "Grn3D>print balls velocity", id);
        // The largest component is compared by size, so the axis and the direction of travel play
        // no part. The printed 1.800e+00 and the literal 1.8 read as the same double, which lets
        // the check be this strict.
        EXPECT_DOUBLE_EQ(std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}), speeds[id - 1]) << id;
    }
    EXPECT_EQ(r.exitCode, 0);
}

TEST(ExamplesTest, DisksSettleInABoxThatCarriesTheirWeight) {
    const ProgramResult r = RunExample("grn2d/disks.dat", GRN2D_PATH);
    // Answers knows only the "Grn3D>" prompt and ParseRow expects three numbers, so this listing
    // is fetched with Answer and its two components are read at the parenthesis and the comma.
    const Lines forces = Answer(r.outLines, "Grn2D>print walls force");
    ASSERT_EQ(forces.size(), 4u) << r.out;
    EXPECT_EQ(forces[3].substr(0, 16), "     1     line ");
    const double x = std::strtod(forces[3].c_str() + forces[3].find('(') + 1, nullptr);
    const double y = std::strtod(forces[3].c_str() + forces[3].find(',') + 1, nullptr);
    const double weight = Printed(r.outLines, "weight");
    EXPECT_NEAR(weight, 1.066091820480e+05, 1.0);
    EXPECT_NEAR(-y, weight, 0.005 * weight) << forces[3];
    EXPECT_LT(std::abs(x), 0.001 * weight) << forces[3];
    EXPECT_EQ(r.exitCode, 0);
}

// The PostScript page and the BMP picture both show the bed: blue balls, black edges and force bars
// in the plot, the items named in the caption.
TEST(ExamplesTest, PictureOfTheSettledBedInPostScriptAndBmp) {
    const ProgramResult r = RunExample("picture.dat");
    EXPECT_TRUE(Contains(r.outLines, "--- Color PostScript output sent to file bed.ps")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "--- Creating Windows BMP bitmap on file bed.bmp"));
    EXPECT_EQ(r.exitCode, 0);
    const std::string postScript = r.FileText("bed.ps");
    EXPECT_EQ(postScript.rfind("%!PS", 0), 0u);
    for (const char *text : {"(Wall)", "(Ball)", "(CForce Chains)", "(  Maximum =   2.535e+04)"})
        EXPECT_NE(postScript.find(text), std::string::npos) << text;
    ASSERT_TRUE(HasTool("gs"));
    const std::string page = (r.directory / "bed.ppm").string();
    ASSERT_TRUE(RunShell("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=ppmraw -r50 -o '" + page + "' '" +
                         (r.directory / "bed.ps").string() + "' > /dev/null 2>&1"));
    // Accepts colours with nothing outside the low eight bits, black excluded: 0x0000FF passes,
    // 0x000000 and 0x0100FF do not.
    const auto blue = [](std::uint32_t c) { return c != 0 && (c & 0xFFFF00u) == 0; };
    EXPECT_GT(FindColours(ReadPpm(page), blue).count, 1000);
    const PixelImage bitmap = ReadBmp(r.FileText("bed.bmp"));
    ASSERT_EQ(bitmap.width, 640);
    ASSERT_EQ(bitmap.height, 480);
    // The plot is the right part of the picture, right of the caption's edge.
    const ColourSpot balls = FindColours(bitmap, blue);
    EXPECT_GT(balls.count, 20000);
    EXPECT_GT(balls.left, 230);
    // Black pixels in the caption would count too, so its 230 columns are painted white in a copy
    // before the black of the plot is counted.
    const PixelImage plot = [&] {
        PixelImage right = bitmap;
        for (int y = 0; y < right.height; ++y)
            for (int x = 0; x < 230; ++x)
                std::fill_n(&right.rgb[(std::size_t(y) * right.width + x) * 3], 3, 0xFF);
        return right;
    }();
    EXPECT_GT(FindColours(plot, [](std::uint32_t c) { return c == 0; }).count, 2000)
        << "the box's edges and the force bars";
}

TEST(ExamplesTest, FluidBedPressureDropMatchesErgun) {
    const ProgramResult r = RunExample("fluid_bed.dat");
    const double model = Printed(r.outLines, "model_drop");
    const double ergun = Printed(r.outLines, "ergun_drop");
    EXPECT_NEAR(ergun, 3.254160211811, 1e-9) << r.out;
    EXPECT_NEAR(model / ergun, 1.0, 1e-7);
    // One ball of radius 0.045 fills 3.817e-4 of a volume of 1e-3, which leaves a porosity of
    // about 0.618.
    EXPECT_NEAR(Printed(r.outLines, "porosity"), 1.0 - 4.0 / 3.0 * M_PI * std::pow(0.045, 3) / 1e-3, 1e-12);
    EXPECT_EQ(r.exitCode, 0);
}

namespace {

// The numbers of each line of a text, one vector a line.
std::vector<std::vector<double>> NumberRows(const std::vector<std::string> &lines) {
    // Each line gives one row, an empty one if it is blank or starts with a word, so row k belongs
    // to line k. Reading stops at the first word that is not a number.
    std::vector<std::vector<double>> rows;
    for (const std::string &line : lines) {
        std::istringstream in(line);
        std::vector<double> row;
        for (double value; in >> value;)
            row.push_back(value);
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> TextLines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The block of `count` lines after the line that starts with `head`; empty without that line.
std::vector<std::string> Block(const std::vector<std::string> &lines, const std::string &head,
                               std::size_t count) {
    const auto at =
        std::find_if(lines.begin(), lines.end(), [&](const std::string &l) { return l.rfind(head, 0) == 0; });
    // The heading itself takes one of the remaining lines: 20 rows need a distance of 21 to the
    // end, so a distance of 20 means a block cut short, which counts as absent.
    if (at == lines.end() || std::size_t(lines.end() - at) <= count)
        return {};
    return {at + 1, at + 1 + std::ptrdiff_t(count)};
}

} // namespace

// The legacy VTK and extended XYZ files the example's DURV function writes every 100 steps read back
// as a viewer reads them: every section in its place with a row a ball, and the last pair holding the
// positions the run lists at its end, the same balls in both files.
TEST(ExamplesTest, ParticleFilesHoldTheBallsOfTheRun) {
    const ProgramResult r = RunExample("particle_files.dat");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    for (int step = 100; step <= 500; step += 100) {
        const std::vector<std::string> vtk = TextLines(r.FileText("balls_" + std::to_string(step) + ".vtk"));
        ASSERT_GE(vtk.size(), 5u) << step;
        EXPECT_EQ(vtk[0], "# vtk DataFile Version 3.0");
        EXPECT_EQ(vtk[1], "grn3d balls at step " + std::to_string(step));
        EXPECT_EQ(vtk[2], "ASCII");
        EXPECT_EQ(vtk[3], "DATASET POLYDATA");
        EXPECT_EQ(vtk[4], "POINTS 20 double");
        const std::vector<std::string> xyz = TextLines(r.FileText("balls_" + std::to_string(step) + ".xyz"));
        ASSERT_EQ(xyz.size(), 22u) << step;
        EXPECT_EQ(xyz[0], "20");
        // Id, position, radius and velocity take 1 + 3 + 1 + 3 = 8 columns, the row size checked
        // further down.
        EXPECT_EQ(xyz[1].rfind("Properties=id:I:1:pos:R:3:radius:R:1:velo:R:3 Time=", 0), 0u) << xyz[1];
    }
    const std::vector<std::string> vtk = TextLines(r.FileText("balls_500.vtk"));
    const auto points = NumberRows(Block(vtk, "POINTS 20 double", 20));
    // Each vertex is a cell of two integers, the number of its points, 1, and the index of the
    // point, hence 40 integers for 20 balls.
    const auto vertices = NumberRows(Block(vtk, "VERTICES 20 40", 20));
    const auto radii = NumberRows(Block(vtk, "LOOKUP_TABLE default", 20));
    const auto velocities = NumberRows(Block(vtk, "VECTORS velocity double", 20));
    ASSERT_EQ(points.size(), 20u) << r.FileText("balls_500.vtk");
    ASSERT_EQ(vertices.size(), 20u);
    ASSERT_EQ(radii.size(), 20u);
    ASSERT_EQ(velocities.size(), 20u);
    EXPECT_TRUE(Contains(Lines(vtk.begin(), vtk.end()), "POINT_DATA 20"));
    EXPECT_TRUE(Contains(Lines(vtk.begin(), vtk.end()), "SCALARS radius double 1"));
    const std::vector<std::string> xyz = TextLines(r.FileText("balls_500.xyz"));
    const auto balls = NumberRows(std::vector<std::string>(xyz.begin() + 2, xyz.end()));
    for (std::size_t k = 0; k < 20; ++k) {
        EXPECT_EQ(vertices[k], (std::vector<double>{1.0, double(k)}));
        ASSERT_EQ(points[k].size(), 3u);
        ASSERT_EQ(balls[k].size(), 8u);
        // The VTK points carry no id, so the xyz row at the same place names the ball, and the
        // listing is searched by that id whatever its order.
        const Row listed = ListedRow(r.outLines, "Grn3D>print balls position", int(balls[k][0]));
        // The listing has four significant digits, so 1.234e+00 may be off by 5e-4; the tolerance
        // grows with the coordinate and stays at 5e-4 below 1.
        EXPECT_NEAR(points[k][0], listed.x, 5e-4 * std::max(1.0, std::abs(listed.x))) << k;
        EXPECT_NEAR(points[k][1], listed.y, 5e-4 * std::max(1.0, std::abs(listed.y))) << k;
        EXPECT_NEAR(points[k][2], listed.z, 5e-4 * std::max(1.0, std::abs(listed.z))) << k;
        // Built in the column order of the xyz rows without the id. at() throws on a short row
        // instead of reading past it.
        const std::vector<double> xyzRow{points[k][0],       points[k][1],        points[k][2],
                                         radii[k].at(0),     velocities[k].at(0), velocities[k].at(1),
                                         velocities[k].at(2)};
        // Compared exactly, so both files must write each number with digits that read back as the
        // same double.
        EXPECT_EQ(std::vector<double>(balls[k].begin() + 1, balls[k].end()), xyzRow) << k;
        EXPECT_GE(radii[k][0], 0.25);
        EXPECT_LE(radii[k][0], 0.35);
    }
}
