#pragma once

#include "model/bodies/LiveObjects.h"
#include "model/bodies/ModelKind.h"

#include <cstdint>

// A wall record holds its temperature from files of version 3.00 and build 169, or a later version
// and build 172, on (V the file's version times 100, B its build).
inline bool WallTemperatureSaved(int32_t v, int32_t b) {
    return (v == 300 && b > 168) || (v > 300 && b > 171);
}

// The start of a wall of either dimension (D::Wall): a wall with an id is appended to the wall list,
// one built with the registration flag is a prototype of its type.
template <class D> void StartWall(typename D::Wall &wall, uint32_t wallId, bool registration) {
    if (registration)
        D::WallPrototypes::Add(wall);
    wall.id = static_cast<int32_t>(wallId);
    wall.SetKind(WallKind);
    wall.hertz = 0;
    wall.ResizeExtras(D::WallList::Instance().extraCount);
    if (wallId != 0)
        D::WallList::Instance().Append(&wall);
    AddLiveObject(WallKind, &wall);
}
