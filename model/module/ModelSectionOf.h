#pragma once

// The model's section of the save file, written once for both programs: the lists in a fixed order
// with gates on the identity of the file being read.

#include "durv/runtime/UserObjectList.h"
#include "kernel/app/SaveHeader.h"
#include "kernel/app/UserCode.h"
#include "kernel/file/File.h"
#include "model/clumps/ClumpListOf.h"
#include "model/cycle/ModelState.h"
#include "model/groups/BallGroup.h"
#include "model/measures/MeasureListOf.h"
#include "model/partition/Par.h"
#include "model/space/CellSpace.h"
#include "model/thermal/ThermalModel.h"
#include "model/walls/old/OldWallList.h"

#include <cstdint>

template <class D> void SaveModelSection(File &stream) {
    D::BallList::Instance().SaveSection(stream);
    D::OldWallList::Instance().SaveSection(stream);
    D::WallList::Instance().SaveSection(stream);
    D::ContactList::Instance().Save(stream);
    MeasureListOf<D>::Instance().SaveSection(stream);
    GroupList::Instance().Save(stream);
    ClumpListOf<D>::Instance().SaveSection(stream);
    CellSpaceOf<D>::Instance().Save(stream);
    ModelState::Instance().Save(stream, BrickSectionOf<D>());
    Par::Save(stream);
    UserObjectList::Instance().SaveSection(stream);
    UserCode::Save(stream);
    SaveThermalSection(stream);
}

template <class D> void RestoreModelSection(File &stream) {
    const std::int32_t b = RestoredBuild();
    D::BallList::Instance().RestoreSection(stream);
    D::OldWallList::Instance().RestoreSection(stream);
    D::WallList::Instance().RestoreSection(stream);
    D::ContactList::Instance().Restore(stream);
    MeasureListOf<D>::Instance().RestoreSection(stream);
    GroupList::Instance().Restore(stream);
    ClumpListOf<D>::Instance().RestoreSection(stream);
    CellSpaceOf<D>::Instance().Restore(stream);
    ModelState::Instance().Restore(stream, BrickSectionOf<D>());
    Par::Restore(stream);
    if (b > 155)
        UserObjectList::Instance().RestoreSection(stream);
    if (b > 139 && b != 155)
        UserCode::Restore(stream);
    if (b > 139)
        RestoreThermalSection(stream);
}

// Whether the file's user objects and user code are re-linked after a restore.
inline bool UserObjectsRelinked(std::int32_t v, std::int32_t b) {
    return (v == 300 && b > 176) || (v > 300 && b > 184);
}

// The re-link both programs end with: the model state, the user objects and code, the thermal model.
template <class D> void RelinkModelTail() {
    ModelState::Instance().Relink(BrickSectionOf<D>());
    if (UserObjectsRelinked(RestoredVersion(), RestoredBuild())) {
        UserObjectList::Instance().RelinkAll();
        UserCode::Relink();
    }
    if (ThermalModel *thermal = CurrentThermalModel())
        thermal->Relink();
}
