#pragma once

#include "model/bodies/Body.h"

#include <cstdint>

// A body of a wall's kind code, with none of a wall's behaviour.
class FixtureWall : public Body {
public:
    explicit FixtureWall(uint8_t wallKind = WallKind) { SetKind(wallKind); }
    using Body::Position;
    void Position(Vector3D &out) const override { out = Position(); }
    bool MapToCells() override { return false; }
    void UnmapFromCells() override {}
    void DetectContacts() override {}
    void CreateContact(Body &) override {}
    void ForceDisplacement(Contact &) override {}
};
