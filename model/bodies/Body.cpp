#include "model/bodies/Body.h"

#include "kernel/file/File.h"
#include "kernel/system/ModelMemory.h"
#include "model/contacts/ContactChain.h"
#include "model/groups/BallGroup.h"
#include "model/module/ModelServices.h"
#include "model/module/VectorFile.h"
#include "model/partition/BallImage.h"
#include "model/space/CellSpace.h"

#include <bit>
#include <cstdint>

namespace {

// A pointer field that holds a saved list index until the relink.
template <class T> T *IndexAsPointer(int32_t index) {
    return reinterpret_cast<T *>(static_cast<uintptr_t>(static_cast<uint32_t>(index)));
}

template <class T> uint32_t PointerAsIndex(T *field) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(field));
}

} // namespace

Body::Body() = default;

Body::~Body() {
    DeleteBallImage(image);
    delete rare;
}

void *BodyRare::operator new(std::size_t size) { return ModelAlloc(size); }

void BodyRare::operator delete(void *block) { ModelFree(block); }

bool BodyRare::Unused() const {
    const auto zero = [](double value) { return std::bit_cast<uint64_t>(value) == 0; };
    return zero(shearModulus) && zero(poisson) && group == nullptr && durvValue.AsConstructed() &&
           extras.Count() == 0;
}

const BodyRare &Body::NoRare() {
    static const BodyRare none;
    return none;
}

BodyRare &Body::MakeRare() {
    if (rare == nullptr)
        rare = new BodyRare;
    return *rare;
}

void Body::DropRareIfUnused() {
    if (rare != nullptr && rare->Unused()) {
        delete rare;
        rare = nullptr;
    }
}

void Body::ResizeExtras(int32_t n) {
    if (n != 0 || rare != nullptr)
        MakeRare().extras.Resize(n);
}

void Body::CopyRareFields(const Body &other) {
    if (rare == nullptr && other.rare == nullptr)
        return;
    const BodyRare &from = other.Rare();
    BodyRare &to = MakeRare();
    to.shearModulus = from.shearModulus;
    to.poisson = from.poisson;
    to.group = from.group;
    to.durvValue.Assign(from.durvValue);
}

void *Body::operator new(std::size_t size) { return ModelAlloc(size); }

void Body::operator delete(void *block) { ModelFree(block); }

bool Body::InCell(int32_t cell) const { return CellSpace::Instance().Holds(cell, this); }

void Body::AddToCell(int32_t cell) { CellSpace::Instance().AddEntry(cell, this); }

void Body::Copy(const Body &other) {
    id = other.id;
    kind = other.kind;
    mapShift = other.mapShift;
    velocity = other.velocity;
    displacement = other.displacement;
    hertz = other.hertz;
    kn = other.kn;
    ks = other.ks;
    friction = other.friction;
    CopyRareFields(other);
    color = other.color;
    marks = other.marks;
    spin = other.spin;
}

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

void Body::Save(File &stream) {
    stream.WriteI32(id);
    stream.WriteU8(kind);
    WriteVector(stream, position);
    WriteVector(stream, mapShift);
    WriteVector(stream, velocity);
    WriteVector(stream, displacement);
    WriteVector(stream, force);
    stream.WriteU8(hertz);
    stream.WriteF64(kn);
    stream.WriteF64(ks);
    stream.WriteF64(friction);
    const BodyRare &fields = Rare();
    stream.WriteF64(fields.shearModulus);
    stream.WriteF64(fields.poisson);
    WriteVector(stream, stiffnessSum);
    stream.WriteI32(ContactListIndex(contacts));
    stream.WriteI32(GroupIndex(fields.group));
    stream.WriteU8(image != nullptr ? 1 : 0);
    if (image != nullptr)
        image->Save(stream);
    fields.durvValue.Save(stream);
    stream.WriteU8(color);
    fields.extras.Save(stream);
    WriteVector(stream, moment);
    WriteVector(stream, spin);
    WriteVector(stream, rotStiffnessSum);
}

void Body::Restore(File &stream) {
    id = stream.ReadI32();
    kind = stream.ReadU8();
    position = ReadVector(stream);
    mapShift = ReadVector(stream);
    velocity = ReadVector(stream);
    if (RestoredFileBuild() > 33)
        displacement = ReadVector(stream);
    force = ReadVector(stream);
    hertz = stream.ReadU8();
    kn = stream.ReadF64();
    ks = stream.ReadF64();
    friction = stream.ReadF64();
    BodyRare &fields = MakeRare();
    fields.shearModulus = stream.ReadF64();
    fields.poisson = stream.ReadF64();
    stiffnessSum = ReadVector(stream);
    contacts = IndexAsPointer<Contact>(stream.ReadI32());
    fields.group = IndexAsPointer<BallGroup>(stream.ReadI32());
    DeleteBallImage(image);
    image = nullptr;
    if (stream.ReadU8() == 1)
        image = BallImage::Restore(*this, stream);
    fields.durvValue.Restore(stream);
    color = stream.ReadU8();
    fields.extras.Restore(stream);
    moment = ReadVector(stream);
    spin = ReadVector(stream);
    rotStiffnessSum = ReadVector(stream);
    DropRareIfUnused();
}

void Body::Relink() {
    contacts = ContactListAt(PointerAsIndex(contacts));
    if (rare != nullptr)
        rare->group = GroupAt(PointerAsIndex(rare->group));
    if (image != nullptr)
        image->ResolveRemote();
    if (rare != nullptr) {
        rare->durvValue.Remap();
        rare->extras.RemapAll();
    }
}
