/*
 * Feeds small scripts to the grn3d program and checks what a user would read back. A script
 * defines functions in the program's own language, calls them, and then prints the variables they
 * set or provokes an error on purpose. Each test starts the program once, and the variables carry
 * state from one function of a script to the next, so the order of the script lines matters.
 * Expected numbers are mostly folded into the script: it divides a result by its expected value,
 * and the test looks for exactly 1.
 */
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Matches a whole line exactly, so the twelve decimals and the padding of a printed value are part
// of what is expected. The line may stand anywhere in the output: neither its position nor its
// number of occurrences is checked.
bool Has(const Lines &lines, const std::string &line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A ball in free fall, checked at the end of every step: the law of motion adds (F/m) dt with
// F = m g and the time advances by the same dt, so v = -g t whatever the step. Local damping is
// switched off through the default the ball takes at its creation.
const char *const FreeFall = "set gravity 0 0 -9.81\n"
                             "set damp local 0\n"
                             "ball id 1 x 0 y 0 z 100 radius 0.5 density 1000\n"
                             "define v_check\n"
                             "v_err = abs(b_zvel(find_ball(1)) + 9.81 * time)\n"
                             "v_max = max(v_max, v_err)\n"
                             "v_cnt = v_cnt + 1\n"
                             "end\n"
                             "set v_max 0.0\n"
                             "set durvcall 3 v_check\n"
                             "cycle 1000\n"
                             "define v_verdict\n"
                             "v_ok = 0\n"
                             "if v_max <= 1e-9 * 9.81 * time then\n"
                             "v_ok = 1\n"
                             "end_if\n"
                             "end\n"
                             "v_verdict\n"
                             "print v_ok\n"
                             "print v_cnt\n";

} // namespace

TEST(ModelIntrinsicTest, FreeFallCheckedAtTheEndOfEveryStep) {
    // The script is named as an argument instead of being piped in, and the second argument "quit"
    // ends the session after it.
    const ProgramResult result = RunProgram({.program = GRN3D_PATH,
                                             .arguments = {"fall.dat", "quit"},
                                             .files = {{"fall.dat", FreeFall}},
                                             .timeout = std::chrono::seconds(60)});
    // v_max holds the largest error of all the steps, and v_verdict compares it with a billionth
    // of the final speed 9.81 * time. Judging inside the script avoids the rounding of printed
    // values.
    EXPECT_TRUE(Has(result.outLines, "v_ok = 1")) << result.out;
    // This count gives v_ok its meaning: had v_check not run, v_max would still be 0.0 and the
    // verdict would be 1 all the same. 1000 cycles with one call at the end of each step give
    // 1000.
    EXPECT_TRUE(Has(result.outLines, "v_cnt = 1000"));
    EXPECT_EQ(result.exitCode, 0);
}

// One session goes through all the cases, so the program must carry on after each error for the
// later lines to appear.
TEST(ModelIntrinsicTest, AssignmentsAndTheErrorsAUserSees) {
    const ProgramResult result =
        RunProgram({.program = GRN3D_PATH,
                    .input = "ball id 1 x 0 y 0 z 0 radius 1 density 1000\n"
                             "define grow\n"
                             "b_rad(find_ball(1)) = 2\n"
                             "v_m = b_mass(find_ball(1)) / (1000.0 * 4.0 / 3.0 * pi * 8.0)\n"
                             "grav(1) = 2.5\n"
                             "v_g = gravz + gravx\n"
                             "v_b = find_ball(1)\n"
                             "end\n"
                             "grow\n"
                             "print v_m\n"
                             "print v_g\n"
                             "define kill\n"
                             "v_z = del_ball(v_b)\n"
                             "end\n"
                             "kill\n"
                             "define look\n"
                             "v_x = b_x(v_b)\n"
                             "end\n"
                             "look\n"
                             "define zero\n"
                             "v_x = find_ball(0)\n"
                             "end\n"
                             "zero\n"
                             "define t\n"
                             "tdel = 1\n"
                             "quit\n"});
    // Only the radius is assigned, from 1 to 2, yet the mass must follow it. At density 1000 the
    // new mass is 1000 * 4/3 * pi * 2^3, which is the divisor in the script, so the ratio is 1.
    EXPECT_TRUE(Has(result.outLines, "v_m = 1.000000000000e+00")) << result.out;
    // grav(1) is the x component. Gravity is not set otherwise, so gravz adds 0 and gravz + gravx
    // gives 2.5.
    EXPECT_TRUE(Has(result.outLines, "v_g = 2.500000000000e+00"));
    // v_b was set in grow while the ball existed, and kill deletes the ball through that same
    // variable. The variable keeps its value, and it is the later use in b_x that is refused.
    EXPECT_TRUE(Has(result.outLines, "*** Bad argument 1 to function b_x")) << "the ball was deleted";
    EXPECT_TRUE(Has(result.outLines, "*** Integer out of range")) << "ids start at 1";
    // The function t has no end line and is not called, so this error has to come while the
    // assignment is being read, not when it runs.
    EXPECT_TRUE(Has(result.outLines, "*** Cannot give value to left-hand-side")) << "tdel is read-only";
}

// v_b is set only in keep, before the save, and "new" comes between save and restore. What look
// reads afterwards can therefore come only from the save file, and it must lead to the restored
// ball 2.
TEST(ModelIntrinsicTest, BallPointersSurviveASaveAndRestore) {
    const ProgramResult result = RunProgram({.program = GRN3D_PATH,
                                             .input = "ball id 1 x 0 y 0 z 0 radius 1\n"
                                                      "ball id 2 x 5 y 0 z 0 radius 1\n"
                                                      "ball id 3 x 9 y 0 z 0 radius 1\n"
                                                      "define keep\n"
                                                      "v_b = find_ball(2)\n"
                                                      "v_gone = find_ball(3)\n"
                                                      "v_z = del_ball(v_gone)\n"
                                                      "end\n"
                                                      "keep\n"
                                                      "save p.sav\n"
                                                      "new\n"
                                                      "restore p.sav\n"
                                                      "define look\n"
                                                      "v_id = b_id(v_b)\n"
                                                      "end\n"
                                                      "look\n"
                                                      "print v_id\n"
                                                      "print v_gone\n"
                                                      "quit\n"});
    EXPECT_TRUE(Has(result.outLines, "v_id = 2")) << result.out;
    // Ball 3 is deleted before the save, while v_gone still points to it. A null pointer prints
    // without a type name before "pointer", where a live one would show, for instance, "Ball
    // pointer".
    EXPECT_TRUE(Has(result.outLines, "v_gone =        0 ( pointer)"))
        << "a pointer to a deleted ball is saved as null";
    EXPECT_EQ(result.exitCode, 0);
}

// Balls 1 and 2 are 0.9 apart with radii that sum to 1, so they touch, while ball 3 is 4.1 from
// ball 2. That leaves a single contact, and contact_head can mean no other. No cycle is run, so
// the contact has to be there as soon as the script asks for it.
TEST(ModelIntrinsicTest, InRangeTestsBallsAndContactsAgainstANamedRange) {
    const ProgramResult result = RunProgram({.program = GRN3D_PATH,
                                             .input = "range name box x -1 1\n"
                                                      "ball id 1 x 0 y 0 z 0 radius 0.5\n"
                                                      "ball id 2 x 0.9 y 0 z 0 radius 0.5\n"
                                                      "ball id 3 x 5 y 0 z 0 radius 0.5\n"
                                                      "define check_in\n"
                                                      "v_in = inrange('box', find_ball(1))\n"
                                                      "v_out = inrange('box', find_ball(3))\n"
                                                      "v_c = inrange('box', contact_head)\n"
                                                      "end\n"
                                                      "check_in\n"
                                                      "print v_in\n"
                                                      "print v_out\n"
                                                      "print v_c\n"
                                                      "define check_missing\n"
                                                      "v_n = inrange('nobox', find_ball(1))\n"
                                                      "end\n"
                                                      "check_missing\n"
                                                      "define check_kind\n"
                                                      "v_k = inrange('box', 3)\n"
                                                      "end\n"
                                                      "check_kind\n"
                                                      "quit\n"});
    EXPECT_TRUE(Has(result.outLines, "v_in = 1")) << result.out;
    // Ball 3 lies at x = 5, outside the range from -1 to 1. A ball outside gives a plain 0, in
    // contrast to an unknown range name, which is an error.
    EXPECT_TRUE(Has(result.outLines, "v_out = 0"));
    EXPECT_TRUE(Has(result.outLines, "v_c = 1")) << "the contact point lies in the box";
    EXPECT_TRUE(Has(result.outLines, "*** Named range nobox not found"));
    EXPECT_TRUE(Has(result.outLines, "*** Bad pointer conversion")) << "a number is no object";
}

// The array passed to b_stress is filled in place, and the function's own value only reports
// success. The expected xx term is force times arm over the ball's volume: 5e4 * 0.45 / (4/3 * pi
// * 0.5^3), about 4.3e4, negative because the ball is compressed. The cycle is needed before the
// call because it computes the contact force.
TEST(ModelIntrinsicTest, StressOfALoadedBallIntoADurvArray) {
    // Overlap 0.1 at a contact stiffness of 5e5 gives a normal force of 5e4, acting 0.45 from the
    // centre of ball 1.
    const ProgramResult result =
        RunProgram({.program = GRN3D_PATH,
                    .input = "ball id 1 x 0 y 0 z 0 radius 0.5 density 1000\n"
                             "ball id 2 x 0.9 y 0 z 0 radius 0.5 density 1000\n"
                             "property kn 1e6 ks 1e6\n"
                             "cycle 1\n"
                             "define stress_of\n"
                             "array sig(3,3)\n"
                             "v_r = b_stress(find_ball(1), sig)\n"
                             "v_xx = sig(1,1) / (-0.45 * 5e4 / (4.0 / 3.0 * pi * 0.125))\n"
                             "v_yy = sig(2,2)\n"
                             "end\n"
                             "stress_of\n"
                             "print v_r\n"
                             "print v_xx\n"
                             "print v_yy\n"
                             "define bad_stress\n"
                             "array flat(9)\n"
                             "v_r = b_stress(find_ball(1), flat)\n"
                             "end\n"
                             "bad_stress\n"
                             "quit\n"});
    EXPECT_TRUE(Has(result.outLines, "v_r = 1")) << result.out;
    EXPECT_TRUE(Has(result.outLines, "v_xx = 1.000000000000e+00"));
    // The two centres lie on the x axis, so the contact force has no y part to contribute.
    EXPECT_TRUE(Has(result.outLines, "v_yy = 0.000000000000e+00"));
    // flat has nine elements, as many as sig, but a single dimension. The shape is what counts,
    // not the size.
    EXPECT_TRUE(Has(result.outLines, "*** Bad array dimension"));
}

// A value that is not finite made the positions NaN at the next step, and save and restore kept it.
TEST(ModelIntrinsicTest, AValueThatIsNotFiniteIsRefused) {
    // Overflow gives the infinity, and subtracting it from itself gives the NaN. Calculating and
    // keeping such values in variables is allowed; the refusal comes when one is assigned to the
    // model or to a table.
    std::string input = "ball id 1 x 0 y 0 z 0 radius 1 density 1000\n"
                        "define f_values\nv_inf = 1e308 * 10.0\nv_nan = v_inf - v_inf\nend\nf_values\n";
    // The assigned value counts as one more argument after those in the brackets. That makes it
    // argument 2 for b_xvel(ball), but argument 3 for table(1, 2).
    const struct {
        const char *target;
        const char *value;
        const char *error;
    } cases[] = {
        {"b_xvel(find_ball(1))", "v_nan", "*** Bad argument 2 to function b_xvel"},
        {"b_kn(find_ball(1))", "v_inf", "*** Bad argument 2 to function b_kn"},
        {"b_xfap(find_ball(1))", "-v_inf", "*** Bad argument 2 to function b_xfap"},
        {"b_dens(find_ball(1))", "v_nan", "*** Bad argument 2 to function b_dens"},
        {"table(1, 2)", "v_inf", "*** Bad argument 3 to function table"},
    };
    // Each case defines f_set anew and calls it at once, for example with the body
    // "b_xvel(find_ball(1)) = v_nan". A refused assignment must leave the session able to take the
    // next definition.
    for (const auto &c : cases)
        input += std::string("define f_set\n") + c.target + " = " + c.value + "\nend\nf_set\n";
    input += "cycle 2\nprint balls position\nquit\n";
    const ProgramResult result = RunProgram({.program = GRN3D_PATH, .input = input});
    const Lines &out = result.outLines;
    for (const auto &c : cases)
        EXPECT_TRUE(Has(out, c.error)) << c.error << "\n" << result.out;
    // No gravity is set and nothing touches the ball, so it stays at the origin through both
    // steps. Had a bad velocity or applied force been stored, this line would show something else.
    EXPECT_TRUE(Has(out, "     1 (  0.000e+00,  0.000e+00,  0.000e+00)")) << result.out;
}

namespace {

// The value part of a "print" line: "v_b = 5612a360 (Ball pointer)" gives "5612a360 (Ball pointer)".
std::string PrintedValue(const Lines &lines, const std::string &name) {
    // The search goes by the echoed command, so if a name is printed twice the first printing is
    // the one found.
    const auto line = std::find(lines.begin(), lines.end(), "Grn3D>print " + name);
    // The second test has to come before the third, which reads the line after the echo. An empty
    // string stands for a missing echo, for no line after it, and for an answer that is not of the
    // form "name = ", such as an error.
    if (line == lines.end() || line + 1 == lines.end() || line[1].rfind(name + " = ", 0) != 0)
        return "";
    // The 3 is the length of " = ": for "v_b" the value starts at position 6.
    return line[1].substr(name.size() + 3);
}

} // namespace

// A script keeps pointers to a ball, a contact, a wall and a clump, the objects are deleted and new ones
// are made in their memory: the old pointers still print as pointers to their places and are refused.
TEST(ModelIntrinsicTest, PointersKeptToDeletedObjectsAreRefusedWhenNewOnesTakeTheirPlace) {
    // The deletions come before the new objects are made, so that the freed places are there to be
    // taken. Each stage has just one contact: first balls 1 and 2 at x = 0 and 1.9, then balls 2
    // and 4 at 1.9 and 3.8. The wall, the clumped balls 5 and 6 and the rest are too far apart to
    // touch, so contact_head is the intended contact both times.
    const ProgramResult result = RunProgram(
        {.program = GRN3D_PATH,
         .input =
             "wall id 1 normal 0 0 1 origin 0 0 -5 kn 1e6\nball id 1 x 0 y 0 z 0 rad 1\n"
             "ball id 2 x 1.9 y 0 z 0 rad 1\nball id 5 x 20 y 0 z 0 rad 1\nball id 6 x 30 y 0 z 0 rad 1\n"
             "property kn 1e6 density 1000\nclump id 7 range id 5 6\ncycle 1\n"
             "define keep\nv_b = find_ball(1)\nv_c = contact_head\nv_w = find_wall(1)\nv_cl = clump_head\n"
             "end\nkeep\n"
             "define look_b\nv_x = b_x(v_b)\nend\ndefine look_c\nv_x = c_nforce(v_c)\nend\n"
             "define look_w\nv_x = w_x(v_w)\nend\ndefine look_cl\nv_x = cl_x(v_cl)\nend\n"
             "look_c\nprint v_x\n"
             "delete balls 1\ndelete walls 1\nclump id 7 release range id 5 6\n"
             "wall id 3 normal 0 0 1 origin 0 0 -5 kn 1e6\n"
             "ball id 4 x 3.8 y 0 z 0 rad 1\nproperty kn 1e6 density 1000 range id 4\nclump id 8 range id 5 "
             "6\n"
             "cycle 1\ndefine same\nv_sb = find_ball(4)\nv_sc = contact_head\nv_sw = find_wall(3)\n"
             "v_scl = clump_head\nend\nsame\nprint v_b\nprint v_c\nprint v_w\nprint v_cl\nprint v_sb\n"
             "print v_sc\nprint v_sw\nprint v_scl\nlook_b\nlook_c\nlook_w\nlook_cl\nquit\n"});
    const Lines &out = result.outLines;
    // Two stiffnesses of 1e6 in series give 5e5, and the overlap is 2 - 1.9 = 0.1, hence 5e4. This
    // shows that look_c works on a live contact, so its later refusal is due to the deletion.
    EXPECT_TRUE(Has(out, "v_x = 5.000000000000e+04")) << "the contact answers while it lives";
    // Each row pairs the variable set before the deletion with the one set to the new object of
    // the same kind, then gives the type as printed and the error that using the old pointer must
    // bring.
    const struct {
        const char *kept;
        const char *made;
        const char *type;
        const char *refusal;
    } cases[] = {{"v_b", "v_sb", " (Ball pointer)", "*** Bad argument 1 to function b_x"},
                 {"v_c", "v_sc", " (Contact pointer)", "*** Bad argument 1 to function c_nforce"},
                 {"v_w", "v_sw", " (Wall pointer)", "*** Bad argument 1 to function w_x"},
                 {"v_cl", "v_scl", " (Clump pointer)", "*** Bad argument 1 to function cl_x"}};
    for (const auto &c : cases) {
        const std::string kept = PrintedValue(out, c.kept);
        // This also catches an empty result from PrintedValue, which would otherwise let the
        // comparison below succeed on two empty strings.
        EXPECT_TRUE(kept.ends_with(c.type)) << kept;
#ifndef GRN_PLAIN_MODEL_HEAP
        // The checking build gives every block its own allocation, which the checker keeps from reuse.
        EXPECT_EQ(PrintedValue(out, c.made), kept) << "the new object lies where the old one was";
#endif
        // The look functions run after the new objects exist, so a pointer must be refused even
        // though its address holds a live object of the same type.
        EXPECT_TRUE(Has(out, c.refusal)) << c.refusal;
    }
}
