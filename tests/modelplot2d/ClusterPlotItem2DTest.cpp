#include "modelplot2d/clusters/ClusterPlotItem.h"

#include "durv/ranges/GenericRangeElements.h"
#include "graph/display/DrawItems2D.h"
#include "graph/style/NamedColors.h"
#include "kernel/core/TVRExcept.h"
#include "model2d/clumps/Clump.h"
#include "tests/graph/modelitems/ModelItemFixture.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model2d/PlaneFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each test adds one cluster or clump item to the view.
template <class Item> class DiskClusterTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        view.Items().Add(&item);
    }

    // Two disks of radius 1 at (x, y) and (x + 1.5, y), joined by a contact bond.
    static void BondedPair(double x, double y) {
        new model2d::Ball(Vector2D(x, y), 1.0, 0, 0, 0, 1000);
        auto *second = new model2d::Ball(Vector2D(x + 1.5, y), 1.0, 0, 0, 0, 1000);
        ASSERT_NE(second->contacts, nullptr);
        ASSERT_TRUE(second->contacts->SetBond(1.0));
    }

    template <class Primitive> std::vector<const Primitive *> Built() {
        item.BuildDisplayList();
        return Primitives<Primitive>(item.OwnList());
    }

    ItemView view;
    Item &item = *new Item(&view);
};

using ClusterPlotItem2DTest = DiskClusterTest<plot2d::ClusterPlotItem>;
using ClumpPlotItem2DTest = DiskClusterTest<plot2d::ClumpPlotItem>;

// A clump of the disks of radius 1 at each x on y = 0, numbered from 1.
model2d::Clump &ClumpAt(std::int32_t id, std::initializer_list<double> xs) {
    auto *clump = new model2d::Clump(id);
    for (double x : xs)
        clump->AddBall(*new model2d::Ball(Vector2D(x, 0), 1.0, 0, 0, 0, 1000));
    return *clump;
}

double DistanceTo(const Point2f &p, double x, double y) { return std::hypot(p.x - x, p.y - y); }

} // namespace

// Without the skin a cluster is its disks in the colour of its number, labelled with it; a lone disk
// is drawn in colour 0 with label 0 and uses no number.
TEST_F(ClusterPlotItem2DTest, ALoneDiskTakesNoClusterNumber) {
    BondedPair(0, 0);
    new model2d::Ball(Vector2D(10, 0), 1.0, 0, 0, 0, 1000);
    ParseAll(item, "blue red");
    const std::vector<const DrawDisk2D *> disks = Built<DrawDisk2D>();
    ASSERT_EQ(disks.size(), 3u);
    // The walk starts at the last disk: the lone one.
    EXPECT_EQ(disks[0]->centre, (Point2f{10, 0}));
    EXPECT_EQ(disks[0]->colour, NamedColors::At(NamedColors::Blue));
    EXPECT_EQ(disks[0]->id, 0);
    for (int i : {1, 2}) {
        EXPECT_EQ(disks[i]->colour, NamedColors::At(NamedColors::Red));
        EXPECT_EQ(disks[i]->id, 1);
    }
}

// Skin angle 20 degrees: two arcs of the two circles joined where they cross, from (2.5, 0) round
// to (2.5, 0) in 29 points; every point on one circle and outside the other disk.
TEST_F(ClusterPlotItem2DTest, TheSkinOfTwoOverlappingDisksIsTwoArcsJoinedWhereTheyCross) {
    BondedPair(0, 0);
    ParseAll(item, "skin on");
    const std::vector<const DrawPolygon2D *> polygons = Built<DrawPolygon2D>();
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(item.OwnList().Count(), 1);
    const std::vector<Point2f> &points = polygons[0]->points;
    ASSERT_EQ(points.size(), 29u);
    EXPECT_EQ(points.front(), (Point2f{2.5f, 0}));
    // The last at the angle 2 pi, whose sine is not quite 0.
    EXPECT_EQ(points.back().x, 2.5f);
    EXPECT_NEAR(points.back().y, 0.0f, 1e-6);
    const float y = 0.6614378f;
    EXPECT_NE(std::find(points.begin(), points.end(), Point2f{0.75f, y}), points.end());
    EXPECT_NE(std::find(points.begin(), points.end(), Point2f{0.75f, -y}), points.end());
    for (const Point2f &p : points) {
        const double a = DistanceTo(p, 0, 0), b = DistanceTo(p, 1.5, 0);
        EXPECT_TRUE(std::fabs(a - 1) < 1e-6 || std::fabs(b - 1) < 1e-6) << p.x << " " << p.y;
        EXPECT_GT(a, 1 - 1e-6);
        EXPECT_GT(b, 1 - 1e-6);
    }
    EXPECT_EQ(polygons[0]->colour, item.Color(1));
    EXPECT_EQ(polygons[0]->id, 0);
    EXPECT_TRUE(item.SkinPoints().empty());
}

// With id labels the skin is labelled with the disk nearest the cluster's middle (the first of a tie).
TEST_F(ClusterPlotItem2DTest, TheSkinsLabelIsTheIdOfTheDiskNearestTheMiddle) {
    BondedPair(0, 0);
    ParseAll(item, "skin on id on");
    const std::vector<const DrawPolygon2D *> polygons = Built<DrawPolygon2D>();
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0]->id, Disks().back()->id);
}

// "skin angle" reads degrees, keeps radians and turns the skin on; saved, restored and listed.
TEST_F(ClusterPlotItem2DTest, TheSkinAngleIsReadInDegreesSavedAndListed) {
    EXPECT_FLOAT_EQ(item.SkinAngle(), float(20 * M_PI / 180));
    EXPECT_NE(Listing(item).find("        Skin : Off\n       Angle : 20.00\n"), std::string::npos);
    ParseAll(item, "angle on skin angle 45");
    EXPECT_TRUE(item.Skin());
    EXPECT_TRUE(item.AngleMark());
    EXPECT_FLOAT_EQ(item.SkinAngle(), float(M_PI / 4));
    MemoryStream stream;
    item.Save(stream);
    plot2d::ClusterPlotItem other(&view);
    other.Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_TRUE(other.Skin());
    EXPECT_TRUE(other.AngleMark());
    EXPECT_EQ(other.SkinAngle(), item.SkinAngle());
    EXPECT_NE(Listing(other).find("        Skin : On\n       Angle : 45.00\n"), std::string::npos);
}

// A parallel bond joins two disks into a cluster as a contact bond does.
TEST_F(ClusterPlotItem2DTest, AParallelBondJoinsACluster) {
    new model2d::Ball(Vector2D(0, 0), 1.0, 0, 0, 0, 1000);
    auto *second = new model2d::Ball(Vector2D(1.5, 0), 1.0, 0, 0, 0, 1000);
    ASSERT_TRUE(second->contacts->SetParallelBond(1.0));
    ParseAll(item, "blue red");
    const std::vector<const DrawDisk2D *> disks = Built<DrawDisk2D>();
    ASSERT_EQ(disks.size(), 2u);
    for (const DrawDisk2D *disk : disks)
        EXPECT_EQ(disk->id, 1);
}

// A clump's disks are one cluster whether they touch or not; a disk of no clump stands alone.
TEST_F(ClumpPlotItem2DTest, AClumpsDisksAreOneClusterAndAFreeDiskStandsAlone) {
    ClumpAt(7, {0, 3});
    new model2d::Ball(Vector2D(10, 0), 1.0, 0, 0, 0, 1000);
    ParseAll(item, "blue red");
    const std::vector<const DrawDisk2D *> disks = Built<DrawDisk2D>();
    ASSERT_EQ(disks.size(), 3u);
    EXPECT_EQ(disks[0]->centre, (Point2f{10, 0}));
    EXPECT_EQ(disks[0]->id, 0);
    EXPECT_EQ(disks[0]->colour, NamedColors::At(NamedColors::Blue));
    for (int i : {1, 2}) {
        EXPECT_EQ(disks[i]->colour, NamedColors::At(NamedColors::Red));
        EXPECT_EQ(disks[i]->id, 1);
    }
}

// The range is tested on the clump's centre: a member inside it whose clump's centre lies outside
// is drawn alone, and the member outside it not at all.
TEST_F(ClumpPlotItem2DTest, TheRangeIsTestedOnTheClump) {
    RegisterGenericRangeElements();
    ClumpAt(7, {-1, 1});
    ParseAll(item, "range x 0.5 5");
    const std::vector<const DrawDisk2D *> disks = Built<DrawDisk2D>();
    ASSERT_EQ(disks.size(), 1u);
    EXPECT_EQ(disks[0]->centre, (Point2f{1, 0}));
    EXPECT_EQ(disks[0]->id, 0);
}

// The skin of a clump walks the contacts between its members and takes the clump's id as label; a
// contact with a disk of no clump is no link.
TEST_F(ClumpPlotItem2DTest, TheSkinOfAClumpIsLabelledWithTheClumpsId) {
    ClumpAt(7, {0, 1.5});
    new model2d::Ball(Vector2D(-1.5, 0), 1.0, 0, 0, 0, 1000);
    ParseAll(item, "skin on");
    const std::vector<const DrawPolygon2D *> polygons = Built<DrawPolygon2D>();
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0]->id, 7);
    EXPECT_EQ(polygons[0]->points.size(), 29u) << "the two arcs of the bonded pair's skin";
    EXPECT_EQ(polygons[0]->points.front(), (Point2f{2.5f, 0}));
}

// A member with no contact at all leaves the skin's walk nowhere to go: the drawing ends with the
// error; members that touch others but not each other are drawn as disks.
TEST_F(ClumpPlotItem2DTest, ASkinOverMembersThatTouchNothingIsRefused) {
    ClumpAt(7, {0, 3});
    ParseAll(item, "skin on");
    try {
        item.BuildDisplayList();
        FAIL() << "no error";
    } catch (const TVRExcept &) {
        EXPECT_STREQ(LastErrorText(), "Zero contacts - unable to process skin plot");
    }
    new model2d::Ball(Vector2D(1.5, 0), 1.0, 0, 0, 0, 1000);
    EXPECT_EQ(Built<DrawPolygon2D>().size(), 0u);
    EXPECT_EQ(Built<DrawDisk2D>().size(), 3u);
}

// Bonded disks pushed onto one centre do not cross anywhere: the skin is the one circle, every point
// finite.
TEST_F(ClusterPlotItem2DTest, DisksWithOneCentreMakeACircularSkin) {
    BondedPair(-2, 0);
    Disks().back()->position = Disks().front()->position;
    ParseAll(item, "skin on");
    const std::vector<const DrawPolygon2D *> polygons = Built<DrawPolygon2D>();
    ASSERT_EQ(polygons.size(), 1u);
    ASSERT_GT(polygons[0]->points.size(), 10u);
    for (const Point2f &p : polygons[0]->points)
        EXPECT_NEAR(DistanceTo(p, -2, 0), 1.0, 1e-6) << p.x << " " << p.y;
}
