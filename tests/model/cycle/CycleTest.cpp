/*
 * Runs the real cycle on a model without balls and checks what can be seen from outside: callback
 * points, notifier firings, time, printed summaries, key stops and solve limits. RunCycles works
 * on the ModelState singleton, so the fixture resets it before each test, and the tests read their
 * results back from it. A fake terminal supplies keys and collects output, while a recorder
 * defined here receives the callback points. The last tests call CheckSolveLimits directly with
 * hand-set state.
 */
#include "model/cycle/Cycle.h"

#include "kernel/console/Console.h"
#include "kernel/core/Notifier.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/BallList.h"
#include "model/cycle/CycleServices.h"
#include "model/cycle/ModelState.h"
#include "model/walls/WallList.h"
#include "model/walls/old/OldWall.h"
#include "tests/kernel/FakeTerminal.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Filled by RunCallbackPoint, which is a free function and so needs a global to write to; SetUp
// empties it.
std::vector<int> callbackPoints;

// Hears the cycle notifier: the step counter at each firing.
class StepRecorder : public Listener {
public:
    void OnNotify(Notifier &, int32_t, int32_t code, void *) override { steps.push_back(code); }
    std::vector<int32_t> steps;
};

// A terminal whose key arrives after a number of key tests.
class KeyAfterTests : public FakeTerminal {
public:
    // The key appears during the call that brings the count to zero, so that same call can already
    // see it. With 5 tests, four calls find no key and the fifth does. The count then stays at
    // zero, so the key is queued once.
    KeyAfterTests(int key, int tests) : key_(key), remaining_(tests) {}
    bool KeyPressed(int key) override {
        if (remaining_ > 0 && --remaining_ == 0)
            keys.push_back(key_);
        return FakeTerminal::KeyPressed(key);
    }

private:
    int key_;
    int remaining_;
};

class CycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModelState::Instance().Reset();
        callbackPoints.clear();
    }
    // Declared before the console, which takes its address: members are built in this order and
    // destroyed in reverse.
    FakeTerminal terminal;
    Console console{&terminal};
};

} // namespace

// The cycle's callback points, recorded in place of the DURV and user-code callbacks.
void RunCallbackPoint(int point) { callbackPoints.push_back(point); }

TEST_F(CycleTest, EverySubstepRunsTheCallbackPointsInOrder) {
    RunCycles(3, console, nullptr);
    EXPECT_EQ(callbackPoints, (std::vector<int>{12, 0, 1, 2, 3, 12, 0, 1, 2, 3, 12, 0, 1, 2, 3}));
}

TEST_F(CycleTest, CycleNotifierFiresAtTheFirstStepAndEveryPlotInterval) {
    StepRecorder recorder;
    ModelState &state = ModelState::Instance();
    state.cycleNotifier.Subscribe(recorder, 0);
    RunCycles(50, console, nullptr);
    // The code passed is the counter before the step is added, hence 0 first. The second run
    // starts at 50 and fires there although 50 is no multiple of 20, because the first step of a
    // run fires regardless of the interval.
    EXPECT_EQ(recorder.steps, (std::vector<int32_t>{0, 20, 40}));
    recorder.steps.clear();
    RunCycles(5, console, nullptr);
    EXPECT_EQ(recorder.steps, (std::vector<int32_t>{50}));
    EXPECT_EQ(state.stepCount, 55);
}

TEST_F(CycleTest, ModelNotifiersFireWithTheCycleNotifierAndOnceMoreAtTheEnd) {
    StepRecorder balls;
    StepRecorder velocities;
    SubscribeBallsChanged(balls, 0);
    SubscribeBallVelocities(velocities, 0);
    RunCycles(50, console, nullptr);
    // Three firings at steps 0, 20 and 40, plus the one at the end.
    EXPECT_EQ(balls.steps.size(), 4u);
    EXPECT_EQ(velocities.steps.size(), 4u);
}

TEST_F(CycleTest, ModelNotifiersFireBallsThenOldWallsThenWalls) {
    // Each listener writes its datum: the order of the model's notifiers at one firing.
    struct OrderRecorder : Listener {
        void OnNotify(Notifier &, int32_t datum, int32_t, void *) override { order.push_back(datum); }
        std::vector<int32_t> order;
    } recorder;
    // One listener is subscribed seven times; the datum given here comes back in OnNotify and
    // tells the notifiers apart.
    SubscribeBallsChanged(recorder, 1);
    SubscribeBallVelocities(recorder, 2);
    SubscribeBallDisplacements(recorder, 3);
    SubscribeOldWallsChanged(recorder, 4);
    SubscribeOldWallVelocities(recorder, 5);
    SubscribeWallsChanged(recorder, 6);
    SubscribeWallVelocities(recorder, 7);
    FireModelChangeNotifiers();
    EXPECT_EQ(recorder.order, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(CycleTest, TimeAdvancesByTheDefaultStepWhenNothingIsStiff) {
    ModelState &state = ModelState::Instance();
    state.defaultTimestep = 1e-3;
    RunCycles(10, console, nullptr);
    EXPECT_EQ(state.timestep, 1e-3);
    // The time is a sum of ten steps and may carry rounding, whereas the timestep is compared
    // exactly.
    EXPECT_NEAR(state.time, 1e-2, 1e-15);
    state.staticMode = 1;
    RunCycles(1, console, nullptr);
    EXPECT_EQ(state.timestep, 1.0);
}

TEST_F(CycleTest, ZeroStepsPrintTheSummariesAndChangeNothing) {
    RunCycles(0, console, nullptr);
    EXPECT_EQ(ModelState::Instance().stepCount, 0);
    EXPECT_EQ(ModelState::Instance().time, 0.0);
    EXPECT_NE(terminal.output.find("   ending cycle:        0"), std::string::npos);
    EXPECT_TRUE(callbackPoints.empty());
    EXPECT_EQ(IdleFlag(), 1);
}

TEST_F(CycleTest, SpaceStopsQuietlyAndSetsIdle) {
    KeyAfterTests spaced(' ', 5);
    Console keyed(&spaced);
    EXPECT_NO_THROW(RunCycles(100, keyed, nullptr));
    EXPECT_EQ(IdleFlag(), 1);
    // Steps one and two use up four key questions. The fifth, which brings the key, falls in the
    // third test, and that step is still counted.
    EXPECT_EQ(ModelState::Instance().stepCount, 3) << "two key questions per test without a key";
}

TEST_F(CycleTest, EscapeStopsWithAnInterruptAndLeavesIdleClear) {
    KeyAfterTests escaped(27, 5);
    Console keyed(&escaped);
    // The ending summary is already printed when the interrupt reaches the caller. Unlike a stop
    // by space, the idle flag stays at 0.
    EXPECT_THROW(RunCycles(100, keyed, nullptr), ESCInterrupt);
    EXPECT_EQ(IdleFlag(), 0);
    EXPECT_NE(escaped.output.find("   ending cycle:        3"), std::string::npos);
}

TEST_F(CycleTest, ModesOffTakesNoStep) {
    ModelState::Instance().mechanicalOn = 0;
    EXPECT_THROW(RunCycles(5, console, nullptr), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Both thermal and mechanical modes are off, no step taken");
    // The refusal comes before any summary is printed.
    EXPECT_EQ(terminal.output, "");
    EXPECT_EQ(ModelState::Instance().stepCount, 0);
}

TEST_F(CycleTest, StepLimitIsNeverTestedAtTheFirstStep) {
    for (int32_t limit : {0, 100}) {
        ModelState::Instance().Reset();
        SolveLimits limits;
        limits.steps = limit;
        RunCycles(10000000, console, &limits);
        // A run stops at the first count above the limit: 101 for a limit of 100. For a limit of 0
        // the count 1 would already do, but the first step is not tested, so the run ends at 2.
        EXPECT_EQ(ModelState::Instance().stepCount, limit + 1 + (limit == 0 ? 1 : 0));
    }
}

TEST_F(CycleTest, LimitTestsInOrderWithExactTexts) {
    ModelState &state = ModelState::Instance();
    String message;
    bool ratioMet = true;
    SolveLimits limits;
    state.stepCount = 10;
    limits.steps = 9;
    EXPECT_TRUE(CheckSolveLimits(limits, message, MechanicalMode, ratioMet));
    EXPECT_STREQ(message.Text(), "SOLVE step LIMIT of 9 steps EXCEEDED");
    EXPECT_FALSE(ratioMet);

    // A negative limit is switched off; otherwise the counter of 10 would still exceed it.
    limits.steps = -1;
    limits.time = 0.5;
    state.time = 0.75;
    EXPECT_TRUE(CheckSolveLimits(limits, message, MechanicalMode, ratioMet));
    EXPECT_STREQ(message.Text(), "SOLVE mech. time LIMIT EXCEEDED, time: 0.75");

    limits.time = -1;
    state.meanUnbalanced = 1;
    state.meanContactForce = 3;
    state.maxUnbalanced = 1;
    state.maxContactForce = 1;
    // The average ratio is 1 / 3, below 0.5. For ratios, EXCEEDED means that the value has dropped
    // under its limit, and only such a stop sets ratioMet.
    limits.average = 0.5;
    EXPECT_TRUE(CheckSolveLimits(limits, message, MechanicalMode, ratioMet));
    EXPECT_STREQ(message.Text(), "SOLVE mech. {average} LIMIT EXCEEDED, avg-ratio: 0.333333");
    EXPECT_TRUE(ratioMet);

    limits.ratioGiven = true;
    state.solveRatioMode = 1;
    state.maxLocalRatio = 2e-6;
    EXPECT_TRUE(CheckSolveLimits(limits, message, MechanicalMode, ratioMet));
    EXPECT_STREQ(message.Text(), "SOLVE mech. ratio LIMIT EXCEEDED, ratio: 2e-06");

    state.maxLocalRatio = 1;
    // The average of 1 / 3 is still under 0.5, yet nothing stops the run: a given ratio takes the
    // place of the average test.
    EXPECT_FALSE(CheckSolveLimits(limits, message, MechanicalMode, ratioMet)) << "average is not tested";
    EXPECT_FALSE(ratioMet);
}

TEST_F(CycleTest, ClockLimitCountsWholeMinutes) {
    SolveLimits limits;
    String message;
    bool ratioMet = false;
    limits.clock = 0;
    // Starting two seconds in the past makes the elapsed time exceed zero minutes without a wait.
    limits.startClock = static_cast<int32_t>(CalendarSeconds()) - 2;
    EXPECT_TRUE(CheckSolveLimits(limits, message, MechanicalMode, ratioMet));
    EXPECT_STREQ(message.Text(), "SOLVE clock LIMIT of 0 minutes EXCEEDED");
    limits.clock = 1.9;
    // Index 6 is the first letter after "SOLVE ", so a stop for a reason other than the clock does
    // not fail this check.
    EXPECT_FALSE(CheckSolveLimits(limits, message, MechanicalMode, ratioMet) && message.Text()[6] == 'c');
}
