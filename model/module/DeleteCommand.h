#pragma once

#include "model/walls/WallList.h"

#include <cstdint>

class Command;
class Console;
class Range;

// What DELETE does to one dimension's balls, walls and clumps.
struct DeleteWalks {
    // Deletes the ball a user names by the id (a primary ball, with its images); false when there is
    // none.
    bool (*ball)(int32_t id);
    // Deletes the balls in the range, refused inside a contact callback, and tells the listeners;
    // answers how many.
    int32_t (*balls)(const Range *range);
    // Deletes the wall with the id; false when there is none.
    bool (*wall)(int32_t id);
    // Maps every body into the cells again once walls went.
    void (*remapCells)();
    // Deletes the clump with the id; false when there is none.
    bool (*clump)(int32_t id);
};

// "delete": "balls" [id] (the balls in the range, or the one ball with the id, which ends the
// line), "walls" ids or pairs "a to b" (to the end of the line), "histories" and "clump" id.
void DeleteCommand(Command &command, Console &console, const Range *range, const DeleteWalks &walks);

// The walks of grn3d's balls, walls and clumps.
const DeleteWalks &SpaceDeleteWalks();

// Deletes the wall of dimension D with the id; false when there is none.
template <class D> bool DeleteWallOf(int32_t id) {
    typename D::Wall *wall = FindWallOf<D>(id);
    if (wall == nullptr)
        return false;
    wall->Remove();
    delete wall;
    return true;
}
