#include "model2d/balls/Ball.h"
#include "model2d/space/CellSpace.h"

#include "kernel/core/TVRExcept.h"
#include "model/balls/BallList.h"
#include "model/balls/GeneralBalls.h"
#include "model/cycle/ModelState.h"
#include "model/thermal/BallThermal.h"
#include "tests/model2d/PlaneFixture.h"

#include <cmath>
#include <numbers>

namespace model2d {

namespace {

class DiskTest : public PlaneFixture {};

} // namespace

// The disk's mass follows the disk thickness: a sphere of its radius by default, a cylinder of the
// thickness in disk mode.
TEST_F(DiskTest, MassAndInertiaFollowTheDiskThickness) {
    struct Case {
        double thickness, mass, inertia;
    };
    const double pi = std::numbers::pi;
    for (const Case &c : {Case{0.5, pi, pi / 2}, Case{-1.0, 8.377580409572781, 3.351032163829112},
                          Case{0.0, 8.377580409572781, 3.351032163829112}}) {
        SCOPED_TRACE(c.thickness);
        ModelState::Instance().diskThickness = c.thickness;
        Ball *disk = new Ball(Vector2D(0, 0), 1.0, 1, 0, 0, 2.0);
        EXPECT_DOUBLE_EQ(disk->mass, c.mass);
        EXPECT_DOUBLE_EQ(disk->inertia, c.inertia);
        EXPECT_EQ(disk->scaledMass, disk->mass);
        EXPECT_EQ(disk->scaledInertia, disk->inertia);
        BallList::Instance().Reset();
        CellSpace::Instance().Clear();
    }
}

// A change of the disk thickness reaches every disk at the next density check.
TEST_F(DiskTest, DensityCheckTakesTheDiskThicknessAndRefusesFreeDisksWithoutDensity) {
    Ball *disk = new Ball(Vector2D(0, 0), 1.0, 1, 0, 0, 2.0);
    ModelState::Instance().diskThickness = 0.5;
    CheckBallDensities<Dim2>();
    EXPECT_DOUBLE_EQ(disk->mass, std::numbers::pi);

    Ball *held = new Ball(Vector2D(5, 0), 1.0, 2, 0, 0, 0.0);
    held->velocityFixed[0] = held->velocityFixed[1] = held->spinFixed = 1;
    EXPECT_NO_THROW(CheckBallDensities<Dim2>());
    EXPECT_EQ(held->mass, 0.0);
    held->spinFixed = 0;
    try {
        CheckBallDensities<Dim2>();
        FAIL() << "a free disk without density passed";
    } catch (const TVRExcept &) {
        EXPECT_STREQ(LastErrorText(), "Ball with zero or negative density");
    }
}

// A new disk: appended to the list, the largest id kept, the tolerance a quarter of the smallest
// radius; the ball-created callback runs last, with the disk as its argument.
TEST_F(DiskTest, NewDisksGoToTheEndOfTheListAndAnnounceThemselves) {
    ModelState &state = ModelState::Instance();
    Ball *first = new Ball(Vector2D(0, 0), 2.0, 7, 1, 0, 1000);
    Ball *second = new Ball(Vector2D(5, 0), 1.0, 3, 0, 0, 1000);
    Ball *third = new Ball(Vector2D(20, 0), 4.0, 0, 0, 0, 1000);
    EXPECT_EQ(Disks(), (std::vector<Ball *>{first, second, third}));
    EXPECT_EQ(BallList::Instance().Last(), third);
    EXPECT_EQ(BallList::Instance().highestId, 7u);
    EXPECT_EQ(state.tolerance, 0.25);
    EXPECT_EQ(first->kind, BallKind);
    EXPECT_EQ(first->hertz, 1);
    EXPECT_EQ(first->damping, state.localDamping);
    ASSERT_EQ(CallbacksRun().size(), 3u);
    EXPECT_EQ(CallbacksRun()[0].point, 4);
    EXPECT_EQ(CallbacksRun()[0].ball, first);
    EXPECT_EQ(CallbacksRun()[0].listed, 1);
    EXPECT_EQ(CallbacksRun()[0].id, 7);
    EXPECT_EQ(CallbacksRun()[1].ball, second);
}

// A ball-created callback that fails takes the new disk out of the list before its block goes.
TEST_F(DiskTest, AFailingCallbackLeavesNoDiskBehind) {
    Ball *kept = new Ball(Vector2D(0, 0), 1.0, 1, 0, 0, 1000);
    FailNextCallback();
    EXPECT_THROW(new Ball(Vector2D(5, 0), 1.0, 2, 0, 0, 1000), TVRExcept);
    EXPECT_EQ(Disks(), (std::vector<Ball *>{kept}));
}

// Of two disks at the same distance the nearest is the one first in list order: the older in the
// plane, where the list runs in creation order.
TEST_F(DiskTest, NearestOfTwoEqualDistancesIsTheOlderDisk) {
    EXPECT_EQ(FindNearestBall<Dim2>(Vector2D(0, 0)), nullptr);
    Ball *older = new Ball(Vector2D(-1, 0), 0.5, 1, 0, 0, 1000);
    new Ball(Vector2D(1, 0), 0.5, 2, 0, 0, 1000);
    Ball *near = new Ball(Vector2D(3, 3), 0.5, 3, 0, 0, 1000);
    EXPECT_EQ(FindNearestBall<Dim2>(Vector2D(0, 0)), older);
    EXPECT_EQ(FindNearestBall<Dim2>(Vector2D(3, 2)), near);
}

TEST_F(DiskTest, ExtentsStartEmptyAndCoverEveryDisk) {
    Vector2D low;
    Vector2D high;
    BallsExtent<Dim2>(low, high);
    EXPECT_EQ(low, Vector2D(1e20, 1e20));
    EXPECT_EQ(high, Vector2D(-1e20, -1e20));
    new Ball(Vector2D(-1, 2), 0.5, 1, 0, 0, 1000);
    new Ball(Vector2D(4, -3), 1.0, 2, 0, 0, 1000);
    BallsExtent<Dim2>(low, high);
    EXPECT_EQ(low, Vector2D(-1.5, -4));
    EXPECT_EQ(high, Vector2D(5, 2.5));
    // The plane registers no type of general ball: the list stays empty and gives no box.
    GeneralBallsExtent<Dim2>(low, high);
    EXPECT_EQ(low, Vector2D(1e20, 1e20));
    EXPECT_EQ(GeneralBallListOf<Dim2>::Instance().Count(), 0);
}

// A periodic image is a copy at another centre: it keeps the source's id, leaves the largest id, and
// copies the listed fields only.
TEST_F(DiskTest, ImageCopyKeepsTheSourceIdAndCopiesTheListedFields) {
    Ball *source = new Ball(Vector2D(0, 0), 1.5, 4, 1, 0, 2000);
    new Ball(Vector2D(-9, 0), 1.0, 9, 0, 0, 1000);
    source->velocity = Vector2D(1, 2);
    source->spin = 3;
    source->angle = 0.25;
    source->moment = 5;
    source->force = Vector2D(6, 7);
    source->appliedForce = Vector2D(8, 9);
    source->appliedMoment = 10;
    source->spinFixed = 1;
    source->velocityFixed[1] = 1;
    source->damping = 0.3;
    source->marks = 6;
    source->MakeRare().poisson = 0.2;
    Ball *image = new Ball(Vector2D(10, 0), *source);
    EXPECT_EQ(image->id, 4);
    EXPECT_EQ(BallList::Instance().highestId, 9u);
    EXPECT_EQ(BallList::Instance().Last(), image);
    EXPECT_EQ(image->position, Vector2D(10, 0));
    EXPECT_EQ(image->radius, 1.5);
    EXPECT_EQ(image->mass, source->mass);
    EXPECT_EQ(image->velocity, Vector2D(1, 2));
    EXPECT_EQ(image->spin, 3);
    EXPECT_EQ(image->angle, 0.25);
    EXPECT_EQ(image->hertz, 1);
    EXPECT_EQ(image->spinFixed, 1);
    EXPECT_EQ(image->velocityFixed[1], 1);
    EXPECT_EQ(image->damping, 0.3);
    EXPECT_EQ(image->marks, 6);
    EXPECT_EQ(image->Rare().poisson, 0.2);
    EXPECT_EQ(image->moment, 0.0);
    EXPECT_EQ(image->force, Vector2D());
    EXPECT_EQ(image->appliedForce, Vector2D());
    EXPECT_EQ(image->appliedMoment, 0.0);
}

TEST_F(DiskTest, PositionIsInThePlaneForDisksOnly) {
    Ball *disk = new Ball(Vector2D(2, -3), 1.0, 1, 0, 0, 1000);
    Vector3D at(9, 9, 9);
    disk->Position(at);
    EXPECT_EQ(at, Vector3D(2, -3, 0));
    disk->kind = 0;
    disk->Position(at);
    EXPECT_EQ(at, Vector3D());
    GeneralBall general;
    general.position = Vector2D(4, 5);
    general.Position(at);
    EXPECT_EQ(at, Vector3D(4, 5, 0));
    EXPECT_EQ(general.Kind(), GeneralBallKind);
}

} // namespace model2d
