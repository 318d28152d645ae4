#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

// Parallel bonds between disks as a grn2d user makes, lists, pulls apart and saves them.

namespace {

ProgramResult Run2d(const std::string &input) { return RunProgram({.program = GRN2D_PATH, .input = input}); }

// Two touching disks of radius 1 moving apart at 1, heavy enough that the bond does not slow them,
// bonded by PROPERTY; ten steps, the listings, then a strength below the stress and one more step.
std::string PulledPair(const std::string &disk) {
    return disk + "ball id 1 x 0 y 0 radius 1 density 1e15\n"
                  "ball id 2 x 2 y 0 radius 1 density 1e15\n"
                  "property kn 0 ks 0\n"
                  "property xvelocity -0.5 range id 1\n"
                  "property xvelocity 0.5 range id 2\n"
                  "set def_dt 1e-4\n"
                  "property pb_kn 1e6\n"
                  "property pb_ks 1e6\n"
                  "property pb_nstrength 1e20\n"
                  "property pb_sstrength 1e20\n"
                  "print pbond\n"
                  "cycle 10\n"
                  "print pbond force\n"
                  "print pbond stress\n"
                  "property pb_nstrength 1\n"
                  "cycle 1\n"
                  "print pbond\n"
                  "quit\n";
}

// The figures of the only row of a bond table: the ids, then the values.
std::vector<double> RowValues(const Lines &answer) {
    std::vector<double> values;
    if (answer.size() != 4)
        return values;
    std::istringstream row(answer[3]);
    for (double value; row >> value;)
        values.push_back(value);
    return values;
}

} // namespace

// The bond is made at the touching pair and listed; the tensile stress is -Fn / A with A = pi R^2,
// R = 0.25 for spheres and A = 2 R t = 1 for disks of thickness 2; pulled past its strength it breaks
// in tension and the listings keep their title and header only.
TEST(PlaneBondTest, PulledPairBreaksInTension) {
    struct Case {
        std::string disk;
        double area;
    } cases[] = {{"", std::numbers::pi / 16}, {"set disk 2\n", 1.0}};
    for (const Case &c : cases) {
        const ProgramResult r = Run2d(PulledPair(c.disk));
        const Lines &out = r.outLines;
        const Lines created = Answer(out, "Grn2D>property pb_kn 1e6");
        EXPECT_TRUE(Contains(created, "--- pb_kn modified in 1 contacts")) << r.out;
        EXPECT_TRUE(Contains(created, "--- 1 parallel bonds created")) << r.out;
        EXPECT_EQ(Answer(out, "Grn2D>print pbond"),
                  (Lines{"  Bond data ...", "ball-1 ball-2    pb_kn       pb_ks     pb_radius   Position",
                         "------ ------ ----------- ----------- -----------  ---------------------",
                         "     2      1   1.000e+06   1.000e+06   2.500e-01 (  1.000e+00,  0.000e+00)"}))
            << r.out;
        const Lines force = Answer(out, "Grn2D>print pbond force");
        ASSERT_EQ(force.size(), 4u) << r.out;
        EXPECT_EQ(force[1], "ball-1 ball-2   Normal       Shear");
        const Lines stress = Answer(out, "Grn2D>print pbond stress");
        ASSERT_EQ(stress.size(), 4u) << r.out;
        EXPECT_EQ(stress[1], "ball-1 ball-2   n-stress    s-stress    pb_nstr     pb_sstr");
        const std::vector<double> f = RowValues(force);
        const std::vector<double> s = RowValues(stress);
        ASSERT_EQ(f.size(), 4u) << r.out;
        ASSERT_EQ(s.size(), 6u) << r.out;
        EXPECT_LT(f[2], 0.0) << r.out;
        EXPECT_NEAR(s[2], -f[2] / c.area, 2e-3 * s[2]) << r.out;
        EXPECT_EQ(s[3], 0.0) << r.out;
        EXPECT_EQ(AnswerAt(out, "Grn2D>print pbond", 1),
                  (Lines{"  Bond data ...", "ball-1 ball-2    pb_kn       pb_ks     pb_radius   Position",
                         "------ ------ ----------- ----------- -----------  ---------------------"}))
            << r.out;
        EXPECT_FALSE(AnyErrorLine(out)) << r.out;
    }
}

// A bonded pair saved and restored lists the same bond.
TEST(PlaneBondTest, BondSurvivesSaveAndRestore) {
    const std::string file = ::testing::TempDir() + "plane_bond.sav";
    const ProgramResult r = Run2d("ball id 1 x 0 y 0 radius 1\n"
                                  "ball id 2 x 2 y 0 radius 1\n"
                                  "property pb_kn 2e6\n"
                                  "property pb_radius 0.5\n"
                                  "save " +
                                  file +
                                  "\n"
                                  "new\n"
                                  "restore " +
                                  file +
                                  "\n"
                                  "print pbond\n"
                                  "print pbond moment\n"
                                  "quit\n");
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print pbond").back(),
              "     2      1   2.000e+06   0.000e+00   5.000e-01 (  1.000e+00,  0.000e+00)")
        << r.out;
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print pbond moment"),
              (Lines{"  Bond data ...", "ball-1 ball-2   Moment", "------ ------ -----------",
                     "     2      1   0.000e+00"}))
        << r.out;
    EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
}
