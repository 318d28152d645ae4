/*
 * Exercises the grid that lists each disk in the cells its box covers: its layout, its renewal
 * when a disk falls outside, and the way its chains survive a file. The tests compare the lists
 * with ListedWhereItLies, which works out the covered cells independently. Restoring takes two
 * steps: Restore reads entries that name bodies by index, and ResolveIds turns these into pointers
 * while the index tables still exist.
 */
#include "model2d/space/CellSpace.h"

#include "kernel/core/List.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "model/module/ModelServices.h"
#include "model/module/VectorFile.h"
#include "model2d/walls/Wall.h"
#include "tests/model2d/PlaneFixture.h"

#include <cmath>

namespace model2d {

namespace {

// A wall type for the test: the plain wall under a type id of its own.
class CellTestWall : public Wall {
public:
    using Wall::Wall;
    int32_t TypeId() override { return 978; }
    Wall *Create(uint32_t wallId) override { return new CellTestWall(wallId, false); }
};

class PlaneCellSpaceTest : public PlaneFixture {
protected:
    void TearDown() override {
        // The restored build and maxBalls outlast a test, so they are put back here; otherwise the
        // build 150 of one test or the maxBalls of 80 of another would reach the next.
        SetRestoredFile(310, 258);
        ModelState::Instance().maxBalls = 0;
        PlaneFixture::TearDown();
    }

    static CellSpace &Space() { return CellSpace::Instance(); }

    // Whether the disk is listed in exactly the cells its box covers.
    static bool ListedWhereItLies(const Ball &disk) {
        const CellGrid &grid = Space().Grid();
        const double s = grid.cellSize;
        for (int32_t j = 0; j < grid.ny; ++j) {
            for (int32_t i = 0; i < grid.nx; ++i) {
                // Cells are half open: an edge of the disk's box that falls exactly on a border
                // belongs to the cell on its high side. With cells of width 1 from 0, a box from 1
                // to 2 covers cells 1 and 2 but not 0.
                const bool covers = disk.position.x + disk.radius >= grid.low.x + i * s &&
                                    disk.position.x - disk.radius < grid.low.x + (i + 1) * s &&
                                    disk.position.y + disk.radius >= grid.low.y + j * s &&
                                    disk.position.y - disk.radius < grid.low.y + (j + 1) * s;
                // Cells are numbered row by row: cell (2, 1) of a grid 22 wide is 24. A missing
                // listing and a surplus one fail alike.
                if (disk.InCell(i + grid.nx * j) != covers)
                    return false;
            }
        }
        return true;
    }

    // A cell-space section by hand: one cell of one list holding the entries (index, kind).
    static void WriteSection(File &stream, int32_t tableSize, const std::vector<std::pair<int32_t, uint8_t>> &entries) {
        stream.WriteI32(1);
        for (int i = 0; i < 3; ++i)
            WriteVector(stream, Vector2D(i, i + 1));
        stream.WriteF64(1.0);
        stream.WriteI32(tableSize);
        stream.WriteI32(1);
        stream.WriteI32(1);
        // A byte of 1 announces an entry and a byte of 0 ends a cell's chain, so an empty cell is
        // a lone 0.
        for (const auto &[index, kind] : entries) {
            stream.WriteU8(1);
            stream.WriteI32(index);
            stream.WriteU8(kind);
        }
        stream.WriteU8(0);
        for (int32_t cell = 1; cell < tableSize; ++cell)
            stream.WriteU8(0);
        stream.Seek(0);
    }
};

} // namespace

TEST_F(PlaneCellSpaceTest, ALongThinModelGetsOneRowOfCells) {
    ModelState::Instance().maxBalls = 80;
    new Ball(Vector2D(0.2, 0.2), 0.2, 1, 0, 0, 1);
    new Ball(Vector2D(99.8, 0.8), 0.2, 2, 0, 0, 1);
    Space().RemapAll();
    const CellGrid &grid = Space().Grid();
    EXPECT_EQ(Space().ListCount(), 16);
    EXPECT_EQ(grid.nx, 16);
    EXPECT_EQ(grid.ny, 1);
    EXPECT_EQ(grid.cellCount, 16);
    // Sixteen cells of 6.881875 make 110.11, centred on the model's middle at x = 50: 50 - 55.055
    // = -5.055. The one row is centred on y = 0.5 in the same way.
    EXPECT_DOUBLE_EQ(grid.cellSize, 6.881875);
    EXPECT_NEAR(grid.low.x, -5.055, 1e-12);
    EXPECT_NEAR(grid.low.y, -2.9409375, 1e-12);
    EXPECT_NEAR(grid.high.x, 105.055, 1e-12);
    EXPECT_NEAR(grid.high.y, 3.9409375, 1e-12);
    for (const Ball *disk : Disks())
        EXPECT_TRUE(ListedWhereItLies(*disk)) << disk->id;

    // Without a tolerance nothing is laid out: the grid stays, its lists empty.
    ModelState::Instance().tolerance = 0.0;
    Space().RebuildAuto();
    EXPECT_EQ(Space().Grid().nx, 16);
    EXPECT_DOUBLE_EQ(Space().Grid().cellSize, 6.881875);
    for (int32_t cell = 0; cell < Space().ListCount(); ++cell)
        EXPECT_EQ(Space().List(cell), nullptr) << cell;
}

TEST_F(PlaneCellSpaceTest, ASquareModelGetsSquareGrid) {
    new Ball(Vector2D(0.2, 0.2), 0.2, 1, 0, 0, 1);
    new Ball(Vector2D(9.8, 9.8), 0.2, 2, 0, 0, 1);
    Space().RemapAll();
    const CellGrid &grid = Space().Grid();
    // More lists exist than the grid uses: 22 x 22 is 484 of the 500. The 22 cells of 0.505 span
    // 11.11 about the centre 5, hence the low corner 5 - 5.555 = -0.555.
    EXPECT_EQ(Space().ListCount(), 500);
    EXPECT_EQ(grid.nx, 22);
    EXPECT_EQ(grid.ny, 22);
    EXPECT_NEAR(grid.cellSize, 0.505, 1e-12);
    EXPECT_NEAR(grid.low.x, -0.555, 1e-12);
    EXPECT_NEAR(grid.low.y, -0.555, 1e-12);
}

// The first disk finds no grid and lays one over itself; the second lies outside it, so its
// constructor lays one out over both and lists both.
TEST_F(PlaneCellSpaceTest, ADiskOutsideTheGridRemapsTheModel) {
    Ball *a = new Ball(Vector2D(0, 0), 1, 1, 0, 0, 1);
    const CellGrid first = Space().Grid();
    EXPECT_GT(first.cellCount, 0);
    EXPECT_TRUE(ListedWhereItLies(*a));
    Ball *b = new Ball(Vector2D(3, 4), 0.5, 2, 0, 0, 1);
    EXPECT_NE(Space().Grid().low, first.low);
    EXPECT_TRUE(ListedWhereItLies(*a));
    EXPECT_TRUE(ListedWhereItLies(*b));
    Ball *c = new Ball(Vector2D(20, -7), 0.5, 3, 0, 0, 1);
    for (const Ball *disk : {a, b, c})
        EXPECT_TRUE(ListedWhereItLies(*disk)) << disk->id;
    EXPECT_EQ(a->mapShift, Vector2D());

    // A moved disk leaves the cells it was listed in, however far it went.
    c->position = Vector2D(0, 0.5);
    Space().Relist(*c);
    for (const Ball *disk : {a, b, c})
        EXPECT_TRUE(ListedWhereItLies(*disk)) << disk->id;
}

TEST_F(PlaneCellSpaceTest, SaveAndRestoreKeepTheChains) {
    static CellTestWall prototype(0, true);
    new Ball(Vector2D(0, 0), 1, 1, 0, 0, 1);
    new Ball(Vector2D(0.5, 0.25), 1, 2, 0, 0, 1);
    new Ball(Vector2D(-0.25, 0.5), 1, 3, 0, 0, 1);
    Ball *far = new Ball(Vector2D(6, 6), 1, 4, 0, 0, 1);
    const CellGrid grid = Space().Grid();
    int32_t shared = 0;
    // Finds the first cell with at least three entries. The loop has no bound of its own: it ends
    // because the boxes of disks 1 to 3 share the area from (-0.5, -0.5) to (0.75, 1), so some
    // cell lists all three.
    while (Space().List(shared) == nullptr || Space().List(shared)->next == nullptr ||
           Space().List(shared)->next->next == nullptr)
        ++shared;
    std::vector<int32_t> order;
    for (const CellEntry *e = Space().List(shared); e != nullptr; e = e->next)
        order.push_back(e->body->id);
    ASSERT_EQ(order.size(), 3u);

    File stream;
    stream.Open(String("cells"), File::ModeTemporary);
    // The order matters. NumberAll gives the bodies the indexes that the saved entries refer to,
    // and the disks are saved and restored ahead of the cells. ResolveIds needs the restored disks
    // and the index tables, so the tables are freed last.
    List::NumberAll();
    BallList::Instance().SaveSection(stream);
    Space().Save(stream);
    stream.Seek(0);
    Clear();
    BallList::Instance().RestoreSection(stream);
    Space().Restore(stream);
    BallList::Instance().RelinkAll();
    Space().ResolveIds();
    List::FreeIndexTables();

    EXPECT_EQ(Space().Grid().low, grid.low);
    EXPECT_EQ(Space().Grid().nx, grid.nx);
    EXPECT_EQ(Space().Grid().cellCount, grid.cellCount);
    std::vector<int32_t> restored;
    for (const CellEntry *e = Space().List(shared); e != nullptr; e = e->next)
        restored.push_back(e->body->id);
    EXPECT_EQ(restored, order);
    // The restored disks leave exactly their cells.
    (void)far;
    for (Ball *disk : Disks())
        EXPECT_TRUE(ListedWhereItLies(*disk)) << disk->id;
    Ball *moved = Disks().back();
    moved->position = Vector2D(-0.5, -0.5);
    Space().Relist(*moved);
    EXPECT_TRUE(ListedWhereItLies(*moved));
}

// A wall entry (kind 101) names the wall list in a file of build 155 and later, the old walls (of
// which the plane has none yet) in older ones.
TEST_F(PlaneCellSpaceTest, AWallEntryFollowsTheBuild) {
    static CellTestWall prototype(0, true);
    new CellTestWall(5, false);
    for (const int32_t build : {155, 150}) {
        File stream;
        stream.Open(String("cells"), File::ModeTemporary);
        List::NumberAll();
        WallList::Instance().SaveSection(stream);
        // The section goes behind the walls and the stream is rewound, so the walls are read first
        // below. NumberAll has to come earlier, as the entry names the wall by its index.
        WriteSection(stream, 1, {{WallList::Instance().First()->Index(), WallKind}});
        WallList::Instance().Clear();
        SetRestoredFile(310, 258);
        WallList::Instance().RestoreSection(stream);
        // Only the cell space reads the build here.
        SetRestoredFile(310, build);
        Space().Restore(stream);
        Space().ResolveIds();
        List::FreeIndexTables();
        if (build == 155) {
            ASSERT_NE(Space().List(0), nullptr);
            EXPECT_EQ(Space().List(0)->body, static_cast<Body *>(WallList::Instance().First()));
        } else {
            EXPECT_EQ(Space().List(0), nullptr);
        }
    }
}

TEST_F(PlaneCellSpaceTest, AnUnknownKindOrACountBeyondTheFileIsRefused) {
    File stream;
    stream.Open(String("cells"), File::ModeTemporary);
    WriteSection(stream, 1, {{1, 7}});
    Space().Restore(stream);
    EXPECT_THROW(Space().ResolveIds(), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Not specified Type of General Object in cell space");
    Space().Clear();

    File big;
    big.Open(String("big"), File::ModeTemporary);
    big.WriteI32(1);
    for (int i = 0; i < 3; ++i)
        WriteVector(big, Vector2D());
    big.WriteF64(1.0);
    // Each cell takes at least its closing byte, so two billion cells cannot be in a file that
    // ends after the next two numbers. The failed read must leave no lists behind.
    big.WriteI32(2000000000);
    big.WriteI32(1);
    big.WriteI32(1);
    big.Seek(0);
    EXPECT_THROW(Space().Restore(big), File::ReadExcept);
    EXPECT_EQ(Space().ListCount(), 0);
}

} // namespace model2d
