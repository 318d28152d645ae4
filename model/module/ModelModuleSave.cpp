// The three-dimensional model's re-link after a restore, with the conversion of the old walls of
// early files (the section itself is ModelSectionOf.h).

#include "model/module/ModelModuleSave.h"

#include "kernel/app/SaveHeader.h"
#include "kernel/console/Console.h"
#include "kernel/core/List.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/clumps/ClumpList.h"
#include "model/contacts/Contact.h"
#include "model/cycle/ModelState.h"
#include "model/groups/BallGroup.h"
#include "model/measures/MeasureList.h"
#include "model/module/ModelSectionOf.h"
#include "model/module/RestoredBodiesOf.h"
#include "model/partition/Par.h"
#include "model/space/CellSpace.h"
#include "model/thermal/ThermalModel.h"
#include "model/walls/Wall.h"
#include "model/walls/WallList.h"
#include "model/walls/old/OldWall.h"
#include "model/walls/old/WallConversion.h"
#include "model/walls/old/WallConversionOf.h"

namespace {

void RelinkFirst(List &list, std::int32_t count) {
    ListNode *node = list.Head();
    for (std::int32_t i = 0; i < count && node->IsNode(); ++i, node = node->Next())
        node->Relink();
}

} // namespace

void SaveSpaceModel(File &stream) { SaveModelSection<Dim3>(stream); }

void RestoreSpaceModel(File &stream) { RestoreModelSection<Dim3>(stream); }

void RelinkSpaceModel() {
    // A reference met on the way may convert the old walls early: their surfaces must be linked by
    // then, and the flat walls made from them are linked already.
    OldWallList::Instance().RelinkAll();
    const std::int32_t fileWalls = WallList::Instance().Count();
    BallList::Instance().RelinkAll();
    GeneralBallList::Instance().RelinkAll();
    RelinkFirst(WallList::Instance(), fileWalls);
    ContactList::Instance().RelinkAll();
    CheckRestoredContactEnds();
    CheckRestoredContactChains(RestoredBodiesOf<Dim3>());
    CheckRestoredImageChains();
    GroupList::Instance().RelinkGroups();
    ClumpList::Instance().RelinkSection();
    CellSpace::Instance().ResolveIds();
    RelinkModelTail<Dim3>();
    if (RestoredBuild() <= LastOldWallBuild) {
        BuildWallConversion();
        RepointOldWallContacts();
        RepointOldWallCells();
    }
}

void AfterSpaceModelRestore(Console &console) { WallConversionOf<Dim3>::AfterRestore(console); }
