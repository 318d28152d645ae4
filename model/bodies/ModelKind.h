/*
 * Numbers the kinds of model object, each code fitting in one byte.
 */
#pragma once

#include <cstdint>

// Model kind codes.
enum ModelKind : uint8_t {
    BallKind = 100,
    WallKind = 101,
    ContactKindCode = 102,
    ClumpKind = 103,
    MeasureKind = 104,
    OldWallKind = 111,
    GeneralBallKind = 155,
    FlatWallKind = 201,
};
