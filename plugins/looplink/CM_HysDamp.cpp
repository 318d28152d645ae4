/*
 * Computes a normal force that loads along one stiffness and unloads along a steeper one, so that
 * a cycle loses energy, together with a shear spring under friction or a bond. FDlaw clears an
 * open contact; otherwise it finds the normal force first, because Shear compares it with the bond
 * strength and takes the friction limit from it. The path of the normal force depends on the
 * remembered turning point and zero-force overlap, so NormalForce has to run once per step, in
 * order. Both stiffnesses are derived from properties and are renewed whenever these change.
 */
#include "plugins/looplink/CM_HysDamp.h"

#include "plugins/ShearAlgebra.h"

#include <cmath>
#include <new>

namespace {

const char *const propNames[] = {"hys_knm",  "hys_dampn",     "hys_ks",          "hys_fric", "hys_nstr",
                                 "hys_sstr", "hys_notension", "hys_inheritprop", nullptr};
constexpr int notensionIndex = 6;
constexpr int inheritIndex = 7;
constexpr uint8_t ballKind = 100;

} // namespace

CM_HysDamp::CM_HysDamp(bool prototype) : ContactModel(5, prototype) {}

const char *const *CM_HysDamp::PropNames() const { return propNames; }

ContactModel *CM_HysDamp::Clone(const PropBlock *block) const {
    auto *model = new (std::nothrow) CM_HysDamp(false);
    // A failed allocation gives null. Without a block the new model keeps its initial properties.
    if (model && block)
        model->TakeFromContact(*block);
    return model;
}

// The damping factor is not part of the contact's values and stays as set.
void CM_HysDamp::TakeFromContact(const PropBlock &block) {
    prop[KNM] = block.kn;
    prop[KS] = block.ks;
    prop[FRIC] = block.friction;
    prop[NSTR] = block.normalStrength;
    prop[SSTR] = block.shearStrength;
    endKind = block.endKind;
    UpdateStiffnesses();
}

void CM_HysDamp::UpdateStiffnesses() {
    // The ratio of loading to unloading stiffness is d and their mean is KNM. With KNM = 300 and d
    // = 0.5 they are 200 and 400; with d = 1 both are 300 and no energy is lost.
    const double d = prop[DAMPN];
    loadingStiffness = 2.0 * prop[KNM] * d / (d + 1.0);
    unloadingStiffness = 2.0 * prop[KNM] / (d + 1.0);
}

double CM_HysDamp::ReturnProp(int index) const {
    if (index >= 0 && index < NUM_DOUBLE_PROPS)
        return prop[index];
    if (index == notensionIndex)
        return noTension ? 1.0 : 0.0;
    if (index == inheritIndex)
        return inheritProps ? 1.0 : 0.0;
    return 0.0;
}

void CM_HysDamp::AcceptProp(int index, double value) {
    if (index >= 0 && index < NUM_DOUBLE_PROPS)
        prop[index] = value;
    else if (index == notensionIndex)
        noTension = value != 0.0;
    else if (index == inheritIndex)
        inheritProps = value != 0.0;
    UpdateStiffnesses();
}

const char *CM_HysDamp::PreCycle(const PropBlock &block) {
    // With inheritance on, the contact's values replace those set through AcceptProp at each
    // pre-cycle check.
    if (inheritProps)
        TakeFromContact(block);
    const double d = prop[DAMPN];
    // Both ends of the range are allowed. The lower end depends on whether the contact may pull.
    if (noTension && (d < 0.05 || d > 1.0))
        return "range of damping factor : 0.05 <= damp_hysdamp <= 1";
    if (!noTension && (d < 0.4 || d > 1.0))
        return "range of damping factor : 0.4 <= damp_hysdamp <= 1";
    return nullptr;
}

// After this the next touch loads from zero overlap, with force = loading stiffness * overlap.
void CM_HysDamp::Forget() {
    previousOverlap = zeroForceOverlap = turningZeroOverlap = turningOverlap = previousForce = 0.0;
}

double CM_HysDamp::NormalForce(double u) {
    const double kL = loadingStiffness;
    const double kU = unloadingStiffness;
    const double change = u - previousOverlap;
    // Where tension is allowed, loading means moving away from zero force on either side. From
    // zero force both directions load.
    const bool loading =
        noTension ? change >= 0.0
                  : (change >= 0.0 && previousForce >= 0.0) || (change <= 0.0 && previousForce <= 0.0);
    double force;
    if (loading) {
        force = kL * (u - zeroForceOverlap);
        // The turning point moves along with the loading, so that unloading starts from the last
        // loaded point.
        turningOverlap = u;
        turningZeroOverlap = zeroForceOverlap;
    } else {
        // This is the force at the turning point plus the unloading slope. With stiffnesses 200
        // and 400, loading to 0.01 gives 2, and going back to 0.008 gives -0.8 + 2 = 1.2.
        force = kU * (u - turningOverlap) - kL * (turningZeroOverlap - turningOverlap);
        if (noTension && force < 0.0)
            force = 0.0;
        // Shifts the loading line through the present point, so reloading continues without a
        // jump: 0.008 - 1.2 / 200 = 0.002. When tension was cut to zero, reloading starts at u
        // itself.
        zeroForceOverlap = kL != 0.0 ? u - force / kL : u;
        if (!noTension && previousForce * force < 0.0) {
            // The force changed sign: a new loading line starts from here.
            zeroForceOverlap = (kL * (turningZeroOverlap - turningOverlap) + kU * turningOverlap) / kU;
            force = kL * (u - zeroForceOverlap);
            turningOverlap = u;
            turningZeroOverlap = zeroForceOverlap;
        }
    }
    if (!noTension)
        previousForce = force;
    previousOverlap = u;
    return force;
}

template <typename V> void CM_HysDamp::Shear(FdBlock &block, V &force, const V &velocity) const {
    force = force - velocity * (prop[KS] * block.timestep);
    if (block.bonded) {
        // Only a bond between two balls can break; no friction acts on a bonded contact.
        if (endKind != ballKind)
            return;
        if (-block.normalForce >= prop[NSTR]) {
            // A tensile break drops both forces at once, while a shear break keeps those of this
            // step. Either way friction first acts in the next step.
            block.normalForce = 0.0;
            force = V();
            block.normalBreak = true;
        } else if (Magnitude(force) >= prop[SSTR]) {
            block.shearBreak = true;
        } else {
            return;
        }
        block.bondBroken = true;
        block.bonded = false;
        return;
    }
    // An unbonded contact can still pull when tension is allowed. The absolute value keeps the
    // limit positive: friction 0.5 and a normal force of -10 allow a shear force of 5.
    const double limit = std::fabs(prop[FRIC] * block.normalForce);
    if (Magnitude(force) > limit) {
        force = LimitShear(force, limit);
        block.slipped = true;
    }
}

void CM_HysDamp::FDlaw(FdBlock &block, char dimension) {
    if (block.overlap <= 0.0 && !block.bonded) {
        block.normalForce = 0.0;
        if (dimension == 2)
            block.shearForce2D = 0.0;
        else
            block.shearForce->Fill(0.0);
        Forget();
        block.noForce = true;
        block.kn = 0.0;
        block.ks = 0.0;
        return;
    }
    block.normalForce = NormalForce(block.overlap);
    if (dimension == 2)
        Shear(block, block.shearForce2D, block.shearVelocity2D);
    else
        Shear(block, *block.shearForce, *block.shearVelocity);
    // The unloading stiffness is the larger of the two for a damping factor below 1.
    block.kn = unloadingStiffness;
    block.ks = prop[KS];
    block.noForce = false;
}

const char *CM_HysDamp::SaveRestore(ModelSaveObject *save) {
    if (const char *text = ContactModel::SaveRestore(save))
        return text;
    // 13 doubles and 3 flags. The list order fixes the slots, so it has to stay the same for
    // existing saves to load.
    save->Initialize(13, 0, 3);
    save->Save(0, deleteOK);
    save->Save(1, noTension);
    save->Save(2, inheritProps);
    double *const values[] = {&loadingStiffness, &unloadingStiffness, &prop[KNM],          &prop[KS],
                              &prop[FRIC],       &prop[NSTR],         &prop[SSTR],         &prop[DAMPN],
                              &previousOverlap,  &zeroForceOverlap,   &turningZeroOverlap, &turningOverlap,
                              &previousForce};
    uint32_t index = 0;
    for (double *value : values)
        save->Save(index++, *value);
    return nullptr;
}

// The library's one prototype: constructing it registers the model.
static CM_HysDamp prototype(true);
