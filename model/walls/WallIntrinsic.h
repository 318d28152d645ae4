#pragma once

#include "model/intrinsics/ModelIntrinsic.h"

class CylinderWall;
class Wall;

// Every quantity of a wall (ids 8000 to 8093); the first argument is the wall.
class WallIntrinsic : public ModelRowIntrinsic {
public:
    explicit WallIntrinsic(const ModelIntrinsicRow &row);

    void Get(IntrinsicRequest &request) override;
    void Set(IntrinsicRequest &request) override;

private:
    // The wall as a cylinder wall: "This Wall type is not Cylinder Wall" for any other.
    static CylinderWall &Cylinder(Wall &wall);
    void GetCylinder(Wall &wall, DurvValue &value) const;
    void SetCylinder(Wall &wall, const DurvValue &value) const;
};

// The names of the two-dimensional wall segments (ids 7000 to 7010); nothing here reaches them.
class WallsegIntrinsic : public ModelRowIntrinsic {
public:
    explicit WallsegIntrinsic(const ModelIntrinsicRow &row);

    void Get(IntrinsicRequest &) override {}
    void Set(IntrinsicRequest &) override {}
};

// The faces of a flat wall (ids 7100 to 7104): the argument is the wall with the face number, from
// 1, in its extra word.
class WallfaceIntrinsic : public ModelRowIntrinsic {
public:
    explicit WallfaceIntrinsic(const ModelIntrinsicRow &row);

    void Get(IntrinsicRequest &request) override;
    void Set(IntrinsicRequest &) override {}
};

// Each builds its group in table order into the current intrinsic registry.
IntrinsicGroup MakeWallIntrinsics();
IntrinsicGroup MakeWallsegIntrinsics();
IntrinsicGroup MakeWallfaceIntrinsics();

// Detaches and deletes the wall, then maps every remaining object into a rebuilt cell space
// ("del_wall", "w_delete").
void DeleteWallNow(Wall &wall);
