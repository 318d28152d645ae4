#include "tests/e2e/OutputLines.h"
#include "tests/e2e/group/GroupRun.h"
#include "tests/graph/hardcopy/PixelImage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// The plot items of a group that shares its model in slabs: the master's pictures show the balls
// and contacts of every process.
namespace {

constexpr std::uint32_t Red = 0xFF0000;
constexpr std::uint32_t Green = 0x00FF00;
constexpr std::uint32_t Blue = 0x0000FF;

// The lines of a PostScript picture that move to a point and draw one straight segment from it, as
// contact lines are drawn (the frame is one path of four segments).
int Segments(const std::string &postScript) {
    std::istringstream lines(postScript);
    std::string line;
    int count = 0;
    const auto occurrences = [&line](const std::string &word) {
        int n = 0;
        for (std::size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1))
            ++n;
        return n;
    };
    while (std::getline(lines, line))
        if (occurrences(" @m ") == 1 && occurrences(" @l ") == 1)
            ++count;
    return count;
}

} // namespace

// Three slabs, faces at x = 0 and 10, a ball in each and one across the face at 0, which both the
// master and client 1 hold. Coloured by process, each ball has its holder's colour; the ball across
// the face is drawn once, by the master.
TEST(PlotGroupTest, TheMastersBallItemShowsEveryBallOnceInItsProcesssColour) {
    const std::vector<ProgramResult> group =
        RunGroup(3, "set partitions 0 10\nball id 1 x -5 y 0 z 0 rad 1\nball id 2 x 5 y 0 z 0 rad 1\n"
                    "ball id 3 x 15 y 0 z 0 rad 1\nball id 4 x 0 y 0 z 3 rad 1\nprint image\n"
                    "plot add ball shade off processor on red green blue\nplot set caption off\n"
                    "set plot bmp size 300 100\nplot hardcopy file b.bmp\nquit\n");
    ASSERT_EQ(group.size(), 3u);
    EXPECT_FALSE(AnyErrorLine(group[0].outLines)) << group[0].out;
    const Lines images = Answer(group[0].outLines, "Grn3D>print image");
    ASSERT_EQ(images.size(), 2u) << group[0].out;
    EXPECT_EQ(images[1].rfind("    4 ", 0), 0u) << "ball 4 lies across the face";
    const PixelImage picture = ReadBmp(group[0].FileText("b.bmp"));
    ASSERT_EQ(picture.width, 300);
    const ColourSpot master = FindColour(picture, Red);
    const ColourSpot first = FindColour(picture, Green);
    const ColourSpot second = FindColour(picture, Blue);
    ASSERT_GT(second.count, 20);
    EXPECT_EQ(first.count, second.count) << "one ball each";
    EXPECT_EQ(master.count, 2 * second.count) << "its own ball and the one across the face";
    EXPECT_LT(master.left, first.left);
    EXPECT_LT(first.right, second.left);
    EXPECT_NEAR(first.y, second.y, 0.5);
    EXPECT_LT(master.top, first.top) << "the ball across the face lies higher";
}

// Contacts of the master's slab, of the client's, and one between two balls that both processes
// hold: the master draws its own and those the client alone holds, so each once, as one process
// alone does. The balls at -1.2 and 1.2 do not touch.
TEST(PlotGroupTest, TheMastersContactItemDrawsTheContactsOfEveryProcess) {
    const std::string model = "ball id 1 x -3 y 0 z 0 rad 1\nball id 2 x -1.2 y 0 z 0 rad 1\n"
                              "ball id 3 x 1.2 y 0 z 0 rad 1\nball id 4 x 3 y 0 z 0 rad 1\n"
                              "ball id 5 x -0.4 y 10 z 0 rad 1\nball id 6 x 0.4 y 10 z 0 rad 1\n"
                              "prop kn 1e6 ks 1e6 dens 1000\ncycle 1\nplot add contact\n"
                              "plot set caption off\nset plot postscript\nplot hardcopy file c.ps\nquit\n";
    const std::vector<ProgramResult> group = RunGroup(2, "set partitions 0\n" + model);
    const ProgramResult alone = RunMaster(model);
    EXPECT_FALSE(AnyErrorLine(group[0].outLines)) << group[0].out;
    EXPECT_FALSE(AnyErrorLine(alone.outLines)) << alone.out;
    EXPECT_EQ(Segments(alone.FileText("c.ps")), 3);
    EXPECT_EQ(Segments(group[0].FileText("c.ps")), 3);
}

// A bonded pair in the master's slab and one in the client's: the master draws the segments of
// both, as one process holding the whole model does.
TEST(PlotGroupTest, TheMastersBondItemDrawsTheBondsOfEveryProcess) {
    const std::string model = "ball id 1 x -4 y 0 z 0 rad 1\nball id 2 x -2 y 0 z 0 rad 1\n"
                              "ball id 3 x 2 y 0 z 0 rad 1\nball id 4 x 4 y 0 z 0 rad 1\n"
                              "prop kn 1e6 ks 1e6 dens 1000 pb_radius 1 pb_kn 1e6 pb_ks 1e6\n"
                              "plot add pbond\nplot set caption off\nset plot postscript\n"
                              "plot hardcopy file p.ps\nquit\n";
    const std::vector<ProgramResult> group = RunGroup(2, "set partitions 0\n" + model);
    const ProgramResult alone = RunMaster(model);
    EXPECT_FALSE(AnyErrorLine(group[0].outLines)) << group[0].out;
    EXPECT_FALSE(AnyErrorLine(alone.outLines)) << alone.out;
    EXPECT_EQ(Segments(alone.FileText("p.ps")), 6);
    EXPECT_EQ(Segments(group[0].FileText("p.ps")), 6);
}

// A pressed pair in the master's slab and a pair pressed harder in the client's: the master scales
// the bars to the client's larger force and draws both, as one process holding the whole model does.
// Both contacts lie along the window's x axis: the client counts a contact whose rectangle on the
// screen has no height.
TEST(PlotGroupTest, TheMastersForceItemScalesAndDrawsTheBarsOfEveryProcess) {
    const std::string model =
        "ball id 1 x -4 y 0 z 0 rad 1\nball id 2 x -2.2 y 0 z 0 rad 1\n"
        "ball id 3 x 2.2 y 0 z 0 rad 1\nball id 4 x 3.8 y 0 z 0 rad 1\n"
        "prop kn 1e6 ks 1e6 dens 1000\ncycle 1\nplot add cforce green red\n"
        "plot set caption off\nset plot bmp size 300 100\nplot hardcopy file f.bmp\nquit\n";
    const std::vector<ProgramResult> group = RunGroup(2, "set partitions 0\n" + model);
    const ProgramResult alone = RunMaster(model);
    EXPECT_FALSE(AnyErrorLine(group[0].outLines)) << group[0].out;
    EXPECT_FALSE(AnyErrorLine(alone.outLines)) << alone.out;
    const ColourSpot together = FindColour(ReadBmp(group[0].FileText("f.bmp")), Green);
    const ColourSpot apart = FindColour(ReadBmp(alone.FileText("f.bmp")), Green);
    ASSERT_GT(apart.count, 20);
    EXPECT_EQ(together.count, apart.count);
    EXPECT_EQ(together.left, apart.left);
    EXPECT_EQ(together.right, apart.right);
    EXPECT_EQ(together.Height(), apart.Height());
}

namespace {

// The caption's "Maximum =" line of a PostScript picture.
std::string MaximumLine(const std::string &postScript) {
    std::istringstream lines(postScript);
    std::string line;
    while (std::getline(lines, line))
        if (line.find("Maximum =") != std::string::npos)
            return line.substr(line.find('('));
    return "<none>";
}

} // namespace

// The client's ball moves faster than the master's: the master's automatic maximum is the
// client's speed, as in one process; extra values cannot be plotted in a group.
TEST(PlotGroupTest, TheMastersVectorItemsTakeTheClientsValues) {
    const std::string model = "ball id 1 x -3 y 0 z 0 rad 1\nball id 2 x 3 y 0 z 0 rad 1\n"
                              "property xvelocity 1 range id 1\nproperty zvelocity 2.5 range id 2\n"
                              "plot add velocity\nset plot postscript\nplot hardcopy file v.ps\n";
    const std::vector<ProgramResult> group =
        RunGroup(2, "set partitions 0\n" + model +
                        "set extra ball 3\nplot add extra 1 2 3\nplot hardcopy file e.ps\nquit\n");
    const ProgramResult alone = RunMaster(model + "quit\n");
    EXPECT_EQ(MaximumLine(alone.FileText("v.ps")), "(  Maximum =   2.500e+00) @s ");
    EXPECT_EQ(MaximumLine(group[0].FileText("v.ps")), MaximumLine(alone.FileText("v.ps")));
    EXPECT_TRUE(Contains(Answer(group[0].outLines, "Grn3D>plot hardcopy file e.ps"),
                         "*** (Process 1) Cannot plot extra vectors in parallel mode"))
        << group[0].out;
}

// grn2d: the client's disk moves faster than the master's, and the master's automatic maximum is the
// client's speed, as in one process; extra values cannot be plotted in a group of the plane either.
TEST(PlotGroupTest, ThePlanesMasterVectorItemsTakeTheClientsValues) {
    const std::string model =
        "ball id 1 x -3 y 0 rad 1\nball id 2 x 3 y 0 rad 1\n"
        "property xvelocity 1 range id 1\nproperty yvelocity 2.5 range id 2\n"
        "plot create 1\nplot add velocity\nset plot postscript\nplot hardcopy file v.ps\n";
    const std::vector<ProgramResult> group =
        RunGroup(2,
                 "set partitions 0\n" + model +
                     "set extra ball 3\nplot add extra 1 2\nplot hardcopy file e.ps\nquit\n",
                 {}, {}, GRN2D_PATH);
    const ProgramResult alone = RunMaster(model + "quit\n", {}, GRN2D_PATH);
    EXPECT_EQ(MaximumLine(alone.FileText("v.ps")), "(  Maximum =   2.500e+00) @s ");
    EXPECT_EQ(MaximumLine(group[0].FileText("v.ps")), MaximumLine(alone.FileText("v.ps"))) << group[0].out;
    EXPECT_TRUE(Contains(Answer(group[0].outLines, "Grn2D>plot hardcopy file e.ps"),
                         "*** (Process 1) Cannot plot extra vectors in parallel mode"))
        << group[0].out;
}
