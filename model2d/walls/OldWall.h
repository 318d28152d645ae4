#pragma once

#include "model/walls/old/OldWallList.h"
#include "model2d/Dim2.h"
#include "model2d/bodies/Body.h"
#include "model2d/walls/WallNodes.h"

#include <cstdint>

class Listener;
class ModelDrawList2D;

namespace model2d {

class Ball;

// A wall of segments through a list of nodes from the save files of early builds (kind 111): a body,
// not a wall, with the line wall's node list, contact test and law. No command creates one; they
// come only from a restore. They are always listed in the cells and move every step.
class OldWall : public Body, public WallNodeList {
public:
    static constexpr int32_t OldWallTypeId = 111;

    OldWall();
    ~OldWall() override;

    int32_t TypeId() override { return OldWallTypeId; }
    int32_t KindId() override { return OldWallKind; }
    void Restore(File &stream) override;
    void Save(File &stream) override;
    using Body::Position;
    void Position(Vector3D &out) const override { out = Vector3D(); }
    bool MapToCells() override;
    void UnmapFromCells() override;
    void DetectContacts() override;
    void CreateContact(Body &other) override;
    void ForceDisplacement(Contact &contact) override;

    void Draw(ModelDrawList2D &drawing) const { DrawNodes(drawing, id); }
    double BallOverlap(const Ball &ball, bool deep) const { return NodesOverlap(ball, deep); }
    // One step of the nodes; true when the wall must be mapped again.
    bool Move() { return MoveNodes(velocity, spin, position); }
};

using OldWallList = OldWallListOf<Dim2>;

// The box of every old wall's nodes; (1e20, 1e20) and (-1e20, -1e20) when there is none.
void OldWallsExtent(Vector2D &low, Vector2D &high);
// The motion of every old wall in one step, before the walls move.
void MoveOldWalls();
// The re-link of an early file (build 154 or below): every old wall becomes a line wall
// (WallConversionOf.h), and the contacts and cell entries that named it name the line wall, a
// contact's segments the line wall's nodes of the same places.
void ConvertOldWalls();

} // namespace model2d
