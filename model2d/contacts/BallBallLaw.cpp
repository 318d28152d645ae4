#include "model/cycle/ModelState.h"
#include "model2d/balls/Ball.h"
#include "model2d/contacts/Contact.h"

#include <algorithm>
#include <cmath>

// The disk-disk law: the linear or Hertz contact in the plane with viscous damping, friction and the
// contact bond. The shear force is one double along the tangent t = (-n.y, n.x); positive shear turns
// counter-clockwise about the first disk.

namespace model2d {

namespace {

// The forces of one step, before they reach the disks.
struct PairForces {
    double normal = 0.0;
    // The shear force applied: the elastic one with its damping part.
    double applied = 0.0;
};

// The elastic and damping forces of the built-in laws, the bond's strength and the slip work. A bond
// that breaks in tension leaves the contact's forces cleared.
void BuiltInLaw(Contact &c, double overlap, double vn, double vs, double mass, PairForces &out) {
    const ModelState &state = ModelState::Instance();
    const double dt = state.timestep;
    const double oldShear = c.shearForce;
    double fn = 0.0;
    if (c.lawKind == 1) {
        const ContactRare &rare = c.Rare();
        c.kn = 1.5 * rare.hertzNormalCoeff * std::sqrt(overlap);
        if (c.NormalDampingRatio() != 0.0)
            c.normalDampingCoeff = 2.0 * c.NormalDampingRatio() * std::sqrt(c.kn * mass);
        fn = rare.hertzNormalCoeff * std::pow(overlap, 1.5);
        c.ks = std::cbrt(fn) * rare.hertzShearCoeff;
        if (c.ShearDampingRatio() != 0.0)
            c.shearDampingCoeff = 2.0 * c.ShearDampingRatio() * std::sqrt(c.ks * mass);
    } else {
        fn = overlap * c.kn;
    }
    double fs = oldShear - dt * c.ks * vs;
    double fu = 0.0;
    const bool modeOne = c.dampingMode == 1;
    const auto clampTension = [&c](double &force) {
        if (c.normalNoTension == 1 && !c.bonded && c.normalDampingCoeff != 0.0)
            force = std::max(force, 0.0);
    };
    double x = std::abs(fs);
    if (modeOne) {
        fn -= vn * c.normalDampingCoeff;
        clampTension(fn);
        fu = fs - vs * c.shearDampingCoeff;
        x = std::abs(fu);
    }
    bool sliding = false;
    if (!c.bonded) {
        const double limit = c.friction * fn;
        if (x > limit) {
            if (modeOne) {
                fu = std::copysign(std::abs(limit), fu);
                fs = fu + vs * c.shearDampingCoeff;
            } else {
                fs = std::copysign(std::abs(limit), fs);
                sliding = true;
            }
        }
    } else if (-fn >= c.Rare().n_bond) {
        c.BreakBond(0);
        c.ClearForces();
        fn = 0.0;
        fs = 0.0;
        fu = 0.0;
    } else if (x >= c.Rare().s_bond) {
        c.BreakBond(1);
    }
    if (!modeOne) {
        fn -= vn * c.normalDampingCoeff;
        clampTension(fn);
        fu = sliding ? fs : fs - vs * c.shearDampingCoeff;
    }
    c.normalForce = fn;
    c.shearForce = fs;
    out.normal = fn;
    out.applied = fu;
    if (state.energyOn && c.ks > 0.0 && !c.bonded) {
        const double work = -(((fs - oldShear) / c.ks + vs * dt) * (fs + oldShear) / 2.0);
        c.frictionWork = std::max(work, 0.0);
        ModelState::Instance().frictionEnergy += c.frictionWork;
    }
}

// The force's magnitudes on the free axes, the disk's reference force for the solve ratio.
void AddForceScale(Ball &ball, const Vector2D &force) {
    if (ball.velocityFixed[0] != 1)
        ball.forceScale += std::abs(force.x);
    if (ball.velocityFixed[1] != 1)
        ball.forceScale += std::abs(force.y);
}

} // namespace

void Ball::ForceDisplacement(Contact &c) {
    Ball &b1 = static_cast<Ball &>(*c.end1);
    Ball &b2 = *this;
    const ModelState &state = ModelState::Instance();
    const double dt = state.timestep;
    const Vector2D delta = b2.position - b1.position;
    const double d = delta.Length();
    const double overlap = b1.radius + b2.radius - d;
    if (overlap <= 0.0 && !c.bonded) {
        c.ClearForces();
        return;
    }
    const Vector2D n = UnitVector2D(delta);
    // The normal at the half step, which the relative velocity is resolved along.
    const Vector2D m =
        UnitVector2D((b2.position - dt / 2.0 * b2.velocity) - (b1.position - dt / 2.0 * b1.velocity));
    const Vector2D dv = b2.velocity - b1.velocity;
    const double arm1 = b1.radius - overlap / 2.0;
    const double arm2 = b2.radius - overlap / 2.0;
    const double vn = dv.Dot(m);
    const double vs = (dv.y * m.x - dv.x * m.y) - arm1 * b1.spin - arm2 * b2.spin;
    c.normal = n;
    c.point = b1.position + arm1 * n;

    PairForces forces;
    BuiltInLaw(c, overlap, vn, vs, b1.mass * b2.mass / (b1.mass + b2.mass), forces);

    const Vector2D f(n.x * forces.normal - n.y * forces.applied, n.y * forces.normal + n.x * forces.applied);
    AddForceScale(b1, f);
    AddForceScale(b2, f);
    b1.force -= f;
    b1.moment -= forces.applied * arm1;
    b2.force += f;
    b2.moment -= forces.applied * arm2;
    if (state.dtDue) {
        const Vector2D sum(n.y * n.y * c.ks + n.x * n.x * c.kn, n.x * n.x * c.ks + n.y * n.y * c.kn);
        b1.stiffnessSum += sum;
        b2.stiffnessSum += sum;
        b1.rotStiffnessSum += b1.radius * b1.radius * c.ks;
        b2.rotStiffnessSum += b2.radius * b2.radius * c.ks;
    }
}

} // namespace model2d
