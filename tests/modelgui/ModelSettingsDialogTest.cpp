/*
 * Tests how the model settings dialog turns edited fields into command lines. The dialog is built
 * from the model state, the queued steps edit it, and OK queues lines for what changed, while
 * Cancel queues none. The lines follow a fixed order that does not depend on the order of editing.
 * Since OK queues lines and leaves the state as it was, one state can serve a whole table of
 * cases. The second half repeats this for the plane's form, which has two gravity components and a
 * disk mode.
 */
#include "modelgui/ModelSettingsDialog.h"
#include "model/clumps/Clump.h"
#include "tests/modelgui/ModelGuiFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct ModelSettingsDialogTest : ModelGuiFixture {
    ModelSettingsDialogTest() {
        // Not zero, because a model with a zero time step does not offer the given-step field.
        state.timestep = 1e-3;
        // 0.1 has no exact binary form, and its single-precision value differs from this double.
        // Retyping the same digits is therefore a change and queues a line.
        state.time = 0.1;
    }
    // The steps, then OK; the lines queued.
    Lines RunOk(std::function<void()> steps) {
        // Built per call, so it starts from the state and not from the edits of the case before.
        ModelSettingsDialog dialog(state);
        Then(std::move(steps));
        Then([] { Press(1); });
        EXPECT_TRUE(dialog.Run(nullptr));
        // Posted empties the queue, so the lines of one case cannot appear in the next.
        return Posted();
    }
};

} // namespace

TEST_F(ModelSettingsDialogTest, OkQueuesOneSetLinePerChangedValueInTheTablesOrder) {
    // The fixture leaves the ball limit at 0, which the dialog shows as 100. OK sees that as a
    // change, so this line heads every expected list below.
    const Lines maxBalls{{"set max_balls 100", 0}};
    struct Case {
        const char *what;
        std::function<void()> steps;
        Lines expected;
    };
    const Case cases[] = {
        {"nothing changed: only the ball limit shown as 100", [] {}, maxBalls},
        {"a gravity component", [] { Type(103, "-10"); }, {maxBalls[0], {"set gravity (0,0,-10)", 0}}},
        {"the time retyped, kept in single precision",
         [] { Type(108, "0.1"); },
         {maxBalls[0], {"set time 0.1", 0}}},
        {"static mode hides the time-step lines",
         [] {
             // Fills in the maximum step, the density scaling and a given step before choosing
             // static. None of these may queue a line once static is on.
             Type(110, "0.5");
             Press(112);
             Press(114);
             Type(115, "0.002");
             Press(111);
         },
         {maxBalls[0], {"set static on", 0}}},
        {"automatic density scaling", [] { Press(112); }, {maxBalls[0], {"set dt dscale", 0}}},
        {"density scaling to a time step",
         [] {
             // Box 112 chooses density scaling and 114 the given step, which opens field 115 for
             // typing.
             Press(112);
             Press(114);
             Type(115, "0.001");
         },
         {maxBalls[0], {"set dt 0.001", 0}}},
        {"the maximum time step and the safety factor",
         [] {
             // The maximum step is typed first, but its line comes after the one for the safety
             // factor.
             Type(110, "0.5");
             Type(116, "0.7");
         },
         {maxBalls[0], {"set safety_fac 0.7", 0}, {"set dt maximum 0.5", 0}}},
        {"the history and time-step intervals",
         [] {
             Type(106, "5");
             Type(107, "3");
         },
         {maxBalls[0], {"history nstep 5", 0}, {"set dtcalc 3", 0}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RunOk(c.steps), c.expected) << c.what;
}

// With the given step in force only a new step is set; a typed step is never dropped.
TEST_F(ModelSettingsDialogTest, InTheGivenStepModeOnlyANewStepOrAnotherModeIsSet) {
    // A limit above 0 is shown as it is, so no ball line is expected in these cases.
    state.maxBalls = 200;
    // Mode 1 is the given step, so the dialog opens with 114 chosen and 0.002 as the step in
    // force.
    state.timestepMode = 1;
    state.givenTimestep = 0.002;
    struct Case {
        const char *what;
        std::function<void()> steps;
        Lines expected;
    };
    const Case cases[] = {
        {"the step kept", [] { EXPECT_EQ(Open().GetInt(114), 1); }, {}},
        {"the step changed", [] { Type(115, "0.001"); }, {{"set dt 0.001", 0}}},
        {"automatic chosen", [] { Press(109); }, {{"set dt automatic", 0}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RunOk(c.steps), c.expected) << c.what;
}

// A line that must carry values the user left, the gravity components beside the one typed or the
// time step of the mode chosen, writes them as the model has them, not in the six digits shown.
TEST_F(ModelSettingsDialogTest, ValuesLeftAsTheModelHasThemAreWrittenToTheLastDigit) {
    // In six digits the first component would be written as 0.123457. Typing just the third one
    // must still write the first two in full.
    state.gravity = Vector3D(0.123456789, -9.87654321, 0);
    // The step is not typed below, so choosing 114 must write this value, not the 0.00123457 of a
    // six-digit field.
    state.givenTimestep = 0.00123456789;
    EXPECT_EQ(RunOk([] {
                  Type(103, "-10");
                  Press(112);
                  Press(114);
              }),
              (Lines{{"set max_balls 100", 0},
                     {"set gravity (0.123456789,-9.87654321,-10)", 0},
                     {"set dt 0.00123456789", 0}}));
}

TEST_F(ModelSettingsDialogTest, CountsBelowOneShowOneAndNegativeTimesShowZero) {
    state.maxBalls = 50;
    // The limits apply as soon as a field is entered: -5 and 0 become 1, and -3 becomes 0. The
    // results differ from the model's 50, 10 and 0.1, so all three queue a line.
    EXPECT_EQ(RunOk([] {
                  Type(100, "-5");
                  EXPECT_EQ(Text(100), "1");
                  Type(106, "0");
                  EXPECT_EQ(Text(106), "1");
                  Type(108, "-3");
                  EXPECT_EQ(Open().GetFloat(108), 0.0);
              }),
              (Lines{{"set max_balls 1", 0}, {"history nstep 1", 0}, {"set time 0", 0}}));
}

TEST_F(ModelSettingsDialogTest, TheModesEnableTheirFieldsAndCancelQueuesNothing) {
    ModelSettingsDialog dialog(state);
    Then([&] {
        EXPECT_EQ(std::string(dialog.Window()->Title().Text()), "Model Settings");
        for (const auto &d : dialog.Body().descriptors)
            if (d->id == 1 || d->id == 2) {
                EXPECT_EQ((std::vector<int>{d->left, d->top}),
                          (d->id == 1 ? std::vector<int>{127, 160} : std::vector<int>{461, 160}));
            }
        // The dialog opens in automatic mode, where the maximum step can be edited and the density
        // scaling fields cannot.
        EXPECT_TRUE(Enabled(110));
        for (std::int32_t id : {113, 114, 115})
            EXPECT_FALSE(Enabled(id)) << id;
        Press(112);
        EXPECT_FALSE(Enabled(110));
        EXPECT_TRUE(Enabled(113));
        EXPECT_TRUE(Enabled(114));
        EXPECT_FALSE(Enabled(115)) << "automatic scaling is on";
        // Automatic scaling and the given step exclude each other: choosing 114 enables the step
        // field and clears 113.
        Press(114);
        EXPECT_TRUE(Enabled(115));
        EXPECT_EQ(Open().GetInt(113), 0);
        // Static mode disables the fields of both time-step modes and clears the mode that was
        // chosen.
        Press(111);
        for (std::int32_t id : {110, 113, 114, 115})
            EXPECT_FALSE(Enabled(id)) << id;
        EXPECT_EQ(Open().GetInt(112), 0);
        // A real change, so that Cancel has something to discard.
        Type(101, "3");
        Press(2);
    });
    EXPECT_FALSE(dialog.Run(nullptr));
    EXPECT_EQ(Posted(), Lines{});
}

TEST_F(ModelSettingsDialogTest, ClumpsBarDensityScalingAndAZeroTimeStepBarsAGivenOne) {
    state.timestep = 0.0;
    // The pointer is not kept. The dialog can know of the clump only because constructing it
    // enters it into the model.
    new Clump(1);
    ModelSettingsDialog dialog(state);
    Then([] {
        EXPECT_FALSE(Enabled(112));
        // Press calls the handler directly and so works on a disabled control too. It takes the
        // dialog to density scaling to show that 114 stays barred by the zero time step.
        Press(112);
        EXPECT_FALSE(Enabled(114));
        Press(2);
    });
    EXPECT_FALSE(dialog.Run(nullptr));
}

TEST_F(ModelSettingsDialogTest, AStaticModelOpensWithNeitherTimeStepModeChosen) {
    // Static mode takes precedence over the stored time-step mode, so neither 109 nor 112 shows as
    // chosen.
    state.staticMode = 1;
    state.timestepMode = 2;
    EXPECT_EQ(RunOk([] {
                  EXPECT_EQ(Open().GetInt(111), 1);
                  EXPECT_EQ(Open().GetInt(109), 0);
                  EXPECT_EQ(Open().GetInt(112), 0);
                  // Choosing automatic here changes two things, so two lines follow: static has to
                  // go off before the new mode is set.
                  Press(109);
              }),
              (Lines{{"set max_balls 100", 0}, {"set static off", 0}, {"set dt automatic", 0}}));
}

namespace {

// The plane's dialog: two gravity components, the disk mode and its thickness.
struct PlaneSettingsDialogTest : ModelSettingsDialogTest {
    // With a limit of 200 the ball line stays out of the expected lists.
    PlaneSettingsDialogTest() { state.maxBalls = 200; }
    // The model state is shared, so the thickness goes back to -1.0, the value for disk mode off,
    // before the base clears the rest.
    ~PlaneSettingsDialogTest() override { state.diskThickness = -1.0; }
    Lines RunPlaneOk(std::function<void()> steps) {
        // The 2 selects the plane's form; RunOk leaves it out and gets the one with three
        // components.
        ModelSettingsDialog dialog(state, 2);
        Then(std::move(steps));
        Then([] { Press(1); });
        EXPECT_TRUE(dialog.Run(nullptr));
        return Posted();
    }
};

} // namespace

TEST_F(PlaneSettingsDialogTest, OkQueuesThePlanesGravityAndDiskLines) {
    struct Case {
        const char *what;
        // The model's thickness before the dialog opens; a negative one means that disk mode is
        // off.
        double thickness;
        std::function<void()> steps;
        Lines expected;
    };
    const Case cases[] = {
        {"nothing changed", -1.0, [] {}, {}},
        {"two gravity components", -1.0, [] { Type(102, "-10"); }, {{"set gravity (0,-10)", 0}}},
        {"disk mode checked at the shown thickness of 1",
         -1.0,
         [] {
             // With the mode off the field shows 1, not -1, and stays disabled until box 104 is
             // checked. Left at 1 it gives "set disk on"; the next case types 2 and gets "set disk
             // 2".
             EXPECT_EQ(Text(105), "1");
             EXPECT_FALSE(Enabled(105));
             Press(104);
             EXPECT_TRUE(Enabled(105));
         },
         {{"set disk on", 0}}},
        {"disk mode checked at another thickness",
         -1.0,
         [] {
             Press(104);
             Type(105, "2");
         },
         {{"set disk 2", 0}}},
        {"the thickness changed", 1.0, [] { Type(105, "2"); }, {{"set disk 2", 0}}},
        {"the thickness kept", 3.0, [] { EXPECT_EQ(Text(105), "3"); }, {}},
        {"disk mode unchecked", 1.0, [] { Press(104); }, {{"set disk off", 0}}},
        {"a negative thickness shows 0",
         1.0,
         [] {
             // Thickness has a lower limit of 0, so -4 becomes 0. That differs from the model's 1
             // and queues a line.
             Type(105, "-4");
             EXPECT_EQ(Text(105), "0");
         },
         {{"set disk 0", 0}}},
        {"the disk line after the safety factor, before the history interval",
         -1.0,
         [] {
             // Entered as interval, disk, safety factor, but queued as safety factor, disk,
             // interval.
             Type(106, "5");
             Press(104);
             Type(116, "0.5");
         },
         {{"set safety_fac 0.5", 0}, {"set disk on", 0}, {"history nstep 5", 0}}},
    };
    for (const Case &c : cases) {
        // Has to be set before RunPlaneOk, which builds the dialog from the state.
        state.diskThickness = c.thickness;
        EXPECT_EQ(RunPlaneOk(c.steps), c.expected) << c.what;
    }
}

// The plane's dialog shows 100 for a model without a ball limit, and sets a limit only when one is
// typed: OK without changes queues nothing, so that the next "new" keeps its cells.
TEST_F(PlaneSettingsDialogTest, WithoutABallLimitOkQueuesNothingUntilALimitIsTyped) {
    // Replaces the 200 set by the fixture's constructor.
    state.maxBalls = 0;
    EXPECT_EQ(RunPlaneOk([] { EXPECT_EQ(Text(100), "100"); }), Lines{});
    EXPECT_EQ(RunPlaneOk([] { Type(100, "300"); }), (Lines{{"set max_balls 300", 0}}));
}

TEST_F(PlaneSettingsDialogTest, ThePlanesControlsStandWhereSpaceHasItsThirdComponent) {
    ModelSettingsDialog dialog(state, 2);
    Then([&] {
        EXPECT_EQ(Open().Control(103), nullptr);
        const auto &descriptors = dialog.Body().descriptors;
        // Gives kind, left, top and width of the first descriptor with this id. An absent id gives
        // an empty vector, which fails the comparison and names no position.
        const auto at = [&](std::int32_t id) {
            for (const auto &d : descriptors)
                if (d->id == id)
                    return std::vector<int>{d->kind, d->left, d->top, d->right - d->left};
            return std::vector<int>{};
        };
        EXPECT_EQ(at(104), (std::vector<int>{KindCheckBox, 0, 140, 350}));
        // The thickness field is indented by 30 under its box, and both end at the same right
        // edge: 30 + 320 = 0 + 350.
        EXPECT_EQ(at(105), (std::vector<int>{KindLabelledEdit, 30, 160, 320}));
        EXPECT_EQ(Text(100), "200");
        // Disk mode and thickness are both changed, so that the empty queue at the end shows
        // Cancel dropping them.
        Press(104);
        Type(105, "2");
        Press(2);
    });
    EXPECT_FALSE(dialog.Run(nullptr));
    EXPECT_EQ(Posted(), Lines{});
}
