// The motion and the forces of the nodes of matrix and element cells: incremental forces from the
// velocities, and the law of motion with local damping and fixities.

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "model/brick/BrickModel.h"
#include "model/cycle/ModelState.h"

#include <cmath>

namespace {

const ModelErrorMessage NoStiffnessTable("Element cells need a stiffness table: use BUILD READ");

constexpr int32_t ElementNodes = 8;

// The velocity of a free axis after a step under force f: the damped value only while it keeps the
// sign of the old velocity.
double DampedVelocity(double velocity, double force, double mass, double damping, double dt) {
    // With velocity 1.0, delta 0.2 and damping 0.7 the damped result is 1.2 - 0.14 = 1.06, which
    // keeps the sign and is returned. With velocity 0.1 and delta -0.2 it would be -0.1 - 0.14 =
    // -0.24, a reversal, so the undamped -0.1 is returned. From rest the product is 0, so the
    // first step is undamped.
    const double delta = force / mass * dt;
    const double undamped = velocity + delta;
    const double sign = velocity < 0.0 ? -1.0 : 1.0;
    const double damped = undamped - damping * sign * std::fabs(delta);
    return damped * velocity > 0.0 ? damped : undamped;
}

// F = dt K dv with K symmetric, stored xx, xy, yy, xz, yz, zz.
Vector3D StiffnessTimes(const double (&k)[6], const Vector3D &dv, double dt) {
    return dt * Vector3D(k[0] * dv.x + k[1] * dv.y + k[3] * dv.z, k[1] * dv.x + k[2] * dv.y + k[4] * dv.z,
                         k[3] * dv.x + k[4] * dv.y + k[5] * dv.z);
}

// Fixing an axis keeps the force from changing its velocity, but the node still travels at that
// velocity when moves is set. The applied force is used up here and cleared, while the internal
// force stays as the running sum that MatrixForces builds on.
void MoveNode(BrickNode &node, double scale, double dt, bool moves) {
    const double mass = scale * node.mass;
    for (int axis = 0; axis < 3; ++axis) {
        double &v = node.velocity.Component(axis);
        if (node.fix[axis] == 0)
            v = DampedVelocity(v, node.appliedForce.Component(axis), mass, node.damping, dt);
        if (moves) {
            const double h = dt * v;
            node.position.Component(axis) += h;
            node.displacement.Component(axis) += h;
        }
    }
    node.appliedForce = Vector3D();
}

// An image node keeps the velocity the exchange gave it and moves only along its fixed axes.
void MoveImageNode(BrickNode &node, double dt) {
    for (int axis = 0; axis < 3; ++axis)
        if (node.fix[axis] != 0) {
            const double h = dt * node.velocity.Component(axis);
            node.position.Component(axis) += h;
            node.displacement.Component(axis) += h;
        }
    node.appliedForce = Vector3D();
}

} // namespace

void BrickModel::MatrixMotion() {
    const double dt = ModelState::Instance().timestep;
    double scale = 1.0;
    // A timestep longer than the one at capture makes the nodes heavier by the square of the
    // ratio: twice the timestep gives four times the mass, so force / mass * dt² stays the same. A
    // shorter one would give a factor below 1, which the maximum lifts back to 1. Without a
    // capture timestep the factor stays 1 and no division by 0 happens.
    if (captureTimestep != 0.0)
        scale = std::max(1.0, (dt / captureTimestep) * (dt / captureTimestep));
    for (BrickCell &cell : cells) {
        if (!Owned(cell) || cell.nodes == nullptr)
            continue;
        if (cell.kind == BrickCell::Matrix) {
            for (int32_t t = 0; t < cell.nodeCount; ++t) {
                // Node t of a matrix cell stands for brick ball t, so the ball's siblings tell
                // whether the node is an image. Nodes past the ball count take the ordinary law of
                // motion.
                const bool image = t < ballCount && !balls[static_cast<std::size_t>(t)].siblings.empty();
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

void BrickModel::MatrixForces() {
    const double dt = ModelState::Instance().timestep;
    // Looks through the owned cells before any force is changed, so a missing table raises the
    // error with all nodes as they were.
    if (stiffness.empty())
        for (const BrickCell &cell : cells)
            if (Owned(cell) && cell.kind == BrickCell::Element && cell.nodes != nullptr)
                throw TVRExcept(NoStiffnessTable.Text());
    for (BrickCell &cell : cells) {
        if (!Owned(cell) || cell.nodes == nullptr)
            continue;
        if (cell.kind == BrickCell::Matrix && cell.matrixContacts) {
            const std::vector<MatrixContact> &links = *cell.matrixContacts;
            // Link n belongs to brick contact n, whose kind is needed below, so the loop stops at
            // the shorter of the two lists.
            for (std::size_t n = 0; n < links.size() && n < contacts.size(); ++n) {
                const MatrixContact &link = links[n];
                if (link.end1 < 0 || link.end1 >= cell.nodeCount || link.end2 < 0 ||
                    link.end2 >= cell.nodeCount)
                    continue;
                BrickNode &a = cell.nodes[link.end1];
                BrickNode &b = cell.nodes[link.end2];
                Vector3D f = StiffnessTimes(link.stiffness, b.velocity - a.velocity, dt);
                const int32_t kind = contacts[n].kind;
                if (kind == 2)
                    continue;
                // Kind 1 contributes half its force and kind 2 nothing; the two ends take equal
                // and opposite shares.
                if (kind == 1)
                    f = 0.5 * f;
                a.internalForce -= f;
                b.internalForce += f;
            }
        } else if (cell.kind == BrickCell::Element) {
            // Gathers the nodes into flat arrays, three entries a node, so that table rows and
            // columns index them directly. An entry with row 4 and column 0 adds to the y force of
            // node 1 its value times the x step of node 0. f starts from the old internal force
            // because the table yields only the increment.
            double du[Dofs] = {};
            double f[Dofs] = {};
            for (int32_t n = 0; n < ElementNodes && n < cell.nodeCount; ++n)
                for (int d = 0; d < 3; ++d) {
                    du[3 * n + d] = dt * cell.nodes[n].velocity.Component(d);
                    f[3 * n + d] = cell.nodes[n].internalForce.Component(d);
                }
            for (const StiffnessEntry &entry : stiffness)
                f[entry.row] += entry.value * du[entry.column];
            for (int32_t n = 0; n < ElementNodes && n < cell.nodeCount; ++n)
                cell.nodes[n].internalForce = Vector3D(f[3 * n], f[3 * n + 1], f[3 * n + 2]);
        }
        // Overwrites the applied force with the accumulated internal one, for links and elements
        // alike, so this must run after the increments above.
        for (int32_t n = 0; n < cell.nodeCount; ++n)
            cell.nodes[n].appliedForce = cell.nodes[n].internalForce;
    }
}
