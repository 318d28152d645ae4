// "build pbrick" in space: the capture written over the dimension (BrickCaptureOf.h) with the
// element weights, contact stiffness tensors and force pass of the three-dimensional model.

#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/brick/BrickModel.h"
#include "model/brick/cells/BrickCaptureOf.h"
#include "model/contacts/Contact.h"
#include "model/contacts/bonds/ParallelBond.h"
#include "model/contacts/contactmodels/ContactModelUse.h"
#include "model/space/CellSpace.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Supplies the three-dimensional steps that BrickCaptureOf::Run calls while it turns the periodic
// assembly into brick records. Run records the balls first, and each crossing ball gets here its
// weights on the eight nodes of the cell. It then records the load-carrying contacts with their
// state and stiffness, and last runs the force pass. CaptureBrick must see a ball before
// RecordBalls overwrites its periodicFlags with the ball's index, because the crossing bits are
// read from that field.
void BrickModel::CaptureBrick(int32_t index, const Ball &ball) {
    BrickBall &record = balls[static_cast<std::size_t>(index)];
    std::fill(std::begin(record.weights), std::end(record.weights), 0.0);
    if ((ball.periodicFlags &
         (brickcapture::CrossBits[0] | brickcapture::CrossBits[1] | brickcapture::CrossBits[2])) == 0)
        return;
    const ModelState &state = ModelState::Instance();
    const Vector3D &low = state.periodicLow;
    const Vector3D &high = state.periodicHigh;
    const Vector3D size = high - low;
    const Vector3D &p = ball.Position();
    const double lowDistance[3] = {p.x - low.x, p.y - low.y, p.z - low.z};
    const double highDistance[3] = {high.x - p.x, high.y - p.y, high.z - p.z};
    enum Face { None, XLow, YLow, XHigh, YHigh, ZLow, ZHigh };
    const struct {
        double distance;
        Face face;
    } candidates[] = {{lowDistance[0], XLow},   {lowDistance[1], YLow}, {highDistance[0], XHigh},
                      {highDistance[1], YHigh}, {lowDistance[2], ZLow}, {highDistance[2], ZHigh}};
    // The two x distances add up to size.x, so with a positive size.x one of them always beats
    // this start. The comparison is strict, so on a tie the face listed first wins.
    double nearest = size.x;
    Face face = None;
    for (const auto &candidate : candidates)
        if (candidate.distance < nearest) {
            nearest = candidate.distance;
            face = candidate.face;
        }
    if (face == None)
        return;
    // The fractions along each axis and their complements, from the two faces' distances.
    double fraction[3], complement[3];
    for (int axis = 0; axis < 3; ++axis) {
        fraction[axis] = lowDistance[axis] / size.Component(axis);
        complement[axis] = highDistance[axis] / size.Component(axis);
    }
    // Axes u and v span the chosen face: x and z as set here suit the y faces, and the other cases
    // change one of them. Nodes run around the face as low-low, high-low, high-high, low-high in
    // (u, v), the order the weights below rely on.
    int u = 0, v = 2;
    int nodes[4];
    switch (face) {
    case YLow:
        nodes[0] = 0, nodes[1] = 1, nodes[2] = 6, nodes[3] = 3;
        break;
    case YHigh:
        nodes[0] = 2, nodes[1] = 4, nodes[2] = 7, nodes[3] = 5;
        break;
    case XLow:
        u = 1, nodes[0] = 0, nodes[1] = 2, nodes[2] = 5, nodes[3] = 3;
        break;
    case XHigh:
        u = 1, nodes[0] = 1, nodes[1] = 4, nodes[2] = 7, nodes[3] = 6;
        break;
    case ZLow:
        v = 1, nodes[0] = 0, nodes[1] = 1, nodes[2] = 4, nodes[3] = 2;
        break;
    default:
        v = 1, nodes[0] = 3, nodes[1] = 6, nodes[2] = 7, nodes[3] = 5;
        break;
    }
    const auto clamp = [](double w) { return std::clamp(w, 0.0, 1.0); };
    // Bilinear weights: in a cell of side 10 from the origin, a ball at (2, 0.5, 4) takes YLow,
    // and nodes 0, 1, 6 and 3 get 0.48, 0.12, 0.08 and 0.32. A centre outside the cell gives
    // fractions below 0 or above 1, hence the clamp.
    record.weights[nodes[0]] = clamp(complement[u] * complement[v]);
    record.weights[nodes[1]] = clamp(fraction[u] * complement[v]);
    record.weights[nodes[2]] = clamp(fraction[u] * fraction[v]);
    record.weights[nodes[3]] = clamp(complement[u] * fraction[v]);
}

void BrickModel::MakeBrick(Console &console) { BrickCaptureOf<Dim3>(*this, console).Run(); }

void BrickModel::RecordContactState(BrickContact &record, const Contact &c, double smallerRadius,
                                    double diskThickness) {
    record.normalForce = c.NormalForce();
    record.shearForce = c.ShearForce();
    record.kn = c.Kn();
    record.ks = c.Ks();
    record.friction = c.Friction();
    record.bondNormalStrength = c.Rare().n_bond;
    record.bondShearStrength = c.Rare().s_bond;
    // Local copies, so the bond's share enters the stiffness tensor but not record.kn and
    // record.ks.
    double kn = c.Kn();
    double ks = c.Ks();
    if (const ParallelBond *bond = c.GetParallelBond()) {
        record.hasParallelBond = 1;
        // The order is fixed: InstallContact reads entries 5 to 8 back by position.
        const double values[9] = {bond->radiusMultiplier,
                                  bond->kn,
                                  bond->ks,
                                  bond->normalStrength,
                                  bond->shearStrength,
                                  bond->maxNormalStress,
                                  bond->maxShearStress,
                                  bond->normalForce,
                                  bond->twistMoment};
        std::copy(std::begin(values), std::end(values), std::begin(record.parallelBond));
        record.bondShearForce = bond->shearForce;
        record.bondMoment = bond->bendMoment;
        const double r = bond->radiusMultiplier * smallerRadius;
        // A positive thickness gives a rectangular section, otherwise a circular one: r = 1 and
        // thickness 1 give 2, without thickness pi. RecordContacts passes radius 0 when an end is
        // no ball, so the bond then adds no stiffness.
        const double area = diskThickness > 0.0 ? 2.0 * r * diskThickness : std::numbers::pi * r * r;
        kn += area * bond->kn;
        ks += area * bond->ks;
    }
    brickcapture::StiffnessTerms(c.Normal(), kn, ks, record.stiffness);
}

// Run zeroes the balls' forces before this and copies the results into the records before it
// empties the lists.
void BrickModel::ForcePass() { ContactForcePass(); }
