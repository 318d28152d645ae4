#pragma once

#include "model/walls/Wall.h"

#include <cstdint>

// The wall type "line3d": a straight segment between two end points, touched along its length
// and at its ends, or an infinite straight line given by a point and a direction.
class Line3dWall : public FiniteWall {
public:
    static constexpr int32_t Line3dTypeId = 903;
    // Contact types: along the line, and at an end point.
    static constexpr int32_t LineContact = 101;
    static constexpr int32_t EndContact = 102;

    Line3dWall(uint32_t wallId, bool registration);

    int32_t TypeId() override { return Line3dTypeId; }
    void Restore(File &stream) override;
    void Save(File &stream) override;
    Wall *Create(uint32_t wallId) override;
    // "end1", "end2", "norm" and "xc".
    void ParseTypeKeywords(Command &command, int &result) override;
    // "edgeAcheck", "edgeBcheck" and "edgecheck".
    void ParseExtraKeywords(Command &command, int &result) override;
    const char *TypeName() const override { return "line3d"; }
    void Extent(Vector3D &low, Vector3D &high) const override;
    void ClassifyCorner(double x, double y, double z, int &outside, int &beyond) const override;
    bool CrossesCell(int outside, int beyond) const override;
    bool ContactTest(Ball &ball, int32_t &type, void *&datum) override;
    // Raises "Not specified contact object type in F.D. Law" for a type of another wall.
    void ContactGeometry(Contact &contact, Vector3D &normal, double &overlap) override;
    double ReachDistance() const override { return length; }
    // The ends follow the moved centre and axis.
    void AfterMove() override;
    // An infinite line draws nothing.
    void Draw(WallDrawList &list) override;
    double BallOverlap(Ball &ball, bool deep) override;
    bool Validate(String &message) override;

    Vector3D end1;
    Vector3D end2;
    double length = 0.0;
    uint8_t edgeACheck = 1;
    uint8_t edgeBCheck = 1;
    uint8_t infinite = 0;

private:
    // How far a local point lies beyond the nearer end along the line; -1 for an infinite line.
    double PastEnd(const Vector3D &local) const;
};
