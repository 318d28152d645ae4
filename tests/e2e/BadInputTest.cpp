#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <string>

// Hostile input, each case the smallest that once crashed, hung or gave a wrong figure: it must end
// with its error line, the prompt must come back and the model must still answer.
namespace {

struct BadLineCase {
    const char *name;
    std::string setup;            // lines run first
    std::string line;             // the bad line
    Lines answer;                 // what the program prints for it
    bool tail = false;            // the answer ends with these lines (a cycle prints a header first)
    std::string after = "";       // lines run after it, which must not crash either
    bool allocationFails = false; // the answer comes from an allocation the machine cannot serve
};

// The last n lines of the answer.
Lines Tail(const Lines &answer, std::size_t n) {
    return n < answer.size() ? Lines(answer.end() - static_cast<long>(n), answer.end()) : answer;
}

void PrintTo(const BadLineCase &c, std::ostream *out) { *out << c.name; }

class BadLine : public testing::TestWithParam<BadLineCase> {};

TEST_P(BadLine, GivesItsErrorLineAndTheProgramGoesOn) {
    const BadLineCase &c = GetParam();
#if defined(GRN_PROGRAMS_SANITIZED)
    // The address sanitizer ends the program at an allocation it cannot serve instead of throwing.
    if (c.allocationFails)
        GTEST_SKIP();
#endif
    const ProgramResult r = RunProgram({.program = GRN3D_PATH,
                                        .input = c.setup + c.line + "\n" + c.after + "print x_alive\nquit\n",
                                        .timeout = std::chrono::seconds(20)});
    ASSERT_FALSE(r.timedOut) << r.out;
    const Lines answer = Answer(r.outLines, "Grn3D>" + c.line);
    EXPECT_EQ(c.tail ? Tail(answer, c.answer.size()) : answer, c.answer) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "x_alive = 7")) << r.out;
    // It ends by "quit": with exit code 1 when the answer's error line failed the batch run.
    EXPECT_EQ(r.exitCode, AnyErrorLine(c.answer) ? 1 : 0) << r.err;
}

const std::string Alive = "define x_alive\nx_alive = 7\nend\n";
const std::string OneBall = Alive + "ball x 0 y 0 z 0 rad 1\nprop dens 1 kn 1e6 ks 1e6\n";

INSTANTIATE_TEST_SUITE_P(
    Faults, BadLine,
    testing::Values(
        BadLineCase{"NegativeCycleCount", OneBall, "cycle -1", {"*** Bad conversion parameter 1 (-1)"}},
        BadLineCase{"NegativeStepCount", OneBall, "step -1", {"*** Bad conversion parameter 1 (-1)"}},
        BadLineCase{"RoundBeyondInt32",
                    Alive + "define f_bad\nv = round(1e20)\nend\n",
                    "f_bad",
                    {"*** Integer out of range"}},
        BadLineCase{"HugeFormatPrecision",
                    Alive + "define f_bad\nv = stringfmt(1.5, 2000000000, 5)\nend\n",
                    "f_bad",
                    {"*** Text longer than 65527 characters"}},
        // A huge field is cut to the longest string.
        BadLineCase{
            "HugeFormatWidth", Alive + "define f_bad\nv = stringfmt(1.5, 5, 2000000000)\nend\n", "f_bad", {}},
        BadLineCase{"RedefineTheRunningFunction",
                    Alive + "define f_bad\ncommand\ndefine f_bad\nend_command\nend\n",
                    "f_bad",
                    {"DURV>define f_bad", "*** Function f_bad is running and cannot be redefined"}},
        BadLineCase{"RestoreInACommandBlock",
                    Alive + "save m.sav\ndefine f_bad\ncommand\nrestore m.sav\nend_command\nend\n",
                    "f_bad",
                    {"DURV>restore m.sav", "*** Restore not allowed while a DURV function runs"}},
        BadLineCase{
            "RestoreFromADurvcall",
            OneBall +
                "save m.sav\ndefine f_bad\ncommand\nrestore m.sav\nend_command\nend\nset durvcall 3 f_bad\n",
            "cycle 1",
            {"DURV>restore m.sav", "*** Restore not allowed while a DURV function runs"},
            true},
        BadLineCase{"DeleteABallWhileContactsAreDetected",
                    Alive + "define f_bad\nv_z = del_ball(ball_head)\nend\nset durvcall 6 f_bad\nball x 0 y "
                            "0 z 0 rad 1\n",
                    "ball x 1.5 y 0 z 0 rad 1",
                    {"*** Cannot delete balls from a contact callback"}},
        BadLineCase{"DeleteAWallWhileContactsAreDetected",
                    Alive + "wall id 1 normal 0 0 1 origin 0 0 -5 kn 1e6\ndefine f_bad\nv_z = "
                            "del_wall(wall_head)\nend\nset durvcall 6 f_bad\n",
                    "ball x 0 y 0 z -4.5 rad 1",
                    {"*** Cannot delete walls from a contact callback"},
                    false,
                    "print walls\n"},
        BadLineCase{"DeleteWallsCommandWhileContactsAreDetected",
                    Alive + "wall id 1 normal 0 0 1 origin 0 0 -5 kn 1e6\ndefine f_bad\ncommand\ndelete "
                            "walls 1\nend_command\nend\nset durvcall 6 f_bad\n",
                    "ball x 0 y 0 z -4.5 rad 1",
                    {"DURV>delete walls 1", "*** Cannot delete walls from a contact callback"}},
        // The new ball takes the freed ball's address: the kept pointer must not answer for it.
        BadLineCase{"PointerKeptToADeletedBall",
                    Alive + "ball id 1 x 0 y 0 z 0 rad 1\ndefine f_bad\nv_b = find_ball(1)\nv_z = "
                            "del_ball(v_b)\ncommand\nball id 2 x 5 y 0 z 0 rad 1\nend_command\nv_x = "
                            "b_x(v_b)\nend\n",
                    "f_bad",
                    {"DURV>ball id 2 x 5 y 0 z 0 rad 1", "*** Bad argument 1 to function b_x"}},
        BadLineCase{
            "HistoryResetWhileSampled",
            Alive + "define h\ncommand\nhistory reset\nend_command\nh = 1\nend\nhistory h\nhistory nstep 1\n",
            "cycle 1",
            {"DURV>history reset", "*** Histories cannot change while they are sampled"},
            true},
        BadLineCase{"HistoryAddedWhileSampled",
                    Alive +
                        "define h\ncommand\nhistory h\nend_command\nh = 1\nend\nhistory h\nhistory nstep 1\n",
                    "cycle 1",
                    {"DURV>history h", "*** Histories cannot change while they are sampled"},
                    true},
        BadLineCase{"TableIdBeyondInt32",
                    Alive,
                    "table 4294967296 1 1",
                    {"*** Bad conversion parameter 1 (4294967296)"}},
        BadLineCase{"CallbacksRaiseWhileAFailedBallIsTakenBack",
                    Alive +
                        "define f\nxax\nend\nset durvcall 6 f\nset durvcall 7 f\nball x 0 y 0 z 0 rad 1\n",
                    "ball x 1.5 y 0 z 0 rad 1",
                    {"*** Cannot execute xax ... not a function"},
                    false,
                    "prop dens 1 kn 1e6 ks 1e6\ncycle 2\n"},
        BadLineCase{"MoreMemoryThanTheMachineHolds",
                    Alive + "define f_bad\nv = get_mem(2000000000)\nend\n",
                    "f_bad",
                    {"*** Memory allocation error"},
                    false,
                    "",
                    true},
        BadLineCase{"BallRadiusBeyondAFiniteExtent",
                    Alive,
                    "ball x 0 y 0 z 0 rad 1e308",
                    {"*** Ball extent too large"},
                    false,
                    "ball x 0 y 0 z 0 rad 1\nsave m.sav\nrestore m.sav\n"},
        BadLineCase{"PropertyRadiusBeyondAFiniteExtent",
                    OneBall,
                    "prop rad 1e308",
                    {"", "*** Ball extent too large"},
                    false,
                    "save m.sav\nrestore m.sav\ncycle 1\n"},
        BadLineCase{"DurvRadiusBeyondAFiniteExtent",
                    OneBall + "define f_bad\nb_rad(find_ball(1)) = 1e308\nend\n",
                    "f_bad",
                    {"*** Ball extent too large"}}),
    [](const testing::TestParamInfo<BadLineCase> &info) { return std::string(info.param.name); });

} // namespace
