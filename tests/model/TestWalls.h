/*
 * Gives the tests two floor walls that a ball touches from above. Both measure the height of the
 * ball's centre over the wall: ContactTest accepts a height above zero and within WallReach, and
 * ContactGeometry turns the same height into a normal and an overlap. The plain floor takes the
 * height straight from model z, while the tilted one converts the centre through toLocal, so its
 * axis has to be changed through SetAxis. RegisterTestWallTypes builds the one prototype of each
 * type that registers itself.
 */
#pragma once

#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/cycle/ModelState.h"
#include "model/walls/Wall.h"
#include "model/walls/WallList.h"

#include <cmath>

// Wall types for the tests: a floor, the plane z = origin.z touched from above, in model
// coordinates (plain Wall) or in a local frame (FiniteWall, the plane normal to the axis).

inline double WallReach(const Ball &ball) { return ball.Radius() + 3.47 * ModelState::Instance().tolerance; }

class FloorWall : public Wall {
public:
    static constexpr int32_t FloorTypeId = 990;
    FloorWall(uint32_t wallId, bool registration) : Wall(wallId, registration) {}

    int32_t TypeId() override { return FloorTypeId; }
    Wall *Create(uint32_t wallId) override { return new FloorWall(wallId, false); }
    const char *TypeName() const override { return "floor"; }
    void Extent(Vector3D &low, Vector3D &high) const override {
        low = Vector3D::Min(low, origin - Vector3D(halfWidth, halfWidth, 0));
        high = Vector3D::Max(high, origin + Vector3D(halfWidth, halfWidth, 0));
    }
    void ClassifyCorner(double x, double y, double z, int &outside, int &beyond) const override {
        if (z > 0.0)
            ++outside;
        if (std::fabs(x) > halfWidth || std::fabs(y) > halfWidth)
            ++beyond;
    }
    // The tallies run over a cell's eight corners: the plane must have corners on both sides, and
    // at least one corner must lie within halfWidth. With 4 outside and 6 beyond the cell counts;
    // with 8 outside it lies wholly above the plane and does not.
    bool CrossesCell(int outside, int beyond) const override {
        return outside > 0 && outside < 8 && beyond < 8;
    }
    bool ContactTest(Ball &ball, int32_t &type, void *&) override {
        type = 101;
        const double d = ball.Position().z - origin.z;
        return d > 0.0 && d <= WallReach(ball);
    }
    void ContactGeometry(Contact &contact, Vector3D &normal, double &overlap) override {
        const Ball &ball = static_cast<const Ball &>(*contact.End1());
        normal = Vector3D(0, 0, -1);
        // Negative while there is still a gap, since contacts begin before touching: radius 1
        // gives 0.1 at height 0.9 and -0.2 at height 1.2.
        overlap = ball.Radius() - (ball.Position().z - origin.z);
    }

    double halfWidth = 5.0;
};

class TiltedFloorWall : public FiniteWall {
public:
    static constexpr int32_t TiltedTypeId = 991;
    TiltedFloorWall(uint32_t wallId, bool registration) : FiniteWall(wallId, registration) {}

    int32_t TypeId() override { return TiltedTypeId; }
    Wall *Create(uint32_t wallId) override { return new TiltedFloorWall(wallId, false); }
    const char *TypeName() const override { return "tilted"; }
    double ReachDistance() const override { return 2.0; }
    // The frame is rebuilt with the axis because Height depends on toLocal; writing axis alone
    // would leave heights measured along the old direction.
    void SetAxis(const Vector3D &a) {
        axis = Vector3D::Unit(a);
        BuildFrame(toLocal, toModel);
    }
    double Height(const Ball &ball) const { return Matrix3::Apply(toLocal, ball.Position() - origin).z; }
    bool ContactTest(Ball &ball, int32_t &type, void *&) override {
        type = 102;
        const double d = Height(ball);
        return d > 0.0 && d <= WallReach(ball);
    }
    void ContactGeometry(Contact &contact, Vector3D &normal, double &overlap) override {
        const Ball &ball = static_cast<const Ball &>(*contact.End1());
        // In local coordinates, where the wall's normal is z; it points from the ball, which must
        // be the first end, down to the wall.
        normal = Vector3D(0, 0, -1);
        overlap = ball.Radius() - Height(ball);
    }
    void AddRadialForce(const Vector3D &force, const Vector3D &) override { radial += force; }

    Vector3D radial;
};

// The test types' prototypes, registered once.
inline void RegisterTestWallTypes() {
    // Function statics are built on the first call, so repeated calls from several tests register
    // nothing more.
    static FloorWall floor(0, true);
    static TiltedFloorWall tilted(0, true);
}
