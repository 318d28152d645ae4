/*
 * Runs CLUMP and PRINT CLUMP lines through the model processor and checks the clumps, contacts and
 * listings that result. A line is queued in a fake terminal, read back by the command and handed
 * to ModelModule; results are then looked up among the balls and clumps or compared with the
 * captured output. Balls and clumps are reached through shared lists, so the lines within a test
 * build on one another and their order matters.
 */
#include "model/clumps/ClumpCommand.h"

#include "durv/ranges/RangeElement.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/Notifier.h"
#include "kernel/core/TVRExcept.h"
#include "model/clumps/Clump.h"
#include "model/clumps/ClumpList.h"
#include "model/intrinsics/ModelRangeElements.h"
#include "tests/kernel/FakeTerminal.h"
#include "tests/model/ModelFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts notifications whatever their arguments are.
class CountingListener : public Listener {
public:
    void OnNotify(Notifier &, int32_t, int32_t, void *) override { ++count; }
    int count = 0;
};

// CLUMP and PRINT clump lines through the model processor, with the console output.
class ClumpCommandTest : public ModelFixture {
protected:
    // The console needs the terminal, the input the console and the command the input, so the
    // members must stay declared in this order. The range elements are registered here because the
    // lines use range words such as id and x.
    ClumpCommandTest() : console(&terminal), input(&console), command(&input) {
        input.SetEcho(false);
        RegisterGenericRangeElements();
        RegisterModelRangeElements();
    }

    // Returns the fixture's single command, so the next call overwrites the line that an earlier
    // reference shows.
    Command &Line(const char *text) {
        terminal.lines.emplace_back(text);
        command.ReadLine(String(">"));
        return command;
    }
    // A failed ASSERT leaves this helper but not the test that called it.
    void Run(const char *text) {
        ASSERT_EQ(model.ProcessCommand(Line(text), input, console), ReadOk) << text;
    }
    // An accepted line gives an empty string, so a comparison with the expected message then
    // fails.
    std::string Error(const char *text) {
        try {
            model.ProcessCommand(Line(text), input, console);
        } catch (const TVRExcept &) {
            return LastErrorText();
        }
        return "";
    }
    // Output is cleared first, so that the result holds this listing alone, and flushed before it
    // is read.
    std::string Print(const char *text) {
        terminal.output.clear();
        EXPECT_EQ(model.PrintCommand(Line(text), input, console), ReadOk) << text;
        console.flush();
        return terminal.output;
    }
    // Balls 1..n along x, 1.5 apart: neighbours touch.
    static void Row(int n) {
        LoneBall(Vector3D(0, 0, 0), 1.0, 1);
        // The pointer is not kept: a ball enters the model as it is constructed and is found by
        // its id later. Balls 1 and 2 are 1.5 apart and touch, while balls 1 and 3 are 3.0 apart
        // and do not.
        for (int i = 2; i <= n; ++i)
            new Ball(Vector3D(1.5 * (i - 1), 0, 0), 1.0, static_cast<uint32_t>(i), 0, 0, 1000.0);
    }
    // Zero can stand for no clump because the command refuses it as an id. The ball itself must
    // exist.
    static int32_t ClumpOf(int32_t ballId) {
        const Ball *ball = FindBall(ballId);
        return ball->clump != nullptr ? ball->clump->id : 0;
    }
    static Contact *Between(int32_t i, int32_t j) { return FindContact(*FindBall(i), *FindBall(j)); }

    FakeTerminal terminal;
    Console console;
    InputStack input;
    Command command;
    ModelModule model;
};

} // namespace

TEST_F(ClumpCommandTest, MakingAddingAndReleasing) {
    Row(6);
    Run("clump range id 1 3");
    Run("clump range id 4");
    // No clump 5 exists yet, so this line makes it; the same words on the next line add to it.
    Run("clump id 5 range id 5");
    Run("clump id 5 range id 6");
    EXPECT_EQ(ClumpOf(1), 1);
    EXPECT_EQ(ClumpOf(3), 1);
    EXPECT_EQ(ClumpOf(4), 2);
    EXPECT_EQ(ClumpOf(5), 5);
    EXPECT_EQ(ClumpOf(6), 5);
    // A ball of one clump added to another leaves the first; clump 2 loses its only ball.
    Run("clump id 1 range id 4");
    EXPECT_EQ(ClumpOf(4), 1);
    EXPECT_EQ(FindClump(2), nullptr);
    // Release by id takes only that clump's balls; without id every ball of the range.
    Run("clump id 5 release range id 1 5");
    // Ball 1 is in the range too, but it belongs to clump 1 and stays there.
    EXPECT_EQ(ClumpOf(5), 0);
    EXPECT_EQ(ClumpOf(1), 1);
    Run("clump release range id 4 6");
    EXPECT_EQ(ClumpOf(4), 0);
    EXPECT_EQ(FindClump(5), nullptr);
    // Deleting a clump does not lower the highest id, so the next clump made without an id gets 6
    // and not the freed 5.
    EXPECT_EQ(ClumpList::Instance().highestId, 5);
    Run("clump range id 6");
    EXPECT_EQ(ClumpOf(6), 6);
    // Without range words nothing is made.
    Run("clump");
    Run("clump id 9");
    EXPECT_EQ(ClumpList::Instance().Count(), 2);
}

TEST_F(ClumpCommandTest, FlagsGoToOneClumpOrToAll) {
    Row(3);
    Run("clump range id 1");
    Run("clump range id 2");
    Run("clump update_cycle 5");
    EXPECT_EQ(FindClump(1)->updateInterval, 5);
    EXPECT_EQ(FindClump(2)->updateInterval, 5);
    // Intervals below 1 are raised to 1, here from 0 and further down from -4.
    Run("clump id 2 update_cycle 0");
    EXPECT_EQ(FindClump(2)->updateInterval, 1);
    EXPECT_EQ(FindClump(1)->updateInterval, 5);
    Run("clump id 1 update_cycle -4");
    EXPECT_EQ(FindClump(1)->updateInterval, 1);
    // A short form of update_cycle is accepted. Turning full on afterwards sets the interval back
    // to 1, so the 8 does not last.
    Run("clump up 8 full on");
    EXPECT_EQ(FindClump(1)->full, 1);
    EXPECT_EQ(FindClump(1)->updateInterval, 1);
    Run("clump id 2 full off");
    EXPECT_EQ(FindClump(2)->full, 0);
    EXPECT_EQ(FindClump(1)->full, 1);
}

TEST_F(ClumpCommandTest, BadInput) {
    Row(2);
    EXPECT_EQ(Error("clump id 0 range id 1"), "ID number of zero not allowed");
    EXPECT_EQ(Error("clump id 9 release"), "Master with this ID not found");
    // Parameters are counted from the word after the command, so full is 1 and maybe is 2.
    EXPECT_EQ(Error("clump full maybe"), "Bad conversion parameter 2 (maybe)");
    EXPECT_EQ(Error("clump id"), "Missing parameter 2");
    // A keyword may be cut short but not run on: idle does not pass for id.
    EXPECT_EQ(Error("clump idle"), "Unrecognized parameter 1 (idle)");
    EXPECT_EQ(ClumpList::Instance().Count(), 0);
}

TEST_F(ClumpCommandTest, PermanentClumpsLoseTheirContactsUntilDeleted) {
    Row(3);
    CountingListener deleted;
    SubscribeContactsDeleted(deleted, 0);
    Run("clump range id 1 2");
    // Clumping alone leaves the contact in place; making the clump permanent removes it.
    ASSERT_NE(Between(1, 2), nullptr);
    // A bending pair that names a removed contact goes with it.
    Ball *middle = FindBall(2);
    // The pair names both contacts of ball 2, and losing one of them is enough to end it.
    middle->bending = new BendingPair{nullptr, Between(1, 2), Between(2, 3), 0.0, 1.0};
    Run("clump permanent");
    EXPECT_EQ(middle->bending, nullptr);
    EXPECT_EQ(Between(1, 2), nullptr);
    // Ball 3 is outside the clump, so its contact with ball 2 survives.
    EXPECT_NE(Between(2, 3), nullptr);
    EXPECT_EQ(deleted.count, 1);
    // Detection does not make them again.
    CellSpace::Instance().RemapAll();
    EXPECT_EQ(Between(1, 2), nullptr);
    EXPECT_TRUE(DeleteClump(1));
    // The balls still overlap, and deleting the clump brings their contact back without another
    // remap in the test.
    EXPECT_NE(Between(1, 2), nullptr);
}

TEST_F(ClumpCommandTest, InformationListing) {
    Row(4);
    Run("clump range id 1 2");
    Run("clump id 7 full on range id 4");
    // Index 1 shows as X under Fix and index 6 as Z under RFix.
    FindClump(7)->SetFix(1, 1);
    FindClump(7)->SetFix(6, 1);
    EXPECT_EQ(Print("clump"), "\n"
                              "  ID           Centroid                      Fix RFix Full Update\n"
                              "------  ----------- ----------- -----------  --- ---  ---- ------\n"
                              "     1 (  7.500e-01,  0.000e+00,  0.000e+00) --- ---  Off     10\n"
                              "     7 (  4.500e+00,  0.000e+00,  0.000e+00) X-- --Z   On      1\n");
    // The range tests the clumps: their ids, and positions by their centres.
    EXPECT_EQ(Print("clump info range id 7"),
              "\n"
              "  ID           Centroid                      Fix RFix Full Update\n"
              "------  ----------- ----------- -----------  --- ---  ---- ------\n"
              "     7 (  4.500e+00,  0.000e+00,  0.000e+00) X-- --Z   On      1\n");
    // Clump 1 has its centre at (0 + 1.5) / 2 = 0.75 and is listed, although its ball 2 at 1.5
    // lies outside the range.
    EXPECT_EQ(Print("clump range x 0 1"),
              "\n"
              "  ID           Centroid                      Fix RFix Full Update\n"
              "------  ----------- ----------- -----------  --- ---  ---- ------\n"
              "     1 (  7.500e-01,  0.000e+00,  0.000e+00) --- ---  Off     10\n");
}

TEST_F(ClumpCommandTest, BallsListingTenIdsALine) {
    LoneBall(Vector3D(0, 0, 0), 1.0, 1);
    for (uint32_t id = 2; id <= 25; ++id)
        LoneBall(Vector3D(3.0 * id, 0, 0), 1.0, id);
    Run("clump range id 1 25");
    // Members are added in ball-list order (newest first), each at the head of the chain.
    EXPECT_EQ(Print("clump balls"),
              "\n"
              "Balls in clump ID 1\n"
              "\n"
              "          1      2      3      4      5      6      7      8      9     10 \n"
              "         11     12     13     14     15     16     17     18     19     20 \n"
              "         21     22     23     24     25 \n");
}

TEST_F(ClumpCommandTest, ExtraListing) {
    Row(2);
    Run("clump range id 1");
    Run("clump range id 2");
    ClumpList::Instance().SetExtraCount(2);
    // Extras count from zero here and from one in the command, so At(1) is what the listing calls
    // value 2.
    FindClump(2)->extras.At(1).SetInt(42);
    EXPECT_EQ(Print("clump extra 2"), "\n"
                                      "  ID   Extra Value 2\n"
                                      "------ --------------\n"
                                      "     1 0\n"
                                      "     2 42\n");
    terminal.output.clear();
    model.ListSettings(console);
    console.flush();
    EXPECT_NE(terminal.output.find("  Clump Extra Var.: 2\n"), std::string::npos) << terminal.output;
    terminal.output.clear();
    // Print expects success, so the refused line is read here and passed on through the shared
    // command.
    Line("clump extra 3");
    EXPECT_THROW(model.PrintCommand(command, input, console), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Extra array index too large");
}
