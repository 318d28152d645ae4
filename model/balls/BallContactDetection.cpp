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
// contact hides much of the wait for memory. The body's hot record is asked for once this contact is
// made, when the body's first line, which says where the record is, has arrived.
void PrefetchNext(const CellEntry &entry) {
    const CellEntry *next = entry.next;
    if (next == nullptr)
        return;
    __builtin_prefetch(next->body);
    __builtin_prefetch(next->next);
}

void PrefetchNextRecord(const CellEntry &entry) {
    if (const CellEntry *next = entry.next)
        __builtin_prefetch(next->body->HotRecord());
}

void AskCellsAround(Ball &ball, double tolerance) {
    const CellSpace &space = CellSpace::Instance();
    const CellGrid &grid = space.Grid();
    if (grid.cellCount == 0 || space.ListCount() == 0)
        return;
    ForEachCellAround(grid, ball.Position(), ball.SearchReach(tolerance), [&](int32_t cell) {
        for (CellEntry *entry = space.List(cell); entry != nullptr; entry = entry->next) {
            PrefetchNext(*entry);
            if (entry->body != &ball)
                entry->body->CreateContact(ball);
            PrefetchNextRecord(*entry);
        }
        return true;
    });
}

// The first unbonded contact with a ball far beyond reach and carrying no force is deleted.
[[gnu::always_inline]] inline void DropOneStaleContact(Ball &ball, double tolerance) {
    for (Contact *contact = ball.contacts; contact != nullptr; contact = contact->NextAt(&ball)) {
        Body *other = contact->OtherEnd(&ball);
        if (!IsBall(other))
            continue;
        const Ball &b = static_cast<const Ball &>(*other);
        const double reach = ball.Radius() + b.Radius() + StaleGap * tolerance;
        if ((ball.Position() - b.Position()).Length() > reach && !contact->Bonded() &&
            contact->GetParallelBond() == nullptr && contact->NormalForce() == 0.0) {
            Contact::Delete(contact, false);
            return;
        }
    }
}

// The walls that are not flat, which the cells list only when walls are listed in the cell space.
void AskWalls(Ball &ball) {
    for (Wall *wall = WallList::Instance().First(); wall != nullptr; wall = WallList::Next(wall))
        if (wall->Kind() != FlatWallKind)
            wall->CreateContact(ball);
}

// The existing contact of two balls (or none) kept or dropped; true when a new one is to be made.
[[gnu::always_inline]] inline bool KeepOrDrop(Contact *existing, bool inRange) {
    if (existing != nullptr) {
        if (!inRange && !existing->Bonded() && existing->GetParallelBond() == nullptr)
            Contact::Delete(existing, false);
        return false;
    }
    return inRange;
}

void Make(Ball &asking, Ball &maker) {
    Contact *contact = Contact::Link(asking, maker);
    try {
        StateRecord &state = contact->State();
        NewContactGeometry(asking.Position(), asking.Radius(), maker.Position(), maker.Radius(), state.point,
                           state.normal);
        contact->Announce();
    } catch (...) {
        Contact::Delete(contact, true);
        throw;
    }
}

} // namespace

bool Ball::InRange(const Ball &other) const {
    const ModelState &state = ModelState::Instance();
    if (state.brickOn && periodicFlags != other.periodicFlags)
        return false;
    return BallsInRange(Position(), Radius(), other.Position(), other.Radius(), state.tolerance);
}

void Ball::DropStaleContact() { DropOneStaleContact(*this, ModelState::Instance().tolerance); }

void Ball::AskUnlistedWalls() {
    if (!ModelState::Instance().wallsMapped)
        AskWalls(*this);
}

void Ball::DetectContacts() {
    const ModelState &state = ModelState::Instance();
    DropOneStaleContact(*this, state.tolerance);
    AskCellsAround(*this, state.tolerance);
    if (!state.wallsMapped)
        AskWalls(*this);
}

void Ball::CreateContact(Body &asking) {
    if (!IsBall(&asking))
        return;
    Ball &a = static_cast<Ball &>(asking);
    if (a.clump != nullptr && a.clump == clump && clump->permanent)
        return;
    Contact *existing = FindContact(a, *this);
    if (KeepOrDrop(existing, InRange(a)))
        Make(a, *this);
}

bool Ball::KeepOrDropContact(Ball &asking, bool inRange) {
    return KeepOrDrop(FindContact(asking, *this), inRange);
}

void Ball::MakeContact(Ball &asking) { Make(asking, *this); }
