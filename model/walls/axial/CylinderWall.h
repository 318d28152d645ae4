#pragma once

#include "model/walls/Wall.h"

#include <cstdint>
#include <vector>

// The wall type "cylinder": the lateral surface of a cylinder or, when the radii at its ends
// differ, of a truncated cone, open at both ends; or an infinite cylinder given by its centre and
// axis. Balls touch it from either side and at the rims of its ends. Its local z axis is the axis.
class CylinderWall : public FiniteWall {
public:
    static constexpr int32_t CylinderTypeId = 901;
    // Contact types: the lateral surface, and the rim of an end.
    static constexpr int32_t LateralContact = 101;
    static constexpr int32_t RimContact = 102;

    CylinderWall(uint32_t wallId, bool registration);

    int32_t TypeId() override { return CylinderTypeId; }
    void Restore(File &stream) override;
    void Save(File &stream) override;
    Wall *Create(uint32_t wallId) override;
    // "end1", "end2", "rad", "norm" and "xc".
    void ParseTypeKeywords(Command &command, int &result) override;
    // "edgeAcheck", "edgeBcheck" and "edgecheck".
    void ParseExtraKeywords(Command &command, int &result) override;
    const char *TypeName() const override { return "cylinder"; }
    void Extent(Vector3D &low, Vector3D &high) const override;
    void ClassifyCorner(double x, double y, double z, int &outside, int &beyond) const override;
    bool CrossesCell(int outside, int beyond) const override;
    bool ContactTest(Ball &ball, int32_t &type, void *&datum) override;
    // Raises "Not specified contact object type in F.D. Law" for a type of another wall.
    void ContactGeometry(Contact &contact, Vector3D &normal, double &overlap) override;
    // Sums the radial part of the contact forces on a straight cylinder.
    void AddRadialForce(const Vector3D &force, const Vector3D &normal) override;
    double ReachDistance() const override;
    // The ends follow the moved centre and axis; the radii change at radiusRate.
    void AfterMove() override;
    // An infinite cylinder draws nothing.
    void Draw(WallDrawList &list) override;
    double BallOverlap(Ball &ball, bool deep) override;
    void ClearForces() override;
    bool Validate(String &message) override;
    // A new radius at end 1 or 2, checked as validation checks the radii: a refused radius raises
    // the validation's message and changes nothing. The wall is mapped again.
    void SetEndRadius(int end, double radius);
    // Appends the id, the colour and the shape record that a plot sent to an automation client
    // carries: end1, end2, radius1, radius2; nothing for an infinite cylinder.
    void AppendDrawRecord(std::vector<int32_t> &ids, std::vector<int32_t> &colours,
                          std::vector<double> &records) const;

    Vector3D end1;
    Vector3D end2;
    double length = 0.0;
    double meanRadius = 0.0;
    double radius1 = 0.0;
    double radius2 = 0.0;
    // (cos a, sin a, -sin a, cos a), a the cone's half angle; set only for a cone.
    double coneRotation[4] = {0.0, 0.0, 0.0, 0.0};
    uint8_t edgeACheck = 1;
    uint8_t edgeBCheck = 1;
    double radiusRate = 0.0;
    double radialForce = 0.0;
    uint8_t infinite = 0;

private:
    // A ball's centre in the local frame, with its distance from the axis and, for a cone, its
    // coordinates across (u) and along (t) the surface line, S the line's length.
    struct Place {
        Vector3D local;
        double axisDistance;
        double across;
        double along;
        double lineLength;
    };
    Place ConeCoordinates(const Ball &ball) const;
    bool IsCone() const { return radius1 != radius2; }
    // The message that refuses the radii, or null when the wall takes them.
    const Message *RadiiFault(double r1, double r2) const;
    // The turn from the axis to the cone's surface line.
    void TurnCone();
    // Whether the contact type fits where the ball's centre lies: lateral within the axial extent
    // of the surface, rim beyond it.
    bool ContactTypeValid(const Place &place, int32_t type) const;
    // The gap across the surface and how far the centre lies beyond the end along it.
    void Distances(const Place &place, double &gap, double &beyond) const;
    void LateralGeometry(const Ball &ball, const Place &place, Vector3D &normal, double &overlap) const;
    void RimGeometry(const Ball &ball, const Place &place, Vector3D &normal, double &overlap) const;
};
