/*
 * Supplies the plane's steps to the shared cell space template: how far the walls widen the box,
 * how walls enter the cells and look for contacts, and how a restored entry finds its body again.
 * Both kinds of wall take part, the old walls first. The specialisation must stand before the
 * explicit instantiation at the end, which builds the template's members against it.
 */
#include "model2d/space/CellSpace.h"

#include "model/space/CellSpaceMembers.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/walls/OldWall.h"
#include "model2d/walls/Wall.h"
#include "model2d/walls/WallList.h"

namespace {

const ModelErrorMessage UnknownCellObject("Not specified Type of General Object in cell space");

} // namespace

// Beside the disks, grn2d lists its old walls and walls.
template <> struct CellSpaceSteps<Dim2> {
    // The box widened by the old walls', then the walls' boxes.
    static void WidenByWalls(Vector2D &low, Vector2D &high) {
        Vector2D oldLow;
        Vector2D oldHigh;
        model2d::OldWallsExtent(oldLow, oldHigh);
        Vector2D wallLow;
        Vector2D wallHigh;
        WallsExtentOf<Dim2>(wallLow, wallHigh);
        low = Vector2D::Min(Vector2D::Min(low, oldLow), wallLow);
        high = Vector2D::Max(Vector2D::Max(high, oldHigh), wallHigh);
    }

    static void ListWalls() {
        using model2d::OldWallList;
        using model2d::WallList;
        for (model2d::OldWall *wall = OldWallList::Instance().First(); wall != nullptr;
             wall = OldWallList::Next(wall)) {
            // Each wall is entered in the cells before its contacts are sought.
            wall->MapToCells();
            wall->DetectContacts();
        }
        for (model2d::Wall *wall = WallList::Instance().First(); wall != nullptr;
             wall = WallList::Next(wall)) {
            wall->MapToCells();
            wall->DetectContacts();
        }
    }

    // The body of a restored entry, by its kind's list; null when the index is out of range.
    static model2d::Body *SavedBody(int32_t index, uint8_t kind) {
        switch (kind) {
        case BallKind:
            return static_cast<model2d::Ball *>(model2d::BallList::Instance().At(index));
        case WallKind:
            // The same kind means different lists by file: index 3 from build 154 is the fourth
            // place of neither list by itself, but is looked up among the old walls, while from
            // build 155 on it is looked up among the walls.
            if (RestoredFileBuild() <= 154)
                return OldWallAt(index);
            return WallAt(index);
        case OldWallKind:
            return OldWallAt(index);
        case FlatWallKind:
            return WallAt(index);
        default:
            throw TVRExcept(UnknownCellObject.Text());
        }
    }

    static model2d::OldWall *OldWallAt(int32_t index) {
        return static_cast<model2d::OldWall *>(model2d::OldWallList::Instance().At(index));
    }

    static model2d::Wall *WallAt(int32_t index) {
        return static_cast<model2d::Wall *>(model2d::WallList::Instance().At(index));
    }
};

// The header declares this instantiation extern, so other units link to the one made here.
template class CellSpaceOf<Dim2>;
