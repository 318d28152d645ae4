#pragma once

#include "kernel/core/List.h"
#include "kernel/core/Notifier.h"
#include "kernel/maths/Vector3D.h"
#include "model/bodies/Body.h"
#include "model/dimension/Dim3.h"
#include "model/walls/faceted/WallSurface.h"
#include "model/walls/old/OldWallList.h"

#include <cstdint>

class Ball;

// A faceted wall of the save files of early builds (kind 111): a body with a faceted surface or
// an infinite plane. No command creates one; they come only from a restore. They are mapped,
// detect contacts and move like flat walls, and their law never lets a no-tension contact pull.
class OldWall : public Body {
public:
    static constexpr int32_t OldWallTypeId = 111;

    OldWall();
    ~OldWall() override;

    int32_t TypeId() override { return OldWallTypeId; }
    int32_t KindId() override { return OldWallKind; }
    void Restore(File &stream) override;
    void Save(File &stream) override;
    void Relink() override;
    using Body::Position;
    void Position(Vector3D &out) const override { out = Vector3D(); }
    bool MapToCells() override;
    void UnmapFromCells() override;
    void DetectContacts() override;
    void CreateContact(Body &other) override;
    void ForceDisplacement(Contact &contact) override;
    bool LawMayWait() const override { return true; }

    double BallOverlap(Ball &ball, bool deep) { return surface.Overlap(ball, deep); }
    // One step of motion; true when the wall has moved far enough to be mapped again.
    bool Move();

    WallSurface surface;
};

using OldWallList = OldWallListOf<Dim3>;

// The box of every old wall's surface; (1e20, ...) and (-1e20, ...) when there is none.
void OldWallsExtent(Vector3D &low, Vector3D &high);
// The motion of every old wall in one sub-step, before the walls move.
void MoveOldWalls();

void NotifyOldWallsChanged();
void NotifyOldWallVelocities();
void SubscribeOldWallsChanged(Listener &listener, int32_t datum);
void SubscribeOldWallVelocities(Listener &listener, int32_t datum);
