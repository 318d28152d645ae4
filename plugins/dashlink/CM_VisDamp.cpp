/*
 * Computes contact forces from linear springs with dashpots beside them, and the energy lost in
 * the step. FDlaw picks the scalar or the vector shear fields and runs the same Step on them; Step
 * either clears an open contact or updates the spring forces, applies damping and the bond or
 * friction test in the order the mode asks for, and then books the energies. The block holds the
 * shear spring force apart from the total with damping, since only the spring force is carried on
 * by the next step.
 */
#include "plugins/dashlink/CM_VisDamp.h"

#include "plugins/ShearAlgebra.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

const char *const propNames[] = {"visd_kn",    "visd_ks",     "visd_fric",   "visd_cn",
                                 "visd_cs",    "visd_n_bond", "visd_s_bond", "visd_udotn",
                                 "visd_udots", "visd_tdot",   "visd_edn",    "visd_eds",
                                 "visd_edf",   "visd_nt",     "visd_mode",   nullptr};
constexpr int notensionIndex = 13;
constexpr int modeIndex = 14;
// Properties 0 to 4, the stiffnesses, friction and dashpots, can be set; AcceptProp ignores 5 to
// 12, which stay readable.
constexpr int lastSettable = 4;

// Truncation towards zero, held inside the 32-bit range first (NaN reads 0).
int32_t Truncate(double value) {
    if (std::isnan(value))
        return 0;
    const double low = std::numeric_limits<int32_t>::min();
    const double high = std::numeric_limits<int32_t>::max();
    // Converting a double outside the range of int32_t is undefined, hence the clamp: 1e12 gives
    // 2147483647, and -1.9 gives -1.
    return static_cast<int32_t>(std::clamp(value, low, high));
}

} // namespace

CM_VisDamp::CM_VisDamp(bool prototype) : ContactModel(1002, prototype) {}

const char *const *CM_VisDamp::PropNames() const { return propNames; }

ContactModel *CM_VisDamp::Clone(const PropBlock *) const { return new (std::nothrow) CM_VisDamp(false); }

double CM_VisDamp::ReturnProp(int index) const {
    if (index >= 0 && index < NUM_DOUBLE_PROPS)
        return prop[index];
    if (index == notensionIndex)
        return noTension ? 1.0 : 0.0;
    if (index == modeIndex)
        return mode;
    return 0.0;
}

void CM_VisDamp::AcceptProp(int index, double value) {
    if (index >= 0 && index <= lastSettable)
        prop[index] = value;
    else if (index == notensionIndex)
        noTension = Truncate(value) != 0;
    else if (index == modeIndex)
        mode = Truncate(value);
}

const char *CM_VisDamp::PreCycle(const PropBlock &block) {
    // AcceptProp stores any mode, so the check is made here, before the bond strengths are taken
    // over.
    if (mode != 0 && mode != 1)
        return "visd_mode should be ZERO or ONE";
    prop[N_BOND] = block.normalStrength;
    prop[S_BOND] = block.shearStrength;
    return nullptr;
}

// Clears the forces, the history and the energies, so a contact that closes again starts without a
// remembered shear force.
template <typename V> void CM_VisDamp::Open(FdBlock &block, V &shear, V &total, V &previous) {
    previous = V();
    shear = V();
    total = V();
    block.noForce = true;
    block.normalForce = 0.0;
    block.kn = 0.0;
    block.ks = 0.0;
    prop[EDN] = prop[EDS] = prop[EDF] = 0.0;
}

template <typename V> void CM_VisDamp::TestBond(FdBlock &block, double normalForce, const V &shear) const {
    if (-normalForce >= prop[N_BOND])
        block.normalBreak = true;
    else if (Magnitude(shear) >= prop[S_BOND])
        block.shearBreak = true;
}

template <typename V>
void CM_VisDamp::Step(FdBlock &block, V &shear, const V &velocity, V &total, V &previous) {
    if (block.overlap <= 0.0 && !block.bonded) {
        Open(block, shear, total, previous);
        return;
    }
    const double dt = block.timestep;
    const double vn = block.normalVelocity;
    const double elastic = prop[KN] * block.overlap;
    const V start = shear;
    // The shear spring is updated by increments, whereas the normal spring force follows directly
    // from the present overlap.
    shear = start - velocity * (prop[KS] * dt);

    auto damped = [&]() {
        // A positive normal velocity lowers the force. The no-tension rule returns an exact 0.0,
        // which the normal energy below tests for.
        const double force = elastic - prop[CN] * vn;
        return noTension && force <= 0.0 ? 0.0 : force;
    };
    // These values stand when the mode is neither 0 nor 1: the bare spring force, and the total as
    // it was handed in.
    double normal = elastic;
    V result = total;
    if (mode == 0) {
        if (block.bonded) {
            // Mode 0 judges bond and friction by the spring forces alone. With friction 0.5,
            // elastic 100 and shear 80 the limit is 50, so shear becomes 50.
            TestBond(block, elastic, shear);
        } else if (const double limit = prop[FRIC] * elastic; Magnitude(shear) > limit) {
            shear = LimitShear(shear, limit);
            block.slipped = true;
        }
        normal = damped();
        // A slipping contact gets no shear damping. Step sets slipped but does not clear it, so
        // the value handed in counts too.
        result = block.slipped ? shear : shear - velocity * prop[CS];
    } else if (mode == 1) {
        normal = damped();
        result = shear - velocity * prop[CS];
        if (block.bonded) {
            TestBond(block, normal, result);
        } else if (const double limit = prop[FRIC] * normal; Magnitude(result) > limit) {
            result = LimitShear(result, limit);
            // The spring force is worked back from the limited total. With velocity * CS = 10, a
            // shear of 80 gives a total of 70; a limit of 50 cuts it to 50, and the spring keeps
            // 60.
            shear = result + velocity * prop[CS];
            block.slipped = true;
        }
    }
    block.normalForce = normal;
    // Saved before previous is overwritten, because mode 1 averages the old and the new total
    // below.
    const V before = previous;
    total = result;
    previous = result;
    block.kn = prop[KN];
    block.ks = prop[KS];
    block.noForce = false;

    // Dashpot force times displacement: (CN * vn) * (vn * dt). It counts as zero when the
    // no-tension rule has cut the force.
    prop[EDN] = noTension && normal == 0.0 ? 0.0 : prop[CN] * dt * vn * vn;
    prop[EDS] = block.slipped ? 0.0 : prop[CS] * dt * Dot(velocity, velocity);
    const V mean = mode == 1 ? (before + result) * 0.5 : (start + shear) * 0.5;
    // Without a shear spring there is no elastic part of the shear displacement.
    const V elasticPart = prop[KS] != 0.0 ? (shear - start) / prop[KS] : V();
    // The spring's share of the displacement enters with a negative sign, so the sum is the slip.
    // In mode 0 with KS = 1000, velocity * dt = 0.1, a start of -40 and a limit of 50, shear ends
    // at -50: the slip is -0.01 + 0.1 = 0.09, the mean -45 and the energy 4.05. Without slip the
    // sum cancels, and max drops a negative rounding rest.
    prop[EDF] = std::max(0.0, -Dot(mean, elasticPart + velocity * dt));
}

void CM_VisDamp::FDlaw(FdBlock &block, char dimension) {
    if (dimension == 2)
        Step(block, block.shearForce2D, block.shearVelocity2D, block.totalShearForce2D, previousTotal2D);
    else
        Step(block, *block.shearForce, *block.shearVelocity, *block.totalShearForce, previousTotal);
}

const char *CM_VisDamp::SaveRestore(ModelSaveObject *save) {
    if (const char *text = ContactModel::SaveRestore(save))
        return text;
    // 17 doubles, 1 integer and 2 flags. Each type numbers its own slots, so index 0 occurs three
    // times.
    save->Initialize(17, 1, 2);
    for (int i = 0; i < NUM_DOUBLE_PROPS; ++i)
        save->Save(i, prop[i]);
    save->Save(13, previousTotal2D);
    save->Save(14, previousTotal.x);
    save->Save(15, previousTotal.y);
    save->Save(16, previousTotal.z);
    save->Save(0, mode);
    save->Save(0, deleteOK);
    save->Save(1, noTension);
    return nullptr;
}

// The library's one prototype: constructing it registers the model.
static CM_VisDamp prototype(true);
