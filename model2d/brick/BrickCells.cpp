// The plane's cells brought to life in the form their kind asks for (real disks, matrix nodes, an
// element's four corner nodes) and converted between forms at run time, keeping positions,
// velocities, displacements, fixities and contact forces.

#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/BallList.h"
#include "model/brick/BrickCaptureOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/brick/BrickModel.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ParallelBond.h"

#include <numbers>

namespace model2d {

namespace {

const ModelErrorMessage ChainError("Error number 1 in brick-building logic");

// The element's nodes counter-clockwise from the lower left, in brick sizes from the cell's corner.
constexpr int32_t Corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

Vector2D BrickLow() {
    const ModelState &state = ModelState::Instance();
    return Vector2D(state.periodicLow.x, state.periodicLow.y);
}

Vector2D BrickSize() {
    const ModelState &state = ModelState::Instance();
    return Vector2D(state.periodicHigh.x, state.periodicHigh.y) - BrickLow();
}

// F = K du with K symmetric, stored xx, xy, yy.
Vector2D Times(const double (&k)[3], const Vector2D &du) {
    return Vector2D(k[0] * du.x + k[1] * du.y, k[1] * du.x + k[2] * du.y);
}

// The cell's own copy of a link array it still shares with the model, before it changes.
std::vector<BrickPair> &OwnLinks(std::shared_ptr<std::vector<BrickPair>> &links,
                                 const std::shared_ptr<std::vector<BrickPair>> &model) {
    if (links == model)
        links = std::make_shared<std::vector<BrickPair>>(*model);
    return *links;
}

// The first contact of a's chain with b; "Error number 1 in brick-building logic" for a chain entry
// that does not name a.
Contact *ContactBetween(Ball &a, Ball &b) {
    for (Contact *c = a.contacts; c != nullptr; c = c->NextAt(&a)) {
        if (c->end1 != &a && c->end2 != &a)
            throw TVRExcept(ChainError.Text());
        if (c->end1 == &b || c->end2 == &b)
            return c;
    }
    return nullptr;
}

} // namespace

void BrickModel::CellColumnRow(int32_t c, int32_t &i, int32_t &j) const {
    j = c / nx;
    i = c % nx;
}

Vector2D BrickModel::BallPosition(int32_t t, int32_t c, const Vector2D &corner) const {
    int32_t i, j;
    CellColumnRow(c, i, j);
    const Vector2D size = BrickSize();
    return corner - BrickLow() + balls[static_cast<std::size_t>(t)].position +
           Vector2D(i * size.x, j * size.y);
}

bool BrickModel::ValidContact(const BrickContact &record) const {
    return record.end1 >= 0 && record.end2 >= 0 && record.end1 < ballCount && record.end2 < ballCount;
}

void BrickModel::MakeBallCell(int32_t c, const Vector2D &corner) {
    BrickCell &cell = cells[static_cast<std::size_t>(c)];
    cell.balls.assign(static_cast<std::size_t>(ballCount), nullptr);
    cell.exchanged.assign(static_cast<std::size_t>(ballCount), 0);
    for (int32_t t = 0; t < ballCount; ++t) {
        const BrickBall &record = balls[static_cast<std::size_t>(t)];
        Ball *ball = new Ball(BallPosition(t, c, corner), record.radius, BallList::Instance().highestId + 1,
                              0, c, 0.0);
        cell.balls[static_cast<std::size_t>(t)] = ball;
        ball->imageInfo = t;
        ball->density = record.density;
        ball->ks = record.ks;
        ball->kn = record.kn;
        ball->friction = record.friction;
        UpdateContactProperties(*ball);
        ball->color = 1;
    }
    for (int32_t n = 0; n < static_cast<int32_t>(contacts.size()); ++n) {
        const BrickContact &record = contacts[static_cast<std::size_t>(n)];
        if (!ValidContact(record))
            continue;
        if (Contact *contact = ContactBetween(*cell.balls[static_cast<std::size_t>(record.end1)],
                                              *cell.balls[static_cast<std::size_t>(record.end2)]))
            SetContact(n, *contact);
    }
    cell.kind = BrickCell::Balls;
    NotifyBallsChanged();
}

void BrickModel::MakeMatrixCell(int32_t c, const Vector2D &corner) {
    auto springs = std::make_shared<std::vector<MatrixContact>>();
    for (const BrickContact &record : contacts) {
        MatrixContact spring{record.end1, record.end2, {}};
        std::copy(std::begin(record.stiffness), std::end(record.stiffness), std::begin(spring.stiffness));
        springs->push_back(spring);
    }
    matrixContacts = springs;
    matrixActive = 1;
    BrickCell &cell = cells[static_cast<std::size_t>(c)];
    cell.nodes = std::make_unique<BrickNode[]>(static_cast<std::size_t>(ballCount));
    cell.nodeCount = ballCount;
    for (int32_t t = 0; t < ballCount; ++t) {
        BrickNode &node = cell.nodes[t];
        node.position = BallPosition(t, c, corner);
        node.mass = balls[static_cast<std::size_t>(t)].mass;
        node.damping = balls[static_cast<std::size_t>(t)].damping;
    }
    cell.matrixContacts = matrixContacts;
    // The nodes of linked disks start with the forces their partners carried at the capture.
    const auto node = [&](int32_t t) -> BrickNode * {
        return t >= 0 && t < ballCount ? &cell.nodes[t] : nullptr;
    };
    const auto force = [&](int32_t t) {
        return t >= 0 && t < ballCount ? balls[static_cast<std::size_t>(t)].force : Vector2D();
    };
    if (masterPairs)
        for (const BrickPair &link : *masterPairs)
            if (BrickNode *source = node(link.ball); source != nullptr && source->internalForce.x == 0.0)
                source->internalForce = -1.0 * force(link.partner);
    if (imagePairs)
        for (const BrickPair &link : *imagePairs)
            if (BrickNode *image = node(link.ball))
                image->internalForce = -1.0 * force(link.partner);
}

void BrickModel::MakeElementCell(int32_t c, const Vector2D &corner) {
    BrickCell &cell = cells[static_cast<std::size_t>(c)];
    if (cell.nodes == nullptr) {
        cell.nodes = std::make_unique<BrickNode[]>(Dim2::BrickNodes);
        cell.nodeCount = Dim2::BrickNodes;
    }
    int32_t i, j;
    CellColumnRow(c, i, j);
    const Vector2D size = BrickSize();
    double mass = 0.0;
    double damping = 0.0;
    for (const BrickBall &record : balls) {
        mass += record.mass;
        damping += record.damping;
    }
    if (!balls.empty())
        damping /= static_cast<double>(balls.size());
    for (int32_t n = 0; n < Dim2::BrickNodes && n < cell.nodeCount; ++n) {
        BrickNode &node = cell.nodes[n];
        node.position = corner + Vector2D((i + Corners[n][0]) * size.x, (j + Corners[n][1]) * size.y);
        node.mass = mass / Dim2::BrickNodes;
        node.damping = damping;
    }
    matrixActive = 1;
}

int32_t BrickModel::LinkTarget(int32_t i, int32_t j, const BrickPair &link) const {
    const auto wrap = [](int32_t at, int32_t d, int32_t count, int32_t period) {
        if (period > 0 && at == 0 && d == -1)
            return period - 1;
        if (period > 0 && at == count - 1 && d == 1)
            return 0;
        return at + d;
    };
    const int32_t ti = wrap(i, link.dx, nx, periodicCounts[0]);
    const int32_t tj = wrap(j, link.dy, ny, periodicCounts[1]);
    return OutOfBounds(ti, tj, 0) ? -1 : CellIndex(ti, tj, 0);
}

void BrickModel::RelinkBoundary() {
    for (int32_t c = 0; c < cellCount; ++c) {
        BrickCell &cell = cells[static_cast<std::size_t>(c)];
        if (!Owned(cell) || cell.kind == BrickCell::Null)
            continue;
        int32_t i, j;
        CellColumnRow(c, i, j);
        const auto cut = [&](std::shared_ptr<std::vector<BrickPair>> &links,
                             const std::shared_ptr<std::vector<BrickPair>> &model) {
            if (!links)
                return;
            for (std::size_t n = 0; n < links->size(); ++n) {
                const int32_t target = LinkTarget(i, j, (*links)[n]);
                if ((*links)[n].partner != -1 && target >= 0 && Cell(target)->kind == BrickCell::Null)
                    OwnLinks(links, model)[n].partner = -1;
            }
        };
        cut(cell.masterPairs, masterPairs);
        cut(cell.imagePairs, imagePairs);
        if (cell.kind != BrickCell::Balls)
            continue;
        // A disk whose link stands is carried by the exchange; the last link visited decides.
        cell.exchanged.assign(cell.balls.size(), 0);
        for (const auto *links : {cell.masterPairs.get(), cell.imagePairs.get()})
            if (links != nullptr)
                for (const BrickPair &link : *links)
                    if (link.ball >= 0 && static_cast<std::size_t>(link.ball) < cell.balls.size())
                        cell.exchanged[static_cast<std::size_t>(link.ball)] = link.partner != -1 ? 1 : 0;
    }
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
    MakeMatrixCell(c, origin);
    for (int32_t t = 0; t < ballCount && static_cast<std::size_t>(t) < cell.balls.size(); ++t) {
        const Ball *ball = cell.balls[static_cast<std::size_t>(t)];
        if (ball == nullptr)
            continue;
        BrickNode &node = cell.nodes[t];
        node.position = ball->position;
        node.velocity = ball->velocity;
        node.displacement = ball->displacement;
        for (int axis = 0; axis < 2; ++axis)
            node.fix[axis] = ball->velocityFixed[axis];
    }
    RemoveCellBalls(cell);
    cell.balls.clear();
    cell.exchanged.clear();
    cell.kind = BrickCell::Matrix;
    // The springs' forces as they stand: the captured ones plus K du since the capture.
    for (std::size_t n = 0; n < matrixContacts->size() && n < contacts.size(); ++n) {
        const MatrixContact &spring = (*matrixContacts)[n];
        const int32_t kind = contacts[n].kind;
        if (kind == 2 || !ValidContact(contacts[n]))
            continue;
        BrickNode &a = cell.nodes[spring.end1];
        BrickNode &b = cell.nodes[spring.end2];
        Vector2D f = Times(spring.stiffness, b.displacement - a.displacement);
        if (kind == 1)
            f = 0.5 * f;
        a.internalForce -= f;
        b.internalForce += f;
    }
}

void BrickModel::ConvertToBalls(int32_t c) {
    BrickCell &cell = cells[static_cast<std::size_t>(c)];
    const std::unique_ptr<BrickNode[]> nodes = std::move(cell.nodes);
    const int32_t nodeCount = cell.nodeCount;
    cell.nodeCount = 0;
    MakeBallCell(c, origin);
    if (nodes == nullptr)
        return;
    for (int32_t t = 0; t < ballCount && t < nodeCount; ++t) {
        Ball &ball = *cell.balls[static_cast<std::size_t>(t)];
        ball.position = nodes[t].position;
        ball.velocity = nodes[t].velocity;
        ball.displacement = nodes[t].displacement;
        for (int axis = 0; axis < 2; ++axis)
            ball.velocityFixed[axis] = nodes[t].fix[axis];
    }
    const double thickness = ModelState::Instance().diskThickness;
    for (const BrickContact &record : contacts) {
        if (!ValidContact(record) || record.end1 >= nodeCount || record.end2 >= nodeCount)
            continue;
        Contact *contact = ContactBetween(*cell.balls[static_cast<std::size_t>(record.end1)],
                                          *cell.balls[static_cast<std::size_t>(record.end2)]);
        if (contact == nullptr)
            continue;
        const Ball &first = static_cast<const Ball &>(*contact->end1);
        const Ball &second = static_cast<const Ball &>(*contact->end2);
        const Vector2D between = second.position - first.position;
        const double length = between.Length();
        const Vector2D n = length != 0.0 ? (1.0 / length) * between : Vector2D();
        const Vector2D t(-n.y, n.x);
        const Vector2D du = nodes[second.imageInfo].displacement - nodes[first.imageInfo].displacement;
        contact->normalForce -= contact->kn * du.Dot(n);
        contact->shearForce -= contact->ks * du.Dot(t);
        if (ParallelBond *bond = contact->GetParallelBond()) {
            const double r = bond->radiusMultiplier * std::min(first.radius, second.radius);
            const double area = thickness > 0.0 ? 2.0 * r * thickness : std::numbers::pi * r * r;
            bond->normalForce = -(area * bond->kn * du.Dot(n));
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
    const BrickCell *cell = Cell(c);
    if (cell == nullptr)
        return;
    if (text.Compare("ball") == 0 && cell->kind == BrickCell::Matrix)
        ConvertToBalls(c);
    else if (text.Compare("matrix") == 0 && cell->kind == BrickCell::Balls)
        ConvertToMatrix(c);
    else if (text.Compare("null") == 0 && cell->kind != BrickCell::Null)
        ConvertToNull(c);
    else
        return;
    RelinkBoundary();
}

} // namespace model2d
