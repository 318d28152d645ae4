#pragma once

#include "fluid/FluidCellLoops.h"
#include "fluid/FluidModelOf.h"
#include "kernel/maths/Vector2D.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/bodies/ModelKind.h"
#include "model/contacts/Contact.h"

#include <cmath>
#include <tuple>

// The coupling of the balls and the grid: the balls' means on the faces, the cells' porosity, the
// faces' drag and the balls' fluid force.

namespace fluidcoupling {

// 4/3 pi and pi/3.
constexpr double SphereFactor = 4.1887902047863905;
constexpr double ThirdPi = 1.0471975511965976;
// The Ergun form never sees a lower porosity: a closed face gets a huge but finite drag.
constexpr double LeastErgunPorosity = 1e-6;

// The fraction of a sphere's volume on the centre's side of a plane s radii from the centre.
inline double CapVolumeFraction(double s) { return (s + 1.0) * ((s + 1.0) * (1.0 - s / 2.0)) / 2.0; }

// The volume two spheres of radii r1 and r2, centres `distance` apart, share. Centres that coincide
// share none: the formula gives 0 for a sphere inside another.
inline double LensVolume(double r1, double r2, double distance) {
    if (!(distance > 0.0) || !(distance < r1 + r2))
        return 0.0;
    const double p = (r2 * r2 + distance * distance - r1 * r1) / (2.0 * distance);
    const double q = r2 * r2 - p * p;
    if (!(q > 0.0))
        return 0.0;
    const double f = (r1 * r1 + distance * distance - r2 * r2) / (2.0 * distance);
    return ThirdPi * (2.0 * r1 * r1 * (r1 - f) - q * f) + ThirdPi * (2.0 * r2 * r2 * (r2 - p) - p * q);
}

// floor((x - origin) / size) + 1 when it lies in lowest..highest.
inline bool IndexIn(double x, double origin, double size, int32_t lowest, int32_t highest, int32_t &index) {
    const double place = std::floor((x - origin) / size) + 1.0;
    if (!(place >= lowest && place <= highest))
        return false;
    index = static_cast<int32_t>(place);
    return true;
}

// Each component divided by the count (a spin in the plane is one value).
inline void DivideBy(Vector3D &v, int32_t n) {
    for (int c = 0; c < 3; ++c)
        v.Component(c) /= n;
}
inline void DivideBy(Vector2D &v, int32_t n) {
    v.x /= n;
    v.y /= n;
}
inline void DivideBy(double &v, int32_t n) { v /= n; }

} // namespace fluidcoupling

template <class D> bool FluidModelOf<D>::FaceVolumeAt(const Vector &point, int axis, int32_t (&at)[3]) const {
    at[0] = at[1] = at[2] = 0;
    for (int b = 0; b < Axes; ++b) {
        const bool own = b == axis;
        const double origin = lower.Component(b) + (own ? size[b] / 2.0 : 0.0);
        if (!fluidcoupling::IndexIn(point.Component(b), origin, size[b], own ? 0 : 1, count[b], at[b]))
            return false;
    }
    return true;
}

template <class D> void FluidModelOf<D>::AverageBallsOnFaces() {
    ballCounts.assign(cells.size() * Axes, 0);
    ForCells(FluidCellRange::Faces, [&](int32_t i, int32_t j, int32_t k) {
        Cell &cell = cells[CellIndex(i, j, k)];
        for (int a = 0; a < Axes; ++a) {
            cell.ballVelocity[a] = Vector();
            cell.ballSpin[a] = typename D::Rotation();
            cell.ballDiameter[a] = 0.0;
        }
    });
    BallListOf<D>::Instance().ForEach([&](const typename D::Ball &ball) {
        for (int a = 0; a < Axes; ++a) {
            int32_t at[3];
            if (!FaceVolumeAt(ball.Position(), a, at))
                continue;
            const int32_t index = CellIndex(at[0], at[1], at[2]);
            Cell &cell = cells[index];
            ++ballCounts[index * Axes + a];
            cell.ballVelocity[a] += ball.Velocity();
            cell.ballSpin[a] += ball.Spin();
            cell.ballDiameter[a] += 2.0 * ball.Radius();
        }
    });
    ForCells(FluidCellRange::Faces, [&](int32_t i, int32_t j, int32_t k) {
        const int32_t index = CellIndex(i, j, k);
        Cell &cell = cells[index];
        for (int a = 0; a < Axes; ++a) {
            const int32_t n = ballCounts[index * Axes + a];
            if (n > 0) {
                fluidcoupling::DivideBy(cell.ballVelocity[a], n);
                fluidcoupling::DivideBy(cell.ballSpin[a], n);
                cell.ballDiameter[a] /= n;
            }
        }
    });
}

// Each ball's volume is split among its cell and the neighbours its surface reaches into, one axis
// at a time; the lens two touching balls share is taken back from the cell of their contact point.
// In the plane the disks are spheres in a slab as thick as their mean diameter, summed in list order.
template <class D> void FluidModelOf<D>::ComputePorosity() {
    using namespace fluidcoupling;
    solidVolume.assign(cells.size(), 0.0);
    double diameterSum = 0.0;
    int32_t counted = 0;
    BallListOf<D>::Instance().ForEach([&](const typename D::Ball &ball) {
        int32_t home[3] = {0, 0, 0};
        for (int a = 0; a < Axes; ++a)
            if (!IndexIn(ball.Position().Component(a), lower.Component(a), size[a], 0, count[a] + 1, home[a]))
                return;
        const double radius = ball.Radius();
        diameterSum += 2.0 * radius;
        ++counted;
        const double volume = SphereFactor * radius * radius * radius;
        const Cell &centreCell = At(home);
        double stays[3] = {1.0, 1.0, 1.0};
        int32_t side[3] = {0, 0, 0};
        for (int a = 0; a < Axes; ++a) {
            const double offset = ball.Position().Component(a) - centreCell.centre.Component(a);
            const double below = size[a] / 2.0 + offset, above = size[a] / 2.0 - offset;
            if (below < radius) {
                stays[a] = CapVolumeFraction(below / radius);
                side[a] = -1;
            } else if (above < radius) {
                stays[a] = CapVolumeFraction(above / radius);
                side[a] = 1;
            }
        }
        for (int corner = 0; corner < (1 << Axes); ++corner) {
            int32_t at[3] = {home[0], home[1], home[2]};
            double share = volume;
            bool kept = true;
            for (int a = 0; a < Axes && kept; ++a) {
                const bool across = (corner >> a) & 1;
                kept = !across || side[a] != 0;
                at[a] += across ? side[a] : 0;
                share *= across ? 1.0 - stays[a] : stays[a];
                kept = kept && at[a] >= 0 && at[a] <= count[a] + 1;
            }
            if (kept)
                solidVolume[CellIndex(at[0], at[1], at[2])] += share;
        }
    });
    D::ContactList::Instance().ForEach([&](const typename D::Contact &contact) { AddLens(contact); });
    double volume = CellVolume();
    if constexpr (Axes == 2)
        volume *= counted > 0 ? diameterSum / counted : 0.0;
    ForCells(FluidCellRange::Interior, [&](int32_t i, int32_t j, int32_t k) {
        const int32_t index = CellIndex(i, j, k);
        cells[index].newPorosity =
            volume == 0.0 ? 1.0 : std::clamp(1.0 - solidVolume[index] / volume, 0.0, 1.0);
    });
    CopyPorosityToGhosts();
}

// The plane's contact keeps its ends and point in plain fields, the space's behind accessors.
template <class D> template <class Contact> void FluidModelOf<D>::AddLens(const Contact &contact) {
    const auto ends = [&contact] {
        if constexpr (Axes == 3)
            return std::tuple(contact.End1(), contact.End2(), contact.End2Kind(), contact.Point());
        else
            return std::tuple(contact.end1, contact.end2, contact.end2Kind, contact.point);
    }();
    const auto &[end1, end2, end2Kind, point] = ends;
    if (end2Kind != BallKind || end1->Kind() != BallKind)
        return;
    int32_t at[3] = {0, 0, 0};
    for (int a = 0; a < Axes; ++a)
        if (!fluidcoupling::IndexIn(point.Component(a), lower.Component(a), size[a], 1, count[a], at[a]))
            return;
    const auto &first = static_cast<const typename D::Ball &>(*end1);
    const auto &second = static_cast<const typename D::Ball &>(*end2);
    const double distance = (second.Position() - first.Position()).Length();
    solidVolume[CellIndex(at[0], at[1], at[2])] -=
        fluidcoupling::LensVolume(first.Radius(), second.Radius(), distance);
}

// The x faces first, then y, then z: an edge ghost ends with the later axis's copy.
template <class D> void FluidModelOf<D>::CopyPorosityToGhosts() {
    for (int axis = 0; axis < Axes; ++axis)
        for (bool upperFace : {false, true})
            ForFace(axis, upperFace,
                    [](Cell &ghost, Cell &interior, Cell &) { ghost.newPorosity = interior.newPorosity; });
}

template <class D> void FluidModelOf<D>::RelaxPorosity() {
    ForCells(FluidCellRange::All, [&](int32_t i, int32_t j, int32_t k) {
        Cell &cell = cells[CellIndex(i, j, k)];
        cell.porosity = (1.0 - porosityRelax) * cell.oldPorosity + porosityRelax * cell.newPorosity;
    });
}

// Ergun in dense packings, Wen and Yu in loose ones.
template <class D>
double FluidModelOf<D>::DragCoefficient(double porosity, double diameter, double velocityA,
                                        double velocityB) const {
    if (diameter == 0.0)
        return 0.0;
    const double rho = properties.density, nu = properties.kinematicViscosity;
    const double slip = std::fabs(velocityA - velocityB);
    if (porosity <= 0.8) {
        const double n = std::max(porosity, fluidcoupling::LeastErgunPorosity);
        return (1.0 - n) * rho / diameter * (1.75 * slip + 150.0 * nu * (1.0 - n) / (diameter * n));
    }
    const double reynolds = diameter * porosity * slip / nu;
    if (reynolds == 0.0)
        return 0.0;
    const double cd = reynolds <= 1000.0 ? 24.0 * (1.0 + 0.15 * std::pow(reynolds, 0.687)) / reynolds : 0.44;
    return 0.75 * cd * rho * slip * (1.0 - porosity) / diameter * std::pow(porosity, -1.7);
}

// The region's faces take the porosity of the cell inside.
template <class D>
double FluidModelOf<D>::FacePorosity(const Cell &cell, const int32_t (&at)[3], int axis) const {
    if (at[axis] == 0)
        return Near(cell, axis, 1).porosity;
    if (at[axis] == count[axis])
        return cell.porosity;
    return (cell.porosity + Near(cell, axis, 1).porosity) / 2.0;
}

template <class D> void FluidModelOf<D>::FaceDrag(int32_t i, int32_t j, int32_t k) {
    const int32_t at[3] = {i, j, k};
    Cell &cell = cells[CellIndex(i, j, k)];
    for (int a = 0; a < Axes; ++a) {
        bool inside = true;
        for (int b = 0; b < Axes; ++b)
            inside = inside && (b == a || at[b] > 0);
        cell.drag[a] = inside ? DragCoefficient(FacePorosity(cell, at, a), cell.ballDiameter[a],
                                                cell.ballVelocity[a].Component(a), cell.velocity.Component(a))
                              : 0.0;
    }
}

template <class D> void FluidModelOf<D>::ScaleDrag(double factor) {
    if (fixedStep != 0)
        return;
    ForCells(FluidCellRange::Faces, [&](int32_t i, int32_t j, int32_t k) {
        for (double &drag : cells[CellIndex(i, j, k)].drag)
            drag *= factor;
    });
}

// Per component: the drag of the relative velocity and the pressure gradient across the face whose
// control volume holds the centre, with buoyancy when asked, over the ball's volume. The team only
// computes the forces: a ball's first fluid force makes its block of loads in the model heap, which
// takes no lock, so the forces are handed to the balls on this thread.
template <class D> void FluidModelOf<D>::ApplyBallForces() {
    forcedBalls.clear();
    BallListOf<D>::Instance().ForEach([&](typename D::Ball &ball) { forcedBalls.push_back(&ball); });
    const std::size_t count = forcedBalls.size();
    ballForces.resize(count);
    const auto compute = [this](std::size_t b) { ballForces[b] = BallForce(*forcedBalls[b]); };
    if (InCycleTeam() && PassThreads(count) > 1) {
#pragma omp taskloop num_tasks(TaskloopTasks(count, 256)) default(shared)
        for (std::size_t b = 0; b < count; ++b)
            compute(b);
    } else {
        for (std::size_t b = 0; b < count; ++b)
            compute(b);
    }
    for (std::size_t b = 0; b < count; ++b)
        forcedBalls[b]->ExtraForce() = ballForces[b];
}

template <class D> typename D::Vector FluidModelOf<D>::BallForce(const typename D::Ball &ball) const {
    const Vector3D &gravity = ModelState::Instance().gravity;
    const double volume = fluidcoupling::SphereFactor * ball.Radius() * ball.Radius() * ball.Radius();
    Vector force;
    for (int a = 0; a < Axes; ++a) {
        int32_t at[3];
        if (!FaceVolumeAt(ball.Position(), a, at))
            continue;
        const Cell &cell = cells[CellIndex(at[0], at[1], at[2])];
        const double n = FacePorosity(cell, at, a);
        if (n == 1.0)
            continue;
        double f =
            cell.drag[a] / (1.0 - n) * (cell.velocity.Component(a) - cell.ballVelocity[a].Component(a)) -
            (Near(cell, a, 1).pressure - cell.pressure) / size[a];
        if (buoyancyTerm != 0)
            f = f - gravity.Component(a) * properties.density;
        force.Component(a) = f * volume;
    }
    return force;
}
