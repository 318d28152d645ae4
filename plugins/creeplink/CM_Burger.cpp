/*
 * Computes the force of a contact made of springs and dashpots, step by step, from the change of
 * overlap and the shear velocity. FDlaw first brings the step coefficients up to date with the
 * time step and the properties, then solves for the normal force, and last for the shear force,
 * whose friction limit needs that normal force. The model carries the last normal force, the last
 * overlap and the Kelvin displacements between steps, while the last shear force stays in the
 * block. PreCycle supplies the bond strengths, so it has to run before bonded contacts are
 * stepped.
 */
#include "plugins/creeplink/CM_Burger.h"

#include "plugins/ShearAlgebra.h"

#include <new>

namespace {

// The first nine names follow the order of the Prop enum, because the index of a name is also the
// index into prop. The null ends the list.
const char *const propNames[] = {"bur_knk",    "bur_cnk",    "bur_knm", "bur_cnm",  "bur_ksk",
                                 "bur_csk",    "bur_ksm",    "bur_csm", "bur_fric", "bur_notension",
                                 "bur_n_bond", "bur_s_bond", nullptr};
constexpr int notensionIndex = 9;
constexpr int normalBondIndex = 10;
constexpr int shearBondIndex = 11;

} // namespace

CM_Burger::CM_Burger(bool prototype) : ContactModel(1001, prototype) {}

const char *const *CM_Burger::PropNames() const { return propNames; }

ContactModel *CM_Burger::Clone(const PropBlock *) const { return new (std::nothrow) CM_Burger(false); }

double CM_Burger::ReturnProp(int index) const {
    if (index >= 0 && index < NUM_DOUBLE_PROPS)
        return prop[index];
    switch (index) {
    case notensionIndex:
        return noTension ? 1.0 : 0.0;
    case normalBondIndex:
        return normalBond;
    case shearBondIndex:
        return shearBond;
    default:
        return 0.0;
    }
}

void CM_Burger::AcceptProp(int index, double value) {
    if (index >= 0 && index < NUM_DOUBLE_PROPS)
        prop[index] = value;
    else if (index == notensionIndex)
        noTension = value != 0.0;
    // A new value may enter the coefficients, so clearing the mark makes the next step of nonzero
    // length recompute them. The bond strengths are not accepted here; they come from PreCycle.
    coefficientStep = 0.0;
}

const char *CM_Burger::PreCycle(const PropBlock &block) {
    normalBond = block.normalStrength;
    shearBond = block.shearStrength;
    // The six properties tested here are divisors in Compute. bur_knk and bur_ksk may be zero:
    // then a is 0 and B is 1, and the Kelvin element acts as a dashpot alone.
    if (prop[CNK] == 0.0)
        return "need to set bur_cnk non-zero value";
    if (prop[CSK] == 0.0)
        return "need to set bur_csk non-zero value";
    if (prop[KNM] == 0.0)
        return "need to set bur_knm non-zero value";
    if (prop[KSM] == 0.0)
        return "need to set bur_ksm non-zero value";
    if (prop[CNM] == 0.0)
        return "need to set bur_cnm non-zero value";
    if (prop[CSM] == 0.0)
        return "need to set bur_csm non-zero value";
    return nullptr;
}

double CM_Burger::KelvinRate(double dt, double A, double ck) { return dt / (2.0 * A * ck); }

bool CM_Burger::Compute(double kk, double ck, double km, double cm, double dt, Coefficients &out) {
    if (ck == 0.0 || km == 0.0 || cm == 0.0)
        return false;
    const double a = kk * dt / (2.0 * ck);
    const double A = 1.0 + a;
    // A negative spring or dashpot value can bring a to -1, which would make the divisions by A
    // fail.
    if (A == 0.0)
        return false;
    const double kelvin = KelvinRate(dt, A, ck);
    const double C = 1.0 / km + kelvin + dt / (2.0 * cm);
    if (C == 0.0)
        return false;
    // C weighs the new force and D the old one. With kk = 100, ck = 10, km = 100, cm = 10 and dt =
    // 0.1: a = 0.5, A = 1.5, B = 1/3, rate = 0.1 / 30 = 0.00333, C = 0.01 + 0.00333 + 0.005 =
    // 0.01833 and D = 0.00333 - 0.01 + 0.005 = -0.00167.
    out = {A, (1.0 - a) / A, C, kelvin - 1.0 / km + dt / (2.0 * cm), kelvin};
    return true;
}

// Properties can change while cycling without a pre-cycle check (a DURV function at a callback
// point): a zero divisor then keeps the coefficients of the last good time step.
bool CM_Burger::UpdateCoefficients(double dt) {
    if (dt != coefficientStep) {
        // Both directions are computed into temporaries and taken together, so normal and shear
        // hold for the same time step. After a failure the mark stays unchanged and the next step
        // tries again.
        Coefficients n, s;
        if (Compute(prop[KNK], prop[CNK], prop[KNM], prop[CNM], dt, n) &&
            Compute(prop[KSK], prop[CSK], prop[KSM], prop[CSM], dt, s)) {
            normal = n;
            shear = s;
            coefficientStep = dt;
        }
    }
    // C starts at zero and Compute refuses a zero C, so a zero here means that no computation has
    // succeeded yet.
    return normal.C != 0.0 && shear.C != 0.0;
}

template <typename V> void CM_Burger::ShearStep(double dt, V &force, const V &velocity, V &kelvin) {
    // A copy, because force is overwritten next and the Kelvin update needs the old and the new
    // value.
    const V before = force;
    // The displacement of the step, velocity * dt, is the change of the Kelvin part plus that of
    // the Maxwell part, solved here for the new force. The minus sign makes the force oppose the
    // motion.
    force = (velocity * dt + kelvin * (1.0 - shear.B) + before * shear.D) / -shear.C;
    kelvin = kelvin * shear.B - (force + before) * shear.rate;
}

template <typename V> void CM_Burger::BondOrFriction(FdBlock &block, V &force) const {
    if (block.bonded) {
        // Tension is a negative normal force. Breaking only sets a flag: the force of this step
        // stands, and friction is not applied to it.
        if (-block.normalForce >= normalBond)
            block.normalBreak = true;
        else if (Magnitude(force) >= shearBond)
            block.shearBreak = true;
        return;
    }
    const double limit = prop[FRIC] * block.normalForce;
    if (Magnitude(force) > limit) {
        force = LimitShear(force, limit);
        block.slipped = true;
    }
}

void CM_Burger::FDlaw(FdBlock &block, char dimension) {
    const bool ready = UpdateCoefficients(block.timestep);
    if (!ready || (block.overlap <= 0.0 && !block.bonded)) {
        block.noForce = true;
        block.kn = 0.0;
        block.ks = 0.0;
        return;
    }

    const double u = block.overlap;
    double force =
        ((u - previousOverlap) + (1.0 - normal.B) * kelvinNormal - normal.D * previousForce) / normal.C;
    // The cut comes before the history is updated, so the Kelvin displacement and the next step
    // build on the force really carried.
    if (noTension && force < 0.0)
        force = 0.0;
    kelvinNormal = normal.B * kelvinNormal + normal.rate * (force + previousForce);
    previousOverlap = u;
    previousForce = force;
    block.normalForce = force;

    if (dimension == 2) {
        ShearStep(block.timestep, block.shearForce2D, block.shearVelocity2D, kelvinShear2D);
        BondOrFriction(block, block.shearForce2D);
    } else {
        ShearStep(block.timestep, *block.shearForce, *block.shearVelocity, kelvinShear);
        BondOrFriction(block, *block.shearForce);
    }

    block.kn = prop[KNK];
    block.ks = prop[KSK];
    block.noForce = false;
}

const char *CM_Burger::SaveRestore(ModelSaveObject *save) {
    if (const char *text = ContactModel::SaveRestore(save))
        return text;
    // 27 doubles, no integers and 2 flags: the 9 properties followed by the 18 values of the state
    // list.
    save->Initialize(27, 0, 2);
    save->Save(0, deleteOK);
    save->Save(1, noTension);
    for (int i = 0; i < NUM_DOUBLE_PROPS; ++i)
        save->Save(i, prop[i]);
    double *const state[] = {&previousForce, &previousOverlap, &kelvinNormal,  &normal.A,      &normal.B,
                             &normal.C,      &normal.D,        &shear.A,       &shear.B,       &shear.C,
                             &shear.D,       &coefficientStep, &kelvinShear2D, &kelvinShear.x, &kelvinShear.y,
                             &kelvinShear.z, &normalBond,      &shearBond};
    // The position in the list is the slot number, so a changed order would load earlier saves
    // into the wrong members.
    uint32_t index = NUM_DOUBLE_PROPS;
    for (double *value : state)
        save->Save(index++, *value);
    if (!save->saving) {
        // The rates are not saved but follow from A, the time step and the dashpot value. A saved
        // time step of 0 gives rate 0, and the next step of nonzero length computes all
        // coefficients anew.
        normal.rate =
            prop[CNK] != 0.0 && normal.A != 0.0 ? KelvinRate(coefficientStep, normal.A, prop[CNK]) : 0.0;
        shear.rate =
            prop[CSK] != 0.0 && shear.A != 0.0 ? KelvinRate(coefficientStep, shear.A, prop[CSK]) : 0.0;
    }
    return nullptr;
}

// The library's one prototype: constructing it registers the model.
static CM_Burger prototype(true);
