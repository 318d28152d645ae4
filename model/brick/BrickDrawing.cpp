/*
 * Turns the brick model's cells into drawing shapes and bounding boxes. A shared walk over the
 * matrix contacts hands both end nodes to a visitor, so the contact lines and the contact box
 * cover the same contacts; the spheres and the ball box use the node walk in the same way. The
 * matrix contacts and element edges come only from cells that pass Owned.
 */
#include "durv/ranges/Range.h"
#include "model/brick/BrickDrawList.h"
#include "model/brick/BrickModel.h"

#include <algorithm>

namespace {

constexpr double Far = 1e20;
constexpr float NodeSizeFactor = 0.3f;

// The twelve edges of an element: the face y = 0, the face y = 1, then the four joining them.
constexpr int32_t Edges[12][2] = {{0, 1}, {1, 6}, {6, 3}, {3, 0}, {2, 4}, {4, 7},
                                  {7, 5}, {5, 2}, {0, 2}, {1, 4}, {3, 5}, {6, 7}};

Vec3f ToFloats(const Vector3D &v) { return Vec3f(float(v.x), float(v.y), float(v.z)); }

// The box starts inside out, so the first point widened into it sets both corners. With no points
// at all it stays that way, minimum 1e20 above maximum -1e20.
void StartBox(Vector3D &minimum, Vector3D &maximum) {
    minimum = Vector3D(Far, Far, Far);
    maximum = Vector3D(-Far, -Far, -Far);
}

void Widen(Vector3D &minimum, Vector3D &maximum, const Vector3D &point) {
    minimum = Vector3D::Min(minimum, point);
    maximum = Vector3D::Max(maximum, point);
}

} // namespace

void BrickModel::ForEachOwnMatrixContact(
    const std::function<void(const BrickNode &, const BrickNode &)> &visit) const {
    for (const BrickCell &cell : cells) {
        if (!Owned(cell) || cell.kind != BrickCell::Matrix || cell.nodes == nullptr || !cell.matrixContacts)
            continue;
        const std::vector<MatrixContact> &links = *cell.matrixContacts;
        // Only the first contactCount links are visited. The count is raised to 0 before the cast,
        // because -1 as an unsigned size would be huge and let all links through.
        const std::size_t count = std::min(links.size(), std::size_t(std::max(contactCount, 0)));
        for (std::size_t n = 0; n < count; ++n) {
            const MatrixContact &link = links[n];
            // A contact whose end was no brick ball joins no nodes.
            if (link.end1 < 0 || link.end2 < 0 || link.end1 >= cell.nodeCount || link.end2 >= cell.nodeCount)
                continue;
            visit(cell.nodes[link.end1], cell.nodes[link.end2]);
        }
    }
}

void BrickModel::DrawNodes(const Range &range, BrickDrawList &list, float scale) const {
    const float size = NodeSizeFactor * scale;
    ForEachOwnNode(&range, [&](const BrickNode &node) { list.AddSphere(ToFloats(node.position), size); });
}

void BrickModel::DrawElements(BrickDrawList &list) const {
    ForEachOwnMatrixContact([&](const BrickNode &first, const BrickNode &second) {
        list.AddLine(ToFloats(first.position), ToFloats(second.position));
    });
    for (const BrickCell &cell : cells) {
        // Edges names nodes 0 to 7, so a cell with fewer than eight nodes cannot be drawn. Edges
        // shared by adjoining elements are added once per element.
        if (!Owned(cell) || cell.kind != BrickCell::Element || cell.nodes == nullptr || cell.nodeCount < 8)
            continue;
        for (const auto &edge : Edges)
            list.AddLine(ToFloats(cell.nodes[edge[0]].position), ToFloats(cell.nodes[edge[1]].position));
    }
}

void BrickModel::BallExtent(Vector3D &minimum, Vector3D &maximum) const {
    StartBox(minimum, maximum);
    ForEachOwnNode(nullptr, [&](const BrickNode &node) { Widen(minimum, maximum, node.position); });
}

void BrickModel::ContactExtent(Vector3D &minimum, Vector3D &maximum) const {
    StartBox(minimum, maximum);
    ForEachOwnMatrixContact([&](const BrickNode &first, const BrickNode &second) {
        Widen(minimum, maximum, first.position);
        Widen(minimum, maximum, second.position);
    });
}
