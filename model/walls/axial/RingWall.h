#pragma once

#include "model/walls/Wall.h"

#include <cstdint>

// The wall type "ring": a torus, a circular tube about the axis through the origin, touched from
// outside or from inside the tube. Its keywords are taken at every WALL command on the wall.
class RingWall : public FiniteWall {
public:
    static constexpr int32_t RingTypeId = 906;
    static constexpr int32_t TubeContact = 101;

    RingWall(uint32_t wallId, bool registration);

    int32_t TypeId() override { return RingTypeId; }
    void Restore(File &stream) override;
    void Save(File &stream) override;
    Wall *Create(uint32_t wallId) override;
    // "xc", "yc", "zc", "normal", "rad" and "radring".
    void ParseExtraKeywords(Command &command, int &result) override;
    const char *TypeName() const override { return "ring"; }
    void Extent(Vector3D &low, Vector3D &high) const override;
    void ClassifyCorner(double x, double y, double z, int &outside, int &beyond) const override;
    bool CrossesCell(int outside, int beyond) const override;
    bool ContactTest(Ball &ball, int32_t &type, void *&datum) override;
    // Raises "Not specified contact object type in F.D. Law" for a type of another wall.
    void ContactGeometry(Contact &contact, Vector3D &normal, double &overlap) override;
    double ReachDistance() const override { return tubeRadius + ringRadius; }
    void Draw(WallDrawList &list) override;
    double BallOverlap(Ball &ball, bool deep) override;
    bool Validate(String &message) override;

    double tubeRadius = 0.0;
    double ringRadius = 0.0;

private:
    // The distance of a local point from the tube's surface, negative inside the tube.
    double SurfaceDistance(const Vector3D &local) const;
};
