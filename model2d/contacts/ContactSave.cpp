/*
 * Writes a contact to a save file and rebuilds it in two stages. Save stores links to bodies,
 * contacts and wall nodes as list indices, and Restore reads the same sequence back, parking those
 * indices in the pointer members. Relink then exchanges them for real pointers, so it has to run
 * after the lists it looks in are filled and before a link is followed. Bond, user model and
 * thermal pipe are optional items, each preceded by a flag byte. The file's version and build
 * decide which later additions are read.
 */
#include "kernel/core/Message.h"
#include "kernel/file/File.h"
#include "lawbase/ContactModel.h"
#include "lawbase/PropBlock.h"
#include "model/contacts/RestoredContactChecks.h"
#include "model/contacts/contactmodels/ContactModelUse.h"
#include "model/contacts/contactmodels/DefaultContactModel.h"
#include "model/module/ModelServices.h"
#include "model/module/SavedIndex.h"
#include "model/module/VectorFile.h"
#include "model/thermal/ThermalPipe.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ParallelBond.h"
#include "model2d/walls/LineWall.h"
#include "model2d/walls/OldWall.h"
#include "model2d/walls/Wall.h"
#include "model2d/walls/WallList.h"

// The contact's record in a save file, and its links after a restore.

namespace model2d {

namespace {

const ModelErrorMessage CorruptData("Corrupt data structure");

// Places in a list count from 1, which leaves 0 free to stand for a null link.
int32_t IndexOf(ListNode *node) { return node != nullptr ? node->Index() : 0; }

// Up to build 154 the walls of the old-wall list were saved with the kind of a wall.
Body *BodyFromList(uint8_t kind, uint32_t index) {
    switch (kind) {
    case BallKind:
        return static_cast<Ball *>(BallList::Instance().At(index));
    case WallKind:
        if (RestoredFileBuild() <= 154)
            return static_cast<OldWall *>(OldWallList::Instance().At(index));
        return static_cast<Wall *>(WallList::Instance().At(index));
    case OldWallKind:
        return static_cast<OldWall *>(OldWallList::Instance().At(index));
    case FlatWallKind:
    case 255:
        return static_cast<Wall *>(WallList::Instance().At(index));
    // An unknown kind gives null, so the contact comes back without an end2.
    default:
        return nullptr;
    }
}

// A 16-bit number, low byte first.
void WriteU16(File &stream, uint16_t value) {
    stream.WriteU8(value & 0xff);
    stream.WriteU8(value >> 8);
}

uint16_t ReadU16(File &stream) {
    // The low byte is read in its own statement because C++ leaves the order of the operands of |
    // open. Bytes 0x34 then 0x12 give 0x1234.
    const uint16_t low = stream.ReadU8();
    return static_cast<uint16_t>(low | stream.ReadU8() << 8);
}

} // namespace

// The order of the writes is the file format: a change here needs the same change in Restore, and
// a build test there if older files are still to load.
void Contact::Save(File &stream) {
    stream.WriteI32(IndexOf(end1));
    stream.WriteI32(IndexOf(end2));
    // A contact whose end2 is unset still saves the kind it remembers.
    stream.WriteU8(end2 != nullptr ? end2->Kind() : end2Kind);
    stream.WriteI32(IndexOf(nextAtEnd1));
    stream.WriteI32(IndexOf(nextAtEnd2));
    const ParallelBond *bond = GetParallelBond();
    stream.WriteU8(bond != nullptr ? 1 : 0);
    if (bond != nullptr)
        bond->Save(stream);
    ContactModel *userModel = GetUserModel();
    stream.WriteU8(userModel != nullptr ? 1 : 0);
    if (userModel != nullptr)
        SaveModelBlock(stream, *userModel);
    const ContactRare &fields = Rare();
    stream.WriteU32(static_cast<uint32_t>(lawKind));
    WriteVector(stream, point);
    // Restore lists the same eight values in the same order; nothing in the file labels them.
    for (double value : {normalForce, kn, ks, fields.hertzNormalCoeff, fields.hertzShearCoeff, friction,
                         fields.n_bond, fields.s_bond})
        stream.WriteF64(value);
    fields.durvValue.Save(stream);
    WriteVector(stream, normal);
    stream.WriteF64(frictionWork);
    stream.WriteI32(fields.jointSet);
    stream.WriteU8(bonded);
    stream.WriteU8(broken);
    stream.WriteU8(skip);
    fields.extras.Save(stream);
    stream.WriteF64(shearForce);
    // The nodes of a line wall's segments, by their place in the wall's list.
    WriteU16(stream, SegmentIndex(segment));
    stream.WriteI32(featureKind);
    WriteU16(stream, SegmentIndex(segment2));
    stream.WriteF64(NormalDampingRatio());
    stream.WriteF64(ShearDampingRatio());
    stream.WriteU8(normalNoTension);
    stream.WriteF64(normalDampingCoeff);
    stream.WriteF64(shearDampingCoeff);
    stream.WriteI32(dampingMode);
    SaveDefaultModelRecord(stream, defaultModel.Get());
    stream.WriteU8(fields.thermalPipe != nullptr ? 1 : 0);
    if (fields.thermalPipe != nullptr)
        fields.thermalPipe->Save(stream);
}

// Until Relink has run, the ends, the chain links and the segment nodes hold indices in pointer
// form and must not be dereferenced.
void Contact::Restore(File &stream) {
    const int32_t version = RestoredFileVersion();
    const int32_t build = RestoredFileBuild();
    end1 = IndexAsPointer<Body>(stream.ReadI32());
    end2 = IndexAsPointer<Body>(stream.ReadI32());
    end2Kind = stream.ReadU8();
    nextAtEnd1 = IndexAsPointer<Contact>(stream.ReadI32());
    nextAtEnd2 = IndexAsPointer<Contact>(stream.ReadI32());
    RestoreBondItem(stream);
    RestoreModelItem(stream);
    // The rare fields need a record to be read into, even if the file holds only defaults for
    // them; the last call of this method drops the record again when it is unused.
    ContactRare &fields = MakeRare();
    lawKind = static_cast<int32_t>(stream.ReadU32());
    point = ReadVector2D(stream);
    for (double *value : {&normalForce, &kn, &ks, &fields.hertzNormalCoeff, &fields.hertzShearCoeff,
                          &friction, &fields.n_bond, &fields.s_bond})
        *value = stream.ReadF64();
    fields.durvValue.Restore(stream);
    normal = ReadVector2D(stream);
    frictionWork = stream.ReadF64();
    fields.jointSet = stream.ReadI32();
    bonded = stream.ReadU8();
    broken = stream.ReadU8();
    skip = stream.ReadU8();
    fields.extras.Restore(stream);
    shearForce = stream.ReadF64();
    segment = IndexAsPointer<WallNode>(ReadU16(stream));
    featureKind = stream.ReadI32();
    segment2 = IndexAsPointer<WallNode>(ReadU16(stream));
    const double normalRatio = stream.ReadF64();
    SetDampingRatios(normalRatio, stream.ReadF64());
    // Builds up to 135 have no such byte in the file. Reading one would shift what follows, so the
    // member keeps its present value.
    if (build > 135)
        normalNoTension = stream.ReadU8();
    normalDampingCoeff = stream.ReadF64();
    shearDampingCoeff = stream.ReadF64();
    // The threshold depends on the version: build 180 has the damping mode in version 300 but not
    // in a later version, where it starts at build 183. Versions below 300 do not have it.
    if ((version == 300 && build > 174) || (version > 300 && build > 182))
        dampingMode = stream.ReadI32();
    // ModelSource takes stiffnesses, friction, strengths and bond values from the contact, so this
    // has to follow their reading.
    defaultModel.Reset(RestoreDefaultModelRecord(stream, ModelSource()));
    RestorePipeItem(stream, build > 139);
    DropRareIfUnused();
}

// An existing bond is reused and overwritten, and a flag other than 1 deletes it. A new one is
// made with no owner and in restoring mode, so no creation callbacks or notifier run; that is why
// it is attached by hand.
void Contact::RestoreBondItem(File &stream) {
    if (stream.ReadU8() != 1) {
        DeleteParallelBond();
        return;
    }
    if (GetParallelBond() == nullptr)
        AttachParallelBond(new ParallelBond(nullptr, true));
    GetParallelBond()->Restore(stream);
}

void Contact::RestoreModelItem(File &stream) {
    delete GetUserModel();
    // Cleared before the read, so the contact does not point at the deleted model while
    // RestoreModelBlock runs.
    AttachUserModel(nullptr);
    if (stream.ReadU8() == 1)
        AttachUserModel(RestoreModelBlock(stream));
}

// Files before the pipe was saved drop the pipe the contact was made with.
void Contact::RestorePipeItem(File &stream, bool saved) {
    // A reference to the member itself, so the assignments below change the contact's own pointer.
    ThermalPipe *&pipe = MakeRare().thermalPipe;
    // The test of saved comes first: for an older file no flag byte may be consumed.
    if (saved && stream.ReadU8() == 1) {
        if (pipe == nullptr)
            pipe = new ThermalPipe;
        pipe->Restore(stream);
        return;
    }
    delete pipe;
    pipe = nullptr;
}

void Contact::Relink() {
    end1 = static_cast<Ball *>(BallList::Instance().At(PointerAsIndex(end1)));
    // end2 has to be resolved before the segments, since their nodes are looked up in that body.
    end2 = BodyFromList(end2Kind, PointerAsIndex(end2));
    segment = SegmentNode(end2, PointerAsIndex(segment));
    segment2 = SegmentNode(end2, PointerAsIndex(segment2));
    ContactList &list = ContactList::Instance();
    nextAtEnd1 = static_cast<Contact *>(list.At(PointerAsIndex(nextAtEnd1)));
    nextAtEnd2 = static_cast<Contact *>(list.At(PointerAsIndex(nextAtEnd2)));
    // The bond's saved contact index is its owner's: a damaged file's must not hand the bond to
    // another contact, which would break or free it behind its owner's back.
    if (ParallelBond *bond = GetParallelBond())
        bond->contact = this;
    // The property block takes its radii from the end bodies, so the model can be remapped only
    // once the ends are real pointers.
    if (ContactModel *userModel = GetUserModel()) {
        UpdateProperties();
        PropBlock block;
        FillPropBlock(block);
        userModel->remap(block);
    }
    if (rare != nullptr) {
        rare->durvValue.Remap();
        rare->extras.RemapAll();
    }
    // Kind 255 is changed only after end2 has been looked up. In a file of build 154 or earlier
    // WallKind leads to the old-wall list, while 255 leads to the wall list.
    if (end2Kind == 255)
        end2Kind = WallKind;
    // Refreshed last because the source reads the Hertz material from the relinked ends.
    if (defaultModel.Get() != nullptr)
        defaultModel.Refresh(RefreshSource());
}

void CheckRestoredContactEnds() { CheckRestoredContactEndsOf(ContactList::Instance(), CorruptData.Text()); }

// A contact's place is its place in the list.
void CheckRestoredContactChains(const std::vector<const Body *> &ends) {
    ContactList &list = ContactList::Instance();
    // Renumbering makes Index() agree with the list order, so Index() - 1 runs from 0 to places -
    // 1.
    list.NumberItems();
    const auto places = static_cast<std::size_t>(list.Count());
    CheckRestoredContactChainsOf<Contact>(
        ends, places, [&](const Contact *contact) { return static_cast<std::size_t>(contact->Index() - 1); },
        [](std::size_t) { return true; }, CorruptData.Text());
}

} // namespace model2d
