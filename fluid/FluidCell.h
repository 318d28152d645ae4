#pragma once

#include "fluid/FluidState.h"

#include <cstdint>

// Coefficients of one discretised equation toward the cell's neighbours along each axis (east, west,
// north, south, top, bottom), of the cell itself, and its source.
struct FluidCoefficients {
    double east = 0.0;
    double west = 0.0;
    double north = 0.0;
    double south = 0.0;
    double top = 0.0;
    double bottom = 0.0;
    double centre = 0.0;
    double source = 0.0;

    // The coefficient toward the neighbour below or above on the axis.
    double &Toward(int axis, bool upper) {
        switch (axis) {
        case 0:
            return upper ? east : west;
        case 1:
            return upper ? north : south;
        default:
            return upper ? top : bottom;
        }
    }
    double Toward(int axis, bool upper) const {
        return const_cast<FluidCoefficients &>(*this).Toward(axis, upper);
    }
};

// One cell of the staggered fluid grid of the dimension D: scalars at its centre, and along each axis
// the velocity through its upper face with the face's control-volume values. A new cell is fluid, at
// rest, with every porosity 1.
template <class D> struct FluidCellOf {
    using Vector = typename D::Vector;
    static constexpr int Axes = D::Axes;

    Vector centre;
    std::int32_t type = FluidCellFluid;
    // The superficial velocity a velocity cell imposes.
    Vector boundaryVelocity;
    double pressure = 0.0;
    double correction = 0.0;
    // Through the upper face of each axis.
    Vector velocity;
    Vector oldVelocity;
    Vector reservedVector1;
    // The porosity the equations use (relaxed), the one computed at the previous solve, and the one
    // computed from the balls at this solve.
    double porosity = 1.0;
    double oldPorosity = 1.0;
    double newPorosity = 1.0;
    double unusedPorosities[3] = {1.0, 1.0, 1.0};
    Vector reservedVector2;
    Vector reservedVector4;
    // Means over the balls in the control volume of each upper face.
    Vector ballVelocity[Axes];
    Vector oldBallVelocity[Axes];
    typename D::Rotation ballSpin[Axes] = {};
    double ballDiameter[Axes] = {};
    double drag[Axes] = {};
    double viscous[Axes] = {};
    // Convective fluxes of each velocity's control volume through its faces east, west, north,
    // south, top, bottom (of the velocity of that axis).
    double fluxes[Axes][2 * Axes] = {};
    FluidCoefficients momentum[Axes];
    FluidCoefficients pressureCorrection;
    double temperature = 0.0;
    double oldTemperature = 0.0;
    FluidCoefficients heat;
    // The SIMPLER stage's velocities of the upper faces and their mass residual.
    Vector pseudoVelocity;
    double pseudoResidual = 0.0;
};
