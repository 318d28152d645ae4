#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

// The contact-model plug-ins creeplink (burger), dashlink (visdamp) and looplink (hysdamp), loaded
// by the real program from its plug-in folder and run on ball-ball contacts.
namespace {

using Lines = std::vector<std::string>;

ProgramResult RunCommands(const std::string &commands, std::map<std::string, std::string> files = {}) {
    files["run.dat"] = commands;
    return RunProgram({.program = GRN3D_PATH,
                       .arguments = {"run.dat", "quit"},
                       .files = std::move(files),
                       .timeout = std::chrono::seconds(60)});
}

// Typed lines go on after an error line, where a command file stops.
ProgramResult RunTyped(const std::string &input) {
    return RunProgram({.program = GRN3D_PATH, .input = input + "quit\n"});
}

// The answers to every line equal to `line`, in order: the lines after it up to the next prompt.
std::vector<Lines> Answers(const Lines &lines, const std::string &line) {
    std::vector<Lines> answers;
    for (auto it = std::find(lines.begin(), lines.end(), line); it != lines.end();
         it = std::find(it, lines.end(), line)) {
        Lines answer;
        for (++it; it != lines.end() && it->rfind("Grn3D>", 0) != 0; ++it)
            answer.push_back(*it);
        answers.push_back(answer);
    }
    return answers;
}

// The answer to the last line equal to `line`.
Lines Answer(const Lines &lines, const std::string &line) {
    const std::vector<Lines> answers = Answers(lines, line);
    return answers.empty() ? Lines{"<no line " + line + ">"} : answers.back();
}

// Every value of a DURV variable that "print name" showed, in order.
std::vector<double> Printed(const Lines &lines, const std::string &name) {
    const std::string head = name + " = ";
    std::vector<double> values;
    for (const std::string &line : lines)
        if (line.rfind(head, 0) == 0)
            values.push_back(std::strtod(line.c_str() + head.size(), nullptr));
    return values;
}

// The x-velocity of a "print balls velocity" row: the first number inside the parentheses.
double XVelocity(const std::string &row) { return std::strtod(row.c_str() + row.find('(') + 1, nullptr); }

std::string LoadModel(const std::string &library) { return "config cppudm\nmodel load " + library + "\n"; }

// Two unit balls of density 1000 with the reduced mass m* below.
const double ReducedMass = 2000.0 * std::numbers::pi / 3.0;

// ---- Head-on restitution ----------------------------------------------------------------------

// In contact the step is SafetyFactor sqrt(m / k), with the ball mass m = 2 m* and the stiffness k
// the model reports (hysdamp: its unloading stiffness), so omega dt = SafetyFactor sqrt(2) for
// omega = sqrt(k / m*); the free step before the touch is shorter still.
constexpr double SafetyFactor = 0.02;
const double OmegaDt = SafetyFactor * std::sqrt(2.0);

// Central differences integrate the smooth part of a collision to second order in omega dt. A
// force that jumps at the touch or at parting acts from the nearest half step, up to dt / 2 too
// long or too short: it moves the relative velocity by at most jump dt / (2 m*), given here as
// `jumps` per unit approach speed. The printed velocities (four digits) add up to 1e-4.
double Tolerance(double jumps) { return jumps + OmegaDt * OmegaDt + 1e-4; }

struct Collision {
    const char *label;
    std::string library;
    std::string model;
    std::string properties;
    double restitution;
    double tolerance;
};

// Hysteresis with loading stiffness d times the unloading one: the force is continuous without
// tension (e = sqrt(d)); with tension the unloading goes on past zero force along the loading
// slope and the pull kL (1 - d) uT (uT = v / omegaL) is dropped at parting.
Collision Hysteretic(const char *label, double d, bool noTension) {
    const std::string props =
        "hys_knm 2e6 hys_dampn " + std::to_string(d) + " hys_notension " + (noTension ? "1" : "0");
    if (noTension)
        return {label, "looplink", "hysdamp", props, std::sqrt(d), Tolerance(0.0)};
    const double omegaLDt = std::sqrt(d) * OmegaDt;
    return {label,
            "looplink",
            "hysdamp",
            props,
            std::sqrt(d - (1 - d) * (1 - d)),
            Tolerance((1 - d) * omegaLDt / 2.0)};
}

// A spring and a dashpot of damping ratio beta: the dashpot force cn v is there at the touch and
// cn e v at parting.
Collision Viscous(const char *label, double beta) {
    const double kn = 1e6;
    const double cn = 2.0 * beta * std::sqrt(ReducedMass * kn);
    const double e = std::exp(-std::numbers::pi * beta / std::sqrt(1.0 - beta * beta));
    return {label,     "dashlink.dll",
            "visdamp", "visd_kn 1e6 visd_cn " + std::to_string(cn),
            e,         Tolerance(beta * OmegaDt * (1.0 + e))};
}

void PrintTo(const Collision &collision, std::ostream *out) { *out << collision.label; }

class HeadOnCollision : public ::testing::TestWithParam<Collision> {};

// Ball 1 runs at 1 into ball 2 at rest, 0.1 away, without local damping; the contact exists from
// the start, so the model is installed on it before the touch.
TEST_P(HeadOnCollision, RestitutionFromThePrintedVelocities) {
    const Collision &c = GetParam();
    const ProgramResult result =
        RunCommands(LoadModel(c.library) + "set safety_fac " + std::to_string(SafetyFactor) +
                    "\nball id 1 x 0 radius 1 density 1000\nball id 2 x 2.1 radius 1 density 1000\n"
                    "property damping 0\nmodel " +
                    c.model + "\nproperty " + c.properties +
                    "\nproperty xvelocity 1 range id 1\ncycle 1000\nprint balls velocity\n");
    EXPECT_EQ(Answer(result.outLines, "Grn3D>model " + c.model),
              Lines{"--- user-defined contact model [" + c.model + "] installed at 1 contacts"});
    const Lines rows = Answer(result.outLines, "Grn3D>print balls velocity");
    ASSERT_EQ(rows.size(), 5u) << result.out;
    const double v1 = XVelocity(rows[3]);
    const double v2 = XVelocity(rows[4]);
    EXPECT_NEAR(v1 + v2, 1.0, 1e-4);
    EXPECT_NEAR(v2 - v1, c.restitution, c.tolerance);
    RecordProperty("restitution", std::to_string(v2 - v1));
    EXPECT_EQ(result.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Plugins, HeadOnCollision,
                         ::testing::Values(Hysteretic("HysDampNoTension", 0.64, true),
                                           Hysteretic("HysDampWithTension", 0.64, false),
                                           Viscous("VisDampBeta01", 0.1), Viscous("VisDampBeta03", 0.3)),
                         [](const auto &info) { return std::string(info.param.label); });

// ---- Burger creep -------------------------------------------------------------------------------

// Two touching balls pressed together by a held force F: the overlap creeps as the Burgers body
// does under a step load, u(t) = F / km + F t / cm + F / kk (1 - exp(-t kk / ck)), while the contact
// carries F. The Maxwell spring rings under the sudden load; local damping, which opposes the sign
// of the velocity that the creep keeps, stills that only down to the level where its velocity
// matches the creep rate v: a force of about v sqrt(km m*). Light balls (density 1, m* = 2.1) keep
// it near 0.3, a ten-thousandth of the overlap.
TEST(BurgerContactTest, OverlapUnderAHeldForceCreepsAsTheBurgersBody) {
    const double force = 1000.0, kk = 1e6, ck = 5e6, km = 1e6, cm = 1e7;
    const ProgramResult result = RunCommands(
        LoadModel("creeplink") +
        "ball id 1 x 0 radius 1 density 1\nball id 2 x 2 radius 1 density 1\nmodel burger\n"
        "property bur_knk 1e6 bur_cnk 5e6 bur_knm 1e6 bur_cnm 1e7 bur_csk 5e6 bur_ksm 1e6 bur_csm 1e7\n"
        "property xforce 1000 range id 1\nproperty xforce -1000 range id 2\n"
        "define probe\np_u = 2 - (b_x(find_ball(2)) - b_x(find_ball(1)))\np_t = time\nend\n"
        "cycle 4800\nprobe\nprint p_u\nprint p_t\nprint contacts force\n"
        "cycle 4800\nprobe\nprint p_u\nprint p_t\nprint contacts force\n");
    const std::vector<double> overlaps = Printed(result.outLines, "p_u");
    const std::vector<double> times = Printed(result.outLines, "p_t");
    ASSERT_EQ(overlaps.size(), 2u) << result.out;
    ASSERT_EQ(times.size(), 2u);
    const auto creep = [&](double t) {
        return force / km + force * t / cm + force / kk * (1.0 - std::exp(-t * kk / ck));
    };
    // Both looks fall where the delayed Kelvin part still grows: at the first it is a third of the
    // overlap, and a law without it, or without the Maxwell dashpot, is off by tens of per cent.
    EXPECT_GT(times[0], 5.0);
    EXPECT_LT(times[1], 20.0);
    for (int look = 0; look < 2; ++look)
        EXPECT_NEAR(overlaps[look], creep(times[look]), 1e-3 * creep(times[look])) << look;
    const double rise = creep(times[1]) - creep(times[0]);
    EXPECT_NEAR(overlaps[1] - overlaps[0], rise, 1e-3 * rise);
    for (const Lines &rows : Answers(result.outLines, "Grn3D>print contacts force")) {
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_NEAR(std::strtod(rows[3].c_str() + 38, nullptr), force, 1.0) << rows[3];
    }
    EXPECT_EQ(result.exitCode, 0);
}

// ---- Save, restore and continue -----------------------------------------------------------------

struct Plugin {
    const char *library;
    const char *model;
    const char *properties;
};

void PrintTo(const Plugin &plugin, std::ostream *out) { *out << plugin.model; }

// Each plug-in's model with every value it needs for cycling.
const Plugin Models[] = {
    {"creeplink", "burger",
     "bur_knk 1e6 bur_cnk 2e4 bur_knm 2e6 bur_cnm 1e5 bur_ksk 5e5 bur_csk 1e4 bur_ksm 1e6 bur_csm 5e4 "
     "bur_fric 0.3"},
    {"dashlink", "visdamp", "visd_kn 1e6 visd_ks 5e5 visd_fric 0.3 visd_cn 9000 visd_cs 4000 visd_mode 1"},
    {"looplink", "hysdamp", "hys_knm 1e6 hys_dampn 0.7 hys_ks 5e5 hys_fric 0.3"}};

class ContinuedRun : public ::testing::TestWithParam<Plugin> {};

// What the print commands from the line `from` on showed, each after its command line (the cycle
// reports hold the wall-clock time).
Lines PrintAnswers(const Lines &lines, const std::string &from) {
    Lines shown;
    bool printing = false;
    for (auto it = std::find(lines.begin(), lines.end(), from); it != lines.end(); ++it) {
        if (it->rfind("Grn3D>", 0) == 0)
            printing = it->rfind("Grn3D>print ", 0) == 0;
        if (printing)
            shown.push_back(*it);
    }
    return shown;
}

// The normal force of the one row of a "print contacts force" answer.
double NormalForce(const Lines &answer) {
    return answer.size() == 4 ? std::strtod(answer[3].c_str() + 38, nullptr) : 0.0;
}

// An oblique collision of two overlapping balls, saved in mid-contact: the restored model goes on
// with the forces, the shear and the history it had, so the listings after the restore are those
// of the run that was never stopped.
TEST_P(ContinuedRun, RestoreAndContinueEqualsTheUninterruptedRun) {
    const Plugin &p = GetParam();
    const std::string load = LoadModel(p.library);
    const std::string probe = "define probe\np_x = b_xvel(find_ball(2))\np_y = b_yvel(find_ball(2))\n"
                              "p_w = b_rzvel(find_ball(2))\nend\n";
    const std::string continuation = "cycle 10\nprint contacts force\nprint balls velocity\nprobe\n"
                                     "print p_x\nprint p_y\nprint p_w\ncycle 100\nprint balls velocity\n"
                                     "print balls position\nprobe\nprint p_x\nprint p_y\nprint p_w\n";
    const ProgramResult whole =
        RunCommands(load +
                    "set safety_fac 0.05\nball id 1 x 0 radius 1 density 1000\n"
                    "ball id 2 x 1.9 y 0.4 radius 1 density 1000\nproperty damping 0\nmodel " +
                    p.model + "\nproperty " + p.properties +
                    "\nproperty xvelocity 1 range id 1\ncycle 20\nprint contacts force\nsave s.sav\n" +
                    probe + continuation);
    ASSERT_EQ(whole.exitCode, 0) << whole.out;
    const Lines kept = PrintAnswers(whole.outLines, "Grn3D>save s.sav");
    const ProgramResult restored =
        RunCommands(load + "restore s.sav\n" + probe + continuation, {{"s.sav", whole.FileText("s.sav")}});
    EXPECT_EQ(PrintAnswers(restored.outLines, "Grn3D>restore s.sav"), kept);
    EXPECT_EQ(restored.exitCode, 0);
    // Saved and listed again while the balls press on each other.
    const std::vector<Lines> contacts = Answers(whole.outLines, "Grn3D>print contacts force");
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_GT(NormalForce(contacts[0]), 0.0);
    EXPECT_GT(NormalForce(contacts[1]), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Plugins, ContinuedRun, ::testing::ValuesIn(Models),
                         [](const auto &info) { return std::string(info.param.model); });

// ---- Contact bonds ------------------------------------------------------------------------------

class BondedPair : public ::testing::TestWithParam<Plugin> {};

// Two touching balls bonded with strength 1000 (the models take it from the contact) and the model
// installed on the bond: a pull of 500 is held, one of 2000 breaks the bond once, with the bond
// callback, and the balls fly apart.
TEST_P(BondedPair, BondHoldsAPullAndBreaksOnceAboveItsStrength) {
    const Plugin &p = GetParam();
    const ProgramResult result = RunCommands(
        LoadModel(p.library) + "define f_broken\nv_breaks = v_breaks + 1\nend\nset durvcall 9 f_broken\n" +
        "ball id 1 x 0 radius 1 density 1000\nball id 2 x 2 radius 1 density 1000\n"
        "property n_bond 1e3 s_bond 1e3\nmodel " +
        p.model + "\nproperty " + p.properties +
        "\nproperty xforce -500 range id 1\nproperty xforce 500 range id 2\ncycle 500\n"
        "print contacts force\nprint v_breaks\n"
        "property xforce -2000 range id 1\nproperty xforce 2000 range id 2\ncycle 500\nprint v_breaks\n"
        "print balls velocity\n");
    const Lines held = Answer(result.outLines, "Grn3D>print contacts force");
    ASSERT_EQ(held.size(), 4u) << result.out;
    EXPECT_NE(held[3].find(std::string(" ") + p.model + "  -5.000e+02 "), std::string::npos) << held[3];
    const std::vector<Lines> breaks = Answers(result.outLines, "Grn3D>print v_breaks");
    EXPECT_EQ(breaks, (std::vector<Lines>{{"v_breaks = 0"}, {"v_breaks = 1"}}));
    const Lines rows = Answer(result.outLines, "Grn3D>print balls velocity");
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_LT(XVelocity(rows[3]), -1.0);
    EXPECT_GT(XVelocity(rows[4]), 1.0);
    EXPECT_EQ(result.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Plugins, BondedPair, ::testing::ValuesIn(Models),
                         [](const auto &info) { return std::string(info.param.model); });

// ---- Checks before cycling ---------------------------------------------------------------------

struct Refusal {
    const char *label;
    const char *library;
    const char *model;
    const char *properties;
    const char *text;
};

void PrintTo(const Refusal &refusal, std::ostream *out) { *out << refusal.label; }

class RefusedCycle : public ::testing::TestWithParam<Refusal> {};

// A model whose values it cannot work with stops the cycle before the first step: no time passes
// and the moving ball has not moved.
TEST_P(RefusedCycle, ModelTextStopsTheCycleBeforeTheFirstStep) {
    const Refusal &r = GetParam();
    const ProgramResult result =
        RunTyped(LoadModel(r.library) +
                 "ball id 1 x 0 radius 1 density 1000\nball id 2 x 2.1 radius 1 density 1000\n" + "model " +
                 r.model + "\nproperty " + r.properties +
                 "\nproperty xvelocity 1 range id 1\ncycle 10\ndefine probe\np_t = time\np_x = "
                 "b_x(find_ball(1))\nend\n"
                 "probe\nprint p_t\nprint p_x\n");
    const Lines answer = Answer(result.outLines, "Grn3D>cycle 10");
    ASSERT_FALSE(answer.empty());
    EXPECT_EQ(answer.back(), std::string("*** ") + r.text);
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print p_t"), Lines{"p_t = 0.000000000000e+00"});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print p_x"), Lines{"p_x = 0.000000000000e+00"});
}

INSTANTIATE_TEST_SUITE_P(
    Plugins, RefusedCycle,
    ::testing::Values(
        Refusal{"BurgerUnset", "creeplink", "burger", "bur_fric 0.5", "need to set bur_cnk non-zero value"},
        Refusal{"BurgerLastViscosity", "creeplink", "burger",
                "bur_cnk 1 bur_csk 1 bur_knm 1 bur_ksm 1 bur_cnm 1", "need to set bur_csm non-zero value"},
        Refusal{"VisDampMode", "dashlink", "visdamp", "visd_kn 1e6 visd_mode 2",
                "visd_mode should be ZERO or ONE"},
        Refusal{"HysDampWithTension", "looplink", "hysdamp", "hys_knm 1e6 hys_dampn 0.3",
                "range of damping factor : 0.4 <= damp_hysdamp <= 1"},
        Refusal{"HysDampNoTension", "looplink", "hysdamp", "hys_knm 1e6 hys_dampn 0.03 hys_notension 1",
                "range of damping factor : 0.05 <= damp_hysdamp <= 1"}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
