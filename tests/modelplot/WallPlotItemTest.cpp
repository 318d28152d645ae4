#include "modelplot/walls/WallPlotItem.h"

#include "model/walls/axial/CylinderWall.h"
#include "modelplot/balls/BallPlotItem.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model/WallLine.h"
#include "tests/modelplot/ModelPlotFixture.h"

#include <gtest/gtest.h>

namespace {

class WallPlotItemTest : public ModelPlotFixture {
protected:
    int Built() {
        item.BuildDisplayList();
        return item.OwnList().Count();
    }

    WallPlotItem &item = Add<WallPlotItem>();
};

} // namespace

// Each wall draws its own shape: a plain wall nothing, a cylinder its facets; the range selects walls
// by their position, the cutting plane none.
TEST_F(WallPlotItemTest, EachWallInTheRangeDrawsItsOwnShape) {
    WallLine("id 1 normal 0 0 1");
    EXPECT_EQ(Built(), 0) << "an unbounded wall";
    WallLine<CylinderWall>("type cylinder id 2 end1 0 0 0 end2 0 0 4 rad 1 1", 2);
    const int facets = Built();
    EXPECT_GT(facets, 0);
    EXPECT_EQ(item.OwnList().At(0).colour, NamedColors::At(NamedColors::Blue));
    ParseAll(item, "range x 5 6");
    EXPECT_EQ(Built(), 0);
    ParseAll(item, "plane on range x -1 1");
    PlaneAcrossX();
    EXPECT_EQ(Built(), facets);
    EXPECT_EQ(item.Scale(), 0.03f);
    EXPECT_TRUE(item.OwnList().Outline());
}

TEST_F(WallPlotItemTest, ANewWallRebuildsTheList) {
    item.Draw();
    EXPECT_FALSE(item.IsChanged());
    WallLine<CylinderWall>("type cylinder id 2 end1 0 0 0 end2 0 0 4 rad 1 1", 2);
    EXPECT_TRUE(item.IsChanged());
    EXPECT_TRUE(view.RedrawNeeded());
}

// Files of version 3.00 after build 159, and of later versions from build 163 to 234, keep the
// wireframe flag in a byte after the display-list fields; a ball item after the wall item reads
// right in every case.
TEST_F(WallPlotItemTest, SomeOlderFilesHoldTheWireframeInAByteOfItsOwn) {
    BallPlotItem &ball = Add<BallPlotItem>();
    ball.SetColorByProcessor(true);
    const std::vector<std::uint8_t> wallBytes = OlderRecord(item, 9);
    const std::vector<std::uint8_t> ballBytes = OlderRecord(ball, 10);
    struct Case {
        std::int32_t version;
        std::int32_t build;
        bool extra;
    };
    for (const Case &c : {Case{300, 160, true}, Case{301, 163, true}, Case{301, 234, true},
                          Case{300, 159, false}, Case{301, 162, false}, Case{301, 235, false}}) {
        RestoredFile file(3.0f, c.build);
        SetRestoredGates(c.version, c.build);
        MemoryStream stream;
        stream.Load(wallBytes);
        if (c.extra)
            stream.Load({1});
        stream.Load(ballBytes);
        WallPlotItem wall(&view);
        wall.Restore(stream);
        BallPlotItem restoredBall(&view);
        restoredBall.Restore(stream);
        EXPECT_TRUE(stream.AtEnd()) << c.version << " " << c.build;
        EXPECT_EQ(wall.Wireframe(), c.extra) << c.version << " " << c.build;
        EXPECT_TRUE(restoredBall.ColorByProcessor()) << c.version << " " << c.build;
    }
}

TEST_F(WallPlotItemTest, ACopyTakesTheWireframeAndDrawsItsFacetsUnfilled) {
    WallLine<CylinderWall>("type cylinder id 2 end1 0 0 0 end2 0 0 4 rad 1 1", 2);
    ParseAll(item, "wireframe on");
    WallPlotItem &copy = Add<WallPlotItem>();
    copy.CopyFrom(item);
    EXPECT_TRUE(copy.Wireframe());
    copy.BuildDisplayList();
    const std::vector<const DisplayCone *> cones = Primitives<DisplayCone>(copy.OwnList());
    ASSERT_FALSE(cones.empty());
    EXPECT_EQ(cones[0]->noFill, 1);
}
