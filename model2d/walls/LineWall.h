#pragma once

#include "model2d/walls/Wall.h"

#include <cstddef>
#include <cstdint>

namespace model2d {

// A node of a line wall; with the next node it starts a segment.
struct WallNode {
    static void *operator new(std::size_t size);
    static void operator delete(void *block);

    WallNode *next = nullptr;
    WallNode *prev = nullptr;
    Vector2D position;
    Vector2D velocity;
    // The displacement since the wall was last listed in the cells.
    Vector2D mapMove;
    // Of the segment that starts here: (dy, -dx) / length, pointing away from the side disks touch.
    Vector2D normal;
    double length = 0.0;
    // The node's place in the list, from 1.
    int16_t index = 0;
};

// The wall of straight segments through a list of nodes, an open polyline or a closed polygon (kind
// 201: always listed in the cells). Disks touch a segment only from its left, walking from a node to
// the next: a closed list walked counter-clockwise holds them inside. A wall of one node has no
// segment.
class LineWall : public Wall {
public:
    static constexpr int32_t LineTypeId = 952;

    LineWall(uint32_t wallId, bool registration);
    ~LineWall() override;

    int32_t TypeId() override { return LineTypeId; }
    void Save(File &stream) override;
    void Restore(File &stream) override;
    void Position(Vector3D &out) const override { out = Vector3D(); }
    bool MapToCells() override;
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

    // A node at the point, appended at the end of the list; null (nothing added) for a closed list.
    WallNode *AddNode(const Vector2D &at);
    // Links the last node to the first; false with a message for fewer than two nodes.
    bool Close(String &message);
    bool Closed() const { return nodes != nullptr && nodes->prev != nullptr; }
    // The n-th node from 1, or null.
    WallNode *FindNode(int32_t n) const;
    int16_t NodeCount() const;
    // The node after this one along the walk, null at the end of an open list or back at the first.
    WallNode *Following(const WallNode *node) const { return node->next != nodes ? node->next : nullptr; }

    WallNode *nodes = nullptr;
    // The nodes keep the velocities they were given instead of following the wall.
    uint8_t nodesFixed = 0;
    // The nodes the last check accepted: those a refused command added go again.
    int16_t acceptedNodes = 0;

private:
    void FreeNodes();
    // Keeps the first nodes of the list, opened.
    void DropNodesAfter(int16_t count);
    // The segments' lengths and normals; false at a segment of no length.
    bool RenewSegments();
};

// The node of a line wall with the saved index, for a restored contact; null for any other body.
WallNode *SegmentNode(Body *wall, uint32_t index);
// The saved index of a contact's segment node (0 for none).
uint16_t SegmentIndex(const WallNode *node);

} // namespace model2d
