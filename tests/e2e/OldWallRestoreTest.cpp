#include "kernel/maths/Vector3D.h"
#include "tests/e2e/DownLevelSaveFile.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/e2e/ValleyWall.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

const char *const Square = "0 0 0 1 0 0 1 1 0 0 1 0";
const char *const Triangle = "0 0 2 1 0 2 0 1 2";

ProgramResult Restore(const DownLevelSaveFile &file, const std::string &then) {
    return RunProgram(
        {.program = GRN3D_PATH, .input = "restore old\n" + then, .files = {{"old.sav", file.data}}});
}

// The lines after the last line equal to `line`, up to the next prompt.
Lines LastAnswer(const Lines &lines, const std::string &line) {
    auto it = std::find(lines.rbegin(), lines.rend(), line);
    if (it == lines.rend())
        return {"<no line " + line + ">"};
    Lines answer;
    for (auto next = it.base(); next != lines.end() && next->rfind("Grn3D>", 0) != 0; ++next)
        answer.push_back(*next);
    return answer;
}

bool AnyLineStarting(const Lines &lines, const std::string &start) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string &l) { return l.rfind(start, 0) == 0; });
}

Lines WallRows(const ProgramResult &result) {
    Lines rows = LastAnswer(result.outLines, "Grn3D>print walls");
    rows.erase(rows.begin(), rows.begin() + std::min<std::size_t>(3, rows.size()));
    return rows;
}

} // namespace

// The conversion makes flat walls from the last old wall to the first, each added to the wall list.
TEST(OldWallRestoreTest, OldWallsOfAnEarlyFileBecomeFlatWallsFromTheLast) {
    const DownLevelSaveFile file(150, {{1, Square}, {2, Square}, {3, Triangle}}, {});
    const ProgramResult result = Restore(file, "print walls\n");
    EXPECT_EQ(WallRows(result), (Lines{"     3     flat (  0.000e+00,  0.000e+00,  0.000e+00)",
                                       "     2     flat (  0.000e+00,  0.000e+00,  0.000e+00)",
                                       "     1     flat (  0.000e+00,  0.000e+00,  0.000e+00)"}));
    EXPECT_FALSE(AnyLineStarting(result.outLines, "+++"));
    EXPECT_FALSE(AnyLineStarting(result.outLines, "*** "));
}

// An old wall whose id an ordinary wall holds takes the highest id + 1, and the restore says so.
TEST(OldWallRestoreTest, AnOldWallWithAnOrdinaryWallsIdIsRenumberedWithAWarning) {
    const DownLevelSaveFile file(150, {{2, std::string(Triangle) + " kn 3e6"}},
                                 {{2, std::string(Square) + " kn 1e6"}});
    const ProgramResult result = Restore(file, "print walls property\n");
    EXPECT_EQ(LastAnswer(result.outLines, "Grn3D>restore old").back(),
              "+++ Warning ! different ID number specified for 1 walls");
    EXPECT_EQ(LastAnswer(result.outLines, "Grn3D>print walls property"),
              (Lines{"Wall Properties ...", "  ID     Type    Fric.     KN          KS       Maxfric ",
                     "------ -------- ------ ----------- ----------- ---------",
                     "     2     flat  0.000   1.000e+06   0.000e+00       Off",
                     "     3     flat  0.000   3.000e+06   0.000e+00       Off"}));
    EXPECT_FALSE(AnyLineStarting(result.outLines, "*** "));
}

// An old wall of a damaged file whose id is none (0 or below) became a wall of that id, or, with 0,
// one outside the wall list. It is renumbered as a taken id is.
TEST(OldWallRestoreTest, AnOldWallWithAnIdNotAboveZeroIsRenumberedWithAWarning) {
    const DownLevelSaveFile file(150, {{0, Triangle}, {-1, Triangle}}, {{2, Square}});
    const ProgramResult result = Restore(file, "print walls\n");
    EXPECT_EQ(LastAnswer(result.outLines, "Grn3D>restore old").back(),
              "+++ Warning ! different ID number specified for 2 walls");
    EXPECT_EQ(WallRows(result), (Lines{"     2     flat (  0.000e+00,  0.000e+00,  0.000e+00)",
                                       "     3     flat (  0.000e+00,  0.000e+00,  0.000e+00)",
                                       "     4     flat (  0.000e+00,  0.000e+00,  0.000e+00)"}));
    EXPECT_FALSE(AnyLineStarting(result.outLines, "*** "));
}

// Build 155 keeps its old walls: they are in no wall listing, cycle with the model, and a new save
// writes them in the old-wall list.
TEST(OldWallRestoreTest, OldWallsOfBuild155SurviveTheRestoreAndTheCycle) {
    const DownLevelSaveFile file(155, {{4, Square}}, {{1, Triangle}});
    const ProgramResult result =
        Restore(file, "ball id 1 x 0.5 y 0.5 z 0.6 radius 0.5 density 1000\nset gravity 0 0 -10\n"
                      "cycle 50\nprint walls\nsave n\n");
    EXPECT_FALSE(AnyLineStarting(result.outLines, "*** "));
    EXPECT_FALSE(AnyLineStarting(result.outLines, "+++"));
    EXPECT_EQ(WallRows(result), (Lines{"     1     flat (  0.000e+00,  0.000e+00,  0.000e+00)"}));
    const std::string saved = result.FileText("n.sav");
    const std::string mark = Bytes().U8(1).Str("GRN").data;
    // After the ball list: highest id 4, no extra values, one node of the old-wall type.
    const std::size_t model = saved.find(mark);
    ASSERT_NE(model, std::string::npos);
    EXPECT_NE(saved.find(Bytes().I32(4).I32(0).I32(1).I32(111).data, model), std::string::npos);
}

// Two unit squares side by side, their elements numbered as the wall command numbers them; balls
// resting on face 2, on edge 5 (x = 0) and on vertex 3 (the origin), apart from each other, sliding
// along x so that contacts carry shear.
const char *const TwoSquares =
    "1 0 0 1 1 0 0 1 0 0 0 0 face 1 0 0 2 0 0 2 1 0 1 1 0 kn 1e6 ks 1e6 friction 0.5";
const char *const ThreeBalls =
    "ball id 1 x 0.7 y 0.5 z 0.45 radius 0.5 density 1000\n"
    "ball id 2 x -0.3 y 0.8 z 0.3 radius 0.5 density 1000\n"
    "ball id 3 x -0.3 y -0.3 z 0.3 radius 0.5 density 1000\n"
    "prop kn 1e6 ks 1e6 friction 0.5\ninit xvel 0.1\nset gravity 0 0 -10\ncycle 3\n";

TEST(OldWallRestoreTest, ContactsWithAnOldWallFollowItToItsFlatWallAndGoOnAlike) {
    const DownLevelSaveFile early(150, {{1, TwoSquares}}, {}, ThreeBalls);
    const DownLevelSaveFile later(155, {{1, TwoSquares}}, {}, ThreeBalls);
    ASSERT_EQ(early.written.size(), 3u);
    const ProgramResult converted = Restore(early, "save a\ncycle 100\nsave b\n");
    const ProgramResult kept = Restore(later, "cycle 100\nsave b\n");
    EXPECT_FALSE(AnyLineStarting(converted.outLines, "*** "));
    EXPECT_FALSE(AnyLineStarting(kept.outLines, "*** "));

    const auto restored = DownLevelSaveFile::WallContacts(converted.FileText("a.sav"));
    std::vector<std::pair<int, int>> touched;
    for (const DownLevelSaveFile::WallContact &c : restored)
        touched.emplace_back(c.elementKind, c.elementNumber);
    std::sort(touched.begin(), touched.end());
    constexpr int Vertex = 3, Edge = 4, Face = 5;
    EXPECT_EQ(touched, (std::vector<std::pair<int, int>>{{Vertex, 3}, {Edge, 5}, {Face, 2}}));
    ASSERT_EQ(restored.size(), early.written.size());
    EXPECT_TRUE(std::any_of(restored.begin(), restored.end(), [](const DownLevelSaveFile::WallContact &c) {
        return c.shearForce != std::vector<double>(3, 0.0);
    }));
    for (std::size_t i = 0; i < restored.size(); ++i) {
        SCOPED_TRACE(i);
        const DownLevelSaveFile::WallContact &was = early.written[i], &now = restored[i];
        EXPECT_EQ(now.end2Kind, 201);
        EXPECT_EQ(now.elementKind, was.elementKind);
        EXPECT_EQ(now.elementNumber, was.elementNumber);
        EXPECT_EQ(now.normalForce, was.normalForce);
        EXPECT_EQ(now.shearForce, was.shearForce);
        EXPECT_EQ(now.point, was.point);
    }

    const auto after = DownLevelSaveFile::WallContacts(converted.FileText("b.sav"));
    const auto oldAfter = DownLevelSaveFile::WallContacts(kept.FileText("b.sav"));
    ASSERT_EQ(after.size(), oldAfter.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(oldAfter[i].end2Kind, 111);
        EXPECT_EQ(after[i].normalForce, oldAfter[i].normalForce);
        EXPECT_EQ(after[i].shearForce, oldAfter[i].shearForce);
        EXPECT_NE(after[i].normalForce, restored[i].normalForce);
    }
}

// A ball leaving an old wall under a contact model whose dashpot pulls (damping mode 0, no
// tension, no damping coefficient): an old wall clamps the pull to 0; the flat wall made from it
// lets the contact pull, as every flat wall does.
TEST(OldWallRestoreTest, OnlyAnOldWallClampsThePullOfANoTensionContactWithoutDamping) {
    const char *const leaving = "ball id 1 x 0.5 y 0.5 z 0.49 radius 0.5 density 1000\nmodel kelvin\n"
                                "property kv_kn 1e6 kv_cn 1e5 kv_ks 1e6 kv_fric 0.5\n"
                                "damp viscous notension on\ninit zvel 0.1\n";
    const std::string probe =
        "cycle 1\ndefine f_fn\nf_fn = c_nforce(b_clist(find_ball(1)))\nend\nprint f_fn\n";
    const DownLevelSaveFile early(150, {{1, Square}}, {}, leaving);
    const DownLevelSaveFile later(155, {{1, Square}}, {}, leaving);
    ASSERT_EQ(early.written.size(), 1u);
    const ProgramResult converted = Restore(early, probe);
    const ProgramResult kept = Restore(later, probe);
    EXPECT_FALSE(AnyLineStarting(converted.outLines, "*** ")) << converted.out;
    EXPECT_FALSE(AnyLineStarting(kept.outLines, "*** ")) << kept.out;
    EXPECT_EQ(LastAnswer(kept.outLines, "Grn3D>print f_fn"), Lines{"f_fn = 0.000000000000e+00"});
    const Lines pulled = LastAnswer(converted.outLines, "Grn3D>print f_fn");
    ASSERT_EQ(pulled.size(), 1u);
    EXPECT_EQ(pulled[0].rfind("f_fn = -", 0), 0u) << pulled[0];
}

namespace {

const char *const ValleyBall = "ball id 1 x 0.3 y 0 z 1.2 rad 0.5 density 2500\n"
                               "property kn 1e6 ks 1e6 friction 0.3\nset gravity 0 0 -10\ncycle 20000\n"
                               "print ball position\nprint zcontacts force\n";

} // namespace

// A ball dropped into the valley of one restored wall is held by both faces, each through a contact
// of its own, and rests as between the two faces made as two walls: on the edge, its centre sqrt(2)
// (r - Fn / 5e5) above it (the stiffnesses in series), its weight 2500 x 4/3 pi 0.5^3 x 10 carried by
// the two normal forces and the two shears along the faces. Alike for an old wall of build 155, the flat
// wall of build 150 made from it, and a flat wall of build 155.
TEST(OldWallRestoreTest, ABallInTheValleyOfOneWallRestsAsBetweenTwoWalls) {
    const ProgramResult two =
        RunProgram({.program = GRN3D_PATH,
                    .input = std::string("wall id 1 face ") + LeftFace + Material + "\nwall id 2 face " +
                             RightFace + Material + "\n" + ValleyBall});
    ASSERT_FALSE(AnyLineStarting(two.outLines, "*** ")) << two.out;
    const Lines position = LastAnswer(two.outLines, "Grn3D>print ball position");
    const Lines forces = LastAnswer(two.outLines, "Grn3D>print zcontacts force");
    ASSERT_EQ(position.size(), 4u) << two.out;
    ASSERT_EQ(forces.size(), 5u) << two.out;
    const double normal = Column(forces[3], 3);
    EXPECT_EQ(Column(forces[4], 3), normal);
    EXPECT_NEAR(Column(position[3], 1), 0.0, 1e-12);
    EXPECT_NEAR(Column(position[3], 3), std::sqrt(2.0) * (0.5 - normal / 5e5), 1e-4);
    const double weight = 2500 * 4.0 / 3.0 * std::numbers::pi * 0.125 * 10;
    EXPECT_NEAR(std::sqrt(2.0) * normal + 2 * std::abs(Column(forces[3], 6)), weight, weight * 5e-4);

    const DownLevelSaveFile::WallSpec valley{1, std::string(LeftFace) + Material, ValleySurface()};
    const struct {
        const char *name;
        DownLevelSaveFile file;
    } cases[] = {{"old wall of build 155", DownLevelSaveFile(155, {valley}, {})},
                 {"old wall of build 150, converted", DownLevelSaveFile(150, {valley}, {})},
                 {"flat wall of build 155", DownLevelSaveFile(155, {}, {valley})}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramResult one = Restore(c.file, ValleyBall);
        ASSERT_FALSE(AnyLineStarting(one.outLines, "*** ")) << one.out;
        const Lines rests = LastAnswer(one.outLines, "Grn3D>print ball position");
        ASSERT_EQ(rests.size(), 4u) << one.out;
        EXPECT_NEAR(Column(rests[3], 1), 0.0, 1e-12);
        EXPECT_EQ(Column(rests[3], 3), Column(position[3], 3));
        const Lines held = LastAnswer(one.outLines, "Grn3D>print zcontacts force");
        ASSERT_EQ(held.size(), 5u) << one.out;
        for (int row = 3; row < 5; ++row)
            for (int column = 3; column < 7; ++column)
                EXPECT_EQ(Column(held[row], column), Column(forces[row], column)) << held[row];
    }
}

// Balls poured into the valley of one restored wall settle on both faces: no centre below them, and the
// same save file on one thread and on four.
TEST(OldWallRestoreTest, BallsPouredIntoTheValleyRunAlikeOnOneAndFourThreads) {
    const DownLevelSaveFile file(155, {{1, std::string(LeftFace) + Material, ValleySurface()}}, {});
    std::string saved[2];
    const char *const threads[] = {"1", "4"};
    for (int i = 0; i < 2; ++i) {
        const ProgramResult r = RunProgram(
            {.program = GRN3D_PATH,
             .input = "restore old\ngenerate id 1 100 radius 0.15 0.2 x -1.5 1.5 y -1.5 1.5 z 1.5 4\n"
                      "property density 2500 kn 1e6 ks 1e6 friction 0.3\nset gravity 0 0 -10\n"
                      "cycle 3000\nsave poured.sav\nprint ball position\n",
             .files = {{"old.sav", file.data}},
             .environment = {{"OMP_NUM_THREADS", threads[i]}},
             .timeout = std::chrono::seconds(60)});
        ASSERT_FALSE(AnyLineStarting(r.outLines, "*** ")) << r.out;
        saved[i] = r.FileText("poured.sav");
        for (const std::string &row : LastAnswer(r.outLines, "Grn3D>print ball position")) {
            if (row.find('(') != std::string::npos && std::abs(Column(row, 2)) < 1.8) {
                EXPECT_GT(Column(row, 3), std::abs(Column(row, 1))) << row;
            }
        }
    }
    EXPECT_GT(saved[0].size(), 1000u);
    EXPECT_EQ(saved[0].substr(200), saved[1].substr(200));
}
