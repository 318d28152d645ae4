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
#include "model/clumps/ClumpList.h"
#include "model/contacts/Contact.h"
#include "model/cycle/ModelState.h"
#include "model/groups/BallGroup.h"
#include "model/measures/MeasureList.h"
#include "model/module/ModelModule.h"
#include "model/space/CellSpace.h"
#include "model/thermal/ThermalModel.h"
#include "model/walls/WallList.h"

namespace {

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

// The largest id, the extra-value count and the list, as the ball, old-wall and wall lists save
// themselves.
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
    MeasureList::Instance().SaveSection(stream);
    GroupList::Instance().Save(stream);
    ClumpList::Instance().SaveSection(stream);
    CellSpace::Instance().Save(stream);
    ModelState::Instance().Save(stream);
    Par::Save(stream);
    UserObjectList::Instance().SaveSection(stream);
    UserCode::Save(stream);
    SaveThermalSection(stream);
}

void ModelModule::Restore(File &stream) {
    const std::int32_t b = RestoredBuild();
    BallList::Instance().RestoreSection(stream);
    RestoreIdList(OldWallList(), stream, true);
    WallList::Instance().RestoreSection(stream);
    ContactList::Instance().Restore(stream);
    MeasureList::Instance().RestoreSection(stream);
    GroupList::Instance().Restore(stream);
    ClumpList::Instance().RestoreSection(stream);
    CellSpace::Instance().Restore(stream);
    ModelState::Instance().Restore(stream);
    Par::Restore(stream);
    if (b > 155)
        UserObjectList::Instance().RestoreSection(stream);
    if (b > 139 && b != 155)
        UserCode::Restore(stream);
    if (b > 139)
        RestoreThermalSection(stream);
}

void ModelModule::Relink() {
    BallList::Instance().RelinkAll();
    WallList::Instance().RelinkAll();
    ContactList::Instance().RelinkAll();
    GroupList::Instance().RelinkGroups();
    ClumpList::Instance().RelinkSection();
    CellSpace::Instance().ResolveIds();
    ModelState::Instance().Relink();
    if (UserObjectsRelinked(RestoredVersion(), RestoredBuild())) {
        UserObjectList::Instance().RelinkAll();
        UserCode::Relink();
    }
    if (ThermalModel *thermal = CurrentThermalModel())
        thermal->Relink();
}
