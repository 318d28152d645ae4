#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

ProgramResult Run3d(const std::string &input) { return RunProgram({.program = GRN3D_PATH, .input = input}); }

// The n lines that follow the line equal to `line` (its first, or a later occurrence), padded with
// empty lines.
Lines After(const Lines &lines, const std::string &line, size_t n, int occurrence = 0) {
    Lines following;
    auto it = std::find(lines.begin(), lines.end(), line);
    for (; occurrence > 0 && it != lines.end(); --occurrence)
        it = std::find(it + 1, lines.end(), line);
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

namespace {

// Three balls in a row on a wall: five contacts of one material, listed; a script then changes the
// record of the first contact, the balls take new properties and the model cycles, is saved and
// restored.
const char *const RecordsOfARow =
    "wall id 1 normal 0 0 1 origin 0 0 0 kn 1e8 ks 1e8 friction 0.5\n"
    "ball id 1 x 0 y 0 z 0.99 radius 1\nball id 2 x 1.98 y 0 z 0.99 radius 1\n"
    "ball id 3 x 3.96 y 0 z 0.99 radius 1\nproperty kn 1e8 ks 1e8 friction 0.3 density 1000\ncycle 1\n"
    "define look\nv_c = contact_head\nv_kn = c_prop(v_c, 'kn')\nv_fric = c_prop(v_c, 'fric')\n"
    "v_kn2 = c_prop(c_next(v_c), 'kn')\nend\n"
    "print contacts properties\nlook\nprint v_kn\nprint v_kn2\n"
    "define f_set\nv_minus = 0.0 - 1.0\nc_prop(v_c, 'kn') = 123.0\nc_prop(v_c, 'fric') = v_minus * 0.0\nend\n"
    "f_set\nproperty kn 2e8 friction 0.4\ncycle 5\nprint contacts properties\nlook\nprint v_kn\n"
    "print v_fric\nprint v_kn2\nsave records.sav\nrestore records.sav\nprint contacts properties\nlook\n"
    "print v_kn\nprint v_fric\nprint v_kn2\nquit\n";

} // namespace

// The records copy the contacts' values when the listing first meets them: later changes of the
// contacts leave them, a script's change reaches only its own contact, and a restore keeps them.
TEST(ContactListingTest, DefaultModelRecordsAreCopiesThroughACycleAndARestore) {
    const ProgramResult result = Run3d(RecordsOfARow);
    const Lines &out = result.outLines;
    const std::string print = "Grn3D>print contacts properties";
    const Lines heading = {"  Contact models & associated properties ...",
                           " ball-1 ball-2     contact model            property",
                           " ------ ------  -------------------- --------------------"};
    const char *const pairs[] = {"      1      1W", "      1      2 ", "      2      1W", "      2      3 ",
                                 "      3      1W"};
    Lines listed = heading;
    for (const char *pair : pairs) {
        listed.push_back(std::string(pair) + "       default:linear  kn=5.000e+07");
        listed.push_back(std::string(37, ' ') + " ks=5.000e+07");
        listed.push_back(std::string(37, ' ') + " fric=3.000e-01");
    }
    EXPECT_EQ(After(out, print, listed.size()), listed);
    EXPECT_EQ(After(out, "Grn3D>print v_kn", 1), (Lines{"v_kn = 5.000000000000e+07"}));

    Lines changed = listed;
    changed[3] = "      1      1W       default:linear  kn=1.230e+02";
    changed[5] = "                                      fric=-0.000e+00";
    for (int occurrence : {1, 2}) {
        EXPECT_EQ(After(out, print, changed.size(), occurrence), changed) << occurrence;
        EXPECT_EQ(After(out, "Grn3D>print v_kn", 1, occurrence), (Lines{"v_kn = 1.230000000000e+02"}));
        EXPECT_EQ(After(out, "Grn3D>print v_fric", 1, occurrence - 1),
                  (Lines{"v_fric = -0.000000000000e+00"}));
        EXPECT_EQ(After(out, "Grn3D>print v_kn2", 1, occurrence), (Lines{"v_kn2 = 5.000000000000e+07"}));
    }
    EXPECT_EQ(result.exitCode, 0);
}
