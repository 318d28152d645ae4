/*
 * Implements what disks and walls share: storage in the model heap, entries in the cell grid, the
 * contact chain and the range test. Copying, saving, restoring and relinking go to the record
 * template, which has access to the private fields.
 */
#include "model2d/bodies/Body.h"

#include "durv/ranges/Range.h"
#include "kernel/system/ModelMemory.h"
#include "model/bodies/BodyRecord.h"
#include "model2d/Dim2.h"
#include "model2d/contacts/Contact.h"
#include "model2d/space/CellSpace.h"

namespace model2d {

Body::~Body() {
    Dim2::DeleteImage(image);
    delete rare;
}

void *Body::operator new(std::size_t size) { return ModelAlloc(size); }

void Body::operator delete(void *block) { ModelFree(block); }

void Body::Copy(const Body &other) { BodyRecordOf<Dim2>::Copy(*this, other); }

bool Body::InCell(int32_t cell) const { return CellSpace::Instance().Holds(cell, this); }

void Body::AddToCell(int32_t cell) { CellSpace::Instance().AddEntry(cell, this); }

// The walk holds the address of the pointer leading to each contact, so the head needs no special
// case. NextAt(this) follows this body's chain, not the other end's; a contact not found changes
// nothing.
void Body::UnlinkContact(Contact *contact) {
    for (Contact **link = &contacts; *link != nullptr; link = &(*link)->NextLinkAt(this)) {
        if (*link == contact) {
            *link = contact->NextAt(this);
            return;
        }
    }
}

void Body::Save(File &stream) { BodyRecordOf<Dim2>::Save(*this, stream); }

void Body::Restore(File &stream) { BodyRecordOf<Dim2>::Restore(*this, stream); }

void Body::Relink() { BodyRecordOf<Dim2>::Relink(*this); }

bool RangeAccepts(const Range *range, Body &body) {
    Vector3D position;
    body.Position(position);
    return range == nullptr || range->Contains(position, &body);
}

} // namespace model2d
