#include "model2d/module/PlaneDelete.h"

#include "model/contacts/ContactServices.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/brick/BrickModel.h"
#include "model2d/space/CellSpace.h"
#include "model2d/walls/Wall.h"
#include "model2d/walls/WallList.h"

#include <vector>

namespace model2d {

namespace {

// A periodic source goes with its images; the brick model forgets a disk of its cells.
void DeleteDisk(Ball *disk) {
    disk->DeleteImages();
    if (BrickModel *bricks = BrickModel::Current())
        bricks->BallDeleted(*disk);
    disk->Remove();
    delete disk;
}

// The disk a user names by its id: the source, not one of its periodic images.
bool DeleteDiskNamed(int32_t id) {
    for (Ball *disk = BallList::Instance().First(); disk != nullptr; disk = BallList::Next(disk))
        if (disk->id == id && !disk->IsChainedImage()) {
            DeleteDisk(disk);
            return true;
        }
    return false;
}

// The disks are chosen before any goes: each removal changes the list.
int32_t DeleteDisks(const Range *range) {
    RefuseBallDeletionInContactCallback();
    std::vector<Ball *> chosen;
    BallList &disks = BallList::Instance();
    for (Ball *disk = disks.First(); disk != nullptr; disk = BallList::Next(disk))
        if (!disk->IsChainedImage() && RangeAccepts(range, *disk))
            chosen.push_back(disk);
    for (Ball *disk : chosen)
        DeleteDisk(disk);
    NotifyBallsChanged();
    return static_cast<int32_t>(chosen.size());
}

} // namespace

const DeleteWalks &PlaneDeleteWalks() {
    static constexpr DeleteWalks walks{&DeleteDiskNamed, &DeleteDisks, &DeleteWallOf<Dim2>,
                                       [] { CellSpace::Instance().RemapAll(); },
                                       [](int32_t) { return false; }};
    return walks;
}

} // namespace model2d
