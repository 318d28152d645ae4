// Bringing cells to life in the form their kind asks for (real balls, matrix nodes, an element's
// corner nodes), converting a cell between forms at run time, and keeping the cells consistent when
// the model commands delete balls or change nodes.

#include "durv/ranges/Range.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/brick/BrickModel.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactChain.h"
#include "model/contacts/ParallelBond.h"
#include "model/cycle/ModelState.h"
#include "model/module/ValueModifier.h"

#include <cmath>
#include <numbers>

namespace {

const ModelErrorMessage ChainError("Error number 1 in brick-building logic");

// The corners of an element's nodes, in units of the brick size from the cell's lower corner.
constexpr int32_t Corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                   {1, 1, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}};

Vector3D BrickSize() {
    const ModelState &state = ModelState::Instance();
    return state.periodicHigh - state.periodicLow;
}

// F = K du with K symmetric, stored xx, xy, yy, xz, yz, zz.
Vector3D Times(const double (&k)[6], const Vector3D &du) {
    return Vector3D(k[0] * du.x + k[1] * du.y + k[3] * du.z, k[1] * du.x + k[2] * du.y + k[4] * du.z,
                    k[3] * du.x + k[4] * du.y + k[5] * du.z);
}

// The cell's own copy of a pair array it still shares with the model, before it changes.
std::vector<BrickPair> &OwnPairs(std::shared_ptr<std::vector<BrickPair>> &pairs,
                                 const std::shared_ptr<std::vector<BrickPair>> &model) {
    if (pairs == model)
        pairs = std::make_shared<std::vector<BrickPair>>(*model);
    return *pairs;
}

} // namespace

Vector3D BrickModel::BallPosition(int32_t t, int32_t i, int32_t j, int32_t k) const {
    const Vector3D size = BrickSize();
    return origin - ModelState::Instance().periodicLow + balls[static_cast<std::size_t>(t)].position +
           Vector3D(i * size.x, j * size.y, k * size.z);
}

void BrickModel::CellIndices(int32_t c, int32_t &i, int32_t &j, int32_t &k) const {
    k = c / (nx * ny);
    j = (c % (nx * ny)) / nx;
    i = c % nx;
}

Contact *BrickModel::ContactBetween(Ball &a, Ball &b) {
    for (Contact *c = a.contacts; c != nullptr; c = NextInChain(c, &a)) {
        if (c->End1() != &a && c->End2() != &a)
            throw TVRExcept(ChainError.Text());
        if (c->End1() == &b || c->End2() == &b)
            return c;
    }
    return nullptr;
}

void BrickModel::MakeBallCell(int32_t c) {
    BrickCell &cell = cells[static_cast<std::size_t>(c)];
    int32_t i, j, k;
    CellIndices(c, i, j, k);
    cell.balls.assign(static_cast<std::size_t>(ballCount), nullptr);
    cell.exchanged.assign(static_cast<std::size_t>(ballCount), 0);
    for (int32_t t = 0; t < ballCount; ++t) {
        const BrickBall &record = balls[static_cast<std::size_t>(t)];
        BallList &list = BallList::Instance();
        Ball *ball = new Ball(BallPosition(t, i, j, k), record.radius, list.highestId + 1, 0, c, 0.0);
        cell.balls[static_cast<std::size_t>(t)] = ball;
        ball->imageInfo = t;
        TakeRecordMaterial(*ball, record);
        ball->color = 1;
    }
    for (int32_t n = 0; n < static_cast<int32_t>(contacts.size()); ++n) {
        const BrickContact &record = contacts[static_cast<std::size_t>(n)];
        if (record.end1 < 0 || record.end2 < 0 || record.end1 >= ballCount || record.end2 >= ballCount)
            continue;
        Ball &a = *cell.balls[static_cast<std::size_t>(record.end1)];
        Ball &b = *cell.balls[static_cast<std::size_t>(record.end2)];
        if (Contact *contact = ContactBetween(a, b))
            InstallContact(n, *contact);
    }
    cell.kind = BrickCell::Balls;
    NotifyBallsChanged();
}

void BrickModel::MakeMatrixCell(int32_t c) {
    if (!matrixContacts) {
        auto made = std::make_shared<std::vector<MatrixContact>>();
        for (const BrickContact &record : contacts) {
            MatrixContact link{record.end1, record.end2, {}};
            std::copy(std::begin(record.stiffness), std::end(record.stiffness), std::begin(link.stiffness));
            made->push_back(link);
        }
        matrixContacts = made;
    }
    matrixActive = 1;
    BrickCell &cell = cells[static_cast<std::size_t>(c)];
    int32_t i, j, k;
    CellIndices(c, i, j, k);
    cell.nodes = std::make_unique<BrickNode[]>(static_cast<std::size_t>(ballCount));
    cell.nodeCount = ballCount;
    for (int32_t t = 0; t < ballCount; ++t) {
        BrickNode &node = cell.nodes[t];
        node.position = BallPosition(t, i, j, k);
        node.mass = balls[static_cast<std::size_t>(t)].mass;
        node.damping = balls[static_cast<std::size_t>(t)].damping;
    }
    cell.matrixContacts = matrixContacts;
    // The nodes start with the forces the captured contacts carried.
    const auto node = [&](int32_t t) -> BrickNode * {
        return t >= 0 && t < ballCount ? &cell.nodes[t] : nullptr;
    };
    const auto force = [&](int32_t t) {
        return t >= 0 && t < ballCount ? balls[static_cast<std::size_t>(t)].force : Vector3D();
    };
    if (masterPairs)
        for (const BrickPair &pair : *masterPairs)
            if (BrickNode *master = node(pair.ball); master != nullptr && master->internalForce.x == 0.0)
                master->internalForce = -1.0 * force(pair.partner);
    if (imagePairs)
        for (const BrickPair &pair : *imagePairs)
            if (BrickNode *image = node(pair.ball))
                image->internalForce = -1.0 * force(pair.partner);
}

void BrickModel::MakeElementCell(int32_t c, const Vector3D &corner) {
    BrickCell &cell = cells[static_cast<std::size_t>(c)];
    if (cell.nodes == nullptr) {
        cell.nodes = std::make_unique<BrickNode[]>(8);
        cell.nodeCount = 8;
    }
    int32_t i, j, k;
    CellIndices(c, i, j, k);
    const Vector3D size = BrickSize();
    double mass = 0.0;
    double damping = 0.0;
    for (const BrickBall &record : balls) {
        mass += record.mass;
        damping += record.damping;
    }
    if (!balls.empty())
        damping /= static_cast<double>(balls.size());
    for (int32_t n = 0; n < 8 && n < cell.nodeCount; ++n) {
        BrickNode &node = cell.nodes[n];
        node.position = corner + Vector3D((i + Corners[n][0]) * size.x, (j + Corners[n][1]) * size.y,
                                          (k + Corners[n][2]) * size.z);
        node.mass = mass / 8.0;
        node.damping = damping;
    }
    matrixActive = 1;
}

void BrickModel::RefreshPartners() {
    for (int32_t c = 0; c < cellCount; ++c) {
        BrickCell &cell = cells[static_cast<std::size_t>(c)];
        if (!Owned(cell) || cell.kind == BrickCell::Null)
            continue;
        int32_t i, j, k;
        CellIndices(c, i, j, k);
        const auto cut = [&](std::shared_ptr<std::vector<BrickPair>> &pairs,
                             const std::shared_ptr<std::vector<BrickPair>> &model) {
            if (!pairs)
                return;
            for (std::size_t n = 0; n < pairs->size(); ++n) {
                const BrickPair &pair = (*pairs)[n];
                const BrickCell *next = OutOfBounds(i + pair.dx, j + pair.dy, k + pair.dz)
                                            ? nullptr
                                            : Cell(CellIndex(i + pair.dx, j + pair.dy, k + pair.dz));
                if (pair.partner != -1 && next != nullptr && next->kind == BrickCell::Null)
                    OwnPairs(pairs, model)[n].partner = -1;
            }
        };
        cut(cell.masterPairs, masterPairs);
        cut(cell.imagePairs, imagePairs);
        if (cell.kind != BrickCell::Balls)
            continue;
        // A ball whose pair has a partner is carried by the exchange; the others move on their own.
        cell.exchanged.assign(cell.balls.size(), 0);
        for (const auto *pairs : {cell.masterPairs.get(), cell.imagePairs.get()})
            if (pairs != nullptr)
                for (const BrickPair &pair : *pairs)
                    if (pair.ball >= 0 && static_cast<std::size_t>(pair.ball) < cell.balls.size() &&
                        cell.balls[static_cast<std::size_t>(pair.ball)] != nullptr)
                        cell.exchanged[static_cast<std::size_t>(pair.ball)] = pair.partner != -1 ? 1 : 0;
    }
}

bool BrickModel::IsImage(const Ball &ball) const {
    const int32_t c = ball.periodicFlags;
    const int32_t t = ball.imageInfo;
    if (c < 0 || c >= cellCount || t < 0 || t >= ballCount)
        return false;
    const BrickCell &cell = cells[static_cast<std::size_t>(c)];
    return static_cast<std::size_t>(t) < cell.exchanged.size() &&
           cell.exchanged[static_cast<std::size_t>(t)] != 0 &&
           !balls[static_cast<std::size_t>(t)].siblings.empty();
}

void BrickModel::RemoveCellBalls(BrickCell &cell) {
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

void BrickModel::ConvertToMatrix(int32_t c) {
    BrickCell &cell = cells[static_cast<std::size_t>(c)];
    MakeMatrixCell(c);
    for (int32_t t = 0; t < ballCount && static_cast<std::size_t>(t) < cell.balls.size(); ++t) {
        const Ball *ball = cell.balls[static_cast<std::size_t>(t)];
        if (ball == nullptr)
            continue;
        BrickNode &node = cell.nodes[t];
        node.position = ball->Position();
        node.velocity = ball->Velocity();
        node.displacement = ball->Displacement();
        for (int axis = 0; axis < 3; ++axis)
            node.fix[axis] = ball->velocityFixed[axis];
    }
    RemoveCellBalls(cell);
    cell.balls.clear();
    cell.exchanged.clear();
    cell.kind = BrickCell::Matrix;
    // The contacts' forces as they stand now: the captured ones plus K du since the capture.
    for (std::size_t n = 0; n < matrixContacts->size() && n < contacts.size(); ++n) {
        const MatrixContact &link = (*matrixContacts)[n];
        const int32_t kind = contacts[n].kind;
        if (kind == 2 || link.end1 < 0 || link.end2 < 0 || link.end1 >= cell.nodeCount ||
            link.end2 >= cell.nodeCount)
            continue;
        BrickNode &a = cell.nodes[link.end1];
        BrickNode &b = cell.nodes[link.end2];
        Vector3D f = Times(link.stiffness, b.displacement - a.displacement);
        if (kind == 1)
            f = 0.5 * f;
        a.internalForce -= f;
        b.internalForce += f;
    }
}

void BrickModel::ConvertToBalls(int32_t c) {
    BrickCell &cell = cells[static_cast<std::size_t>(c)];
    std::unique_ptr<BrickNode[]> nodes = std::move(cell.nodes);
    const int32_t nodeCount = cell.nodeCount;
    cell.nodeCount = 0;
    MakeBallCell(c);
    if (nodes != nullptr)
        for (int32_t t = 0; t < ballCount && t < nodeCount; ++t) {
            Ball &ball = *cell.balls[static_cast<std::size_t>(t)];
            ball.Position() = nodes[t].position;
            ball.Velocity() = nodes[t].velocity;
            ball.Displacement() = nodes[t].displacement;
            for (int axis = 0; axis < 3; ++axis)
                ball.velocityFixed[axis] = nodes[t].fix[axis];
        }
    const double thickness = ModelState::Instance().diskThickness;
    for (const BrickContact &record : contacts) {
        if (record.end1 < 0 || record.end2 < 0 || record.end1 >= ballCount || record.end2 >= ballCount)
            continue;
        Contact *contact = ContactBetween(*cell.balls[static_cast<std::size_t>(record.end1)],
                                          *cell.balls[static_cast<std::size_t>(record.end2)]);
        if (contact == nullptr || nodes == nullptr)
            continue;
        const Ball &first = static_cast<const Ball &>(*contact->End1());
        const Ball &second = static_cast<const Ball &>(*contact->End2());
        const Vector3D between = second.Position() - first.Position();
        const double length = between.Length();
        const Vector3D n = length != 0.0 ? (1.0 / length) * between : Vector3D();
        const Vector3D du = nodes[second.imageInfo].displacement - nodes[first.imageInfo].displacement;
        const double dn = du.Dot(n);
        const Vector3D ds = du - dn * n;
        contact->NormalForce() -= contact->Kn() * dn;
        contact->ShearForce() -= contact->Ks() * ds;
        if (ParallelBond *bond = contact->GetParallelBond()) {
            const double r = bond->radiusMultiplier * std::min(first.radius, second.radius);
            const double area = thickness > 0.0 ? 2.0 * r * thickness : std::numbers::pi * r * r;
            bond->normalForce = -(area * bond->kn * dn);
            bond->shearForce = -(area * bond->ks) * ds;
        }
    }
    cell.matrixContacts.reset();
    cell.itemCount = 0;
}

void BrickModel::ConvertToNull(int32_t c) {
    BrickCell &cell = cells[static_cast<std::size_t>(c)];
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

void BrickModel::InstallBrick(int32_t c, const String &text) {
    BrickCell *cell = Cell(c);
    if (cell == nullptr)
        return;
    if (text.Compare("matrix") == 0 && cell->kind == BrickCell::Balls)
        ConvertToMatrix(c);
    else if (text.Compare("null") == 0 && cell->kind != BrickCell::Null)
        ConvertToNull(c);
    else if (text.Compare("ball") == 0 && cell->kind == BrickCell::Matrix)
        ConvertToBalls(c);
    RefreshPartners();
}

void BrickModel::BallDeleted(const Ball &ball) {
    if (ModelState::Instance().brickOn == 0)
        return;
    BrickCell *cell = Cell(ball.periodicFlags);
    const int32_t t = ball.imageInfo;
    if (cell == nullptr || !Owned(*cell) || t < 0 || static_cast<std::size_t>(t) >= cell->balls.size() ||
        cell->balls[static_cast<std::size_t>(t)] != &ball)
        return;
    cell->balls[static_cast<std::size_t>(t)] = nullptr;
    for (auto [pairs, model] :
         {std::pair{&cell->imagePairs, &imagePairs}, std::pair{&cell->masterPairs, &masterPairs}}) {
        if (!*pairs)
            continue;
        for (std::size_t n = 0; n < (*pairs)->size(); ++n)
            if ((**pairs)[n].ball == t)
                OwnPairs(*pairs, *model)[n].partner = -1;
    }
}

void BrickModel::ForEachOwnNode(const Range *range, const std::function<void(BrickNode &)> &visit) const {
    for (const BrickCell &cell : cells) {
        if (!Owned(cell) || (cell.kind != BrickCell::Matrix && cell.kind != BrickCell::Element) ||
            cell.nodes == nullptr)
            continue;
        for (int32_t n = 0; n < cell.nodeCount; ++n) {
            BrickNode &node = cell.nodes[n];
            if (range == nullptr || range->Contains(node.position, &node))
                visit(node);
        }
    }
}

void BrickModel::FixNodes(int32_t keyword, uint8_t value, const Range *range) {
    if (keyword < 1 || keyword > 3)
        return;
    ForEachOwnNode(range, [&](BrickNode &node) { node.fix[keyword - 1] = value; });
}

void BrickModel::SetNodeProperty(int32_t component, const ValueModifier &value, const Range *range) {
    if (component < 0 || component > 5)
        return;
    ForEachOwnNode(range, [&](BrickNode &node) {
        Vector3D &field = component < 3 ? node.velocity : node.displacement;
        value.Apply(field.Component(component % 3), node.position);
    });
}
