#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Parallel bonds between disks as a grn2d user makes, lists, pulls apart and saves them.

namespace {

ProgramResult Run2d(const std::string &input) { return RunProgram({.program = GRN2D_PATH, .input = input}); }

// Two touching disks of radius 1 held moving apart at 1, without contact stiffness, bonded by
// PROPERTY; ten steps, the listings, one more step; the break callback keeps its mode plus 10.
std::string PulledPair(const std::string &disk) {
    return disk + "ball id 1 x 0 y 0 radius 1 density 1000\n"
                  "ball id 2 x 2 y 0 radius 1 density 1000\n"
                  "fix x y spin\n"
                  "property kn 0 ks 0\n"
                  "property xvelocity -0.5 range id 1\n"
                  "property xvelocity 0.5 range id 2\n"
                  "set def_dt 1e-4\n"
                  "define f_break\n  v_mode = dc_arg(1) + 10\n  v_breaks = v_breaks + 1\nend\n"
                  "set durvcall 11 f_break\n"
                  "property pb_kn 1e6\n"
                  "property pb_ks 1e6\n"
                  "property pb_nstrength 1050\n"
                  "property pb_sstrength 1e20\n"
                  "print pbond\n"
                  "cycle 10\n"
                  "print pbond force\n"
                  "print pbond stress\n"
                  "cycle 1\n"
                  "print pbond\n"
                  "print v_mode\n"
                  "print v_breaks\n"
                  "quit\n";
}

} // namespace

// The bond is made at the touching pair and listed. The disks part at 1, so the normal force grows
// by A kn dt = 100 A a step: -1.963e+02 after ten steps with A = pi R^2, R = 0.25 (spheres), -1.000e+03
// with A = 2 R t = 1 (disks of thickness 2), a tensile stress of 1e3 either way. The eleventh step
// takes it to 1.1e3, past the strength of 1050: the bond breaks in tension (mode 0) and the listings
// keep their title and header only.
TEST(PlaneBondTest, PulledPairBreaksInTension) {
    struct Case {
        std::string disk;
        std::string normal;
    } cases[] = {{"", "-1.963e+02"}, {"set disk 2\n", "-1.000e+03"}};
    const Lines heading = {"  Bond data ...", "ball-1 ball-2    pb_kn       pb_ks     pb_radius   Position",
                           "------ ------ ----------- ----------- -----------  ---------------------"};
    for (const Case &c : cases) {
        const ProgramResult r = Run2d(PulledPair(c.disk));
        const Lines &out = r.outLines;
        const Lines created = Answer(out, "Grn2D>property pb_kn 1e6");
        EXPECT_TRUE(Contains(created, "--- pb_kn modified in 1 contacts")) << r.out;
        EXPECT_TRUE(Contains(created, "--- 1 parallel bonds created")) << r.out;
        EXPECT_EQ(Answer(out, "Grn2D>print pbond"),
                  Concat({heading,
                          {"     2      1   1.000e+06   1.000e+06   2.500e-01 (  1.000e+00,  0.000e+00)"}}))
            << r.out;
        EXPECT_EQ(
            Answer(out, "Grn2D>print pbond force"),
            (Lines{"  Bond data ...", "ball-1 ball-2   Normal       Shear",
                   "------ ------ -----------  -----------", "     2      1  " + c.normal + "   0.000e+00"}))
            << r.out;
        EXPECT_EQ(Answer(out, "Grn2D>print pbond stress"),
                  (Lines{"  Bond data ...", "ball-1 ball-2   n-stress    s-stress    pb_nstr     pb_sstr",
                         "------ ------ ----------- ----------- ----------- -----------",
                         "     2      1   1.000e+03   0.000e+00   1.050e+03   1.000e+20"}))
            << r.out;
        EXPECT_EQ(AnswerAt(out, "Grn2D>print pbond", 1), heading) << r.out;
        EXPECT_EQ(Answer(out, "Grn2D>print v_mode"), (Lines{"v_mode = 10"})) << r.out;
        EXPECT_EQ(Answer(out, "Grn2D>print v_breaks"), (Lines{"v_breaks = 1"})) << r.out;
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

// A contact between two disks takes the built-in model of its bonds: "+pb" with a parallel bond (whose
// values it then lists and reads by name), "cbond" with contact-bond strengths, both with both.
TEST(PlaneBondTest, ABondedContactTakesTheModelOfItsBonds) {
    struct Case {
        std::string bonds;
        std::string row;
    } cases[] = {
        {"property pb_kn 1e6 pb_nstrength 1e9 pb_sstrength 1e9\n",
         "      2      1     default:linear+pb       XXXXX    0   0"},
        {"property n_bond 1e9 s_bond 1e9\nproperty pb_kn 1e6 pb_nstrength 1e9 pb_sstrength 1e9\n",
         "      2      1   default:cbond+pbond XXXXX XXXXX    0   0"},
        {"property n_bond 1e9 s_bond 1e9\n", "      2      1         default:cbond XXXXX          0   0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bonds);
        const ProgramResult r =
            Run2d("ball id 1 x 0 y 0 rad 1\nball id 2 x 1.9 y 0 rad 1\nproperty kn 1e6\n" + c.bonds +
                  "print contacts\nprint contacts properties\n"
                  "define f\n  f = c_prop(contact_head, 'pb_kn')\nend\nprint f\nquit\n");
        EXPECT_EQ(Answer(r.outLines, "Grn2D>print contacts").back(), c.row) << r.out;
        const bool parallelBond = c.bonds.find("pb_kn") != std::string::npos;
        EXPECT_EQ(Contains(Answer(r.outLines, "Grn2D>print contacts properties"),
                           std::string(38, ' ') + "pb_kn=1.000e+06"),
                  parallelBond)
            << r.out;
        EXPECT_EQ(Answer(r.outLines, "Grn2D>print f"),
                  parallelBond ? Lines{"f = 1.000000000000e+06"}
                               : Lines{"*** Property pb_kn not found in model default:cbond"})
            << r.out;
    }
}
