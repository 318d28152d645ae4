#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

// A disk of radius 1 mm dropped from 5 mm onto a line-wall floor without damping: its rebound against
// the figures of a linear spring worked by hand, and the explicit scheme's energy error at the
// automatic time step, which the plane shares with grn3d.

namespace {

// The disk's mass in a slab of unit thickness, the contact's stiffness (the disk's and the wall's
// 1e5 in series) and gravity.
const double Mass = 2650 * M_PI * 1e-6;
constexpr double ContactKn = 5e4;
constexpr double G = 9.81;
constexpr double Radius = 0.001;
constexpr double Drop = 0.005;

// A function run after every motion phase: the number of times the disk came into contact with the
// floor, its lowest centre, its highest centre after the first contact (v_top) and after any (v_highest).
const char *const Tracker = "define f_track\n"
                            "  v_y = b_y(find_ball(1))\n"
                            "  if v_y < 0.001 then\n"
                            "    if v_in = 0 then\n"
                            "      v_hits = v_hits + 1\n"
                            "    end_if\n"
                            "    v_in = 1\n"
                            "    if v_y < v_low then\n"
                            "      v_low = v_y\n"
                            "    end_if\n"
                            "  else\n"
                            "    v_in = 0\n"
                            "    if v_hits = 1 then\n"
                            "      if v_y > v_top then\n"
                            "        v_top = v_y\n"
                            "      end_if\n"
                            "    end_if\n"
                            "    if v_hits > 0 then\n"
                            "      if v_y > v_highest then\n"
                            "        v_highest = v_y\n"
                            "      end_if\n"
                            "    end_if\n"
                            "  end_if\n"
                            "end\n"
                            "define f_start\n"
                            "  v_low = 1\n"
                            "  v_top = 0\n"
                            "  v_highest = 0\n"
                            "  v_hits = 0\n"
                            "  v_in = 0\n"
                            "end\n"
                            "f_start\n"
                            "set durvcall 1 f_track\n";

const char *const PlaneDrop = "set disk 1\nset gravity 0 -9.81\nset damp local 0\n"
                              "wall nodes -0.05 0 0.05 0 kn 1e5\n"
                              "ball id 1 x 0 y 0.005 radius 0.001 density 2650\nproperty kn 1e5\n";

// The same drop in space: a ball of the disk's mass on a plane wall facing +y.
const char *const SpaceDrop = "set gravity 0 -9.81 0\nset damp local 0\n"
                              "wall id 1 normal 0 1 0 origin 0 0 0 kn 1e5\n"
                              "ball id 1 x 0 y 0.005 z 0 radius 0.001 density 1987500\nproperty kn 1e5\n";

const char *const Results = "print v_hits\nprint v_low\nprint v_top\nprint v_highest\nquit\n";

double Printed(const Lines &out, const std::string &name) {
    const Lines answer = Answer(out, "Grn2D>print " + name);
    return answer.size() == 1 ? Column(answer[0], 2) : NAN;
}

double YVelocity(const Lines &out, int occurrence) {
    const Lines answer = AnswerAt(out, "Grn2D>print ball velocity", occurrence);
    return answer.size() == 4 ? Column(answer[3], 2) : NAN;
}

} // namespace

// At a step of 1e-5 s (about 260 steps a contact) the drop keeps its energy: falling 4 mm it strikes at
// v0 = sqrt(2 g 0.004), sinks to the overlap d with k d²/2 = m g (0.004 + d) and comes back up to 5 mm.
// The printed y velocity is the falling -g t at 0.02 s and, rising, v0 - g (0.035 - t1) at 0.035 s, t1
// the time it leaves the floor: the fall's time plus a contact of (pi + 2 asin(dg / a)) / w, w the
// spring's frequency, dg = m g / k its sag under gravity and a = d - dg its amplitude.
TEST(PlaneReboundTest, AResolvedDropReturnsToItsHeightAsASpringWorkedByHand) {
    const ProgramResult r = RunProgram(
        {.program = GRN2D_PATH,
         .input = std::string(PlaneDrop) + "set dt max 1e-5\n" + Tracker +
                  "cycle 2000\nprint ball velocity\ncycle 1500\nprint ball velocity\ncycle 3500\n" +
                  Results});
    ASSERT_FALSE(AnyErrorLine(r.outLines)) << r.out;
    const double gap = Drop - Radius;
    const double weight = Mass * G;
    const double overlap = (weight + std::sqrt(weight * weight + 2 * ContactKn * weight * gap)) / ContactKn;
    const double w = std::sqrt(ContactKn / Mass);
    const double sag = weight / ContactKn;
    const double leaves = std::sqrt(2 * gap / G) + (M_PI + 2 * std::asin(sag / (overlap - sag))) / w;
    EXPECT_EQ(Printed(r.outLines, "v_hits"), 1.0);
    EXPECT_NEAR(Printed(r.outLines, "v_low"), Radius - overlap, 5e-8); // 0.884 mm
    EXPECT_NEAR(Printed(r.outLines, "v_top"), Drop, 5e-6);
    EXPECT_NEAR(YVelocity(r.outLines, 0), -G * 0.02, 2e-4);
    EXPECT_NEAR(YVelocity(r.outLines, 1), std::sqrt(2 * G * gap) - G * (0.035 - leaves), 2e-4); // +0.2296
}

// At the automatic step the contact is crossed in about six steps: the step, capped while the disk
// flies by a twentieth of its radius over its speed, grows by 5 % a step through the contact, and each
// contact force is applied over the grown step. The first rebound reaches 5.128 mm (3.2 % more energy)
// and over twenty bounces the disk never climbs above 5.7 mm: the explicit scheme's figures, the same
// to the last digit as grn3d's for a ball of the disk's mass on a plane wall.
TEST(PlaneReboundTest, AtTheAutomaticStepTheReboundGainsAsInSpace) {
    const ProgramResult plane = RunProgram(
        {.program = GRN2D_PATH, .input = std::string(PlaneDrop) + Tracker + "cycle 6000\n" + Results});
    ASSERT_FALSE(AnyErrorLine(plane.outLines)) << plane.out;
    EXPECT_EQ(Printed(plane.outLines, "v_hits"), 22.0);
    EXPECT_NEAR(Printed(plane.outLines, "v_top"), 5.128e-3, 1e-6);
    EXPECT_GT(Printed(plane.outLines, "v_highest"), 5.5e-3);
    EXPECT_LT(Printed(plane.outLines, "v_highest"), 5.7e-3);

    const ProgramResult space = RunProgram(
        {.program = GRN3D_PATH, .input = std::string(SpaceDrop) + Tracker + "cycle 6000\n" + Results});
    ASSERT_FALSE(AnyErrorLine(space.outLines)) << space.out;
    for (const char *name : {"v_hits", "v_low", "v_top", "v_highest"})
        EXPECT_EQ(Answer(space.outLines, std::string("Grn3D>print ") + name),
                  Answer(plane.outLines, std::string("Grn2D>print ") + name))
            << name;
}
