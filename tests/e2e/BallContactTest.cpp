/*
 * Runs grn3d on small ball models and checks its contact behaviour from the text it prints. Each
 * test passes a command string to RunFile, cuts a listing out of the output with RowsAfter and
 * compares rows or numbers parsed from them. The cases cover an undamped collision, the gap at
 * which a contact forms, and a bond loaded below and then above its strength. The tests share no
 * state.
 */
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The commands go into model.dat, named as the first argument; the trailing "quit" argument ends
// the program once the file has been worked through.
ProgramResult RunFile(const std::string &commands) {
    return RunProgram(
        {.program = GRN3D_PATH, .arguments = {"model.dat", "quit"}, .files = {{"model.dat", commands}}});
}

// The rows of the listing that follows the last line equal to the command.
Lines RowsAfter(const Lines &lines, const std::string &command, int headerLines) {
    // Searching backwards finds the last echo when a command was run more than once.
    const auto it = std::find(lines.rbegin(), lines.rend(), command);
    Lines rows;
    // A command that was never echoed gives no rows, just as an empty listing does.
    if (it == lines.rend())
        return rows;
    // base() of a reverse iterator points one past the match, so an echo at index 10 with 3 header
    // lines puts the first row at index 14. The next prompt ends the listing.
    for (auto row = it.base() + headerLines; row < lines.end() && row->rfind("Grn3D>", 0) != 0; ++row)
        rows.push_back(*row);
    return rows;
}

// The x-velocity of a "print balls velocity" row: the first number inside the parentheses.
double XVelocity(const std::string &row) { return std::strtod(row.c_str() + row.find('(') + 1, nullptr); }

} // namespace

TEST(BallContactTest, HeadOnCollisionExchangesTheVelocities) {
    // The surfaces start 2.5 - 1 - 1 = 0.5 apart. Equal radii and densities give equal masses, so
    // without damping the moving ball hands its velocity to the resting one.
    const ProgramResult result = RunFile("set safety_fac 0.1\n"
                                         "ball id 1 x 0 y 0 z 0 radius 1 density 1000\n"
                                         "ball id 2 x 2.5 y 0 z 0 radius 1 density 1000\n"
                                         "property kn 2e6 damping 0\n"
                                         "property xvelocity 1 range id 1\n"
                                         "cycle 400\n"
                                         "print balls velocity\n"
                                         "print zcontacts\n");
    const Lines velocities = RowsAfter(result.outLines, "Grn3D>print balls velocity", 3);
    ASSERT_EQ(velocities.size(), 2u);
    const double v1 = XVelocity(velocities[0]);
    const double v2 = XVelocity(velocities[1]);
    EXPECT_NEAR(v1, 0.0, 0.01);
    EXPECT_NEAR(v2, 1.0, 0.01);
    // Momentum is conserved: 0.003 + 0.997 = 1. This bound is tighter than the two above, which
    // allow for a slightly incomplete exchange.
    EXPECT_NEAR(v1 + v2, 1.0, 2e-3);
    EXPECT_EQ(velocities[0],
              "     1 (  3.000e-03,  0.000e+00,  0.000e+00) (  0.00e+00,  0.00e+00,  0.00e+00)");
    EXPECT_EQ(velocities[1],
              "     2 (  9.970e-01,  0.000e+00,  0.000e+00) (  0.00e+00,  0.00e+00,  0.00e+00)");
    // The balls have parted far beyond the reach of a contact: it is gone.
    EXPECT_TRUE(RowsAfter(result.outLines, "Grn3D>print zcontacts", 3).empty());
    EXPECT_EQ(result.exitCode, 0);
}

TEST(BallContactTest, ContactsFromAGapOfThreeAndAHalfTolerances) {
    // Ball 2 leaves a gap of 2.8675 - 2 = 0.8675 to balls 1 and 4, ball 3 one of 0.87, so the
    // limit is pinned between the two.
    const ProgramResult result = RunFile("ball id 1 x 0 y 0 z 0 radius 1 density 1000\n"
                                         "ball id 2 x 2.8675 y 0 z 0 radius 1 density 1000\n"
                                         "ball id 3 x 0 y 2.87 z 0 radius 1 density 1000\n"
                                         "ball id 4 x 0 y 0 z 0 radius 1 density 1000\n"
                                         "print zcontacts\n");
    // Ball 3 lies just beyond reach, ball 4 on the centre of ball 1.
    EXPECT_EQ(RowsAfter(result.outLines, "Grn3D>print zcontacts", 3),
              (Lines{"      1      2        default:linear                0  F",
                     "      4      2        default:linear                0  F"}));
    EXPECT_EQ(result.exitCode, 0);
}

TEST(BallContactTest, ABondedPairHoldsItsLoadAndBreaksAboveItsStrength) {
    // Centres 2 apart with radius 1 means the balls just touch when the bond is set. The first
    // pull of 500 stays below the strength of 1e3; the later 2000 exceeds it.
    const ProgramResult result = RunFile("ball id 1 x 0 y 0 z 0 radius 1 density 1000\n"
                                         "ball id 2 x 2 y 0 z 0 radius 1 density 1000\n"
                                         "property kn 1e6 ks 1e6\n"
                                         "property n_bond 1e3 s_bond 1e3\n"
                                         "property xforce -500 range id 1\n"
                                         "property xforce 500 range id 2\n"
                                         "cycle 500\n"
                                         "print contacts force\n"
                                         "property xforce -2000 range id 1\n"
                                         "property xforce 2000 range id 2\n"
                                         "cycle 500\n"
                                         "print zcontacts\n");
    // Settled by local damping, the bond carries the pull; twice its strength breaks it and the
    // balls fly apart until the contact is dropped.
    EXPECT_EQ(
        RowsAfter(result.outLines, "Grn3D>print contacts force", 3),
        Lines{"      1      2         default:cbond  -5.000e+02 (  0.000e+00,  0.000e+00,  0.000e+00)"});
    EXPECT_TRUE(RowsAfter(result.outLines, "Grn3D>print zcontacts", 3).empty());
    EXPECT_EQ(result.exitCode, 0);
}
