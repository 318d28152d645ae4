/*
 * Checks what the plane's ball and wall histories sample. Each test sets fields on a new object,
 * wraps it in a history with a quantity code and compares Value() with the field or the product
 * expected.
 */
#include "model/histories/BallHistoryOf.h"
#include "model/histories/WallHistoryOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/walls/Wall.h"
#include "model2d/walls/WallList.h"
#include "tests/model2d/PlaneFixture.h"

#include <string>

// Suppresses implicit instantiation here, so the tests link against instantiations defined in
// another translation unit.
extern template class BallHistoryOf<Dim2>;
extern template class WallHistoryOf<Dim2>;

namespace {

using PlaneHistoryTest = PlaneFixture;

} // namespace

// The plane's ball quantities by code: the codes of space have no name and sample 0.
TEST_F(PlaneHistoryTest, DiskQuantitiesByCode) {
    ModelState::Instance().tolerance = 0.05;
    auto *disk = new model2d::Ball(Vector2D(1, 2), 1.0, 1, 0, 0, 1000.0);
    disk->velocity = Vector2D(3, 4);
    disk->angle = 0.5;
    disk->spin = 6;
    // The non-zero values all differ, so a code reading the wrong field fails.
    const std::pair<int32_t, double> samples[] = {{1, 1.0}, {2, 2.0}, {3, 0.0}, {4, 3.0},  {5, 4.0},
                                                  {7, 0.5}, {8, 6.0}, {9, 0.0}, {18, 0.0}, {19, 0.0}};
    for (const auto &[code, value] : samples)
        EXPECT_EQ(BallHistoryOf<Dim2>(disk, code).Value(), value) << code;
    const BallHistoryOf<Dim2> history(disk, 7);
    EXPECT_EQ(history.QuantityCount(), 18);
    EXPECT_STREQ(history.QuantityName(7), "Angle");
    EXPECT_STREQ(history.QuantityKeyword(14), "s12");
    EXPECT_STREQ(history.QuantityName(3), "");
    BallHistoryOf<Dim2> position(disk, 1);
    // The nines show that Position writes the third coordinate as 0 instead of leaving it alone.
    double place[3] = {9, 9, 9};
    ASSERT_TRUE(position.Position(place));
    EXPECT_EQ(std::vector<double>(place, place + 3), (std::vector<double>{1, 2, 0}));
    EXPECT_TRUE(position.PositionIs2D());
}

// Power = Fx vx + Fy vy + M w.
TEST_F(PlaneHistoryTest, WallPowerIsTheWorkRateOfForceAndMoment) {
    auto *wall = new model2d::Wall(1, false);
    wall->velocity = Vector2D(1, 0);
    wall->force = Vector2D(5, 2);
    // Before spin and moment are set, the power is 5·1 + 2·0 = 5.
    EXPECT_EQ(WallHistoryOf<Dim2>(wall, 8).Value(), 5.0);
    wall->spin = 0.5;
    wall->moment = 4;
    // The moment adds 4·0.5 = 2 to that 5.
    EXPECT_EQ(WallHistoryOf<Dim2>(wall, 8).Value(), 7.0);
    EXPECT_EQ(WallHistoryOf<Dim2>(wall, 4).Value(), 4.0);
    EXPECT_EQ(WallHistoryOf<Dim2>(wall, 2).Value(), 2.0);
    // Code 3 samples 0 although the wall now carries force, spin and moment.
    EXPECT_EQ(WallHistoryOf<Dim2>(wall, 3).Value(), 0.0);
    double place[3];
    EXPECT_FALSE(WallHistoryOf<Dim2>(wall, 8).Position(place)) << "walls report no position";
}
