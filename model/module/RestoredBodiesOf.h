#pragma once

#include "kernel/app/SaveHeader.h"
#include "model/balls/BallList.h"
#include "model/walls/WallList.h"
#include "model/walls/old/OldWallList.h"
#include "model/walls/old/WallConversionOf.h"

#include <vector>

// The bodies of the dimension D that can end a contact read from the file: the balls, the old walls
// and, unless the old walls turn into walls of the dimension's type (which share their contact chains
// until the contacts follow), the walls.
template <class D> std::vector<const typename D::Body *> RestoredBodiesOf() {
    using BallList = typename D::BallList;
    using OldWallList = typename D::OldWallList;
    using WallList = typename D::WallList;
    std::vector<const typename D::Body *> bodies;
    for (const auto *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball))
        bodies.push_back(ball);
    for (const auto *wall = OldWallList::Instance().First(); wall != nullptr; wall = OldWallList::Next(wall))
        bodies.push_back(wall);
    if (RestoredBuild() > LastOldWallBuild)
        for (const auto *wall = WallList::Instance().First(); wall != nullptr; wall = WallList::Next(wall))
            bodies.push_back(wall);
    return bodies;
}
