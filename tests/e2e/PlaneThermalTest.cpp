#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/e2e/SaveRestoreCheck.h"

#include <gtest/gtest.h>

#include <string>

// grn2d's thermal model as a user sees it: power shared by the disks' areas, heat flowing through a
// contact's pipe as computed by hand, the value modifiers of "initialize", and a thermal model saved,
// restored and run on.
namespace {

ProgramResult Run2d(const std::string &input, std::map<std::string, std::string> files = {}) {
    return RunProgram({.program = GRN2D_PATH,
                       .input = input,
                       .files = std::move(files),
                       .timeout = std::chrono::seconds(30)});
}

// Two disks of mass 1 (thickness 1, radius 1) touching at x = 1, specific heat 1, pipe resistance 1,
// the first at 100 degrees, thermal steps of 0.01 with the mechanics off.
const char *const TwoDisks = "set disk 1\n"
                             "ball id 1 x 0 y 0 rad 1 density 0.3183098861837907\n"
                             "ball id 2 x 2 y 0 rad 1 density 0.3183098861837907\n"
                             "config thermal\nset mechanical off\nthermal property sheat 1 resistance 1\n"
                             "thermal initialize temperature 100 range id 1\nthermal set dt_max 0.01\n";

} // namespace

// Without CONFIG thermal the command is refused; with it, "apply power 5" gives disks of radii 1 and 2
// the sources 1 and 4 (by their areas), and "initialize" sets a temperature, adds to it with a
// gradient in the plane (1 + (1, 2).(3, 0) at the second disk's centre).
TEST(PlaneThermalTest, PowerGoesByAreaAndTemperaturesByTheirModifiers) {
    const ProgramResult r =
        Run2d("ball id 1 x 0 y 0 rad 1 density 1000\nball id 2 x 3 y 0 rad 2 density 1000\n"
              "thermal apply power 5\nconfig thermal\nthermal apply power 5\nthermal print reservoir psrc\n"
              "thermal initialize temperature 20 range x -1 1\n"
              "thermal initialize temperature add 1 gradient 1 2\nthermal print reservoir temperature\n"
              "thermal make conductivity 2 measure 1\nset thermal make conductivity 2 measure 1\n");
    EXPECT_EQ(Answer(r.outLines, "Grn2D>thermal apply power 5"),
              Lines{"*** Thermal mode not activated --- use CONFIG THERMAL"});
    EXPECT_EQ(Answer(r.outLines, "Grn2D>thermal print reservoir psrc"),
              (Lines{"Thermal Data associated with Balls...", "ball-id     app. power",
                     "------- --------------", "      2   4.000000e+00", "      1   1.000000e+00"}));
    const Lines temperatures = Answer(r.outLines, "Grn2D>thermal print reservoir temperature");
    ASSERT_EQ(temperatures.size(), 5u);
    EXPECT_EQ(temperatures[3], "      2   4.000000e+00");
    EXPECT_EQ(temperatures[4], "      1   2.100000e+01");
    // No circle 1 exists.
    EXPECT_EQ(Answer(r.outLines, "Grn2D>thermal make conductivity 2 measure 1"),
              Lines{"*** Specified measure circle does not exist"});
    EXPECT_EQ(Answer(r.outLines, "Grn2D>set thermal make conductivity 2 measure 1"),
              Lines{"*** Specified measure circle does not exist"});
}

// Two held disks of radius 1 at 0 and 1.9 with an active pipe along x; a circle of radius 3 about
// (1, 0) holds both: solid 2π less their lens 0.041846, porosity 0.779259, f = (1 - porosity)/2π, one
// pipe of length 1.9. With resistance 1, kxx = 1.9 f = 0.06675; "make conductivity 2" sets
// R = 1.9 f / (2 · 2), after which kxx = 2k = 4.
TEST(PlaneThermalTest, ConductivityOfTheMaterialInACircle) {
    const ProgramResult r =
        Run2d("set disk 1\nball id 1 x 0 y 0 rad 1 dens 1000\nball id 2 x 1.9 y 0 rad 1 dens 1000\n"
              "prop kn 1e5\nfix x y spin\nconfig thermal\nthermal property sheat 1 resistance 1\n"
              "cycle 1\nmeasure id 1 x 1 y 0 radius 3\nthermal print conductivity measure 1\n"
              "thermal make conductivity 2 measure 1\nthermal print conductivity measure 1\n"
              "measure id 2 x 50 y 50 radius 1\nthermal print conductivity measure 2\n"
              "thermal make conductivity 0 measure 1\nquit\n");
    const Lines &out = r.outLines;
    EXPECT_EQ(AnswerAt(out, "Grn2D>thermal print conductivity measure 1", 0),
              (Lines{"Thermal conductivity tensor for material in measurement circle 1",
                     "  kxx =  0.0667512     kxy =          0", "  kyx =          0     kyy =          0"}))
        << r.out;
    EXPECT_EQ(AnswerAt(out, "Grn2D>thermal print conductivity measure 1", 1),
              (Lines{"Thermal conductivity tensor for material in measurement circle 1",
                     "  kxx =          4     kxy =          0", "  kyx =          0     kyy =          0"}));
    EXPECT_EQ(Answer(out, "Grn2D>thermal print conductivity measure 2"),
              Lines{"*** No balls in measurement circle 2"});
    EXPECT_EQ(Answer(out, "Grn2D>thermal make conductivity 0 measure 1"), Lines{"*** Conductivity is zero"});
}

// The pipe of length 2 and resistance 1 carries (100 - 0) / 2 = 50 from the first disk to the second:
// one step of 0.01 moves 0.5 degrees; the pipe then carries (0.5 - 99.5) / 2 from the second (its first
// end) to the first, so the first disk loses 49.5 and the second gains it.
TEST(PlaneThermalTest, HeatFlowsThroughAPipeAsComputedByHand) {
    const ProgramResult r = Run2d(std::string(TwoDisks) +
                                  "cycle 1\nthermal print reservoir temperature\n"
                                  "thermal print pipe power\nthermal print pipe length\n"
                                  "def pob1\n pob1 = b_thpob(find_ball(1))\nend\n"
                                  "def pob2\n pob2 = b_thpob(find_ball(2))\nend\nprint pob1\nprint pob2\n");
    EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
    const Lines temperatures = Answer(r.outLines, "Grn2D>thermal print reservoir temperature");
    ASSERT_EQ(temperatures.size(), 5u);
    EXPECT_EQ(temperatures[3], "      2   5.000000e-01");
    EXPECT_EQ(temperatures[4], "      1   9.950000e+01");
    EXPECT_EQ(Answer(r.outLines, "Grn2D>thermal print pipe power").back(), "     2      1   -4.950000e+01");
    EXPECT_EQ(Answer(r.outLines, "Grn2D>thermal print pipe length").back(), "     2      1    2.000000e+00");
    // DURV reads each disk's net heat flow through its pipes.
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print pob1"), Lines{"pob1 = -4.950000000000e+01"});
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print pob2"), Lines{"pob2 = 4.950000000000e+01"});
}

// Saved after 10 steps, restored and run 10 more, the model ends in the save file of 20 steps run
// straight; a restored model saves again byte for byte.
TEST(PlaneThermalTest, AThermalModelSavedAndRestoredRunsOnAsIfUninterrupted) {
    ExpectRestoredRunEqualsUninterrupted(GRN2D_PATH, TwoDisks, 20);
}

// Two disks of mass 1000 pi pressed 0.1 into each other (kn 1e6 each, so 5e4 between them). A coupled
// "cycle 1" runs the thermal model's 100 mechanical substeps: the disks part within them and the
// contact goes, as in 100 mechanical cycles. With one substep the contact keeps its force and its pipe.
TEST(PlaneThermalTest, ACoupledCycleRunsItsMechanicalSubsteps) {
    const std::string pressed = "set disk 1\nball id 1 x 0 y 0 rad 1 density 1000\n"
                                "ball id 2 x 1.9 y 0 rad 1 density 1000\nprop kn 1e6 ks 1e6\n";
    const std::string thermal = "config thermal\nthermal property sheat 1 resistance 1\n";
    const std::string prints = "print contact force\nprint ball velocity\n";
    const std::string pipes = "thermal print pipe power\n";
    const ProgramResult mechanical = Run2d(pressed + "cycle 100\n" + prints);
    const ProgramResult coupled = Run2d(pressed + thermal + "cycle 1\n" + prints + pipes);
    const ProgramResult oneSubstep =
        Run2d(pressed + thermal + "thermal set substep 1\ncycle 1\n" + prints + pipes);
    for (const ProgramResult *r : {&mechanical, &coupled, &oneSubstep})
        EXPECT_FALSE(AnyErrorLine(r->outLines)) << r->out;
    const Lines run = Answer(coupled.outLines, "Grn2D>cycle 1");
    ASSERT_GE(run.size(), 2u) << coupled.out;
    EXPECT_EQ(run[1], "mechanical substeps per thermal step:     100");
    EXPECT_EQ(Answer(coupled.outLines, "Grn2D>print contact force").size(), 3u) << coupled.out;
    EXPECT_EQ(Answer(coupled.outLines, "Grn2D>thermal print pipe power").size(), 3u) << coupled.out;
    const Lines velocities = Answer(coupled.outLines, "Grn2D>print ball velocity");
    EXPECT_EQ(velocities, Answer(mechanical.outLines, "Grn2D>print ball velocity"));
    ASSERT_EQ(velocities.size(), 5u);
    EXPECT_NE(velocities[3], "     2 (  0.000e+00,  0.000e+00)   0.000e+00");
    EXPECT_EQ(Answer(oneSubstep.outLines, "Grn2D>print contact force").back(),
              "      2      1        default:linear   5.000e+04   0.000e+00");
    EXPECT_EQ(Answer(oneSubstep.outLines, "Grn2D>thermal print pipe power").back(),
              "     2      1    0.000000e+00");
}

// A contact's pipe read and set by DURV: two touching disks 1.9 apart, resistance 0.7, the pipe
// switched on, the first disk at 100 degrees. The pipe carries (0 - 100) / (1.9 x 0.7) from its first
// end (disk 2) to disk 1; a new resistance and switching it off reach the pipe.
TEST(PlaneThermalTest, DurvReadsAndSetsAContactsPipe) {
    const ProgramResult r =
        Run2d("ball id 1 x 0 y 0 rad 1\nball id 2 x 1.9 y 0 rad 1\nconfig thermal\nthermal property "
              "resistance 0.7\n"
              "thermal initialize temperature 100 range id 1\nthermal pipe activate\n"
              "define readings\n  v_pipe = c_thpipe(contact_head)\n  v_active = c_thactive(contact_head)\n"
              "  v_len = c_thlen(contact_head)\n  v_res = c_thres(contact_head)\n  v_pow = "
              "c_thpow(contact_head)\nend\n"
              "readings\nprint v_pipe\nprint v_active\nprint v_len\nprint v_res\nprint v_pow\n"
              "define f_res\n  c_thres(contact_head) = 2.5\nend\nf_res\nthermal print pipe resistance\n"
              "define f_off\n  c_thactive(contact_head) = 0\nend\nf_off\nthermal print pipe active\nquit\n");
    EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
    const Lines &out = r.outLines;
    EXPECT_EQ(Answer(out, "Grn2D>print v_pipe"), Lines{"v_pipe = 1"}) << r.out;
    EXPECT_EQ(Answer(out, "Grn2D>print v_active"), Lines{"v_active = 1"});
    EXPECT_EQ(Answer(out, "Grn2D>print v_len"), Lines{"v_len = 1.900000000000e+00"});
    EXPECT_EQ(Answer(out, "Grn2D>print v_res"), Lines{"v_res = 7.000000000000e-01"});
    EXPECT_EQ(Answer(out, "Grn2D>print v_pow"), Lines{"v_pow = -7.518796992481e+01"});
    EXPECT_EQ(Answer(out, "Grn2D>thermal print pipe resistance").back(), "     2      1    2.500000e+00");
    EXPECT_EQ(Answer(out, "Grn2D>thermal print pipe active").back(), "     2      1              No");
}
