#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

ProgramResult Run3d(const std::string &input) { return RunProgram({.program = GRN3D_PATH, .input = input}); }

// The n lines that follow the first line equal to `line`, padded with empty lines.
Lines After(const Lines &lines, const std::string &line, size_t n) {
    Lines following;
    auto it = std::find(lines.begin(), lines.end(), line);
    if (it != lines.end())
        following.assign(it + 1, it + 1 + std::min<size_t>(n, lines.end() - it - 1));
    following.resize(n);
    return following;
}

} // namespace

TEST(ContactListingTest, HeadingsOfAnEmptyModel) {
    const ProgramResult result = Run3d("print contacts\nprint zcontacts damping\nset extra contact 2\n"
                                       "print contacts extra 2\nquit\n");
    EXPECT_EQ(After(result.outLines, "Grn3D>print contacts", 3),
              (Lines{"  Contact information...", " ball-1 ball-2    contact model      cbond pbond jset obj",
                     " ------ ------  -------------------- ----- ----- ---- ---"}));
    EXPECT_EQ(
        After(result.outLines, "Grn3D>print zcontacts damping", 3),
        (Lines{
            " Viscous damping ratios and no-tension flag...",
            " ball-1 ball-2    contact model      normal_ratio  shear_ratio normal_notens     mode     ",
            " ------ ------  -------------------- ------------ ------------ ------------- -------------"}));
    EXPECT_EQ(After(result.outLines, "Grn3D>print contacts extra 2", 2),
              (Lines{"Contact Extra Variable 2...", " ball-1 ball-2    contact model       Extra 2"}));
    EXPECT_EQ(result.exitCode, 0);
}

TEST(ContactListingTest, UnknownListingKeyword) {
    const ProgramResult result = Run3d("print contacts foo\nquit\n");
    EXPECT_EQ(After(result.outLines, "Grn3D>print contacts foo", 1),
              (Lines{"*** Unrecognized parameter 2 (foo)"}));
}

namespace {

// Two balls resting on a plane wall after one step: two ball-wall contacts.
const char *const OnAWall = "wall id 1 normal 0 0 1 origin 0 0 0 kn 1e8 ks 1e8 friction 0.5\n"
                            "ball id 1 x 0 y 0 z 0.99 radius 1\n"
                            "ball id 2 x 3 y 0 z 0.99 radius 1\n"
                            "property kn 1e8 ks 1e8 friction 0.3 density 1000\n"
                            "cycle 1\n";

} // namespace

TEST(ContactListingTest, ContactsOfBallsOnAWall) {
    const ProgramResult result =
        Run3d(std::string(OnAWall) + "print contacts\nprint contacts force\nprint contacts properties\n"
                                     "print contacts properties fr\nquit\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(After(out, "Grn3D>print contacts", 5),
              (Lines{"  Contact information...", " ball-1 ball-2    contact model      cbond pbond jset obj",
                     " ------ ------  -------------------- ----- ----- ---- ---",
                     "      1      1W       default:linear                0  F",
                     "      2      1W       default:linear                0  F"}));
    // Overlap 0.01 with the series stiffness 5e7.
    EXPECT_EQ(After(out, "Grn3D>print contacts force", 5)[4],
              "      2      1W       default:linear   5.000e+05 (  0.000e+00,  0.000e+00,  0.000e+00)");
    EXPECT_EQ(After(out, "Grn3D>print contacts properties", 6),
              (Lines{"  Contact models & associated properties ...",
                     " ball-1 ball-2     contact model            property",
                     " ------ ------  -------------------- --------------------",
                     "      1      1W       default:linear  kn=5.000e+07",
                     "                                      ks=5.000e+07",
                     "                                      fric=3.000e-01"}));
    EXPECT_EQ(After(out, "Grn3D>print contacts properties fr", 5)[4],
              "      2      1W       default:linear  fric=3.000e-01");
    EXPECT_EQ(result.exitCode, 0);
}

TEST(ContactListingTest, BondStrengthsStayOffWallContactsAndExtraIndexIsChecked) {
    const ProgramResult result =
        Run3d(std::string(OnAWall) + "property n_bond 100\nprint contacts strength\nset extra contact 1\n"
                                     "print contacts extra 2\nprint contacts extra 1\nquit\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(After(out, "Grn3D>property n_bond 100", 1), (Lines{"--- n_bond modified in 2 contacts"}));
    EXPECT_EQ(After(out, "Grn3D>print contacts strength", 4)[3],
              "      1      1W       default:linear   0.000e+00   0.000e+00");
    EXPECT_EQ(After(out, "Grn3D>print contacts extra 2", 4)[3], "*** Extra array index too large");
    EXPECT_EQ(After(out, "Grn3D>print contacts extra 1", 5)[4], "      2      1W       default:linear 0");
}
