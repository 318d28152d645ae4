/*
 * Moves the contacts and cell entries that name an old wall over to the flat wall made from it,
 * matching the two by the id pairs the shared template records. The walls must be built first and
 * the old ones deleted last: the two repointing functions look pairs up without building them, and
 * they read ids from the old objects.
 */
#include "model/walls/old/WallConversion.h"

#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "model/contacts/Contact.h"
#include "model/walls/faceted/FlatWall.h"
#include "model/walls/old/OldWall.h"
#include "model/walls/old/WallConversionOf.h"

namespace {

const ModelGeneralMessage DifferentWallIds("Warning ! different ID number specified for %1 walls");

using Conversion = WallConversionOf<Dim3>;

// An element pointer leads into the old wall's own surface, so its counterpart is found by id in
// the new one; a null element or another kind gives null.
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

void ReportRenumberedWalls(Console &console, int32_t renumbered) {
    if (renumbered != 0)
        console.WriteWarningLine(
            FormatMessageArgs(DifferentWallIds.Text(), IntToString(renumbered).Text()).Text());
}

void BuildWallConversion() { Conversion::Build(); }

void RepointOldWallContacts() {
    for (Contact *c = ContactList::Instance().First(); c != nullptr; c = ContactList::Next(c)) {
        // By the end itself: a contact of an ordinary wall may carry the same kind byte, and one that
        // names an old wall by its own kind would be left pointing at a deleted wall.
        if (c->End2() == nullptr || c->End2()->Kind() != OldWallKind)
            continue;
        auto *w = static_cast<FlatWall *>(Conversion::NewWallFor(c->End2()->id));
        if (w == nullptr)
            continue;
        // The element goes over along with the end, or the contact would keep a pointer into the
        // old surface.
        c->SetWallElement(c->Rare().wallElementKind,
                          ElementLike(w->surface, c->Rare().wallElementKind, c->Rare().wallElement));
        c->End2() = w;
    }
}

void RepointOldWallCells() { Conversion::RepointCells(); }

Wall *ConvertedWall(const OldWall *oldWall) { return Conversion::Converted(oldWall); }

// Build returns at once while its count is not zero, so without this a later restore would convert
// nothing.
void ResetWallConversion() { Conversion::Reset(); }
