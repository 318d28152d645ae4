#pragma once

#include "kernel/maths/Vector2D.h"
#include "model2d/space/CellGrid.h"
#include "model2d/walls/SegmentRaster.h"

#include <cstddef>
#include <cstdint>

class File;
class ModelDrawList2D;
class String;

namespace model2d {

class Ball;
class Body;
class Contact;
struct WallContactStep;

// A node of a line wall or an old wall; with the next node it starts a segment.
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

// What of a wall of nodes a disk touches: the segment that starts at a node, or the node itself (an end,
// or a convex corner that the disk has passed both segments of). A contact with the wall holds one
// feature and keeps its node in its segment. Nothing: the disk has passed a whole segment in a step,
// and the node is where the contact goes on from.
struct NodeFeature {
    enum class Touch : uint8_t { Nothing, Segment, Node };
    Touch touch = Touch::Nothing;
    WallNode *node = nullptr;
    bool operator==(const NodeFeature &) const = default;
};

// The nodes of a wall of straight segments, an open polyline or a closed polygon, with what the line
// wall and the old wall do alike on them: the record, the cells a segment crosses, the contacts, the
// motion and the geometry of a contact. Disks touch a segment only from its left, walking from a node
// to the next. A disk touching two segments at once (in a concave corner) has a contact with each.
class WallNodeList {
public:
    WallNodeList() = default;
    WallNodeList(const WallNodeList &) = delete;
    WallNodeList &operator=(const WallNodeList &) = delete;
    ~WallNodeList() { FreeNodes(); }

    // A node at the point, appended at the end of the list; null (nothing added) for a closed list.
    WallNode *AddNode(const Vector2D &at);
    // Links the last node to the first; false with a message for fewer than two nodes.
    bool Close(String &message);
    bool Closed() const { return nodes != nullptr && nodes->prev != nullptr; }
    // The n-th node from 1 (compared as 16 bits), or null.
    WallNode *FindNode(int32_t n) const;
    int16_t NodeCount() const;
    // The node after this one along the walk, null at the end of an open list or back at the first.
    WallNode *Following(const WallNode *node) const { return node->next != nodes ? node->next : nullptr; }
    void FreeNodes();
    // The segments' lengths and normals; false at a segment of no length.
    bool RenewSegments();
    // The other list's nodes (all fields but the links), its closure and its nodesFixed.
    void CopyNodes(const WallNodeList &other);

    // The node list, its closing byte and nodesFixed.
    void SaveNodes(File &stream);
    void RestoreNodes(File &stream);

    // Widens the box by the node positions.
    void NodesExtent(Vector2D &low, Vector2D &high) const;
    // A line a segment, each with the wall's id.
    void DrawNodes(ModelDrawList2D &drawing, int32_t id) const;
    // Enters every cell of the grid a segment crosses; the nodes' map moves start again. Raises
    // "Zero-length wall segment".
    template <class Enter> void RasterNodes(const CellGrid &grid, Enter enter);
    // Enters the wall these nodes outline in every cell a segment crosses that does not hold it yet and
    // clears its map shift; true, with nothing entered, when the space has no cells.
    bool MapNodesToCells(Body &wall);
    // What the disk centred at q touches, seen from the feature a contact holds at `held` (the segment
    // starting there, or the node): the same feature, or the next one along the wall the disk has
    // reached. `held` must not be null.
    static NodeFeature FeatureFrom(WallNode *held, const Vector2D &q);
    // Keeps one contact of the disk with the wall (these nodes' body) for each feature the disk
    // touches: drops a contact whose feature the disk has left, or whose feature another contact
    // holds (one a call: the callback of a deletion may change the contacts; a bonded contact stays),
    // else makes the contacts missing. A line wall's new contact also notes its node in segment2; an
    // old wall keeps a contact with a parallel bond as well.
    void KeepContacts(Body &wall, Ball &ball, bool lineWall) const;
    // How far the disk reaches into the first segment or node it overlaps; 0 when none.
    double NodesOverlap(const Ball &ball, bool deep) const;
    // One step of the nodes with the wall's velocity and spin about the centre (a node with nodesFixed
    // keeps its velocity); true when a node has moved far enough to be mapped again. Raises
    // "Zero-length wall segment".
    bool MoveNodes(const Vector2D &velocity, double spin, const Vector2D &centre);
    // The step of a contact whose segment is one of these nodes: it follows the disk from segment to
    // segment, but not onto a feature another contact of the disk with the wall holds; false, with the
    // contact's forces cleared, when the disk touches nothing of its feature. The point of a node
    // contact is the node itself or half the overlap beyond it.
    enum class NodePoint { AtNode, MidOverlap };
    static bool ContactStep(Contact &c, const Ball &ball, double wallSpin, NodePoint point,
                            WallContactStep &step);
    // The unit normal of a new contact from the disk into the segment or node it touches; zero when it
    // touches neither. The contact keeps its segment: only the steps move it along the wall.
    static Vector2D ContactNormal(Contact &c, const Ball &ball);

    WallNode *nodes = nullptr;
    // The nodes keep the velocities they were given instead of following the wall.
    uint8_t nodesFixed = 0;
};

// Raised where a segment has no length.
[[noreturn]] void ZeroLengthSegmentFailure();

template <class Enter> void WallNodeList::RasterNodes(const CellGrid &grid, Enter enter) {
    WallNode *node = nodes;
    for (; node != nullptr && node->next != nullptr; node = Following(node)) {
        node->mapMove = Vector2D();
        const Vector2D a = node->position;
        const Vector2D b = node->next->position;
        if ((b - a).Dot(b - a) == 0.0)
            ZeroLengthSegmentFailure();
        RasterSegment(grid, a, b, enter);
        if (node->next == nodes)
            break;
    }
    if (node != nullptr)
        node->mapMove = Vector2D();
}

} // namespace model2d
