// "build pbrick": the periodic assembly of the particle model becomes the brick. Every ball and every
// load-carrying contact is recorded with the periodic relations between masters and images, the
// pairs that couple neighbouring cells, the contact stiffness tensors and the element weights of the
// boundary balls; then the particle model is emptied and periodic mode is off.

#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/brick/BrickModel.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactChain.h"
#include "model/contacts/ContactModelUse.h"
#include "model/contacts/ParallelBond.h"
#include "model/cycle/ModelState.h"
#include "model/space/CellSpace.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace {

const ModelErrorMessage NoAssembly("Cannot build bricks without existing periodic assembly");
const ModelErrorMessage TwoChains("error number 3 in brick-builing logic");
const ModelGeneralMessage MakingBrick(" Making brick .. Balls = ");
const ModelGeneralMessage ContactsText(" Contacts = ");
const ModelGeneralMessage WarningIndex(" Warning - ball with index ");
const ModelGeneralMessage MoreThanOne(" has more than one non-paired contact");
const ModelGeneralMessage PeriodicRemoved(" Note - periodic condition has been removed");

// Bits of a ball's periodic flags: 1 marks a master, and 2, 4 and 8 stand for x, y and z, so the
// flags 7 are a master with the x and y bits set.
constexpr int32_t MasterBit = 1;
constexpr int32_t FaceBits[3] = {2, 4, 8};
constexpr int32_t UpperBits[3] = {BrickBall::UpperX, BrickBall::UpperY, BrickBall::UpperZ};

// Forces are tested for exact zero. MakeBrick counts with this test and RecordContacts records
// with it, which keeps contactCount equal to the size of contacts.
bool CarriesLoad(const Contact &contact) {
    return contact.NormalForce() != 0.0 || contact.Bonded() != 0 || contact.GetParallelBond() != nullptr;
}

// Valid only until RecordBalls overwrites periodicFlags with the ball's index; later steps test
// the flags kept in the record instead.
bool IsMaster(const Ball &ball) { return (ball.periodicFlags & MasterBit) != 0; }

Ball *AsBall(Body *body) {
    return body != nullptr && body->Kind() == BallKind ? static_cast<Ball *>(body) : nullptr;
}

// K = (ks' - kn') n n^T - ks' I, stored xx, xy, yy, xz, yz, zz.
void StiffnessTensor(const Vector3D &n, double kn, double ks, double (&k)[6]) {
    // Example: n = (1, 0, 0), kn = 3 and ks = 1 give d = -2, so xx = -3, yy = zz = -1 and the rest
    // 0: minus the normal stiffness along the normal, minus the shear stiffness across it.
    const double d = ks - kn;
    k[0] = d * n.x * n.x - ks;
    k[1] = d * n.x * n.y;
    k[2] = d * n.y * n.y - ks;
    k[3] = d * n.x * n.z;
    k[4] = d * n.y * n.z;
    k[5] = d * n.z * n.z - ks;
}

// The offset of the neighbouring cell along each axis the flags shift: towards the upper half bit.
void PairOffsets(int32_t flags, int32_t (&d)[3]) {
    // The x face bit with UpperX gives (1, 0, 0), without it (-1, 0, 0). The face bit is tested
    // first because RecordBalls also sets upper bits on axes whose face bit is clear.
    for (int axis = 0; axis < 3; ++axis)
        d[axis] = (flags & FaceBits[axis]) == 0 ? 0 : (flags & UpperBits[axis]) != 0 ? 1 : -1;
}

// A master's pair keeps an offset only along the axes where its image lies in the other half.
void ReduceMasterOffsets(int32_t master, int32_t image, int32_t (&d)[3]) {
    const auto agree = [&](int32_t bit) { return (master & bit) == (image & bit); };
    // Example: d = (1, 1, 0) with master and image agreeing in UpperY but not in UpperX leaves (1,
    // 0, 0). If they agree in neither, both offsets stay and the pair is diagonal. A lone offset
    // passes all three tests unchanged.
    if (d[0] != 0 && d[1] != 0) {
        if (agree(BrickBall::UpperY))
            d[1] = 0;
        if (agree(BrickBall::UpperX))
            d[0] = 0;
    }
    // Reads d as the step before left it: (1, 1, 1) agreeing in x and z only loses x above, skips
    // this step and loses z in the last one, leaving (0, 1, 0).
    if (d[0] != 0 && d[2] != 0) {
        if (agree(BrickBall::UpperZ))
            d[2] = 0;
        if (agree(BrickBall::UpperX))
            d[0] = 0;
    }
    if (d[1] != 0 && d[2] != 0) {
        if (agree(BrickBall::UpperY))
            d[1] = 0;
        if (agree(BrickBall::UpperZ))
            d[2] = 0;
    }
}

} // namespace

// Spreads a ball at the boundary over the four corner nodes of its nearest cell face with bilinear
// weights; other nodes, and balls without a face bit, keep 0. It reads the ball's original flags,
// so it must run before they are replaced by the index.
void BrickModel::ComputeNodeWeights(int32_t index, const Ball &ball) {
    BrickBall &record = balls[static_cast<std::size_t>(index)];
    std::fill(std::begin(record.weights), std::end(record.weights), 0.0);
    if ((ball.periodicFlags & (FaceBits[0] | FaceBits[1] | FaceBits[2])) == 0)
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
    // Only a strictly smaller distance replaces the nearest, so on a tie the earlier candidate
    // wins, XLow before YLow. The two x distances add up to size.x, so with a positive extent one
    // of them is smaller and a face is found.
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
    // u and v are the axes lying in the face: x and z for the y faces, y and z for the x faces, x
    // and y for the z faces. Each case lists its nodes as low u and v, high u, high both, high v,
    // the order in which the weights are written below.
    int u = 0, v = 2;
    int nodes[4];
    // The faces share one corner numbering: 0 is low on all axes, 1 high in x, 2 high in y, 3 high
    // in z, 4 high in x and y, 5 in y and z, 6 in x and z, 7 in all three. A changed number must
    // change in each face that has the corner.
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
    // Example: fractions 0.25 along u and 0.5 along v give 0.375, 0.125, 0.125 and 0.375, which
    // add up to 1. For a ball outside the cell a product can leave the range 0 to 1; it is then
    // clamped, and the sum may differ from 1.
    const auto clamp = [](double w) { return std::clamp(w, 0.0, 1.0); };
    record.weights[nodes[0]] = clamp(complement[u] * complement[v]);
    record.weights[nodes[1]] = clamp(fraction[u] * complement[v]);
    record.weights[nodes[2]] = clamp(fraction[u] * fraction[v]);
    record.weights[nodes[3]] = clamp(complement[u] * fraction[v]);
}

// The order of steps is fixed. Links are found while periodicFlags still holds flag bits;
// RecordBalls turns that field into the record index, by which the later steps find their records;
// the particle lists are emptied last. The two checks at the start throw before anything is
// changed, so a refused call keeps the earlier brick.
void BrickModel::MakeBrick(Console &console) {
    ModelState &state = ModelState::Instance();
    BallList &ballList = BallList::Instance();
    if (state.periodicOn == 0)
        throw TVRExcept(NoAssembly.Text());
    // Periodic mode alone is not enough: at least one master must have an image.
    bool anyImages = false;
    for (Ball *ball = ballList.First(); ball != nullptr; ball = BallList::Next(ball))
        anyImages = anyImages || (IsMaster(*ball) && ball->images != nullptr);
    if (!anyImages)
        throw TVRExcept(NoAssembly.Text());
    captureTimestep = state.timestep;
    balls.clear();
    contacts.clear();
    ballCount = ballList.Count();
    contactCount = 0;
    // The non-paired contact of a master with an image (the pair the neighbouring cell will not
    // have), and how many such contacts the master has: the later one wins.
    std::unordered_map<const Ball *, std::pair<Ball *, int32_t>> links;
    for (Contact *c = ContactList::Instance().First(); c != nullptr; c = ContactList::Next(c)) {
        if (!CarriesLoad(*c))
            continue;
        ++contactCount;
        Ball *a = AsBall(c->End1());
        Ball *b = AsBall(c->End2());
        // A contact with an end that is no ball is counted and recorded later, but cannot link two
        // balls.
        if (a == nullptr || b == nullptr)
            continue;
        const auto link = [&links](const Ball *master, Ball *image) {
            // A master not yet in the map starts with a null image and a count of 0, so its first
            // link makes the count 1.
            auto &entry = links[master];
            entry = {image, entry.second + 1};
        };
        // Either end may be the master, so both orders are tried; a contact makes at most one
        // link.
        if (IsMaster(*a) && b->IsImage() && !a->ImageTouchesBall(*b))
            link(a, b);
        else if (IsMaster(*b) && a->IsImage() && !b->ImageTouchesBall(*a))
            link(b, a);
    }
    console << MakingBrick.Text() << ballCount << ContactsText.Text() << contactCount << '\n';
    RecordBalls();
    for (Ball *ball = ballList.First(); ball != nullptr; ball = BallList::Next(ball)) {
        // The map is keyed by address, which RecordBalls leaves alone, while periodicFlags is now
        // the index: the partner stored and the number in the warning are both brick indices. This
        // must follow RecordBalls, which sets every partner to -1.
        const auto link = links.find(ball);
        if (link == links.end())
            continue;
        if (link->second.second > 1)
            console << WarningIndex.Text() << ball->periodicFlags << MoreThanOne.Text() << '\n';
        balls[static_cast<std::size_t>(ball->periodicFlags)].partner = link->second.first->periodicFlags;
    }
    // Comes before the contacts and pairs, since both recognise an image by its filled siblings.
    RecordImageLists();
    RecordContacts(state.diskThickness);
    RecordPairs();
    // The force recorded below is what ContactForcePass leaves after periodic mode is off and the
    // sums are zeroed, not the force the ball had on entry.
    state.periodicOn = 0;
    for (Ball *ball = ballList.First(); ball != nullptr; ball = BallList::Next(ball)) {
        ball->Force() = Vector3D();
        ball->Moment() = Vector3D();
    }
    ContactForcePass();
    // Counting along the list again gives the right records only while the list keeps the order
    // RecordBalls saw.
    int32_t index = 0;
    for (Ball *ball = ballList.First(); ball != nullptr; ball = BallList::Next(ball), ++index)
        balls[static_cast<std::size_t>(index)].force = ball->Force();
    // Contacts refer to balls through their ends, so they go first. The brick's records refer to
    // each other by index, not by pointer, and so outlast the balls.
    ContactList::Instance().Reset();
    ballList.Reset();
    CellSpace::Instance().Clear();
    console << PeriodicRemoved.Text() << '\n';
}

// Step 7 of the capture: a record per ball, in list order; the ball's periodic-flag field then holds
// its index, which the later steps read.
void BrickModel::RecordBalls() {
    const ModelState &state = ModelState::Instance();
    const Vector3D middle = 0.5 * (state.periodicLow + state.periodicHigh);
    balls.resize(static_cast<std::size_t>(ballCount));
    int32_t index = 0;
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball), ++index) {
        BrickBall &record = balls[static_cast<std::size_t>(index)];
        record.radius = ball->radius;
        record.position = ball->Position();
        record.mass = ball->mass;
        record.ks = ball->ks;
        record.kn = ball->kn;
        record.friction = ball->friction;
        record.density = ball->density;
        record.damping = ball->damping;
        record.flags = ball->periodicFlags;
        // Upper bits are set on each axis, even one without a face bit, so that
        // ReduceMasterOffsets can compare the halves of a master and its image. With x from 0 to
        // 10, a ball at 9.8 gets UpperX and one at exactly 5 does not.
        if ((record.flags & (FaceBits[0] | FaceBits[1] | FaceBits[2])) != 0)
            for (int axis = 0; axis < 3; ++axis)
                if (ball->Position().Component(axis) > middle.Component(axis))
                    record.flags |= UpperBits[axis];
        record.partner = -1;
        // Has to precede the next line, which destroys the face bits this call tests.
        ComputeNodeWeights(index, *ball);
        ball->periodicFlags = index;
    }
}

// Step 9: each master's images in chain order; each image's siblings, its master first.
void BrickModel::RecordImageLists() {
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        BrickBall &record = balls[static_cast<std::size_t>(ball->periodicFlags)];
        if ((record.flags & MasterBit) == 0 || ball->images == nullptr)
            continue;
        std::vector<int32_t> chain;
        // The chain begins at the master's images field and runs on through the same field of each
        // image.
        for (const Ball *image = ball->images; image != nullptr; image = image->images)
            chain.push_back(image->periodicFlags);
        record.images = chain;
        for (const int32_t w : chain) {
            BrickBall &image = balls[static_cast<std::size_t>(w)];
            // An image belongs to one chain only; siblings already filled mean it was reached
            // before. Example: master 4 with chain 7, 9 gives record 7 the siblings 4, 9 and
            // record 9 the siblings 4, 7. RecordPairs takes the front one as the master.
            if (!image.siblings.empty())
                throw TVRExcept(TwoChains.Text());
            image.siblings.push_back(ball->periodicFlags);
            for (const int32_t other : chain)
                if (other != w)
                    image.siblings.push_back(other);
        }
    }
}

// Step 10: the load-carrying contacts with their state and stiffness tensor.
void BrickModel::RecordContacts(double diskThickness) {
    for (Contact *c = ContactList::Instance().First(); c != nullptr; c = ContactList::Next(c)) {
        if (!CarriesLoad(*c))
            continue;
        const Ball *a = AsBall(c->End1());
        const Ball *b = AsBall(c->End2());
        BrickContact record;
        record.end1 = a != nullptr ? a->periodicFlags : -1;
        record.end2 = b != nullptr ? b->periodicFlags : -1;
        // Kind 1 joins an image and a master, kind 2 two images, and the later test wins. Other
        // contacts, including those with an end that is no ball, keep the record's default kind.
        if (a != nullptr && b != nullptr) {
            const BrickBall &first = balls[static_cast<std::size_t>(record.end1)];
            const BrickBall &second = balls[static_cast<std::size_t>(record.end2)];
            const bool imageA = !first.siblings.empty();
            const bool imageB = !second.siblings.empty();
            if ((imageA && (second.flags & MasterBit) != 0) || (imageB && (first.flags & MasterBit) != 0))
                record.kind = 1;
            if (imageA && imageB)
                record.kind = 2;
        }
        record.normalForce = c->NormalForce();
        record.shearForce = c->ShearForce();
        record.kn = c->Kn();
        record.ks = c->Ks();
        record.friction = c->Friction();
        record.bondNormalStrength = c->Rare().n_bond;
        record.bondShearStrength = c->Rare().s_bond;
        double area = 0.0;
        // These copies take up the parallel bond's share for the stiffness tensor, while the
        // record's kn and ks stay those of the contact alone.
        double kn = c->Kn();
        double ks = c->Ks();
        if (const ParallelBond *bond = c->GetParallelBond()) {
            record.hasParallelBond = 1;
            // The order is relied on elsewhere: InstallContact reads entries 5 to 8 back as the
            // two maximum stresses, the normal force and the twist moment.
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
            const double r = bond->radiusMultiplier *
                             std::min(a != nullptr ? a->radius : 0.0, b != nullptr ? b->radius : 0.0);
            // With a disk thickness the bond's section is a rectangle, otherwise a circle: r = 0.5
            // gives 2.0 for thickness 2 and about 0.785 without one. The bond stiffnesses are per
            // unit area, hence the products below.
            area = diskThickness > 0.0 ? 2.0 * r * diskThickness : std::numbers::pi * r * r;
            kn += area * bond->kn;
            ks += area * bond->ks;
        }
        StiffnessTensor(c->Normal(), kn, ks, record.stiffness);
        contacts.push_back(record);
    }
}

// Step 11: an image pair for every image, a master pair for every image of every master.
void BrickModel::RecordPairs() {
    // Fresh lists are filled and then assigned, so a holder of the earlier lists sees no change in
    // them.
    auto images = std::make_shared<std::vector<BrickPair>>();
    auto masters = std::make_shared<std::vector<BrickPair>>();
    for (int32_t j = 0; j < ballCount; ++j) {
        const BrickBall &record = balls[static_cast<std::size_t>(j)];
        int32_t d[3];
        if (!record.siblings.empty()) {
            PairOffsets(record.flags, d);
            images->push_back(BrickPair{j, record.siblings.front(), d[0], d[1], d[2]});
        } else {
            for (const int32_t m : record.images) {
                // Computed anew for each image, because ReduceMasterOffsets clears entries of d
                // for the image before.
                PairOffsets(record.flags, d);
                ReduceMasterOffsets(record.flags, balls[static_cast<std::size_t>(m)].flags, d);
                masters->push_back(BrickPair{j, m, d[0], d[1], d[2]});
            }
        }
    }
    imagePairs = images;
    masterPairs = masters;
    imagePairCount = static_cast<int32_t>(images->size());
    masterPairCount = static_cast<int32_t>(masters->size());
}
