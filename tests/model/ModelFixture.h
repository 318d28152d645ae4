#pragma once

#include "model/BallList.h"
#include "model/CellSpace.h"
#include "model/ModelModule.h"
#include "model/ModelState.h"

#include <gtest/gtest.h>

// Every model test starts from an empty model: no balls, no cells, the settings reset.
class ModelFixture : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }

    // The model's reset at "new".
    static void Clear() { ModelModule().Reset(); }
};
