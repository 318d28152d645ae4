/*
 * Checks the text printed around cycling: the two header lines, the status line under them and the
 * summary at either end of a run. Each test fills a CycleReport by hand and compares the
 * formatter's whole answer, so widths, blanks and line ends all count. The report's limits pointer
 * tells the two kinds of run apart: null stands for plain cycling, a SolveLimits for a solve.
 */
#include "model/cycle/CycleOutput.h"

#include "model/cycle/Cycle.h"

#include <gtest/gtest.h>

namespace {

// One kind of run with the header lines expected for it. ratioGiven matters only when solve is
// set, because otherwise the report gets no limits to read it from.
struct HeaderCase {
    int mode;
    bool solve;
    bool ratioGiven;
    bool fluid;
    const char *header;
    const char *underline;
};

// Mode 3 has the cycle/act-mod layout only without a solve. In a mode 1 solve, ratioGiven replaces
// av-sratio and max-sratio with one sratio; mode 2 shows the single column even without it. Rows
// without fluid end in a blank that is part of the expected text.
const HeaderCase HeaderCases[] = {
    {3, false, false, true,
     " cycle act-mod substep   th-tstep    th-time max-unbal f max-unbal p f-step f-timestep f_ite "
     "f-res-cont",
     "------ ------- ------- ---------- ---------- ----------- ----------- ------ ---------- ----- "
     "----------"},
    {1, false, false, true,
     "  step      of    total  time-step       time   av-unbal  max-unbal f-step f-timestep f_ite f-res-cont",
     "------ ------- -------- ---------- ---------- ---------- ---------- ------ ---------- ----- "
     "----------"},
    {2, false, false, true,
     "  step      of    total  time-step       time   av-unbal  max-unbal f-step f-timestep f_ite f-res-cont",
     "------ ------- -------- ---------- ---------- ---------- ---------- ------ ---------- ----- "
     "----------"},
    {3, false, false, false, " cycle act-mod substep   th-tstep    th-time max-unbal f max-unbal p ",
     "------ ------- ------- ---------- ---------- ----------- ----------- "},
    {1, false, false, false, "  step      of    total  time-step       time   av-unbal  max-unbal ",
     "------ ------- -------- ---------- ---------- ---------- ---------- "},
    {1, true, false, true,
     "  step      of    total  time-step       time   av-unbal  max-unbal  av-sratio max-sratio f-step "
     "f-timestep "
     "f_ite f-res-cont",
     "------ ------- -------- ---------- ---------- ---------- ---------- ---------- ---------- ------ "
     "---------- "
     "----- ----------"},
    {1, true, false, false,
     "  step      of    total  time-step       time   av-unbal  max-unbal  av-sratio max-sratio ",
     "------ ------- -------- ---------- ---------- ---------- ---------- ---------- ---------- "},
    {1, true, true, true,
     "  step      of    total  time-step       time   av-unbal  max-unbal     sratio f-step f-timestep f_ite "
     "f-res-cont",
     "------ ------- -------- ---------- ---------- ---------- ---------- ---------- ------ ---------- ----- "
     "----------"},
    {2, true, false, false, "  step      of    total  time-step       time   av-unbal  max-unbal     sratio ",
     "------ ------- -------- ---------- ---------- ---------- ---------- ---------- "},
    {3, true, true, false,
     "  step      of    total  time-step       time   av-unbal  max-unbal     sratio   th sratio ",
     "------ ------- -------- ---------- ---------- ---------- ---------- ---------- ----------- "},
    {3, true, false, false,
     "  step      of    total  time-step       time   av-unbal  max-unbal  av-sratio max-sratio   th sratio ",
     "------ ------- -------- ---------- ---------- ---------- ---------- ---------- ---------- "
     "----------- "},
};

} // namespace

TEST(CycleOutputTest, HeaderAndUnderlineForEveryRunKind) {
    for (const HeaderCase &c : HeaderCases) {
        SolveLimits limits;
        limits.ratioGiven = c.ratioGiven;
        CycleReport report;
        report.mode = c.mode;
        // Points at a local of this loop pass, which lives long enough for the format call below.
        report.limits = c.solve ? &limits : nullptr;
        report.fluid = c.fluid;
        EXPECT_EQ(FormatCycleHeader(report), std::string(c.header) + "\n" + c.underline + "\n")
            << "mode " << c.mode << " solve " << c.solve << " ratio " << c.ratioGiven << " fluid " << c.fluid;
    }
}

TEST(CycleOutputTest, DisplayValueAddsAColumnToTheHeader) {
    CycleReport report;
    report.display = true;
    // The seven characters of the name are padded with four blanks to match the eleven dashes
    // under it.
    report.displayName = "3 xdisp";
    EXPECT_EQ(FormatCycleHeader(report),
              "  step      of    total  time-step       time   av-unbal  max-unbal 3 xdisp    \n"
              "------ ------- -------- ---------- ---------- ---------- ---------- -----------\n");
}

TEST(CycleOutputTest, StatusLineOfAKnownState) {
    CycleReport report;
    report.stepCount = 20;
    report.timestep = 1e-3;
    report.time = 0.02;
    report.meanUnbalanced = 1.5;
    report.maxUnbalanced = -2.25;
    // Both 19 + 1 and stepCount are 20, so the step and total columns read alike here. The
    // negative maximum fills its ten characters, and only the blank between columns keeps it apart
    // from its neighbour.
    EXPECT_EQ(FormatCycleStatus(report, 19, 100, false, 1),
              "    20     100       20  1.000e-03  2.000e-02  1.500e+00 -2.250e+00 ");
    SolveLimits limits;
    report.limits = &limits;
    report.meanForceRatio = 0.5;
    report.maxForceRatio = 1e20;
    // With limits set and this large count, the second column reads SOLVE instead of a number. The
    // two ratios follow as mean, then maximum, in the order of the av-sratio and max-sratio
    // headings.
    EXPECT_EQ(FormatCycleStatus(report, 19, 10000000, false, 1),
              "    20   SOLVE       20  1.000e-03  2.000e-02  1.500e+00 -2.250e+00  5.000e-01  1.000e+20 ");
}

TEST(CycleOutputTest, CoupledStatusShowsThermalOrMechanicalSubstep) {
    CycleReport report;
    report.mode = 3;
    report.stepCount = 7;
    report.thermalTimestep = 2;
    report.thermalTime = 14;
    report.maxBodyUnbalanced = 0.5;
    report.maxUnbalancedPower = 3;
    // A thermal step prints THERM and NA; a mechanical one prints MECH and the last argument. Both
    // lines take their step and time from the thermal fields.
    EXPECT_EQ(FormatCycleStatus(report, 6, 10, true, 0),
              "     7   THERM      NA  2.000e+00  1.400e+01   5.000e-01   3.000e+00 ");
    EXPECT_EQ(FormatCycleStatus(report, 6, 10, false, 42),
              "     7    MECH      42  2.000e+00  1.400e+01   5.000e-01   3.000e+00 ");
}

TEST(CycleOutputTest, SolveSummaryAtTheStart) {
    SolveLimits limits;
    limits.ratioGiven = true;
    CycleReport report;
    report.limits = &limits;
    report.stepCount = 12;
    report.meanBodyUnbalanced = 1;
    report.maxBodyUnbalanced = 2;
    report.mechanicalRatio = 0.25;
    report.solveRatioMode = 0;
    // Only the clock part of the passed text reaches the summary. solveRatioMode 0 gives the word
    // "average".
    EXPECT_EQ(FormatSolveHeader(report, true, "09:15:42 Mon Dec 14 2026"),
              "\n"
              "SOLVE ratio defined as: average\n"
              " starting cycle:       12      av-unbal force:   1.000e+00\n"
              "  starting time: 09:15:42     max-unbal force:   2.000e+00\n"
              "\n"
              "SOLVE mech. ratio:   2.500e-01\n"
              "\n");
}

TEST(CycleOutputTest, CycleSummaryAtTheEnd) {
    CycleReport report;
    report.display = true;
    report.displayName = "ke (DURV)";
    report.displayValue = 4;
    // Without limits the SOLVE lines drop out, and the display value gets a line of its own, its
    // name padded from 9 to 15 characters before the colon.
    EXPECT_EQ(FormatSolveHeader(report, false, "23:59:01"),
              "\n"
              "   ending cycle:        0      av-unbal force:   0.000e+00\n"
              "    ending time: 23:59:01     max-unbal force:   0.000e+00\n"
              "ke (DURV)      :   4.000e+00\n"
              "\n");
}
