#pragma once

// CLUMP and PRINT clump written once for both programs, over the clumps and balls of a dimension D.
// The dimension gives the "information" listing's header and line (ClumpInformation<D>).

#include "durv/ranges/Range.h"
#include "kernel/console/Console.h"
#include "kernel/core/StreamFormat.h"
#include "kernel/maths/Vector3D.h"
#include "model/bodies/ModelKind.h"
#include "model/clumps/ClumpJoiningOf.h"
#include "model/clumps/ClumpListOf.h"
#include "model/module/ModelServices.h"

#include <cstdint>
#include <iomanip>
#include <optional>
#include <vector>

class Command;
void NotifyContactsDeleted();

// What one CLUMP line asks for.
struct ClumpRequest {
    std::optional<int32_t> id;
    bool release = false;
    std::optional<bool> full;
    std::optional<int32_t> updateInterval;
    bool permanent = false;
};

// The line's keywords "id" n, "release", "full" on/off, "update_cycle" n, "permanent"; raises "ID
// number of zero not allowed".
ClumpRequest ReadClumpRequest(Command &command);
// "Master with this ID not found".
[[noreturn]] void RaiseNoMaster();

enum class ClumpListing { Information = 1, Balls, Extra };
// PRINT clump's listing ("information" when the line ends).
ClumpListing ReadClumpListing(Command &command);
// For "extra": the value's number from the line, and the listing's header; answers the number.
int32_t ReadClumpExtraHeader(Command &command, Console &console);
void WriteClumpBallsTitle(Console &console, int32_t id);
// "On" or "Off".
const char *ClumpFullText(uint8_t full);

// The "information" listing of a dimension: Header(console) and Line(console, clump).
template <class D> struct ClumpInformation;

// The balls the range accepts leave their clump (the clump of the id, which must exist); a clump left
// empty is deleted, in partition mode once no process holds a member.
template <class D> void ReleaseClumpBalls(const ClumpRequest &request, const Range &range) {
    typename D::Clump *clump = request.id ? FindClumpOf<D>(*request.id) : nullptr;
    if (request.id && clump == nullptr)
        RaiseNoMaster();
    auto &balls = D::BallList::Instance();
    for (typename D::Ball *ball = balls.First(); ball != nullptr; ball = balls.Next(ball)) {
        if (!RangeAccepts(&range, *ball))
            continue;
        if (!request.id) {
            if (ball->clump != nullptr)
                ball->clump->RemoveBall(*ball);
        } else if (clump != nullptr && ball->clump == clump && clump->RemoveBall(*ball)) {
            clump = nullptr;
        }
    }
    if (Par::Active())
        Par::DropEmptyClumpsOf<D>();
}

// With a range on the line, the balls it accepts join the clump of the id (made when missing) or a
// new clump; in partition mode on every process at once.
template <class D> void GatherClumpBalls(const ClumpRequest &request, const Range &range) {
    using Clump = typename D::Clump;
    if (range.Count() == 0)
        return;
    Clump *clump = request.id ? FindClumpOf<D>(*request.id) : nullptr;
    if (clump == nullptr)
        clump = new Clump(request.id.value_or(0));
    std::vector<typename D::Ball *> joining;
    auto &balls = D::BallList::Instance();
    for (typename D::Ball *ball = balls.First(); ball != nullptr; ball = balls.Next(ball))
        if (RangeAccepts(&range, *ball))
            joining.push_back(ball);
    if (Par::Active()) {
        JoinClumpOverProcesses<D>(*clump, joining);
        return;
    }
    for (typename D::Ball *ball : joining)
        clump->AddBall(*ball);
}

template <class C> void SetClumpFlags(C &clump, const ClumpRequest &request) {
    if (request.updateInterval)
        clump.updateInterval = *request.updateInterval > 0 ? *request.updateInterval : 1;
    if (request.full) {
        clump.full = *request.full ? 1 : 0;
        if (*request.full)
            clump.updateInterval = 1;
    }
    if (request.permanent)
        clump.permanent = 1;
}

template <class D> bool InPermanentClump(const typename D::Contact &contact) {
    using Ball = typename D::Ball;
    if (contact.End1() == nullptr || contact.End2() == nullptr || contact.End1()->Kind() != BallKind ||
        contact.End2()->Kind() != BallKind)
        return false;
    const auto *clump = static_cast<const Ball &>(*contact.End1()).clump;
    return clump != nullptr && clump->permanent && static_cast<const Ball &>(*contact.End2()).clump == clump;
}

// The contacts inside permanent clumps go without callbacks; whoever holds contacts hears of it once.
template <class D> void RemovePermanentContacts() {
    using Contact = typename D::Contact;
    auto &list = D::ContactList::Instance();
    bool removed = false;
    for (Contact *contact = list.First(); contact != nullptr;) {
        Contact *next = list.Next(contact);
        if (InPermanentClump<D>(*contact)) {
            for (auto *end : {contact->End1(), contact->End2()})
                static_cast<typename D::Ball *>(end)->DropBendingOf(contact);
            contact->End1()->UnlinkContact(contact);
            contact->End2()->UnlinkContact(contact);
            list.Destroy(contact);
            removed = true;
        }
        contact = next;
    }
    if (removed)
        NotifyContactsDeleted();
}

// CLUMP: makes clumps of the range's balls, adds to or releases from them, and sets their update
// interval, full update and permanent flag; then removes the contacts inside permanent clumps.
template <class D> void ClumpCommandOf(Command &command, const Range &range) {
    const ClumpRequest request = ReadClumpRequest(command);
    if (request.release)
        ReleaseClumpBalls<D>(request, range);
    else
        GatherClumpBalls<D>(request, range);
    if (request.id) {
        if (auto *clump = FindClumpOf<D>(*request.id))
            SetClumpFlags(*clump, request);
    } else {
        ClumpListOf<D>::Instance().ForEach([&request](auto &clump) { SetClumpFlags(clump, request); });
    }
    RemovePermanentContacts<D>();
}

template <class C> void WriteClumpBalls(Console &console, const C &clump) {
    constexpr int IdsPerLine = 10;
    WriteClumpBallsTitle(console, clump.id);
    int n = 0;
    for (const auto *ball = clump.firstBall; ball != nullptr; ball = ball->nextInClump, ++n) {
        if (n % IdsPerLine == 0)
            console << "\n     ";
        console << std::setw(6) << ball->id << ' ';
    }
    console << '\n';
}

template <class C> void WriteClumpExtra(Console &console, C &clump, int32_t index) {
    console << std::setw(6) << clump.id << ' ';
    clump.extras.At(index - 1).Print(console);
    console << '\n';
}

// PRINT clump "information" (the default), "balls" or "extra" n, for the clumps whose centres the
// range accepts.
template <class D> void PrintClumpOf(Command &command, Console &console, const Range &range) {
    const ClumpListing listing = ReadClumpListing(command);
    PaginationScope scope(console);
    const StreamFormat format(console);
    console << std::right << '\n';
    int32_t extra = 0;
    if (listing == ClumpListing::Information)
        ClumpInformation<D>::Header(console);
    else if (listing == ClumpListing::Extra)
        extra = ReadClumpExtraHeader(command, console);
    auto &list = ClumpListOf<D>::Instance();
    for (auto *clump = list.First(); clump != nullptr; clump = list.Next(clump)) {
        Vector3D centre;
        clump->Position(centre);
        if (!range.Contains(centre, clump))
            continue;
        if (listing == ClumpListing::Information)
            ClumpInformation<D>::Line(console, *clump);
        else if (listing == ClumpListing::Balls)
            WriteClumpBalls(console, *clump);
        else
            WriteClumpExtra(console, *clump, extra);
    }
}
