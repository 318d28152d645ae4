#include "tests/e2e/BallDump.h"
#include "tests/e2e/BothPrograms.h"
#include "tests/e2e/DownLevelSaveFile.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/e2e/ValleyWall.h"
#include "tests/e2e/group/GroupRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// One model shared out over the processes of a group in slabs along x ("set partitions"): what each
// process holds, and that the group computes what one process computes.
namespace {

using namespace std::chrono_literals;

// Every ball of the process as "id x y z" with 12 significant digits.
const char *const DumpFunction = "define dump\n"
                                 "  d_b = ball_head\n"
                                 "  loop while d_b # null\n"
                                 "    d_s = out(string(b_id(d_b)) + ' ' + string(b_x(d_b)) + ' ' + "
                                 "string(b_y(d_b)) + ' ' + string(b_z(d_b)))\n"
                                 "    d_b = b_next(d_b)\n"
                                 "  end_loop\n"
                                 "end\n";

using Positions = std::multimap<int, std::vector<double>>;

// The lines "id x y z" that "dump" wrote after its n-th call.
Positions Dumped(const Lines &lines, int occurrence = 0) {
    Positions balls;
    for (const std::string &line : AnswerAt(lines, "Grn3D>dump", occurrence)) {
        std::istringstream fields(line);
        int id;
        std::vector<double> p(3);
        if (fields >> id >> p[0] >> p[1] >> p[2])
            balls.emplace(id, p);
    }
    return balls;
}

// The ids of a "print image" listing, with the neighbour process of each.
std::map<int, int> Images(const Lines &lines, const std::string &command = "Grn3D>print image",
                          int occurrence = 0) {
    std::map<int, int> images;
    const Lines listing = AnswerAt(lines, command, occurrence);
    EXPECT_FALSE(listing.empty());
    if (!listing.empty()) {
        EXPECT_EQ(listing.front(), "   ID      addr     image      proc");
    }
    for (std::size_t i = 1; i < listing.size(); ++i) {
        std::istringstream fields(listing[i]);
        int id, own, remote, process;
        if (fields >> id >> own >> remote >> process) {
            EXPECT_NE(own, 0) << listing[i];
            EXPECT_NE(remote, 0) << listing[i];
            images[id] = process;
        }
    }
    return images;
}

// The union of the processes' balls, a ball held by two processes taken once after checking that
// both copies agree exactly.
Positions Union(const std::vector<ProgramResult> &group, int occurrence = 0) {
    std::map<int, std::vector<double>> all;
    for (const ProgramResult &process : group)
        for (const auto &[id, p] : Dumped(process.outLines, occurrence)) {
            const auto [it, fresh] = all.emplace(id, p);
            if (!fresh) {
                EXPECT_EQ(it->second, p) << "the copies of ball " << id << " differ";
            }
        }
    return Positions(all.begin(), all.end());
}

void ExpectClose(const Positions &expected, const Positions &actual, double relative) {
    ASSERT_EQ(expected.size(), actual.size());
    for (auto e = expected.begin(), a = actual.begin(); e != expected.end(); ++e, ++a) {
        ASSERT_EQ(e->first, a->first);
        for (int i = 0; i < 3; ++i)
            EXPECT_LE(std::fabs(e->second[i] - a->second[i]),
                      relative * std::max(1.0, std::fabs(e->second[i])))
                << "ball " << e->first << " axis " << i;
    }
}

ProgramResult RunSerial(const std::string &lines, std::map<std::string, std::string> files = {}) {
    return RunProgram({.program = GRN3D_PATH, .input = lines, .files = std::move(files), .timeout = 60s});
}

void ExpectCleanEnd(const std::vector<ProgramResult> &group) {
    for (const ProgramResult &process : group) {
        EXPECT_FALSE(AnyErrorLine(process.outLines)) << process.out;
        EXPECT_EQ(process.exitCode, 0) << process.out << process.err;
    }
}

} // namespace

TEST(PartitionTest, ABallAcrossAFaceLivesOnBothSidesAndMovesAsInOneProcess) {
    const std::string model = std::string(DumpFunction) +
                              "set gravity 0 0 -10\nball x 9.5 y 0 z 0 rad 1 id 1\n"
                              "prop dens 1000 kn 1e6 ks 1e6\n";
    const std::string run = "cycle 10\ndump\nprint balls disp\n";
    const auto group = RunGroup(3, "set partitions 0 10\n" + model + "print image\n" + run +
                                       "print image\nprint partitions\nquit\n");
    const ProgramResult serial = RunSerial(model + run + "quit\n");
    ExpectCleanEnd(group);
    EXPECT_EQ(Images(group[0].outLines), (std::map<int, int>{}));
    EXPECT_EQ(Images(group[1].outLines), (std::map<int, int>{{1, 2}}));
    EXPECT_EQ(Images(group[2].outLines), (std::map<int, int>{{1, 1}}));
    EXPECT_EQ(Images(group[1].outLines, "Grn3D>print image", 1), (std::map<int, int>{{1, 2}}));
    // The time step is the one computed where the ball is, not the empty master's default.
    EXPECT_EQ(Dumped(group[1].outLines), Dumped(serial.outLines));
    EXPECT_EQ(Dumped(group[2].outLines), Dumped(serial.outLines));
    EXPECT_TRUE(Dumped(group[0].outLines).empty());
    // The copies' displacements agree with the one process's as well.
    for (int k : {1, 2})
        EXPECT_EQ(Answer(group[k].outLines, "Grn3D>print balls disp"),
                  Answer(serial.outLines, "Grn3D>print balls disp"));
    EXPECT_EQ(Answer(group[2].outLines, "Grn3D>print partitions"), Lines{" Partitions are: 0, 10"});
}

// A ball that crosses into the next slab gets a copy there, and once it has left its first slab's
// zone it lives only on the new process. Without stiffness its step is the free ball's, 0.05 r / v.
TEST(PartitionTest, ABallMovesIntoTheNextSlabAndLeavesTheFirst) {
    const std::string model = std::string(DumpFunction) +
                              "set def_dt 0.01\nball x -0.5 y 0 z 0 rad 0.1 id 1\n"
                              "prop dens 1000 xvel 1\ncycle 200\ndump\n";
    const auto group = RunGroup(2, "set partitions 0\n" + model + "print image\nquit\n");
    const ProgramResult serial = RunSerial(model + "quit\n");
    ExpectCleanEnd(group);
    const Positions alone = Dumped(serial.outLines);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_NEAR(alone.begin()->second[0], 0.5, 1e-9);
    EXPECT_TRUE(Dumped(group[0].outLines).empty());
    EXPECT_EQ(Dumped(group[1].outLines), alone);
    EXPECT_EQ(Images(group[1].outLines), (std::map<int, int>{}));
}

// Ball 2 lies on the face, ball 1 touches it on process 0's side and ball 3 on process 1's: each copy
// of ball 2 sees one contact, and the stiffness sums of the other side's contact come with the image
// forces, so that the automatic step is the one process's at every step. Capped, the step is the cap
// whatever the sums.
TEST(PartitionTest, TheAutomaticStepOfAGroupIsTheStepOfOneProcess) {
    const std::string balls = std::string(DumpFunction) +
                              "define showdt\n  s_s = out(string(tdel))\nend\n"
                              "ball x -0.95 y 0 z 0 rad 0.5 id 1\nball x 0 y 0 z 0 rad 0.5 id 2\n"
                              "ball x 0.95 y 0 z 0 rad 0.5 id 3\nprop dens 1000 kn 1e6 ks 1e6\n"
                              "damp default local 0\n";
    const std::string run = "cycle 1\nshowdt\ncycle 11\nshowdt\ndump\n";
    for (const std::string settings : {"", "set dt maximum 5e-3\n"}) {
        const std::string model = balls + settings + run;
        const auto group = RunGroup(2, "set partitions 0\n" + model + "quit\n");
        const ProgramResult serial = RunSerial(model + "quit\n");
        ExpectCleanEnd(group);
        for (int occurrence : {0, 1})
            for (const ProgramResult &process : group)
                EXPECT_EQ(AnswerAt(process.outLines, "Grn3D>showdt", occurrence),
                          AnswerAt(serial.outLines, "Grn3D>showdt", occurrence))
                    << settings << process.out;
        EXPECT_EQ(Union(group), Dumped(serial.outLines)) << settings;
        EXPECT_NE(Dumped(serial.outLines).find(1)->second[0], -0.95) << "the balls have moved apart";
    }
}

// One process takes its step from the stiffness sums when any ball has some, else from the smallest mass
// over the largest stiffness of all the balls, wherever they lie; the group combines the terms of its
// processes alike, not their steps. (1) Two balls touch on process 0, a light one lies alone on process
// 1: its estimate, 5.789e-4 in grn3d, would hold the group while one process's step grows from the sums.
// (2) Nothing touches, a heavy stiff ball lies on process 0 and a light soft one on process 1: one
// process takes the light mass on the stiff kn, 5.789e-5 in grn3d, ten times less than either alone.
TEST(PartitionTest, TheAutomaticStepCombinesTheTermsOfEveryProcess) {
    const char *const models[] = {"ball id 1 x -3 y 0 rad 0.5\nball id 2 x -2.05 y 0 rad 0.5\n"
                                  "ball id 3 x 3 y 0 rad 0.05\nprop dens 1000 kn 1e6 ks 1e6\n",
                                  "ball id 1 x -3 y 0 rad 0.5\nball id 2 x 3 y 0 rad 0.05\n"
                                  "prop dens 1000 kn 1e6 ks 1e6\nprop kn 1e8 range id 1 1\n"};
    for (const Program &program : BothPrograms)
        for (const char *balls : models) {
            const std::string model = std::string(program.setUp) +
                                      "define showdt\n  s_s = out(string(tdel))\nend\n" + balls +
                                      "cycle 1\nshowdt\ncycle 11\nshowdt\n";
            const auto group = RunGroup(2, "set partitions 0\n" + model + "quit\n", {}, {}, program.path);
            const ProgramResult serial = program.Run(model + "quit\n");
            ExpectCleanEnd(group);
            for (int occurrence : {0, 1}) {
                const Lines alone = AnswerAt(serial.outLines, program.Echo("showdt"), occurrence);
                ASSERT_EQ(alone.size(), 1u) << serial.out;
                for (const ProgramResult &process : group)
                    EXPECT_EQ(AnswerAt(process.outLines, program.Echo("showdt"), occurrence), alone)
                        << program.prompt << " " << balls << occurrence;
            }
        }
}

// A ball lives on two processes at most, and one that reached over both faces of a slab would need a
// copy on both neighbours, the far one missing the forces of the other side: a slab narrower than a
// ball's diameter is refused, on every process alike, when a ball is made or generated and when the
// partitions are set; a radius that would make a ball wider than a slab is refused where it changes,
// by PROPERTY and by warming; and the model stays as it was.
TEST(PartitionTest, ASlabNarrowerThanABallIsRefusedOnEveryProcess) {
    const auto group = RunGroup(3, "set partitions -0.5 0.5\nball x 0 y 0 z 0 rad 1 id 1\n"
                                   "generate x -5 5 y -5 5 z -1 1 rad 0.6 0.6 id 10 12\n"
                                   "set partitions -1 1.2\nball x 0 y 0 z 0 rad 1 id 1\n"
                                   "set partitions -0.5 0.5\nprint partitions\n"
                                   "prop dens 1000 kn 1e6 ks 1e6\nprop rad 1.2 range id 1 1\ncycle 1\n"
                                   "prop rad 1.05 range id 1 1\ncycle 1\nconfig thermal\n"
                                   "thermal property exp 0.1\nthermal apply deltemp 2 range id 1 1\n"
                                   "thermal apply deltemp 0.1 range id 1 1\nquit\n");
    const std::string narrow = "*** Ball 1 is wider than the slab between partitions -0.5 and 0.5";
    const std::string inForce = "Ball 1 is wider than the slab between partitions -1 and 1.2";
    for (int k = 0; k < 3; ++k) {
        const ProgramResult &process = group[k];
        const Lines &out = process.outLines;
        // Ball 1 lives on processes 0 and 1, which refuse a change of its radius themselves; process 2
        // hears of it from either.
        const auto refused = [&](const Lines &answer) {
            return k < 2 ? Contains(answer, "*** " + inForce)
                         : Contains(answer, "*** (Process 0) " + inForce) ||
                               Contains(answer, "*** (Process 1) " + inForce);
        };
        EXPECT_EQ(Answer(out, "Grn3D>ball x 0 y 0 z 0 rad 1 id 1"), Lines{narrow}) << process.out;
        EXPECT_EQ(Answer(out, "Grn3D>generate x -5 5 y -5 5 z -1 1 rad 0.6 0.6 id 10 12"),
                  Lines{"*** Ball 10 is wider than the slab between partitions -0.5 and 0.5"})
            << process.out;
        // Process 2 refuses the partitions all the same.
        EXPECT_EQ(AnswerAt(out, "Grn3D>set partitions -0.5 0.5", 1), Lines{narrow}) << process.out;
        EXPECT_EQ(Answer(out, "Grn3D>print partitions"), Lines{" Partitions are: -1, 1.2"}) << process.out;
        EXPECT_TRUE(refused(Answer(out, "Grn3D>prop rad 1.2 range id 1 1"))) << process.out;
        EXPECT_TRUE(refused(Answer(out, "Grn3D>thermal apply deltemp 2 range id 1 1"))) << process.out;
        for (const char *fits :
             {"Grn3D>prop rad 1.05 range id 1 1", "Grn3D>thermal apply deltemp 0.1 range id 1 1"})
            EXPECT_FALSE(AnyErrorLine(Answer(out, fits))) << process.out;
        for (int occurrence : {0, 1})
            EXPECT_FALSE(AnyErrorLine(AnswerAt(out, "Grn3D>cycle 1", occurrence))) << process.out;
    }
}

namespace {

// The step and the time.
const char *const StepFunction =
    "define showstep\n  c_s = out('step ' + string(step) + ' time ' + string(time))\nend\n";

// The id and the radius of every ball of the process.
const char *const SizesFunction = "define sizes\n"
                                  "  z_b = ball_head\n"
                                  "  loop while z_b # null\n"
                                  "    z_s = out('radius ' + string(b_id(z_b)) + ' ' + string(b_rad(z_b)))\n"
                                  "    z_b = b_next(z_b)\n"
                                  "  end_loop\n"
                                  "end\n";

} // namespace

// Ball 1, alone in the middle slab, grown by a callback at step 10 to a radius wider than its slab: the
// group went on with it and ball 2, which it overlapped on process 0, got no force; only the next
// cycle refused it. The assignment is refused on process 1, every process ends the run at step 10,
// and the model is the one before the assignment, which cycles on.
TEST(PartitionTest, ABallGrownWiderThanItsSlabInARunIsRefusedAndEveryProcessStops) {
    const std::string model = std::string(DumpFunction) + StepFunction + SizesFunction +
                              "ball x 0 y 0 z 0 rad 0.4 id 1\nball x -1.6 y 0 z 0 rad 0.4 id 2\n"
                              "prop dens 1000 kn 1e6 ks 1e6\n"
                              "define grow\n  if step = 10 then\n    if find_ball(1) # null then\n"
                              "      b_rad(find_ball(1)) = 1.4\n    end_if\n  end_if\nend\n"
                              "set durvcall 3 grow\n";
    const auto group = RunGroup(3, "set partitions -1 1\n" + model +
                                       "cycle 20\nshowstep\nsizes\ndump\ncycle 5\nshowstep\nquit\n");
    const std::string wider = "Ball 1 is wider than the slab between partitions -1 and 1";
    for (int k = 0; k < 3; ++k) {
        const Lines &out = group[k].outLines;
        const Lines run = Answer(out, "Grn3D>cycle 20");
        EXPECT_TRUE(Contains(run, k == 1 ? "*** " + wider : "*** (Process 1) " + wider)) << group[k].out;
        EXPECT_EQ(AnswerAt(out, "Grn3D>showstep", 0).at(0).substr(0, 8), "step 10 ") << group[k].out;
        EXPECT_EQ(AnswerAt(out, "Grn3D>showstep", 0), AnswerAt(group[0].outLines, "Grn3D>showstep", 0));
        EXPECT_FALSE(AnyErrorLine(Answer(out, "Grn3D>cycle 5"))) << group[k].out;
        EXPECT_EQ(AnswerAt(out, "Grn3D>showstep", 1).at(0).substr(0, 8), "step 15 ") << group[k].out;
    }
    EXPECT_EQ(Answer(group[1].outLines, "Grn3D>sizes"), Lines{"radius 1 4.00000000000e-01"});
    EXPECT_EQ(Dumped(group[0].outLines), (Positions{{2, {-1.6, 0.0, 0.0}}})) << "ball 2 untouched";
}

// An error raised in a callback on one process only: at step 10 of 20, at callback 3 or 0, on the
// process that holds ball 1; or in the callback of a contact made at step 10 in a group without
// partitions, whose every process holds the whole model, on process 1 alone. The other processes
// went on to step 11, or moved their balls and then waited for ever. Every process now ends the run at
// the step and time where one process ends it, a callback point's error with one process's positions,
// and the group goes on from there. (A contact's callback breaks off one process's motion pass: the
// others finish their sub-step, so only process 1 keeps the one process's positions.)
TEST(PartitionTest, AnErrorInACallbackOfOneProcessEndsEveryProcessWhereOneProcessEnds) {
    const std::string balls = std::string(DumpFunction) + StepFunction +
                              "ball x 0 y 0 z 0 rad 0.4 id 1\nball x -1.6 y 0 z 0 rad 0.4 id 2\n"
                              "ball x 1.6 y 0 z 0 rad 0.4 id 3\nprop dens 1000 kn 1e6 ks 1e6\n"
                              "prop xvel 0.5 range id 2 2\nprop xvel -0.5 range id 3 3\n";
    const std::string onBallOne = "define halt\n  if step = 10 then\n    if find_ball(1) # null then\n"
                                  "      error = 'stop here'\n    end_if\n  end_if\nend\n";
    // Once, on the process whose start-up file marks it.
    const std::string onMarked = "define halt\n  if v_marked = 1 then\n    v_marked = 0\n"
                                 "    error = 'stop here'\n  end_if\nend\n";
    const struct {
        std::string partitions, callback;
        bool marked;
    } cases[] = {
        {"set partitions -1 1\n", onBallOne + "set durvcall 3 halt\n", false},
        {"set partitions -1 1\n", onBallOne + "set durvcall 0 halt\n", false},
        {"",
         "ball x -2.9 y 0 z 0 rad 0.4 id 4\nprop dens 1000 kn 1e6 ks 1e6 range id 4 4\n"
         "prop xvel 3 range id 4 4\n" +
             onMarked + "set durvcall 6 halt\n",
         true},
    };
    const std::string run = "cycle 20\nshowstep\ndump\ncycle 5\nshowstep\ndump\nquit\n";
    const std::map<std::string, std::string> marker = {
        {"grn3d.ini", "define mark\n  v_marked = 1\nend\nmark\n"}};
    for (const auto &c : cases) {
        const std::string model = balls + c.callback;
        const auto group = RunGroup(3, c.partitions + model + run, {},
                                    c.marked ? std::vector<std::map<std::string, std::string>>{{}, marker}
                                             : std::vector<std::map<std::string, std::string>>{});
        const ProgramResult serial =
            RunSerial(model + run, c.marked ? marker : std::map<std::string, std::string>{});
        SCOPED_TRACE(c.callback);
        ASSERT_EQ(AnswerAt(serial.outLines, "Grn3D>showstep", 0).at(0).substr(0, 8), "step 10 ")
            << serial.out;
        for (int k = 0; k < 3; ++k) {
            const Lines &out = group[k].outLines;
            EXPECT_TRUE(Contains(Answer(out, "Grn3D>cycle 20"),
                                 k == 1 ? "*** stop here" : "*** (Process 1) stop here"))
                << group[k].out;
            for (int occurrence : {0, 1})
                EXPECT_EQ(AnswerAt(out, "Grn3D>showstep", occurrence),
                          AnswerAt(serial.outLines, "Grn3D>showstep", occurrence))
                    << group[k].out;
        }
        for (int occurrence : {0, 1})
            EXPECT_EQ(c.marked ? Dumped(group[1].outLines, occurrence) : Union(group, occurrence),
                      Dumped(serial.outLines, occurrence))
                << occurrence;
    }
}

// Slabs wide enough for every ball: ball 2 strikes ball 1, which fills most of the
// middle slab and reaches over its lower face; the group of three cycles what one process cycles.
TEST(PartitionTest, ThreeSlabsComputeAStrikeThroughTheMiddleSlab) {
    const std::string model = std::string(DumpFunction) +
                              "ball x 0 y 0 z 0 rad 1 id 1\nball x -2.5 y 0 z 0 rad 0.6 id 2\n"
                              "ball x 2.4 y 0.1 z 0 rad 0.7 id 3\n"
                              "prop dens 1000 kn 1e6 ks 1e6 friction 0.5\nprop xvel 1 range id 2 2\n"
                              "prop xvel -0.5 range id 3 3\nset dt maximum 5e-3\ncycle 300\ndump\n";
    const auto group = RunGroup(3, "set partitions -1 1.2\n" + model + "quit\n");
    const ProgramResult serial = RunSerial(model + "quit\n");
    ExpectCleanEnd(group);
    const Positions alone = Dumped(serial.outLines);
    ASSERT_EQ(alone.size(), 3u) << serial.out;
    const std::vector<double> &one = alone.find(1)->second, &two = alone.find(2)->second;
    EXPECT_GT(one[0], 0.01) << "ball 2 has struck ball 1";
    EXPECT_GT(std::hypot(one[0] - two[0], one[1] - two[1]), 1.6) << "and come away";
    ExpectClose(alone, Union(group), 1e-9);
}

namespace {

// The positions that the dump of BallDump.h wrote, by id.
std::map<int, std::vector<double>> DumpedOf(const Program &program, const Lines &lines) {
    std::map<int, std::vector<double>> balls;
    for (const auto &[id, text] : DumpedBalls(lines, 0, program.prompt)) {
        std::istringstream fields(text);
        std::vector<double> &p = balls[id];
        for (double v; fields >> v;)
            p.push_back(v);
    }
    return balls;
}

} // namespace

// Ball 1 reaches over the lower face of the middle slab and ball 2 over its upper face, and they press
// together (by their overlap alone, or bonded and pulled apart): only process 1 holds both, so the loads
// and stiffness terms of their contact reach the copies on processes 0 and 2 through the image records,
// whose neighbours lack the other ball, though both balls have one. The group cycles what one process
// cycles.
TEST(PartitionTest, BallsOverBothFacesOfTheMiddleSlabPressTogetherAsInOneProcess) {
    const char *const bonds[] = {"", "property pb_radius 0.5 pb_kn 1e6 pb_ks 1e6 pb_nstrength 1e9 "
                                     "pb_sstrength 1e9\nproperty xvelocity 0.5 range id 2 2\n"};
    for (const Program &program : BothPrograms)
        for (const char *bond : bonds) {
            SCOPED_TRACE(program.prompt + std::string(" ") + bond);
            const std::string model = std::string(program.setUp) + BallDumpDefinition(program.axes) +
                                      "ball id 1 x 0.1 y 0 rad 0.4\nball id 2 x 0.8 y 0.05 rad 0.4\n"
                                      "property dens 1000 kn 1e6 ks 1e6 friction 0.5\n" +
                                      bond + "cycle 100\ndump\n";
            const auto group = RunGroup(3, "set partitions 0 1\n" + model + "quit\n", {}, {}, program.path);
            const ProgramResult serial = program.Run(model + "quit\n");
            ExpectCleanEnd(group);
            std::map<int, std::vector<double>> all;
            for (const ProgramResult &process : group)
                for (const auto &[id, p] : DumpedOf(program, process.outLines)) {
                    const auto [it, fresh] = all.emplace(id, p);
                    EXPECT_EQ(it->second, p) << "the copies of ball " << id << " differ";
                }
            const std::map<int, std::vector<double>> alone = DumpedOf(program, serial.outLines);
            ASSERT_EQ(alone.size(), 2u) << serial.out;
            ASSERT_EQ(all.size(), 2u);
            EXPECT_GT(std::fabs(alone.at(1)[0] - 0.1), 0.01) << "ball 1 has moved";
            for (const auto &[id, p] : alone)
                for (std::size_t i = 0; i < p.size(); ++i)
                    EXPECT_NEAR(all.at(id)[i], p[i], 1e-9) << "ball " << id << " axis " << i;
        }
}

namespace {

// 200 balls in two layers on a floor, ids 1 + i + 20 j + 100 k at x = -4.5 + i, y = j, z = 0.5 + k.
std::string BedModel() {
    std::string lines = std::string(DumpFunction) + "set gravity 0 0 -10\n"
                                                    "wall id 1 normal 0 0 1 origin 0 0 0 kn 1e6 ks 1e6\n";
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 20; ++i)
                lines += "ball x " + std::to_string(-4.5 + i) + " y " + std::to_string(j) + " z " +
                         std::to_string(0.5 + k) + " rad 0.45 id " +
                         std::to_string(1 + i + 20 * j + 100 * k) + "\n";
    return lines + "prop dens 1000 kn 1e6 ks 1e6\n";
}

// The step at which a run ended, from its "ending cycle:" line after the command.
std::string EndingStep(const Lines &lines, const std::string &command) {
    for (const std::string &line : Answer(lines, command))
        if (line.find("ending cycle:") != std::string::npos)
            return line.substr(0, line.find("av-unbal"));
    return "<no ending line>";
}

// The time-step column of a cycle's status lines.
std::vector<std::string> Timesteps(const Lines &lines, const std::string &command) {
    std::vector<std::string> steps;
    for (const std::string &line : Answer(lines, command)) {
        std::istringstream fields(line);
        std::string step, of, total, timestep;
        if (fields >> step >> of >> total >> timestep && std::isdigit(static_cast<unsigned char>(step[0])))
            steps.push_back(timestep);
    }
    return steps;
}

} // namespace

TEST(PartitionTest, ThreeSlabsComputeTheBedOfOneProcess) {
    const std::string run = "cycle 2000\ndump\n";
    const std::string kick = "prop zvel -0.1\nsolve ratio 1e-3\n";
    const auto group = RunGroup(3, "set partitions 0.25 10.25\n" + BedModel() + run + kick + "quit\n");
    const ProgramResult serial = RunSerial(BedModel() + run + "quit\n");
    ExpectCleanEnd(group);
    ExpectClose(Dumped(serial.outLines), Union(group), 1e-9);
    // The balls at x = 0.5 and 10.5 cross a face: 20 copies.
    std::size_t held = 0;
    for (const ProgramResult &process : group)
        held += Dumped(process.outLines).size();
    EXPECT_EQ(held, 220u);
    // Every process takes the same steps, and "solve" ends them together.
    const std::vector<std::string> steps = Timesteps(group[0].outLines, "Grn3D>cycle 2000");
    EXPECT_EQ(steps.size(), 200u);
    const std::string ending = EndingStep(group[0].outLines, "Grn3D>solve ratio 1e-3");
    EXPECT_NE(ending, "<no ending line>");
    for (const ProgramResult &process : group) {
        EXPECT_EQ(Timesteps(process.outLines, "Grn3D>cycle 2000"), steps);
        EXPECT_EQ(EndingStep(process.outLines, "Grn3D>solve ratio 1e-3"), ending);
    }
}

// Slab 0 holds a settled bed of 40 balls on the floor, slab 1 one ball dropped onto it: the model's
// ratios are the bed's, the second process's its one ball's. Each process completes its part of the
// model-wide values with the others' (a ball on two processes counted once), so "solve" shows and
// tests the model's values and ends at the step one process ends at.
TEST(PartitionTest, SolveEndsAGroupAtTheStepOfOneProcess) {
    std::string model = "set gravity 0 0 -10\nwall id 1 normal 0 0 1 origin 0 0 0 kn 1e6 ks 1e6\n";
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 5; ++i)
                model += "ball x " + std::to_string(-5.5 + i) + " y " + std::to_string(j) + " z " +
                         std::to_string(0.45 + 0.9 * k) + " rad 0.45 id " +
                         std::to_string(1 + i + 5 * j + 20 * k) + "\n";
    model += "ball x 3 y 0 z 0.6 rad 0.45 id 99\nprop dens 1000 kn 1e6 ks 1e6\nsolve\nsolve ratio 1e-4\n";
    const auto group = RunGroup(2, "set partitions 0\n" + model + "quit\n");
    const ProgramResult serial = RunSerial(model + "quit\n");
    ExpectCleanEnd(group);
    EXPECT_TRUE(Contains(SolveLines(serial.outLines, "Grn3D>solve"),
                         "   ending cycle:       45      av-unbal force:   4.660e+01"))
        << serial.out;
    for (const std::string command : {"Grn3D>solve", "Grn3D>solve ratio 1e-4"})
        for (const ProgramResult &process : group)
            EXPECT_EQ(SolveLines(process.outLines, command), SolveLines(serial.outLines, command))
                << process.out;
}

// Balls 1 and 2 both cross the face, so both processes hold them, their contact and their contacts with
// the floor; ball 3 touches ball 1 on process 0's side, ball 4 ball 2 on process 1's. Each contact and
// bond comes once into the master's pictures, from the lower-numbered process that holds it, as the
// ball item already takes a ball: every contact item draws what one process draws.
TEST(PartitionTest, TheMastersContactItemsShowAContactAcrossTheFaceOnce) {
    const std::string model = "wall id 1 normal 0 0 1 origin 0 0 -0.45 kn 1e6 ks 1e6\n"
                              "ball x -0.3 y 0 z 0 rad 0.5 id 1\nball x 0.3 y 0 z 0 rad 0.5 id 2\n"
                              "ball x -1.2 y 0 z 0 rad 0.5 id 3\nball x 1.2 y 0 z 0 rad 0.5 id 4\n"
                              "prop dens 1000 kn 1e6 ks 1e6 n_bond 1e10 s_bond 1e10\ncycle 1\n"
                              "prop pb_radius 0.5 pb_kn 1e6 pb_ks 1e6 pb_nstrength 1e10 pb_sstrength 1e10\n"
                              "cycle 1\n" +
                              ContactItemPictures();
    const auto group = RunGroup(2, "set partitions 0\n" + model + "quit\n");
    const ProgramResult serial = RunSerial(model + "quit\n");
    ExpectCleanEnd(group);
    for (const std::string item : {"contact", "pbond", "cforce", "cbond"}) {
        const std::multiset<std::string> alone = DrawnPaths(serial.FileText(item + ".ps"));
        EXPECT_GT(alone.size(), 2u) << item;
        EXPECT_EQ(DrawnPaths(group[0].FileText(item + ".ps")), alone) << item;
    }
}

// The thermal pipe of the contact across the face, which both processes hold, is drawn once. The
// thermal model does not run in partition mode: the pipes are activated by command.
TEST(PartitionTest, TheMastersPipeItemShowsAPipeAcrossTheFaceOnce) {
    const std::string model =
        "ball id 1 x -0.3 y 0 z 0 rad 0.5\nball id 2 x 0.3 y 0 z 0 rad 0.5\n"
        "ball id 3 x -1.2 y 0 z 0 rad 0.5\nball id 4 x 1.2 y 0 z 0 rad 0.5\n"
        "prop dens 1000 kn 1e6 ks 1e6\nconfig thermal\n"
        "thermal property sheat 1 resistance 1\nset thermal off\ncycle 1\nthermal pipe activate\n"
        "set plot postscript\nplot create 1\nplot add pipe\nplot set caption off\n"
        "plot hardcopy file pipe.ps\n";
    const auto group = RunGroup(2, "set partitions 0\n" + model + "quit\n");
    const ProgramResult serial = RunSerial(model + "quit\n");
    ExpectCleanEnd(group);
    const std::multiset<std::string> alone = DrawnSegments(serial.FileText("pipe.ps"));
    EXPECT_GT(alone.size(), 2u);
    EXPECT_EQ(DrawnSegments(group[0].FileText("pipe.ps")), alone);
}

namespace {

// The temperature of each ball of a listing of the reservoirs, below its three heading lines.
std::map<int, double> Temperatures(const Lines &rows) {
    std::map<int, double> temperatures;
    for (std::size_t i = 3; i < rows.size(); ++i)
        temperatures[static_cast<int>(Column(rows[i], 0))] = Column(rows[i], 1);
    return temperatures;
}

// A run refused before its first step: the error line, and no step.
void ExpectRefused(const Lines &answer, const std::string &error) {
    EXPECT_TRUE(Contains(answer, error)) << (answer.empty() ? "<nothing>" : answer.front());
    for (const std::string &line : answer)
        EXPECT_EQ(line.find("starting cycle"), std::string::npos) << line;
}

} // namespace

// No partition packet carries heat, temperature, porosity or drag. Balls of radius 1 at x = -1.9, 0 and
// 1.9, the outer ones held at 100 and 0 degrees, ball 2 on the face: a thermal run, alone or coupled, and a
// run with a fluid are refused on every process before their first step, and the model is kept; the
// mechanics alone still run. A group without partitions runs the thermal model, each process the whole
// model: ball 2 reaches 50 degrees, as on one process.
TEST(PartitionTest, TheThermalModelAndTheFluidAreRefusedInPartitionMode) {
    const std::string heat =
        "ball id 1 x -1.9 y 0 rad 1\nball id 2 x 0 y 0 rad 1\nball id 3 x 1.9 y 0 rad 1\n"
        "prop dens 1 kn 1e6 ks 1e6\nconfig thermal\nthermal property sheat 1 resistance 1\n"
        "thermal initialize temperature 100 range id 1 1\n"
        "thermal fix temperature range id 1 1\nthermal fix temperature range id 3 3\n"
        "set mechanical off\ncycle 200\n";
    const std::string thermal = "*** Thermal mode not available in partition mode --- use SET THERMAL OFF";
    for (const Program &program : BothPrograms) {
        const std::string grid = program.axes == 3 ? "-3 3 -1 1 -1 1 size 3 1 1" : "-3 3 -1 1 size 3 1";
        const std::string model = std::string(program.setUp) + heat;
        const auto group =
            RunGroup(2,
                     "set partitions 0\n" + model +
                         "set mechanical on\nsolve\nthermal print reservoir temperature\nset thermal off\n"
                         "cycle 10\nconfig fluid\nfluid model " +
                         grid + " property density 1000 viscosity 1e-3\ncycle 1\nprint partitions\nquit\n",
                     {}, {}, program.path);
        const std::map<int, double> held[] = {{{1, 100.0}, {2, 0.0}}, {{2, 0.0}, {3, 0.0}}};
        for (int k = 0; k < 2; ++k) {
            const Lines &out = group[k].outLines;
            ExpectRefused(Answer(out, program.Echo("cycle 200")), thermal);
            ExpectRefused(Answer(out, program.Echo("solve")), thermal);
            EXPECT_EQ(Temperatures(Answer(out, program.Echo("thermal print reservoir temperature"))), held[k])
                << group[k].out;
            EXPECT_FALSE(AnyErrorLine(Answer(out, program.Echo("cycle 10")))) << group[k].out;
            ExpectRefused(Answer(out, program.Echo("cycle 1")), "*** Fluid not available in partition mode");
            EXPECT_EQ(Answer(out, program.Echo("print partitions")), Lines{" Partition is: 0"})
                << group[k].out;
        }
        const auto whole =
            RunGroup(2, model + "thermal print reservoir temperature\nquit\n", {}, {}, program.path);
        ExpectCleanEnd(whole);
        for (const ProgramResult &process : whole)
            EXPECT_EQ(
                Temperatures(Answer(process.outLines, program.Echo("thermal print reservoir temperature"))),
                (std::map<int, double>{{1, 100.0}, {2, 50.0}, {3, 0.0}}))
                << process.out;
    }
}

// A ball at rest in the valley of one faceted wall of an early save file (the face command refuses such a
// wall) touches each face through a contact of its own, the shears along the faces opposite. When the
// slab face moves past it, the ball's new copy on process 1 takes each contact's state from the record
// that names its face, and the ball stays at rest as on one process.
TEST(PartitionTest, ANewCopyInTheValleyOfOneWallTakesEachContactsOwnState) {
    const DownLevelSaveFile file(155, {}, {{1, std::string(LeftFace) + Material, ValleySurface()}});
    // Every process restores the wall (before the group forms: the file was saved by one process); the
    // ball is made in slab 0, far from the face, and settles.
    const std::string settle = "set partitions 5\n" + std::string(DumpFunction) +
                               "ball id 1 x 0 y 0 z 0.6845 rad 0.5 density 2500\n"
                               "property kn 1e6 ks 1e6 friction 0.3\nset gravity 0 0 -10\ncycle 3000\n";
    const std::string run = "cycle 2000\ndump\nprint zcontacts force\n";
    const std::map<std::string, std::string> files{{"old.sav", file.data}};
    const auto group =
        RunGroup(2, settle + "set partitions 0.2\n" + run + "quit\n", files, {}, GRN3D_PATH, "restore old\n");
    const ProgramResult serial = RunSerial("restore old\n" + settle + run + "quit\n", files);
    ExpectCleanEnd(group);
    const Positions alone = Dumped(serial.outLines);
    ASSERT_EQ(alone.size(), 1u) << serial.out;
    const Lines forces = Answer(serial.outLines, "Grn3D>print zcontacts force");
    ASSERT_EQ(forces.size(), 5u) << serial.out;
    EXPECT_LT(Column(forces[3], 4) * Column(forces[4], 4), 0.0) << forces[3] << "\n" << forces[4];
    for (const ProgramResult &process : group) {
        ExpectClose(alone, Dumped(process.outLines), 1e-9);
        const Lines held = Answer(process.outLines, "Grn3D>print zcontacts force");
        ASSERT_EQ(held.size(), 5u) << process.out;
        for (int row = 3; row < 5; ++row)
            for (int column = 3; column < 7; ++column)
                EXPECT_NEAR(Column(held[row], column), Column(forces[row], column),
                            1e-6 * std::fabs(Column(forces[row], column)) + 1e-9)
                    << held[row];
    }
}

// Ids in partition mode are unique over the group. Generation: the master draws, the processes whose slabs a
// trial reaches test it, and the ids stay unique over the group.
TEST(PartitionTest, GenerateSharesTheBallsOutWithUniqueIds) {
    const auto group = RunGroup(2, std::string(DumpFunction) +
                                       "set partitions 0\nset random 7\nball x 3 y 2 z 1.5 rad 0.2 id 100\n"
                                       "ball x -3 y 2 z 1.5 rad 0.2 id 100\n"
                                       "generate x -5 5 y 0 4 z 0 3 rad 0.3 0.3 id 90 110\n"
                                       "generate x -5 5 y 0 4 z 0 3 rad 0.3 0.3 id 1 50\ndump\nquit\n");
    // Ball 100 lives on process 1 only; the master learns of it all the same.
    EXPECT_TRUE(Contains(group[0].outLines, "*** Ball ID 100 already exists")) << group[0].out;
    EXPECT_TRUE(Contains(group[0].outLines, "*** Bad ID check from slave")) << group[0].out;
    EXPECT_TRUE(Contains(group[0].outLines, "--- 50 balls were generated")) << group[0].out;
    for (int k = 0; k < 2; ++k) {
        const std::string resolved = "Resolving shared particles process(" + std::to_string(k) +
                                     ")...Done! process(" + std::to_string(k) + ")";
        EXPECT_TRUE(Contains(group[k].outLines, resolved)) << group[k].out;
    }
    const Positions all = Union(group);
    std::set<int> ids;
    for (const auto &[id, p] : all)
        ids.insert(id);
    std::set<int> expected{100};
    for (int id = 1; id <= 50; ++id)
        expected.insert(id);
    EXPECT_EQ(ids, expected);
    // No two balls overlap, wherever they were made.
    for (auto a = all.begin(); a != all.end(); ++a)
        for (auto b = std::next(a); b != all.end(); ++b) {
            const double dx = a->second[0] - b->second[0], dy = a->second[1] - b->second[1],
                         dz = a->second[2] - b->second[2];
            const double reach = (a->first == 100 || b->first == 100) ? 0.5 : 0.6;
            EXPECT_GE(std::sqrt(dx * dx + dy * dy + dz * dz), reach) << a->first << " " << b->first;
        }
}

// Save, restore and continue give what the uninterrupted run gives, on every process.
TEST(PartitionTest, SaveRestoreAndContinueEqualTheUninterruptedRun) {
    const auto first =
        RunGroup(2, "set partitions 0.25\n" + BedModel() +
                        "prop zvel -0.1\ncycle 500\nsave p.sav\ncycle 500\ndump\nprint image\nquit\n");
    ExpectCleanEnd(first);
    EXPECT_FALSE(Images(first[0].outLines).empty());
    std::vector<std::map<std::string, std::string>> saved(2);
    for (int k = 0; k < 2; ++k) {
        ASSERT_FALSE(first[k].FileText("p.sav").empty());
        saved[k]["p.sav"] = first[k].FileText("p.sav");
    }
    const auto second = RunGroup(
        2, std::string(DumpFunction) + "restore p.sav\ncycle 500\ndump\nprint image\nquit\n", {}, saved);
    ExpectCleanEnd(second);
    for (int k = 0; k < 2; ++k) {
        EXPECT_FALSE(Dumped(first[k].outLines).empty());
        EXPECT_EQ(Dumped(second[k].outLines), Dumped(first[k].outLines)) << "process " << k;
        EXPECT_EQ(Images(second[k].outLines), Images(first[k].outLines)) << "process " << k;
    }
}

// A clump whose members live on one process falls as in one process; the other process moves its
// member-less clump with it.
TEST(PartitionTest, AClumpFallsAsInOneProcess) {
    const std::string model =
        std::string(DumpFunction) +
        "set gravity 0 0 -10\nball x 2 y 0 z 0 rad 0.5 id 1\nball x 2.8 y 0 z 0.3 rad 0.5 id 2\n"
        "ball x -3 y 0 z 0 rad 0.5 id 3\nprop dens 1000 kn 1e6 ks 1e6\n"
        "clump id 1 range id 1 2\ncycle 100\ndump\nprint clump\n";
    const auto group = RunGroup(2, "set partitions 0\n" + model + "quit\n");
    const ProgramResult serial = RunSerial(model + "quit\n");
    ExpectCleanEnd(group);
    EXPECT_EQ(Union(group), Dumped(serial.outLines));
    for (const ProgramResult &process : group)
        EXPECT_EQ(Answer(process.outLines, "Grn3D>print clump"),
                  Answer(serial.outLines, "Grn3D>print clump"));
}

// A clump wholly inside slab 0 falls with a given step: density scaling updates the clumps' masses
// at every time step, summed over the processes on both of them, the one without members as well.
TEST(PartitionTest, AClumpInOneSlabFallsWithAGivenStepAsInOneProcess) {
    const std::string model = std::string(DumpFunction) +
                              "set damp local 0\nset gravity 0 -10 0\n"
                              "ball x -2.6 y 0 z 0 rad 0.5 id 1\nball x -1.7 y 0.1 z 0 rad 0.5 id 2\n"
                              "ball x 2.5 y 0.2 z 0 rad 0.5 id 3\n"
                              "prop dens 1000 kn 1e7 ks 5e6 friction 0.5\nclump id 1 range id 1 2\n"
                              "cycle 1\nset dt 1e-4\ncycle 30\ndump\n";
    const auto group = RunGroup(2, "set partitions 0\n" + model + "quit\n");
    const ProgramResult serial = RunSerial(model + "quit\n");
    ExpectCleanEnd(group);
    const Positions alone = Dumped(serial.outLines);
    ASSERT_EQ(alone.size(), 3u) << serial.out;
    EXPECT_LT(alone.find(1)->second[1], 0.0) << "the clump falls";
    ExpectClose(alone, Union(group), 1e-12);
}

// Ball 2 of the clump straddles the face and lives on both processes. Ball 4 strikes ball 1 and drives
// the clump across the face: ball 1 gets a copy on process 1, which joins the clump there, then both
// members leave slab 0 and strike ball 3. Each member counts once in the clump's sums over the
// processes, with all of its forces, and the clump stays rigid and moves as in one process.
TEST(PartitionTest, AClumpDrivenAcrossTheFaceStaysRigidAsInOneProcess) {
    const std::string model = std::string(DumpFunction) +
                              "set damp local 0\n"
                              "ball x -0.6 y 0 z 0 rad 0.5 id 1\nball x 0.3 y 0.1 z 0 rad 0.5 id 2\n"
                              "ball x 2.5 y 0.2 z 0 rad 0.5 id 3\nball x -2.5 y -0.3 z 0 rad 0.5 id 4\n"
                              "prop dens 1000 kn 1e7 ks 5e6 friction 0.5\nprop xvel 3 range id 4 4\n"
                              "clump id 1 range id 1 2\ncycle 1\nset dt 1e-4\n"
                              "cycle 3999\ndump\ncycle 6000\ndump\nprint clump\n";
    const auto group = RunGroup(2, "set partitions 0\n" + model + "quit\n");
    const ProgramResult serial = RunSerial(model + "quit\n");
    ExpectCleanEnd(group);
    for (int occurrence : {0, 1}) {
        const Positions alone = Dumped(serial.outLines, occurrence);
        ASSERT_EQ(alone.size(), 4u) << serial.out;
        ExpectClose(alone, Union(group, occurrence), 1e-9);
    }
    EXPECT_EQ(Dumped(group[0].outLines, 1).size(), 1u) << group[0].out;
    EXPECT_EQ(Dumped(group[1].outLines, 1).size(), 3u) << group[1].out;
    EXPECT_GT(Dumped(serial.outLines, 1).find(3)->second[0], 2.52) << "the clump has struck ball 3";
    for (const ProgramResult &process : group)
        EXPECT_EQ(Answer(process.outLines, "Grn3D>print clump"), Answer(serial.outLines, "Grn3D>print clump"))
            << process.out;
}

// ESC on the master's terminal stops every process of the group at the same step, also while callbacks
// (attached by each process's start-up file) make the processes meet.
TEST(PartitionTest, EscapeOnTheMasterStopsTheGroupAtTheSameStep) {
    for (const std::string startup :
         {"", "define f_none\n  v_none = 1\nend\nset durvcall 0 f_none\nset durvcall 3 f_none\n"}) {
        std::map<std::string, std::string> files;
        if (!startup.empty())
            files["grn3d.ini"] = startup;
        ProgramResult master, client;
        std::thread masterRun([&] {
            master = RunProgram({.program = GRN3D_PATH,
                                 .files = files,
                                 .timeout = 60s,
                                 .terminal = {{"Grn3D>", "parallel numprocess 2\n"},
                                              {"Grn3D>", "parallel process 0\n"},
                                              {"Grn3D>", "parallel start\n"},
                                              {"Grn3D>", "set partitions 0\n"},
                                              {"Grn3D>", "ball x 0 y 0 z 0 rad 1 id 1\n"},
                                              {"Grn3D>", "prop dens 1000 kn 1e6 ks 1e6\n"},
                                              {"Grn3D>", "cycle 100000000\n"},
                                              {"starting time", "\x1b"},
                                              {"Grn3D>", "quit\n"}}});
        });
        client = RunClient(1, files);
        masterRun.join();
        const auto ending = [](const ProgramResult &run) {
            for (const std::string &line : run.outLines)
                if (line.find("ending cycle:") != std::string::npos)
                    return line.substr(0, line.find("av-unbal"));
            return std::string("<no ending line>");
        };
        EXPECT_NE(ending(master), "<no ending line>") << master.out;
        EXPECT_EQ(ending(client), ending(master)) << client.out;
        // The stop's error line alone: the stream stayed aligned.
        for (const ProgramResult *run : {&master, &client}) {
            EXPECT_EQ(std::count_if(run->outLines.begin(), run->outLines.end(),
                                    [](const std::string &line) { return line.starts_with("*** "); }),
                      1)
                << startup << run->out;
            EXPECT_TRUE(Contains(run->outLines, "*** ESC key pressed to halt")) << run->out;
        }
        // The client runs in batch: the stop's error line fails its run; the master's is typed.
        EXPECT_EQ(client.exitCode, 1) << client.out;
        EXPECT_EQ(master.exitCode, 0) << master.out;
    }
}
