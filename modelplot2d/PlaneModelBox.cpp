/*
 * Finds the box round the plane model by asking five extent functions for their corners and
 * folding each answer into a running minimum and maximum, then places the result at z = 0.
 */
#include "modelplot2d/PlaneModelBox.h"

#include "kernel/maths/Vector2D.h"
#include "kernel/maths/Vector3D.h"
#include "model/balls/BallList.h"
#include "model/balls/GeneralBalls.h"
#include "model/walls/WallList.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/brick/BrickModel.h"
#include "model2d/walls/OldWall.h"
#include "model2d/walls/Wall.h"
#include "model2d/walls/WallList.h"
#include "modelplot/brick/BrickExtentOf.h"

namespace {

constexpr double Far = 1e20;

// Each wall widens the box by its own; one without an end leaves it alone.
void WallsExtent(Vector2D &low, Vector2D &high) {
    // Merge passes in corners it has not set to any start value, and the walls only widen what
    // they are given, so the inverted box has to be set here.
    low = Vector2D(Far, Far);
    high = Vector2D(-Far, -Far);
    for (model2d::Wall *wall = model2d::WallList::Instance().First(); wall;
         wall = model2d::WallList::Next(wall))
        wall->Extent(low, high);
}

void Merge(Vector2D &low, Vector2D &high, void (*extent)(Vector2D &, Vector2D &)) {
    Vector2D partLow, partHigh;
    extent(partLow, partHigh);
    // The inverted start drops out at the first real part: min(1e20, -3) is -3 and max(-1e20, 5)
    // is 5. A part that is still inverted changes nothing.
    low = Vector2D::Min(low, partLow);
    high = Vector2D::Max(high, partHigh);
}

} // namespace

void PlaneModelBox(Vector3D &low, Vector3D &high) {
    Vector2D low2(Far, Far), high2(-Far, -Far);
    Merge(low2, high2, BallsExtent<Dim2>);
    Merge(low2, high2, model2d::OldWallsExtent);
    Merge(low2, high2, WallsExtent);
    Merge(low2, high2, GeneralBallsExtent<Dim2>);
    Merge(low2, high2, BrickExtentOf<Dim2>);
    low = Vector3D(low2.x, low2.y, 0.0);
    high = Vector3D(high2.x, high2.y, 0.0);
}
