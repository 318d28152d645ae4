#pragma once

// The members of BrickCellsOf that move the nodes of matrix and element cells and give them their
// forces (incremental forces from the velocities, the law of motion with local damping and
// fixities), for the one file of each program that instantiates them.

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "model/brick/cells/BrickCellsOf.h"
#include "model/cycle/ModelState.h"

#include <algorithm>
#include <cmath>

namespace brickmotion {

inline const ModelErrorMessage NoStiffnessTable("Element cells need a stiffness table: use BUILD READ");

// The velocity of a free axis after a step under force f: the damped value only while it keeps the
// sign of the old velocity.
inline double DampedVelocity(double velocity, double force, double mass, double damping, double dt) {
    const double delta = force / mass * dt;
    const double undamped = velocity + delta;
    const double sign = velocity < 0.0 ? -1.0 : 1.0;
    const double damped = undamped - damping * sign * std::fabs(delta);
    return damped * velocity > 0.0 ? damped : undamped;
}

// F = dt K dv with K symmetric, stored xx, xy, yy (then xz, yz, zz in space).
template <class Vector, int Terms>
Vector StiffnessTimes(const double (&k)[Terms], const Vector &dv, double dt) {
    if constexpr (Terms == 6)
        return dt * Vector(k[0] * dv.x + k[1] * dv.y + k[3] * dv.z, k[1] * dv.x + k[2] * dv.y + k[4] * dv.z,
                           k[3] * dv.x + k[4] * dv.y + k[5] * dv.z);
    else
        return dt * Vector(k[0] * dv.x + k[1] * dv.y, k[1] * dv.x + k[2] * dv.y);
}

template <class Node> void MoveNode(Node &node, double scale, double dt, bool moves) {
    const double mass = scale * node.mass;
    for (int axis = 0; axis < static_cast<int>(std::size(node.fix)); ++axis) {
        double &v = node.velocity.Component(axis);
        if (node.fix[axis] == 0)
            v = DampedVelocity(v, node.appliedForce.Component(axis), mass, node.damping, dt);
        if (moves) {
            const double h = dt * v;
            node.position.Component(axis) += h;
            node.displacement.Component(axis) += h;
        }
    }
    node.appliedForce = decltype(node.appliedForce)();
}

// An image node keeps the velocity the exchange gave it and moves only along its fixed axes.
template <class Node> void MoveImageNode(Node &node, double dt) {
    for (int axis = 0; axis < static_cast<int>(std::size(node.fix)); ++axis)
        if (node.fix[axis] != 0) {
            const double h = dt * node.velocity.Component(axis);
            node.position.Component(axis) += h;
            node.displacement.Component(axis) += h;
        }
    node.appliedForce = decltype(node.appliedForce)();
}

} // namespace brickmotion

template <class D> void BrickCellsOf<D>::MatrixMotion() {
    using namespace brickmotion;
    const double dt = ModelState::Instance().timestep;
    const double step = this->captureTimestep;
    double scale = 1.0;
    if (step != 0.0)
        scale = std::max(1.0, (dt / step) * (dt / step));
    for (BrickCell &cell : this->cells) {
        if (!this->Owned(cell) || cell.nodes == nullptr)
            continue;
        if (cell.kind == BrickCell::Matrix) {
            for (int32_t t = 0; t < cell.nodeCount; ++t) {
                const bool image =
                    t < this->ballCount && !this->balls[static_cast<std::size_t>(t)].siblings.empty();
                if (image)
                    MoveImageNode(cell.nodes[t], dt);
                else
                    MoveNode(cell.nodes[t], scale, dt, true);
            }
        } else if (cell.kind == BrickCell::Element) {
            // Element nodes move after the velocity exchange.
            for (int32_t n = 0; n < cell.nodeCount; ++n)
                MoveNode(cell.nodes[n], scale, dt, false);
        }
    }
}

template <class D> void BrickCellsOf<D>::MatrixForces() {
    using namespace brickmotion;
    constexpr int32_t Axes = D::Axes;
    const double dt = ModelState::Instance().timestep;
    if (this->stiffness.empty())
        for (const BrickCell &cell : this->cells)
            if (this->Owned(cell) && cell.kind == BrickCell::Element && cell.nodes != nullptr)
                throw TVRExcept(NoStiffnessTable.Text());
    for (BrickCell &cell : this->cells) {
        if (!this->Owned(cell) || cell.nodes == nullptr)
            continue;
        if (cell.kind == BrickCell::Matrix && cell.matrixContacts) {
            const std::vector<MatrixContact> &links = *cell.matrixContacts;
            for (std::size_t n = 0; n < links.size() && n < this->contacts.size(); ++n) {
                const MatrixContact &link = links[n];
                if (link.end1 < 0 || link.end1 >= cell.nodeCount || link.end2 < 0 ||
                    link.end2 >= cell.nodeCount)
                    continue;
                BrickNode &a = cell.nodes[link.end1];
                BrickNode &b = cell.nodes[link.end2];
                Vector f = StiffnessTimes(link.stiffness, b.velocity - a.velocity, dt);
                const int32_t kind = this->contacts[n].kind;
                if (kind == 2)
                    continue;
                if (kind == 1)
                    f = 0.5 * f;
                a.internalForce -= f;
                b.internalForce += f;
            }
        } else if (cell.kind == BrickCell::Element) {
            double du[Base::Dofs] = {};
            double f[Base::Dofs] = {};
            for (int32_t n = 0; n < D::BrickNodes && n < cell.nodeCount; ++n)
                for (int d = 0; d < Axes; ++d) {
                    du[Axes * n + d] = dt * cell.nodes[n].velocity.Component(d);
                    f[Axes * n + d] = cell.nodes[n].internalForce.Component(d);
                }
            for (const StiffnessEntry &entry : this->stiffness)
                f[entry.row] += entry.value * du[entry.column];
            for (int32_t n = 0; n < D::BrickNodes && n < cell.nodeCount; ++n)
                for (int d = 0; d < Axes; ++d)
                    cell.nodes[n].internalForce.Component(d) = f[Axes * n + d];
        }
        for (int32_t n = 0; n < cell.nodeCount; ++n)
            cell.nodes[n].appliedForce = cell.nodes[n].internalForce;
    }
}
