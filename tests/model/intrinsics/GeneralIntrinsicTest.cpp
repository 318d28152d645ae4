/*
 * Reads and assigns the general intrinsics by name and compares the results with the model behind
 * them. IntrinsicCall looks up a name, takes the arguments in a chain and ends in a read or an
 * assignment, while the tests put the expected state straight into ModelState, the object lists or
 * a local ThermalModel. Both sides meet in the same objects, so the setup has to come before the
 * read it explains. Several tests also pin down the answer when there is nothing to read: a null
 * pointer, a zero or an error text.
 */
#include "model/intrinsics/GeneralIntrinsic.h"

#include "model/balls/BallList.h"
#include "model/contacts/Contact.h"
#include "model/cycle/ModelState.h"
#include "model/space/CellSpace.h"
#include "model/thermal/ThermalModel.h"
#include "tests/model/IntrinsicCall.h"
#include "tests/model/TestWalls.h"

namespace {

class GeneralIntrinsicTest : public IntrinsicFixture {
protected:
    // A reference to the one instance, not a copy: a field written here is what the next intrinsic
    // reads, and an assignment through an intrinsic shows up here.
    ModelState &state = ModelState::Instance();
};

} // namespace

TEST_F(GeneralIntrinsicTest, GravityByNameAndByComponent) {
    state.gravity = Vector3D(1, 2, -9.81);
    // The component index counts from 1, so 3 picks z, which is -9.81, and 0 further down is
    // already out of range.
    EXPECT_EQ(IntrinsicCall("grav").Int(3).Real(), -9.81);
    EXPECT_EQ(IntrinsicCall("gravy").Real(), 2.0);
    IntrinsicCall("grav").Int(1).Set(0.5);
    EXPECT_EQ(state.gravity.x, 0.5);
    EXPECT_EQ(state.gravity.y, 2.0);
    EXPECT_EQ(state.gravity.z, -9.81);
    // An integer assigned to a real value is converted, so z becomes -1.0.
    IntrinsicCall("gravz").SetInt(-1);
    EXPECT_EQ(state.gravity.z, -1.0);
    EXPECT_EQ(ErrorOf([&] { IntrinsicCall("grav").Int(0).Get(); }), "Integer out of range");
}

TEST_F(GeneralIntrinsicTest, ModelWideValues) {
    state.stepCount = 42;
    state.time = 1.25;
    state.timestep = 1e-4;
    state.contactCount = 3;
    EXPECT_EQ(IntrinsicCall("cycle").Integer(), 42);
    EXPECT_EQ(IntrinsicCall("step").Integer(), 42);
    EXPECT_EQ(IntrinsicCall("ccount").Integer(), 3);
    EXPECT_EQ(IntrinsicCall("time").Real(), 1.25);
    EXPECT_EQ(IntrinsicCall("tdel").Real(), 1e-4);
    IntrinsicCall("local_damp").Set(0.1);
    IntrinsicCall("safety_fac").Set(0.5);
    IntrinsicCall("given_tdel").Set(2e-5);
    EXPECT_EQ(state.localDamping, 0.1);
    EXPECT_EQ(state.safetyFactor, 0.5);
    EXPECT_EQ(state.givenTimestep, 2e-5);
    // A nonzero integer is stored as 1, not as given: 7 reads back as 1 from the field.
    IntrinsicCall("th_mflag").SetInt(7);
    EXPECT_EQ(state.mechanicalOn, 1);
    IntrinsicCall("th_mflag").SetInt(0);
    EXPECT_EQ(IntrinsicCall("th_mflag").Integer(), 0) << "the mechanical flag works without a thermal model";
}

TEST_F(GeneralIntrinsicTest, ListHeadsAndLookUps) {
    // With an empty list the result still has the pointer type; its address is null and goes with
    // kind code 0.
    EXPECT_EQ(IntrinsicCall("ball_head").Get().type, DurvValue::TypePointer);
    EXPECT_EQ(IntrinsicCall("ball_head").Address(0), nullptr);
    Ball *older = MakeBall(0, 0, 0, 3);
    Ball *newer = MakeBall(2, 0, 0, 9);
    Contact *contact = Contact::Link(*newer, *older);
    // New balls go to the head of the list, so the ball made last is the head although its id
    // plays no part in that.
    EXPECT_EQ(IntrinsicCall("ball_head").Address(BallKind), newer);
    EXPECT_EQ(IntrinsicCall("contact_head").Address(ContactKindCode), contact);
    EXPECT_EQ(IntrinsicCall("max_bid").Integer(), 9);
    EXPECT_EQ(IntrinsicCall("find_ball").Int(3).Address(BallKind), older);
    EXPECT_EQ(IntrinsicCall("find_ball").Int(4).Address(0), nullptr) << "no ball with the id: null";
    EXPECT_EQ(ErrorOf([&] { IntrinsicCall("find_ball").Int(0).Get(); }), "Integer out of range");
    Wall *wall = new FloorWall(4, false);
    // max_wid below reads the highestId kept by the list, which the test sets by hand to match the
    // wall's id.
    WallList::Instance().highestId = 4;
    EXPECT_EQ(IntrinsicCall("wall_head").Address(WallKind), wall);
    EXPECT_EQ(IntrinsicCall("find_wall").Int(4).Address(WallKind), wall);
    EXPECT_EQ(IntrinsicCall("find_wall").Int(1).Address(0), nullptr);
    EXPECT_EQ(IntrinsicCall("max_wid").Integer(), 4);
    EXPECT_EQ(IntrinsicCall("maddr").Int(1).Address(0), nullptr);
    EXPECT_EQ(IntrinsicCall("clump_head").Address(0), nullptr);
    EXPECT_EQ(IntrinsicCall("max_clid").Integer(), 0);
}

TEST_F(GeneralIntrinsicTest, NearestBallKeepsTheFirstOfEqualDistances) {
    EXPECT_EQ(IntrinsicCall("ball_near3").Float(0).Float(0).Float(0).Address(0), nullptr);
    Ball *left = MakeBall(-1, 0, 0, 1);
    Ball *right = MakeBall(1, 0, 0, 2);
    // From x = 0.9 the right ball is 0.1 away and the left one 1.9. Integers are accepted where
    // coordinates are expected.
    EXPECT_EQ(IntrinsicCall("ball_near3").Float(0.9).Int(0).Int(0).Address(BallKind), right);
    // From the origin both balls are 1 away. The right one was made last and is met first, and an
    // equal distance does not replace it.
    EXPECT_EQ(IntrinsicCall("ball_near3").Int(0).Int(0).Int(0).Address(BallKind), right)
        << "the list runs from the newest ball";
    (void)left;
}

TEST_F(GeneralIntrinsicTest, StrainEnergyIsRecomputedOnEachRead) {
    Contact *contact = Contact::Link(*MakeBall(0, 0, 0, 1), *MakeBall(1, 0, 0, 2));
    contact->SetKn(2);
    // The energy is the force squared over twice the stiffness: 4 * 4 / (2 * 2) = 4, and with the
    // force halved 2 * 2 / (2 * 2) = 1.
    contact->NormalForce() = 4;
    EXPECT_EQ(IntrinsicCall("e_strain").Real(), 4.0);
    contact->NormalForce() = 2;
    EXPECT_EQ(IntrinsicCall("e_strain").Real(), 1.0);
    EXPECT_EQ(IntrinsicCall("e_bond").Real(), 0.0);
}

TEST_F(GeneralIntrinsicTest, PreCycleComputesATimestepAndRestoresTheFlag) {
    MakeBall(0, 0, 0, 1);
    state.dtDue = 0;
    // The intrinsic computes the timestep even though dtDue is 0, and puts dtDue back to 0
    // afterwards.
    EXPECT_EQ(IntrinsicCall("pre_cycle").Integer(), 0);
    EXPECT_EQ(state.timestep, state.defaultTimestep) << "the step was computed although it was not due";
    EXPECT_EQ(state.dtDue, 0);
    new Ball(Vector3D(5, 0, 0), 0.5, 2, 0, 0, 0.0);
    EXPECT_EQ(ErrorOf([&] { IntrinsicCall("pre_cycle").Get(); }), "Ball with zero or negative density");
}

TEST_F(GeneralIntrinsicTest, ThermalValuesNeedAThermalModel) {
    EXPECT_EQ(IntrinsicCall("th_time").Real(), 0.0);
    IntrinsicCall("th_time").Set(5.0);
    EXPECT_EQ(IntrinsicCall("th_applydeltemp").Integer(), 0);
    // Constructing the model is enough for the intrinsics to find it; nothing is handed over. The
    // same assignment that was dropped above now reaches its time field.
    ThermalModel thermal;
    EXPECT_EQ(thermal.time, 0.0) << "the assignment without a model went nowhere";
    IntrinsicCall("th_time").Set(5.0);
    IntrinsicCall("th_flag").SetInt(0);
    EXPECT_EQ(IntrinsicCall("th_time").Real(), 5.0);
    EXPECT_EQ(IntrinsicCall("th_dtmax").Real(), 1e20);
    EXPECT_EQ(thermal.thermalOn, 0);
}

TEST_F(GeneralIntrinsicTest, BrickValuesReadZeroWithoutABrickModel) {
    EXPECT_EQ(IntrinsicCall("multi_totBrick").Integer(), 0);
    EXPECT_EQ(IntrinsicCall("multi_BrickData").Int(1).Int(7).Integer(), 0);
    // Assigning without a brick model raises no error.
    IntrinsicCall("multi_FBrickData").Int(1).Int(2).Set(1.0);
    EXPECT_EQ(IntrinsicCall("multi_putCodeInExtra").Int(1).Integer(), 0);
}

TEST_F(GeneralIntrinsicTest, NamedRangesAndPartitions) {
    Ball *ball = MakeBall(0, 0, 0, 1);
    EXPECT_EQ(ErrorOf([&] { IntrinsicCall("inrange").Text("box").Of(ball).Get(); }),
              "Named range box not found");
    EXPECT_EQ(ErrorOf([&] { IntrinsicCall("par_part").Int(0).Get(); }), "Integer out of range")
        << "without a process group there is no partition to read";
}

TEST_F(GeneralIntrinsicTest, CellSpaceDimensions) {
    MakeBall(0, 0, 0, 1);
    MakeBall(3, 2, 1, 2);
    // The grid has to be built from the balls before its dimensions can be read.
    CellSpace::Instance().RemapAll();
    const CellGrid &grid = CellSpace::Instance().Grid();
    // Stops the test on an empty grid, where comparing zeros with zeros would prove nothing.
    ASSERT_GT(grid.nx, 0);
    EXPECT_EQ(IntrinsicCall("cell_xnum").Integer(), grid.nx);
    EXPECT_EQ(IntrinsicCall("cell_znum").Integer(), grid.nz);
    EXPECT_EQ(IntrinsicCall("cell_size").Real(), grid.cellSize);
    EXPECT_EQ(IntrinsicCall("cell_ylow").Real(), grid.low.y);
}
