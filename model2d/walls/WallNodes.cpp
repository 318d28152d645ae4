/*
 * Keeps the chain of nodes that outlines a wall: building, closing, copying, saving, drawing,
 * moving and entering it in the cells. The list owns its nodes. An open chain ends in a null next;
 * a closed one is a ring, which Following cuts at the first node, so walks go through it. Lengths
 * and normals are derived from the positions and must be renewed with RenewSegments after nodes
 * are added or moved.
 */
#include "model2d/walls/WallNodes.h"

#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "kernel/system/ModelMemory.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model/module/VectorFile.h"
#include "model2d/ModelDrawList2D.h"
#include "model2d/balls/Ball.h"
#include "model2d/bodies/Body.h"
#include "model2d/space/CellSpace.h"

#include <cmath>

namespace model2d {

namespace {

const ModelErrorMessage ZeroLengthSegment("Zero-length wall segment");
const ModelErrorMessage CloseNoNodes("Cannot close - no nodes");
const ModelErrorMessage CloseOneNode("Cannot close - only one node");

// The leading 1 announces a node; RestoreNodes consumes it before it calls ReadNode. The index
// goes out low byte first: 300 is written as 44, then 1.
void WriteNode(File &stream, const WallNode &node) {
    stream.WriteU8(1);
    for (const Vector2D *v : {&node.position, &node.velocity, &node.mapMove, &node.normal})
        WriteVector(stream, *v);
    stream.WriteF64(node.length);
    const auto index = static_cast<uint16_t>(node.index);
    stream.WriteU8(index & 0xff);
    stream.WriteU8(index >> 8);
}

void ReadNode(File &stream, WallNode &node) {
    for (Vector2D *v : {&node.position, &node.velocity, &node.mapMove, &node.normal})
        *v = ReadVector2D(stream);
    node.length = stream.ReadF64();
    // Read in its own statement, because C++ does not fix which operand of | is evaluated first.
    const uint16_t low = stream.ReadU8();
    node.index = static_cast<int16_t>(low | stream.ReadU8() << 8);
    // A damaged node must not reach the cycle.
    RequireFinite(stream, node.position.x);
    RequireFinite(stream, node.position.y);
}

} // namespace

void *WallNode::operator new(std::size_t size) { return ModelAlloc(size); }

void WallNode::operator delete(void *block) { ModelFree(block); }

void ZeroLengthSegmentFailure() { throw TVRExcept(ZeroLengthSegment.Text()); }

void WallNodeList::FreeNodes() {
    for (WallNode *node = nodes; node != nullptr;) {
        // The successor is fetched before the node goes. The head pointer is cleared only after
        // the loop, since Following compares with it to find the end of a ring.
        WallNode *next = Following(node);
        delete node;
        node = next;
    }
    nodes = nullptr;
}

WallNode *WallNodeList::AddNode(const Vector2D &at) {
    if (Closed())
        return nullptr;
    auto *node = new WallNode;
    node->position = at;
    int16_t index = 1;
    if (nodes == nullptr) {
        nodes = node;
    } else {
        // Walks the whole chain, counting as it goes: with two nodes present the new one gets
        // index 3.
        WallNode *last = nodes;
        for (; last->next != nullptr; last = last->next)
            ++index;
        ++index;
        last->next = node;
        node->prev = last;
    }
    // Kept current from the start, so that a contact saved before its wall names the right node.
    node->index = index;
    return node;
}

bool WallNodeList::Close(String &message) {
    if (nodes == nullptr || nodes->next == nullptr) {
        message = (nodes == nullptr ? CloseNoNodes : CloseOneNode).Text();
        return false;
    }
    // Must precede the search for the last node, which would never end on a ring. Closing twice is
    // therefore harmless and succeeds.
    if (Closed())
        return true;
    WallNode *last = nodes;
    while (last->next != nullptr)
        last = last->next;
    last->next = nodes;
    nodes->prev = last;
    return true;
}

// Counts along the walk instead of reading the stored indices. The argument is cut to 16 bits, so
// 65537 finds the first node.
WallNode *WallNodeList::FindNode(int32_t n) const {
    int16_t at = 1;
    for (WallNode *node = nodes; node != nullptr; node = Following(node), ++at)
        if (at == static_cast<int16_t>(n))
            return node;
    return nullptr;
}

bool WallNodeList::MapNodesToCells(Body &wall) {
    const CellSpace &space = CellSpace::Instance();
    const CellGrid &grid = space.Grid();
    if (grid.cellCount == 0 || space.ListCount() == 0)
        return true;
    RasterNodes(grid, [&wall](int32_t cell) {
        // Neighbouring segments share the cell of their common node, so the test keeps the wall
        // from being entered there twice.
        if (!wall.InCell(cell))
            wall.AddToCell(cell);
    });
    wall.mapShift = Vector2D();
    return false;
}

bool WallNodeList::RenewSegments() {
    for (WallNode *node = nodes; node != nullptr; node = Following(node)) {
        if (node->next == nullptr)
            break;
        const Vector2D d = node->next->position - node->position;
        node->length = d.Length();
        // Stops before the division; the segments after this one keep their old values.
        if (node->length == 0.0)
            return false;
        // From (0, 0) to (2, 0) the normal is (0, -1), so disks touch this segment from above.
        node->normal = Vector2D(d.y, -d.x) * (1.0 / node->length);
    }
    return true;
}

int16_t WallNodeList::NodeCount() const {
    int16_t count = 0;
    for (const WallNode *node = nodes; node != nullptr; node = Following(node))
        ++count;
    return count;
}

// The source must be another list, as this one's nodes are freed first. The ring is closed last
// because AddNode refuses a closed list.
void WallNodeList::CopyNodes(const WallNodeList &other) {
    FreeNodes();
    for (const WallNode *node = other.nodes; node != nullptr; node = other.Following(node)) {
        WallNode *copy = AddNode(node->position);
        copy->velocity = node->velocity;
        copy->mapMove = node->mapMove;
        copy->normal = node->normal;
        copy->length = node->length;
    }
    nodesFixed = other.nodesFixed;
    // A closed source stays closed: an open copy would leave a gap where its closing segment was.
    String unused;
    if (other.Closed())
        Close(unused);
}

void WallNodeList::SaveNodes(File &stream) {
    int16_t index = 1;
    for (WallNode *node = nodes; node != nullptr; node = Following(node), ++index) {
        node->index = index;
        WriteNode(stream, *node);
    }
    // A 0 ends the nodes, followed by the closure byte and nodesFixed. An empty list writes 1 for
    // closure, which RestoreNodes passes over.
    stream.WriteU8(0);
    stream.WriteU8(nodes == nullptr || Closed() ? 1 : 0);
    stream.WriteU8(nodesFixed);
}

void WallNodeList::RestoreNodes(File &stream) {
    FreeNodes();
    while (stream.ReadU8() == 1) {
        WallNode read;
        ReadNode(stream, read);
        // The saved index is not taken over: AddNode numbers the nodes afresh in the order read.
        WallNode *last = AddNode(read.position);
        last->velocity = read.velocity;
        last->mapMove = read.mapMove;
        last->normal = read.normal;
        last->length = read.length;
    }
    String unused;
    // The byte is the first operand, so it is consumed even when there are too few nodes to close.
    if (stream.ReadU8() == 1 && nodes != nullptr && nodes->next != nullptr)
        Close(unused);
    nodesFixed = stream.ReadU8();
}

// The caller sets the starting box; an empty list leaves it as it was.
void WallNodeList::NodesExtent(Vector2D &low, Vector2D &high) const {
    for (const WallNode *node = nodes; node != nullptr; node = Following(node)) {
        low = Vector2D::Min(low, node->position);
        high = Vector2D::Max(high, node->position);
    }
}

void WallNodeList::DrawNodes(ModelDrawList2D &drawing, int32_t id) const {
    for (const WallNode *node = nodes; node != nullptr && node->next != nullptr; node = Following(node)) {
        const Vector2D &a = node->position;
        const Vector2D &b = node->next->position;
        drawing.AddLine(Point2f{static_cast<float>(a.x), static_cast<float>(a.y)},
                        Point2f{static_cast<float>(b.x), static_cast<float>(b.y)}, id);
        if (node->next == nodes)
            break;
    }
}

bool WallNodeList::MoveNodes(const Vector2D &velocity, double spin, const Vector2D &centre) {
    const ModelState &state = ModelState::Instance();
    const double dt = state.timestep;
    const double h = dt / 2.0;
    const double b = h * spin;
    // The velocity is that of the wall at the node's mid-step position, which itself depends on
    // the velocity. The two linear equations, vx = a - b vy and vy = e + b vx, are solved
    // directly, and k is the inverse of their determinant.
    const double k = 1.0 / (b * b + 1.0);
    bool remap = false;
    for (WallNode *node = nodes; node != nullptr; node = Following(node)) {
        if (nodesFixed == 0) {
            const Vector2D &p = node->position;
            const double a = velocity.x - spin * ((p.y - centre.y) - h * velocity.y);
            const double e = velocity.y + spin * ((p.x - centre.x) - h * velocity.x);
            // With the wall turning in place, spin 1, dt 2 and a node at (1, 0) from the centre, a
            // = 0, e = 1 and k = 0.5 give (-0.5, 0.5). The node lands on (0, 1), still at distance
            // 1.
            node->velocity = Vector2D(k * (a - e * b), k * (e + a * b));
        }
        node->position += dt * node->velocity;
        // Adds up over the steps until RasterNodes clears it: at a tolerance of 0.1, moves of 0.04
        // ask for a remap on the third step.
        node->mapMove += dt * node->velocity;
        remap = remap || std::abs(node->mapMove.x) >= state.tolerance ||
                std::abs(node->mapMove.y) >= state.tolerance;
    }
    // Waits until all nodes have moved, as each segment needs both its ends.
    if (!RenewSegments())
        ZeroLengthSegmentFailure();
    return remap;
}

// Answers the first overlap met on the walk, not the deepest.
double WallNodeList::NodesOverlap(const Ball &ball, bool deep) const {
    const Vector2D q = ball.position;
    const double r = ball.radius;
    for (WallNode *a = nodes; a != nullptr && a->next != nullptr; a = Following(a)) {
        const WallNode *b = a->next;
        const Vector2D ab = b->position - a->position;
        const double length = ab.Length();
        const Vector2D u = ab * (1.0 / length);
        const double along = (q - a->position).Dot(u);
        const double side = (q - a->position).Dot(Vector2D(u.y, -u.x));
        // Side is negative where disks touch: radius 1 with the centre 0.8 from the line on that
        // side gives -0.8 + 1 = 0.2. Unless deep is set, a centre a radius or more behind the line
        // does not count for the segment.
        if (along >= 0.0 && along <= length && side + r > 0.0 && (deep || side < r))
            return side + r;
        if (r - (q - a->position).Length() > 0.0)
            return r - (q - a->position).Length();
        if (r - (q - b->position).Length() > 0.0)
            return r - (q - b->position).Length();
        if (b == nodes)
            break;
    }
    return 0.0;
}

} // namespace model2d
