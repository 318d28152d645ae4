#include "model/walls/axial/SpiralWall.h"

#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/module/ModelServices.h"
#include "model/space/CellSpace.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/TempSaveFile.h"
#include "tests/model/WallLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double Turn = 2 * M_PI;

class SpiralWallTest : public ModelFixture {
protected:
    void SetUp() override {
        RegisterWallTypes();
        ClearAll();
        ModelState::Instance().timestep = 1e-3;
        ModelState::Instance().tolerance = 0.01;
    }
    void TearDown() override { ClearAll(); }

    static void ClearAll() {
        ContactList::Instance().Reset();
        ModelFixture::Clear();
        ClearWallList();
        CellSpace::Instance().Clear();
        SetRestoredFile(310, 258);
    }

    // Two right-handed turns from z = 0 to z = 2 about the z axis: local z is model z - 1, and at
    // the angle a from the x axis the coils lie at local z = -1 + a / 2 pi, 0 + a / 2 pi.
    static SpiralWall &TwoTurns(const std::string &more = "") {
        return WallLine<SpiralWall>("type spiral id 1 end1 0 0 0 end2 0 0 2 radin 0.2 radout 1 pitch 1 " +
                                    more);
    }

    static Ball &MakeBall(const Vector3D &centre, double radius) {
        auto *ball = new Ball(centre, radius, ++ballIds, 0, 0, 1000.0);
        ball->Mass() = 1.0;
        return *ball;
    }

    // The contact type the spiral gives the ball, 0 for none.
    static int32_t TypeFor(SpiralWall &wall, const Vector3D &centre, double radius) {
        Ball &ball = MakeBall(centre, radius);
        int32_t type = -1;
        void *datum = nullptr;
        return wall.ContactTest(ball, type, datum) ? type : 0;
    }

    static inline int32_t ballIds = 0;
};

Vector3D AtAngle(double angle, double rho, double z) {
    return Vector3D(rho * std::cos(angle), rho * std::sin(angle), z);
}

} // namespace

TEST_F(SpiralWallTest, ValidationDerivesTheCoilsOrRefuses) {
    SpiralWall &wall = TwoTurns();
    EXPECT_EQ(wall.origin, Vector3D(0, 0, 1));
    EXPECT_EQ(wall.turns, 2.0);
    EXPECT_DOUBLE_EQ(wall.lead, 1 / Turn);
    EXPECT_EQ(wall.axialStart, -2.0);
    EXPECT_EQ(wall.handedness, 1);

    const struct {
        const char *words;
        const char *message;
    } cases[] = {
        {"radout 1 pitch 1", "Must specify two different point : ra & rb "},
        {"end1 1 1 1 end2 1 1 1 radout 1 pitch 1", "Must specify two different point : ra & rb "},
        {"end1 0 0 0 end2 0 0 2 radout 1", "Must specify pitch : pitch "},
        {"end1 0 0 0 end2 0 0 2 pitch 1", "Must specify outer radius : radout "},
    };
    for (const auto &c : cases) {
        try {
            WallLine<SpiralWall>(std::string("type spiral id 2 ") + c.words, 2);
            ADD_FAILURE() << c.words;
        } catch (const TVRExcept &) {
            EXPECT_STREQ(LastErrorText(), c.message) << c.words;
        }
        EXPECT_EQ(FindWall(2), nullptr) << c.words;
    }
}

TEST_F(SpiralWallTest, TheZoneOffersTwoFeaturesAndTheNearerWins) {
    SpiralWall &wall = TwoTurns();
    const struct {
        Vector3D centre;
        double radius;
        int32_t type;
    } cases[] = {
        // Between the coils at angle 0 (coils at model z 0, 1 and 2): the nearer face, the lower
        // one on a tie; out of reach of both, none.
        {AtAngle(0, 0.6, 0.4), 0.45, SpiralWall::FaceBelow},
        {AtAngle(0, 0.6, 0.6), 0.45, SpiralWall::FaceAbove},
        {AtAngle(0, 0.6, 0.5), 0.45, SpiralWall::FaceBelow},
        {AtAngle(0, 0.6, 0.5), 0.2, 0},
        // At angle pi the last coil lies at 1.5 and the finish line at 2: above the last coil the
        // face below and the finish line are offered.
        {AtAngle(M_PI, 0.6, 1.8), 0.3, SpiralWall::FinishLine},
        {AtAngle(M_PI, 0.6, 1.6), 0.3, SpiralWall::FaceBelow},
        // Just before the start angle, below the first coil: the face above and the start line.
        {Vector3D(0.6, -0.1, 0.05), 0.3, SpiralWall::StartLine},
        {AtAngle(M_PI / 2, 0.6, 0.1), 0.3, SpiralWall::FaceAbove},
        // Inside the inner radius only inner features, outside the outer one only outer ones.
        {AtAngle(0, 0.1, 0.1), 0.15, SpiralWall::InnerEdgeBelow},
        {AtAngle(0, 0.1, 0.9), 0.15, SpiralWall::InnerEdgeAbove},
        {AtAngle(0, 1.2, 0.6), 0.45, SpiralWall::OuterEdgeAbove},
        {AtAngle(0.3, 0.15, 2.0), 0.15, SpiralWall::InnerFinishCorner},
        {Vector3D(1.15, -0.1, 0.0), 0.3, SpiralWall::OuterStartCorner},
        // Wholly beyond an end.
        {AtAngle(0, 0.6, -0.35), 0.3, 0},
        {AtAngle(0, 0.6, 2.35), 0.3, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TypeFor(wall, c.centre, c.radius), c.type)
            << "(" << c.centre.x << ", " << c.centre.y << ", " << c.centre.z << ") r " << c.radius;
}

TEST_F(SpiralWallTest, FaceAndEdgeGeometry) {
    SpiralWall &wall = TwoTurns();
    const double ell = std::sqrt(0.36 + 1 / (Turn * Turn));
    Ball &ball = MakeBall(AtAngle(0, 0.6, 0.4), 0.45);
    Contact *contact = FindContact(ball, wall);
    ASSERT_NE(contact, nullptr);
    Vector3D n;
    double overlap = 0.0;
    wall.ContactGeometry(*contact, n, overlap);
    EXPECT_EQ(contact->Rare().wallElementKind, SpiralWall::FaceBelow);
    EXPECT_NEAR(overlap, 0.45 - 0.4 * 0.6 / ell, 1e-12);
    // Down the helicoid's normal: across the face the coil rises towards +y at angle 0.
    EXPECT_NEAR(n.x, 0.0, 1e-15);
    EXPECT_NEAR(n.y, 1 / Turn * 0.6 / (0.6 * ell), 1e-12);
    EXPECT_NEAR(n.z, -0.6 / ell, 1e-12);
    EXPECT_NEAR(n.Length(), 1.0, 1e-12);

    EXPECT_NEAR(wall.BallOverlap(ball, false), 0.45 - 0.4 * 0.6 / ell + 3.47 * 0.01, 1e-12);

    // The face above: the opposite normal.
    ball.Position() = AtAngle(0, 0.6, 0.6);
    wall.ContactGeometry(*contact, n, overlap);
    EXPECT_EQ(contact->Rare().wallElementKind, SpiralWall::FaceAbove);
    EXPECT_NEAR(overlap, 0.45 - 0.4 * 0.6 / ell, 1e-12);
    EXPECT_NEAR(n.y, -1 / Turn / ell, 1e-12);
    EXPECT_NEAR(n.z, 0.6 / ell, 1e-12);

    // The finish line, 0.2 above the ball along the axis at angle pi.
    ball.Position() = AtAngle(M_PI, 0.6, 1.8);
    ball.Radius() = 0.3;
    wall.ContactGeometry(*contact, n, overlap);
    EXPECT_EQ(contact->Rare().wallElementKind, SpiralWall::FinishLine);
    EXPECT_NEAR(overlap, 0.1, 1e-12);
    EXPECT_NEAR((n - Vector3D(0, 0, 1)).Length(), 0.0, 1e-12);
    ball.Radius() = 0.45;

    // The outer edge above, 0.2 outside it and 0.4 below its coil.
    ball.Position() = AtAngle(0, 1.2, 0.6);
    wall.ContactGeometry(*contact, n, overlap);
    EXPECT_EQ(contact->Rare().wallElementKind, SpiralWall::OuterEdgeAbove);
    const double s = 1 / std::sqrt(1 + 1 / (Turn * Turn));
    EXPECT_NEAR(overlap, 0.45 - std::sqrt(s * s * 0.16 + 0.04), 1e-12);
    EXPECT_NEAR(n.Length(), 1.0, 1e-12);
    EXPECT_LT(n.x, 0.0);
    EXPECT_GT(n.z, 0.0);

    // Without "edgecheck" an edge contact carries no force.
    wall.edgeCheck = 0;
    overlap = 0.0;
    wall.ContactGeometry(*contact, n, overlap);
    EXPECT_EQ(contact->Rare().wallElementKind, SpiralWall::OuterEdgeAbove);
    EXPECT_EQ(overlap, 0.0);

    // A type of another wall is never the zone's choice: the contact is tested again.
    contact->MakeRare().wallElementKind = 5;
    wall.ContactGeometry(*contact, n, overlap);
    EXPECT_EQ(contact->Rare().wallElementKind, SpiralWall::OuterEdgeAbove);
}

TEST_F(SpiralWallTest, ABallOnTheAxisOfAnOpenRibbonGetsNoFaceContact) {
    SpiralWall &wall = WallLine<SpiralWall>("type spiral id 1 end1 0 0 0 end2 0 0 2 radout 1 pitch 1");
    Ball &ball = MakeBall(Vector3D(0, 0, 0.5), 0.6);
    Contact *contact = FindContact(ball, wall);
    ASSERT_NE(contact, nullptr);
    contact->SetKn(1e6);
    Vector3D n;
    double overlap = 0.0;
    wall.ContactGeometry(*contact, n, overlap);
    EXPECT_EQ(overlap, 0.0);
    EXPECT_EQ(n, Vector3D());
    wall.ForceDisplacement(*contact);
    EXPECT_EQ(contact->NormalForce(), 0.0);
    EXPECT_EQ(ball.Force(), Vector3D());
}

TEST_F(SpiralWallTest, ALeftHandedSpiralTurnsTheOtherWay) {
    // One and a quarter turns: the finish lies a quarter turn short of the start, at -pi/2.
    SpiralWall &wall = WallLine<SpiralWall>(
        "type spiral id 1 end1 0 0 0 end2 0 0 1.25 radin 0.2 radout 1 pitch 1 formation lefthand");
    EXPECT_EQ(wall.handedness, -1);
    EXPECT_DOUBLE_EQ(wall.lead, -1 / Turn);
    // At +pi/2 the angle past the start is -3 pi/2: the coil there lies 3/4 pitch up, at local
    // -0.625 - 1 + 1.75 = 0.125, and the probe 0.075 above it reaches its face.
    Ball &probe = MakeBall(AtAngle(M_PI / 2, 0.6, 0.625 + 0.2), 0.01);
    const double ell = std::sqrt(0.6 * 0.6 + wall.lead * wall.lead);
    EXPECT_NEAR(wall.BallOverlap(probe, false),
                0.01 - 0.075 * 0.6 / ell + 3.47 * ModelState::Instance().tolerance, 1e-12);

    // Just past the finish angle, next to the outer finish corner (0, -1, 0.625) in local terms.
    Ball &ball = MakeBall(Vector3D(-0.15, -1.15, 0.625 + 0.7), 0.3);
    Contact *contact = FindContact(ball, wall);
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->Rare().wallElementKind, SpiralWall::OuterFinishCorner);
    Vector3D n;
    double overlap = 0.0;
    wall.ContactGeometry(*contact, n, overlap);
    const Vector3D gap(0.15, 0.15, -0.075);
    EXPECT_NEAR(overlap, 0.3 - gap.Length(), 1e-12);
    EXPECT_NEAR((n - Vector3D::Unit(gap)).Length(), 0.0, 1e-12);
}

TEST_F(SpiralWallTest, NoCoilBeyondTheEndOfTheLastPartialTurn) {
    // Two and a half turns of pitch 0.5: the last coil runs from angle 0 to pi only. At -pi/2 the
    // ribbon ended half a pitch below the finish plane.
    SpiralWall &wall =
        WallLine<SpiralWall>("type spiral id 1 end1 0 0 0 end2 0 0 1.25 radin 0.2 radout 1 pitch 0.5");
    EXPECT_EQ(TypeFor(wall, AtAngle(-M_PI / 2, 0.6, 0.625 + 0.8), 0.2), 0);
    // Where the last coil exists, a ball resting on it touches its face.
    EXPECT_EQ(TypeFor(wall, AtAngle(M_PI / 2, 0.6, 0.625 + 0.65), 0.2), SpiralWall::FaceBelow);
}

TEST_F(SpiralWallTest, CellsAndExtent) {
    SpiralWall &wall = TwoTurns();
    int outside = 0;
    int beyond = 0;
    wall.ClassifyCorner(0.5, 0.5, 0.5, outside, beyond);
    wall.ClassifyCorner(1.0, 0.5, 0.5, outside, beyond);
    wall.ClassifyCorner(0.0, 0.0, -1.5, outside, beyond);
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(beyond, 1);
    // Cells wholly inside the bounding cylinder count too.
    EXPECT_TRUE(wall.CrossesCell(0, 0));
    EXPECT_FALSE(wall.CrossesCell(8, 0));
    EXPECT_FALSE(wall.CrossesCell(0, 8));
    Vector3D low;
    Vector3D high;
    wall.Extent(low, high);
    const double f = 1.2 * std::sqrt(2.0);
    EXPECT_NEAR((low - Vector3D(-f, -f, 1 - f)).Length(), 0.0, 1e-12);
    EXPECT_NEAR((high - Vector3D(f, f, 1 + f)).Length(), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(wall.ReachDistance(), std::sqrt(5.0));
}

TEST_F(SpiralWallTest, SpunAboutItsAxisItIsReMappedWithoutNewCells) {
    ModelState &state = ModelState::Instance();
    state.wallsMapped = 1;
    MakeBall(Vector3D(3, 3, 3), 0.5);
    SpiralWall &wall = TwoTurns("x 0 y 0 z 1 zspin 20");
    CellSpace &space = CellSpace::Instance();
    space.RemapAll();
    const CellGrid &grid = space.Grid();
    std::vector<int32_t> cells;
    for (int32_t cell = 0; cell < grid.cellCount; ++cell)
        if (space.Holds(cell, &wall))
            cells.push_back(cell);
    ASSERT_FALSE(cells.empty());

    // sigma = 20 / 2 pi a second: 0.00318 a step of 1e-3, so the fourth step reaches 0.01.
    const double sigma = 20.0 / Turn;
    const Vector3D axisRate(0, 0, sigma * state.timestep);
    for (int step = 1; step <= 3; ++step) {
        EXPECT_FALSE(wall.AccumulateMove());
        EXPECT_NEAR((wall.MapShift() - step * axisRate).Length(), 0.0, 1e-15);
    }
    wall.MapShift() = Vector3D();
    for (int step = 1; step <= 3; ++step)
        MoveWalls();
    EXPECT_NEAR(wall.MapShift().z, 3 * sigma * state.timestep, 1e-12);
    MoveWalls();
    EXPECT_EQ(wall.MapShift(), Vector3D());
    EXPECT_EQ(wall.skipRemap, 0);
    std::vector<int32_t> after;
    for (int32_t cell = 0; cell < grid.cellCount; ++cell)
        if (space.Holds(cell, &wall))
            after.push_back(cell);
    EXPECT_EQ(after, cells);

    // A real motion that reaches the tolerance maps the wall again.
    wall.Spin() = Vector3D();
    wall.Velocity() = Vector3D(20, 0, 0);
    EXPECT_TRUE(wall.AccumulateMove());
    EXPECT_EQ(wall.skipRemap, 0);
    // Removed, the wall leaves every cell.
    wall.skipRemap = 1;
    wall.Remove();
    for (int32_t cell : cells)
        EXPECT_FALSE(space.Holds(cell, &wall));
    delete &wall;
}

// The three values after the axial start that the file keeps are those the wall was restored with:
// no evaluation of a ball writes them, as the cycle's threads evaluate balls at once.
TEST_F(SpiralWallTest, SaveRestoreRoundTrip) {
    SpiralWall &wall = TwoTurns("formation lefthand edgecheck off");
    wall.axisDistance = 0.25;
    wall.helixLength = 0.5;
    wall.coilLevel = 0.75;
    Ball &ball = MakeBall(AtAngle(0, 0.6, 0.4), 0.45);
    ASSERT_NE(FindContact(ball, wall), nullptr);
    wall.BallOverlap(ball, false);
    EXPECT_EQ(wall.axisDistance, 0.25);
    EXPECT_EQ(wall.helixLength, 0.5);
    EXPECT_EQ(wall.coilLevel, 0.75);
    TempSaveFile file("spiral_wall.sav");
    {
        auto out = file.Writer();
        wall.Save(*out);
    }
    SpiralWall restored(0, false);
    {
        auto in = file.Reader();
        restored.Restore(*in);
        char rest;
        EXPECT_FALSE(in->TryRead(&rest, 1));
    }
    EXPECT_EQ(restored.end2, Vector3D(0, 0, 2));
    EXPECT_EQ(restored.innerRadius, 0.2);
    EXPECT_EQ(restored.outerRadius, 1.0);
    EXPECT_EQ(restored.pitch, 1.0);
    EXPECT_EQ(restored.turns, 2.0);
    EXPECT_EQ(restored.handedness, -1);
    EXPECT_EQ(restored.axialStart, -2.0);
    EXPECT_EQ(restored.lead, wall.lead);
    EXPECT_EQ(restored.axisDistance, wall.axisDistance);
    EXPECT_EQ(restored.helixLength, wall.helixLength);
    EXPECT_EQ(restored.coilLevel, wall.coilLevel);
    EXPECT_EQ(restored.edgeCheck, 0);
}
