#pragma once

#include "kernel/maths/LuSolver.h"
#include "kernel/maths/Vector3D.h"

// The inertia tensor of a clump from its six sums (Ixx, Iyy, Izz, Pxy, Pyz, Pxz): the products stand
// negated off the diagonal.
Vector3D InertiaTimes(const double inertia[6], const Vector3D &w);

// Solves 3 x 3 systems, given by rows, with one LU decomposition of the matrix.
class Solver3 {
public:
    // Regular() is false for a matrix with a row of zeros, which the decomposition refuses.
    explicit Solver3(const Vector3D (&rows)[3]);
    bool Regular() const { return regular_; }
    Vector3D Solve(const Vector3D &b) const;

private:
    LuMatrix lu_ = {};
    int pivots_[4] = {0, 0, 0, 0};
    bool regular_ = false;
};

// The clump's inertia tensor.
Solver3 InertiaSolver(const double inertia[6]);
// The implicit mid-step rotation I - h [w]x: the solution u of A u = w x r is w x (r + h u), so the
// members turn without changing their distances.
Solver3 MidStepSolver(const Vector3D &w, double h);
