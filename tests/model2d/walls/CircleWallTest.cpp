#include "model2d/walls/CircleWall.h"

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/List.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model2d/ModelDrawList2D.h"
#include "model2d/walls/PointWall.h"
#include "tests/kernel/FakeTerminal.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model2d/PlaneFixture.h"

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace model2d {

namespace {

// A drawing list that writes down every shape with its numbers.
class RecordingDrawList : public ModelDrawList2D {
public:
    std::vector<std::string> shapes;

    void AddLine(const Point2f &, const Point2f &, std::int32_t id) override { Note() << "line " << id; }
    void AddCircle(const Point2f &c, float radius, std::int32_t id) override {
        Note() << "circle " << c.x << " " << c.y << " " << radius << " " << id;
    }
    void AddArc(const Point2f &c, float radius, float start, float end, std::int32_t id) override {
        Note() << "arc " << c.x << " " << c.y << " " << radius << " " << start << " " << end << " " << id;
    }
    void AddGrid(const Vector2D &, std::int32_t, std::int32_t, double, std::int32_t id) override {
        Note() << "grid " << id;
    }

private:
    struct Line {
        std::vector<std::string> &shapes;
        std::ostringstream text;
        ~Line() { shapes.push_back(text.str()); }
        template <class T> Line &operator<<(const T &value) {
            text << value;
            return *this;
        }
    };
    Line Note() { return Line{shapes, {}}; }
};

// Circle and point walls with the contact tolerance 0.25 (reach 0.7075 beyond a disk).
class CircleWallTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        RegisterWallTypes();
        ModelState &state = ModelState::Instance();
        state.timestep = 1e-3;
        state.tolerance = 0.25;
        SetRestoredFile(309, 258);
    }

    // The type's words of a "wall" command on a new wall, then its check; the wall when it passed.
    template <class W> W *Made(const char *words, uint32_t id = 1) {
        auto *wall = new W(id, false);
        Read(*wall, words);
        String message;
        if (!wall->Validate(message)) {
            refusal = message.Text();
            delete wall;
            return nullptr;
        }
        return wall;
    }

    // Offers each word of the line to the wall's own readers, as the WALL command does.
    void Read(Wall &wall, const char *words) {
        terminal.lines.emplace_back(words);
        command.ReadLine(String(">"));
        int result = ReadOk;
        while (result == ReadOk) {
            wall.ParseTypeKeywords(command, result);
            if (result != ReadOk)
                wall.ParseExtraKeywords(command, result);
        }
    }

    static Ball *Disk(double x, double y, double radius = 1.0, double kn = 0.0) {
        auto *ball = new Ball(Vector2D(x, y), radius, static_cast<uint32_t>(BallList::Instance().Count() + 1),
                              0, 0, 1000);
        ball->kn = kn;
        return ball;
    }

    // The contact the detection makes, with the properties the bodies have now; null when none.
    static Contact *Touch(Wall &wall, Ball &ball) {
        wall.CreateContact(ball);
        Contact *contact = FindContact(ball, wall);
        if (contact != nullptr)
            contact->UpdateProperties();
        return contact;
    }

    struct Geometry {
        Vector2D normal;
        double overlap = 0.0;
    };
    static Geometry GeometryOf(Wall &wall, Contact &contact) {
        Geometry g;
        wall.ContactGeometry(contact, g.normal, g.overlap);
        return g;
    }

    static std::set<int32_t> CellsHolding(const Wall &wall) {
        const CellSpace &space = CellSpace::Instance();
        std::set<int32_t> cells;
        for (int32_t cell = 0; cell < space.Grid().cellCount; ++cell)
            if (space.Holds(cell, &wall))
                cells.insert(cell);
        return cells;
    }

    FakeTerminal terminal;
    Console console{&terminal};
    InputStack input{&console};
    Command command{&input};
    std::string refusal;
};

} // namespace

// A full circle is touched from inside and from outside, the normal pointing from the disk into the
// rim; a disk well inside touches nothing.
TEST_F(CircleWallTest, RimIsTouchedFromBothSides) {
    CircleWall *wall = Made<CircleWall>("center 0 0 rad 5");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->isArc, 0);
    EXPECT_EQ(Touch(*wall, *Disk(3, 0)), nullptr);
    struct Case {
        double x;
        Vector2D normal;
    };
    for (const Case &c : {Case{4.5, Vector2D(1, 0)}, Case{5.5, Vector2D(-1, 0)}}) {
        Contact *contact = Touch(*wall, *Disk(c.x, 0));
        ASSERT_NE(contact, nullptr) << c.x;
        EXPECT_EQ(contact->featureKind, CircleWall::RimFeature);
        const Geometry g = GeometryOf(*wall, *contact);
        EXPECT_NEAR(g.overlap, 0.5, 1e-12) << c.x;
        EXPECT_EQ(g.normal, c.normal) << c.x;
        EXPECT_NEAR(wall->BallOverlap(*static_cast<Ball *>(contact->end1), false), 0.5, 1e-12);
    }
}

// An arc through angle 0: on the arc the rim, off it only the end points, and those only while the
// edge check is on.
TEST_F(CircleWallTest, ArcEndsAreTouchedOnlyWithTheEdgeCheck) {
    CircleWall *wall = Made<CircleWall>("center 0 0 rad 5 angle 350 10");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->isArc, 1);
    EXPECT_NEAR(wall->beginAngle, 350 * 0.017453292519943295, 1e-15);
    Contact *onArc = Touch(*wall, *Disk(4.5, 0));
    ASSERT_NE(onArc, nullptr);
    EXPECT_EQ(onArc->featureKind, CircleWall::RimFeature);
    EXPECT_EQ(Touch(*wall, *Disk(-4.5, 0)), nullptr);

    Ball *nearEnd = Disk(4.698463, -1.710101);
    Contact *end = Touch(*wall, *nearEnd);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->featureKind, CircleWall::EndFeature);
    EXPECT_NEAR(wall->BeginPoint().x, 4.924039, 1e-6);
    EXPECT_NEAR(wall->BeginPoint().y, -0.868241, 1e-6);
    Geometry g = GeometryOf(*wall, *end);
    EXPECT_NEAR(g.overlap, 0.128443, 1e-6);
    EXPECT_NEAR(g.normal.x, 0.258819, 1e-6);
    EXPECT_NEAR(g.normal.y, 0.965926, 1e-6);
    wall->kn = nearEnd->kn = 2e6;
    end->UpdateProperties();
    wall->ForceDisplacement(*end);
    EXPECT_NEAR(end->normalForce, 0.128443e6, 1);
    EXPECT_NEAR(wall->normalForceSum, 0.128443e6, 1);

    Read(*wall, "edgecheck off");
    EXPECT_EQ(wall->edgeCheck, 0);
    g = GeometryOf(*wall, *end);
    EXPECT_EQ(g.overlap, 0.0);
    wall->ForceDisplacement(*end);
    EXPECT_EQ(end->normalForce, 0.0);
    EXPECT_EQ(FindContact(*nearEnd, *wall), end);
}

// A disk that moves off the arc changes its contact to the end points; one that leaves their reach
// loses its forces. A feature no type knows is refused.
TEST_F(CircleWallTest, ContactFollowsTheDiskOffTheArc) {
    CircleWall *wall = Made<CircleWall>("center 0 0 rad 5 angle 0 90");
    ASSERT_NE(wall, nullptr);
    Ball *disk = Disk(4.5, 0.5, 1, 1e6);
    wall->kn = 1e6;
    Contact *contact = Touch(*wall, *disk);
    ASSERT_NE(contact, nullptr);
    wall->ForceDisplacement(*contact);
    EXPECT_GT(contact->normalForce, 0.0);
    disk->position = Vector2D(5.2, -0.6);
    EXPECT_GT(GeometryOf(*wall, *contact).overlap, 0.0);
    EXPECT_EQ(contact->featureKind, CircleWall::EndFeature);
    disk->position = Vector2D(3, -3);
    wall->ForceDisplacement(*contact);
    EXPECT_EQ(contact->normalForce, 0.0);

    contact->featureKind = 0;
    disk->position = Vector2D(4.5, 0.5);
    EXPECT_THROW(GeometryOf(*wall, *contact), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Not specified contact object type in F.D. Law");
}

// The check refuses a wall without a radius and an arc without two angles in a full turn; the
// refused wall leaves the list.
TEST_F(CircleWallTest, CheckRefusesMissingRadiusAndBadAngles) {
    struct Case {
        const char *words;
        const char *message;
    };
    for (const Case &c : {Case{"center 0 0 rad 1 angle 90 90", "Must specify different angle : begin, end"},
                          Case{"center 0 0 rad 1 angle 400 10", "Must specify angle : 0 - 360 deg."},
                          Case{"center 0 0 rad 1 angle 10 -5", "Must specify angle : 0 - 360 deg."},
                          Case{"center 0 0", "Must specify radius : rad "}}) {
        EXPECT_EQ(Made<CircleWall>(c.words), nullptr) << c.words;
        EXPECT_EQ(refusal, c.message) << c.words;
        EXPECT_EQ(WallList::Instance().Count(), 0) << c.words;
    }
    // A keyword without its value is the missing parameter.
    for (const char *words : {"center 0 0 rad", "center 0", "center 0 0 rad 1 angle 10", "rad 1 edgecheck"}) {
        auto *refused = new CircleWall(1, false);
        EXPECT_THROW(Read(*refused, words), MissingExcept) << words;
        refused->Remove();
        delete refused;
    }
    CircleWall *wall = Made<CircleWall>("center 1 2 rad 3 angle 10 20 edgecheck off");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->trackPoint, Vector2D(1, 2));
    EXPECT_EQ(wall->edgeCheck, 0);
    // The point wall's one word; the circle's others are not its own.
    PointWall *point = Made<PointWall>("center 2 3 rad 1", 2);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->trackPoint, Vector2D(2, 3));
    EXPECT_EQ(command.Token().Text(), std::string("rad"));
}

// The arc turns with the spin, kept within a full turn; the radius grows at its rate.
TEST_F(CircleWallTest, AfterMoveTurnsTheArcAndGrowsTheRadius) {
    ModelState::Instance().timestep = 0.5;
    CircleWall wall(0, false);
    wall.radius = 1;
    wall.beginAngle = 6.28;
    wall.endAngle = 0.005;
    wall.spin = 0.02;
    wall.AfterMove();
    EXPECT_NEAR(wall.beginAngle, 0.0068146928, 1e-10);
    EXPECT_NEAR(wall.endAngle, 0.015, 1e-15);
    EXPECT_EQ(wall.radius, 1.0);
    wall.spin = -0.02;
    wall.AfterMove();
    EXPECT_NEAR(wall.endAngle, 0.005, 1e-15);
    EXPECT_NEAR(wall.beginAngle, 6.28, 1e-12);
    wall.radiusRate = 2;
    wall.AfterMove();
    EXPECT_EQ(wall.radius, 2.0);
}

// A spinning circle counts the turn of a point just beyond its rim towards the next re-map.
TEST_F(CircleWallTest, TurnOfTheRimCountsTowardsTheRemap) {
    ModelState::Instance().tolerance = 0.01;
    CircleWall wall(0, false);
    wall.radius = 4;
    wall.trackPoint = Vector2D(1, 0);
    wall.spin = 1;
    EXPECT_FALSE(wall.AccumulateMove());
    EXPECT_NEAR(wall.mapShift.y, 1e-3 * 5, 1e-15);
    EXPECT_TRUE(wall.AccumulateMove());
}

// With walls in the cells, a circle is listed in the cells its rim crosses and an arc only in those
// near the arc; a circle inside one cell is in none.
TEST_F(CircleWallTest, CircleIsMappedIntoTheCellsItsRimCrosses) {
    ModelState::Instance().wallsMapped = 1;
    Disk(0, 0, 0.5);
    CircleWall *circle = Made<CircleWall>("center 0 0 rad 5");
    CircleWall *arc = Made<CircleWall>("center 0 0 rad 5 angle 80 100", 2);
    CellSpace &space = CellSpace::Instance();
    space.RebuildAuto();
    space.RemapAll();
    const CellGrid &grid = space.Grid();
    const std::set<int32_t> rim = CellsHolding(*circle);
    const std::set<int32_t> top = CellsHolding(*arc);
    EXPECT_FALSE(rim.empty());
    EXPECT_FALSE(top.empty());
    EXPECT_LT(top.size(), rim.size());
    // Each listed cell has corners on both sides of the rim.
    for (const int32_t cell : rim) {
        const double x0 = grid.low.x + (cell % grid.nx) * grid.cellSize;
        const double y0 = grid.low.y + (cell / grid.nx) * grid.cellSize;
        int beyondRim = 0;
        for (const double x : {x0, x0 + grid.cellSize})
            for (const double y : {y0, y0 + grid.cellSize})
                beyondRim += std::hypot(x, y) > 5.0 ? 1 : 0;
        EXPECT_TRUE(beyondRim > 0 && beyondRim < 4) << cell;
    }
    for (const int32_t cell : top) {
        EXPECT_TRUE(rim.contains(cell));
        EXPECT_GT(grid.low.y + (cell / grid.nx + 1) * grid.cellSize, 4.0);
    }

    // The cells of the rim are left when the wall goes.
    arc->Remove();
    EXPECT_TRUE(CellsHolding(*arc).empty());
    delete arc;

    const double h = grid.cellSize;
    const Vector2D middle(grid.low.x + 10.5 * h, grid.low.y + 10.5 * h);
    circle->trackPoint = middle;
    circle->radius = 0.1 * h;
    circle->UnmapFromCells();
    EXPECT_FALSE(circle->MapToCells());
    EXPECT_TRUE(CellsHolding(*circle).empty());
}

// A point wall pushes a disk off by the overlap, and with walls in the cells it is listed in the one
// cell that holds the point.
TEST_F(CircleWallTest, PointWallPushesAndIsMappedIntoItsCell) {
    PointWall *point = Made<PointWall>("center 0 0");
    ASSERT_NE(point, nullptr);
    point->kn = 2e6;
    Ball *disk = Disk(0, 0.9, 1, 2e6);
    Contact *contact = Touch(*point, *disk);
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->featureKind, PointWall::PointFeature);
    point->ForceDisplacement(*contact);
    EXPECT_NEAR(disk->force.x, 0.0, 1e-9);
    EXPECT_NEAR(disk->force.y, 1e5, 1e-6);
    EXPECT_NEAR(point->BallOverlap(*disk, false), 0.1, 1e-12);
    disk->position = Vector2D(0, 3);
    point->ForceDisplacement(*contact);
    EXPECT_EQ(contact->normalForce, 0.0);
    disk->position = Vector2D();
    EXPECT_EQ(GeometryOf(*point, *contact).normal, Vector2D());

    ModelState::Instance().wallsMapped = 1;
    Disk(3.3, -2.7, 0.2);
    CellSpace &space = CellSpace::Instance();
    space.RebuildAuto();
    space.RemapAll();
    const CellGrid &grid = space.Grid();
    const int32_t column = static_cast<int32_t>(std::floor(-grid.low.x / grid.cellSize));
    const int32_t row = static_cast<int32_t>(std::floor(-grid.low.y / grid.cellSize));
    EXPECT_EQ(CellsHolding(*point), (std::set<int32_t>{column + grid.nx * row}));
}

// Each shape goes to the drawing list with the wall's id: a circle, an arc with its angles as kept, a
// point as a tiny circle.
TEST_F(CircleWallTest, WallsDrawTheirShapes) {
    RecordingDrawList list;
    Made<CircleWall>("center 1 2 rad 3", 4)->Draw(list);
    CircleWall *arc = Made<CircleWall>("center 0 0 rad 2 angle 0 90", 5);
    arc->Draw(list);
    Made<PointWall>("center -1 0.5", 6)->Draw(list);
    std::ostringstream arcLine;
    arcLine << "arc 0 0 2 0 " << static_cast<float>(arc->endAngle) << " 5";
    EXPECT_EQ(list.shapes,
              (std::vector<std::string>{"circle 1 2 3 4", arcLine.str(), "circle -1 0.5 0.001 6"}));
}

// Save, restore and save again: the same bytes for a circle, an arc and a point; a record of a build
// before 190 has no rate or force sum.
TEST_F(CircleWallTest, SaveRestoreSaveIsByteIdentical) {
    CircleWall *circle = Made<CircleWall>("center 1 2 rad 3");
    circle->radiusRate = 0.5;
    circle->normalForceSum = 7;
    Made<CircleWall>("center 0 0 rad 2 angle 350 10 edgecheck off", 2);
    Made<PointWall>("center -1 0.5", 3);
    WallList::Instance().highestId = 3;
    const Bytes first = SavedWalls();
    RestoreWalls(first);
    EXPECT_EQ(SavedWalls(), first);
    auto *restored = static_cast<CircleWall *>(WallList::Instance().First());
    ASSERT_EQ(restored->TypeId(), CircleWall::CircleTypeId);
    EXPECT_EQ(restored->radius, 3.0);
    EXPECT_EQ(restored->radiusRate, 0.5);
    EXPECT_EQ(restored->normalForceSum, 7.0);
    auto *arc = static_cast<CircleWall *>(WallList::Next(restored));
    EXPECT_EQ(arc->isArc, 1);
    EXPECT_EQ(arc->edgeCheck, 0);
    auto *point = static_cast<PointWall *>(WallList::Next(arc));
    ASSERT_EQ(point->TypeId(), PointWall::PointTypeId);
    EXPECT_EQ(point->trackPoint, Vector2D(-1, 0.5));

    // The old record: the circle's fields end with isArc.
    PlaneFixture::Clear();
    RegisterWallTypes();
    Made<CircleWall>("center 1 2 rad 3");
    Bytes old = SavedWalls();
    old.resize(old.size() - 16);
    SetRestoredFile(310, 189);
    RestoreWalls(old);
    restored = static_cast<CircleWall *>(WallList::Instance().First());
    EXPECT_EQ(restored->radius, 3.0);
    EXPECT_EQ(restored->radiusRate, 0.0);
    EXPECT_EQ(restored->normalForceSum, 0.0);

    // A damaged shape is a damaged file, not a circle the cycle would meet.
    restored->radius = std::nan("");
    const Bytes damaged = SavedWalls();
    SetRestoredFile(309, 258);
    EXPECT_THROW(RestoreWalls(damaged), File::ReadExcept);
}

} // namespace model2d
