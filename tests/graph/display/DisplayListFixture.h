#pragma once

#include "graph/display/DisplayList3D.h"
#include "tests/graph/window3d/TestOwner.h"

#include <numbers>

struct DisplayListFixture : OwnedWindowFixture {
    DisplayList3D list;
    static constexpr Color Red{255, 0, 0, 102};

    // Looks down the z axis from (0, 0, 10) at the origin.
    void LookDown() {
        window.SetRotation(Vec3f(std::numbers::pi_v<float> / 2, 0, 0));
        ModelView();
    }
};
