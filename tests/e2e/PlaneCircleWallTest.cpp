#include "tests/e2e/ModelPicture.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>

// The plane's circle and point walls as a grn2d user types them.

namespace {

ProgramResult Run2d(const std::string &input, std::map<std::string, std::string> files = {}) {
    return RunProgram({.program = GRN2D_PATH, .input = input, .files = std::move(files)});
}

const Lines WallHeader{"Wall Information ... ",
                       "  ID     Type        X           Y           X-Vel       Y-Vel       Spin      ",
                       "------ --------  ----------- -----------   ----------- -----------  -----------"};

} // namespace

// A disk of mass 1000 inside a circle of radius 5 sinks into the rim until the spring (kn 5e5 in
// series) carries its weight: 0.02 deep, 1e4 on the contact, the wall pushed down by as much.
TEST(PlaneCircleWallTest, ADiskRestsInsideACircleWall) {
    const ProgramResult r = Run2d("set disk 1\n"
                                  "set grav 0 -10\n"
                                  "wall type circle center 0 0 rad 5 kn 1e6\n"
                                  "ball rad 1 x 0 y -4\n"
                                  "property density 318.3098861837907 kn 1e6\n"
                                  "cycle 500\n"
                                  "print ball position\n"
                                  "print contact force\n"
                                  "print walls force\n"
                                  "print walls\n"
                                  "quit\n");
    const Lines &out = r.outLines;
    EXPECT_FALSE(AnyErrorLine(out)) << r.out;
    EXPECT_EQ(Answer(out, "Grn2D>print ball position").back(), "     1 (  0.000e+00, -4.020e+00)   0.000e+00")
        << r.out;
    EXPECT_EQ(Answer(out, "Grn2D>print contact force").back(),
              "      1      1W       default:linear   1.000e+04   0.000e+00")
        << r.out;
    EXPECT_EQ(Answer(out, "Grn2D>print walls force").back(), "     1   circle (  0.000e+00, -1.000e+04)")
        << r.out;
    Lines listing = WallHeader;
    listing.push_back("     1   circle (  0.000e+00,  0.000e+00) (  0.000e+00,  0.000e+00)   0.000e+00");
    EXPECT_EQ(Answer(out, "Grn2D>print walls"), listing) << r.out;
    EXPECT_EQ(r.exitCode, 0);
}

// A point wall pushes a disk resting 0.1 on it with 1e5 (kn 1e6 in series); kept in the cells, it is
// listed in the one cell that holds the point.
TEST(PlaneCircleWallTest, APointWallPushesTheDiskAndSitsInOneCell) {
    const ProgramResult r = Run2d("set gw_cellmap on\n"
                                  "wall type point id 7 center 0 0 kn 2e6\n"
                                  "ball rad 1 x 0 y 0.9 id 1\n"
                                  "property density 1000 kn 2e6\n"
                                  "cycle 1\n"
                                  "print ball force\n"
                                  "print entries\n"
                                  "quit\n");
    const Lines &out = r.outLines;
    EXPECT_FALSE(AnyErrorLine(out)) << r.out;
    EXPECT_EQ(Answer(out, "Grn2D>print ball force").back(), "     1 (  0.000e+00,  1.000e+05)   0.000e+00")
        << r.out;
    const Lines entries = Answer(out, "Grn2D>print entries");
    const auto holdsWall = [](const std::string &line) { return line.find("     7") != std::string::npos; };
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), holdsWall), 1) << r.out;
    EXPECT_EQ(r.exitCode, 0);
}

// A circle without a radius or an arc without two angles in a full turn is refused and leaves no
// wall; an existing circle takes none of its shaping words.
TEST(PlaneCircleWallTest, BadCircleWallsLeaveNoWall) {
    const ProgramResult r = Run2d("wall type circle center 0 0 rad 1 angle 90 90\n"
                                  "wall type circle center 0 0 rad 1 angle 400 10\n"
                                  "wall type circle center 0 0\n"
                                  "print walls\n"
                                  "wall type c id 3 center 0 0 rad 1\n"
                                  "wall id 3 rad 2\n"
                                  "quit\n");
    const Lines &out = r.outLines;
    EXPECT_EQ(Answer(out, "Grn2D>wall type circle center 0 0 rad 1 angle 90 90"),
              Lines{"*** Must specify different angle : begin, end"});
    EXPECT_EQ(Answer(out, "Grn2D>wall type circle center 0 0 rad 1 angle 400 10"),
              Lines{"*** Must specify angle : 0 - 360 deg."});
    EXPECT_EQ(Answer(out, "Grn2D>wall type circle center 0 0"), Lines{"*** Must specify radius : rad "});
    EXPECT_EQ(Answer(out, "Grn2D>print walls"), WallHeader) << r.out;
    EXPECT_EQ(Answer(out, "Grn2D>wall id 3 rad 2"), Lines{"*** Unrecognized parameter 3 (rad)"}) << r.out;
}

// A disk past the end of an arc through angle 0 is pushed off the end point, along the line from its
// centre to the point; with "edgecheck off" its contact stays but carries nothing.
TEST(PlaneCircleWallTest, AnArcEndPushesOnlyWithTheEdgeCheck) {
    const std::string model = "wall type circle id 3 center 0 0 rad 5 angle 350 10 kn 1e6\n"
                              "ball rad 1 x 4.698463 y -1.710101 id 1\n"
                              "property density 1000 kn 1e6\n";
    const ProgramResult on = Run2d(model + "cycle 1\nprint ball force\nquit\n");
    // 0.128443 deep at 5e5: 6.42215e4 along (0.258819, 0.965926), on the disk the other way.
    EXPECT_EQ(Answer(on.outLines, "Grn2D>print ball force").back(),
              "     1 ( -1.662e+04, -6.203e+04)   0.000e+00")
        << on.out;
    const ProgramResult off = Run2d(
        model + "wall property edgecheck off range id 3\ncycle 1\nprint ball force\nprint zcontacts\nquit\n");
    EXPECT_FALSE(AnyErrorLine(off.outLines)) << off.out;
    EXPECT_EQ(Answer(off.outLines, "Grn2D>print ball force").back(),
              "     1 (  0.000e+00,  0.000e+00)   0.000e+00")
        << off.out;
    EXPECT_EQ(Answer(off.outLines, "Grn2D>print zcontacts").back(),
              "      1      3W       default:linear                0   0")
        << off.out;
}

// Disks on an arc and against a point: saved, restored and cycled on, the model ends as the run that
// was never interrupted.
TEST(PlaneCircleWallTest, SaveRestoreAndContinueEqualsTheUninterruptedRun) {
    const std::string model = "set disk 1\n"
                              "set grav 0 -10\n"
                              "wall type circle center 0 0 rad 5 angle 200 340 kn 1e6 spin 0.1\n"
                              "wall type point center 3 -2 kn 1e6\n"
                              "ball rad 1 x 0 y -4 id 1\n"
                              "ball rad 0.5 x 2.5 y -1 id 2\n"
                              "property density 318.3098861837907 kn 1e6\n";
    const ProgramResult first = Run2d(model + "cycle 300\nsave half\nquit\n");
    const ProgramResult rest =
        Run2d("restore half\ncycle 300\nsave end\nquit\n", {{"half.sav", first.FileText("half.sav")}});
    const ProgramResult whole = Run2d(model + "cycle 600\nsave end\nquit\n");
    EXPECT_FALSE(AnyErrorLine(first.outLines)) << first.out;
    EXPECT_FALSE(AnyErrorLine(rest.outLines)) << rest.out;
    const std::string continued = rest.FileText("end.sav");
    const std::string uninterrupted = whole.FileText("end.sav");
    ASSERT_GT(uninterrupted.size(), 54u);
    ASSERT_EQ(continued.size(), uninterrupted.size());
    // Equal but for the header's time stamp.
    EXPECT_TRUE(continued.substr(54) == uninterrupted.substr(54));
}

// The wall item draws a circle wall as a ring about its centre and an arc as the part between its
// angles: here the upper half, whose ends lie level with the centre.
TEST(PlaneCircleWallTest, TheWallItemDrawsCirclesAndArcsWhereTheModelPutsThem) {
    const std::string view =
        "plot create 1\nplot set 3d off\nplot add wall red\nplot add ball shade off blue\n";
    const ModelPicture ring =
        ModelPicture::Draw2D("wall type circle center 0 0 rad 5\nball id 1 x 0 y 0 radius 1\n", view);
    EXPECT_FALSE(AnyErrorLine(ring.run.outLines)) << ring.run.out;
    const ColourSpot circle = FindColour(ring.image, ModelPicture::Red);
    const ColourSpot disk = FindColour(ring.image, ModelPicture::Blue);
    ASSERT_GT(circle.count, 100);
    ASSERT_GT(disk.count, 20);
    EXPECT_NEAR(double(circle.Width()) / circle.Height(), 1.0, 0.05);
    EXPECT_NEAR(disk.x, (circle.left + circle.right) / 2.0, 1);
    EXPECT_NEAR(disk.y, (circle.top + circle.bottom) / 2.0, 1);
    EXPECT_NEAR(double(disk.Width()) / circle.Width(), 0.2, 0.02);
    EXPECT_EQ(ring.image.At((circle.left + disk.left) / 2, int(disk.y)), ModelPicture::Background);

    const ModelPicture half = ModelPicture::Draw2D(
        "wall type circle center 0 0 rad 5 angle 0 180\nball id 1 x 0 y 0 radius 1\n", view);
    EXPECT_FALSE(AnyErrorLine(half.run.outLines)) << half.run.out;
    const ColourSpot arc = FindColour(half.image, ModelPicture::Red);
    const ColourSpot centre = FindColour(half.image, ModelPicture::Blue);
    ASSERT_GT(arc.count, 50);
    EXPECT_NEAR(double(arc.Width()) / arc.Height(), 2.0, 0.1);
    EXPECT_NEAR(centre.x, (arc.left + arc.right) / 2.0, 1);
    EXPECT_NEAR(centre.y, arc.bottom, 2);
}
