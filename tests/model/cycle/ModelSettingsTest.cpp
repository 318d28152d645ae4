/*
 * Feeds the words that follow "set" to the model's keyword table and checks where each setting
 * ends up. The helper builds a fresh terminal, input stack and command for every line, so only the
 * ModelState passed in carries over from one line to the next. Some keywords write elsewhere: to
 * the wall list, the partitions, the history handler or the thermal model. Tests that touch shared
 * objects clear them at the end. Bad input is expected to raise an exception, while an unknown
 * keyword is reported through the return value.
 */
#include "model/cycle/ModelSettings.h"

#include "durv/histories/DurvHistory.h"
#include "durv/histories/HistoryHandler.h"
#include "durv/runtime/DurvState.h"
#include "durv/runtime/Symbol.h"

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/clumps/ClumpList.h"
#include "model/contacts/Contact.h"
#include "model/cycle/ModelSettingsOf.h"
#include "model/cycle/ModelState.h"
#include "model/partition/Par.h"
#include "model/thermal/ThermalModel.h"
#include "model/walls/WallList.h"

#include "tests/kernel/FakeTerminal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Offers the words after "set" to the model's table, as the kernel's "set" does.
int Set(ModelState &state, const char *words) {
    // The terminal must hold the line before ReadLine asks for it, and the words start at the
    // keyword itself, without "set".
    FakeTerminal terminal;
    Console console(&terminal);
    InputStack input(&console);
    input.SetEcho(false);
    Command command(&input);
    terminal.lines.emplace_back(words);
    command.ReadLine(String(">"));
    return SetModelKeyword<Dim3>(command, console, state);
}

} // namespace

TEST(ModelSettingsTest, TimeStepForms) {
    ModelState state(nullptr);
    // A given step is accepted only when a computed one exists, so one is put in place first.
    state.timestep = 1e-5;
    EXPECT_EQ(Set(state, "dt 2e-4"), ReadOk);
    EXPECT_EQ(state.givenTimestep, 2e-4);
    EXPECT_EQ(state.timestepMode, 1);
    // The maximum is stored beside the given step and leaves the mode alone.
    EXPECT_EQ(Set(state, "dt max 1e-3"), ReadOk);
    EXPECT_EQ(state.maxTimestep, 1e-3);
    EXPECT_EQ(state.timestepMode, 1);
    state.timestepScale = 3;
    // Density scaling drops the given step to 0 and puts the scale back to 1, so the 3 set above
    // must vanish.
    EXPECT_EQ(Set(state, "dt dscale"), ReadOk);
    EXPECT_EQ(state.timestepMode, 2);
    EXPECT_EQ(state.givenTimestep, 0.0);
    EXPECT_EQ(state.timestepScale, 1.0);
    // Keywords and their options may be shortened, here to one letter each.
    EXPECT_EQ(Set(state, "d a"), ReadOk);
    EXPECT_EQ(state.timestepMode, 0);
}

TEST(ModelSettingsTest, GivenStepWithoutAComputedStepKeepsTheValueAndRefuses) {
    ModelState state(nullptr);
    EXPECT_THROW(Set(state, "dt 1e-4"), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Cannot use density scaling");
    // The value is stored before the check fails; the mode is not switched.
    EXPECT_EQ(state.givenTimestep, 1e-4);
    EXPECT_EQ(state.timestepMode, 0);
}

TEST(ModelSettingsTest, IntervalsAreAtLeastOne) {
    ModelState state(nullptr);
    // Values below one are raised to one and reported as read, not refused.
    EXPECT_EQ(Set(state, "dtcalc 0"), ReadOk);
    EXPECT_EQ(state.dtInterval, 1);
    EXPECT_EQ(Set(state, "dtcalc 5"), ReadOk);
    EXPECT_EQ(state.dtInterval, 5);
    EXPECT_EQ(Set(state, "p -3"), ReadOk);
    EXPECT_EQ(state.plotInterval, 1);
}

TEST(ModelSettingsTest, PlainSettings) {
    ModelState state(nullptr);
    // Several keywords share a first letter, and the one-letter form belongs to one of them: "s"
    // is the safety factor, so static and solve_ratio need more letters, just as "m" is the ball
    // maximum and not mech. Adding or reordering keywords can change what a short form means.
    EXPECT_EQ(Set(state, "g 0 0 -10"), ReadOk);
    EXPECT_EQ(state.gravity, Vector3D(0, 0, -10));
    EXPECT_EQ(Set(state, "m 5000"), ReadOk);
    EXPECT_EQ(state.maxBalls, 5000);
    EXPECT_EQ(Set(state, "s 0.5"), ReadOk);
    EXPECT_EQ(state.safetyFactor, 0.5);
    EXPECT_EQ(Set(state, "t 2.5"), ReadOk);
    EXPECT_EQ(state.time, 2.5);
    EXPECT_EQ(Set(state, "def_dt 1e-3"), ReadOk);
    EXPECT_EQ(state.defaultTimestep, 1e-3);
    EXPECT_EQ(Set(state, "static on"), ReadOk);
    EXPECT_EQ(state.staticMode, 1);
    EXPECT_EQ(Set(state, "mech off"), ReadOk);
    EXPECT_EQ(state.mechanicalOn, 0);
    EXPECT_EQ(Set(state, "solve_ratio local"), ReadOk);
    EXPECT_EQ(state.solveRatioMode, 1);
}

TEST(ModelSettingsTest, PeriodicBoundsAreCheckedAndKeptAsRead) {
    ModelState state(nullptr);
    // The numbers come in low and high pairs per axis: 0 to 10, -1 to 1 and 2 to 3. The low corner
    // is therefore (0, -1, 2) and the high one (10, 1, 3).
    EXPECT_EQ(Set(state, "periodic on 0 10 -1 1 2 3"), ReadOk);
    EXPECT_EQ(state.periodicOn, 1);
    EXPECT_EQ(state.periodicLow, Vector3D(0, -1, 2));
    EXPECT_EQ(state.periodicHigh, Vector3D(10, 1, 3));
    EXPECT_EQ(Set(state, "periodic off"), ReadOk);
    EXPECT_EQ(state.periodicHigh, Vector3D(10, 1, 3));
    // In turn: equal bounds in z, equal bounds in x, and reversed bounds in y. The high bound must
    // be strictly above the low one. Although "off" was set before, the flag is on after the
    // failure, since it is set before the bounds are judged.
    for (const char *line :
         {"periodic on 0 10 0 10 5 5", "periodic on 0 0 0 10 0 10", "periodic on 0 1 1 0 0 1"}) {
        EXPECT_THROW(Set(state, line), TVRExcept) << line;
        EXPECT_EQ(state.periodicOn, 1) << line;
    }
    // Four numbers leave the third axis without bounds.
    EXPECT_THROW(Set(state, "periodic on 0 1 0 1"), MissingExcept);
}

TEST(ModelSettingsTest, PeriodicOnWithoutBoundsAfterAResetRaisesAndStaysOn) {
    ModelState state(nullptr);
    state.Reset();
    // Without numbers the bounds already held are used, and after a reset they do not pass the
    // check.
    EXPECT_THROW(Set(state, "periodic on"), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Bad values for periodic boundaries");
    EXPECT_EQ(state.periodicOn, 1);
    EXPECT_EQ(state.periodicHigh, Vector3D());
}

TEST(ModelSettingsTest, UnknownKeywordsFallThrough) {
    ModelState state(nullptr);
    // Returned rather than raised, so the caller can offer the words to another table.
    EXPECT_EQ(Set(state, "nothing"), ReadUnrecognized);
    EXPECT_THROW(Set(state, "gravity 0 0"), MissingExcept);
}

TEST(ModelSettingsTest, WallSettings) {
    ModelState state(nullptr);
    EXPECT_EQ(Set(state, "gw_cellmap on"), ReadOk);
    EXPECT_EQ(state.wallsMapped, 1);
    EXPECT_EQ(Set(state, "gw off"), ReadOk);
    EXPECT_EQ(state.wallsMapped, 0);
    EXPECT_EQ(Set(state, "extra wall 3"), ReadOk);
    EXPECT_EQ(WallList::Instance().extraCount, 3);
    // The extra wall count lives in the shared wall list, not in the local state, and would
    // otherwise reach other tests.
    ClearWallList();
}

TEST(ModelSettingsTest, PartitionsTakeAtMostFiftyValues) {
    ModelState state(nullptr);
    std::string line = "partitions";
    for (int i = 1; i <= 60; ++i)
        line += " " + std::to_string(i);
    // Sixty values are accepted, but the last ten are dropped. Value i sits at index i - 1, so
    // index 49 holds 50.
    EXPECT_EQ(Set(state, line.c_str()), ReadOk);
    EXPECT_EQ(Par::State().count, 50);
    EXPECT_EQ(Par::State().coordinates[49], 50.0);
    EXPECT_EQ(Set(state, "partitions 7 8"), ReadOk);
    EXPECT_EQ(Par::State().count, 2);
    // A line that fails keeps the partitions as they were.
    EXPECT_THROW(Set(state, "partitions 1 x"), ConvertExcept);
    EXPECT_EQ(Par::State().count, 2);
    // The 1 before the bad word was readable, yet 7 remains: values are not stored until the whole
    // line has been read.
    EXPECT_EQ(Par::State().coordinates[0], 7.0);
    Par::Reset();
}

TEST(ModelSettingsTest, DisplayTargetsAndTheHistoryInterval) {
    // Declared before the state that points to it, so it is destroyed after it.
    HistoryHandler histories;
    ModelState state(&histories);
    EXPECT_THROW(Set(state, "display history 2"), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "History 2 does not exist");
    EXPECT_EQ(state.displayKind, 0);
    // The id is set first because the next history added takes it.
    histories.SetPendingId(2);
    histories.Add(new DurvHistory());
    EXPECT_EQ(Set(state, "disp hist 2"), ReadOk);
    EXPECT_EQ(state.displayKind, 1);
    EXPECT_EQ(state.displayTarget, histories.FindById(2));
    EXPECT_EQ(Set(state, "display off"), ReadOk);
    EXPECT_EQ(state.displayKind, 0);
    EXPECT_EQ(state.displayTarget, nullptr);
    EXPECT_THROW(Set(state, "display durv nosuch"), UnrecognizedExcept);
    // The count starts at 0 with "display", which makes "nosuch" number 2.
    EXPECT_STREQ(LastErrorText(), "Unrecognized parameter 2 (nosuch)");
    EXPECT_THROW(Set(state, "display durv"), MissingExcept);
    // The symbol has to exist beforehand, since the command does not create one, as "nosuch"
    // showed.
    Symbol *level = Durv::LookupSymbol("level", 5, true);
    level->value.SetInt(3);
    EXPECT_EQ(Set(state, "display durv level"), ReadOk);
    EXPECT_EQ(state.displayKind, 2);
    EXPECT_EQ(state.displayTarget, level);
    TheDurvState().Clear();

    EXPECT_EQ(Set(state, "hist_rep 0"), ReadOk);
    EXPECT_EQ(histories.SampleInterval(), 1);
    EXPECT_EQ(Set(state, "hist 50"), ReadOk);
    EXPECT_EQ(histories.SampleInterval(), 50);
}

TEST(ModelSettingsTest, FlagsDiskAndThermal) {
    ModelState state(nullptr);
    EXPECT_EQ(Set(state, "gen_error off"), ReadOk);
    EXPECT_EQ(state.genError, 0);
    EXPECT_THROW(Set(state, "disk"), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Cannot use SET DISK command in 3D");
    EXPECT_THROW(Set(state, "thermal on"), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Thermal mode not activated --- use CONFIG THERMAL");
    // Constructing the model is enough to make the keyword work; it is never handed to Set.
    ThermalModel thermal;
    EXPECT_EQ(Set(state, "thermal off"), ReadOk);
    EXPECT_EQ(thermal.thermalOn, 0);
    EXPECT_EQ(Set(state, "thermal on"), ReadOk);
    EXPECT_EQ(thermal.thermalOn, 1);
    EXPECT_THROW(Set(state, "thermal hot"), UnrecognizedExcept);
    // "v" is "visdamp_sfac".
    EXPECT_EQ(Set(state, "v 2"), ReadOk);
    EXPECT_EQ(state.viscousTimestepFactor, 2.0);
}
