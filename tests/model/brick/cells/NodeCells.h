#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// One owned cell of the kind in either program's brick model, with n nodes of mass 2 and damping
// 0.7; a matrix cell's nodes stand for brick balls without family.
template <class Model> typename Model::BrickCell &OneNodeCell(Model &model, int32_t kind, int32_t n) {
    model.SetSize(1, 1, 1);
    typename Model::BrickCell &cell = *model.Cell(0);
    cell.kind = kind;
    cell.nodes = std::make_unique<typename Model::BrickNode[]>(static_cast<std::size_t>(n));
    cell.nodeCount = n;
    for (int32_t i = 0; i < n; ++i) {
        cell.nodes[i].mass = 2.0;
        cell.nodes[i].damping = 0.7;
    }
    model.ballCount = kind == Model::BrickCell::Matrix ? n : 0;
    model.balls.resize(static_cast<std::size_t>(model.ballCount));
    return cell;
}

// A node at the velocity under the force along x, with a capture step of 0.1, and the velocity
// expected after one step of dt.
struct NodeMotionCase {
    double dt;
    double velocity;
    double force;
    double expected;
};

inline constexpr NodeMotionCase NodeMotionCases[] = {
    {0.1, 0.0, 4.0, 0.2},       // at rest: undamped
    {0.1, 1.0, 4.0, 1.06},      // damped, keeping its sign
    {0.1, 0.1, -4.0, -0.1},     // the damped value would change sign: undamped
    {0.1, -1.0, -4.0, -1.06},   // damped, moving the other way
    {0.3, 0.0, 4.0, 0.4 / 6.0}, // a step three times the capture step: nine times the mass
    {0.05, 0.0, 4.0, 0.1},      // a smaller step leaves the mass as it is
};
