/*
 * Replaces the old walls by flat walls that take over their state, contacts and cell entries.
 * BuildWallConversion creates the new walls and records pairs of old and new ids in one shared
 * state, through which the other functions find the replacement. Contacts and cells must be
 * repointed while the old walls still exist, since their kind and id are read through the old
 * pointers. FinishWallConversion then empties the old list and drops the pairs, and
 * ResetWallConversion allows another conversion.
 */
#include "model/walls/WallConversion.h"

#include "model/contacts/Contact.h"
#include "model/space/CellSpace.h"
#include "model/walls/FlatWall.h"
#include "model/walls/OldWall.h"
#include "model/walls/WallList.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// Entry k of oldIds and entry k of newIds describe the same wall; a convertedCount other than 0
// also marks the conversion as built.
struct ConversionState {
    int32_t convertedCount = 0;
    std::vector<int32_t> oldIds;
    std::vector<int32_t> newIds;
    int32_t renumberedCount = 0;
};

ConversionState &State() {
    static ConversionState state;
    return state;
}

Wall *FlatPrototype() {
    // The string_view makes this a comparison of characters; two plain char pointers would compare
    // by address.
    for (uint32_t i = 0; i < WallPrototypes::Count(); ++i)
        if (std::string_view(WallPrototypes::At(i)->TypeName()) == "flat")
            return WallPrototypes::At(i);
    return nullptr;
}

// The flat wall made from the old wall of that id, or null.
Wall *NewWallFor(int32_t oldId) {
    const ConversionState &state = State();
    for (int32_t k = 0; k < state.convertedCount; ++k)
        if (state.oldIds[k] == oldId)
            return FindWall(state.newIds[k]);
    return nullptr;
}

// The id is left out because the new wall may have been given a different one.
void CopyState(const OldWall &from, Wall &to) {
    to.kind = FlatWallKind;
    to.position = from.position;
    to.mapShift = from.mapShift;
    to.velocity = from.velocity;
    to.displacement = from.displacement;
    to.force = from.force;
    to.hertz = from.hertz;
    to.kn = from.kn;
    to.ks = from.ks;
    to.friction = from.friction;
    to.CopyRareFields(from);
    to.stiffnessSum = from.stiffnessSum;
    to.contacts = from.contacts;
    to.image = from.image;
    to.color = from.color;
    to.marks = from.marks;
    to.moment = from.moment;
    to.spin = from.spin;
    to.rotStiffnessSum = from.rotStiffnessSum;
}

// The kind decides the cast, so it must match the element's real type. Elements are paired by id,
// and the result is null when the new surface has none with that id.
void *ElementLike(const WallSurface &surface, int32_t elementKind, const void *oldElement) {
    if (oldElement == nullptr)
        return nullptr;
    switch (elementKind) {
    case VertexElement:
        return surface.FindVertexById(static_cast<const WallVertex *>(oldElement)->id);
    case EdgeElement:
        return surface.FindEdgeById(static_cast<const WallEdge *>(oldElement)->id);
    case FaceElement:
        return surface.FindFaceById(static_cast<const WallFace *>(oldElement)->id);
    default:
        return nullptr;
    }
}

} // namespace

void BuildWallConversion() {
    ConversionState &state = State();
    // ConvertedWall calls this each time, so a second run must not create the walls again.
    if (state.convertedCount != 0)
        return;
    Wall *flat = FlatPrototype();
    OldWallList &oldWalls = OldWallList::Instance();
    WallList &walls = WallList::Instance();
    const int32_t n = oldWalls.Count();
    state.oldIds.assign(n, 0);
    state.newIds.assign(n, 0);
    state.convertedCount = n;
    std::vector<OldWall *> order;
    for (OldWall *old = oldWalls.First(); old != nullptr; old = OldWallList::Next(old))
        order.push_back(old);
    int32_t k = 0;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        OldWall &old = **it;
        int32_t id = old.id;
        // A taken id is replaced by the next one above the highest. With old walls 3 and 5, an
        // existing wall 5 and a highest id of 8, the last old wall comes first: 5 becomes 9, then
        // 3 keeps its id, giving the pairs 5-9 and 3-3.
        if (FindWall(id) != nullptr) {
            id = static_cast<int32_t>(walls.highestId) + 1;
            ++state.renumberedCount;
        }
        Wall *w = flat->Create(static_cast<uint32_t>(id));
        NotifyWallsChanged();
        // Raised for each wall, so that the next renumbered one gets an id of its own.
        walls.highestId = std::max(walls.highestId, static_cast<uint32_t>(id));
        CopyState(old, *w);
        // The old wall's own extra values are not carried over.
        walls.SetExtraCount(std::max(oldWalls.extraCount, walls.extraCount));
        w->ResizeExtras(walls.extraCount);
        w->Reset(&old);
        state.newIds[k] = w->id;
        state.oldIds[k] = old.id;
        ++k;
    }
}

void RepointOldWallContacts() {
    for (Contact *c = ContactList::Instance().First(); c != nullptr; c = ContactList::Next(c)) {
        // By the end itself: a contact of an ordinary wall may carry the same kind byte, and one that
        // names an old wall by its own kind would be left pointing at a deleted wall.
        if (c->End2() == nullptr || c->End2()->Kind() != OldWallKind)
            continue;
        auto *w = static_cast<FlatWall *>(NewWallFor(c->End2()->id));
        if (w == nullptr)
            continue;
        // The element pointer is exchanged along with the wall, or it would still refer to the old
        // wall's surface.
        c->SetWallElement(c->Rare().wallElementKind,
                          ElementLike(w->surface, c->Rare().wallElementKind, c->Rare().wallElement));
        c->End2() = w;
    }
}

// Only the body pointer of an entry changes, so the cell lists keep their length and order.
void RepointOldWallCells() {
    CellSpace &space = CellSpace::Instance();
    for (int32_t cell = 0; cell < space.ListCount(); ++cell)
        for (CellEntry *e = space.List(cell); e != nullptr; e = e->next)
            if (e->body != nullptr && e->body->Kind() == OldWallKind)
                if (Wall *w = NewWallFor(e->body->id))
                    e->body = w;
}

Wall *ConvertedWall(const OldWall *oldWall) {
    BuildWallConversion();
    return oldWall != nullptr ? NewWallFor(oldWall->id) : nullptr;
}

// Swapping with an empty vector releases the memory, which clear() need not do. The convertedCount
// stays, so BuildWallConversion does nothing until the reset.
int32_t FinishWallConversion() {
    OldWallList::Instance().Reset();
    NotifyOldWallsChanged();
    ConversionState &state = State();
    std::vector<int32_t>().swap(state.oldIds);
    std::vector<int32_t>().swap(state.newIds);
    return state.renumberedCount;
}

void ResetWallConversion() {
    ConversionState &state = State();
    state.convertedCount = 0;
    state.renumberedCount = 0;
    state.oldIds.clear();
    state.newIds.clear();
}
