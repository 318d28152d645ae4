/*
 * Checks what the cell space and a plain wall hand to a drawing list. A recording list turns each
 * call into a line of text, so the tests compare strings. The cell space must come out as a single
 * grid call, even while it is empty, and the plain wall as no call at all.
 */
#include "model2d/space/CellSpaceDrawing.h"

#include "model2d/ModelDrawList2D.h"
#include "model2d/walls/Wall.h"
#include "tests/model2d/PlaneFixture.h"

#include <sstream>
#include <string>
#include <vector>

namespace model2d {

namespace {

// A drawing list that writes down every shape it is given.
class RecordingDrawList : public ModelDrawList2D {
public:
    std::vector<std::string> shapes;

    void AddLine(const Point2f &, const Point2f &, std::int32_t id) override { Note("line", id); }
    void AddCircle(const Point2f &, float, std::int32_t id) override { Note("circle", id); }
    void AddArc(const Point2f &, float, float, float, std::int32_t id) override { Note("arc", id); }
    void AddGrid(const Vector2D &origin, std::int32_t nx, std::int32_t ny, double size,
                 std::int32_t id) override {
        std::ostringstream text;
        // The grid keeps all its numbers, unlike the other shapes, which are noted by name and id
        // alone.
        text << "grid " << origin.x << " " << origin.y << " " << nx << " " << ny << " " << size << " " << id;
        shapes.push_back(text.str());
    }

private:
    void Note(const char *shape, std::int32_t id) { shapes.push_back(shape + (" " + std::to_string(id))); }
};

using PlaneCellSpaceDrawingTest = PlaneFixture;

} // namespace

TEST_F(PlaneCellSpaceDrawingTest, TheCellSpaceIsOneGridOfItsCellsAndNoneBeforeItHasCells) {
    RecordingDrawList list;
    DrawCellSpace(CellSpace::Instance(), list);
    EXPECT_EQ(list.shapes, (std::vector<std::string>{"grid 0 0 0 0 0 0"}));

    new Ball(Vector2D(0.2, 0.2), 0.2, 1, 0, 0, 1);
    new Ball(Vector2D(9.8, 9.8), 0.2, 2, 0, 0, 1);
    CellSpace::Instance().RemapAll();
    list.shapes.clear();
    DrawCellSpace(CellSpace::Instance(), list);
    const CellGrid &grid = CellSpace::Instance().Grid();
    std::ostringstream expected;
    // Two disks spanning 0 to 10 give 22 cells a side. The corner and cell size pass through the
    // same stream formatting as in AddGrid, so both sides round to six digits alike.
    expected << "grid " << grid.low.x << " " << grid.low.y << " 22 22 " << grid.cellSize << " 0";
    EXPECT_EQ(list.shapes, (std::vector<std::string>{expected.str()}));
}

TEST_F(PlaneCellSpaceDrawingTest, ThePlainWallDrawsNothing) {
    RecordingDrawList list;
    Wall *wall = new Wall(1, false);
    wall->Draw(list);
    EXPECT_TRUE(list.shapes.empty());
}

} // namespace model2d
