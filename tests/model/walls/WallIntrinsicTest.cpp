/*
 * Calls the wall functions by name, as a list of arguments with a wall first, and compares what
 * they return or change with the wall's own fields. The helpers make a wall from a text line and
 * wrap it in a call, to which a test may add an index before reading or assigning. Refusals are
 * compared by their error text. The wall list and the model state are global, so the fixture
 * empties the list on both sides of a test.
 */
#include "model/walls/WallIntrinsic.h"

#include "model/bodies/LiveObjects.h"
#include "model/walls/axial/CylinderWall.h"
#include "model/walls/faceted/FlatWall.h"
#include "tests/model/IntrinsicCall.h"
#include "tests/model/WallLine.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

class WallIntrinsicTest : public IntrinsicFixture {
protected:
    void SetUp() override {
        IntrinsicFixture::SetUp();
        RegisterWallTypes();
        ClearWallList();
        ModelState::Instance().tolerance = 0.01;
    }
    void TearDown() override {
        // The walls go before the base fixture is taken down, the reverse of the order in which
        // they were set up.
        ClearWallList();
        IntrinsicFixture::TearDown();
    }

    // The three faces of a box corner: z = 0 (normal +z), y = 0 (-y) and x = 0 (-x).
    static FlatWall &Corner() {
        WallLine("id 1 face 0 0 0 1 0 0 0 1 0");
        // The corner order sets the normal by the right-hand rule: the edges (-1, 0, 0) and (0, 0,
        // -1) have the cross product (0, -1, 0).
        WallLine("id 1 face 1 0 0 0 0 0 0 0 -1");
        return WallLine("id 1 face 0 0 0 0 1 0 0 0 -1");
    }
    static CylinderWall &Cylinder(const std::string &words, int32_t id) {
        return WallLine<CylinderWall>("type cylinder id " + std::to_string(id) + " " + words, id);
    }

    // Takes a ready value, so a face number held in its extra field travels with the wall pointer.
    // The call is returned by value to let a test append further arguments to it.
    static IntrinsicCall On(const char *name, const DurvValue &wall) {
        IntrinsicCall call(name);
        call.arguments[call.count++].Assign(wall);
        return call;
    }
    static IntrinsicCall On(const char *name, Wall &wall) {
        IntrinsicCall call(name);
        // Flat walls are passed under the general wall kind too; telling the types apart is left
        // to the function called.
        call.Pointer(&wall, WallKind);
        return call;
    }
};

TEST_F(WallIntrinsicTest, TypeTellsCellSpaceWallsFromOthers) {
    EXPECT_EQ(On("w_type", Cylinder("end1 0 0 0 end2 0 0 1 rad 1 1", 2)).Integer(), 2);
    EXPECT_EQ(On("w_type", Corner()).Integer(), 1) << "a flat wall is always listed in the cell space";
}

TEST_F(WallIntrinsicTest, FaceLoopVisitsEveryFaceOnceInListOrder) {
    FlatWall &wall = Corner();
    std::vector<int32_t> ids;
    std::vector<Vector3D> normals;
    IntrinsicCall first = On("w_flist", wall);
    DurvValue face;
    face.Assign(first.Get());
    // A null pointer ends the loop. The guard stops a list that never ends after ten rounds, so
    // that it fails the comparison below instead of hanging.
    for (int guard = 0; face.payload.pointer != nullptr && guard < 10; ++guard) {
        ids.push_back(On("wf_id", face).Integer());
        normals.emplace_back(On("wf_xun", face).Real(), On("wf_yun", face).Real(), On("wf_zun", face).Real());
        IntrinsicCall next = On("wf_next", face);
        face.Assign(next.Get());
    }
    std::vector<int32_t> expected;
    // The expected ids come from the wall's own linked list, so the test does not depend on how
    // faces are numbered.
    for (const WallFace *f = wall.surface.faces; f != nullptr; f = f->next)
        expected.push_back(f->id);
    EXPECT_EQ(ids, expected);
    ASSERT_EQ(normals.size(), 3u);
    // The newest face heads the list.
    EXPECT_EQ(normals[0], Vector3D(-1, 0, 0));
    EXPECT_EQ(normals[1], Vector3D(0, -1, 0));
    EXPECT_EQ(normals[2], Vector3D(0, 0, 1));

    // A number outside the list reads the first face; its successor is numbered 1.
    for (int32_t number : {0, 4, 99}) {
        // A face value is the wall's pointer plus a face number, not a pointer to the face, which
        // is why any number can be tried here.
        face.SetPointer(static_cast<void *>(&wall), WallKind);
        face.extra = number;
        EXPECT_EQ(On("wf_id", face).Integer(), wall.surface.faces->id) << number;
        // All three numbers expect 1: 0 + 1 = 1 for the first, and the fallback for 4 and 99,
        // which lie past the three faces.
        EXPECT_EQ(On("wf_next", face).Get().extra, number < 3 ? number + 1 : 1) << number;
    }
}

TEST_F(WallIntrinsicTest, FaceIntrinsicsNeedAFlatWallWithFaces) {
    CylinderWall &tube = Cylinder("end1 0 0 0 end2 0 0 1 rad 1 1", 2);
    EXPECT_EQ(ErrorOf([&] { On("w_flist", tube).Get(); }), "This Wall type is not Flat Wall");
    // The face functions refuse the argument itself, while w_flist names the wall type it wanted.
    EXPECT_EQ(ErrorOf([&] { On("wf_id", tube).Get(); }), "Bad argument 1 to function wf_id");
}

TEST_F(WallIntrinsicTest, CylinderIntrinsicsNeedACylinder) {
    CylinderWall &cone = Cylinder("end1 0 0 0 end2 0 0 4 rad 2 1", 2);
    FlatWall &flat = Corner();
    EXPECT_EQ(On("w_radend1", cone).Real(), 2.0);
    EXPECT_EQ(On("w_radend2", cone).Real(), 1.0);
    // A cone is refused with the same text as a flat wall, although its end radii can be read.
    EXPECT_EQ(ErrorOf([&] { On("w_radfob", cone).Get(); }), "This Wall type is not Cylinder Wall")
        << "the radial force is kept only for equal radii";
    for (const char *name : {"w_radvel", "w_radfob", "w_radend1", "w_radend2"})
        EXPECT_EQ(ErrorOf([&] { On(name, flat).Get(); }), "This Wall type is not Cylinder Wall") << name;
    // Assigning goes through the same type check as reading.
    EXPECT_EQ(ErrorOf([&] { On("w_radend1", flat).Set(1.0); }), "This Wall type is not Cylinder Wall");

    CylinderWall &tube = Cylinder("end1 0 0 0 end2 0 0 4 rad 1 1", 3);
    tube.radialForce = 7.5;
    EXPECT_EQ(On("w_radfob", tube).Real(), 7.5);
    On("w_radvel", tube).Set(0.25);
    EXPECT_EQ(tube.radiusRate, 0.25);
}

TEST_F(WallIntrinsicTest, EndRadiusAssignedAsValidationChecksIt) {
    struct Case {
        const char *words;
        const char *name;
        double radius;
        const char *error;
    };
    // The first case gives a negative radius. The second starts from a valid cone with its tip at
    // end 2 and would leave both radii 0. The third would turn a cylinder without ends into a
    // cone, which needs two end points.
    const Case cases[] = {
        {"end1 0 0 0 end2 0 0 4 rad 1 1", "w_radend1", -0.5, "Must specify radius : rad "},
        {"end1 0 0 0 end2 0 0 4 rad 1 0", "w_radend1", 0.0, "Must specify radius : rad "},
        {"xc 0 0 0 norm 0 0 1 rad 1 1", "w_radend2", 2.0, "Must specify two different point : ra & rb "},
    };
    int32_t id = 2;
    for (const Case &c : cases) {
        CylinderWall &wall = Cylinder(c.words, id);
        // The radii are noted beforehand because a refused assignment must leave both as they
        // were.
        const double r1 = wall.radius1, r2 = wall.radius2;
        EXPECT_EQ(ErrorOf([&] { On(c.name, wall).Set(c.radius); }), c.error) << c.words;
        EXPECT_EQ(FindWall(id), &wall) << "the wall is kept";
        EXPECT_EQ(wall.radius1, r1);
        EXPECT_EQ(wall.radius2, r2);
        // A fresh id makes the next text line a new wall rather than a change to the last one.
        ++id;
    }

    // A straight cylinder of length 4 becomes a cone with radii 2 and 1.
    CylinderWall &wall = Cylinder("end1 0 0 0 end2 0 0 4 rad 1 1", id);
    On("w_radend1", wall).Set(2.0);
    EXPECT_EQ(wall.radius1, 2.0);
    // The derived values follow the assignment at once: (2 + 1) / 2 = 1.5.
    EXPECT_EQ(wall.meanRadius, 1.5);
    // Over the length 4 the radius changes by 1, so the slant is sqrt(16 + 1) = sqrt(17), and 4
    // and 1 over it are the cosine and sine of the cone's slope.
    EXPECT_DOUBLE_EQ(wall.coneRotation[0], 4.0 / std::sqrt(17.0));
    EXPECT_DOUBLE_EQ(wall.coneRotation[1], 1.0 / std::sqrt(17.0));
    EXPECT_DOUBLE_EQ(wall.coneRotation[2], -1.0 / std::sqrt(17.0));
}

TEST_F(WallIntrinsicTest, VectorsExtrasAndMaterial) {
    CylinderWall &wall = Cylinder("end1 0 0 0 end2 0 0 4 rad 1 1", 2);
    // Nine different numbers, so a function that reads the wrong vector or component cannot pass
    // by chance.
    wall.Position() = Vector3D(1, 2, 3);
    wall.Force() = Vector3D(4, 5, 6);
    wall.Moment() = Vector3D(7, 8, 9);
    EXPECT_EQ(On("w_y", wall).Real(), 2.0);
    // Vector components are counted from 1: index 3 is z, and 4 is refused below.
    EXPECT_EQ(On("w_pos", wall).Int(3).Real(), 3.0);
    EXPECT_EQ(On("w_vfob", wall).Int(1).Real(), 4.0);
    EXPECT_EQ(On("w_zmom", wall).Real(), 9.0);
    EXPECT_EQ(On("w_vmom", wall).Int(2).Real(), 8.0);
    On("w_vvel", wall).Int(2).Set(-1.5);
    On("w_rzvel", wall).Set(0.5);
    On("w_uz", wall).Set(0.125);
    // Setting one component leaves the other two at 0.
    EXPECT_EQ(wall.Velocity(), Vector3D(0, -1.5, 0));
    EXPECT_EQ(wall.Spin(), Vector3D(0, 0, 0.5));
    EXPECT_EQ(wall.MapShift().z, 0.125);
    EXPECT_EQ(ErrorOf([&] { On("w_vvel", wall).Int(4).Get(); }), "Integer out of range");

    // The count is raised after the wall was made, and the wall must still have room for index 2;
    // index 3 is one too many.
    WallList::Instance().SetExtraCount(2);
    On("w_extra", wall).Int(2).Set(6.5);
    EXPECT_EQ(On("w_extra", wall).Int(2).Real(), 6.5);
    EXPECT_EQ(ErrorOf([&] { On("w_extra", wall).Int(3).Get(); }), "Extra array index too large");
    On("w_color", wall).SetInt(4);
    EXPECT_EQ(On("w_color", wall).Integer(), 4);
}

TEST_F(WallIntrinsicTest, StiffnessAndFrictionReachTheWallsContacts) {
    FlatWall &floor = WallLine("id 1 normal 0 0 1 origin 0 0 0 kn 1e6 ks 1e6 friction 0.5");
    Ball *ball = MakeBall(0, 0, 0.5, 1);
    ball->kn = 1e6;
    ball->ks = 1e6;
    ball->friction = 0.3;
    // The ball's centre is 0.5 above the plane with radius 1, so this finds the contact that the
    // rest of the test needs.
    CellSpace::Instance().RemapAll();
    ASSERT_NE(floor.contacts, nullptr);
    const Contact &contact = *floor.contacts;
    // Copied as a number, since the contact reference shows the changed value after the
    // assignment.
    const double kn = contact.Kn();
    On("w_kn", floor).Set(3e6);
    EXPECT_NE(contact.Kn(), kn);
    On("w_fric", floor).Set(0.1);
    // The smaller of 0.1 and the ball's 0.3; with the wall's former 0.5 the ball's value was the
    // smaller one.
    EXPECT_EQ(contact.Friction(), 0.1) << "the smaller friction";
}

TEST_F(WallIntrinsicTest, DeleteRemovesTheWallAndRebuildsTheCells) {
    // With mapping on, the grid has to cover the cylinder as well as the ball, which is what makes
    // its size a test of the rebuild.
    ModelState::Instance().wallsMapped = 1;
    MakeBall(0, 0, 0, 1);
    CylinderWall &far = Cylinder("end1 0 0 40 end2 0 0 50 rad 1 1", 2);
    CellSpace::Instance().RemapAll();
    ASSERT_GT(CellSpace::Instance().Grid().high.z, 50.0);
    DurvValue pointer;
    // The value keeps the wall's address after the deletion, and the last check expects w_id to
    // refuse it.
    pointer.SetPointer(static_cast<void *>(&far), WallKind);
    EXPECT_EQ(On("w_delete", pointer).Integer(), 0);
    EXPECT_EQ(FindWall(2), nullptr);
    // Only the ball of radius 1 at the origin is left, far below the cylinder that began at z =
    // 40.
    EXPECT_LT(CellSpace::Instance().Grid().high.z, 40.0) << "the grid covers what remains";
    EXPECT_EQ(ErrorOf([&] { On("w_id", pointer).Get(); }), "Bad argument 1 to function w_id");
}

} // namespace
