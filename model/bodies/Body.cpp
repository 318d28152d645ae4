/*
 * Implements the parts common to all bodies: who owns the hot record, the rare block made on
 * demand, and the chain of contacts. Copying, saving, restoring and relinking are handed to
 * BodyRecordOf for Dim3, and cell listing to the cell space.
 */
#include "model/bodies/Body.h"

#include "kernel/system/ModelMemory.h"
#include "model/bodies/BodyRecord.h"
#include "model/contacts/ContactChain.h"
#include "model/dimension/Dim3.h"
#include "model/partition/BallImage.h"
#include "model/space/CellSpace.h"

#include <cstdint>

Body::Body() : hot_(new BallHotRecord), ownsHot_(true) {}

// The derived class must set hot_ before any accessor is used, since they dereference it
// unchecked.
Body::Body(RecordFromStore) : hot_(nullptr), ownsHot_(false) {}

Body::~Body() {
    DeleteBallImage(image);
    delete rare;
    if (ownsHot_)
        delete hot_;
}

const BodyRare &Body::NoRare() { return NoBodyRare(); }

BodyRare &Body::MakeRare() { return MakeBodyRare(rare); }

void Body::DropRareIfUnused() { DropBodyRareIfUnused(rare); }

void Body::ResizeExtras(int32_t n) { ResizeBodyExtras(rare, n); }

void Body::CopyRareFields(const Body &other) { CopyBodyRare(rare, other.rare); }

void *Body::operator new(std::size_t size) { return ModelAlloc(size); }

void Body::operator delete(void *block) { ModelFree(block); }

bool Body::InCell(int32_t cell) const { return CellSpace::Instance().Holds(cell, this); }

void Body::AddToCell(int32_t cell) { CellSpace::Instance().AddEntry(cell, this); }

void Body::Copy(const Body &other) { BodyRecordOf<Dim3>::Copy(*this, other); }

// A contact's next link depends on which body's chain is walked, so only this body's chain
// changes. Removing B from A, B, C makes A's link point to C; a contact not in the chain changes
// nothing.
void Body::UnlinkContact(Contact *contact) {
    if (contacts == contact) {
        contacts = NextInChain(contact, this);
        return;
    }
    for (Contact *q = contacts; q != nullptr; q = NextInChain(q, this)) {
        Contact *&link = NextLinkInChain(q, this);
        if (link == contact) {
            link = NextInChain(contact, this);
            return;
        }
    }
}

void Body::Save(File &stream) { BodyRecordOf<Dim3>::Save(*this, stream); }

void Body::Restore(File &stream) { BodyRecordOf<Dim3>::Restore(*this, stream); }

void Body::Relink() { BodyRecordOf<Dim3>::Relink(*this); }
