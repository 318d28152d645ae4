#pragma once

#include "durv/runtime/DurvValue.h"
#include "kernel/commands/ObjectIds.h"
#include "kernel/core/List.h"
#include "kernel/file/File.h"

#include <cstdint>

// The old walls of a dimension in file order, with the largest id and the number of extra DURV values
// of each. Its factory makes an empty old wall whatever the saved type.
template <class D> class OldWallListOf : public List {
public:
    using OldWallType = typename D::OldWall;

    static OldWallListOf &Instance() {
        static OldWallListOf list;
        return list;
    }

    OldWallListOf() : List("Old Wall List") {}
    ListNode *CreateNode(int32_t) override { return new OldWallType; }

    OldWallType *First() const { return Head()->IsNode() ? static_cast<OldWallType *>(Head()) : nullptr; }
    static OldWallType *Next(const OldWallType *wall) {
        ListNode *next = wall->Next();
        return next->IsNode() ? static_cast<OldWallType *>(next) : nullptr;
    }

    // The largest id, the extra count, then the list; all three read whatever the file's build.
    void SaveSection(File &stream) {
        stream.WriteU32(highestId);
        stream.WriteI32(extraCount);
        Save(stream);
    }

    void RestoreSection(File &stream) {
        highestId = RestoredHighestId(stream.ReadU32());
        const int32_t extras = ExtraArray::ReadCount(stream);
        // Each wall reads its own extra values (see BallListOf::RestoreSection).
        extraCount = 0;
        Restore(stream);
        extraCount = extras;
    }

    // Whether an old wall overlaps the ball (GENERATE asks them first).
    template <class BallType> bool Overlaps(BallType &ball, bool deep) const {
        for (OldWallType *wall = First(); wall != nullptr; wall = Next(wall))
            if (wall->BallOverlap(ball, deep) > 0.0)
                return true;
        return false;
    }

    // The largest id and the extra count become 0 and every old wall is destroyed.
    void Reset() {
        highestId = 0;
        extraCount = 0;
        Clear();
    }

    uint32_t highestId = 0;
    int32_t extraCount = 0;
};
