#pragma once

#include "kernel/maths/Vector3D.h"

#include <algorithm>
#include <cmath>

// The force-displacement law of a ball against a wall, over plain values in one frame (model
// coordinates, or a finite wall's local frame). The contact is any record with the contact's law
// fields, so that the law can be run on a Contact and tested on a plain struct.

// What the wall law reads of the ball and the wall, all in the frame of the law.
struct WallLawInput {
    Vector3D normal; // unit, from the ball's centre towards the wall
    double overlap = 0.0;
    double radius = 0.0;
    double mass = 0.0;
    Vector3D centre; // the ball's
    Vector3D velocity;
    Vector3D spin;
    Vector3D wallCentre; // the centre of rotation
    Vector3D wallVelocity;
    Vector3D wallSpin;
    double dt = 0.0;
};

// The kinematics of the contact point and the previous shear force carried into this step.
struct WallLawStep {
    Vector3D arm;       // a: from the ball's centre to the contact point
    Vector3D point;     // p
    Vector3D wallArm;   // r: from the centre of rotation to the contact point
    double normalSpeed; // v_n
    Vector3D shearVelocity;
    Vector3D carriedShear; // F2
};

// The result of the law before it is applied to the bodies.
struct WallLawForces {
    double normalForce = 0.0;
    Vector3D shearForce;   // Fs, stored on the contact
    Vector3D appliedShear; // P
    Vector3D extraMoment;  // M
    double knUsed = 0.0;
    double ksUsed = 0.0;
    bool sliding = false;
};

// a, p, r, the relative velocity's parts and the previous shear force turned into the new
// contact plane and with the mean spin about the normal. Inlined, like the law below, so that the
// walls' law keeps its values in registers rather than passing them through memory.
[[gnu::always_inline]] inline WallLawStep
WallLawKinematics(const WallLawInput &in, const Vector3D &previousNormal, const Vector3D &previousShear) {
    WallLawStep s;
    const Vector3D &n = in.normal;
    s.arm = (in.radius - in.overlap / 2.0) * n;
    s.point = in.centre + s.arm;
    s.wallArm = s.point - in.wallCentre;
    const Vector3D relative = (in.wallVelocity + Vector3D::Cross(in.wallSpin, s.wallArm)) -
                              (in.velocity + Vector3D::Cross(in.spin, s.arm));
    s.normalSpeed = relative.Dot(n);
    s.shearVelocity = relative - s.normalSpeed * n;
    const Vector3D tilt = Vector3D::Cross(previousNormal, n);
    const Vector3D f1 = previousShear - Vector3D::Cross(previousShear, tilt);
    const double theta = (in.dt / 2.0) * n.Dot(in.spin + in.wallSpin);
    s.carriedShear = f1 + Vector3D::Cross(theta * n, f1);
    return s;
}

// The damped normal force, kept from going below 0 when the contact asks for no tension: only with
// a damping coefficient, or always for the old faceted walls.
template <class C>
double DampNormalForce(const C &c, double fn, double normalSpeed, bool clampAlways = false) {
    fn -= c.NormalDampingCoeff() * normalSpeed;
    if (c.NormalNoTension() == 1 && (clampAlways || c.NormalDampingCoeff() != 0.0))
        fn = std::max(fn, 0.0);
    return fn;
}

// The built-in linear or Hertz law with its damping and sliding.
template <class C>
[[gnu::always_inline]] inline WallLawForces BuiltinWallLaw(C &c, const WallLawStep &s, double overlap,
                                                           double mass, double dt, bool clampAlways = false) {
    WallLawForces f;
    double fn;
    if (c.LawKind() == 1) {
        // A sphere against a plane: the Hertz law of two spheres with twice the overlap.
        const double delta = 2.0 * overlap;
        c.SetKn(1.5 * c.Rare().hertzNormalCoeff * std::sqrt(delta));
        if (const double ratio = c.NormalDampingRatio(); ratio != 0.0)
            c.SetNormalDampingCoeff(2.0 * ratio * std::sqrt(c.Kn() * mass));
        fn = c.Rare().hertzNormalCoeff * std::pow(delta, 1.5);
        c.SetKs(c.Rare().hertzShearCoeff * std::cbrt(fn));
        if (const double ratio = c.ShearDampingRatio(); ratio != 0.0)
            c.SetShearDampingCoeff(2.0 * ratio * std::sqrt(c.Ks() * mass));
    } else {
        fn = c.Kn() * overlap;
    }
    f.knUsed = c.Kn();
    f.ksUsed = c.Ks();
    Vector3D fs = s.carriedShear - (f.ksUsed * dt) * s.shearVelocity;
    double magnitude;
    if (c.DampingMode() == 1) {
        fn = DampNormalForce(c, fn, s.normalSpeed, clampAlways);
        f.appliedShear = fs - c.ShearDampingCoeff() * s.shearVelocity;
        magnitude = f.appliedShear.Length();
    } else {
        magnitude = fs.Length();
    }
    const double limit = c.Friction() * fn;
    if (magnitude > limit) {
        const double scale = limit / magnitude;
        if (c.DampingMode() == 1) {
            f.appliedShear *= scale;
            fs = f.appliedShear + c.ShearDampingCoeff() * s.shearVelocity;
        } else {
            fs *= scale;
            f.sliding = true;
        }
    }
    f.normalForce = fn;
    f.shearForce = fs;
    return f;
}

// The damping of mode 0 and the normal force stored on the contact; answers the force of the
// ball on the wall. The caller has stored the shear force, normal and point in model coordinates.
template <class C>
[[gnu::always_inline]] inline Vector3D WallLawTail(C &c, const WallLawStep &s, const Vector3D &normal,
                                                   WallLawForces &f, bool clampAlways = false) {
    if (c.DampingMode() == 0) {
        f.normalForce = DampNormalForce(c, f.normalForce, s.normalSpeed, clampAlways);
        f.appliedShear = f.shearForce;
        if (!f.sliding)
            f.appliedShear -= c.ShearDampingCoeff() * s.shearVelocity;
    }
    c.NormalForce() = f.normalForce;
    return f.normalForce * normal + f.appliedShear;
}

// The energy dissipated by friction in this step; negative values count as 0.
inline double WallFrictionWork(const WallLawForces &f, const WallLawStep &s, double dt) {
    const Vector3D mean = 0.5 * (f.shearForce + s.carriedShear);
    const Vector3D change = f.shearForce - s.carriedShear;
    const double w = -((1.0 / f.ksUsed) * change + dt * s.shearVelocity).Dot(mean);
    return std::max(w, 0.0);
}

// The terms of the contact's stiffnesses that the ball's per-axis sums take, n the normal in model
// coordinates.
inline void WallStiffnessTerms(const Vector3D &n, double radius, double kn, double ks, Vector3D &k,
                               Vector3D &rotational) {
    const Vector3D n2(n.x * n.x, n.y * n.y, n.z * n.z);
    k = Vector3D((1.0 - n2.x) * ks + n2.x * kn, (1.0 - n2.y) * ks + n2.y * kn, (1.0 - n2.z) * ks + n2.z * kn);
    const double s = radius * radius * ks;
    rotational = Vector3D((n2.y + n2.z) * s, (n2.x + n2.z) * s, (n2.x + n2.y) * s);
}

// Adds the contact's stiffnesses to the ball's per-axis sums.
inline void AddWallStiffness(const Vector3D &n, double radius, double kn, double ks, Vector3D &sum,
                             Vector3D &rotationalSum) {
    Vector3D k;
    Vector3D rotational;
    WallStiffnessTerms(n, radius, kn, ks, k, rotational);
    sum += k;
    rotationalSum += rotational;
}
