/*
 * Draws the nodes, matrix contacts and element edges of the own cells into a BrickDrawList, and
 * measures the boxes around nodes or contacts. Contact lines and the contact box take their
 * contacts from one shared visitor, so they cover the same ones. Element edges come from corner
 * tables picked at compile time by the number of axes, and plane positions enter the list with z =
 * 0. The cells are only read.
 */
#pragma once

// The members of BrickCellsOf that draw the nodes and elements of the own cells and give their
// boxes, for the one file of each program that instantiates them.

#include "durv/ranges/Range.h"
#include "model/brick/cells/BrickCellsOf.h"
#include "model/brick/cells/BrickDrawList.h"

#include <algorithm>

namespace brickdrawing {

constexpr double Far = 1e20;
constexpr float NodeSizeFactor = 0.3f;

// The lines of an element. Space: the face y = 0, the face y = 1, then the four edges joining them.
// The plane: the four edges, then both diagonals.
constexpr int32_t SpaceEdges[12][2] = {{0, 1}, {1, 6}, {6, 3}, {3, 0}, {2, 4}, {4, 7},
                                       {7, 5}, {5, 2}, {0, 2}, {1, 4}, {3, 5}, {6, 7}};
constexpr int32_t PlaneEdges[6][2] = {{0, 1}, {1, 2}, {2, 3}, {0, 3}, {2, 0}, {1, 3}};

template <class D> constexpr const auto &Edges() {
    if constexpr (D::Axes == 3)
        return SpaceEdges;
    else
        return PlaneEdges;
}

inline Vec3f ToFloats(const Vector3D &v) { return Vec3f(float(v.x), float(v.y), float(v.z)); }
inline Vec3f ToFloats(const Vector2D &v) { return Vec3f(float(v.x), float(v.y), 0.0f); }

// Starts the box inside out, minimum at Far and maximum at -Far, so that the first Widen sets both
// to its point. If no point follows, the box stays inverted, and a caller can tell it is empty by
// minimum > maximum.
template <int Axes, class Vector> void StartBox(Vector &minimum, Vector &maximum) {
    for (int axis = 0; axis < Axes; ++axis) {
        minimum.Component(axis) = Far;
        maximum.Component(axis) = -Far;
    }
}

template <class Vector> void Widen(Vector &minimum, Vector &maximum, const Vector &point) {
    minimum = Vector::Min(minimum, point);
    maximum = Vector::Max(maximum, point);
}

} // namespace brickdrawing

template <class D>
void BrickCellsOf<D>::ForEachOwnMatrixContact(
    const std::function<void(const BrickNode &, const BrickNode &)> &visit) const {
    for (const BrickCell &cell : this->cells) {
        if (!this->Owned(cell) || cell.kind != BrickCell::Matrix || cell.nodes == nullptr ||
            !cell.matrixContacts)
            continue;
        const std::vector<MatrixContact> &links = *cell.matrixContacts;
        // Takes the shorter of the cell's own list and contactCount, with a negative contactCount
        // read as 0: 10 links and a contactCount of 7 give 7, a contactCount of -1 gives none.
        const std::size_t count = std::min(links.size(), std::size_t(std::max(this->contactCount, 0)));
        for (std::size_t n = 0; n < count; ++n) {
            const MatrixContact &link = links[n];
            // A contact whose end was no brick ball joins no nodes.
            if (link.end1 < 0 || link.end2 < 0 || link.end1 >= cell.nodeCount || link.end2 >= cell.nodeCount)
                continue;
            visit(cell.nodes[link.end1], cell.nodes[link.end2]);
        }
    }
}

template <class D>
void BrickCellsOf<D>::DrawNodes(const Range &range, BrickDrawList &list, float scale) const {
    using namespace brickdrawing;
    const float size = NodeSizeFactor * scale;
    ForEachOwnNode(&range, [&](const BrickNode &node) { list.AddNode(ToFloats(node.position), size); });
}

template <class D> void BrickCellsOf<D>::DrawElements(BrickDrawList &list) const {
    using namespace brickdrawing;
    ForEachOwnMatrixContact([&](const BrickNode &first, const BrickNode &second) {
        list.AddLine(ToFloats(first.position), ToFloats(second.position));
    });
    for (const BrickCell &cell : this->cells) {
        // The edge tables index corners up to D::BrickNodes - 1 without a check, so a cell with
        // fewer nodes is left out here.
        if (!this->Owned(cell) || cell.kind != BrickCell::Element || cell.nodes == nullptr ||
            cell.nodeCount < D::BrickNodes)
            continue;
        for (const auto &edge : Edges<D>())
            list.AddLine(ToFloats(cell.nodes[edge[0]].position), ToFloats(cell.nodes[edge[1]].position));
    }
}

template <class D> void BrickCellsOf<D>::BallExtent(Vector &minimum, Vector &maximum) const {
    using namespace brickdrawing;
    StartBox<D::Axes>(minimum, maximum);
    ForEachOwnNode(nullptr, [&](const BrickNode &node) { Widen(minimum, maximum, node.position); });
}

// Covers only nodes that a valid contact joins. A node without contacts counts in BallExtent but
// not here, so this box can be the smaller one.
template <class D> void BrickCellsOf<D>::ContactExtent(Vector &minimum, Vector &maximum) const {
    using namespace brickdrawing;
    StartBox<D::Axes>(minimum, maximum);
    ForEachOwnMatrixContact([&](const BrickNode &first, const BrickNode &second) {
        Widen(minimum, maximum, first.position);
        Widen(minimum, maximum, second.position);
    });
}
