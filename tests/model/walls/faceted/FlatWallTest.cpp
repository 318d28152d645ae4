/*
 * Checks how flat walls turn a ball's contact into forces, and when the contact's normal and point
 * are written. A typical test places a ball, makes the wall by command, fetches the contact that
 * arises between them, gives it stiffness and calls ForceDisplacement. An attached user model runs
 * inside that call and can stop it before a force is applied. Other tests follow a contact from a
 * face to an edge, remove a wall together with what it holds, and check that a new plane finds the
 * balls already beside it.
 */
#include "model/walls/faceted/FlatWall.h"

#include "lawbase/FdBlock.h"
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/module/ModelServices.h"
#include "model/space/CellSpace.h"
#include "tests/lawbase/RecordModel.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/TestWalls.h"
#include "tests/model/WallLine.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A contact model whose step the test gives; it counts its calls.
class StepModel : public RecordModel {
public:
    explicit StepModel(std::function<void(FdBlock &)> law) : RecordModel(9301, false), step(std::move(law)) {}
    void FDlaw(FdBlock &block, char) override {
        ++calls;
        step(block);
    }
    std::function<void(FdBlock &)> step;
    int calls = 0;
};

// Raising this flag ends the force step early, so a test can tell what the wall wrote before it
// called the model from what it would write afterwards.
void NoForce(FdBlock &block) { block.noForce = true; }

class FlatWallTest : public ModelFixture {
protected:
    void SetUp() override {
        RegisterWallTypes();
        RegisterTestWallTypes();
        ClearAll();
    }
    void TearDown() override { ClearAll(); }

    // Some tests also call this between their cases, because each case makes its wall again with
    // id 1 and must not meet the balls of the case before.
    static void ClearAll() {
        ContactList::Instance().Reset();
        ModelFixture::Clear();
        ClearWallList();
        CellSpace::Instance().Clear();
        ModelState::Instance().timestep = 1e-4;
    }

    // The balls all get id 1; the tests tell them apart by reference.
    static Ball &MakeBall(const Vector3D &centre) {
        auto *ball = new Ball(centre, 0.5, 1, 0, 0, 1000.0);
        ball->Mass() = 1.0;
        return *ball;
    }

    // With a normal stiffness of 1e6 an overlap of 0.05 gives a normal force of 5e4, the figure
    // the tests expect.
    static Contact &ContactOf(Ball &ball, Wall &wall) {
        Contact *contact = FindContact(ball, wall);
        EXPECT_NE(contact, nullptr);
        contact->SetKn(1e6);
        contact->SetKs(1e6);
        contact->SetFriction(0.5);
        return *contact;
    }
};

} // namespace

TEST_F(FlatWallTest, AModelThatStopsTheStepLeavesAPlainWallsContactAsItWas) {
    auto *wall = new FloorWall(1, false);
    Ball &ball = MakeBall({0, 0, 0.49});
    wall->CreateContact(ball);
    Contact &c = ContactOf(ball, *wall);
    // These values cannot come from a floor below the ball, so finding them unchanged later proves
    // that this wall writes neither before the model has agreed to the step.
    c.Normal() = Vector3D(1, 0, 0);
    c.Point() = Vector3D(7, 7, 7);
    auto *model = new StepModel(NoForce);
    c.AttachUserModel(model);
    wall->ForceDisplacement(c);
    EXPECT_EQ(model->calls, 1);
    EXPECT_EQ(c.Normal(), Vector3D(1, 0, 0));
    EXPECT_EQ(c.Point(), Vector3D(7, 7, 7));
    EXPECT_EQ(ball.Force(), Vector3D());
    EXPECT_EQ(wall->Force(), Vector3D());
}

TEST_F(FlatWallTest, AFlatWallStoresNormalAndPointFirstAndCallsItsModelWhateverTheOverlap) {
    Ball &ball = MakeBall({0, 0, 0.52});
    FlatWall &wall = WallLine("id 1 normal 0 0 1 origin 0 0 0");
    Contact &c = ContactOf(ball, wall);
    c.NormalForce() = 3.0;
    auto *model = new StepModel(NoForce);
    c.AttachUserModel(model);
    wall.ForceDisplacement(c);
    EXPECT_EQ(model->calls, 1);
    EXPECT_EQ(c.Normal(), Vector3D(0, 0, -1));
    // The ball hangs 0.02 above the plane, an overlap of -0.02. The point lies at the radius less
    // half the overlap from the centre, 0.5 + 0.01, which is midway across the gap at z = 0.01.
    EXPECT_NEAR(c.Point().z, 0.52 - (0.5 + 0.01), 1e-15);
    EXPECT_EQ(ball.Force(), Vector3D());

    // Without a model a contact out of touch only has its forces cleared.
    c.AttachUserModel(nullptr);
    // Detaching leaves the model to the test, which may delete it only now that the contact no
    // longer points to it.
    delete model;
    c.NormalForce() = 3.0;
    wall.ForceDisplacement(c);
    EXPECT_EQ(c.NormalForce(), 0.0);
}

TEST_F(FlatWallTest, APlaneGivesItsContactTheNormalAndPointWhetherTheBallTouchesOrNot) {
    struct Case {
        double z;
        double normalForce;
    };
    for (const Case &test : {Case{0.45, 1e6 * 0.05}, Case{0.52, 0.0}}) {
        ClearAll();
        Ball &ball = MakeBall({0.25, -0.5, test.z});
        FlatWall &wall = WallLine("id 1 normal 0 0 1 origin 0 0 0");
        Contact &c = ContactOf(ball, wall);
        c.Normal() = Vector3D(1, 0, 0);
        c.Point() = Vector3D(7, 7, 7);
        c.NormalForce() = 3.0;
        wall.ForceDisplacement(c);
        const Vector3D n(0, 0, -1);
        // For the second case this is -0.02: normal and point must still be renewed, while the old
        // force of 3 has to drop to zero.
        const double overlap = 0.5 - test.z;
        EXPECT_EQ(c.Normal(), n) << test.z;
        EXPECT_EQ(c.Point(), ball.Position() + (0.5 - overlap / 2.0) * n) << test.z;
        EXPECT_NEAR(c.NormalForce(), test.normalForce, 1e-6) << test.z;
    }
}

TEST_F(FlatWallTest, TheContactFollowsTheBallFromFaceToEdgeAndLetsGoOutOfReach) {
    Ball &ball = MakeBall({0.5, 0.5, 0.45});
    FlatWall &wall = WallLine("id 1 face 0 0 0 1 0 0 1 1 0 0 1 0");
    Contact &c = ContactOf(ball, wall);
    EXPECT_EQ(c.Rare().wallElementKind, FaceElement);
    wall.ForceDisplacement(c);
    EXPECT_NEAR(c.NormalForce(), 1e6 * 0.05, 1e-6);
    // The centre now lies 0.3 outside the edge along y = 0 and 0.3 above it. The distance is
    // sqrt(0.18) and the overlap about 0.076; the force step has to change the element kind by
    // itself, as the contact is not looked up again.
    ball.Position() = Vector3D(0.5, -0.3, 0.3);
    wall.ForceDisplacement(c);
    EXPECT_EQ(c.Rare().wallElementKind, EdgeElement);
    EXPECT_NEAR(c.NormalForce(), 1e6 * (0.5 - std::sqrt(0.18)), 1e-6);
    Vector3D n;
    double overlap = 0.0;
    wall.ContactGeometry(c, n, overlap);
    EXPECT_NEAR(overlap, 0.5 - std::sqrt(0.18), 1e-15);
    EXPECT_NEAR((n - Vector3D::Unit({0, 0.3, -0.3})).Length(), 0.0, 1e-15);
    // At 3 above the face the ball is 2.5 clear of it. The contact object stays in use, but both
    // of its forces must be cleared.
    ball.Position() = Vector3D(0.5, 0.5, 3.0);
    wall.ForceDisplacement(c);
    EXPECT_EQ(c.NormalForce(), 0.0);
    EXPECT_EQ(c.ShearForce(), Vector3D());
}

TEST_F(FlatWallTest, RemovingAPlaneFreesItsSurfaceAndLeavesNoCellEntry) {
    MakeBall({0, 0, 0.45});
    FlatWall &wall = WallLine("id 1 normal 0 0 1 origin 0 0 0");
    ASSERT_EQ(ContactList::Instance().Count(), 1);
    wall.Remove();
    EXPECT_TRUE(wall.surface.Empty());
    EXPECT_EQ(ContactList::Instance().Count(), 0);
    EXPECT_EQ(WallList::Instance().Count(), 0);
    const CellSpace &space = CellSpace::Instance();
    for (int32_t cell = 0; cell < space.Grid().cellCount; ++cell)
        EXPECT_FALSE(space.Holds(cell, &wall));
    // Remove takes the wall out of the model but does not free the object, which is why its
    // surface could still be read above and the test deletes it last.
    delete &wall;
}

// The plane crosses a single layer of the grid's cells: each ball beside it must find it, wherever its
// cell lies in that layer, and a ball away from it must not. Planes across x and across z.
TEST_F(FlatWallTest, APlaneMadeAfterTheBallsTouchesEveryBallBesideIt) {
    // The ball's centre from the distance to the plane (along the normal) and two spreads across it.
    using Place = Vector3D (*)(double, double, double);
    // Each place function puts the distance on the plane's own normal, so one loop serves both
    // directions. The balls at distance 0.45 overlap the plane by 0.05 and spread over 8 by 3
    // positions one unit apart; the ball at 12 is far out of reach.
    const struct {
        const char *line;
        Place place;
    } planes[] = {
        {"id 1 normal 1 0 0 origin 0 0 0", [](double d, double a, double b) { return Vector3D(d, a, b); }},
        {"id 1 normal 0 0 1 origin 0 0 0", [](double d, double a, double b) { return Vector3D(a, b, d); }},
    };
    for (const auto &plane : planes) {
        SCOPED_TRACE(plane.line);
        ClearAll();
        std::vector<Ball *> beside;
        for (int b = 0; b < 3; ++b)
            for (int a = 0; a < 8; ++a)
                beside.push_back(&MakeBall(plane.place(0.45, 0.5 + a, 0.5 + b)));
        Ball &away = MakeBall(plane.place(12.0, 3.0, 1.0));
        FlatWall &wall = WallLine(plane.line);
        for (const Ball *ball : beside)
            EXPECT_NE(FindContact(*ball, wall), nullptr)
                << ball->Position().x << " " << ball->Position().y << " " << ball->Position().z;
        EXPECT_EQ(FindContact(away, wall), nullptr);
    }
}
