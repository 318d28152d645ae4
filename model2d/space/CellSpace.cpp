#include "model2d/space/CellSpace.h"

#include "model/space/CellSpaceMembers.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/walls/Wall.h"
#include "model2d/walls/WallList.h"

namespace {

const ModelErrorMessage UnknownCellObject("Not specified Type of General Object in cell space");

} // namespace

// Beside the disks, grn2d lists its walls.
template <> struct CellSpaceSteps<Dim2> {
    static void WidenByWalls(Vector2D &low, Vector2D &high) {
        Vector2D wallLow;
        Vector2D wallHigh;
        WallsExtentOf<Dim2>(wallLow, wallHigh);
        low = Vector2D::Min(low, wallLow);
        high = Vector2D::Max(high, wallHigh);
    }

    static void ListWalls() {
        using model2d::WallList;
        for (model2d::Wall *wall = WallList::Instance().First(); wall != nullptr; wall = WallList::Next(wall)) {
            wall->MapToCells();
            wall->DetectContacts();
        }
    }

    // The body of a restored entry, by its kind's list; null when the index is out of range. The
    // plane keeps no old walls, so an entry of one is dropped.
    static model2d::Body *SavedBody(int32_t index, uint8_t kind) {
        switch (kind) {
        case BallKind:
            return static_cast<model2d::Ball *>(model2d::BallList::Instance().At(index));
        case WallKind:
            return RestoredFileBuild() <= 154 ? nullptr : WallAt(index);
        case OldWallKind:
            return nullptr;
        case FlatWallKind:
            return WallAt(index);
        default:
            throw TVRExcept(UnknownCellObject.Text());
        }
    }

    static model2d::Wall *WallAt(int32_t index) {
        return static_cast<model2d::Wall *>(model2d::WallList::Instance().At(index));
    }
};

template class CellSpaceOf<Dim2>;
