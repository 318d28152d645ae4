#include "model/bodies/Body.h"

#include "kernel/file/File.h"
#include "kernel/system/ModelMemory.h"
#include "model/contacts/ContactChain.h"
#include "model/groups/BallGroup.h"
#include "model/module/ModelServices.h"
#include "model/module/VectorFile.h"
#include "model/space/CellSpace.h"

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

Body::~Body() = default;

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
    shearModulus = other.shearModulus;
    poisson = other.poisson;
    group = other.group;
    durvValue.Assign(other.durvValue);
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
    stream.WriteF64(shearModulus);
    stream.WriteF64(poisson);
    WriteVector(stream, stiffnessSum);
    stream.WriteI32(ContactListIndex(contacts));
    stream.WriteI32(GroupIndex(group));
    stream.WriteU8(image != nullptr ? 1 : 0);
    if (image != nullptr)
        SaveBallImage(*image, stream);
    durvValue.Save(stream);
    stream.WriteU8(color);
    extras.Save(stream);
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
    shearModulus = stream.ReadF64();
    poisson = stream.ReadF64();
    stiffnessSum = ReadVector(stream);
    contacts = IndexAsPointer<Contact>(stream.ReadI32());
    group = IndexAsPointer<BallGroup>(stream.ReadI32());
    if (stream.ReadU8() == 1) {
        RestoreBallImage(image, stream);
    } else {
        DeleteBallImage(image);
        image = nullptr;
    }
    durvValue.Restore(stream);
    color = stream.ReadU8();
    extras.Restore(stream);
    moment = ReadVector(stream);
    spin = ReadVector(stream);
    rotStiffnessSum = ReadVector(stream);
}

void Body::Relink() {
    contacts = ContactListAt(PointerAsIndex(contacts));
    group = GroupAt(PointerAsIndex(group));
    if (image != nullptr)
        RelinkBallImage(*image);
    durvValue.Remap();
    extras.RemapAll();
}
