#include "model/space/CellSpace.h"

#include "model/balls/Ball.h"
#include "model/module/ModelServices.h"
#include "model/space/CellSpaceMembers.h"
#include "model/walls/Wall.h"
#include "model/walls/WallList.h"
#include "model/walls/old/OldWall.h"

namespace {

const ModelErrorMessage UnknownCellObject("Not specified Type of General Object in cell space");

} // namespace

// Beside the balls, grn3d lists old walls and walls.
template <> struct CellSpaceSteps<Dim3> {
    // The box widened by the old walls', then the walls' boxes.
    static void WidenByWalls(Vector3D &low, Vector3D &high) {
        Vector3D oldLow;
        Vector3D oldHigh;
        OldWallsExtent(oldLow, oldHigh);
        Vector3D wallLow;
        Vector3D wallHigh;
        WallsExtent(wallLow, wallHigh);
        low = Vector3D::Min(Vector3D::Min(low, oldLow), wallLow);
        high = Vector3D::Max(Vector3D::Max(high, oldHigh), wallHigh);
    }

    static void ListWalls() {
        for (OldWall *wall = OldWallList::Instance().First(); wall != nullptr;
             wall = OldWallList::Next(wall)) {
            wall->MapToCells();
            wall->DetectContacts();
        }
        for (Wall *wall = WallList::Instance().First(); wall != nullptr; wall = WallList::Next(wall)) {
            wall->MapToCells();
            wall->DetectContacts();
        }
    }

    // The body of a restored entry, by its kind's list; null when the index is out of range.
    static Body *SavedBody(int32_t index, uint8_t kind) {
        switch (kind) {
        case BallKind:
            return static_cast<Ball *>(BallList::Instance().At(index));
        case WallKind:
            return RestoredFileBuild() <= 154 ? OldWallAt(index) : WallAt(index);
        case OldWallKind:
            return OldWallAt(index);
        case FlatWallKind:
            return WallAt(index);
        default:
            throw TVRExcept(UnknownCellObject.Text());
        }
    }
};

template class CellSpaceOf<Dim3>;

void SubscribeCells(Listener &listener, int32_t datum) { CellSpace::Instance().Subscribe(listener, datum); }

void SubscribeCellsSecond(Listener &listener, int32_t datum) {
    CellSpace::Instance().SubscribeSecond(listener, datum);
}
