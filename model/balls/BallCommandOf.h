#pragma once

// BALL, written once for both programs: a ball (a disk in grn2d) from the line's words.

#include "kernel/commands/Command.h"
#include "kernel/commands/ObjectIds.h"
#include "kernel/core/Message.h"
#include "model/balls/BallList.h"
#include "model/measures/MeasureListOf.h"
#include "model/module/CommandVector.h"

#include <cstdint>

class Vector2D;
class Vector3D;

// Raise "Must specify radius to create ball" when no radius was given, "Ball with zero or negative
// radius" for a radius that is not positive (BALL, PROPERTY and GENERATE), "Ball extent too large" for
// a ball whose box leaves the bound every ball keeps, "Ball ID %1 already exists".
void RefuseMissingRadius(bool given);
void RefuseBallRadius(double radius);
void RefuseUnboundedBall(const Vector3D &centre, double radius);
void RefuseUnboundedBall(const Vector2D &centre, double radius);
[[noreturn]] void RefuseBallId(uint32_t id);
// In partition mode the processes make the new ball (true); false outside it. The disk's is grn2d's.
bool AddPartitionBall(const Vector3D &centre, double radius, uint32_t id, uint8_t hertz, double density);
bool AddPartitionBall(const Vector2D &centre, double radius, uint32_t id, uint8_t hertz, double density);

// "x", "y", "radius", "density", "id", "hertz", "position" (a component per axis), and "z" in
// grn3d; the last value of a coordinate wins. Without an id (or with 0) the ball takes the largest so
// far plus 1; an id below 0 is a bad conversion.
template <class D> void BallCommandOf(Command &command) {
    static const ModelCommandKeyword x("x"), y("y"), radiusWord("radius"), densityWord("density"),
        idWord("id"), hertzWord("hertz"), positionWord("position"), z("z");
    static const Message *const keywords[] = {&x,      &y,         &radiusWord,   &densityWord,
                                              &idWord, &hertzWord, &positionWord, D::Axes == 3 ? &z : nullptr,
                                              nullptr};
    InvalidateMeasures();
    typename D::Vector centre;
    double radius = 0.0;
    bool radiusGiven = false;
    double density = 0.0;
    int32_t id = 0;
    uint8_t hertz = 0;
    while (command.HasMore()) {
        switch (command.ChooseFromList(keywords)) {
        case 1:
            centre.x = command.Real();
            break;
        case 2:
            centre.y = command.Real();
            break;
        case 3:
            radius = command.Real();
            radiusGiven = true;
            break;
        case 4:
            density = command.Real();
            break;
        case 5:
            id = ReadOptionalObjectId(command);
            break;
        case 6:
            hertz = 1;
            break;
        case 7:
            ReadCommandVector(command, centre);
            break;
        case 8:
            centre.Component(2) = command.Real();
            break;
        }
    }
    RefuseMissingRadius(radiusGiven);
    RefuseBallRadius(radius);
    RefuseUnboundedBall(centre, radius);
    typename D::BallList &list = D::BallList::Instance();
    const auto ballId = static_cast<uint32_t>(id != 0 ? id : NextObjectId(list.highestId));
    if (!AddPartitionBall(centre, radius, ballId, hertz, density)) {
        // The list's highest id bounds every id in it, so a larger one needs no search.
        if (ballId <= list.highestId && FindBallOf<D>(static_cast<int32_t>(ballId)) != nullptr)
            RefuseBallId(ballId);
        new typename D::Ball(centre, radius, ballId, hertz, 0, density);
    }
    NotifyBallsChanged();
    RaiseHighestId(list.highestId, ballId);
}
