/*
 * Captures the state of a packed assembly into a brick: the shared capture runs the sequence, and
 * the plane supplies the per-disk and per-contact records. A disk crossing a periodic side gets
 * weights on two corner nodes of the box. A contact gets its forces, stiffnesses, strengths and
 * any parallel bond, plus stiffness terms along its normal.
 */
#include "model/brick/cells/BrickCaptureOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/brick/BrickModel.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ParallelBond.h"
#include "model2d/cycle/CyclePasses.h"
#include "model2d/space/CellSpace.h"

#include <algorithm>
#include <numbers>

model2d::BrickModel *&Dim2::BrickModelSlot() { return model2d::BrickModel::Current(); }

model2d::BrickModel *Dim2::NewBrickModel() { return new model2d::BrickModel; }

namespace model2d {

// Returned by reference so that a caller can replace the current model; the pointer is null until
// one is set.
BrickModel *&BrickModel::Current() {
    static BrickModel *model = nullptr;
    return model;
}

void BrickModel::MakeBrick(Console &console) { BrickCaptureOf<Dim2>(*this, console).Run(); }

void BrickModel::CaptureBrick(int32_t index, const Ball &ball) {
    BrickBall &record = balls[static_cast<std::size_t>(index)];
    std::fill(std::begin(record.weights), std::end(record.weights), 0.0);
    // A disk that crosses in neither x nor y keeps the zero weights just written.
    if ((ball.periodicFlags & (brickcapture::CrossBits[0] | brickcapture::CrossBits[1])) == 0)
        return;
    const ModelState &state = ModelState::Instance();
    const double xmin = state.periodicLow.x, ymin = state.periodicLow.y;
    const double xmax = state.periodicHigh.x, ymax = state.periodicHigh.y;
    const double w = xmax - xmin, h = ymax - ymin;
    const Vector2D &p = ball.position;
    const double top = ymax - p.y, right = xmax - p.x, bottom = p.y - ymin, left = p.x - xmin;
    // The edge's two nodes and their shares, nearest edge first in the order top, right, bottom, left.
    int first, second;
    // Nodes run counterclockwise from the low corner: 0 bottom left, 1 bottom right, 2 top right,
    // 3 top left. Each share is the distance to the opposite node over the side's length, so the
    // nearer node weighs more. In a box from (0, 0) to (10, 4), a disk at (2.5, 3.9) is nearest
    // the top: node 3 gets 7.5 / 10 = 0.75 and node 2 gets 0.25. The comparisons are strict, so a
    // tie passes to the later edge.
    double a, b;
    if (top < std::min({right, bottom, left, w}))
        first = 3, second = 2, a = right / w, b = left / w;
    else if (right < std::min({bottom, left, w}))
        first = 1, second = 2, a = top / h, b = bottom / h;
    else if (bottom < std::min(left, w))
        first = 0, second = 1, a = right / w, b = left / w;
    else if (left < w)
        first = 0, second = 3, a = top / h, b = bottom / h;
    else
        return;
    // A centre outside the box would give a share below 0 or above 1.
    record.weights[first] = std::clamp(a, 0.0, 1.0);
    record.weights[second] = std::clamp(b, 0.0, 1.0);
}

void BrickModel::RecordContactState(BrickContact &record, const Contact &c, double smallerRadius,
                                    double diskThickness) {
    record.normalForce = c.normalForce;
    record.shearForce = c.shearForce;
    record.kn = c.kn;
    record.ks = c.ks;
    record.friction = c.friction;
    record.bondNormalStrength = c.Rare().n_bond;
    record.bondShearStrength = c.Rare().s_bond;
    // The record above keeps the contact's own stiffnesses; these copies also gather the bond's,
    // for the stiffness terms alone.
    double kn = c.kn;
    double ks = c.ks;
    // Without a bond, the flag and the bond values stay as the record held them.
    if (const ParallelBond *bond = c.GetParallelBond()) {
        record.hasParallelBond = 1;
        // The order is fixed by InstallContact, which reads slots 5 to 9 back as the two stresses,
        // the two forces and the moment.
        const double values[10] = {
            bond->radiusMultiplier, bond->kn,           bond->ks,          bond->normalStrength,
            bond->shearStrength,    bond->normalStress, bond->shearStress, bond->normalForce,
            bond->shearForce,       bond->moment};
        std::copy(std::begin(values), std::end(values), std::begin(record.parallelBond));
        const double r = bond->radiusMultiplier * smallerRadius;
        // Bond stiffness is per unit area, hence the product. With multiplier 0.5 and smaller
        // radius 2, r is 1: a thickness of 3 gives a rectangle of area 6, no thickness a circle of
        // area π.
        const double area = diskThickness > 0.0 ? 2.0 * r * diskThickness : std::numbers::pi * r * r;
        kn += area * bond->kn;
        ks += area * bond->ks;
    }
    brickcapture::StiffnessTerms(c.normal, kn, ks, record.stiffness);
}

void BrickModel::ForcePass() { ContactForcePass(); }

} // namespace model2d
