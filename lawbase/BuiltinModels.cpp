/*
 * Computes the forces of a contact for one time step under three contact laws. Each FDlaw keeps
 * the same order: Open ends the step for a contact that is apart, the normal force is set,
 * UpdateShear advances the shear force, FinishShear limits it by friction, and Finish reports the
 * stiffnesses. The friction limit reads the normal force, so that must be set first.
 */
#include "lawbase/BuiltinModels.h"

#include <algorithm>
#include <cmath>

namespace {

// The place of a name is the index of its value, and the laws read values by number, so a name put
// in the middle would shift those after it. The closing null ends the count in NumProps.
const char *const maxwellNames[] = {"mx_kn", "mx_ks", "mx_cs", "mx_fric", nullptr};
const char *const linearNames[] = {"lin_kn", "lin_ratio", "lin_fric", nullptr};
const char *const kelvinNames[] = {"kv_kn", "kv_cn", "kv_ks", "kv_cs", "kv_fric", nullptr};

// An open contact transmits nothing.
bool Open(FdBlock &block) {
    // A bonded contact goes on without overlap, and its normal force can then be negative.
    if (block.overlap > 0.0 || block.bonded)
        return false;
    block.noForce = true;
    block.kn = 0.0;
    block.ks = 0.0;
    return true;
}

// S := keep × S − rate × v, in the fields the dimension selects.
void UpdateShear(FdBlock &block, char dimension, double keep, double rate) {
    if (dimension == 2) {
        block.shearForce2D = keep * block.shearForce2D - rate * block.shearVelocity2D;
        return;
    }
    UMdvect3 &shear = *block.shearForce;
    shear = shear * keep - *block.shearVelocity * rate;
}

// Friction limits the shear force of an unbonded contact; the total shear force carries the
// dashpot while the contact sticks. Bonded contacts of these models never break.
void FinishShear(FdBlock &block, char dimension, double friction, double damping) {
    // The kelvin dashpot can make the normal force negative; a limit below 0 would reverse the
    // shear vector in the scaling below.
    const double limit = std::max(0.0, friction * block.normalForce);
    if (dimension == 2) {
        double &shear = block.shearForce2D;
        // With friction 0.5 and normal force 100 the limit is 50, so a shear force of -80 becomes
        // -50.
        if (!block.bonded && std::fabs(shear) > limit) {
            shear = std::copysign(limit, shear);
            block.slipped = true;
        }
        block.totalShearForce2D = block.slipped ? shear : shear - damping * block.shearVelocity2D;
        return;
    }
    UMdvect3 &shear = *block.shearForce;
    const double magnitude = std::sqrt(shear | shear);
    if (!block.bonded && magnitude > limit) {
        // The magnitude is above a limit of at least 0 here, so the division is never by zero.
        shear *= limit / magnitude;
        block.slipped = true;
    }
    if (block.totalShearForce)
        *block.totalShearForce = block.slipped ? shear : shear - *block.shearVelocity * damping;
}

void Finish(FdBlock &block, double kn, double ks) {
    block.kn = kn;
    block.ks = ks;
    block.noForce = false;
}

} // namespace

int BuiltinModel::NumProps() const {
    int count = 0;
    for (const char *const *name = PropNames(); *name; ++name)
        ++count;
    return count;
}

double BuiltinModel::ReturnProp(int index) const {
    // Slots without a name, such as the two compliances of CM2, read as 0 from outside.
    return index >= 0 && index < NumProps() ? values[index] : 0.0;
}

void BuiltinModel::AcceptProp(int index, double value) {
    if (index >= 0 && index < NumProps())
        values[index] = value;
}

const char *BuiltinModel::PreCycle(const PropBlock &) { return nullptr; }

const char *BuiltinModel::SaveRestore(ModelSaveObject *save) {
    // The base class goes first, so that a record of another model type is refused before any
    // value is touched.
    if (const char *text = ContactModel::SaveRestore(save))
        return text;
    save->Initialize(numValues, 0, 1);
    save->Save(0, deleteOK);
    for (int i = 0; i < numValues; ++i)
        save->Save(i, values[i]);
    return nullptr;
}

const char *const *CM2::PropNames() const { return maxwellNames; }

ContactModel *CM2::Clone(const PropBlock *) const { return new CM2(false); }

const char *CM2::PreCycle(const PropBlock &) {
    // Must run again after a change of ks or cs, as FDlaw reads these results. A zero property
    // gives infinity, which FDlaw tests for.
    values[4] = 1.0 / values[1];
    values[5] = 1.0 / (2.0 * values[2]);
    return nullptr;
}

void CM2::FDlaw(FdBlock &block, char dimension) {
    if (Open(block))
        return;
    block.normalForce = values[0] * block.overlap;
    // Spring and dashpot in series, stepped by the trapezoidal rule. A zero stiffness or viscosity
    // leaves an infinite compliance: such a contact carries no shear.
    const double dt = block.timestep;
    // With ks 100, cs 1 and a step of 0.01, the compliances are 0.01 and 0.5: the sum is 0.015,
    // keep is 0.005 / 0.015 = 1/3 and rate is 2/3.
    const double compliance = values[4] + dt * values[5];
    const bool carries = std::isfinite(compliance) && compliance > 0.0;
    const double keep = carries ? (values[4] - dt * values[5]) / compliance : 0.0;
    const double rate = carries ? dt / compliance : 0.0;
    UpdateShear(block, dimension, keep, rate);
    FinishShear(block, dimension, values[3], 0.0);
    Finish(block, values[0], values[1]);
}

const char *const *CM3::PropNames() const { return linearNames; }

ContactModel *CM3::Clone(const PropBlock *) const { return new CM3(false); }

void CM3::FDlaw(FdBlock &block, char dimension) {
    if (Open(block))
        return;
    const double ks = KsEstimate();
    block.normalForce = values[0] * block.overlap;
    // A keep of 1 means the spring force does not relax; only new shear movement changes it.
    UpdateShear(block, dimension, 1.0, ks * block.timestep);
    FinishShear(block, dimension, values[2], 0.0);
    Finish(block, values[0], ks);
}

const char *const *CM4::PropNames() const { return kelvinNames; }

ContactModel *CM4::Clone(const PropBlock *) const { return new CM4(false); }

void CM4::FDlaw(FdBlock &block, char dimension) {
    if (Open(block))
        return;
    block.normalForce = values[0] * block.overlap - values[1] * block.normalVelocity;
    UpdateShear(block, dimension, 1.0, values[2] * block.timestep);
    // The dashpot part goes only into the total shear force: it is not stored in the spring force
    // and does not count against the friction limit.
    FinishShear(block, dimension, values[4], values[3]);
    Finish(block, values[0], values[2]);
}
