#pragma once

#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/bodies/ModelObjectPointers.h"
#include "model/contacts/Contact.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelModule.h"
#include "model/space/CellSpace.h"

#include <gtest/gtest.h>
#include <set>

// Every model test starts from an empty model: no balls, no cells, the settings reset; the DURV
// pointers to model objects are the program's.
class ModelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        InstallModelObjectHooks();
        Clear();
    }
    void TearDown() override { Clear(); }

    // The model's reset at "new".
    static void Clear() { ModelModule().Reset(); }

    // A new ball without the contacts its creation found, for tests that make contacts by hand. The
    // first one lays a wide grid, so that no later ball rebuilds it (a rebuild detects every ball).
    static Ball *LoneBall(const Vector3D &centre, double radius, uint32_t id, double density = 1000.0) {
        CellSpace &space = CellSpace::Instance();
        ModelState &state = ModelState::Instance();
        if (state.tolerance == 0.0)
            state.tolerance = radius * state.toleranceFactor;
        if (space.Grid().cellCount == 0)
            space.RebuildWithin(Vector3D(-1000, -1000, -1000), Vector3D(1000, 1000, 1000));
        auto *ball = new Ball(centre, radius, id, 0, 0, density);
        while (ball->contacts != nullptr)
            Contact::Delete(ball->contacts, true);
        return ball;
    }

    // Whether every cell entry names a ball of the ball list: an entry left by a ball that went
    // names freed memory.
    static bool CellsNameOnlyListedBalls() {
        std::set<const Body *> balls;
        for (const Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball))
            balls.insert(ball);
        const CellSpace &space = CellSpace::Instance();
        for (int32_t cell = 0; cell < space.ListCount(); ++cell)
            for (const CellEntry *entry = space.List(cell); entry != nullptr; entry = entry->next)
                if (balls.count(entry->body) == 0)
                    return false;
        return true;
    }
};
