#pragma once

#include "graph/surface/GraphicsWindow.h"
#include "graph/window3d/Window3D.h"
#include "tests/graph/RecordingDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// A three-dimensional window on a 1000 x 500 recording device at 100 dots per inch, its style
// already selected so that the log holds only what the window draws.
struct Window3DFixture : ::testing::Test {
    RecordingDevice device;
    GraphicsWindow graphics{&device};
    Window3D window;

    Window3DFixture() {
        device.areaSize = DeviceSize{1000, 500};
        device.resolution = DeviceSize{100, 100};
        window.SetGraphics(&graphics);
        window.targetRange.SetResolution(100, 100);
        window.targetRange.SetViewport(0, 0, 1000, 500);
        graphics.LineTo(DevicePoint{});
        device.log.clear();
    }

    // Plain two-dimensional output showing x from 0 to 10 and y from 0 to 5.
    void TwoD() {
        window.threeD = 0;
        window.targetRange.Set(0, 0, 10, 5);
    }

    // A model-mode perspective view from 10 units along -y at the origin.
    void ModelView() {
        window.SetPoint(Vec3f());
        window.distance = 10.0f;
        window.autoDistance = 0;
        window.Update();
    }

    int Count(const std::string &prefix) const {
        return int(std::count_if(device.log.begin(), device.log.end(),
                                 [&](const std::string &s) { return s.rfind(prefix, 0) == 0; }));
    }
};
