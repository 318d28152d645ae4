#pragma once

#include "model2d/walls/Wall.h"

#include <cstdint>

namespace model2d {

// A circle about trackPoint that disks touch from inside or from outside, or an arc of it from
// beginAngle counter-clockwise to endAngle; a disk off the arc touches the arc's end points only while
// edgeCheck is on. The arc turns with the wall's spin.
class CircleWall : public Wall {
public:
    static constexpr int32_t CircleTypeId = 951;
    // The touched feature: the rim, or an end point of the arc.
    static constexpr int32_t RimFeature = 101;
    static constexpr int32_t EndFeature = 102;

    CircleWall(uint32_t wallId, bool registration);

    int32_t TypeId() override { return CircleTypeId; }
    void Save(File &stream) override;
    void Restore(File &stream) override;

    Wall *Create(uint32_t wallId) override;
    const char *TypeName() const override { return "circle"; }
    // "center" x y, "rad" r and "angle" begin end (degrees, making the wall an arc); a value that is
    // missing or no number leaves the field, which the check then finds.
    void ParseTypeKeywords(Command &command, int &result) override;
    // "edgecheck" on/off.
    void ParseExtraKeywords(Command &command, int &result) override;
    void Extent(Vector2D &low, Vector2D &high) const override;
    // Counts the corners beyond the radius and, for an arc, those outside its angles.
    void ClassifyCorner(double x, double y, int &outside, int &beyond) const override;
    bool CrossesCell(int outside, int beyond) const override;
    bool ContactTest(const Ball &ball, int32_t &featureKind, WallNode *&node) const override;
    void ContactGeometry(Contact &contact, Vector2D &normal, double &overlap) override;
    void AddRadialForce(const Vector2D &force, const Vector2D &normal) override;
    double BallOverlap(const Ball &ball, bool deep) const override;
    // Turns the arc with the spin and grows the radius at its rate.
    void AfterMove() override;
    // The translation and the turn of a point just beyond the rim.
    bool AccumulateMove() override;
    void ClearForces() override;
    // A radius, and for an arc two different angles within a full turn; otherwise the wall goes.
    bool Validate(String &message) override;
    void Draw(ModelDrawList2D &list) override;

    // Whether the point lies within the arc's angles seen from the centre (always, for a circle).
    bool InArc(const Vector2D &point) const;
    // How far the disk reaches over the rim, from inside or from outside.
    double RimOverlap(const Ball &ball) const;
    // The end points of the arc.
    Vector2D BeginPoint() const;
    Vector2D EndPoint() const;

    double radius = 0.0;
    double beginAngle = 0.0;
    double endAngle = 0.0;
    uint8_t isArc = 0;
    double radiusRate = 0.0;
    // The step's sum of force along the normal over the wall's contacts.
    double normalForceSum = 0.0;
};

} // namespace model2d
