#include "tests/e2e/BothPrograms.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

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

namespace {

struct RefusedLine {
    std::string line;
    Lines answer;
};

// The lines run after the model, then 200 steps: each gets its answer, and the listings after the
// steps are those of the model that never met them.
void ExpectRefusedAndModelKept(const Program &program, const std::string &model,
                               const std::vector<RefusedLine> &refused, const std::string &listings) {
    std::string lines;
    for (const RefusedLine &r : refused)
        lines += r.line + "\n";
    const std::string after = "cycle 200\n" + listings + "quit\n";
    const ProgramResult with = program.Run(model + lines + after);
    const ProgramResult without = program.Run(model + after);
    for (const RefusedLine &r : refused)
        EXPECT_EQ(Answer(with.outLines, program.Echo(r.line)), r.answer) << r.line;
    std::istringstream listing(listings);
    for (std::string line; std::getline(listing, line);) {
        const Lines expected = Answer(without.outLines, program.Echo(line));
        EXPECT_GT(expected.size(), 1u) << line << "\n" << without.out;
        EXPECT_EQ(Answer(with.outLines, program.Echo(line)), expected) << line;
    }
}

const std::string Listings = "print walls\nprint walls property\nprint walls velocity\nprint balls info\n"
                             "print balls property\nprint balls position\n";

// Measurement region 1 and DURV functions that set ball 1's radius to -1 and the region's to 0.
const std::string RadiusSetters = "measure id 1 x 0 y 0 rad 2\n"
                                  "define f_brad\nb_rad(find_ball(1)) = -1.0\nend\n"
                                  "define f_mrad\nm_rad(circ_head) = 0.0\nend\n";

} // namespace

// Words the model commands took without a word: a plane's zero normal made a wall that held nothing
// (the ball on it fell through), a keyword at the end of a WALL line without its value set it 0,
// "range id" without its id selected no ball, and a radius below 0 made a ball of BALL, PROPERTY and
// GENERATE or answered that none was given; DURV's b_rad and m_rad, MEASURE and the ring and spiral
// walls took one too. A keyword (or range element) without its value is now the missing parameter, a
// zero normal and a radius not above 0 are refused with texts that say so (those of the command that
// sets the radius), and the model is as it was. grn3d: the walls of every type.
TEST(BadInputTest, KeywordsWithoutValuesZeroNormalsAndRadiiNotAboveZeroAreRefusedInGrn3d) {
    const std::string miss = "*** Missing parameter ";
    const Lines radius = {"*** Ball with zero or negative radius"};
    ExpectRefusedAndModelKept(
        BothPrograms[0],
        "set gravity 0 0 -10\nwall id 1 normal 0 0 1 kn 1e6 ks 1e6\nball id 1 x 0 y 0 z 0.99 rad 1 dens "
        "1000\n"
        "prop kn 1e6 ks 1e6\ngroup g1 range id 1\n" +
            RadiusSetters,
        {{"wall id 1 normal 0 0 0", {"*** Must specify normal vector : norm "}},
         {"wall id 2 normal 0 0 0 origin 0 0 -5", {"*** Must specify normal vector : norm "}},
         {"wall id 1 kn", {miss + "4"}},
         {"wall id 1 maxfric", {miss + "4"}},
         {"wall id 1 position", {miss + "4"}},
         {"wall id 1 velocity 1 2", {miss + "6"}},
         {"wall id 1 xvel", {miss + "4"}},
         {"wall type cylinder end1 0 0 0 end2 0 0 1 rad", {miss + "12"}},
         {"wall type cylinder end1 0 0 0 end2 0 0", {miss + "10"}},
         {"wall type cylinder end1 0 0 0 end2 0 0 1 rad 1 1 edgecheck", {miss + "15"}},
         {"wall type cylinder xc 0 0 0 norm 0 0 1 rad 1 1 edgeAcheck", {miss + "15"}},
         {"wall type spiral end1 0 0 0 end2 0 0 1 radin 0.1 radout 1 pitch", {miss + "16"}},
         {"wall type spiral end1 0 0 0 end2 0 0 1 radin", {miss + "12"}},
         {"wall type spiral end1 0 0 0 end2 0 0 1 radout 1 pitch 0.2 formation", {miss + "16"}},
         {"wall type line3d end1 0 0 0 end2", {miss + "8"}},
         {"wall type flat face 0 0 5 1 0 5 1 1", {miss + "12"}},
         {"ball id 2 x 0 y 0 z 5 rad", {miss + "10"}},
         {"ball id 2 x 0 y 0 z 5 rad -1", radius},
         {"ball id 2 x 0 y 0 z 5 rad 0", radius},
         {"ball id 2 x 0 y 0 z 5", {"*** Must specify radius to create ball"}},
         {"property kn 2e6 range id", {miss + "5"}},
         {"property kn 2e6 range x", {miss + "5"}},
         {"property kn 2e6 range group", {miss + "5"}},
         {"property kn 2e6 range id radius 0.5 2", {miss + "5"}},
         {"property kn 2e6 range id 1 radius", {miss + "7"}},
         {"property radius -1", Concat({{""}, radius})},
         {"property radius multiply 0", Concat({{""}, radius})},
         {"generate x -5 5 y -5 5 z 5 9 radius -0.1 -0.1 id 10 12", radius},
         {"generate x -5 5 y -5 5 z 5 9 radius 0 0.1 id 10 12", radius},
         {"generate x -5 5 y -5 5 z 5 9 radius 0.1 0.2 id 10 12 gauss min -0.01", radius},
         {"generate x -5 5 y -5 5 z 5 9 radius", {miss + "11"}},
         {"f_brad", radius},
         {"f_mrad", {"*** Bad radius of measurement-circle"}},
         {"measure id 1 radius -1", {"*** Bad radius of measurement-circle"}},
         {"wall type ring xc 0 yc 0 zc 5 normal 0 0 1 rad -1 radring 2", {"*** Must specify radius : rad "}},
         {"wall type spiral end1 0 0 0 end2 0 0 1 radout -1 pitch 0.2",
          {"*** Must specify outer radius : radout "}}},
        Listings + "print measures\n");
}

// The same in grn2d, whose WALL, BALL, PROPERTY, GENERATE, MEASURE, range elements and DURV setters
// share grn3d's code: its line, circle and point walls (a circle of radius -2 was taken, one of 0 not).
TEST(BadInputTest, KeywordsWithoutValuesAndRadiiNotAboveZeroAreRefusedInGrn2d) {
    const std::string miss = "*** Missing parameter ";
    const Lines radius = {"*** Ball with zero or negative radius"};
    ExpectRefusedAndModelKept(
        BothPrograms[1],
        "set disk 1\nset gravity 0 -10\nwall id 1 nodes -5 0 5 0 kn 1e6 ks 1e6\n"
        "ball id 1 x 0 y 0.99 rad 1 dens 1000\nprop kn 1e6 ks 1e6\n" +
            RadiusSetters,
        {{"wall id 1 kn", {miss + "4"}},
         {"wall id 1 maxfric", {miss + "4"}},
         {"wall id 1 position", {miss + "4"}},
         {"wall id 1 velocity 1", {miss + "5"}},
         {"wall nodes", {miss + "2"}},
         {"wall type circle center 0 5 rad", {miss + "7"}},
         {"wall type circle center 0 5 rad 1 angle 30", {miss + "10"}},
         {"wall type circle center 0 5 rad 1 edgecheck", {miss + "9"}},
         {"wall type point center 0", {miss + "5"}},
         {"ball id 2 x 0 y 5 rad -1", radius},
         {"property kn 2e6 range id", {miss + "5"}},
         {"property kn 2e6 range x", {miss + "5"}},
         {"property radius -1", Concat({{""}, radius})},
         {"generate x -5 5 y 5 9 radius -0.1 -0.1 id 10 12", radius},
         {"f_brad", radius},
         {"f_mrad", {"*** Bad radius of measurement-circle"}},
         {"measure id 1 radius -1", {"*** Bad radius of measurement-circle"}},
         {"wall type circle id 5 center 0 5 rad -2", {"*** Must specify radius : rad "}}},
        Listings + "print measures\n");
}

namespace {

// What a dimension writes for the same request.
struct Wording {
    const char *wall;       // a new wall's geometry
    const char *place;      // a ball's place away from the model
    const char *box;        // a GENERATE box away from the model
    const char *noGeometry; // a new wall without geometry
};

const Wording Words3d{"normal 0 0 1 origin 0 0 -5", "x 5 y 0 z 5", "x -5 5 y -5 5 z 5 9",
                      "*** Must specify existing wall ID number or information for new wall"};
const Wording Words2d{"nodes -5 -5 5 -5", "x 5 y 5", "x -5 5 y 5 9",
                      "*** No wall segment, for standard wall"};

// A wall, a ball resting on it and a measurement region, each with the id given.
std::string IdModel(const Program &program, const std::string &id) {
    return program.axes == 3
               ? "set gravity 0 0 -10\nwall id " + id + " normal 0 0 1 kn 1e6 ks 1e6\nball id " + id +
                     " x 0 y 0 z 0.99 rad 1 dens 1000\nprop kn 1e6 ks 1e6\nmeasure id " + id +
                     " x 0 y 0 z 0 rad 2\n"
               : "set disk 1\nset gravity 0 -10\nwall id " + id + " nodes -5 0 5 0 kn 1e6 ks 1e6\nball id " +
                     id + " x 0 y 0.99 rad 1 dens 1000\nprop kn 1e6 ks 1e6\nmeasure id " + id +
                     " x 0 y 0 rad 2\n";
}

const std::string IdListings = Listings + "print measures\nprint clump information\nprint plot list\n";

} // namespace

// "wall id -1 kn 1" was refused, yet had raised the unsigned highest wall id to 0xFFFFFFFF: the next
// "wall kn 1" made wall 0, which never entered the list, and removing it crashed both programs. Ids
// below 0 were taken by BALL, CLUMP, MEASURE, "history id", GENERATE and the views ("plot create"
// reads "4294967295\v" as view -1). An id not above 0 is now refused as 0 is, with the command's text
// for it (a bad conversion where 0 stands for "none"), before anything changes.
TEST(BadInputTest, IdsNotAboveZeroAreRefusedInBothPrograms) {
    const Lines zero = {"*** ID number of zero not allowed"};
    for (const Program &program : BothPrograms) {
        const Wording &words = program.axes == 3 ? Words3d : Words2d;
        ExpectRefusedAndModelKept(
            program, IdModel(program, "1"),
            {{"wall id -1 kn 1", zero},
             {"wall kn 1", {words.noGeometry}},
             {std::string("wall id -1 ") + words.wall, zero},
             {"wall property id -1 kn 5", zero},
             {std::string("ball id -1 ") + words.place + " rad 1", {"*** Bad conversion parameter 2 (-1)"}},
             {"clump id -1 range id 1", zero},
             {"measure id -5 radius 1", zero},
             {"history id -3", {"*** Bad conversion parameter 2 (-3)"}},
             {std::string("generate ") + words.box + " radius 0.1 0.1 id -5 -1",
              {"*** One or more missing parameters to GEN command"}},
             {"plot create 4294967295\\v", {"*** Bad conversion parameter 2 (4294967295\\v)"}}},
            IdListings);
    }
}

// After an object with id 2147483647 the next one without an id took -2147483648 (a wall, a ball, a
// clump, a measurement region; DURV's cl_add too). There is no id past 2147483647: the object is
// refused before anything changes.
TEST(BadInputTest, IdsPastTheLargestAreRefusedInBothPrograms) {
    const Lines past = {"*** ID number past 2147483647 not allowed"};
    for (const Program &program : BothPrograms) {
        const Wording &words = program.axes == 3 ? Words3d : Words2d;
        ExpectRefusedAndModelKept(program,
                                  IdModel(program, "2147483647") +
                                      "clump id 2147483647 range id 2147483647\n"
                                      "define f_clump\nv_c = cl_add(0, ball_head)\nend\n",
                                  {{std::string("wall ") + words.wall, past},
                                   {std::string("ball ") + words.place + " rad 1", past},
                                   {"clump range id 2147483647", past},
                                   {"measure radius 1", past},
                                   {"f_clump", past}},
                                  IdListings);
    }
}

// A new wall refused by its validation had raised the highest id first: the next wall skipped it.
TEST(BadInputTest, ARefusedWallLeavesTheHighestIdAsItWas) {
    for (const Program &program : BothPrograms) {
        const Wording &words = program.axes == 3 ? Words3d : Words2d;
        const ProgramResult r = program.Run(program.setUp + std::string("wall id 5 kn 1\nwall ") +
                                            words.wall + "\nprint walls\nquit\n");
        const Lines walls = Answer(r.outLines, program.Echo("print walls"));
        ASSERT_EQ(walls.size(), 4u) << r.out;
        EXPECT_EQ(walls[3].substr(0, 6), "     1") << r.out;
    }
}

// A number too large for a double was read as infinity ("property xvelocity 1e400" left the ball's
// velocity and then its place at inf; "set gravity 1e400 0 0" the gravity), and ".", "+", "-", "1e"
// and "1e+" were read as the number at their front (or 0); DURV's "float" and "parse" turned "1e400"
// into inf, and "set dt max -1" was taken. Each is refused as "inf" is, in both programs.
TEST(BadInputTest, NumbersTooLargeForADoubleAndWordsThatAreNoNumbersAreRefusedInBothPrograms) {
    const auto bad = [](const std::string &at, const std::string &word) {
        return Lines{"*** Bad conversion parameter " + at + " (" + word + ")"};
    };
    for (const Program &program : BothPrograms) {
        std::vector<RefusedLine> refused = {
            {"property xvelocity 1e400", Concat({{""}, bad("2", "1e400")})},
            {"property density 1e400", Concat({{""}, bad("2", "1e400")})},
            {program.axes == 3 ? "set gravity 1e400 0 0" : "set gravity 1e400 0", bad("2", "1e400")},
            {"wall property id 1 kn 1e400", bad("5", "1e400")},
            {"wall id 1 xvelocity 1e400", {"*** Unrecognized parameter 4 (1e400)"}},
            {"set damp viscous normal 1e400",
             {"--- set viscous damping 0 (NORMAL)", "*** Unrecognized parameter 4 (1e400)"}},
            {"set dt max -1", bad("3", "-1")},
            {"cycle +", bad("1", "+")},
            {"set v_a 1e", bad("2", "1e")},
            {"f_float", {"*** Bad floating point conversion"}},
            {"f_parse", {"*** Bad floating point conversion"}}};
        for (const char *word : {".", "+", "-", "1e", "1e+"})
            refused.push_back({std::string("property kn ") + word, Concat({{""}, bad("2", word)})});
        if (program.axes == 3)
            refused.push_back({"wall id 1 origin 1e400 0 0", bad("4", "1e400")});
        ExpectRefusedAndModelKept(program,
                                  IdModel(program, "1") + "define f_a\nv_a = 1\nend\nf_a\n"
                                                          "define f_float\nv_f = float('1e400')\nend\n"
                                                          "define f_parse\nv_p = parse('1 1e400', 2)\nend\n",
                                  refused, IdListings);
    }
}

// A DURV constant too large for a double was compiled as inf, and "1e" or "." as the number at their
// front: each has a bad format, as 12abc has. A number too small for a double reads as 0, also when a
// command sets a symbol to it (which refused it).
TEST(BadInputTest, DurvConstantsTooLargeForADoubleHaveABadFormatInBothPrograms) {
    const std::vector<std::string> constants = {"1e400", "1e", ".", "1e+"};
    for (const Program &program : BothPrograms) {
        std::string lines = "define f_small\nv_s = 1e-400\nend\nf_small\nset v_s 1e-400\nprint v_s\n";
        for (const std::string &constant : constants)
            lines += "define f_bad\nv_b = " + constant + "\nend\n";
        const ProgramResult r = program.Run(lines + "quit\n");
        EXPECT_EQ(Answer(r.outLines, program.Echo("set v_s 1e-400")), Lines{}) << r.out;
        EXPECT_EQ(Answer(r.outLines, program.Echo("print v_s")), Lines{"v_s = 0.000000000000e+00"}) << r.out;
        for (std::size_t n = 0; n < constants.size(); ++n) {
            const Lines answer = AnswerAt(r.outLines, program.Echo("define f_bad"), static_cast<int>(n));
            EXPECT_EQ(answer.empty() ? "" : answer.back(), "*** Number has bad format") << constants[n];
        }
    }
}
