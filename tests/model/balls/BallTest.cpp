/*
 * Drives balls through the shared BallList, CellSpace and ModelState singletons and checks what
 * each ball leaves behind in them. A ball enters the list and the cell space from its constructor,
 * so MakeBall is enough to set up a case, and a test then reads the list, the grid or the
 * tolerance. Since that state is global, tests that loop over several cases call Clear between
 * rounds. Several expected values depend on the order in which balls are made, because a new ball
 * goes to the front of the list.
 */
#include "model/balls/Ball.h"

#include "kernel/console/Console.h"
#include "kernel/core/TVRExcept.h"
#include "tests/kernel/FakeTerminal.h"
#include "tests/model/ModelFixture.h"

namespace {

// Counts the full re-maps of the cell space.
class RemapCounter : public Listener {
public:
    void OnNotify(Notifier &, int32_t, int32_t, void *) override { ++count; }
    int count = 0;
};

// An id of 0 asks for the next free one, the list's highest id plus 1. The caller must not free
// the result: the ball is already in the list, and DeleteBalls destroys it.
Ball *MakeBall(double x, double y, double z, double r, uint32_t id = 0) {
    BallList &list = BallList::Instance();
    return new Ball(Vector3D(x, y, z), r, id != 0 ? id : list.highestId + 1, 0, 0, 1000);
}

// Works out the ball's cell from its position and asks the ball whether it has an entry there.
// Cells are numbered with x fastest, then y, then z: with nx = 4 and ny = 3, cell (1, 2, 1) is 1 +
// 4 * (2 + 3 * 1) = 21. The floor sends a coordinate just below the grid to -1, where a plain cast
// would give 0.
bool ListedWhereItIs(const Ball &ball) {
    const CellGrid &grid = CellSpace::Instance().Grid();
    const auto cell = [&grid](double v, double low) { return int(std::floor((v - low) / grid.cellSize)); };
    const int i = cell(ball.Position().x, grid.low.x);
    const int j = cell(ball.Position().y, grid.low.y);
    const int k = cell(ball.Position().z, grid.low.z);
    return ball.InCell(i + grid.nx * (j + grid.ny * k));
}

} // namespace

using BallTest = ModelFixture;

TEST_F(BallTest, ToleranceIsAQuarterOfTheSmallestRadiusEverMade) {
    MakeBall(0, 0, 0, 1);
    EXPECT_EQ(ModelState::Instance().tolerance, 0.25);
    MakeBall(5, 0, 0, 0.1);
    EXPECT_DOUBLE_EQ(ModelState::Instance().tolerance, 0.025);
    // A quarter of 2 would be 0.5, but a larger ball must not raise the tolerance again.
    MakeBall(10, 0, 0, 2);
    EXPECT_DOUBLE_EQ(ModelState::Instance().tolerance, 0.025);
}

TEST_F(BallTest, NewBallsGoFirstAndTheLargestIdGrows) {
    Ball *first = MakeBall(0, 0, 0, 1, 1);
    Ball *second = MakeBall(3, 0, 0, 1, 5);
    BallList &list = BallList::Instance();
    EXPECT_EQ(list.First(), second);
    EXPECT_EQ(list.Last(), first);
    EXPECT_EQ(list.highestId, 5u);
    EXPECT_EQ(FindBall(1), first);
    EXPECT_EQ(FindBall(2), nullptr);
}

TEST_F(BallTest, MassAndInertiaFollowRadiusAndDensity) {
    Ball *ball = MakeBall(0, 0, 0, 2);
    // The factor is 4/3 pi and 8 is the radius cubed. The inertia below is that of a solid sphere,
    // 2/5 m r squared, with r squared = 4.
    EXPECT_DOUBLE_EQ(ball->Mass(), 4.1887902047863905 * 8 * 1000);
    EXPECT_EQ(ball->ScaledMass(), ball->Mass());
    EXPECT_DOUBLE_EQ(ball->Inertia(), 0.4 * ball->Mass() * 4);
    EXPECT_EQ(ball->Damping(), 0.7);
}

TEST_F(BallTest, ListCountFollowsTheExpectedBallCount) {
    // 1000 expected balls give 200 lists, one for five balls, while 40 give 16 rather than 8, and
    // 0 gives 500. The expected count has to be set before the first ball is made.
    for (auto [maxBalls, lists] : {std::pair{0, 500}, std::pair{40, 16}, std::pair{1000, 200}}) {
        Clear();
        ModelState::Instance().maxBalls = maxBalls;
        MakeBall(0, 0, 0, 1);
        EXPECT_EQ(CellSpace::Instance().ListCount(), lists) << maxBalls;
    }
}

TEST_F(BallTest, ABallThatLeavesTheGridRebuildsItOnce) {
    Ball *a = MakeBall(0, 0, 0, 1);
    Ball *b = MakeBall(4, 0, 0, 1);
    RemapCounter counter;
    // Subscribed after both balls exist, so re-maps caused by making them are not counted.
    SubscribeCells(counter, 0);
    b->Position() = Vector3D(40, 0, 0);
    // The shift is the distance moved since the ball was mapped at x = 4, so it has to agree with
    // the new position: 40 - 4 = 36.
    b->MapShift() = Vector3D(36, 0, 0);
    CellSpace::Instance().OnObjectMoved(*b);
    EXPECT_EQ(counter.count, 1);
    EXPECT_TRUE(ListedWhereItIs(*a));
    EXPECT_TRUE(ListedWhereItIs(*b));
    // The grid must take in the whole ball, centre 40 plus radius 1.
    EXPECT_GE(CellSpace::Instance().Grid().high.x, 41);
}

TEST_F(BallTest, AFlatLayerOfBallsGetsOneCellInZ) {
    // The centres span 90 in x and 20 in y, but the layer is only 0.02 thick in z.
    for (int i = 0; i < 10; ++i)
        MakeBall(10.0 * i, 10.0 * (i % 3), 0, 0.01);
    const CellGrid &grid = CellSpace::Instance().Grid();
    EXPECT_EQ(grid.nz, 1);
    EXPECT_GT(grid.nx, 1);
    EXPECT_LE(grid.cellCount, CellSpace::Instance().ListCount());
}

TEST_F(BallTest, NearestBallPrefersTheNewerOfTwoAtEqualDistance) {
    // Both balls are 1 from the origin and have the same radius, so neither the centre nor the
    // surface distance can break the tie.
    MakeBall(-1, 0, 0, 0.5);
    Ball *newer = MakeBall(1, 0, 0, 0.5);
    EXPECT_EQ(FindNearestBall<Dim3>(Vector3D(0, 0, 0)), newer);
}

TEST_F(BallTest, ExtentCoversEveryBall) {
    Vector3D low;
    Vector3D high;
    BallsExtent<Dim3>(low, high);
    // With no balls the low corner keeps its huge start value, which a caller can use to recognise
    // an empty extent.
    EXPECT_EQ(low, Vector3D(1e20, 1e20, 1e20));
    MakeBall(0, 0, 0, 1);
    MakeBall(5, -2, 1, 0.5);
    BallsExtent<Dim3>(low, high);
    // Each corner mixes both balls: x from 0 - 1 to 5 + 0.5, y from -2 - 0.5 to 0 + 1, z from 0 -
    // 1 to 1 + 0.5.
    EXPECT_EQ(low, Vector3D(-1, -2.5, -1));
    EXPECT_EQ(high, Vector3D(5.5, 1, 1.5));
}

TEST_F(BallTest, DensityCheckNeedsAllSixFixitiesForZeroDensity) {
    Ball *ball = new Ball(Vector3D(), 1, 1, 0, 0, 0);
    // Fixing the velocities alone is not enough to excuse the zero density.
    for (uint8_t &fixed : ball->VelocityFixed())
        fixed = 1;
    EXPECT_THROW(CheckBallDensities<Dim3>(), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Ball with zero or negative density");
    ball->SetAllFixities(1);
    EXPECT_NO_THROW(CheckBallDensities<Dim3>());
    EXPECT_EQ(ball->Mass(), 0.0);
}

TEST_F(BallTest, DeletingBallsEmptiesTheirCells) {
    MakeBall(0, 0, 0, 1);
    MakeBall(3, 0, 0, 1);
    // A null argument selects every ball, and the result is the number deleted.
    EXPECT_EQ(DeleteBalls(nullptr), 2);
    EXPECT_EQ(BallList::Instance().Count(), 0);
    const CellSpace &space = CellSpace::Instance();
    for (int32_t cell = 0; cell < space.ListCount(); ++cell)
        EXPECT_EQ(space.List(cell), nullptr) << cell;
}

TEST_F(BallTest, ForceScaleCountsFreeAxesOnly) {
    Ball *ball = MakeBall(0, 0, 0, 1);
    ball->VelocityFixed()[1] = 1;
    ball->AddForceScale(Vector3D(-2, 5, 3));
    // The parts are summed by absolute value and the fixed y axis is left out: 2 + 3 = 5.
    EXPECT_EQ(ball->ForceScale(), 5.0);
}

TEST_F(BallTest, GridDrawingGivesTwoPointsPerGridLine) {
    MakeBall(0, 0, 0, 1);
    const CellGrid &grid = CellSpace::Instance().Grid();
    std::vector<Vector3D> points;
    CellSpace::Instance().DrawGrid(points);
    // The three products count the lines along z, y and x. The lines along z come first, so the
    // first two points share x and y.
    const size_t lines =
        (grid.nx + 1) * (grid.ny + 1) + (grid.nx + 1) * (grid.nz + 1) + (grid.nz + 1) * (grid.ny + 1);
    EXPECT_EQ(points.size(), 2 * lines);
    EXPECT_EQ(points[0], grid.low);
    EXPECT_EQ(points[1], Vector3D(grid.low.x, grid.low.y, grid.high.z));
}

TEST_F(BallTest, EntryListingWrapsLongCellsAtColumn78) {
    std::vector<Ball *> balls;
    for (int i = 0; i < 12; ++i)
        balls.push_back(MakeBall(3.0 * i, 0, 0, 1));
    CellSpace &space = CellSpace::Instance();
    // The last list is used so that its lines end the output. It must be empty beforehand, or
    // other entries would mix with the twelve added here.
    const int32_t cell = space.ListCount() - 1;
    ASSERT_EQ(space.List(cell), nullptr);
    for (Ball *ball : balls)
        space.AddEntry(cell, ball);
    FakeTerminal terminal;
    Console console(&terminal);
    space.PrintEntries(console);
    char head[24];
    std::snprintf(head, sizeof head, " cell %5d -", cell);
    const size_t at = terminal.output.find(head);
    ASSERT_NE(at, std::string::npos);
    // The head takes 13 columns and each id 6, so ten ids end at column 73 and an eleventh would
    // reach 79. Later entries come first, hence the falling ids.
    EXPECT_EQ(terminal.output.substr(at),
              std::string(head) + "    12    11    10     9     8     7     6     5     4     3\n" +
                  std::string(13, ' ') + "     2     1\n");
    // Takes the hand-made entries out again, so that none still names a ball when the model is
    // cleared.
    for (Ball *ball : balls)
        space.RemoveFromCell(cell, ball);
}

// DURV may assign the map shift; unmapping once looked for the ball where the shift said it was
// listed, and entries naming the deleted ball stayed behind.
TEST_F(BallTest, ABallLeavesItsCellsWhateverItsMapShift) {
    // A shift of many cells, a negative one, and one far too large for an integer cell index.
    for (const Vector3D &shift : {Vector3D(100, 0, 0), Vector3D(0, -2.5, 0), Vector3D(0, 0, 1e300)}) {
        Clear();
        MakeBall(0, 0, 0, 1);
        Ball *moved = MakeBall(3, 0, 0, 1);
        moved->MapShift() = shift;
        CellSpace::Instance().OnObjectMoved(*moved);
        // Set again because the call above may have changed it; the deletion has to meet the odd
        // shift.
        moved->MapShift() = shift;
        EXPECT_EQ(DeleteBalls(nullptr), 2);
        EXPECT_TRUE(CellsNameOnlyListedBalls()) << shift.x << " " << shift.y << " " << shift.z;
    }
}
