#pragma once

#include "model2d/walls/Wall.h"
#include "model2d/walls/WallNodes.h"

#include <cstdint>

namespace model2d {

// The wall of straight segments through a list of nodes, an open polyline or a closed polygon (kind
// 201: always listed in the cells). Disks touch a segment only from its left, walking from a node to
// the next: a closed list walked counter-clockwise holds them inside. A wall of one node has no
// segment.
class LineWall : public Wall, public WallNodeList {
public:
    static constexpr int32_t LineTypeId = 952;

    LineWall(uint32_t wallId, bool registration);

    int32_t TypeId() override { return LineTypeId; }
    void Save(File &stream) override;
    void Restore(File &stream) override;
    void Position(Vector3D &out) const override { out = Vector3D(); }
    bool MapToCells() override;
    Vector2D NewContactNormal(Contact &contact) override;
    void ForceDisplacement(Contact &contact) override;

    Wall *Create(uint32_t wallId) override;
    const char *TypeName() const override { return "line"; }
    // "nodes" x y ... (a word that is no number ends the list) and "close".
    void ParseTypeKeywords(Command &command, int &result) override;
    // "position" x y (the origin) and "velocity" vx vy.
    void ParseExtraKeywords(Command &command, int &result) override;
    bool ContactTest(const Ball &ball, int32_t &featureKind, WallNode *&node) const override;
    void Extent(Vector2D &low, Vector2D &high) const override;
    bool Move() override;
    double BallOverlap(const Ball &ball, bool deep) const override;
    bool Validate(String &message) override;
    void Reset(Body *source) override;
    void Remove() override;
    // One line a segment, with the wall's id.
    void Draw(ModelDrawList2D &drawing) override;

    // The nodes the last check accepted: those a refused command added go again.
    int16_t acceptedNodes = 0;

private:
    // Keeps the first nodes of the list, opened.
    void DropNodesAfter(int16_t count);
};

// The node of a line wall or old wall with the saved index, for a restored contact; null for any
// other body.
WallNode *SegmentNode(Body *wall, uint32_t index);
// The saved index of a contact's segment node (0 for none).
uint16_t SegmentIndex(const WallNode *node);

} // namespace model2d
