#pragma once

#include "model/brick/BrickRecords.h"
#include "model/cycle/ModelState.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

// The point (x, 1, 1) of space, or (x, 1) of the plane.
template <class Vector> Vector BoxPoint(double x) {
    if constexpr (std::is_same_v<Vector, Vector3D>)
        return Vector(x, 1.0, 1.0);
    else
        return Vector(x, 1.0);
}

// A brick of two balls in the periodic box [0, 2] per axis: ball 0 a master near the lower x face,
// ball 1 its image across the box, joined by one image-master contact. The cells of an nx x ny (x 1)
// matrix of either program's brick model hold it as matrix nodes of the mass given; the assembly is
// periodic over nx bricks along x, so a cell's image stands for the master of the next cell along x.
// Every cell is processor 0's.
template <class Model>
void MakeMatrixBrick(Model &model, int32_t nx, int32_t ny, double mass, double stiffness) {
    using Vector = typename Model::Vector;
    using BrickCell = typename Model::BrickCell;
    using BrickNode = typename Model::BrickNode;
    using MatrixContact = typename Model::MatrixContact;
    ModelState &state = ModelState::Instance();
    state.periodicLow = Vector3D(0, 0, 0);
    state.periodicHigh = Vector3D(2, 2, 2);
    model.balls.resize(2);
    model.ballCount = 2;
    model.balls[0].flags = 0x03;
    model.balls[0].position = BoxPoint<Vector>(0.3);
    model.balls[0].images = {1};
    model.balls[1].flags = 0x12;
    model.balls[1].position = BoxPoint<Vector>(2.3);
    model.balls[1].siblings = {0};
    model.imagePairs = std::make_shared<std::vector<BrickPair>>(std::vector<BrickPair>{{1, 0, 1, 0, 0}});
    model.masterPairs = std::make_shared<std::vector<BrickPair>>(std::vector<BrickPair>{{0, 1, -1, 0, 0}});
    model.imagePairCount = model.masterPairCount = 1;
    model.contacts.assign(1, typename Model::BrickContact{});
    model.contacts[0].end2 = 1;
    model.contacts[0].kind = 1;
    model.contactCount = 1;
    // K = stiffness times the unit matrix: xx, yy (and zz) of the terms xx, xy, yy (xz, yz, zz).
    MatrixContact link{0, 1, {}};
    for (int term : {0, 2, 5})
        if (term < static_cast<int>(std::size(link.stiffness)))
            link.stiffness[term] = stiffness;
    model.matrixContacts = std::make_shared<std::vector<MatrixContact>>(std::vector<MatrixContact>{link});
    model.SetSize(nx, ny, 1);
    model.SetPeriodic(nx, 1, 1);
    model.itemCapacity = 1;
    model.matrixActive = 1;
    for (int32_t c = 0; c < model.CellCount(); ++c) {
        BrickCell &cell = *model.Cell(c);
        cell.kind = BrickCell::Matrix;
        cell.nodes = std::make_unique<BrickNode[]>(2);
        cell.nodeCount = 2;
        Vector corner;
        corner.Component(0) = 2.0 * (c % nx);
        corner.Component(1) = 2.0 * (c / nx);
        for (int32_t n = 0; n < 2; ++n) {
            cell.nodes[n].mass = mass;
            cell.nodes[n].damping = 0.7;
            cell.nodes[n].position = corner + model.balls[static_cast<std::size_t>(n)].position;
        }
        cell.imagePairs = model.imagePairs;
        cell.masterPairs = model.masterPairs;
        cell.matrixContacts = model.matrixContacts;
        cell.items.resize(1);
    }
}
