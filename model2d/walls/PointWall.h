#pragma once

#include "model2d/walls/Wall.h"

#include <cstdint>

namespace model2d {

// A single point, trackPoint, that disks bounce off.
class PointWall : public Wall {
public:
    static constexpr int32_t PointTypeId = 953;
    static constexpr int32_t PointFeature = 101;

    PointWall(uint32_t wallId, bool registration);

    int32_t TypeId() override { return PointTypeId; }
    Wall *Create(uint32_t wallId) override;
    const char *TypeName() const override { return "point"; }
    // "center" x y.
    void ParseTypeKeywords(Command &command, int &result) override;
    void Extent(Vector2D &low, Vector2D &high) const override;
    // Counts the corners right of the point and those above it: the cell that holds the point has two
    // of each.
    void ClassifyCorner(double x, double y, int &right, int &above) const override;
    bool CrossesCell(int right, int above) const override { return right == 2 && above == 2; }
    bool ContactTest(const Ball &ball, int32_t &featureKind, WallNode *&node) const override;
    void ContactGeometry(Contact &contact, Vector2D &normal, double &overlap) override;
    double BallOverlap(const Ball &ball, bool deep) const override;
    void Draw(ModelDrawList2D &list) override;
};

} // namespace model2d
