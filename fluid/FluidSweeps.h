#pragma once

#include "fluid/FluidBoundaries.h"
#include "fluid/FluidCellLoops.h"
#include "fluid/FluidModelOf.h"

#include <cmath>
#include <span>

// The line solver: one grid line's equations, its two in-line neighbours implicit and every other
// neighbour at its current value, solved directly. Each sweep of the family is a row of a table.

// The sweeps of grn3d. Off-line neighbours: x lines take top, bottom, south, north; y lines top,
// bottom, east, west; z lines south, north, east, west; the z velocity's x and y lines their own
// orders.
namespace fluidsweeps3d {

constexpr FluidNeighbour E{0, true}, W{0, false}, N{1, true}, S{1, false}, T{2, true}, B{2, false};
using enum FluidUnknown;
constexpr FluidEndRows Normal = FluidEndRows::MomentumNormal, Tangential = FluidEndRows::MomentumTangential,
                       Corr = FluidEndRows::PressureCorrection, Simpler = FluidEndRows::SimplerPressure,
                       Heat = FluidEndRows::Temperature;

inline constexpr FluidSweepMember SweepUx{Velocity, 0, 0, Normal, {T, B, S, N}};
inline constexpr FluidSweepMember SweepUy{Velocity, 0, 1, Tangential, {T, B, E, W}};
inline constexpr FluidSweepMember SweepUz{Velocity, 0, 2, Tangential, {S, N, E, W}};
inline constexpr FluidSweepMember SweepVx{Velocity, 1, 0, Tangential, {T, B, S, N}};
inline constexpr FluidSweepMember SweepVy{Velocity, 1, 1, Normal, {T, B, E, W}};
inline constexpr FluidSweepMember SweepVz{Velocity, 1, 2, Tangential, {S, N, E, W}};
inline constexpr FluidSweepMember SweepWx{Velocity, 2, 0, Tangential, {B, S, N, T}};
inline constexpr FluidSweepMember SweepWy{Velocity, 2, 1, Tangential, {B, T, E, W}};
inline constexpr FluidSweepMember SweepWz{Velocity, 2, 2, Normal, {S, N, E, W}};
inline constexpr FluidSweepMember SweepCorrX{Correction, 0, 0, Corr, {T, B, S, N}};
inline constexpr FluidSweepMember SweepCorrY{Correction, 0, 1, Corr, {T, B, E, W}};
inline constexpr FluidSweepMember SweepCorrZ{Correction, 0, 2, Corr, {S, N, E, W}};
inline constexpr FluidSweepMember SweepPressX{Pressure, 0, 0, Simpler, {T, B, S, N}};
inline constexpr FluidSweepMember SweepPressY{Pressure, 0, 1, Simpler, {T, B, E, W}};
inline constexpr FluidSweepMember SweepPressZ{Pressure, 0, 2, Simpler, {S, N, E, W}};
inline constexpr FluidSweepMember SweepTempX{Temperature, 0, 0, Heat, {T, B, S, N}};
inline constexpr FluidSweepMember SweepTempY{Temperature, 0, 1, Heat, {T, B, E, W}};
inline constexpr FluidSweepMember SweepTempZ{Temperature, 0, 2, Heat, {S, N, E, W}};

} // namespace fluidsweeps3d

// The sweeps of grn2d. Off-line neighbours: x lines take south and north, y lines east and west.
namespace fluidsweeps2d {

constexpr FluidNeighbour E{0, true}, W{0, false}, N{1, true}, S{1, false};
using enum FluidUnknown;
using fluidsweeps3d::Corr, fluidsweeps3d::Heat, fluidsweeps3d::Normal, fluidsweeps3d::Simpler,
    fluidsweeps3d::Tangential;

inline constexpr FluidSweepMember SweepUx{Velocity, 0, 0, Normal, {S, N}};
inline constexpr FluidSweepMember SweepUy{Velocity, 0, 1, Tangential, {E, W}};
inline constexpr FluidSweepMember SweepVx{Velocity, 1, 0, Tangential, {S, N}};
inline constexpr FluidSweepMember SweepVy{Velocity, 1, 1, Normal, {E, W}};
inline constexpr FluidSweepMember SweepCorrX{Correction, 0, 0, Corr, {S, N}};
inline constexpr FluidSweepMember SweepCorrY{Correction, 0, 1, Corr, {E, W}};
inline constexpr FluidSweepMember SweepPressX{Pressure, 0, 0, Simpler, {S, N}};
inline constexpr FluidSweepMember SweepPressY{Pressure, 0, 1, Simpler, {E, W}};
inline constexpr FluidSweepMember SweepTempX{Temperature, 0, 0, Heat, {S, N}};
inline constexpr FluidSweepMember SweepTempY{Temperature, 0, 1, Heat, {E, W}};

} // namespace fluidsweeps2d

// The families in the order a solve sweeps them, by dimension: each velocity component's, the
// pressure correction's, the SIMPLER pressure's and the temperature's.
template <int Axes> struct FluidSweepOrder;

template <> struct FluidSweepOrder<3> {
    static constexpr const FluidSweepMember *Momentum[3][3] = {
        {&fluidsweeps3d::SweepUx, &fluidsweeps3d::SweepUy, &fluidsweeps3d::SweepUz},
        {&fluidsweeps3d::SweepVy, &fluidsweeps3d::SweepVz, &fluidsweeps3d::SweepVx},
        {&fluidsweeps3d::SweepWz, &fluidsweeps3d::SweepWx, &fluidsweeps3d::SweepWy}};
    static constexpr const FluidSweepMember *Correction[3] = {
        &fluidsweeps3d::SweepCorrX, &fluidsweeps3d::SweepCorrY, &fluidsweeps3d::SweepCorrZ};
    static constexpr const FluidSweepMember *Pressure[3] = {
        &fluidsweeps3d::SweepPressX, &fluidsweeps3d::SweepPressY, &fluidsweeps3d::SweepPressZ};
    static constexpr const FluidSweepMember *Temperature[3] = {
        &fluidsweeps3d::SweepTempX, &fluidsweeps3d::SweepTempY, &fluidsweeps3d::SweepTempZ};
};

template <> struct FluidSweepOrder<2> {
    static constexpr const FluidSweepMember *Momentum[2][2] = {
        {&fluidsweeps2d::SweepUx, &fluidsweeps2d::SweepUy},
        {&fluidsweeps2d::SweepVy, &fluidsweeps2d::SweepVx}};
    static constexpr const FluidSweepMember *Correction[2] = {&fluidsweeps2d::SweepCorrX,
                                                              &fluidsweeps2d::SweepCorrY};
    static constexpr const FluidSweepMember *Pressure[2] = {&fluidsweeps2d::SweepPressX,
                                                            &fluidsweeps2d::SweepPressY};
    static constexpr const FluidSweepMember *Temperature[2] = {&fluidsweeps2d::SweepTempX,
                                                               &fluidsweeps2d::SweepTempY};
};

namespace fluidsweeps {

// The member's unknown in the cell, its coefficients and its source.
template <class Cell> double &Unknown(Cell &cell, const FluidSweepMember &member) {
    switch (member.unknown) {
    case FluidUnknown::Velocity:
        return cell.velocity.Component(member.component);
    case FluidUnknown::Correction:
        return cell.correction;
    case FluidUnknown::Pressure:
        return cell.pressure;
    default:
        return cell.temperature;
    }
}

template <class Cell>
const FluidCoefficients &Coefficients(const Cell &cell, const FluidSweepMember &member) {
    switch (member.unknown) {
    case FluidUnknown::Velocity:
        return cell.momentum[member.component];
    case FluidUnknown::Temperature:
        return cell.heat;
    default:
        return cell.pressureCorrection;
    }
}

template <class Cell> double Source(const Cell &cell, const FluidSweepMember &member) {
    return member.unknown == FluidUnknown::Pressure ? cell.pseudoResidual : Coefficients(cell, member).source;
}

} // namespace fluidsweeps

// Thomas's algorithm without pivoting. A zero pivot (a line of closed cells) abandons the line
// rather than spread infinities.
template <class D> bool FluidModelOf<D>::SolveLine(int first, int last) {
    double *a = lineA.data(), *b = lineB.data(), *c = lineC.data(), *d = lineD.data();
    for (int r = first; r <= last; ++r) {
        if (b[r] == 0.0 || !std::isfinite(b[r]))
            return false;
        d[r] = d[r] / b[r];
        if (r < last) {
            c[r] = c[r] / b[r];
            b[r + 1] = b[r + 1] - a[r + 1] * c[r];
            d[r + 1] = d[r + 1] - a[r + 1] * d[r];
        }
    }
    for (int r = last; r > first; --r)
        d[r - 1] = d[r - 1] - c[r - 1] * d[r];
    return true;
}

template <class D>
void FluidModelOf<D>::Sweep(const FluidSweepMember &member, int32_t first, int32_t second) {
    using namespace fluidsweeps;
    const int axis = member.axis;
    int32_t at[3] = {0, 0, 0};
    for (int b = 0, fixed = 0; b < Axes; ++b)
        if (b != axis)
            at[b] = fixed++ == 0 ? first : second;
    const bool velocity = member.unknown == FluidUnknown::Velocity;
    const int from = velocity && member.component == axis ? 0 : 1, to = count[axis];
    const int offLine = 2 * (Axes - 1);
    const double rho = properties.density;
    for (int r = from; r <= to; ++r) {
        at[axis] = r;
        Cell &cell = At(at);
        const FluidCoefficients &k = Coefficients(cell, member);
        lineA[r] = -k.Toward(axis, false);
        lineB[r] = k.centre;
        lineC[r] = -k.Toward(axis, true);
        double d = 0.0;
        if (velocity) {
            const int a = member.component;
            const Cell &e = Near(cell, a, 1);
            d = (cell.porosity + e.porosity) / (2.0 * rho) * (cell.pressure - e.pressure);
            for (int b = 0; b < Axes; ++b)
                if (b != a)
                    d *= size[b];
        }
        for (int n = 0; n < offLine; ++n) {
            const FluidNeighbour near = member.offLine[n];
            d = d +
                k.Toward(near.axis, near.upper) * Unknown(Near(cell, near.axis, near.upper ? 1 : -1), member);
        }
        lineD[r] = d + Source(cell, member);
    }
    AdjustEndRows(member.ends, axis, member.component, at, from, to);
    if (velocity && obstacles)
        CloseBlockedRows(member, at, from, to);
    if (!SolveLine(from, to))
        return;
    const double relax = velocity ? velocityRelax : temperatureRelax;
    for (int r = from; r <= to; ++r) {
        at[axis] = r;
        double &value = Unknown(At(at), member);
        const bool relaxed = velocity || member.unknown == FluidUnknown::Temperature;
        value = relaxed ? relax * lineD[r] + (1.0 - relax) * value : lineD[r];
    }
}

// A blocked face's velocity is known: 0, whatever its equation or the end rules say.
template <class D>
void FluidModelOf<D>::CloseBlockedRows(const FluidSweepMember &member, int32_t (&line)[3], int first,
                                       int last) {
    for (int r = first; r <= last; ++r) {
        line[member.axis] = r;
        if (!FaceBlocked(At(line), member.component))
            continue;
        lineA[r] = 0.0;
        lineB[r] = 1.0;
        lineC[r] = 0.0;
        lineD[r] = 0.0;
    }
}

// Lines along x run j outer and k inner, along y k outer and i inner, along z i outer and j inner
// (in the plane k is 0: x lines run over j, y lines over i). A velocity's lines across its own axis
// cover only the faces inside the region: the region's faces are solved by the lines along that axis.
template <class D> void FluidModelOf<D>::SweepLines(const FluidSweepMember &member, bool backwards) {
    const int axis = member.axis, outer = (axis + 1) % 3, inner = (axis + 2) % 3;
    int32_t first[3] = {0, 0, 0}, last[3] = {0, 0, 0};
    for (int a = 0; a < Axes; ++a) {
        first[a] = 1;
        last[a] = count[a];
    }
    if (member.unknown == FluidUnknown::Velocity && member.component != axis)
        --last[member.component];
    const auto index = [&](int a, int32_t n) { return backwards ? last[a] + first[a] - n : n; };
    int32_t at[3] = {0, 0, 0};
    for (int32_t o = first[outer]; o <= last[outer]; ++o)
        for (int32_t n = first[inner]; n <= last[inner]; ++n) {
            at[outer] = index(outer, o);
            at[inner] = index(inner, n);
            Sweep(member, at[axis == 0 ? 1 : 0], at[axis == 2 ? 1 : 2]);
        }
}

// Each component along its own axis first, then across; every family forward, then backward.
template <class D> void FluidModelOf<D>::SweepMomentum() {
    for (const auto &family : FluidSweepOrder<Axes>::Momentum)
        SweepBothWays(family);
}

template <class D> void FluidModelOf<D>::SweepBothWays(std::span<const FluidSweepMember *const> members) {
    for (bool backwards : {false, true})
        for (const FluidSweepMember *member : members)
            SweepLines(*member, backwards);
}

// The pressure from the pseudo-velocities, solved once along each axis.
template <class D> void FluidModelOf<D>::SolvePressure() {
    ForCells(FluidCellRange::Faces, [&](int32_t i, int32_t j, int32_t k) { PseudoVelocities(i, j, k); });
    ForCells(FluidCellRange::Interior, [&](int32_t i, int32_t j, int32_t k) { PseudoMassResidual(i, j, k); });
    for (const FluidSweepMember *member : FluidSweepOrder<Axes>::Pressure)
        SweepLines(*member, false);
}

// The obstacles' faces are closed before the equations are built on them, and again after the sweeps.
template <class D> double FluidModelOf<D>::SolveMomentum() {
    ApplyVelocityBoundaries();
    ApplyNonactiveCells();
    ForCells(FluidCellRange::Faces, [&](int32_t i, int32_t j, int32_t k) { FaceDrag(i, j, k); });
    if (viscousTerm != 0)
        ForCells(FluidCellRange::Faces, [&](int32_t i, int32_t j, int32_t k) { ViscousTerms(i, j, k); });
    ForCells(FluidCellRange::Faces, [&](int32_t i, int32_t j, int32_t k) { MomentumCoefficients(i, j, k); });
    if (simpler != 0) {
        ForCells(FluidCellRange::Interior,
                 [&](int32_t i, int32_t j, int32_t k) { CorrectionCoefficients(i, j, k); });
        SolvePressure();
        ApplyPressureBoundaries();
    }
    SweepMomentum();
    if (obstacles)
        ApplyNonactiveCells();
    ForCells(FluidCellRange::Interior, [&](int32_t i, int32_t j, int32_t k) { MassResidual(i, j, k); });
    // A residual that is not a number wins and stays, so that a diverged solve is never taken as
    // converged.
    double largest = 0.0;
    ForCells(
        FluidCellRange::Interior,
        [&](int32_t i, int32_t j, int32_t k) {
            const double residual = std::fabs(cells[CellIndex(i, j, k)].pressureCorrection.source);
            if (!std::isnan(largest) && !(residual <= largest))
                largest = residual;
        },
        false);
    return largest;
}

template <class D> void FluidModelOf<D>::CorrectPressure() {
    ForCells(FluidCellRange::Interior,
             [&](int32_t i, int32_t j, int32_t k) { CorrectionCoefficients(i, j, k); });
    SweepBothWays(FluidSweepOrder<Axes>::Correction);
    if (simpler == 0) {
        ForCells(FluidCellRange::Interior, [&](int32_t i, int32_t j, int32_t k) { UpdatePressure(i, j, k); });
        ApplyPressureBoundaries();
    }
    ForCells(FluidCellRange::Interior, [&](int32_t i, int32_t j, int32_t k) { CorrectVelocities(i, j, k); });
    if (thermal != 0) {
        ForCells(FluidCellRange::Interior,
                 [&](int32_t i, int32_t j, int32_t k) { TemperatureCoefficients(i, j, k); });
        SweepBothWays(FluidSweepOrder<Axes>::Temperature);
    }
}
