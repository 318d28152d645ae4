// The plane's cells: the forms, hooks and exchange of BrickCellsOf, a contact corrected for the motion
// of its nodes, and the disks' law of motion of the velocity phase.

#include "model/balls/BallList.h"
#include "model/brick/cells/BrickCaptureOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/brick/BrickModel.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ParallelBond.h"
#include "model2d/cycle/DiskMotion.h"

#include "model/brick/cells/BrickCellsOfImpl.h"
#include "model/brick/cells/BrickDrawingOf.h"
#include "model/brick/cells/BrickMotionOf.h"
#include "model/brick/multi/BrickExchangeOf.h"

// The one instantiation that the header's extern template declaration relies on; without it the
// plane's users of these members would not link.
template class BrickCellsOf<Dim2>;

namespace model2d {

// Increments along n and its counter-clockwise tangent. With n = (1, 0), du = (0.001, 0.002), kn =
// 1000 and ks = 500, both the normal and the shear force fall by 1.
void BrickModel::TakeNodeMotion(Contact &contact, const Vector2D &n, const Vector2D &du, double bondArea) {
    const Vector2D t(-n.y, n.x);
    contact.normalForce -= contact.kn * du.Dot(n);
    contact.shearForce -= contact.ks * du.Dot(t);
    // Assigned, not accumulated: the bond's earlier normal force is discarded, and separation
    // along n gives a negative value.
    if (ParallelBond *bond = contact.GetParallelBond())
        bond->normalForce = -(bondArea * bond->kn * du.Dot(n));
}

const BrickModel::BrickBall *BrickModel::Record(const Ball &disk, bool &carried) const {
    carried = false;
    const int32_t c = disk.periodicFlags;
    const int32_t t = disk.imageInfo;
    if (c < 0 || c >= cellCount || t < 0 || t >= ballCount)
        return nullptr;
    const BrickCell &cell = cells[static_cast<std::size_t>(c)];
    const std::size_t at = static_cast<std::size_t>(t);
    // Numbers within range do not prove membership, since periodic mode uses the same two fields
    // differently; the slot must point back to this very disk.
    if (!Owned(cell) || at >= cell.balls.size() || cell.balls[at] != &disk)
        return nullptr;
    // The exchange list may be shorter than the cell's disks; a slot past its end counts as not
    // carried.
    carried = at < cell.exchanged.size() && cell.exchanged[at] != 0;
    return &balls[at];
}

BrickModel::PairRoles BrickModel::Roles(const Ball &first, const Ball &second) const {
    PairRoles roles;
    bool carried1, carried2;
    const BrickBall *r1 = Record(first, carried1);
    const BrickBall *r2 = Record(second, carried2);
    // With either record absent all roles stay false, so the contact law treats the pair as an
    // ordinary one.
    if (r1 == nullptr || r2 == nullptr)
        return roles;
    // Both tests read carried2, so swapping the two disks can change the result.
    roles.skip1 = !r1->siblings.empty() && carried2;
    roles.skip2 = !r2->siblings.empty() && carried2;
    // If the first disk is a carried source with partner 4 and the second a skipped image in slot
    // 7, the pair is halved; with partner 7 it is not.
    roles.halved = (!r1->images.empty() && carried1 && roles.skip2 && second.imageInfo != r1->partner) ||
                   (!r2->images.empty() && carried2 && roles.skip1 && first.imageInfo != r2->partner);
    return roles;
}

// The disks' walk leaves out the images the exchange drives.
void BrickModel::BallsLawOfMotion(double &sum, int32_t &count) { model2d::BallsLawOfMotion(sum, count); }

} // namespace model2d
