// The model's section of the save file: what ModelModule writes, reads and re-links, in a fixed
// order with gates on the identity of the file being read.

#include "durv/runtime/UserObjectList.h"
#include "kernel/app/SaveHeader.h"
#include "kernel/app/UserCode.h"
#include "kernel/core/List.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "kernel/process/Par.h"
#include "model/balls/BallList.h"
#include "model/contacts/Contact.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelModule.h"
#include "model/space/CellSpace.h"
#include "model/thermal/ThermalModel.h"
#include "model/walls/WallList.h"

namespace {

const ModelErrorMessage ThermalDataText("Thermal model data cannot be read");

// A list whose objects come with a later part of the model: it saves as an empty list, and a file
// that holds any of its objects stops the restore with the unknown-type error.
class PendingList : public List {
public:
    explicit PendingList(const char *name) : List(name) {}
    ListNode *CreateNode(std::int32_t) override { return nullptr; }
};

PendingList &OldWallList() {
    static PendingList list("Old Wall List");
    return list;
}
PendingList &MeasureList() {
    static PendingList list("Measure List");
    return list;
}
PendingList &GroupList() {
    static PendingList list("Group List");
    return list;
}
PendingList &ClumpList() {
    static PendingList list("Clump List");
    return list;
}

// The largest id, the extra-value count and the list, as the ball, old-wall, wall and clump lists
// save themselves.
void SaveIdList(List &list, File &stream) {
    stream.WriteI32(0);
    stream.WriteI32(0);
    list.Save(stream);
}

void RestoreIdList(List &list, File &stream, bool withExtraCount) {
    stream.ReadI32();
    if (withExtraCount)
        stream.ReadI32();
    list.Restore(stream);
}

bool UserObjectsRelinked(std::int32_t v, std::int32_t b) {
    return (v == 300 && b > 176) || (v > 300 && b > 184);
}

} // namespace

void ModelModule::Save(File &stream) {
    BallList::Instance().SaveSection(stream);
    SaveIdList(OldWallList(), stream);
    WallList::Instance().SaveSection(stream);
    ContactList::Instance().Save(stream);
    MeasureList().Save(stream);
    stream.WriteI32(0); // the measurement spheres' largest id
    GroupList().Save(stream);
    SaveIdList(ClumpList(), stream);
    CellSpace::Instance().Save(stream);
    ModelState::Instance().Save(stream);
    Par::Save(stream);
    UserObjectList::Instance().SaveSection(stream);
    UserCode::Save(stream);
    // No command makes a thermal model yet; its record comes with that command.
    stream.WriteU8(0);
}

void ModelModule::Restore(File &stream) {
    const std::int32_t b = RestoredBuild();
    BallList::Instance().RestoreSection(stream);
    RestoreIdList(OldWallList(), stream, true);
    WallList::Instance().RestoreSection(stream);
    ContactList::Instance().Restore(stream);
    MeasureList().Restore(stream);
    stream.ReadI32();
    GroupList().Restore(stream);
    RestoreIdList(ClumpList(), stream, true);
    CellSpace::Instance().Restore(stream);
    ModelState::Instance().Restore(stream);
    Par::Restore(stream);
    if (b > 155)
        UserObjectList::Instance().RestoreSection(stream);
    if (b > 139 && b != 155)
        UserCode::Restore(stream);
    if (b > 139 && stream.ReadU8() == 1)
        throw TVRExcept(ThermalDataText.Text());
}

void ModelModule::Relink() {
    BallList::Instance().RelinkAll();
    WallList::Instance().RelinkAll();
    ContactList::Instance().RelinkAll();
    CheckRestoredContactEnds();
    CellSpace::Instance().ResolveIds();
    ModelState::Instance().Relink();
    if (UserObjectsRelinked(RestoredVersion(), RestoredBuild())) {
        UserObjectList::Instance().RelinkAll();
        UserCode::Relink();
    }
}
