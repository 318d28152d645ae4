#include "model/balls/Ball.h"
#include "model/clumps/Clump.h"
#include "model/contacts/Contact.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model/space/CellSpace.h"
#include "model/walls/Wall.h"
#include "model/walls/WallList.h"

#include <cmath>

// A ball's contacts with the balls and walls listed in the cells around it.

namespace {

// The gap, in cell tolerances, at which a forceless contact is dropped.
constexpr double StaleGap = 6.94;

bool IsBall(const Body *body) { return body != nullptr && body->Kind() == BallKind; }

// A cell's list chains scattered entries and bodies: asking for the next body while this one makes its
// contact hides much of the wait for memory.
void PrefetchNext(const CellEntry &entry) {
    const CellEntry *next = entry.next;
    if (next == nullptr)
        return;
    __builtin_prefetch(next->body);
    __builtin_prefetch(&next->body->position);
    __builtin_prefetch(next->next);
}

void AskCellsAround(Ball &ball, double tolerance) {
    const CellSpace &space = CellSpace::Instance();
    const CellGrid &grid = space.Grid();
    if (grid.cellCount == 0 || space.ListCount() == 0)
        return;
    int32_t low[3];
    int32_t high[3];
    CellsAround(grid, ball.position, ball.radius + Ball::ContactGap * tolerance, low, high);
    for (int32_t i = low[0]; i <= high[0]; ++i)
        for (int32_t j = low[1]; j <= high[1]; ++j)
            for (int32_t k = low[2]; k <= high[2]; ++k)
                for (CellEntry *entry = space.List(i + grid.nx * (j + grid.ny * k)); entry != nullptr;
                     entry = entry->next) {
                    PrefetchNext(*entry);
                    if (entry->body != &ball)
                        entry->body->CreateContact(ball);
                }
}

} // namespace

bool BallsInRange(const Vector3D &p, double r, const Vector3D &q, double s, double tolerance) {
    const double d = (p - q).Length();
    if (d <= 5e-5 * (s + r))
        return false;
    return d <= r + s + Ball::ContactGap * tolerance;
}

Vector3D ContactPointOf(const Vector3D &a, double ra, const Vector3D &b, double rb) {
    const Vector3D delta = b - a;
    const double d = delta.Length();
    return a + (ra - (ra + rb - d) / 2.0) / d * delta;
}

bool Ball::InRange(const Ball &other) const {
    const ModelState &state = ModelState::Instance();
    if (state.brickOn && periodicFlags != other.periodicFlags)
        return false;
    return BallsInRange(position, radius, other.position, other.radius, state.tolerance);
}

// The first unbonded contact with a ball far beyond reach and carrying no force is deleted.
void Ball::DropStaleContact() {
    const double tolerance = ModelState::Instance().tolerance;
    for (Contact *contact = contacts; contact != nullptr; contact = contact->NextAt(this)) {
        Body *other = contact->OtherEnd(this);
        if (!IsBall(other))
            continue;
        const Ball &b = static_cast<const Ball &>(*other);
        const double reach = radius + b.radius + StaleGap * tolerance;
        if ((position - b.position).Length() > reach && !contact->bonded &&
            contact->parallelBond == nullptr && contact->normalForce == 0.0) {
            Contact::Delete(contact, false);
            return;
        }
    }
}

void Ball::AskUnlistedWalls() {
    if (ModelState::Instance().wallsMapped)
        return;
    for (Wall *wall = WallList::Instance().First(); wall != nullptr; wall = WallList::Next(wall))
        if (wall->Kind() != FlatWallKind)
            wall->CreateContact(*this);
}

void Ball::DetectContacts() {
    DropStaleContact();
    AskCellsAround(*this, ModelState::Instance().tolerance);
    AskUnlistedWalls();
}

void Ball::CreateContact(Body &asking) {
    if (!IsBall(&asking))
        return;
    Ball &a = static_cast<Ball &>(asking);
    if (a.clump != nullptr && a.clump == clump && clump->permanent)
        return;
    if (KeepOrDropContact(a, InRange(a)))
        MakeContact(a, ContactPointOf(a.position, a.radius, position, radius));
}

bool Ball::KeepOrDropContact(Ball &asking, bool inRange) {
    Contact *existing = FindContact(asking, *this);
    if (existing != nullptr) {
        if (!inRange && !existing->bonded && existing->parallelBond == nullptr)
            Contact::Delete(existing, false);
        return false;
    }
    return inRange;
}

void Ball::MakeContact(Ball &asking, const Vector3D &point) {
    Contact *contact = Contact::Link(asking, *this);
    try {
        contact->point = point;
        contact->Announce();
    } catch (...) {
        Contact::Delete(contact, true);
        throw;
    }
}
