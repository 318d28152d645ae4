#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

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

namespace {

using Pair = std::pair<int, int>;

// A grid of 6 x 6 touching balls, id 1 at the origin, rows of six along x: about a hundred contacts.
std::string BallGrid() {
    std::string input;
    for (int id = 1; id <= 36; ++id)
        input += "ball id " + std::to_string(id) + " x " + std::to_string((id - 1) % 6 * 1.98) + " y " +
                 std::to_string((id - 1) / 6 * 1.98) + " z 0 radius 1\n";
    return input + "property kn 1e8 ks 1e8 density 1000\ncycle 1\n";
}

// The ball ids of each row of a contact listing, or of each line "id-id" a script wrote.
std::vector<Pair> ListedPairs(const Lines &rows) {
    std::vector<Pair> pairs;
    for (const std::string &row : rows) {
        int first = 0;
        int second = 0;
        char dash = 0;
        if ((std::sscanf(row.c_str(), "%d%c%d", &first, &dash, &second) == 3 && dash == '-') ||
            std::sscanf(row.c_str(), " %d %d", &first, &second) == 2)
            pairs.emplace_back(first, second);
    }
    return pairs;
}

bool Gone(const Pair &pair, int from, int to) {
    const auto in = [&](int id) { return id >= from && id <= to; };
    return in(pair.first) || in(pair.second);
}

// Walks the contact list as a script does, taking the next contact before the commands run: the
// first contact of ball 8 deletes balls 9-14 and their contacts, the first of ball 20 deletes
// balls 27-30 and cycles, which closes the holes the deletions left while the walk holds its place.
const char *const WalkDeleting =
    "define walk\n  v_c = contact_head\n  loop while v_c # null\n    v_n = c_next(v_c)\n"
    "    v_b = b_id(c_ball1(v_c))\n    v_s = out(string(v_b) + '-' + string(b_id(c_ball2(v_c))))\n"
    "    if v_b = 8 then\n      if v_once8 = 0 then\n        v_once8 = 1\n        command\n"
    "          delete balls range id 9 14\n        end_command\n      end_if\n    end_if\n"
    "    if v_b = 20 then\n      if v_once20 = 0 then\n        v_once20 = 1\n        command\n"
    "          delete balls range id 27 30\n          cycle 1\n        end_command\n      end_if\n"
    "    end_if\n    v_c = v_n\n  end_loop\nend\n"
    "define look\n  v_c = contact_head\n  loop while v_c # null\n"
    "    v_s = out(string(b_id(c_ball1(v_c))) + '-' + string(b_id(c_ball2(v_c))))\n"
    "    v_c = c_next(v_c)\n  end_loop\nend\n";

} // namespace

// A script's walk of the contact list meets every contact still there when it comes to it, in the
// list's order, while its own commands delete contacts ahead and behind it and a cycle closes the
// holes; the list keeps its order through that, through a save taken with holes in it and its restore.
TEST(ContactListingTest, AWalkMeetsTheContactsLeftInOrderWhileItsCommandsDeleteAndCycle) {
    const ProgramResult result =
        Run3d(BallGrid() + WalkDeleting +
              "print zcontacts\nwalk\nprint zcontacts\ndelete balls range id 31 33\nprint zcontacts\n"
              "save walked.sav\nrestore walked.sav\nprint zcontacts\nlook\nquit\n");
    const Lines &out = result.outLines;
    const std::vector<Pair> before = ListedPairs(AnswerAt(out, "Grn3D>print zcontacts", 0));
    ASSERT_GT(before.size(), 90u) << result.out;

    std::vector<Pair> expected;
    bool deleted8 = false;
    bool deleted20 = false;
    for (const Pair &pair : before) {
        if ((deleted8 && Gone(pair, 9, 14)) || (deleted20 && Gone(pair, 27, 30)))
            continue;
        expected.push_back(pair);
        deleted8 = deleted8 || pair.first == 8;
        deleted20 = deleted20 || pair.first == 20;
    }
    ASSERT_TRUE(deleted8 && deleted20);
    EXPECT_EQ(ListedPairs(Answer(out, "Grn3D>walk")), expected);

    std::vector<Pair> left;
    std::copy_if(expected.begin(), expected.end(), std::back_inserter(left),
                 [](const Pair &pair) { return !Gone(pair, 9, 14) && !Gone(pair, 27, 30); });
    EXPECT_EQ(ListedPairs(AnswerAt(out, "Grn3D>print zcontacts", 1)), left);
    std::erase_if(left, [](const Pair &pair) { return Gone(pair, 31, 33); });
    EXPECT_EQ(ListedPairs(AnswerAt(out, "Grn3D>print zcontacts", 2)), left);
    EXPECT_EQ(ListedPairs(AnswerAt(out, "Grn3D>print zcontacts", 3)), left);
    EXPECT_EQ(ListedPairs(Answer(out, "Grn3D>look")), left);
    EXPECT_FALSE(AnyErrorLine(out)) << result.out;
}
