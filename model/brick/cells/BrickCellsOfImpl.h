/*
 * Builds a cell's balls, matrix nodes or element nodes from the captured records, converts cells
 * between forms, and applies the model commands to what the cells hold. Record index t is the
 * common key: ball slot t, node t and a ball's imageInfo name the same record, so a deleted ball
 * leaves a null slot behind. InstallBrick picks a conversion, which builds the new form, carries
 * motion and forces across and drops the old form. RefreshPartners has to follow, as it cuts pairs
 * towards null cells and sets the exchanged marks that IsImage reads. Pair arrays may be shared
 * with the model and are copied before a cell changes them.
 */
#pragma once

// The members of BrickCellsOf, for the one file of each program that instantiates them; it includes
// the dimension's ball, ball list and contact first.

#include "durv/ranges/Range.h"
#include "kernel/commands/ObjectIds.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/maths/Vector2D.h"
#include "model/balls/BallList.h"
#include "model/bodies/ModelKind.h"
#include "model/brick/cells/BrickCellsOf.h"
#include "model/cycle/ModelState.h"
#include "model/module/ValueModifier.h"

#include <algorithm>
#include <memory>
#include <numbers>
#include <vector>

namespace brickcells {

inline const ModelErrorMessage ChainError("Error number 1 in brick-building logic");

// Replicas are placed from the records' positions and the cells' offsets, which round differently from
// the brick's own image shifts: a partner stands where the brick had it to this fraction of the radii.
constexpr double PlacementTolerance = 1e-6;

// A record's flags: a master (source), crossing the box face along x, y, z, in its upper half.
constexpr int32_t MasterBit = 1;
constexpr int32_t FaceBits[3] = {2, 4, 8};
// With flags 0x12 the record is an image (bit 1 clear) that crosses the x face (2) in the upper
// half (0x10), so LeavesOut looks at cell i + 1; with flags 2 alone it looks at cell i - 1.
constexpr int32_t UpperBits[3] = {0x10, 0x20, 0x40};

// Corner n of an element along an axis, in brick sizes from the cell's lower corner: space's eight
// nodes, the plane's four counter-clockwise from the lower left.
template <class D> constexpr int32_t Corner(int32_t n, int axis) {
    // Corner 4 is (1, 1, 0), so in cell (2, 0, 0) that node sits at (3, 1, 0) brick sizes from the
    // matrix corner.
    constexpr int32_t space[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                     {1, 1, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}};
    constexpr int32_t plane[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    if constexpr (D::Axes == 3)
        return space[n][axis];
    else
        return plane[n][axis];
}

// The dimension's part of a vector of space.
template <class D> typename D::Vector Part(const Vector3D &v) {
    typename D::Vector out;
    for (int axis = 0; axis < D::Axes; ++axis)
        out.Component(axis) = v.Component(axis);
    return out;
}

// F = K du with K symmetric, stored xx, xy, yy (then xz, yz, zz in space).
template <class Vector, int Terms> Vector Times(const double (&k)[Terms], const Vector &du) {
    // The array's length picks the form. In the plane, k = {2, 1, 3} and du = (1, 2) give (2 + 2,
    // 1 + 6) = (4, 7).
    if constexpr (Terms == 6)
        return Vector(k[0] * du.x + k[1] * du.y + k[3] * du.z, k[1] * du.x + k[2] * du.y + k[4] * du.z,
                      k[3] * du.x + k[4] * du.y + k[5] * du.z);
    else
        return Vector(k[0] * du.x + k[1] * du.y, k[1] * du.x + k[2] * du.y);
}

// The cell's own copy of a pair array it still shares with the model, before it changes.
inline std::vector<BrickPair> &OwnPairs(std::shared_ptr<std::vector<BrickPair>> &pairs,
                                        const std::shared_ptr<std::vector<BrickPair>> &model) {
    // Equal pointers mean the array is still shared. After the first copy they differ, so later
    // calls write in place. The caller must have checked that pairs is set, since two null
    // pointers also compare equal and the model's would be dereferenced. References into the old
    // array don't see the change.
    if (pairs == model)
        pairs = std::make_shared<std::vector<BrickPair>>(*model);
    return *pairs;
}

// A position as the ranges test it: the plane's at z = 0.
inline Vector3D InSpace(const Vector3D &v) { return v; }
inline Vector3D InSpace(const Vector2D &v) { return Vector3D(v.x, v.y, 0.0); }

template <class D> typename D::Vector BrickLow() { return Part<D>(ModelState::Instance().periodicLow); }

template <class D> typename D::Vector BrickSize() {
    // The periodic box is the brick's own extent, and its size is the distance between
    // neighbouring cells.
    return Part<D>(ModelState::Instance().periodicHigh) - BrickLow<D>();
}

} // namespace brickcells

template <class D> void BrickCellsOf<D>::CellIndices(int32_t c, int32_t &i, int32_t &j, int32_t &k) const {
    // Inverts c = i + nx * (j + ny * k), with x running fastest. For nx = 4, ny = 3 and c = 17: k
    // = 17 / 12 = 1, j = 5 / 4 = 1, i = 17 % 4 = 1.
    k = c / (this->nx * this->ny);
    j = (c % (this->nx * this->ny)) / this->nx;
    i = c % this->nx;
}

template <class D>
typename D::Vector BrickCellsOf<D>::BallPosition(int32_t t, int32_t c, const Vector &corner) const {
    int32_t at[3];
    CellIndices(c, at[0], at[1], at[2]);
    const Vector size = brickcells::BrickSize<D>();
    Vector shift;
    for (int axis = 0; axis < D::Axes; ++axis)
        shift.Component(axis) = at[axis] * size.Component(axis);
    // Subtracting the low edge makes the record's position relative to the brick before the cell's
    // offset is added. With corner 100, low edge -5, size 10 and a record at -3, the ball in cell
    // i = 2 sits at 100 + 5 - 3 + 20 = 122.
    return corner - brickcells::BrickLow<D>() + this->balls[static_cast<std::size_t>(t)].position + shift;
}

template <class D> bool BrickCellsOf<D>::ValidContact(const BrickContact &record) const {
    // Must hold before a record's ends are used as indexes into the balls; callers skip the
    // records that fail it.
    return record.end1 >= 0 && record.end2 >= 0 && record.end1 < this->ballCount &&
           record.end2 < this->ballCount;
}

template <class D> typename D::Contact *BrickCellsOf<D>::ContactBetween(Ball &a, Ball &b) {
    for (Contact *c = a.contacts; c != nullptr; c = c->NextAt(&a)) {
        if (c->End1() != &a && c->End2() != &a)
            throw TVRExcept(brickcells::ChainError.Text());
        if (c->End1() == &b || c->End2() == &b)
            return c;
    }
    // Null is an ordinary result: two balls of a record need not have a contact, and callers then
    // leave the record out.
    return nullptr;
}

template <class D> void BrickCellsOf<D>::TakeRecordMaterial(Ball &ball, const BrickBall &record) {
    ball.density = record.density;
    ball.kn = record.kn;
    ball.ks = record.ks;
    ball.friction = record.friction;
    // Comes after the four assignments because it passes the ball's values on to its contacts;
    // called sooner it would pass on the old ones.
    UpdateContactProperties(ball);
}

template <class D> void BrickCellsOf<D>::InstallBonds(Contact &contact, const BrickContact &record) {
    // A zero strength on a contact whose two strengths are already zero returns before MakeRare,
    // so an unbonded contact is left untouched. With normal 5 and shear 0, the first call stores 5
    // and the second then does write its 0, because n_bond is no longer zero.
    const auto bondStrength = [&contact](double strength, bool normalPart) {
        const auto store = [&](double value) {
            if (value == 0.0 && contact.Rare().n_bond == 0.0 && contact.Rare().s_bond == 0.0)
                return;
            (normalPart ? contact.MakeRare().n_bond : contact.MakeRare().s_bond) = value;
        };
        store(strength);
        // The strength is stored before SetBond is asked, so a refusal has to take it back to
        // zero.
        if (!contact.SetBond(strength))
            store(0.0);
    };
    bondStrength(record.bondNormalStrength, true);
    bondStrength(record.bondShearStrength, false);
    if (record.hasParallelBond == 0)
        return;
    using ParallelBond = std::remove_pointer_t<decltype(contact.GetParallelBond())>;
    // The order of these members is the order of the values in the record's parallelBond array;
    // the two must change together.
    double ParallelBond::*const fields[5] = {&ParallelBond::radiusMultiplier, &ParallelBond::kn,
                                             &ParallelBond::ks, &ParallelBond::normalStrength,
                                             &ParallelBond::shearStrength};
    // Each value is written only after SetParallelBond has accepted it, and it is that call which
    // precedes the use of the bond pointer.
    for (int n = 0; n < 5; ++n)
        if (contact.SetParallelBond(record.parallelBond[n]))
            contact.GetParallelBond()->*fields[n] = record.parallelBond[n];
}

template <class D> bool BrickCellsOf<D>::LeavesOut(const BrickBall &record, const int32_t (&at)[3]) const {
    using namespace brickcells;
    // Balls away from the faces and masters are placed in each cell; only an image can be left
    // out.
    if (record.flags == 0 || (record.flags & MasterBit) != 0)
        return false;
    for (int axis = 0; axis < D::Axes; ++axis) {
        if ((record.flags & FaceBits[axis]) == 0)
            continue;
        int32_t next[3] = {at[0], at[1], at[2]};
        next[axis] += (record.flags & UpperBits[axis]) != 0 ? 1 : -1;
        // Beyond the matrix there is no cell whose balls could stand in for the image, so this
        // direction gives no reason to drop it. Another direction the record crosses still may.
        if (this->OutOfBounds(next[0], next[1], next[2]))
            continue;
        const int32_t kind =
            this->cells[static_cast<std::size_t>(this->CellIndex(next[0], next[1], next[2]))].kind;
        if ((kind & (BrickCell::Balls | BrickCell::HsMatrix)) != 0 || record.siblings.size() > 1)
            return true;
    }
    return false;
}

template <class D> bool BrickCellsOf<D>::OnOuterFace(const BrickBall &record, const int32_t (&at)[3]) const {
    using namespace brickcells;
    // Masters and images are treated alike here. With three cells along x, a record crossing x in
    // its upper half is on the outer face in cell i = 2, one in the lower half in cell i = 0; with
    // a single cell both are.
    const int32_t counts[3] = {this->nx, this->ny, this->nz};
    for (int axis = 0; axis < D::Axes; ++axis) {
        if ((record.flags & FaceBits[axis]) == 0)
            continue;
        const bool upper = (record.flags & UpperBits[axis]) != 0;
        if ((at[axis] == 0 && !upper) || (at[axis] == counts[axis] - 1 && upper))
            return true;
    }
    return false;
}

template <class D>
void BrickCellsOf<D>::InstallOnReplicas(int32_t t, const std::vector<std::vector<Ball *>> &made) {
    const BrickContact &record = this->contacts[static_cast<std::size_t>(t)];
    if (!ValidContact(record))
        return;
    const bool imageA = !this->balls[static_cast<std::size_t>(record.end1)].siblings.empty();
    const bool imageB = !this->balls[static_cast<std::size_t>(record.end2)].siblings.empty();
    // A contact between two images has no end to anchor it, so its state is not installed from
    // this record.
    if (imageA && imageB)
        return;
    // The anchor is the end that is not an image; when neither end is one, it is end1. The
    // replicas are then searched from the anchor's side.
    const int32_t anchor = imageA ? record.end2 : record.end1;
    const int32_t other = imageA ? record.end1 : record.end2;
    // The whole family counts as a possible partner, because an image left out of the assembly is
    // replaced by another member's ball from the next cell.
    std::vector<int32_t> partners{other};
    const std::vector<int32_t> &family = this->balls[static_cast<std::size_t>(other)].siblings;
    partners.insert(partners.end(), family.begin(), family.end());
    using Body = typename D::Body;
    const auto asBall = [](const Body *body) {
        return body != nullptr && body->Kind() == BallKind ? static_cast<const Ball *>(body) : nullptr;
    };
    const auto fixedInX = [&](const Body *body) {
        const Ball *ball = asBall(body);
        return ball != nullptr && ball->VelocityFixed()[0] == 1;
    };
    // A ball of the partner's family stands where the partner stood from the anchor: the record's own
    // contact. Another of the family may touch the replica too, from another side (a ball touching
    // both a master and that master's image), and has a record of its own.
    const Vector reach = this->balls[static_cast<std::size_t>(other)].position -
                         this->balls[static_cast<std::size_t>(anchor)].position;
    // Comparing relative positions cancels the cells' offsets. Take a brick of size 10 from 0, an
    // anchor at 9.5 and an image partner at 10.3, so reach is 0.8. From the anchor in cell 0, the
    // master's ball in cell 1 stands at 10.3 and matches; the same master's ball in cell 0, at
    // 0.3, misses by 10.
    const auto replicates = [&](const Ball &ball, const Ball &far) {
        const Vector miss = far.Position() - ball.Position() - reach;
        return miss.Length() <= brickcells::PlacementTolerance * (ball.Radius() + far.Radius());
    };
    const std::vector<Ball *> &replicas = made[static_cast<std::size_t>(anchor)];
    for (auto it = replicas.rbegin(); it != replicas.rend(); ++it) {
        Ball *ball = *it;
        for (Contact *c = ball->contacts; c != nullptr; c = c->NextAt(ball)) {
            if (c->End1() != ball && c->End2() != ball)
                throw TVRExcept(brickcells::ChainError.Text());
            if (D::Axes == 3 && fixedInX(c->End1()) && fixedInX(c->End2()))
                continue;
            const Ball *far = asBall(c->OtherEnd(ball));
            if (far != nullptr &&
                std::find(partners.begin(), partners.end(), far->imageInfo) != partners.end() &&
                replicates(*ball, *far)) {
                Self().InstallContact(t, *c);
                // Ends the walk of this ball's chain, so each replica of the anchor takes the
                // record's state on at most one contact; the outer loop goes on to the next
                // replica.
                break;
            }
        }
    }
}

template <class D> void BrickCellsOf<D>::MakeBallCell(int32_t c, const Vector &corner) {
    BrickCell &cell = this->cells[static_cast<std::size_t>(c)];
    const int32_t ballCount = this->ballCount;
    auto &list = D::BallList::Instance();
    // Every ball takes the next id: refused before the first when they cannot all.
    NextObjectId(list.highestId, ballCount);
    // Overwrites the slots without deleting what they point to, so the cell must hold no balls
    // when this is called.
    cell.balls.assign(static_cast<std::size_t>(ballCount), nullptr);
    // The marks start at zero and stay so until RefreshPartners runs; until then IsImage is false
    // for these balls.
    cell.exchanged.assign(static_cast<std::size_t>(ballCount), 0);
    for (int32_t t = 0; t < ballCount; ++t) {
        const BrickBall &record = this->balls[static_cast<std::size_t>(t)];
        Ball *ball = new Ball(BallPosition(t, c, corner), record.radius,
                              static_cast<uint32_t>(NextObjectId(list.highestId)), 0, c, 0.0);
        cell.balls[static_cast<std::size_t>(t)] = ball;
        // The way back from a ball to its record: IsImage, BallDeleted, InstallOnReplicas and
        // ConvertToBalls all use it as an index.
        ball->imageInfo = t;
        TakeRecordMaterial(*ball, record);
        ball->color = 1;
    }
    // Runs once all the balls exist, since a record's contact needs both of its ends.
    for (int32_t n = 0; n < static_cast<int32_t>(this->contacts.size()); ++n) {
        const BrickContact &record = this->contacts[static_cast<std::size_t>(n)];
        if (!ValidContact(record))
            continue;
        if (Contact *contact = ContactBetween(*cell.balls[static_cast<std::size_t>(record.end1)],
                                              *cell.balls[static_cast<std::size_t>(record.end2)]))
            Self().InstallContact(n, *contact);
    }
    cell.kind = BrickCell::Balls;
    NotifyBallsChanged();
}

// Leaves cell.kind to the caller, unlike MakeBallCell. The contact list is built for the first
// matrix cell and then shared by later ones.
template <class D> void BrickCellsOf<D>::MakeMatrixCell(int32_t c, const Vector &corner) {
    if (!this->matrixContacts) {
        auto made = std::make_shared<std::vector<MatrixContact>>();
        // Records with ends out of range are copied too, so that link n stays in step with contact
        // n; ConvertToMatrix reads both by the same index and checks the ends there.
        for (const BrickContact &record : this->contacts) {
            MatrixContact link{record.end1, record.end2, {}};
            std::copy(std::begin(record.stiffness), std::end(record.stiffness), std::begin(link.stiffness));
            made->push_back(link);
        }
        this->matrixContacts = made;
    }
    this->matrixActive = 1;
    BrickCell &cell = this->cells[static_cast<std::size_t>(c)];
    const int32_t ballCount = this->ballCount;
    cell.nodes = std::make_unique<BrickNode[]>(static_cast<std::size_t>(ballCount));
    cell.nodeCount = ballCount;
    for (int32_t t = 0; t < ballCount; ++t) {
        BrickNode &node = cell.nodes[t];
        node.position = BallPosition(t, c, corner);
        node.mass = this->balls[static_cast<std::size_t>(t)].mass;
        node.damping = this->balls[static_cast<std::size_t>(t)].damping;
    }
    cell.matrixContacts = this->matrixContacts;
    // The nodes of paired balls start with the forces their partners carried at the capture.
    const auto node = [&](int32_t t) -> BrickNode * {
        return t >= 0 && t < ballCount ? &cell.nodes[t] : nullptr;
    };
    const auto force = [&](int32_t t) {
        return t >= 0 && t < ballCount ? this->balls[static_cast<std::size_t>(t)].force : Vector();
    };
    // A master can be in several pairs: the first partner force with a non-zero x component stays.
    // In the image loop below the last pair decides instead.
    if (this->masterPairs)
        for (const BrickPair &pair : *this->masterPairs)
            if (BrickNode *master = node(pair.ball); master != nullptr && master->internalForce.x == 0.0)
                master->internalForce = -1.0 * force(pair.partner);
    if (this->imagePairs)
        for (const BrickPair &pair : *this->imagePairs)
            if (BrickNode *image = node(pair.ball))
                image->internalForce = -1.0 * force(pair.partner);
}

template <class D> void BrickCellsOf<D>::MakeElementCell(int32_t c, const Vector &corner) {
    BrickCell &cell = this->cells[static_cast<std::size_t>(c)];
    // An existing array is kept with its velocities and displacements, but the positions, masses
    // and damping below are written again. The cell's kind is left to the caller.
    if (cell.nodes == nullptr) {
        cell.nodes = std::make_unique<BrickNode[]>(D::BrickNodes);
        cell.nodeCount = D::BrickNodes;
    }
    int32_t at[3];
    CellIndices(c, at[0], at[1], at[2]);
    const Vector size = brickcells::BrickSize<D>();
    double mass = 0.0;
    double damping = 0.0;
    // The mass is summed and shared equally, while the damping is averaged: a total mass of 16
    // over space's eight nodes gives 2 each. An empty brick skips the division and keeps zero
    // damping.
    for (const BrickBall &record : this->balls) {
        mass += record.mass;
        damping += record.damping;
    }
    if (!this->balls.empty())
        damping /= static_cast<double>(this->balls.size());
    for (int32_t n = 0; n < D::BrickNodes && n < cell.nodeCount; ++n) {
        BrickNode &node = cell.nodes[n];
        Vector offset;
        // The indices are added as integers before the multiplication, so the upper corner of cell
        // i and the lower corner of cell i + 1 get exactly the same coordinate.
        for (int axis = 0; axis < D::Axes; ++axis)
            offset.Component(axis) = (at[axis] + brickcells::Corner<D>(n, axis)) * size.Component(axis);
        node.position = corner + offset;
        node.mass = mass / D::BrickNodes;
        node.damping = damping;
    }
    this->matrixActive = 1;
}

template <class D>
int32_t BrickCellsOf<D>::PairTarget(int32_t i, int32_t j, int32_t k, const BrickPair &pair, bool wrap,
                                    Vector &shift) const {
    const int32_t offsets[3] = {pair.dx, pair.dy, pair.dz};
    const int32_t sizes[3] = {this->nx, this->ny, this->nz};
    int32_t target[3] = {i, j, k};
    shift = Vector();
    for (int axis = 0; axis < D::Axes; ++axis) {
        int32_t offset = offsets[axis];
        // Only a step of one cell out of the first or last cell wraps. With 4 periodic cells of
        // total length 40, dx = -1 from i = 0 becomes +3 and reaches cell 3 with shift +40; dx = 1
        // from i = 3 becomes -3 and reaches cell 0 with shift -40.
        if (wrap && this->periodicCounts[axis] >= 1) {
            if (target[axis] == 0 && offset == -1) {
                offset = this->periodicCounts[axis] - 1;
                shift.Component(axis) = this->periodicLengths[axis];
            } else if (target[axis] == sizes[axis] - 1 && offset == 1) {
                offset = 1 - sizes[axis];
                shift.Component(axis) = -this->periodicLengths[axis];
            }
        }
        target[axis] += offset;
    }
    return this->OutOfBounds(target[0], target[1], target[2])
               ? -1
               : this->CellIndex(target[0], target[1], target[2]);
}

template <class D> void BrickCellsOf<D>::RefreshPartners() {
    for (int32_t c = 0; c < this->cellCount; ++c) {
        BrickCell &cell = this->cells[static_cast<std::size_t>(c)];
        // Null cells have no form to exchange, and cells of other processes are left to their
        // owners.
        if (!this->Owned(cell) || cell.kind == BrickCell::Null)
            continue;
        int32_t i, j, k;
        CellIndices(c, i, j, k);
        // Removes partners and never restores one. A target outside the matrix is not a null cell,
        // so such a pair keeps its partner.
        const auto cut = [&](std::shared_ptr<std::vector<BrickPair>> &pairs,
                             const std::shared_ptr<std::vector<BrickPair>> &model) {
            if (!pairs)
                return;
            // Indexed rather than iterated, because OwnPairs may replace the array in mid-loop.
            // The copy has the same length, so n stays valid, but the array must be reached
            // through pairs each time.
            for (std::size_t n = 0; n < pairs->size(); ++n) {
                Vector unused;
                const BrickCell *next = this->Cell(PairTarget(i, j, k, (*pairs)[n], D::Axes == 2, unused));
                if ((*pairs)[n].partner != -1 && next != nullptr && next->kind == BrickCell::Null)
                    brickcells::OwnPairs(pairs, model)[n].partner = -1;
            }
        };
        cut(cell.masterPairs, this->masterPairs);
        cut(cell.imagePairs, this->imagePairs);
        if (cell.kind != BrickCell::Balls)
            continue;
        // A ball whose pair has a partner is carried by the exchange; the others move on their own.
        // For a ball with several pairs the last one visited decides.
        cell.exchanged.assign(cell.balls.size(), 0);
        // Image pairs are visited after master pairs, so for a ball in both lists the image pair
        // sets the mark. Slots of deleted balls keep zero.
        for (const auto *pairs : {cell.masterPairs.get(), cell.imagePairs.get()})
            if (pairs != nullptr)
                for (const BrickPair &pair : *pairs)
                    if (pair.ball >= 0 && static_cast<std::size_t>(pair.ball) < cell.balls.size() &&
                        cell.balls[static_cast<std::size_t>(pair.ball)] != nullptr)
                        cell.exchanged[static_cast<std::size_t>(pair.ball)] = pair.partner != -1 ? 1 : 0;
    }
}

// The slots are set to null but the vector keeps its length; the conversions clear it afterwards.
// Listeners are notified once, and only if a ball was really removed.
template <class D> void BrickCellsOf<D>::RemoveCellBalls(BrickCell &cell) {
    bool removed = false;
    for (Ball *&ball : cell.balls)
        if (ball != nullptr) {
            ball->Remove();
            delete ball;
            ball = nullptr;
            removed = true;
        }
    if (removed)
        NotifyBallsChanged();
}

template <class D> void BrickCellsOf<D>::ConvertToMatrix(int32_t c) {
    BrickCell &cell = this->cells[static_cast<std::size_t>(c)];
    // The nodes are made while the balls still exist, so the motion can be copied before
    // RemoveCellBalls deletes them. A node whose ball was deleted earlier keeps the record's
    // position and its initial motion.
    MakeMatrixCell(c, this->origin);
    for (int32_t t = 0; t < this->ballCount && static_cast<std::size_t>(t) < cell.balls.size(); ++t) {
        const Ball *ball = cell.balls[static_cast<std::size_t>(t)];
        if (ball == nullptr)
            continue;
        BrickNode &node = cell.nodes[t];
        node.position = ball->Position();
        node.velocity = ball->Velocity();
        node.displacement = ball->Displacement();
        for (int axis = 0; axis < D::Axes; ++axis)
            node.fix[axis] = ball->VelocityFixed()[axis];
    }
    RemoveCellBalls(cell);
    cell.balls.clear();
    cell.exchanged.clear();
    cell.kind = BrickCell::Matrix;
    // The contacts' forces as they stand now: the captured ones plus K du since the capture.
    const std::vector<MatrixContact> &links = *this->matrixContacts;
    for (std::size_t n = 0; n < links.size() && n < this->contacts.size(); ++n) {
        const MatrixContact &link = links[n];
        // Kind 2 contributes nothing and kind 1 half. With a stiffness xx of 1000 and x
        // displacements of 0.001 at a and 0.003 at b, f is 2: a loses 2 and b gains 2, or 1 each
        // for kind 1.
        const int32_t kind = this->contacts[n].kind;
        if (kind == 2 || link.end1 < 0 || link.end2 < 0 || link.end1 >= cell.nodeCount ||
            link.end2 >= cell.nodeCount)
            continue;
        BrickNode &a = cell.nodes[link.end1];
        BrickNode &b = cell.nodes[link.end2];
        Vector f = brickcells::Times(link.stiffness, b.displacement - a.displacement);
        if (kind == 1)
            f = 0.5 * f;
        // Added on top of the partner forces set in MakeMatrixCell. Equal and opposite parts leave
        // the cell's total force unchanged.
        a.internalForce -= f;
        b.internalForce += f;
    }
}

template <class D> void BrickCellsOf<D>::ConvertToBalls(int32_t c) {
    BrickCell &cell = this->cells[static_cast<std::size_t>(c)];
    // Taken out of the cell so that the nodes outlive the rebuilding; they are freed on return.
    const std::unique_ptr<BrickNode[]> nodes = std::move(cell.nodes);
    const int32_t nodeCount = cell.nodeCount;
    cell.nodeCount = 0;
    // The balls are first made at their captured positions, where the records' contacts get their
    // captured states. Only then are they moved to the nodes' positions, and the contacts
    // corrected for that motion below.
    MakeBallCell(c, this->origin);
    if (nodes != nullptr)
        for (int32_t t = 0; t < this->ballCount && t < nodeCount; ++t) {
            Ball &ball = *cell.balls[static_cast<std::size_t>(t)];
            ball.Position() = nodes[t].position;
            ball.Velocity() = nodes[t].velocity;
            ball.Displacement() = nodes[t].displacement;
            for (int axis = 0; axis < D::Axes; ++axis)
                ball.VelocityFixed()[axis] = nodes[t].fix[axis];
        }
    const double thickness = ModelState::Instance().diskThickness;
    for (const BrickContact &record : this->contacts) {
        if (!ValidContact(record))
            continue;
        Contact *contact = ContactBetween(*cell.balls[static_cast<std::size_t>(record.end1)],
                                          *cell.balls[static_cast<std::size_t>(record.end2)]);
        if (contact == nullptr || nodes == nullptr)
            continue;
        // The contact's own ends are used, as they may be in the opposite order to the record's.
        // The normal and du then both run from End1 to End2, with imageInfo finding each ball's
        // node.
        const Ball &first = static_cast<const Ball &>(*contact->End1());
        const Ball &second = static_cast<const Ball &>(*contact->End2());
        const Vector between = second.Position() - first.Position();
        const double length = between.Length();
        // Coinciding centres give a zero normal instead of a division by zero.
        const Vector n = length != 0.0 ? (1.0 / length) * between : Vector();
        const Vector du = nodes[second.imageInfo].displacement - nodes[first.imageInfo].displacement;
        double bondArea = 0.0;
        if (const auto *bond = contact->GetParallelBond()) {
            const double r = bond->radiusMultiplier * std::min(first.Radius(), second.Radius());
            // A positive thickness makes the bond a strip, otherwise a full circle. With
            // multiplier 0.5 and radii 2 and 4, r is 1: thickness 0.1 gives an area of 0.2,
            // thickness 0 gives pi. Without a parallel bond the area stays 0.
            bondArea = thickness > 0.0 ? 2.0 * r * thickness : std::numbers::pi * r * r;
        }
        D::BrickModel::TakeNodeMotion(*contact, n, du, bondArea);
    }
    // Gives up this cell's share; the model keeps its own pointer to the list, so other matrix
    // cells are unaffected.
    cell.matrixContacts.reset();
    cell.itemCount = 0;
}

template <class D> void BrickCellsOf<D>::ConvertToNull(int32_t c) {
    BrickCell &cell = this->cells[static_cast<std::size_t>(c)];
    // Has to precede the clearing of cell.balls, which would drop the last pointers the cell has
    // to its balls without deleting them.
    if (cell.kind == BrickCell::Balls)
        RemoveCellBalls(cell);
    cell.nodes.reset();
    cell.nodeCount = 0;
    cell.matrixContacts.reset();
    cell.balls.clear();
    cell.exchanged.clear();
    cell.neighbours.clear();
    cell.itemCount = 0;
    cell.kind = BrickCell::Null;
}

template <class D> void BrickCellsOf<D>::InstallBrick(int32_t c, const String &text) {
    const BrickCell *cell = this->Cell(c);
    if (cell == nullptr)
        return;
    if (text.Compare("matrix") == 0 && cell->kind == BrickCell::Balls)
        ConvertToMatrix(c);
    else if (text.Compare("null") == 0 && cell->kind != BrickCell::Null)
        ConvertToNull(c);
    else if (text.Compare("ball") == 0 && cell->kind == BrickCell::Matrix)
        ConvertToBalls(c);
    // Runs even when the text matched no conversion. After a change to null it is what cuts the
    // pairs of the neighbouring cells.
    RefreshPartners();
}

template <class D> bool BrickCellsOf<D>::IsImage(const Ball &ball) const {
    // For a brick's ball, periodicFlags holds the cell index and imageInfo the record index; both
    // are range-checked before use.
    const int32_t c = ball.periodicFlags;
    const int32_t t = ball.imageInfo;
    if (c < 0 || c >= this->cellCount || t < 0 || t >= this->ballCount)
        return false;
    const BrickCell &cell = this->cells[static_cast<std::size_t>(c)];
    // An image whose pair has lost its partner is not counted, so it moves on its own. A cell
    // without balls has an empty list and gives false.
    return static_cast<std::size_t>(t) < cell.exchanged.size() &&
           cell.exchanged[static_cast<std::size_t>(t)] != 0 &&
           !this->balls[static_cast<std::size_t>(t)].siblings.empty();
}

template <class D> void BrickCellsOf<D>::BallDeleted(const Ball &ball) {
    if (ModelState::Instance().brickOn == 0)
        return;
    BrickCell *cell = this->Cell(ball.periodicFlags);
    const int32_t t = ball.imageInfo;
    // The last test compares the pointer itself: matching indices alone don't prove that the ball
    // is the one in this slot.
    if (cell == nullptr || !this->Owned(*cell) || t < 0 ||
        static_cast<std::size_t>(t) >= cell->balls.size() ||
        cell->balls[static_cast<std::size_t>(t)] != &ball)
        return;
    // Emptied rather than erased, so that the later slots still match their records.
    cell->balls[static_cast<std::size_t>(t)] = nullptr;
    for (auto [pairs, model] : {std::pair{&cell->imagePairs, &this->imagePairs},
                                std::pair{&cell->masterPairs, &this->masterPairs}}) {
        if (!*pairs)
            continue;
        for (std::size_t n = 0; n < (*pairs)->size(); ++n)
            if ((**pairs)[n].ball == t)
                brickcells::OwnPairs(*pairs, *model)[n].partner = -1;
    }
}

template <class D>
void BrickCellsOf<D>::ForEachOwnNode(const Range *range,
                                     const std::function<void(BrickNode &)> &visit) const {
    for (const BrickCell &cell : this->cells) {
        if (!this->Owned(cell) || (cell.kind != BrickCell::Matrix && cell.kind != BrickCell::Element) ||
            cell.nodes == nullptr)
            continue;
        for (int32_t n = 0; n < cell.nodeCount; ++n) {
            // The cell is const here but its nodes, held through a pointer, are not; this is how
            // FixNodes and SetNodeProperty change them from a const walk.
            BrickNode &node = cell.nodes[n];
            if (range == nullptr || range->Contains(brickcells::InSpace(node.position), &node))
                visit(node);
        }
    }
}

template <class D> void BrickCellsOf<D>::FixNodes(int32_t keyword, uint8_t value, const Range *range) {
    if (keyword < 1 || keyword > D::Axes)
        return;
    ForEachOwnNode(range, [&](BrickNode &node) { node.fix[keyword - 1] = value; });
}

template <class D>
void BrickCellsOf<D>::SetNodeProperty(int32_t component, const ValueModifierOf<Vector> &value,
                                      const Range *range) {
    if (component < 0 || component >= 2 * D::Axes)
        return;
    ForEachOwnNode(range, [&](BrickNode &node) {
        // In the plane, component 3 is the displacement and 3 % 2 = 1 its y part; in space
        // component 3 is the displacement's x part.
        Vector &field = component < D::Axes ? node.velocity : node.displacement;
        value.Apply(field.Component(component % D::Axes), node.position);
    });
}
