#include "lawbase/ContactModel.h"
#include "lawbase/FdBlock.h"
#include "model/cycle/ModelState.h"
#include "model2d/balls/Ball.h"
#include "model2d/brick/BrickModel.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ContactLaw.h"
#include "model2d/contacts/ParallelBond.h"
#include "model2d/partition/PlanePartition.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The disk-disk law: the linear or Hertz contact in the plane with viscous damping, friction and the
// contact bond. The shear force is one double along the tangent t = (-n.y, n.x); positive shear turns
// counter-clockwise about the first disk.

namespace model2d {

namespace {

// A dashpot may not pull an unbonded contact.
void ClampTension(const Contact &c, bool bondable, double &force) {
    if (c.normalNoTension == 1 && !(bondable && c.bonded) && !HasParallelBond(c) &&
        c.normalDampingCoeff != 0.0)
        force = std::max(force, 0.0);
}

// The law and the slip work with the model state the caller holds: the disk-disk pass runs them for
// every touching pair, where fetching the state again costs more than their arithmetic.
void BuiltInLawWith(double dt, Contact &c, double overlap, double vn, double vs, const LawSetting &setting,
                    PairForces &out) {
    double fn = 0.0;
    if (c.lawKind == 1) {
        const ContactRare &rare = c.Rare();
        const double mass = setting.mass;
        c.kn = 1.5 * rare.hertzNormalCoeff * std::sqrt(setting.hertzOverlap);
        if (c.NormalDampingRatio() != 0.0)
            c.normalDampingCoeff = 2.0 * c.NormalDampingRatio() * std::sqrt(c.kn * mass);
        fn = rare.hertzNormalCoeff * std::pow(setting.hertzOverlap, 1.5);
        c.ks = std::cbrt(fn) * rare.hertzShearCoeff;
        if (c.ShearDampingRatio() != 0.0)
            c.shearDampingCoeff = 2.0 * c.ShearDampingRatio() * std::sqrt(c.ks * mass);
    } else {
        fn = overlap * c.kn;
    }
    double fs = c.shearForce - dt * c.ks * vs;
    double fu = 0.0;
    const bool modeOne = c.dampingMode == 1;
    double x = std::abs(fs);
    if (modeOne) {
        fn -= vn * c.normalDampingCoeff;
        ClampTension(c, setting.bondable, fn);
        fu = fs - vs * c.shearDampingCoeff;
        x = std::abs(fu);
    }
    if (!(setting.bondable && c.bonded)) {
        const double limit = c.friction * fn;
        if (x > limit) {
            if (modeOne) {
                fu = std::copysign(std::abs(limit), fu);
                fs = fu + vs * c.shearDampingCoeff;
            } else {
                fs = std::copysign(std::abs(limit), fs);
                out.sliding = true;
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
    c.normalForce = fn;
    c.shearForce = fs;
    out.applied = fu;
    out.kn = c.kn;
    out.ks = c.ks;
}

void AddSlipWorkTo(ModelState &state, Contact &c, double oldShear, double vs, double ks, bool skipBonded) {
    if (!state.energyOn || ks <= 0.0 || (skipBonded && c.bonded))
        return;
    const double fs = c.shearForce;
    const double work = -(((fs - oldShear) / ks + vs * state.timestep) * (fs + oldShear) / 2.0);
    c.frictionWork = std::max(work, 0.0);
    state.frictionEnergy += c.frictionWork;
}

} // namespace

void BuiltInLaw(Contact &c, double overlap, double vn, double vs, const LawSetting &setting,
                PairForces &out) {
    BuiltInLawWith(ModelState::Instance().timestep, c, overlap, vn, vs, setting, out);
}

// A model without a dashpot of its own (burger, hysdamp) never writes the applied shear force: it is
// then the new shear force.
bool UserLaw(Contact &c, ContactModel &model, double overlap, double vn, double vs, double relativeSpin,
             bool bondable, PairForces &out) {
    const double unset = std::numeric_limits<double>::quiet_NaN();
    FdBlock block;
    block.overlap = overlap;
    block.normalVelocity = vn;
    block.shearVelocity2D = vs;
    block.shearForce2D = c.shearForce;
    block.spin2D = relativeSpin;
    block.timestep = ModelState::Instance().timestep;
    block.totalShearForce2D = unset;
    c.FillFdBlock(block);
    model.FDlaw(block, 2);
    c.ReadFdBlock(block);
    out.applied = std::isnan(block.totalShearForce2D) ? c.shearForce : block.totalShearForce2D;
    out.sliding = block.slipped;
    if (block.noForce)
        return false;
    if (bondable && block.normalBreak) {
        c.BreakBond(0);
        c.ClearForces();
    } else if (bondable && block.shearBreak) {
        c.BreakBond(1);
    }
    out.kn = block.kn;
    out.ks = block.ks;
    out.moment = block.moment2D;
    return true;
}

// The shear damping acts only while the contact sticks.
void DampModeZero(Contact &c, double vn, double vs, bool bondable, PairForces &out) {
    double fn = c.normalForce - vn * c.normalDampingCoeff;
    ClampTension(c, bondable, fn);
    c.normalForce = fn;
    out.applied = out.sliding ? c.shearForce : c.shearForce - vs * c.shearDampingCoeff;
}

void AddSlipWork(Contact &c, double oldShear, double vs, double ks, bool skipBonded) {
    AddSlipWorkTo(ModelState::Instance(), c, oldShear, vs, ks, skipBonded);
}

void AddForceScale(Ball &ball, const Vector2D &force) {
    if (ball.velocityFixed[0] != 1)
        ball.forceScale += std::abs(force.x);
    if (ball.velocityFixed[1] != 1)
        ball.forceScale += std::abs(force.y);
}

namespace {

// The relative motion of the two disks in one step, resolved on the contact.
struct PairMotion {
    double overlap = 0.0;
    double vn = 0.0;
    double vs = 0.0;
    Vector2D normal;
    double arm1 = 0.0;
    double arm2 = 0.0;
};

// Periodic space: the pair of a source and an image counts once for each physical contact. Which of
// the two disks take the pair's force and moments.
void PeriodicTakers(const Ball &b1, const Ball &b2, bool &to1, bool &to2) {
    if ((b1.periodicFlags & 1) != 0 && b2.IsImage())
        to2 = !b1.ImageTouchesBall(b2);
    else if ((b2.periodicFlags & 1) != 0 && b1.IsImage())
        to1 = !b2.ImageTouchesBall(b1);
}

// Both disks' translational stiffness term of a pair along n.
inline Vector2D PairStiffness(const Vector2D &n, double kn, double ks) {
    return Vector2D(n.y * n.y * ks + n.x * n.x * kn, n.x * n.x * ks + n.y * n.y * kn);
}

// The pair's stiffness terms to the image record of a disk whose partner has none.
[[gnu::noinline]] void ShareStiffnessWithImages(Ball &b1, Ball &b2, const Vector2D &n, double kn, double ks) {
    const Vector2D sum = PairStiffness(n, kn, ks);
    ShareStiffnessWithImage(b1, b2, sum, b1.radius * b1.radius * ks);
    ShareStiffnessWithImage(b2, b1, sum, b2.radius * b2.radius * ks);
}

// The contact's own law and its loads on both disks; none when the disks are apart and unbonded or
// when the user model says the contact carries no force.
void ApplyContactLaw(ModelState &state, Contact &c, Ball &b1, Ball &b2, const PairMotion &p, bool halved) {
    const double oldShear = c.shearForce;
    PairForces forces;
    if (ContactModel *model = c.GetUserModel()) {
        if (!UserLaw(c, *model, p.overlap, p.vn, p.vs, b2.spin - b1.spin, true, forces))
            return;
    } else {
        if (p.overlap <= 0.0 && !c.bonded) {
            c.ClearForces();
            return;
        }
        const LawSetting setting{p.overlap, b1.mass * b2.mass / (b1.mass + b2.mass), true};
        BuiltInLawWith(state.timestep, c, p.overlap, p.vn, p.vs, setting, forces);
    }
    if (c.dampingMode == 0)
        DampModeZero(c, p.vn, p.vs, true, forces);

    const Vector2D &n = p.normal;
    const double fn = c.normalForce;
    const double fu = forces.applied;
    const Vector2D f(n.x * fn - n.y * fu, n.y * fn + n.x * fu);
    AddForceScale(b1, f);
    AddForceScale(b2, f);
    bool to1 = true;
    bool to2 = true;
    if (state.periodicOn)
        PeriodicTakers(b1, b2, to1, to2);
    if (halved) {
        b1.force -= 0.5 * f;
        b1.moment -= 0.5 * (fu * p.arm1 + forces.moment);
        b2.force += 0.5 * f;
        b2.moment -= 0.5 * (fu * p.arm2 - forces.moment);
        to1 = to2 = false;
    }
    if (to1) {
        b1.force -= f;
        b1.moment -= fu * p.arm1 + forces.moment;
    }
    if (to2) {
        b2.force += f;
        b2.moment -= fu * p.arm2 - forces.moment;
    }
    if (b1.image != nullptr || b2.image != nullptr) {
        ShareWithImage(b1, b2, -1.0 * f, -(fu * p.arm1 + forces.moment));
        ShareWithImage(b2, b1, f, -(fu * p.arm2 - forces.moment));
        if (state.stiffnessDue)
            ShareStiffnessWithImages(b1, b2, n, forces.kn, forces.ks);
    }
    if (state.stiffnessDue) {
        const double ks = forces.ks;
        const Vector2D sum = PairStiffness(n, forces.kn, ks);
        b1.stiffnessSum += sum;
        b2.stiffnessSum += sum;
        b1.rotStiffnessSum += b1.radius * b1.radius * ks;
        b2.rotStiffnessSum += b2.radius * b2.radius * ks;
    }
    AddSlipWorkTo(state, c, oldShear, p.vs, forces.ks, true);
}

// A pair that touches, or is held by a bond or a model of its own. Kept out of line so that the
// many pairs the cell space keeps in reach but apart leave the pass at the cost of their distance.
[[gnu::noinline]] void TouchingPair(Contact &c, Ball &b1, Ball &b2, const Vector2D &delta, double overlap) {
    ModelState &state = ModelState::Instance();
    const double dt = state.timestep;
    PairMotion p;
    p.overlap = overlap;
    p.normal = UnitVector2D(delta);
    // The normal at the half step, which the relative velocity is resolved along.
    const Vector2D m =
        UnitVector2D((b2.position - dt / 2.0 * b2.velocity) - (b1.position - dt / 2.0 * b1.velocity));
    const Vector2D dv = b2.velocity - b1.velocity;
    p.arm1 = b1.radius - p.overlap / 2.0;
    p.arm2 = b2.radius - p.overlap / 2.0;
    p.vn = dv.Dot(m);
    p.vs = (dv.y * m.x - dv.x * m.y) - p.arm1 * b1.spin - p.arm2 * b2.spin;
    c.normal = p.normal;
    c.point = b1.position + p.arm1 * p.normal;
    // Two images made for the same sides stand for a pair their sources hold; in the multi-processor
    // brick mode two images stand for a pair of the neighbouring cells.
    BrickModel::PairRoles roles;
    if (state.brickOn && !state.periodicOn && BrickModel::Current() != nullptr)
        roles = BrickModel::Current()->Roles(b1, b2);
    if ((state.periodicOn && b1.IsImage() && b2.IsImage() && b1.imageInfo == b2.imageInfo) ||
        (roles.skip1 && roles.skip2)) {
        c.normalForce = 0.0;
        c.shearForce = 0.0;
        return;
    }

    ApplyContactLaw(state, c, b1, b2, p, roles.halved);
    if (ParallelBond *bond = c.GetParallelBond())
        bond->ForceDisplacement(PlaneBondStep{p.vn, p.vs, p.overlap, uint8_t(roles.halved ? 1 : 0)});
}

} // namespace

void Ball::ForceDisplacement(Contact &c) {
    Ball &b1 = static_cast<Ball &>(*c.end1);
    const Vector2D delta = position - b1.position;
    const double overlap = b1.radius + radius - delta.Length();
    if (overlap <= 0.0 && !c.bonded && !c.HasBondOrUserModel()) {
        c.ClearForces();
        return;
    }
    TouchingPair(c, b1, *this, delta, overlap);
}

} // namespace model2d
