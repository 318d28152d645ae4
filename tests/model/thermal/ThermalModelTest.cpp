/*
 * Checks heat conduction between balls, where each ball is a reservoir and each contact can hold a
 * pipe. ComputeTimestep finds a stable step from the conductances, and Step then moves heat
 * through the active pipes, changes temperatures and radii, loads the bonds and gathers the power
 * statistics. Both use the reservoir's flow member, first for the summed conductance and then for
 * the temperature change, so its meaning depends on which ran last. The other tests cover how
 * pipes are switched on, how records are made for existing balls, and saving and restoring.
 */
#include "model/thermal/ThermalModel.h"

#include "durv/runtime/Symbol.h"
#include "kernel/app/SaveHeader.h"
#include "kernel/core/List.h"
#include "kernel/core/TVRExcept.h"
#include "model/contacts/bonds/ParallelBond.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/TempSaveFile.h"
#include "tests/model/TestWalls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Used for the area of a bond's round cross-section in the expected forces.
constexpr double Pi = std::numbers::pi;

// Every test owns a thermal model made as "config thermal" makes it; the model reset deletes it.
class ThermalModelTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        thermal = new ThermalModel;
    }
    void TearDown() override {
        // The save and restore test sets the first gate to 309, so the gates are set again after
        // each test to keep that value from reaching the next one.
        SetRestoredGates(310, 258);
        ModelFixture::TearDown();
    }

    // A unit ball with density 1000 and specific heat 2.
    static Ball *Reservoir(const Vector3D &centre, uint32_t id, double temperature) {
        // The ball's thermal record exists at once only because a thermal model is already
        // present; balls made without one have to wait for CreateReservoirs.
        Ball *ball = LoneBall(centre, 1.0, id);
        ball->thermal->specificHeat = 2.0;
        ball->thermal->temperature = temperature;
        return ball;
    }
    static Contact *Pipe(Body &first, Body &second, double resistance, bool active = true) {
        Contact *contact = Contact::Link(first, second);
        // Writes the members directly instead of calling SetActive, which would replace the
        // resistance by the mean of the neighbouring pipes.
        contact->Rare().thermalPipe->resistance = resistance;
        contact->Rare().thermalPipe->active = active ? 1 : 0;
        return contact;
    }
    // Two touching unit balls, 100 and 0 degrees, joined by a pipe of resistance 3 (L = 2).
    void MakePair() {
        a = Reservoir({0, 0, 0}, 1, 100.0);
        b = Reservoir({2, 0, 0}, 2, 0.0);
        contact = Pipe(*a, *b, 3.0);
    }
    static Ball *BallWithId(int32_t id) {
        // Looks balls up by id because a restore builds new objects, so pointers from before it
        // are of no use.
        for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball))
            if (ball->id == id)
                return ball;
        return nullptr;
    }
    void Advance(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            // The order matters: Step advances by the timestep found here, and it overwrites the
            // conductance that ComputeTimestep leaves in flow.
            thermal->ComputeTimestep();
            thermal->Step();
        }
    }

    // Deleted by the model reset, not by the test, so after a Clear it has to be set anew before
    // use.
    ThermalModel *thermal = nullptr;
    Ball *a = nullptr;
    Ball *b = nullptr;
    Contact *contact = nullptr;
};

TEST_F(ThermalModelTest, InitialValuesAndRatios) {
    EXPECT_EQ(CurrentThermalModel(), thermal);
    // The four switches start at 1, so their sum is 4.
    EXPECT_EQ(thermal->activeCheck + thermal->activateBond + thermal->activateTouch + thermal->thermalOn, 4);
    EXPECT_EQ(thermal->activationFunction, nullptr);
    EXPECT_EQ(thermal->maxTimestep, 1e20);
    EXPECT_EQ(thermal->safetyFactor, 0.5);
    EXPECT_EQ(thermal->mechSubsteps, 100);
    EXPECT_EQ(thermal->dtInterval, 1);
    // Without a free reservoir the mean power scale is 0: the average and maximum ratios are 1.
    EXPECT_EQ(thermal->Ratio(0), 1.0);
    EXPECT_EQ(thermal->Ratio(2), 1.0);
    thermal->meanUnbalancedPower = 1.0;
    thermal->maxUnbalancedPower = 3.0;
    thermal->meanPowerScale = 4.0;
    thermal->maxLocalRatio = 0.5;
    // With a scale of 4, the mean power 1 gives 0.25 and the maximum 3 gives 0.75. Index 1 is the
    // stored local ratio without a division, and an index past 2 gives 0.
    EXPECT_EQ(thermal->Ratio(0), 0.25);
    EXPECT_EQ(thermal->Ratio(1), 0.5);
    EXPECT_EQ(thermal->Ratio(2), 0.75);
    EXPECT_EQ(thermal->Ratio(3), 0.0);
}

TEST_F(ThermalModelTest, PrepareNeedsSpecificHeatAndRealMass) {
    Ball *ball = Reservoir({0, 0, 0}, 1, 0.0);
    EXPECT_NO_THROW(thermal->Prepare());
    const struct {
        double specificHeat, mass;
        const char *error;
    } cases[] = {{0.0, 1.0, "Reservoir with zero or negative specific heat"},
                 {-1.0, 1.0, "Reservoir with zero or negative specific heat"},
                 {1.0, 0.0, "Reservoir with zero or negative real mass"}};
    for (const auto &c : cases) {
        // Each case sets both values, so that an error can come only from the one the case is
        // about.
        ball->thermal->specificHeat = c.specificHeat;
        ball->Mass() = c.mass;
        // The scaled mass does not count.
        ball->ScaledMass() = 1.0;
        EXPECT_THROW(thermal->Prepare(), TVRExcept) << c.error;
        EXPECT_STREQ(LastErrorText(), c.error);
    }
}

TEST_F(ThermalModelTest, NoActivePipeGivesTheStartValueTimesTheSafetyFactorCapped) {
    MakePair();
    contact->Rare().thermalPipe->active = 0;
    // The search starts from 1e20, and half of that is 5e19. The limit is applied after the safety
    // factor, so a limit of 7 gives 7 and not 3.5.
    const struct { double maxTimestep, expected; } cases[] = {{1e30, 5e19}, {1e20, 5e19}, {7.0, 7.0}};
    for (const auto &c : cases) {
        thermal->maxTimestep = c.maxTimestep;
        thermal->ComputeTimestep();
        EXPECT_EQ(thermal->timestep, c.expected);
    }
}

TEST_F(ThermalModelTest, TimestepFromConductanceMassAndSpecificHeat) {
    MakePair();
    // Conductance 1 / (L R) = 1/6 at both balls: t = c m / (1/6) = 12 m.
    thermal->ComputeTimestep();
    // The specific heat 2 times the mass over 1/6 is 12 masses, and the safety factor halves it.
    EXPECT_DOUBLE_EQ(thermal->timestep, 0.5 * 12.0 * a->Mass());
    EXPECT_DOUBLE_EQ(a->thermal->flow, 1.0 / 6.0);
    // A wall end adds conductance 1 / (r R) to the ball alone.
    auto *floor = new FloorWall(4, false);
    // The length to a wall is the ball's radius, so this pipe adds 1 / (1 x 0.5) = 2 to ball a.
    Pipe(*a, *floor, 0.5);
    thermal->ComputeTimestep();
    // The sum starts from zero on each call; otherwise the 1/6 of the first call would be counted
    // twice.
    EXPECT_DOUBLE_EQ(a->thermal->flow, 1.0 / 6.0 + 2.0);
    EXPECT_DOUBLE_EQ(b->thermal->flow, 1.0 / 6.0);
    // The smallest value of all balls decides. Ball a now conducts more than b at the same mass,
    // so it sets the step.
    EXPECT_DOUBLE_EQ(thermal->timestep, 0.5 * 2.0 * a->Mass() / (1.0 / 6.0 + 2.0));
}

// Equal balls with the safety factor s: each step moves both temperatures by s times the difference,
// so the difference shrinks by (1 - 2 s) and the mean stays.
TEST_F(ThermalModelTest, TemperatureDifferenceShrinksEveryStepAndTheMeanStays) {
    const struct { double safety, factor; } cases[] = {{0.25, 0.5}, {0.5, 0.0}};
    for (const auto &c : cases) {
        // Clear deletes the thermal model along with the balls, so a new model has to exist before
        // MakePair creates records.
        Clear();
        thermal = new ThermalModel;
        thermal->safetyFactor = c.safety;
        MakePair();
        double expected = 100.0;
        for (int n = 1; n <= 5; ++n) {
            Advance();
            // With safety 0.25 the first step moves 25 degrees, from 100 and 0 to 75 and 25, which
            // halves the difference. With 0.5 both balls reach 50 at once and stay there.
            expected *= c.factor;
            const double t1 = a->thermal->temperature, t2 = b->thermal->temperature;
            EXPECT_NEAR(t1 - t2, expected, 1e-12) << c.safety << " step " << n;
            EXPECT_NEAR((t1 + t2) / 2.0, 50.0, 1e-12) << c.safety << " step " << n;
        }
        // Nothing expands here, so mass and conductance stay the same and the five steps are
        // equally long.
        EXPECT_DOUBLE_EQ(thermal->time, 5.0 * thermal->timestep);
    }
}

TEST_F(ThermalModelTest, RadiusGrowsWithTheTemperatureChange) {
    MakePair();
    a->thermal->expansion = 1e-3;
    b->thermal->expansion = 2e-3;
    Advance();
    // Half the difference crosses in one step of safety 0.5: -50 and +50 degrees.
    EXPECT_DOUBLE_EQ(a->thermal->flow, -50.0);
    // The radius is multiplied by 1 + expansion x change: 1 - 0.001 x 50 for a and 1 + 0.002 x 50
    // for b.
    EXPECT_DOUBLE_EQ(a->Radius(), 1.0 - 0.05);
    EXPECT_DOUBLE_EQ(b->Radius(), 1.0 + 0.1);
}

TEST_F(ThermalModelTest, FixedTemperaturePassesHeatButStaysOutOfTheStatistics) {
    MakePair();
    // A fixed ball keeps its temperature and so its radius, even with an expansion coefficient
    // set, but still acts as a heat source for its neighbours.
    a->thermal->fixed = 1;
    a->thermal->expansion = 1e-3;
    Advance();
    EXPECT_EQ(a->thermal->temperature, 100.0);
    EXPECT_EQ(a->Radius(), 1.0);
    EXPECT_DOUBLE_EQ(b->thermal->temperature, 50.0);
    // The power 100 / 6 reaches b alone among the free reservoirs.
    const double q = 100.0 / 6.0;
    EXPECT_DOUBLE_EQ(thermal->maxUnbalancedPower, q);
    EXPECT_DOUBLE_EQ(thermal->meanUnbalancedPower, q);
    EXPECT_DOUBLE_EQ(thermal->meanPowerScale, q);
    // All the power that passes through b stays in it, so its net power equals its power scale and
    // the ratio is 1.
    EXPECT_DOUBLE_EQ(thermal->maxLocalRatio, 1.0);
    b->thermal->fixed = 1;
    Advance();
    // With no free reservoir left the statistics drop back to 0 instead of keeping the last step's
    // values, and Ratio then gives 1 rather than dividing by zero.
    EXPECT_EQ(thermal->maxUnbalancedPower + thermal->meanPowerScale + thermal->maxLocalRatio, 0.0);
    EXPECT_EQ(thermal->Ratio(2), 1.0);
}

TEST_F(ThermalModelTest, SourcesAndPowerScalesMakeTheLocalRatio) {
    MakePair();
    // Equal temperatures stop the flow through the pipe, so the sources alone make up the net
    // power.
    b->thermal->temperature = 100.0;
    a->thermal->source = 4.0;
    b->thermal->source = -1e-15;
    EXPECT_DOUBLE_EQ(b->thermal->NetPower(*b), -1e-15);
    Advance();
    // No flow through the pipe; b's power scale is below the threshold, so its local ratio is 0.
    EXPECT_EQ(thermal->maxUnbalancedPower, 4.0);
    EXPECT_EQ(thermal->maxLocalRatio, 1.0);
    // The mean is taken over both free balls, including the one whose scale is too small for a
    // local ratio.
    EXPECT_DOUBLE_EQ(thermal->meanUnbalancedPower, (4.0 + 1e-15) / 2.0);
}

TEST_F(ThermalModelTest, PowerNeedsAResistanceAndADifferenceAboveTheThreshold) {
    MakePair();
    auto *floor = new FloorWall(4, false);
    floor->temperature = 40.0;
    Contact *wall = Pipe(*b, *floor, 2.0);
    const struct {
        double resistance, t1;
        double expected;
    } cases[] = {{3.0, 100.0, 100.0 / 6.0}, {0.0, 100.0, 0.0},   {-1.0, 100.0, 0.0},
                 {3.0, 5e-15, 0.0},         {3.0, 6e-14, 1e-14}, {3.0, -6.0, -1.0}};
    for (const auto &c : cases) {
        contact->Rare().thermalPipe->resistance = c.resistance;
        a->thermal->temperature = c.t1;
        // The narrow margin tests the threshold: a difference of 5e-15 over a length of 2 and a
        // resistance of 3 would give about 8e-16, which must come out as 0, while 6e-14 has to
        // pass as 1e-14.
        EXPECT_NEAR(contact->Rare().thermalPipe->Power(*contact), c.expected, 1e-28)
            << c.resistance << " " << c.t1;
    }
    // A wall end gives its temperature; the pipe is one ball radius long.
    EXPECT_DOUBLE_EQ(CentreDistance(*wall), 1.0);
    // Power counts as positive from the first end to the second. Ball b at 0 is the first end and
    // the wall has 40, so the result is -20.
    EXPECT_DOUBLE_EQ(wall->Rare().thermalPipe->Power(*wall), (0.0 - 40.0) / 2.0);
    // Net power of b: its source, plus what arrives from a, less what leaves to the wall.
    contact->Rare().thermalPipe->resistance = 3.0;
    a->thermal->temperature = 60.0;
    b->thermal->source = 1.0;
    // Ball b is the second end of the pipe from a and gains 60 / 6 = 10. It is the first end of
    // the wall pipe, whose -20 is subtracted and so adds 20.
    EXPECT_DOUBLE_EQ(b->thermal->NetPower(*b), 1.0 + 10.0 + 20.0);
    wall->Rare().thermalPipe->active = 0;
    // An inactive pipe drops out of the sum, which leaves the source 1 and the 10 from a.
    EXPECT_DOUBLE_EQ(b->thermal->NetPower(*b), 11.0);
}

TEST_F(ThermalModelTest, ActivePipesNeedASetPositiveResistance) {
    MakePair();
    // A resistance of exactly -1 marks one that was never set and has its own message; 0 and other
    // negative values share the second message.
    const struct {
        double resistance;
        const char *error;
    } cases[] = {{-1.0, "Active pipe with resistance not set"},
                 {0.0, "Active pipe w/ zero or negative resistance"},
                 {-2.0, "Active pipe w/ zero or negative resistance"}};
    for (const auto &c : cases) {
        contact->Rare().thermalPipe->resistance = c.resistance;
        EXPECT_THROW(thermal->Step(), TVRExcept);
        EXPECT_STREQ(LastErrorText(), c.error);
        // The resistances are checked before any temperature changes, so a refused step leaves the
        // state as it was.
        EXPECT_EQ(a->thermal->temperature, 100.0);
    }
    // An inactive pipe is not checked.
    thermal->activeCheck = 0;
    // The balls touch, so UpdatePipeActivation would switch this pipe on again; with the check
    // off, the flag set here stays.
    contact->Rare().thermalPipe->active = 0;
    EXPECT_NO_THROW(thermal->Step());
}

TEST_F(ThermalModelTest, ActivationByBondTouchOrNeither) {
    MakePair();
    // The centres of b and this ball are 3 apart with radii of 1, which leaves a gap of 1, so
    // touching alone cannot switch the pipe on.
    Ball *far = Reservoir({5, 0, 0}, 3, 0.0);
    Contact *apart = Pipe(*b, *far, 3.0, false);
    thermal->UpdatePipeActivation();
    EXPECT_EQ(contact->Rare().thermalPipe->active, 1);
    EXPECT_EQ(apart->Rare().thermalPipe->active, 0);
    // A bond is enough to carry heat across the gap, because either condition alone switches a
    // pipe on.
    apart->Bonded() = 1;
    thermal->UpdatePipeActivation();
    EXPECT_EQ(apart->Rare().thermalPipe->active, 1);
    thermal->activateBond = 0;
    thermal->activateTouch = 0;
    thermal->UpdatePipeActivation();
    // With both conditions off, the update also switches off pipes that were active, so a flag
    // does not outlive its reason.
    EXPECT_EQ(contact->Rare().thermalPipe->active + apart->Rare().thermalPipe->active, 0);
    // With the check off the flags stay as they are.
    contact->Rare().thermalPipe->active = 1;
    thermal->activeCheck = 0;
    thermal->UpdatePipeActivation();
    EXPECT_EQ(contact->Rare().thermalPipe->active, 1);
}

TEST_F(ThermalModelTest, SwitchedOnPipeTakesTheMeanResistanceAtBothEnds) {
    Ball *centre = Reservoir({0, 0, 0}, 1, 0.0);
    Ball *left = Reservoir({-2, 0, 0}, 2, 0.0);
    Ball *right = Reservoir({2, 0, 0}, 3, 0.0);
    Ball *beyond = Reservoir({4, 0, 0}, 4, 0.0);
    Ball *above = Reservoir({0, 2, 0}, 5, 0.0);
    // Each end of the joining contact has one pipe that counts, 2 at centre and 4 at right, so the
    // mean is 3. Taking in the 100 or the -1 would shift it.
    Pipe(*centre, *left, 2.0);
    Pipe(*beyond, *right, 4.0);
    // Neither an inactive pipe nor an active one without a resistance counts.
    Pipe(*centre, *above, 100.0, false);
    Pipe(*above, *right, -1.0);
    Contact *joining = Pipe(*centre, *right, -1.0, false);
    joining->Rare().thermalPipe->SetActive(true, *joining);
    EXPECT_EQ(joining->Rare().thermalPipe->active, 1);
    EXPECT_DOUBLE_EQ(joining->Rare().thermalPipe->resistance, 3.0);
    // Already active: the resistance stays.
    joining->Rare().thermalPipe->resistance = 7.0;
    joining->Rare().thermalPipe->SetActive(true, *joining);
    // The mean is taken only at the change from off to on. Without that rule the value would fall
    // back to 3 on each update.
    EXPECT_EQ(joining->Rare().thermalPipe->resistance, 7.0);
    // Without neighbours it stays as it was.
    Contact *alone = Pipe(*Reservoir({9, 0, 0}, 6, 0.0), *Reservoir({11, 0, 0}, 7, 0.0), 5.0, false);
    // Both balls have no other contact, so there is nothing to average and no division by a count
    // of zero.
    alone->Rare().thermalPipe->SetActive(true, *alone);
    EXPECT_EQ(alone->Rare().thermalPipe->resistance, 5.0);
}

// The bond's normal force grows by kn A L (dT1 + dT2) (a1 + a2) / 4, with A from the radii after the
// expansion: here dT = -50 and +50, so only the coefficients' difference from zero matters through
// the sum of the changes; a fixed first ball makes it one-sided.
TEST_F(ThermalModelTest, BondsTakeTheThermalExpansionOfTheStep) {
    MakePair();
    a->thermal->fixed = 1;
    a->thermal->expansion = 1e-3;
    // The fixed ball stays at its temperature, but its coefficient still counts in the bond's
    // mean: 1e-3 + 3e-3 gives the 4e-3 below.
    b->thermal->expansion = 3e-3;
    auto *bond = new ParallelBond(contact, true);
    bond->kn = 1e9;
    bond->radiusMultiplier = 0.25;
    Advance();
    const double change = b->thermal->flow;
    EXPECT_DOUBLE_EQ(change, 50.0);
    // 1 + 0.003 x 50 = 1.15, but the bond's radius follows the smaller ball, which is still a with
    // 1.
    EXPECT_DOUBLE_EQ(b->Radius(), 1.15);
    const double area = Pi * std::pow(0.25 * std::min(a->Radius(), b->Radius()), 2);
    // The area is pi x 0.25 squared, about 0.196, and the centres are 2 apart, so the force is 1e9
    // x 0.196 x 2 x 50 x 0.004 / 4, about 1.96e7.
    EXPECT_NEAR(bond->normalForce, 1e9 * area * 2.0 * change * 4e-3 / 4.0, 1e-3);
}

TEST_F(ThermalModelTest, PendingIncrementsStayAndExpandTheBonds) {
    MakePair();
    a->thermal->expansion = 1e-3;
    // An increment is a temperature change given from outside; it is applied without a timestep
    // and without any heat flow.
    a->thermal->increment = 10.0;
    auto *bond = new ParallelBond(contact, true);
    bond->kn = 1e6;
    bond->radiusMultiplier = 1.0;
    thermal->ApplyPendingIncrements();
    EXPECT_EQ(a->thermal->temperature, 110.0);
    EXPECT_DOUBLE_EQ(a->Radius(), 1.01);
    // The increment is not cleared, so a second call would find it again; lastIncrement records
    // what this call applied.
    EXPECT_EQ(a->thermal->increment, 10.0);
    EXPECT_EQ(a->thermal->lastIncrement, 10.0);
    EXPECT_EQ(b->thermal->lastIncrement, 0.0);
    // Ball b has neither a change nor a coefficient, so the force is 1e6 x pi x 2 x 10 x 0.001 /
    // 4, about 15708.
    EXPECT_NEAR(bond->normalForce, 1e6 * Pi * 2.0 * 10.0 * 1e-3 / 4.0, 1e-9);
}

TEST_F(ThermalModelTest, CreationCountsAndSettingsRoundTrip) {
    // Balls and contacts made before the model get their records from it.
    Clear();
    // No thermal model exists after the Clear, so these balls and their contact start without
    // records, and the new model counts none.
    Ball *first = LoneBall({0, 0, 0}, 1.0, 1);
    Ball *second = LoneBall({2, 0, 0}, 1.0, 2);
    Contact::Link(*first, *second);
    ModelState::Instance().pipeResistance = 8.0;
    thermal = new ThermalModel;
    EXPECT_EQ(thermal->CountReservoirs(), 0);
    thermal->CreateReservoirs();
    thermal->CreatePipes();
    EXPECT_EQ(thermal->CountReservoirs(), 2);
    EXPECT_EQ(thermal->CountPipes(), 1);
    // New pipes take the resistance from the model state and start inactive; the update below
    // switches this one on because the balls touch.
    EXPECT_EQ(thermal->CountActivePipes(), 0);
    EXPECT_EQ(first->contacts->Rare().thermalPipe->resistance, 8.0);
    thermal->UpdatePipeActivation();
    EXPECT_EQ(thermal->CountActivePipes(), 1);

    // The settings are moved away from their initial values, so that a member left out of Save or
    // Restore shows up as a difference.
    thermal->activateTouch = 0;
    thermal->thermalOn = 0;
    thermal->maxTimestep = 4.5;
    thermal->mechSubsteps = 7;
    thermal->dtInterval = 3;
    thermal->time = 12.0;
    thermal->maxLocalRatio = 0.125;
    Symbol *function = Durv::LookupSymbol("f_pipe", 6, true);
    thermal->activationFunction = function;
    TempSaveFile file("thermal_model.bin");
    {
        // The writer lives in a block of its own, so it is gone before the size is read and the
        // file is opened again.
        auto out = file.Writer();
        thermal->Save(*out);
    }
    EXPECT_EQ(file.Size(), 77u + 4u + 6u);
    Clear();
    thermal = new ThermalModel;
    auto in = file.Reader();
    thermal->Restore(*in);
    // Restore cannot yet resolve the function; it leaves the pointer null, and Relink finds the
    // symbol once everything is loaded.
    EXPECT_EQ(thermal->activationFunction, nullptr);
    thermal->Relink();
    EXPECT_EQ(thermal->activationFunction, function);
    EXPECT_EQ(thermal->activateTouch, 0);
    EXPECT_EQ(thermal->thermalOn, 0);
    EXPECT_EQ(thermal->maxTimestep, 4.5);
    EXPECT_EQ(thermal->mechSubsteps, 7);
    EXPECT_EQ(thermal->dtInterval, 3);
    EXPECT_EQ(thermal->time, 12.0);
    EXPECT_EQ(thermal->maxLocalRatio, 0.125);
}

TEST_F(ThermalModelTest, SaveRestoreAndContinueEqualsTheUninterruptedRun) {
    MakePair();
    Ball *third = Reservoir({0, 2, 0}, 3, 30.0);
    Pipe(*a, *third, 1.5);
    a->thermal->expansion = 1e-4;
    third->thermal->source = 2.0;
    thermal->safetyFactor = 0.3;
    // Saves in the middle of a run, when temperatures, radii and the time have all moved from
    // their starting values.
    Advance(3);
    TempSaveFile file("thermal_section.bin");
    {
        // As a save does: the lists numbered first, so that references are written as indices.
        List::NumberAll();
        auto out = file.Writer();
        ModelModule().Save(*out);
        List::FreeIndexTables();
    }
    // The same model runs on after the save and gives the reference, which also requires that
    // saving changes nothing in it.
    Advance(4);
    const std::vector<double> uninterrupted = {a->thermal->temperature, b->thermal->temperature,
                                               third->thermal->temperature, a->Radius(), thermal->time};

    Clear();
    ASSERT_EQ(CurrentThermalModel(), nullptr);
    SetRestoredGates(309, 258);
    {
        ModelModule model;
        auto in = file.Reader();
        // Relink has to follow Restore, because references between objects are turned back into
        // pointers only when all objects exist.
        model.Restore(*in);
        model.Relink();
    }
    // The model from SetUp was deleted by Clear, so the member must point to the restored one
    // before Advance uses it.
    thermal = CurrentThermalModel();
    ASSERT_NE(thermal, nullptr);
    EXPECT_EQ(thermal->safetyFactor, 0.3);
    Advance(4);
    const Ball *restored[3] = {BallWithId(1), BallWithId(2), BallWithId(3)};
    ASSERT_NE(restored[0], nullptr);
    // The vectors are compared exactly, without a margin: a value rounded or left out by the save
    // would grow into a difference over the four steps.
    EXPECT_EQ((std::vector<double>{restored[0]->thermal->temperature, restored[1]->thermal->temperature,
                                   restored[2]->thermal->temperature, restored[0]->Radius(), thermal->time}),
              uninterrupted);
}

} // namespace
