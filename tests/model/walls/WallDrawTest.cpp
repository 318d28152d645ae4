/*
 * Builds walls from text lines, draws them into a list that only records, and compares the result
 * with expected text and arrays. Each draw call becomes one string of numbers, so a shape can be
 * checked with a single comparison. The second path, the record and polygon arrays, is appended to
 * by the walls themselves and shared between the walls of a test, so the expected contents add up
 * from call to call. Contacts, walls and cells are global and are cleared around each test.
 */
#include "model/walls/WallDrawList.h"

#include "model/module/ModelServices.h"
#include "model/space/CellSpace.h"
#include "model/walls/WallList.h"
#include "model/walls/axial/CylinderWall.h"
#include "model/walls/axial/Line3dWall.h"
#include "model/walls/axial/RingWall.h"
#include "model/walls/axial/SpiralWall.h"
#include "model/walls/faceted/FlatWall.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/WallLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Writes every shape the walls add as one line of its arguments in order.
class RecordingDrawList : public WallDrawList {
public:
    // Entries stand in call order and are not cleared within a test, so a wall that draws nothing
    // shows as an unchanged size.
    std::vector<std::string> shapes;

    void AddCylinder(const Vector3D &origin, double length, double radius1, double radius2, double axialAngle,
                     const Matrix3 &toModel, std::int32_t id) override {
        Record("cylinder", {origin.x, origin.y, origin.z, length, radius1, radius2, axialAngle}, &toModel,
               id);
    }
    // The handedness is widened to double only to fit the value list; a left-handed spiral prints
    // it as -1.
    void AddSpiral(const Vector3D &origin, const Vector3D &end1, double length, double outerRadius,
                   double innerRadius, double pitch, double axialAngle, std::int32_t handedness,
                   const Matrix3 &toModel, std::int32_t id) override {
        Record("spiral",
               {origin.x, origin.y, origin.z, end1.x, end1.y, end1.z, length, outerRadius, innerRadius, pitch,
                axialAngle, double(handedness)},
               &toModel, id);
    }
    // The call carries neither a matrix nor an id, so the text ends with the default "id 0"
    // whatever the wall's id is.
    void AddLine(const Vec3f &a, const Vec3f &b) override { Record("line", {a.x, a.y, a.z, b.x, b.y, b.z}); }
    void AddRing(const Vector3D &centre, double tubeRadius, double ringRadius, double axialAngle,
                 const Matrix3 &toModel, std::int32_t id) override {
        Record("ring", {centre.x, centre.y, centre.z, tubeRadius, ringRadius, axialAngle}, &toModel, id);
    }
    // The count is in corners, not numbers: a triangle gives count 3 and nine values.
    void AddPolygon(const Vec3f *corners, std::int32_t count, std::int32_t id) override {
        std::vector<double> values;
        for (std::int32_t i = 0; i < count; ++i)
            values.insert(values.end(), {corners[i].x, corners[i].y, corners[i].z});
        Record("polygon", values, nullptr, id);
    }

private:
    // The nine matrix entries follow the values row by row, and the id closes the line.
    void Record(const char *kind, const std::vector<double> &values, const Matrix3 *m = nullptr,
                std::int32_t id = 0) {
        std::ostringstream line;
        // Nine significant digits tell any two single precision values apart: 0.1 kept as a float
        // prints 0.100000001, kept as a double 0.1.
        line.precision(9);
        line << kind;
        // Adding 0 writes -0 as 0.
        for (double v : values)
            line << ' ' << v + 0.0;
        if (m)
            for (const auto &row : m->m)
                for (double e : row)
                    line << ' ' << e + 0.0;
        line << " id " << id;
        shapes.push_back(line.str());
    }
};

class WallDrawTest : public ModelFixture {
protected:
    void SetUp() override {
        RegisterWallTypes();
        ClearAll();
    }
    void TearDown() override { ClearAll(); }
    static void ClearAll() {
        // Contacts go first because they refer to the walls cleared below.
        ContactList::Instance().Reset();
        ModelFixture::Clear();
        ClearWallList();
        CellSpace::Instance().Clear();
        SetRestoredFile(310, 258);
    }

    RecordingDrawList list;
    std::vector<std::int32_t> ids, colours;
    std::vector<double> records;
};

} // namespace

TEST_F(WallDrawTest, CylinderAddsItsShapeAndRecordAndAnInfiniteOneNeither) {
    CylinderWall &wall = WallLine<CylinderWall>("type cylinder id 4 end1 0 0 0 end2 0 0 4 rad 1 2", 4);
    wall.color = 3;
    wall.Draw(list);
    ASSERT_EQ(list.shapes.size(), 1u);
    // The origin is the middle of the axis, z = (0 + 4) / 2 = 2, then come length 4, radii 1 and
    // 2, angle 0 and the unit matrix.
    EXPECT_EQ(list.shapes[0], "cylinder 0 0 2 4 1 2 0 1 0 0 0 1 0 0 0 1 id 4");
    wall.AppendDrawRecord(ids, colours, records);
    EXPECT_EQ(ids, std::vector<std::int32_t>{4});
    EXPECT_EQ(colours, std::vector<std::int32_t>{3});
    // Unlike the shape, the record holds both end points and then the two radii, eight values in
    // all.
    EXPECT_EQ(records, (std::vector<double>{0, 0, 0, 0, 0, 4, 1, 2}));

    CylinderWall &tube = WallLine<CylinderWall>("type cylinder id 5 xc 0 0 0 norm 0 0 1 rad 1 1", 5);
    tube.Draw(list);
    // The arrays still hold wall 4, so sizes of 1 and 8 mean that the endless tube added nothing.
    tube.AppendDrawRecord(ids, colours, records);
    EXPECT_EQ(list.shapes.size(), 1u);
    EXPECT_EQ(ids.size(), 1u);
    EXPECT_EQ(records.size(), 8u);
}

TEST_F(WallDrawTest, SpiralAddsItsShapeAndATenValueRecord) {
    SpiralWall &wall = WallLine<SpiralWall>(
        "type spiral id 2 end1 0 0 0 end2 0 0 2 radin 0.2 radout 1 pitch 0.5 formation lefthand", 2);
    wall.Draw(list);
    ASSERT_EQ(list.shapes.size(), 1u);
    EXPECT_EQ(list.shapes[0], "spiral 0 0 1 0 0 0 2 1 0.2 0.5 0 -1 1 0 0 0 1 0 0 0 1 id 2");
    wall.AppendDrawRecord(ids, colours, records);
    EXPECT_EQ(ids, std::vector<std::int32_t>{2});
    // The record puts the inner radius before the outer one, the reverse of the shape, and the
    // handedness -1 is not in it.
    EXPECT_EQ(records, (std::vector<double>{0, 0, 0, 0, 0, 2, 0.2, 1, 0.5, 0}));
}

TEST_F(WallDrawTest, FiniteLineAndRingAddOneShapeEachAndAnInfiniteLineNone) {
    WallLine<Line3dWall>("type line3d id 1 end1 0.1 0 0 end2 1 2 3", 1).Draw(list);
    WallLine<Line3dWall>("type line3d id 2 norm 1 0 0 xc 0 0 0", 2).Draw(list);
    WallLine<RingWall>("type ring id 3 xc 0 yc 0 zc 1 normal 0 0 1 rad 0.2 radring 1", 3).Draw(list);
    ASSERT_EQ(list.shapes.size(), 2u);
    // The line's points are single precision.
    EXPECT_EQ(list.shapes[0], "line 0.100000001 0 0 1 2 3 id 0");
    EXPECT_EQ(list.shapes[1], "ring 0 0 1 0.2 1 0 1 0 0 0 1 0 0 0 1 id 3");
}

TEST_F(WallDrawTest, FlatWallAddsOnePolygonAFaceAndCollectsRunningCounts) {
    WallLine("id 1 face 0 0 0 1 0 0 0 1 0");
    // The same id adds a second face to the existing wall instead of making a new one.
    FlatWall &corner = WallLine("id 1 face 1 0 0 0 0 0 0 0 -1");
    corner.color = 2;
    FlatWall &square = WallLine("id 2 face 0 0 5 1 0 5 1 1 5 0 1 5", 2);
    WallLine("id 3 normal 0 0 1", 3).Draw(list);
    EXPECT_TRUE(list.shapes.empty()) << "an infinite plane draws nothing";
    corner.Draw(list);
    // The face list holds the newer face first.
    ASSERT_EQ(list.shapes.size(), 2u);
    EXPECT_EQ(list.shapes[0], "polygon 1 0 0 0 0 0 0 0 -1 id 1");
    EXPECT_EQ(list.shapes[1], "polygon 0 0 0 1 0 0 0 1 0 id 1");

    std::vector<std::int32_t> counts;
    std::vector<Vector3D> points;
    corner.CollectPolygons(colours, counts, ids, points);
    // The second wall continues from the last count, so the arrays must be passed on untouched.
    square.CollectPolygons(colours, counts, ids, points);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 1, 2}));
    EXPECT_EQ(colours, (std::vector<std::int32_t>{2, 2, 0}));
    // Each count is the end of its face in the point array: 3, 3 + 3 = 6, 6 + 4 = 10. The square's
    // corners are therefore points 6 to 9.
    EXPECT_EQ(counts, (std::vector<std::int32_t>{3, 6, 10}));
    ASSERT_EQ(points.size(), 10u);
    EXPECT_EQ(points[6], Vector3D(0, 0, 5));
    EXPECT_EQ(points[8], Vector3D(1, 1, 5));
}
