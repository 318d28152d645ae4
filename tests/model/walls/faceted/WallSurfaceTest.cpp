/*
 * Checks the faceted geometry of a wall surface: the regions its vertex, edge and face records
 * own, contact and overlap with balls, saving, copying, motion and the listing in grid cells.
 * Surfaces come from a wall line through Wall, or are built, restored or copied by hand; those
 * kept in loose are freed at tear-down, before the model is cleared. Ball queries go through
 * Probe, which makes the ball, and Reach, which turns the answer of ContactTest into a kind and an
 * id. The tests share the model's singletons and its tolerance, so each starts and ends with
 * ClearAll. After Restore, a surface needs Relink before its links can be followed.
 */
#include "model/walls/faceted/WallSurface.h"

#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/module/ModelServices.h"
#include "model/space/CellSpace.h"
#include "model/walls/WallList.h"
#include "model/walls/faceted/FlatWall.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/TempSaveFile.h"
#include "tests/model/WallLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class WallSurfaceTest : public ModelFixture {
protected:
    void SetUp() override {
        RegisterWallTypes();
        ClearAll();
        // Set after clearing, since expected results depend on it: with 0.01 a ball of radius 0.5
        // reaches 0.5 + 3.47 * 0.01 = 0.5347.
        ModelState::Instance().tolerance = 0.01;
    }
    void TearDown() override {
        for (WallSurface &surface : loose)
            surface.Free();
        ClearAll();
    }

    static void ClearAll() {
        // Contacts go first, because they point at the balls and walls that the calls below take
        // away.
        ContactList::Instance().Reset();
        ModelFixture::Clear();
        ClearWallList();
        CellSpace::Instance().Clear();
        // Part of the shared state too: the last test reads with other values, which would change
        // how many numbers Restore expects for each vertex in a later test.
        SetRestoredFile(310, 258);
    }

    // The id argument repeats the one inside words, so a wall other than 1 needs both. A second
    // line with the same id adds its face to the existing wall, which is how the two-faced walls
    // below come about.
    static FlatWall &Wall(const std::string &words, int32_t id = 1) { return WallLine(words, id); }

    // A ball for the geometric queries; it joins the model like any ball.
    static Ball &Probe(const Vector3D &centre, double radius) {
        // Every probe has id 99, even when one test makes several; the tests use the returned
        // reference and never look a probe up by id.
        return *new Ball(centre, radius, 99, 0, 0, 1000.0);
    }

    // A ball in the list that lays the grid over [-2, 2]^3.
    static void MakeGridBall() {
        // The tolerance is set again after the ball exists and before the remap, so the grid is
        // laid with 0.01 whatever making a ball does to it.
        new Ball(Vector3D(0, 0, 0), 2.0, 1, 0, 0, 1000.0);
        ModelState::Instance().tolerance = 0.01;
        CellSpace::Instance().RemapAll();
    }

    // Surfaces built or restored outside a wall; freed at the end.
    std::vector<WallSurface> loose;
};

// The corners run counterclockwise seen from above, so the normal is +z and a ball touches from z
// > 0.
constexpr const char *UnitSquare = "id 1 face 0 0 0 1 0 0 1 1 0 0 1 0";

// Two triangles meeting in a valley along the x axis: the shared edge is concave.
WallSurface Valley() {
    // The records are allocated here and returned by pointer inside s. The caller has to free
    // them, which the test does by putting the surface in loose.
    WallSurface s;
    auto vertex = [](int32_t id, Vector3D p) {
        auto *v = new WallVertex;
        v->id = id;
        v->position = p;
        return v;
    };
    WallVertex *v0 = vertex(1, {0, 0, 0}), *v1 = vertex(2, {1, 0, 0}), *v2 = vertex(3, {0, 1, 1}),
               *v3 = vertex(4, {0, -1, 1});
    auto *f1 = new WallFace;
    auto *f2 = new WallFace;
    f1->id = 1;
    f2->id = 2;
    // Each normal follows from the order of the corners: for f1, (1,0,0) x (0,1,1) = (0,-1,1).
    // Both lean inwards over the x axis, which makes the shared edge concave.
    f1->normal = Vector3D::Unit({0, -1, 1});
    f2->normal = Vector3D::Unit({0, 1, 1});
    auto edge = [](int32_t id, WallVertex *a, WallVertex *b, WallFace *fa) {
        auto *e = new WallEdge;
        e->id = id;
        e->vertexA = a;
        e->vertexB = b;
        e->faceA = fa;
        // Measured once both ends are set, as length and direction come from them.
        e->Measure();
        return e;
    };
    WallEdge *e1 = edge(1, v0, v1, f1), *e2 = edge(2, v1, v2, f1), *e3 = edge(3, v2, v0, f1),
             *e4 = edge(4, v0, v3, f2), *e5 = edge(5, v3, v1, f2);
    // The shared edge is the one record with two faces. Walking round f1 follows nextA from it
    // (e1, e2, e3), while walking round f2 must leave it by nextB (e1, e4, e5). Swapping the two
    // would send the walk round the wrong face.
    e1->faceB = f2;
    e1->nextA = e2;
    e2->nextA = e3;
    e3->nextA = e1;
    e1->nextB = e4;
    e4->nextA = e5;
    e5->nextA = e1;
    v0->edge = e1;
    v1->edge = e2;
    v2->edge = e3;
    v3->edge = e5;
    f1->edge = e1;
    f2->edge = e4;
    // The lists are chained in id order. The first edge is the shared one, which the test takes as
    // *s.edges, and the first face is f1, which decides which face answers when both are touched.
    s.vertices = v0;
    v0->next = v1;
    v1->next = v2;
    v2->next = v3;
    s.faces = f1;
    f1->next = f2;
    s.edges = e1;
    e1->next = e2;
    e2->next = e3;
    e3->next = e4;
    e4->next = e5;
    return s;
}

// Result of a contact query in comparable form; kind is -1 and id 0 when nothing is touched.
struct Touch {
    int32_t kind;
    int32_t id; // of the vertex, edge or face
};

// ContactTest hands back an untyped pointer whose record type is told by kind alone, so the cast
// has to be chosen by kind before the id can be read.
Touch Reach(const WallSurface &surface, const Ball &ball) {
    int32_t kind = -1;
    void *element = nullptr;
    if (!surface.ContactTest(ball, kind, element))
        return {-1, 0};
    switch (kind) {
    case VertexElement:
        return {kind, static_cast<WallVertex *>(element)->id};
    case EdgeElement:
        return {kind, static_cast<WallEdge *>(element)->id};
    case FaceElement:
        return {kind, static_cast<WallFace *>(element)->id};
    default:
        return {kind, 0};
    }
}

} // namespace

TEST_F(WallSurfaceTest, FacePrismAndEdgeRegionsOnTheirBoundaries) {
    const WallSurface &s = Wall(UnitSquare).surface;
    const WallFace &face = *s.faces;
    // The height does not matter: the interior is the prism over the face, open at its boundary
    // planes, so z = 3 and z = -3 both count.
    EXPECT_TRUE(face.InInterior({0.5, 0.5, 3}));
    EXPECT_TRUE(face.InInterior({0.5, 0.5, -3}));
    EXPECT_FALSE(face.InInterior({0.0, 0.5, 1})); // on a boundary line
    EXPECT_FALSE(face.InInterior({1.5, 0.5, 1}));
    const WallEdge *alongX = nullptr;
    // Picks the edge that starts at the origin, which runs to (1,0,0). Its region lies on the side
    // away from the face, y <= 0, strictly between its two ends.
    for (const WallEdge *e = s.edges; e != nullptr; e = e->next)
        if (e->vertexA->position == Vector3D(0, 0, 0))
            alongX = e;
    ASSERT_NE(alongX, nullptr);
    EXPECT_TRUE(alongX->InRegion({0.5, -1, 0.5}));
    EXPECT_TRUE(alongX->InRegion({0.5, 0, 0.5}));   // on the half-plane: product 0
    EXPECT_FALSE(alongX->InRegion({0.0, -1, 0.5})); // t = 0
    EXPECT_FALSE(alongX->InRegion({1.0, -1, 0.5})); // t = length
    EXPECT_FALSE(alongX->InRegion({0.5, 0.5, 0.5}));
    // The distance is taken to the line through the edge, across the y and z offsets: sqrt(3 * 3 +
    // 4 * 4) = 5.
    EXPECT_DOUBLE_EQ(alongX->LineDistance({0.5, -3, 4}), 5.0);
    // A border edge with a single face counts as convex, so it can make contact.
    EXPECT_TRUE(alongX->IsConvex());
}

TEST_F(WallSurfaceTest, ContactTestPrefersFacesThenEdgesThenVertices) {
    const WallSurface &s = Wall(UnitSquare).surface;
    // The edge case is sqrt(0.09 + 0.09) = 0.424 from the edge, inside the radius. The vertex case
    // is sqrt(0.27) = 0.5196 from the corner, beyond the radius 0.5 but within the reach 0.5347,
    // so it touches through the tolerance alone.
    const struct {
        Vector3D centre;
        int32_t kind;
    } cases[] = {
        {{0.5, 0.5, 0.4}, FaceElement},
        {{0.5, -0.3, 0.3}, EdgeElement},
        {{-0.3, -0.3, 0.3}, VertexElement},
        {{0.5, 0.5, 0.0}, -1},             // centre on the face plane: d must be positive
        {{0.5, 0.5, -0.2}, -1},            // behind the face
        {{0.5, 0.5, 0.55}, -1},            // beyond the reach r + 3.47 tol
        {{0.5, 0.5, 0.5347}, FaceElement}, // just within it
    };
    for (const auto &c : cases)
        EXPECT_EQ(Reach(s, Probe(c.centre, 0.5)).kind, c.kind)
            << c.centre.x << "," << c.centre.y << "," << c.centre.z;
    // Geometry of each kind: normal towards the wall, overlap positive inside.
    Vector3D n;
    double u = 0.0;
    const Ball &overFace = Probe({0.5, 0.5, 0.4}, 0.5);
    int32_t kind = 0;
    void *element = nullptr;
    ASSERT_TRUE(s.ContactTest(overFace, kind, element));
    // ContactGeometry takes the kind and element that ContactTest has just found for the same
    // ball; the overlap here is 0.5 - 0.4 = 0.1.
    s.ContactGeometry(overFace, kind, element, n, u);
    EXPECT_EQ(n, Vector3D(0, 0, -1));
    EXPECT_NEAR(u, 0.1, 1e-15);
    // The centre is 0.5 from the corner, so the overlap is 1.0 - 0.5 = 0.5 and the normal (0.3,
    // 0.4, 0) / 0.5 = (0.6, 0.8, 0).
    const Ball &atCorner = Probe({-0.3, -0.4, 0.0}, 1.0);
    ASSERT_TRUE(s.ContactTest(atCorner, kind, element));
    ASSERT_EQ(kind, VertexElement);
    s.ContactGeometry(atCorner, kind, element, n, u);
    EXPECT_NEAR(u, 0.5, 1e-15);
    EXPECT_NEAR((n - Vector3D(0.6, 0.8, 0)).Length(), 0.0, 1e-15);
}

TEST_F(WallSurfaceTest, AConcaveEdgeCountsInTheOverlapButMakesNoContact) {
    loose.push_back(Valley());
    const WallSurface &s = loose.back();
    const WallEdge &valley = *s.edges;
    EXPECT_FALSE(valley.IsConvex());
    // The centre lies behind both faces and 0.3 from the shared edge. ContactTest passes over the
    // concave edge, yet Overlap still counts 0.5 - 0.3 = 0.2 from it.
    const Ball &below = Probe({0.5, 0, -0.3}, 0.5);
    EXPECT_TRUE(valley.InRegion(below.Position()));
    EXPECT_EQ(Reach(s, below).kind, -1);
    EXPECT_NEAR(s.Overlap(below, false), 0.2, 1e-15);
    // A ball down in the valley touches both faces; the first in list order answers.
    const Ball &inside = Probe({0.5, 0, 0.6}, 0.5);
    // The centre is 0.6 / sqrt(2) = 0.424 from either face, so both are within the radius.
    EXPECT_EQ(Reach(s, inside).kind, FaceElement);
    EXPECT_EQ(Reach(s, inside).id, 1);
}

TEST_F(WallSurfaceTest, DeepBallsCountOnlyWithTheDeepFlag) {
    const WallSurface &s = Wall("id 1 normal 0 0 1 origin 0 0 0").surface;
    // The whole ball is behind the plane, its top at z = -0.2. Without the flag that counts as 0;
    // with it the overlap is 0.5 + 0.7 = 1.2.
    const Ball &deep = Probe({0, 0, -0.7}, 0.5);
    EXPECT_EQ(s.Overlap(deep, false), 0.0);
    EXPECT_NEAR(s.Overlap(deep, true), 1.2, 1e-15);
    EXPECT_NEAR(s.Overlap(Probe({0, 0, 0.2}, 0.5), false), 0.3, 1e-15);
}

TEST_F(WallSurfaceTest, VertexRegionAtAnOpenBorder) {
    FlatWall &wall = Wall("id 1 face 0 0 0 1 0 0 0 1 0");
    // Shares the edge along x with the first face, run the opposite way. Three edges then leave
    // the origin, along +x, +y and -z, and the vertex owns the points beyond the ends of them.
    Wall("id 1 face 1 0 0 0 0 0 0 0 -1");
    const WallVertex *origin = wall.surface.FindVertexNear({0, 0, 0}, 1e-9);
    ASSERT_NE(origin, nullptr);
    // Outside both faces and past the ends of the edges that meet at the corner.
    EXPECT_TRUE(origin->InRegion({-0.5, -0.2, 0.5}));
    EXPECT_FALSE(origin->InRegion({0.5, -0.2, 0.5})); // past the start of the shared edge
    // Lies alongside two edges, with y = 0.5 along one and z = -0.5 along the other.
    EXPECT_FALSE(origin->InRegion({-0.5, 0.5, -0.5}));
}

TEST_F(WallSurfaceTest, SaveRestoreKeepsRecordsWingsAndIds) {
    FlatWall &wall = Wall("id 1 face 0 0 0 1 0 0 0 1 0");
    Wall("id 1 face 1 0 0 0 0 0 0 0 -1");
    TempSaveFile file("wall_surface.sav");
    {
        auto out = file.Writer();
        wall.surface.Save(*out);
    }
    WallSurface restored;
    {
        auto in = file.Reader();
        restored.Restore(*in);
    }
    // Restore reads the links as list numbers; Relink turns them into pointers to the restored
    // records.
    restored.Relink();
    // The entry in loose takes over the records: it alone gets Free, not the local.
    loose.push_back(restored);
    const WallSurface &a = wall.surface;
    const WallSurface &b = loose.back();
    // Equal counts are asserted first because the loops below stop at the end of a and would run
    // off a shorter b.
    ASSERT_EQ(b.VertexCount(), a.VertexCount());
    ASSERT_EQ(b.EdgeCount(), a.EdgeCount());
    ASSERT_EQ(b.FaceCount(), a.FaceCount());
    // Gives 0 for a null link, so a missing link on one side compares equal to a missing one on
    // the other. Ids are compared since the pointers belong to different surfaces.
    const auto id = [](const auto *record) { return record != nullptr ? record->id : 0; };
    for (const WallEdge *x = a.edges, *y = b.edges; x != nullptr; x = x->next, y = y->next) {
        EXPECT_EQ(y->id, x->id);
        EXPECT_EQ(id(y->nextA), id(x->nextA));
        EXPECT_EQ(id(y->nextB), id(x->nextB));
        EXPECT_EQ(id(y->faceA), id(x->faceA));
        EXPECT_EQ(id(y->faceB), id(x->faceB));
        EXPECT_EQ(id(y->vertexA), id(x->vertexA));
        EXPECT_EQ(id(y->vertexB), id(x->vertexB));
        EXPECT_EQ(y->direction, x->direction);
        EXPECT_EQ(y->length, x->length);
    }
    for (const WallVertex *x = a.vertices, *y = b.vertices; x != nullptr; x = x->next, y = y->next) {
        EXPECT_EQ(y->id, x->id);
        EXPECT_EQ(y->position, x->position);
        EXPECT_EQ(id(y->edge), id(x->edge));
    }
    for (const WallFace *x = a.faces, *y = b.faces; x != nullptr; x = x->next, y = y->next) {
        EXPECT_EQ(y->id, x->id);
        EXPECT_EQ(y->normal, x->normal);
        EXPECT_EQ(id(y->edge), id(x->edge));
    }
}

TEST_F(WallSurfaceTest, SavedLinksPastTheEndBecomeNullAndOpenCyclesAreRefused) {
    TempSaveFile file("wall_surface_links.sav");
    // Writes three lists, vertices, faces and edges. A 1 byte stands before each record and a 0
    // byte ends each list. Links are 16 bits, low byte first, counted from 1, with 0 for none.
    const auto write = [&file](uint16_t nextB, uint16_t nextA) {
        auto out = file.Writer();
        // One face of one edge from vertex 1 to vertex 2 and back would not close: a triangle.
        for (int v = 0; v < 3; ++v) {
            out->WriteU8(1);
            for (double c : {double(v == 1), double(v == 2), 0.0, 0.0, 0.0, 0.0})
                out->WriteF64(c);
            out->WriteI32(v + 1);
            for (uint16_t link : {uint16_t(v + 1), uint16_t(v + 1)})
                out->WriteU8(link & 0xff), out->WriteU8(link >> 8);
        }
        out->WriteU8(0);
        out->WriteU8(1);
        out->WriteU8(1), out->WriteU8(0);
        for (double c : {0.0, 0.0, 1.0})
            out->WriteF64(c);
        out->WriteI32(1);
        out->WriteU8(1), out->WriteU8(0);
        out->WriteU8(0);
        for (int e = 0; e < 3; ++e) {
            out->WriteU8(1);
            // In order: nextA, nextB, faceA, faceB, vertexA, vertexB. The first two edges lead on
            // to the next one, and the third goes where the argument says.
            const uint16_t links[] = {uint16_t(e == 2 ? nextA : e + 2), nextB, 1, 0, uint16_t(e + 1),
                                      uint16_t(e == 2 ? 1 : e + 2)};
            for (uint16_t link : links)
                out->WriteU8(link & 0xff), out->WriteU8(link >> 8);
            out->WriteF64(1.0);
            for (double c : {1.0, 0.0, 0.0})
                out->WriteF64(c);
            out->WriteI32(e + 1);
            out->WriteU8(e + 1), out->WriteU8(0);
        }
        out->WriteU8(0);
    };
    // Link 99 is past the three edges and becomes null, while the last edge leads back to the
    // first and closes the face.
    write(99, 1);
    WallSurface s;
    {
        auto in = file.Reader();
        s.Restore(*in);
    }
    s.Relink();
    EXPECT_EQ(s.edges->nextB, nullptr);
    EXPECT_EQ(s.edges->faceB, nullptr);
    EXPECT_EQ(s.edges->nextA, s.EdgeAt(2));
    // The same surface is restored into again below, so its records are freed first.
    s.Free();

    // A boundary that never returns to its first edge.
    write(0, 2);
    {
        auto in = file.Reader();
        s.Restore(*in);
    }
    // With the last edge leading to edge 2 the walk goes 1, 2, 3, 2, 3 and so on. Relink has to
    // notice this and throw, or it would never end.
    EXPECT_THROW(s.Relink(), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Wall surface data corrupt");
    s.Free();
}

TEST_F(WallSurfaceTest, CopyRelinksById) {
    FlatWall &wall = Wall("id 1 face 0 0 0 1 0 0 0 1 0");
    Wall("id 1 face 1 0 0 0 0 0 0 0 -1");
    WallSurface copy;
    copy.Copy(wall.surface);
    loose.push_back(copy);
    const WallSurface &c = loose.back();
    ASSERT_EQ(c.EdgeCount(), wall.surface.EdgeCount());
    for (const WallEdge *x = wall.surface.edges, *y = c.edges; x != nullptr; x = x->next, y = y->next) {
        // The copy has its own records with the same ids, and its links must stay among them; a
        // link left pointing into the source would dangle once that wall is gone.
        EXPECT_NE(x, y);
        EXPECT_EQ(y->vertexA, c.FindVertexById(x->vertexA->id));
        EXPECT_EQ(y->faceA, c.FindFaceById(x->faceA->id));
        EXPECT_EQ(y->nextA, c.FindEdgeById(x->nextA->id));
        EXPECT_EQ(y->nextB, x->nextB ? c.FindEdgeById(x->nextB->id) : nullptr);
    }
    // The copy answers the same queries as its source.
    const Ball &ball = Probe({0.5, -0.3, 0.3}, 0.5);
    EXPECT_EQ(Reach(c, ball).kind, Reach(wall.surface, ball).kind);
    EXPECT_EQ(Reach(c, ball).id, Reach(wall.surface, ball).id);
}

TEST_F(WallSurfaceTest, MotionTranslatesTurnsAndBoundsPerAxis) {
    FlatWall &wall = Wall(UnitSquare);
    WallSurface &s = wall.surface;
    // The bound is the farthest shift along each axis, here 0.1 * 1 along x and exactly nothing
    // along y.
    const Vector3D bound = s.Move(0.1, {1, 0, 0}, {0, 0, 0}, {0, 0, 0});
    EXPECT_NEAR(bound.x, 0.1, 1e-15);
    EXPECT_EQ(bound.y, 0.0);
    EXPECT_NE(s.FindVertexNear({1.1, 1, 0}, 1e-12), nullptr);
    // A quarter turn about y in small steps leaves a face standing upright, its edges measured again.
    for (int i = 0; i < 1000; ++i)
        s.Move(3.141592653589793 / 2000.0, {0, 0, 0}, {0, 1, 0}, {0.1, 0, 0});
    EXPECT_NEAR((s.faces->normal - Vector3D(1, 0, 0)).Length(), 0.0, 1e-6);
    // The lengths hold only if each step is a true rotation. Adding spin x arm instead would
    // stretch an edge lying across the axis by about (pi/2000)^2 / 2 a step, 0.0012 over 1000
    // steps.
    for (const WallEdge *e = s.edges; e != nullptr; e = e->next)
        EXPECT_NEAR(e->length, 1.0, 1e-9);
    WallSurface &plane = Wall("id 2 normal 0 0 1 origin 0 0 1", 2).surface;
    const Vector3D planeBound = plane.Move(0.5, {0, 2, 0}, {1, 0, 0}, {0, 0, 0});
    // For an endless plane the bound is the translation alone, 0.5 * 2 along y. The spin tilts the
    // normal towards -y, as (1,0,0) x (0,0,1) = (0,-1,0).
    EXPECT_EQ(planeBound, Vector3D(0, 1, 0));
    EXPECT_NEAR(plane.faces->normal.Length(), 1.0, 1e-15);
    EXPECT_LT(plane.faces->normal.y, 0.0);
}

TEST_F(WallSurfaceTest, FlatWallsListTheCellsTheirFacesCross) {
    MakeGridBall();
    FlatWall &plane = Wall("id 1 normal 0 0 1 origin 0 0 0");
    const CellSpace &space = CellSpace::Instance();
    const CellGrid &grid = space.Grid();
    // With no cells the loops would check nothing and the layer count would match as 0 = 0.
    ASSERT_GT(grid.cellCount, 0);
    int planeCells = 0;
    for (int32_t cell = 0; cell < grid.cellCount; ++cell) {
        if (!space.Holds(cell, &plane))
            continue;
        ++planeCells;
        // Cells are numbered along x, then y, then z, so the quotient is the layer. The plane z =
        // 0 must fall strictly inside it, and exactly one full layer may list the plane.
        const int32_t k = cell / (grid.nx * grid.ny);
        EXPECT_LT(grid.low.z + k * grid.cellSize, 0.0);
        EXPECT_GT(grid.low.z + (k + 1) * grid.cellSize, 0.0);
    }
    EXPECT_EQ(planeCells, grid.nx * grid.ny);
    FlatWall &square = Wall("id 2 face -0.5 -0.5 0 0.5 -0.5 0 0.5 0.5 0 -0.5 0.5 0", 2);
    int squareCells = 0;
    for (int32_t cell = 0; cell < grid.cellCount; ++cell)
        squareCells += space.Holds(cell, &square) ? 1 : 0;
    EXPECT_GT(squareCells, 0);
    EXPECT_LT(squareCells, planeCells);
    EXPECT_LE(square.cellBox[0], square.cellBox[3]);
    // A face beyond the grid sends the grid to be rebuilt.
    FlatWall &far = Wall("id 3 face 100 0 0 101 0 0 100 1 0", 3);
    EXPECT_GT(CellSpace::Instance().Grid().high.x, 100.0);
    // The rebuilt grid reaches past the face, so mapping it again returns false.
    EXPECT_FALSE(far.MapToCells());
}

TEST_F(WallSurfaceTest, VerticesOfEarlyFilesCarryAPositionMore) {
    TempSaveFile file("wall_surface_early.sav");
    {
        auto out = file.Writer();
        out->WriteU8(1);
        // The position, the additional one to be skipped, then the spare vector. The nines would
        // show up in spare if the skip were missed.
        for (double c : {1.0, 2.0, 3.0, 9.0, 9.0, 9.0, 0.0, 0.0, 0.0})
            out->WriteF64(c);
        out->WriteI32(7);
        for (int i = 0; i < 4; ++i)
            out->WriteU8(0);
        // Three empty ends: of the vertex list, the face list and the edge list.
        out->WriteU8(0);
        out->WriteU8(0);
        out->WriteU8(0);
    }
    SetRestoredFile(300, 27);
    WallSurface s;
    {
        auto in = file.Reader();
        s.Restore(*in);
        char rest;
        // Nothing may be left over; a vertex read in the current layout would stop 24 bytes short.
        EXPECT_FALSE(in->TryRead(&rest, 1));
    }
    ASSERT_EQ(s.VertexCount(), 1);
    EXPECT_EQ(s.vertices->position, Vector3D(1, 2, 3));
    EXPECT_EQ(s.vertices->spare, Vector3D());
    EXPECT_EQ(s.vertices->id, 7);
    s.Free();
}
