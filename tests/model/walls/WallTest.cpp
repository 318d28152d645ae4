/*
 * Tests the behaviour that wall types share, mostly through two small test walls, an endless floor
 * and a finite one with an axis. The tests follow a wall through its life: entering the list,
 * moving, being mapped to cells, finding balls, exchanging forces with them, being saved and
 * restored, and leaving. Walls with an id belong to the global list, which the fixture empties, so
 * the tests seldom delete one. The model state is global too, and tests set the timestep,
 * tolerance and mapping switch they depend on.
 */
#include "model/walls/Wall.h"

#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/module/ModelServices.h"
#include "model/space/CellSpace.h"
#include "model/walls/WallList.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/TempSaveFile.h"
#include "tests/model/TestWalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double Kn = 1e6;

class WallTest : public ModelFixture {
protected:
    void SetUp() override {
        RegisterTestWallTypes();
        ClearAll();
        ModelState::Instance().timestep = 1e-3;
    }
    void TearDown() override { ClearAll(); }

    static void ClearAll() {
        // Contacts refer to a ball and a wall, so they are dropped before either.
        ContactList::Instance().Reset();
        ModelFixture::Clear();
        ClearWallList();
        CellSpace::Instance().Clear();
        // The version and build of the file being read are global. Some tests set older ones, and
        // this keeps them from reaching the next test.
        SetRestoredFile(310, 258);
    }

    static Ball *MakeBall(Vector3D centre, double radius = 1.0) {
        auto *ball = new Ball(centre, radius, ++ballIds, 0, 0, 1000.0);
        // A fixed mass, the same for any radius.
        ball->Mass() = 2.0;
        return ball;
    }

    // The contact the wall makes with the ball, with the given stiffness and friction.
    static Contact &Touch(Wall &wall, Ball &ball, double friction = 0.5) {
        // The wall runs its own test first, so the ball must already touch it here or no contact
        // is made.
        wall.CreateContact(ball);
        Contact *contact = FindContact(ball, wall);
        EXPECT_NE(contact, nullptr);
        // Stiffness and friction are put on the contact directly, so the expected forces do not
        // depend on the ball's or the wall's own properties.
        contact->SetKn(Kn);
        contact->SetKs(Kn / 2.0);
        contact->SetFriction(friction);
        return *contact;
    }

    // Counts on through the whole run, so no two balls made here share an id.
    static inline int32_t ballIds = 0;
};

Vector3D RotateAboutX(const Vector3D &v, double angle) {
    const double c = std::cos(angle);
    // A positive angle turns y towards z.
    const double s = std::sin(angle);
    return Vector3D(v.x, c * v.y - s * v.z, s * v.y + c * v.z);
}

// Within the tolerance relative to the larger vector (and absolute below 1).
void ExpectNear(const Vector3D &a, const Vector3D &b, double tolerance) {
    // With forces near 1e4, a tolerance of 1e-9 allows a difference of 1e-5.
    EXPECT_NEAR((a - b).Length(), 0.0, tolerance * std::max({1.0, a.Length(), b.Length()}))
        << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y << "," << b.z << ")";
}

} // namespace

TEST_F(WallTest, ConstructionListsWallsWithAnIdOnly) {
    WallList &list = WallList::Instance();
    list.SetExtraCount(2);
    auto *wall = new FloorWall(4, false);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.First(), wall);
    // Construction does not raise the highest id; whoever makes a wall has to set it.
    EXPECT_EQ(list.highestId, 0u);
    EXPECT_EQ(wall->KindField(), WallKind);
    EXPECT_EQ(wall->edgeCheck, 1);
    EXPECT_EQ(wall->finite, 0);
    EXPECT_EQ(wall->ExtraValues().Count(), 2);
    // Id 0 keeps a wall out of the list, which is why this one may live on the stack.
    FloorWall loose(0, false);
    EXPECT_EQ(list.Count(), 1);
    auto *finite = new TiltedFloorWall(7, false);
    EXPECT_EQ(finite->finite, 1);
    EXPECT_EQ(FindWall(7), finite);
    EXPECT_EQ(FindWall(5), nullptr);
    ClearWallList();
    // Clearing the list also takes back the extra count set at the start.
    EXPECT_EQ(list.extraCount, 0);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(WallTest, ValidateMovesThePositionToTheCentreOfRotation) {
    auto *wall = new FloorWall(1, false);
    wall->rotationCentre = Vector3D(1, 2, 3);
    String message;
    EXPECT_TRUE(wall->Validate(message));
    EXPECT_EQ(wall->Position(), Vector3D(1, 2, 3));
}

TEST_F(WallTest, WithoutSpinAWallMovesByDtTimesItsVelocity) {
    auto *wall = new FloorWall(1, false);
    wall->origin = Vector3D(0.5, 0.25, -1);
    wall->Velocity() = Vector3D(1, -2, 3);
    // Far above the 0.0037 moved in this step, so the move does not report the tolerance as
    // reached.
    ModelState::Instance().tolerance = 1.0;
    EXPECT_FALSE(wall->Move());
    const double dt = ModelState::Instance().timestep;
    EXPECT_EQ(wall->origin, Vector3D(0.5, 0.25, -1) + dt * Vector3D(1, -2, 3));
    // The centre starts at zero and travels with the origin; otherwise a later spin would turn the
    // wall about a point left behind.
    EXPECT_EQ(wall->rotationCentre, dt * Vector3D(1, -2, 3));
    EXPECT_EQ(wall->Position(), wall->rotationCentre);
    // The shift adds up the motion and is what gets compared with the tolerance.
    EXPECT_EQ(wall->MapShift(), dt * Vector3D(1, -2, 3));
}

TEST_F(WallTest, SpinTurnsTheOriginAndReportsTheToleranceReached) {
    auto *wall = new FloorWall(1, false);
    wall->origin = Vector3D(1, 0, 0);
    wall->Spin() = Vector3D(0, 0, 10);
    ModelState::Instance().tolerance = 0.025;
    EXPECT_FALSE(wall->Move());
    EXPECT_NEAR(wall->origin.Length(), 1.0, 1e-12);
    // The rotation grows by dt times the spin, 1e-3 * 10 = 0.01.
    EXPECT_NEAR(wall->rotation.z, 0.01, 1e-15);
    // The origin moves by 0.01 a step: the second step reaches 0.02, the third the tolerance.
    EXPECT_FALSE(wall->Move());
    EXPECT_TRUE(wall->Move());
}

TEST_F(WallTest, FiniteWallTurnsItsAxisAndKeepsTheAngleInATurn) {
    auto *wall = new TiltedFloorWall(1, false);
    wall->SetAxis({0, 0, 1});
    wall->Spin() = Vector3D(0, 0, 4);
    ModelState::Instance().timestep = 1.0;
    ModelState::Instance().tolerance = 100.0;
    wall->Move();
    EXPECT_EQ(wall->axis, Vector3D(0, 0, 1));
    // A spin along the axis cannot turn the axis, so it goes into the axial angle instead: 4 * 1 =
    // 4.
    EXPECT_NEAR(wall->axialAngle, 4.0, 1e-15);
    wall->Move();
    // The second step gives 8, which is past a full turn and is brought back to about 1.717.
    EXPECT_NEAR(wall->axialAngle, 8.0 - 6.283185307179586, 1e-15);
    wall->Spin() = Vector3D(0, 0, -9);
    wall->Move();
    // From 8 - 2 pi the step of -9 leads to -1 - 2 pi, and two whole turns bring it to 2 pi - 1.
    EXPECT_NEAR(wall->axialAngle, 6.283185307179586 - 1.0, 1e-12);

    // An axis turned by a spin across it stays a unit vector; a zero axis stays zero.
    wall->Spin() = Vector3D(0.3, 0, 0);
    ModelState::Instance().timestep = 0.1;
    wall->Move();
    EXPECT_NEAR(wall->axis.Length(), 1.0, 1e-15);
    // Spin about +x turns +z towards -y, here by 0.3 * 0.1 = 0.03.
    EXPECT_LT(wall->axis.y, 0.0);
    wall->axis = Vector3D();
    wall->Move();
    EXPECT_EQ(wall->axis, Vector3D());
}

TEST_F(WallTest, FiniteWallAccumulatesTheMotionOfItsReachPoint) {
    auto *wall = new TiltedFloorWall(1, false);
    wall->SetAxis({1, 0, 0});
    wall->Spin() = Vector3D(0, 0, 1);
    ModelState::Instance().tolerance = 1.0;
    // Reach point origin + 2 x axis: its speed about the centre is 2.
    EXPECT_TRUE(wall->AccumulateMove() == false);
    // Speed 2 over a step of 1e-3, along y because z cross x is y. The origin itself does not
    // move, so without the reach point the turn would go unnoticed.
    EXPECT_NEAR(wall->MapShift().y, 2e-3, 1e-15);
}

TEST_F(WallTest, BoundaryWorkOnlyWithEnergyTrackingAndSumsClearedEitherWay) {
    ModelState &state = ModelState::Instance();
    state.tolerance = 10.0;
    auto *wall = new FloorWall(1, false);
    wall->Velocity() = Vector3D(0, 0, 2);
    for (uint8_t energy : {0, 1}) {
        state.energyOn = energy;
        state.boundaryWork = 0.0;
        for (int step = 0; step < 3; ++step) {
            // Set again in each round because moving the walls clears both sums, with or without
            // energy tracking.
            wall->Force() = Vector3D(0, 0, -5);
            wall->Moment() = Vector3D(1, 1, 1);
            MoveWalls();
            EXPECT_EQ(wall->Force(), Vector3D());
            EXPECT_EQ(wall->Moment(), Vector3D());
        }
        // Force times velocity is -5 * 2 = -10, so a step adds 0.01 and three steps 0.03. The
        // moment adds nothing because the wall has no spin.
        EXPECT_NEAR(state.boundaryWork, energy ? -3 * state.timestep * (-10.0) : 0.0, 1e-15);
    }
}

TEST_F(WallTest, BallPressedIntoTheWallGetsKnTimesTheOverlap) {
    auto *wall = new FloorWall(1, false);
    Ball *ball = MakeBall({0, 0, 0.99});
    Contact &c = Touch(*wall, *ball);
    EXPECT_EQ(c.End1(), ball);
    EXPECT_EQ(c.End2(), wall);
    EXPECT_EQ(c.Rare().wallElementKind, 101);
    wall->ForceDisplacement(c);
    // The ball's centre is 0.99 above the plane with radius 1, so the overlap is 0.01 and the
    // force 1e4.
    EXPECT_NEAR(c.NormalForce(), Kn * 0.01, 1e-9);
    // The ball is pushed up and the wall down by the same amount, although the contact normal
    // itself points from the ball to the wall.
    ExpectNear(ball->Force(), {0, 0, Kn * 0.01}, 1e-9);
    ExpectNear(wall->Force(), {0, 0, -Kn * 0.01}, 1e-9);
    ExpectNear(c.Normal(), {0, 0, -1}, 0.0);
    // The point lies halfway into the overlap: 0.99 - (1 - 0.005) = -0.005.
    ExpectNear(c.Point(), {0, 0, -0.005}, 1e-15);
    EXPECT_EQ(ball->Moment(), Vector3D());
}

TEST_F(WallTest, TouchingWithoutOverlapClearsTheForces) {
    auto *wall = new FloorWall(1, false);
    Ball *ball = MakeBall({0, 0, 1.0});
    Contact &c = Touch(*wall, *ball);
    // Old forces are planted first, so that the zeros below show them being cleared.
    c.NormalForce() = 7.0;
    c.ShearForce() = Vector3D(1, 2, 0);
    wall->ForceDisplacement(c);
    EXPECT_EQ(c.NormalForce(), 0.0);
    EXPECT_EQ(c.ShearForce(), Vector3D());
    EXPECT_EQ(ball->Force(), Vector3D());
}

TEST_F(WallTest, HertzContactActsAsTwiceTheOverlapBetweenSpheres) {
    // The ball comes first: a new ball finds the walls already there, with its law of then.
    Ball *ball = MakeBall({0, 0, 0.995});
    auto *wall = new FloorWall(1, false);
    ball->hertz = 1;
    ball->MakeRare().shearModulus = 1e7;
    ball->MakeRare().poisson = 0.3;
    Contact &c = Touch(*wall, *ball);
    ASSERT_EQ(c.LawKind(), 1);
    // Given by hand, so the expected force does not rest on how the coefficient follows from the
    // ball's shear modulus and Poisson ratio.
    c.MakeRare().hertzNormalCoeff = 4e8;
    wall->ForceDisplacement(c);
    // The overlap 0.005 counts double, 0.01, and 0.01^1.5 = 0.001 gives a force of 4e5. The kn set
    // on the contact plays no part.
    EXPECT_NEAR(c.NormalForce(), 4e8 * std::pow(0.01, 1.5), 1e-6);
}

TEST_F(WallTest, NoFrictionLeavesNoShearForce) {
    auto *wall = new FloorWall(1, false);
    Ball *ball = MakeBall({0, 0, 0.99});
    ball->Velocity() = Vector3D(3, 1, 0);
    Contact &c = Touch(*wall, *ball, 0.0);
    for (int step = 0; step < 3; ++step) {
        wall->ForceDisplacement(c);
        EXPECT_EQ(c.ShearForce(), Vector3D());
    }
    // The ball is not moved between the calls, so each adds the same 1e4 to the wall's sum.
    ExpectNear(wall->Force(), {0, 0, -3 * Kn * 0.01}, 1e-8);
}

TEST_F(WallTest, ABallWithAnImageGivesTheWallHalf) {
    auto *wall = new FloorWall(1, false);
    Ball *ball = MakeBall({0, 0, 0.99});
    Contact &c = Touch(*wall, *ball);
    // Only the presence of the record counts.
    ball->image = reinterpret_cast<BallImage *>(ball);
    wall->ForceDisplacement(c);
    // Taken away before the ball is cleared, since it is not a real image record.
    ball->image = nullptr;
    ExpectNear(ball->Force(), {0, 0, Kn * 0.01}, 1e-9);
    // The ball still gets the full 1e4, and the wall only 5e3.
    ExpectNear(wall->Force(), {0, 0, -Kn * 0.005}, 1e-9);
}

TEST_F(WallTest, FiniteFormInARotatedFrameIsTheRotatedLocalResult) {
    const double angle = 3.141592653589793 / 6.0;
    auto *level = new TiltedFloorWall(1, false);
    level->SetAxis({0, 0, 1});
    // A centre off the contact point makes the wall's spin add a velocity there, so the turned
    // centre is tested as well.
    level->rotationCentre = level->Position() = Vector3D(0.5, 0, 0);
    auto *tilted = new TiltedFloorWall(2, false);
    tilted->origin = Vector3D(10, 10, 10);
    tilted->SetAxis(RotateAboutX({0, 0, 1}, angle));
    tilted->rotationCentre = tilted->Position() = tilted->origin + RotateAboutX({0.5, 0, 0}, angle);
    const Vector3D at(0.1, 0.2, 0.98);
    const Vector3D v(0.4, -0.3, 0.2);
    const Vector3D w(1.0, 2.0, -0.5);
    Ball *a = MakeBall(at);
    a->Velocity() = v;
    a->Spin() = w;
    level->Spin() = Vector3D(0, 0, 0.7);
    // Ball, velocities and spins are turned copies of the level case, so any difference in the
    // results comes from the wall's change of frame.
    Ball *b = MakeBall(tilted->origin + RotateAboutX(at, angle));
    b->Velocity() = RotateAboutX(v, angle);
    b->Spin() = RotateAboutX(w, angle);
    tilted->Spin() = RotateAboutX(level->Spin(), angle);
    Contact &ca = Touch(*level, *a, 0.2);
    Contact &cb = Touch(*tilted, *b, 0.2);
    // Several steps, because from the second one on the shear force carried over has to turn
    // correctly too.
    for (int step = 0; step < 3; ++step) {
        level->ForceDisplacement(ca);
        tilted->ForceDisplacement(cb);
    }
    ExpectNear(b->Force(), RotateAboutX(a->Force(), angle), 1e-9);
    ExpectNear(b->Moment(), RotateAboutX(a->Moment(), angle), 1e-9);
    ExpectNear(tilted->Force(), RotateAboutX(level->Force(), angle), 1e-9);
    ExpectNear(tilted->Moment(), RotateAboutX(level->Moment(), angle), 1e-9);
    ExpectNear(cb.ShearForce(), RotateAboutX(ca.ShearForce(), angle), 1e-9);
    ExpectNear(cb.Normal(), RotateAboutX(ca.Normal(), angle), 1e-12);
    ExpectNear(cb.Point(), tilted->origin + RotateAboutX(ca.Point(), angle), 1e-12);
    EXPECT_NEAR(cb.NormalForce(), ca.NormalForce(), 1e-9);
    // Without some shear the comparison of shear forces above would hold trivially.
    EXPECT_GT(ca.ShearForce().Length(), 0.0);
    // The radial sum is in local coordinates, whose horizontal axes the two frames choose apart.
    EXPECT_NEAR(tilted->radial.z, level->radial.z, 1e-6);
    // Only the length of the horizontal part is the same in both frames; its components are not.
    EXPECT_NEAR(std::hypot(tilted->radial.x, tilted->radial.y), std::hypot(level->radial.x, level->radial.y),
                1e-6);
}

TEST_F(WallTest, AContactWhoseTestFailsIsDroppedUnlessBonded) {
    auto *wall = new FloorWall(1, false);
    Ball *ball = MakeBall({0, 0, 0.99});
    Touch(*wall, *ball);
    // Moves the ball 2 clear of the floor while the contact made before still exists.
    ball->Position() = Vector3D(0, 0, 3);
    Contact *c = FindContact(*ball, *wall);
    c->Bonded() = 1;
    wall->CreateContact(*ball);
    // A bond keeps the very same contact, although the ball no longer touches.
    EXPECT_EQ(FindContact(*ball, *wall), c);
    c->Bonded() = 0;
    wall->CreateContact(*ball);
    EXPECT_EQ(FindContact(*ball, *wall), nullptr);
    EXPECT_EQ(ContactList::Instance().Count(), 0);
}

TEST_F(WallTest, UnmappedWallsTestEveryBall) {
    auto *wall = new FloorWall(1, false);
    MakeBall({0, 0, 0.99});
    MakeBall({3, 0, 0.5});
    MakeBall({0, 0, 4});
    wall->DetectContacts();
    // The first two balls overlap the plane by 0.01 and 0.5, and the third is 3 above it.
    EXPECT_EQ(ContactList::Instance().Count(), 2);
}

TEST_F(WallTest, MappedWallsAreListedInTheCellsTheyCrossAndFindBallsThere) {
    ModelState::Instance().wallsMapped = 1;
    auto *wall = new FloorWall(1, false);
    wall->halfWidth = 2.0;
    // With radius 0.5 this ball hangs 0.49 above the floor, unlike the balls of radius 1 at this
    // height elsewhere.
    MakeBall({0, 0, 0.99}, 0.5);
    MakeBall({1, 1, 3}, 0.5);
    MakeBall({-1.5, 1, 0.4}, 0.5);
    CellSpace &space = CellSpace::Instance();
    space.RemapAll();
    const CellGrid &grid = space.Grid();
    // An empty grid would let the loops below pass without testing anything.
    ASSERT_GT(grid.cellCount, 0);
    int listed = 0;
    for (int32_t cell = 0; cell < grid.cellCount; ++cell) {
        if (!space.Holds(cell, wall))
            continue;
        ++listed;
        // Cells are numbered with x and y first, so the whole quotient is the layer: with 4 by 3
        // cells, number 25 lies in layer 2.
        const int32_t k = cell / (grid.nx * grid.ny);
        const double zLow = grid.low.z + k * grid.cellSize;
        EXPECT_LE(zLow, 0.0);
        // A layer includes its lower face and not its upper one, so a plane on a boundary belongs
        // to the layer above only.
        EXPECT_GT(zLow + grid.cellSize, 0.0);
    }
    EXPECT_GT(listed, 0);
    // Only the third ball touches: 0.4 above the plane with radius 0.5.
    EXPECT_EQ(ContactList::Instance().Count(), 1);
    // A mapped wall leaves every cell when it is unmapped.
    wall->UnmapFromCells();
    for (int32_t cell = 0; cell < grid.cellCount; ++cell)
        EXPECT_FALSE(space.Holds(cell, wall));
}

TEST_F(WallTest, MappingAnswersOutsideWithoutAGridOrBeyondIt) {
    ModelState::Instance().wallsMapped = 1;
    auto *wall = new FloorWall(1, false);
    // True means that the wall does not fit the grid, which includes there being no grid yet.
    EXPECT_TRUE(wall->MapToCells());
    MakeBall({0, 0, 1}, 0.5);
    wall->halfWidth = 50.0;
    wall->MapShift() = Vector3D(1, 1, 1);
    // The grid was laid over the ball and the small floor: the wide floor leaves it.
    EXPECT_TRUE(wall->MapToCells());
    // A failed mapping keeps the shift, so the motion gathered so far is not lost.
    EXPECT_EQ(wall->MapShift(), Vector3D(1, 1, 1));
    ModelState::Instance().wallsMapped = 0;
    EXPECT_FALSE(wall->MapToCells());
    // With mapping switched off the call counts as done and clears the shift.
    EXPECT_EQ(wall->MapShift(), Vector3D());
    wall->skipRemap = 1;
    ModelState::Instance().wallsMapped = 1;
    EXPECT_FALSE(wall->MapToCells());
    // The flag works once: it excuses this call, which would otherwise answer true for the wide
    // floor, and is cleared by it.
    EXPECT_EQ(wall->skipRemap, 0);
}

TEST_F(WallTest, RemoveDeletesContactsAndLeavesListAndCells) {
    ModelState::Instance().wallsMapped = 1;
    auto *wall = new FloorWall(1, false);
    MakeBall({0, 0, 0.45}, 0.5);
    CellSpace::Instance().RemapAll();
    ASSERT_EQ(ContactList::Instance().Count(), 1);
    wall->Remove();
    EXPECT_EQ(ContactList::Instance().Count(), 0);
    EXPECT_EQ(WallList::Instance().Count(), 0);
    const CellSpace &space = CellSpace::Instance();
    for (int32_t cell = 0; cell < space.Grid().cellCount; ++cell)
        EXPECT_FALSE(space.Holds(cell, wall));
    // Removing only detaches the wall, and nothing clears it from the list any more, so the test
    // has to free it.
    delete wall;
}

TEST_F(WallTest, WallListSaveRestoreRoundTrip) {
    WallList &list = WallList::Instance();
    auto *floor = new FloorWall(3, false);
    floor->origin = Vector3D(1, 2, 3);
    floor->rotationCentre = Vector3D(4, 5, 6);
    floor->reservedValueA = 7.5;
    floor->maxFriction = 1;
    floor->temperatureGiven = 1;
    floor->temperature = 350.0;
    floor->kn = 2e8;
    auto *tilted = new TiltedFloorWall(8, false);
    tilted->SetAxis({0, 1, 1});
    tilted->axialAngle = 1.25;
    // Set by hand because making the walls leaves it at 0.
    list.highestId = 8;
    list.SetExtraCount(1);
    TempSaveFile file("wall_list_round_trip.sav");
    {
        auto out = file.Writer();
        // Numbering comes before the save, relinking after the restore, and the index tables are
        // freed last, once the links have been made.
        List::NumberAll();
        list.SaveSection(*out);
    }
    // Emptied so that everything checked below must come from the file.
    ClearWallList();
    {
        auto in = file.Reader();
        list.RestoreSection(*in);
        list.RelinkAll();
        List::FreeIndexTables();
    }
    EXPECT_EQ(list.highestId, 8u);
    EXPECT_EQ(list.extraCount, 1);
    ASSERT_EQ(list.Count(), 2);
    // The cast shows that the saved type id led back to the right class.
    auto *f = dynamic_cast<FloorWall *>(list.First());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->id, 3);
    EXPECT_EQ(f->origin, Vector3D(1, 2, 3));
    EXPECT_EQ(f->rotationCentre, Vector3D(4, 5, 6));
    EXPECT_EQ(f->reservedValueA, 7.5);
    EXPECT_EQ(f->maxFriction, 1);
    EXPECT_EQ(f->temperature, 350.0);
    EXPECT_EQ(f->kn, 2e8);
    EXPECT_EQ(f->finite, 0);
    auto *t = dynamic_cast<TiltedFloorWall *>(WallList::Next(f));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->finite, 1);
    // The axis was made a unit vector when it was set: (0, 1, 1) became (0, 0.707, 0.707).
    EXPECT_EQ(t->axis, Vector3D::Unit({0, 1, 1}));
    EXPECT_EQ(t->axialAngle, 1.25);
    Matrix3 local;
    Matrix3 model;
    t->BuildFrame(local, model);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(t->toLocal.m[i][j], local.m[i][j]);
}

TEST_F(WallTest, OldFilesKeepNoExtraCountAndNoTemperature) {
    WallList &list = WallList::Instance();
    TempSaveFile file("wall_list_old.sav");
    {
        auto out = file.Writer();
        out->WriteU32(4);
        out->WriteI32(0); // a list of no walls
    }
    SetRestoredFile(310, 150);
    // A leftover value, so that the 0 expected below shows the count being reset by the restore.
    list.extraCount = 3;
    {
        auto in = file.Reader();
        list.RestoreSection(*in);
    }
    EXPECT_EQ(list.highestId, 4u);
    EXPECT_EQ(list.extraCount, 0);

    // A wall of build 171 (version 3.1) carries no temperature fields: what follows is the next wall.
    auto *floor = new FloorWall(1, false);
    floor->temperatureGiven = 1;
    {
        auto out = file.Writer();
        floor->Save(*out);
    }
    // The wall was written in the current form and is read back as an older one, which leaves the
    // temperature fields unread.
    SetRestoredFile(310, 171);
    FloorWall restored(0, false);
    {
        auto in = file.Reader();
        restored.Restore(*in);
        char rest[10];
        // Exactly nine bytes are left, a one-byte flag and an eight-byte double; the read after it
        // finds the end.
        EXPECT_TRUE(in->TryRead(rest, 9));
        EXPECT_FALSE(in->TryRead(rest, 1));
    }
    EXPECT_EQ(restored.temperatureGiven, 0);
    // Same bytes, but read as version 3.0. The fields are taken this time although build 169 is
    // lower than 171, so the build number alone does not decide.
    SetRestoredFile(300, 169);
    {
        auto in = file.Reader();
        restored.Restore(*in);
    }
    EXPECT_EQ(restored.temperatureGiven, 1);
}

TEST_F(WallTest, AnUnknownSavedTypeIsRefusedNamingIt) {
    TempSaveFile file("wall_list_unknown.sav");
    {
        auto out = file.Writer();
        // In the current form the extra count follows the highest id, then come the number of
        // walls and the type id of the first one.
        out->WriteU32(1);
        out->WriteI32(0);
        out->WriteI32(1);
        out->WriteI32(977);
    }
    try {
        auto in = file.Reader();
        WallList::Instance().RestoreSection(*in);
        FAIL();
    } catch (const TVRExcept &) {
        // The text is read from the global error state and not from the exception.
        EXPECT_NE(std::string(LastErrorText()).find("977"), std::string::npos) << LastErrorText();
    }
}

TEST_F(WallTest, TheFactoryTakesTheFirstPrototypeOfTheTypeId) {
    ListNode *node = WallList::Instance().CreateNode(FloorWall::FloorTypeId);
    ASSERT_NE(dynamic_cast<FloorWall *>(node), nullptr);
    // A wall from the factory has id 0 and so stays out of the list; the caller owns it until it
    // is given a place.
    EXPECT_EQ(static_cast<Wall *>(node)->id, 0);
    EXPECT_EQ(WallList::Instance().Count(), 0);
    delete node;
    // The general type has no prototype, and the answer is null, not an error.
    EXPECT_EQ(WallList::Instance().CreateNode(Wall::GeneralTypeId), nullptr);
}

TEST_F(WallTest, TheWallTypesRegisterOnceInTheirOrder) {
    RegisterWallTypes();
    // A second call must not add the types again, which the count of flat walls checks.
    RegisterWallTypes();
    int flat = 0;
    std::vector<std::string> names;
    std::vector<int32_t> typeIds;
    for (uint32_t i = 0; i < WallPrototypes::Count(); ++i) {
        Wall *prototype = WallPrototypes::At(i);
        EXPECT_EQ(prototype->id, 0);
        if (std::string(prototype->TypeName()) == "flat")
            ++flat;
        // The test types of this binary may stand before or after the program's.
        if (prototype->TypeId() < FloorWall::FloorTypeId) {
            names.emplace_back(prototype->TypeName());
            typeIds.push_back(prototype->TypeId());
        }
    }
    EXPECT_EQ(flat, 1);
    EXPECT_EQ(names, (std::vector<std::string>{"cylinder", "spiral", "flat", "line3d", "ring"}));
    // Registration order, not numeric order: 908 stands before 903.
    EXPECT_EQ(typeIds, (std::vector<int32_t>{901, 902, 908, 903, 906}));
    Wall *prototype = WallPrototypes::ForTypeId(908);
    ASSERT_NE(prototype, nullptr);
    EXPECT_STREQ(prototype->TypeName(), "flat");
    EXPECT_EQ(prototype->KindField(), FlatWallKind);
    EXPECT_EQ(WallList::Instance().Count(), 0);
}

TEST_F(WallTest, ResetKeepsOnlyThePositionAndTheTemperature) {
    auto *wall = new TiltedFloorWall(1, false);
    wall->Position() = Vector3D(1, 2, 3);
    wall->origin = Vector3D(4, 4, 4);
    wall->rotation = Vector3D(1, 1, 1);
    wall->reservedValueB = 2.0;
    wall->centreGiven = 1;
    wall->maxFriction = 1;
    wall->temperatureGiven = 1;
    wall->temperature = 310.0;
    wall->Reset(nullptr);
    // The centre of rotation is not cleared to zero but set to the position that was kept.
    EXPECT_EQ(wall->rotationCentre, Vector3D(1, 2, 3));
    EXPECT_EQ(wall->origin, Vector3D());
    EXPECT_EQ(wall->rotation, Vector3D());
    EXPECT_EQ(wall->reservedValueB, 0.0);
    // The constructor turns this on, so a reset wall differs here from a new one.
    EXPECT_EQ(wall->edgeCheck, 0);
    EXPECT_EQ(wall->centreGiven, 0);
    EXPECT_EQ(wall->maxFriction, 0);
    // The finite flag falls to 0 even though this wall type sets it when made.
    EXPECT_EQ(wall->finite, 0);
    EXPECT_EQ(wall->temperatureGiven, 1);
    EXPECT_EQ(wall->temperature, 310.0);
}
