#pragma once

#include "kernel/core/List.h"
#include "kernel/core/Notifier.h"
#include "kernel/core/Registry.h"
#include "kernel/maths/Vector3D.h"

#include <cstdint>

class File;
class Wall;

// Every wall, in creation order, with the highest id given so far and the number of extra DURV
// values of each wall. Its factory asks the wall-type prototypes for the saved type id.
class WallList : public List {
public:
    static WallList &Instance();

    WallList() : List("Wall List") {}
    ListNode *CreateNode(int32_t typeId) override;

    Wall *First() const;
    static Wall *Next(const Wall *wall);

    // Sets the extra count and resizes the extra array of every wall.
    void SetExtraCount(int32_t n);
    // The highest id, the extra count, then the list.
    void SaveSection(File &stream);
    void RestoreSection(File &stream);

    uint32_t highestId = 0;
    int32_t extraCount = 0;
};

// One prototype of each wall type, in registration order: the order of the WALL command's types.
class WallPrototypes {
public:
    static uint32_t Count();
    static Wall *At(uint32_t index);
    static void Add(Wall &prototype);
    // The first prototype whose type id is the one given; null when none has it.
    static Wall *ForTypeId(int32_t typeId);

private:
    static Registry &Entries();
};

// Builds the prototype of every wall type once, in the order of the WALL command's types.
void RegisterWallTypes();

// The first wall in list order with the id, or null.
Wall *FindWall(int32_t id);
// The box of the walls kept in the cell space; (1e20, ...) and (-1e20, ...) when none adds to it.
void WallsExtent(Vector3D &low, Vector3D &high);
// The highest id and the extra count become 0 and every wall is destroyed ("new", restore).
void ClearWallList();
// The motion of every wall in one sub-step: re-map when moved far enough, boundary work, and the
// force and moment sums cleared.
void MoveWalls();

void NotifyWallsChanged();
void NotifyWallVelocities();
void NotifyWallProperties();
void SubscribeWallsChanged(Listener &listener, int32_t datum);
void SubscribeWallVelocities(Listener &listener, int32_t datum);
