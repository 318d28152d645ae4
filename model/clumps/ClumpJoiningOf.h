#pragma once

// Balls joining a clump in partition mode, written once for both programs. A ball that joins a clump
// keeps the momentum and angular momentum of clump and ball (Clump::AddBall); in partition mode each
// process holds only the members of its slab, and counts only some of those, so the balance is made
// over the processes at once: every process passes the joining balls it holds, and the clump's
// masses, centre, inertia, velocity and spin come out the same everywhere, those one process gives.

#include "model/clumps/ClumpListOf.h"
#include "model/partition/BallImageOf.h"
#include "model/partition/PartitionClumpsOf.h"

#include <vector>

namespace detail {

// The part of a × b that a rotation takes: a vector in space, the normal component in the plane.
template <class D> typename D::Rotation CrossOf(const typename D::Vector &a, const typename D::Vector &b) {
    if constexpr (D::Axes == 3)
        return D::Vector::Cross(a, b);
    else
        return a.x * b.y - a.y * b.x;
}

template <class D> typename D::Vector DividedBy(typename D::Vector v, double d) {
    for (int k = 0; k < D::Axes; ++k)
        v.Component(k) = v.Component(k) / d;
    return v;
}

// What joining balls bring: mass, momentum, first moment of mass and angular momentum about the origin
// (own spin and m x × v), of the balls counted here, then completed over the processes.
template <class D> struct JoiningSums {
    double mass = 0.0;
    typename D::Vector momentum;
    typename D::Vector firstMoment;
    typename D::Rotation angular{};

    void Add(const typename D::Ball &ball) {
        const double m = ball.Mass();
        mass += m;
        momentum += m * ball.Velocity();
        firstMoment += m * ball.Position();
        angular += ball.ScaledInertia() * ball.Spin() + m * CrossOf<D>(ball.Position(), ball.Velocity());
    }
    void CompleteOverProcesses(const typename D::Clump &clump) {
        Par::SumDoubleOf<D>(mass, clump);
        Par::SumVectorCountOf<D>(momentum, nullptr, clump);
        Par::SumVectorCountOf<D>(firstMoment, nullptr, clump);
        if constexpr (D::Axes == 3)
            Par::SumVectorCountOf<D>(angular, nullptr, clump);
        else
            Par::SumDoubleOf<D>(angular, clump);
    }
    // Their angular momentum about c relative to the velocity v.
    typename D::Rotation AngularAbout(const typename D::Vector &c, const typename D::Vector &v) const {
        return angular - CrossOf<D>(firstMoment, v) - CrossOf<D>(c, momentum) + mass * CrossOf<D>(c, v);
    }
};

} // namespace detail

// Every process passes the balls of the line that it holds; balls already members are passed over.
template <class D>
void JoinClumpOverProcesses(typename D::Clump &clump, const std::vector<typename D::Ball *> &balls) {
    clump.ComputeMassProperties(true);
    const double mass = clump.mass;
    const typename D::Vector centre = clump.centre;
    const typename D::Vector velocity = clump.velocity;
    const typename D::Rotation angular = clump.AngularMomentum();
    detail::JoiningSums<D> joining;
    for (typename D::Ball *ball : balls) {
        if (ball->clump == &clump)
            continue;
        if (ball->clump != nullptr)
            ball->clump->RemoveBall(*ball);
        LinkClumpMember<D>(clump, *ball);
        if (CountedHere(*ball))
            joining.Add(*ball);
    }
    joining.CompleteOverProcesses(clump);
    clump.ComputeMassProperties(true);
    if (clump.mass == 0.0)
        return;
    clump.velocity = detail::DividedBy<D>(mass * velocity + joining.momentum, clump.mass);
    clump.TakeAngularMomentum(angular +
                              mass * detail::CrossOf<D>(centre - clump.centre, velocity - clump.velocity) +
                              joining.AngularAbout(clump.centre, clump.velocity));
}
