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

// Gaps, in cell tolerances, at which a contact is made and at which a forceless one is dropped.
constexpr double ContactGap = 3.47;
constexpr double StaleGap = 6.94;

bool IsBall(const Body *body) { return body != nullptr && body->Kind() == BallKind; }

// The first unbonded contact with a ball far beyond reach and carrying no force is deleted.
void DropOneStaleContact(Ball &ball, double tolerance) {
    for (Contact *contact = ball.contacts; contact != nullptr; contact = contact->NextAt(&ball)) {
        Body *other = contact->OtherEnd(&ball);
        if (!IsBall(other))
            continue;
        const Ball &b = static_cast<const Ball &>(*other);
        const double reach = ball.radius + b.radius + StaleGap * tolerance;
        if ((ball.position - b.position).Length() > reach && !contact->bonded &&
            contact->GetParallelBond() == nullptr && contact->normalForce == 0.0) {
            Contact::Delete(contact, false);
            return;
        }
    }
}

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
    const double e = ball.radius + ContactGap * tolerance;
    const Vector3D &c = ball.position;
    const double h = grid.cellSize;
    const int32_t i0 = std::max(CellCoordinate(c.x - e, grid.low.x, h, grid.nx), 0);
    const int32_t i1 = std::min(CellCoordinate(c.x + e, grid.low.x, h, grid.nx), grid.nx - 1);
    const int32_t j0 = std::max(CellCoordinate(c.y - e, grid.low.y, h, grid.ny), 0);
    const int32_t j1 = std::min(CellCoordinate(c.y + e, grid.low.y, h, grid.ny), grid.ny - 1);
    const int32_t k0 = std::max(CellCoordinate(c.z - e, grid.low.z, h, grid.nz), 0);
    const int32_t k1 = std::min(CellCoordinate(c.z + e, grid.low.z, h, grid.nz), grid.nz - 1);
    for (int32_t i = i0; i <= i1; ++i)
        for (int32_t j = j0; j <= j1; ++j)
            for (int32_t k = k0; k <= k1; ++k)
                for (CellEntry *entry = space.List(i + grid.nx * (j + grid.ny * k)); entry != nullptr;
                     entry = entry->next) {
                    PrefetchNext(*entry);
                    if (entry->body != &ball)
                        entry->body->CreateContact(ball);
                }
}

} // namespace

bool Ball::InRange(const Ball &other) const {
    const ModelState &state = ModelState::Instance();
    const double d = (position - other.position).Length();
    if (d <= 5e-5 * (other.radius + radius))
        return false;
    if (state.brickOn && periodicFlags != other.periodicFlags)
        return false;
    return d <= radius + other.radius + ContactGap * state.tolerance;
}

void Ball::DetectContacts() {
    const ModelState &state = ModelState::Instance();
    DropOneStaleContact(*this, state.tolerance);
    AskCellsAround(*this, state.tolerance);
    if (state.wallsMapped)
        return;
    for (Wall *wall = WallList::Instance().First(); wall != nullptr; wall = WallList::Next(wall))
        if (wall->Kind() != FlatWallKind)
            wall->CreateContact(*this);
}

void Ball::CreateContact(Body &asking) {
    if (!IsBall(&asking))
        return;
    Ball &a = static_cast<Ball &>(asking);
    if (a.clump != nullptr && a.clump == clump && clump->permanent)
        return;
    Contact *existing = FindContact(a, *this);
    const bool inRange = InRange(a);
    if (existing != nullptr) {
        if (!inRange && !existing->bonded && existing->GetParallelBond() == nullptr)
            Contact::Delete(existing, false);
        return;
    }
    if (!inRange)
        return;
    Contact *contact = Contact::Link(a, *this);
    try {
        const Vector3D delta = position - a.position;
        const double d = delta.Length();
        contact->point = a.position + (a.radius - (a.radius + radius - d) / 2.0) / d * delta;
        contact->Announce();
    } catch (...) {
        Contact::Delete(contact, true);
        throw;
    }
}
