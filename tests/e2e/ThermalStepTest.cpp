#include "tests/e2e/BothPrograms.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/SaveRestoreCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// The thermal step of a coupled run in both programs, where pipes switch on while the balls move.
namespace {

// Unit balls (disks) of density 1 on the x axis; the first, at 100 degrees and moving at 20, passes
// through the others (only it has a normal stiffness), so each pipe switches on as it reaches a ball
// and off as it leaves. Ten mechanical sub-steps a thermal step.
std::string Passing(const Program &program, const std::string &cold) {
    return std::string(program.setUp) + "set damp local 0\nball id 1 x 0 y 0 rad 1\n" + cold +
           "property density 1\nproperty kn 1e6 xvelocity 20 range id 1\nconfig thermal\n"
           "thermal property sheat 1 resistance 1\nthermal initialize temperature 100 range id 1\n"
           "thermal set substep 10\n";
}

// The temperatures a listing of the reservoirs gives, below its three heading lines.
std::vector<double> Temperatures(const Lines &rows) {
    std::vector<double> temperatures;
    for (std::size_t i = 3; i < rows.size(); ++i)
        temperatures.push_back(Column(rows[i], 1));
    return temperatures;
}

} // namespace

// The hot ball reaches the cold one 2.5 away within the first thermal step; the step that switches
// their pipe on is computed for it (half the critical step of two equal reservoirs), so the two share
// the heat at 50 degrees each and stay there.
TEST(ThermalStepTest, APipeSwitchedOnDuringARunSharesTheHeat) {
    for (const Program &program : BothPrograms) {
        const ProgramResult r = program.Run(Passing(program, "ball id 2 x 2.5 y 0 rad 1\n") +
                                            "cycle 3\nthermal print reservoir temperature\n"
                                            "cycle 3\nthermal print reservoir temperature\n");
        EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
        for (int occurrence : {0, 1}) {
            const Lines rows =
                AnswerAt(r.outLines, program.Echo("thermal print reservoir temperature"), occurrence);
            ASSERT_EQ(rows.size(), 5u) << r.out;
            EXPECT_EQ(rows[3].substr(7), "   5.000000e+01") << program.prompt << occurrence;
            EXPECT_EQ(rows[4].substr(7), "   5.000000e+01") << program.prompt << occurrence;
        }
    }
}

// Passing two cold balls, the hot one's pipes switch on and off; the heat of the three equal balls
// (the sum of their temperatures) stays 100, and every temperature stays between 0 and 100.
TEST(ThermalStepTest, HeatIsKeptWhilePipesSwitchOnAndOff) {
    for (const Program &program : BothPrograms) {
        const ProgramResult r =
            program.Run(Passing(program, "ball id 2 x 2.5 y 0 rad 1\nball id 3 x 5 y 0 rad 1\n") +
                        "cycle 13\nthermal print reservoir temperature\n");
        EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
        const std::vector<double> temperatures =
            Temperatures(Answer(r.outLines, program.Echo("thermal print reservoir temperature")));
        ASSERT_EQ(temperatures.size(), 3u) << r.out;
        double sum = 0.0;
        for (double t : temperatures) {
            EXPECT_GE(t, 0.0) << program.prompt;
            EXPECT_LE(t, 100.0) << program.prompt;
            sum += t;
        }
        EXPECT_NEAR(sum, 100.0, 1e-4) << program.prompt;
        // The heat has spread: no ball keeps it all or none of it.
        EXPECT_LT(*std::max_element(temperatures.begin(), temperatures.end()), 60.0) << r.out;
        EXPECT_GT(*std::min_element(temperatures.begin(), temperatures.end()), 10.0) << r.out;
    }
}

namespace {

// Two touching balls (disks) of density 1 and radius 0.6 whose centres are 1 apart along x, the first
// at 100 degrees, with the given velocity; no stiffness, so nothing but heat passes between them. Ten
// mechanical sub-steps a thermal step, a twentieth of the critical thermal step.
std::string HotPair(const Program &program, const std::string &space, double x1, double x2,
                    const std::string &velocity, const std::string &resistance) {
    const std::string at = program.axes == 3 ? " y 5 z 5 rad 0.6\n" : " y 5 rad 0.6\n";
    return std::string(program.setUp) + space + "set damp local 0\nset def_dt 1e-3\nball id 1 x " +
           std::to_string(x1) + at + "ball id 2 x " + std::to_string(x2) + at +
           "property density 1 kn 0 ks 0" + velocity + "\n" + resistance +
           "thermal initialize temperature 100 range id 1\n"
           "thermal set substep 10\nthermal set safety_fac 0.05\n";
}

// Pipes of resistance 1 for the contacts there are after a first step, the images' among them, which
// the step makes.
const char *const StillPipes =
    "config thermal\nthermal property sheat 1 resistance 1\ncycle 1\nthermal property resistance 1\n";

// Every pipe, also those of contacts made while cycling, has the resistance a conductivity of 1 gives.
std::string MovingPipes(const Program &program) {
    return std::string("config thermal\nthermal property sheat 1\nmeasure id 1 ") +
           (program.axes == 3 ? "x 5 y 5 z 5" : "x 5 y 5") +
           " rad 5\nthermal make conductivity 1 measure 1\nset thermal make conductivity 1 measure 1\n";
}

std::string PeriodicBox(const Program &program) {
    return program.axes == 3 ? "set periodic on 0 10 0 10 0 10\n" : "set periodic on 0 10 0 10\n";
}

// Each ball's temperature by id from a reservoir listing; the rows of one id (a master and its images)
// must agree.
std::map<int, double> TemperatureById(const Lines &rows) {
    std::map<int, double> byId;
    for (std::size_t i = 3; i < rows.size(); ++i) {
        const int id = static_cast<int>(Column(rows[i], 0));
        const double t = Column(rows[i], 1);
        const auto [it, fresh] = byId.emplace(id, t);
        EXPECT_TRUE(fresh || it->second == t) << "id " << id << ": " << it->second << " and " << t;
    }
    return byId;
}

std::map<int, double> TemperaturesAfter(const Program &program, const std::string &model, int steps) {
    const std::string print = "thermal print reservoir temperature";
    const ProgramResult r = program.Run(model + "cycle " + std::to_string(steps) + "\n" + print + "\n");
    EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
    return TemperatureById(Answer(r.outLines, program.Echo(print)));
}

void ExpectSameTemperatures(const std::map<int, double> &a, const std::map<int, double> &b,
                            const Program &program) {
    ASSERT_EQ(a.size(), 2u) << program.prompt;
    ASSERT_EQ(b.size(), 2u) << program.prompt;
    for (const auto &[id, t] : a)
        EXPECT_NEAR(b.at(id), t, 1e-9 * 100) << program.prompt << " ball " << id;
    // The heat is shared but not yet equal, and none is lost.
    EXPECT_GT(a.at(2), 1.0) << program.prompt;
    EXPECT_LT(a.at(2), a.at(1)) << program.prompt;
    EXPECT_NEAR(b.at(1) + b.at(2), 100.0, 1e-9) << program.prompt;
}

} // namespace

// A pair touching through a face of the periodic box shares its heat as the same pair does in the
// middle of the box: the images carry their masters' reservoirs, and the contact, seen from both
// sides of the face, conducts once.
TEST(ThermalStepTest, APairThroughAPeriodicFaceConductsAsInTheMiddleOfTheBox) {
    for (const Program &program : BothPrograms) {
        const std::string box = PeriodicBox(program);
        ExpectSameTemperatures(TemperaturesAfter(program, HotPair(program, box, 4.5, 5.5, "", StillPipes), 4),
                               TemperaturesAfter(program, HotPair(program, box, 0.5, 9.5, "", StillPipes), 4),
                               program);
    }
}

// A pair that moves through a face and on keeps and shares its heat as the same pair moving in open
// space; and a run saved after the crossing, restored and run on equals the run straight through.
TEST(ThermalStepTest, APairMovingThroughAPeriodicFaceKeepsItsHeat) {
    for (const Program &program : BothPrograms) {
        const std::string periodic =
            HotPair(program, PeriodicBox(program), 8.0, 9.0, " xvelocity 50", MovingPipes(program));
        ExpectSameTemperatures(
            TemperaturesAfter(program, HotPair(program, "", 8.0, 9.0, " xvelocity 50", MovingPipes(program)),
                              6),
            TemperaturesAfter(program, periodic, 6), program);
        ExpectRestoredRunEqualsUninterrupted(program.path, periodic, 6);
    }
}

// A ball warmed by 100 degrees with an expansion of 1e-3 grows by a tenth; its density falls as its
// volume (a disk's area) grows, so that the mass every run computes from the density stays.
TEST(ThermalStepTest, AWarmedBallKeepsItsMass) {
    for (const Program &program : BothPrograms) {
        const std::string print = "thermal print reservoir realmass";
        const ProgramResult r = program.Run(
            std::string(program.setUp) + (program.axes == 3 ? "ball id 1 x 0 y 0 z 0" : "ball id 1 x 0 y 0") +
            " rad 1 dens 1000\nconfig thermal\nthermal property sheat 1 exp 1e-3\n" + print +
            "\nthermal apply deltemp 100\ncycle 1\n" + print + "\nthermal print reservoir dens\n");
        EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
        EXPECT_EQ(AnswerAt(r.outLines, program.Echo(print), 1), AnswerAt(r.outLines, program.Echo(print), 0))
            << program.prompt;
        const double grown = program.axes == 3 ? 1.1 * 1.1 * 1.1 : 1.1 * 1.1;
        EXPECT_NEAR(Column(Answer(r.outLines, program.Echo("thermal print reservoir dens")).back(), 1),
                    1000.0 / grown, 1e-3)
            << program.prompt;
    }
}
