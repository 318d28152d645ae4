#include "model/balls/GenerateCommand.h"

#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/space/CellSpace.h"
#include "model/walls/WallList.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/TestWalls.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A floor that overlaps a ball only when asked for the deep test, and counts how it was asked.
class DeepFloor : public FloorWall {
public:
    DeepFloor() : FloorWall(1, false) {}
    double BallOverlap(Ball &ball, bool deep) override {
        ++(deep ? deepAsks : shallowAsks);
        return deep ? ball.Radius() - (ball.Position().z - origin.z) : 0.0;
    }

    int deepAsks = 0;
    int shallowAsks = 0;
};

struct BallDeleter {
    void operator()(Ball *ball) const { delete ball; }
};

class GenerateTryTest : public ModelFixture {
protected:
    void SetUp() override {
        RegisterTestWallTypes();
        ClearAll();
        candidate.reset(Ball::BallEmpty());
    }
    void TearDown() override {
        candidate.reset();
        ClearAll();
    }

    static void ClearAll() {
        ContactList::Instance().Reset();
        ModelFixture::Clear();
        ClearWallList();
        CellSpace::Instance().Clear();
    }

    bool Overlaps(Vector3D centre, double radius, bool noShadow = false) {
        candidate->Position() = centre;
        candidate->Radius() = radius;
        return GenerateTry(*candidate, noShadow);
    }

    std::unique_ptr<Ball, BallDeleter> candidate;
};

} // namespace

TEST_F(GenerateTryTest, BallsOverlapWhenTheirSurfacesCross) {
    // Without cells (cell size 0) no ball is looked at.
    EXPECT_FALSE(Overlaps({0, 0, 0}, 1.0));
    new Ball(Vector3D(0, 0, 0), 3.0, 1, 0, 0, 1000.0);
    new Ball(Vector3D(20, 20, 20), 1.0, 2, 0, 0, 1000.0);
    CellSpace::Instance().RemapAll();
    ASSERT_GT(CellSpace::Instance().Grid().cellCount, 8);
    const struct {
        Vector3D centre;
        double radius;
        bool overlaps;
    } cases[] = {
        {{3.05, 0, 0}, 0.1, true},   // a small ball inside the reach of a big one, cells away from its centre
        {{3.5, 0, 0}, 0.5, false},   // touching is no overlap
        {{0, 0, -3.4}, 0.5, true},   // along z
        {{21.4, 20, 20}, 0.5, true}, // the other ball
        {{10, 10, 10}, 0.5, false},  // between them
        {{-40, 0, 0}, 0.5, false},   // outside the grid
    };
    for (const auto &c : cases)
        EXPECT_EQ(Overlaps(c.centre, c.radius), c.overlaps) << c.centre.x << " " << c.centre.z;
}

TEST_F(GenerateTryTest, WallsInTheListAreAskedWithoutTheDeepTestAndInTheCellsWithIt) {
    ModelState::Instance().wallsMapped = 1;
    auto *floor = new DeepFloor();
    new Ball(Vector3D(0, 0, 3), 1.0, 1, 0, 0, 1000.0);
    CellSpace::Instance().RemapAll();
    EXPECT_FALSE(Overlaps({0, 0, 0.2}, 0.5));
    EXPECT_EQ(floor->deepAsks, 0);
    EXPECT_GE(floor->shallowAsks, 1);
    EXPECT_TRUE(Overlaps({0, 0, 0.2}, 0.5, true));
    EXPECT_GE(floor->deepAsks, 1);
}
