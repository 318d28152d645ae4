#include "modelplot2d/balls/BallPlotItem.h"

#include "durv/ranges/GenericRangeElements.h"
#include "graph/display/DrawItems2D.h"
#include "graph/style/NamedColors.h"
#include "tests/graph/modelitems/ModelItemFixture.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model2d/PlaneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

class BallPlotItem2DTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        RegisterGenericRangeElements();
        view.Items().Add(&item);
    }

    template <class Primitive> std::vector<const Primitive *> Built() {
        item.BuildDisplayList();
        std::vector<const Primitive *> found;
        const DisplayList3D &list = item.OwnList();
        for (int i = 0; i < list.Count(); ++i)
            if (const auto *p = dynamic_cast<const Primitive *>(&list.At(i)))
                found.push_back(p);
        return found;
    }

    static model2d::Ball *Disk(double x, double y, double r, std::uint32_t id, double angle = 0.0) {
        auto *disk = new model2d::Ball(Vector2D(x, y), r, id, 0, 0, 1000);
        disk->angle = angle;
        return disk;
    }

    ItemView view;
    plot2d::BallPlotItem &item = *new plot2d::BallPlotItem(&view);
};

} // namespace

// The item's set-up answers: a plane item whose disks are shaded or outlined, never cut or seen through.
TEST_F(BallPlotItem2DTest, AnswersAsAnItemOfThePlane) {
    EXPECT_EQ(item.Dimension(), 2);
    EXPECT_TRUE(item.HasScale());
    EXPECT_FALSE(item.HasMaximum());
    EXPECT_TRUE(item.HasRange());
    EXPECT_TRUE(item.HasId());
    EXPECT_TRUE(item.HasShade());
    EXPECT_FALSE(item.HasWireframe());
    EXPECT_FALSE(item.HasTransparency());
    EXPECT_FALSE(item.HasCuttingPlane());
    EXPECT_EQ(item.Scale(), 0.015f);
    EXPECT_FALSE(item.Shade());
    EXPECT_TRUE(item.OwnList().Outline());
    EXPECT_EQ(item.Color(0), NamedColors::At(NamedColors::Blue));
    EXPECT_EQ(item.AngleColor(), NamedColors::At(NamedColors::Black));
}

// Each disk in the colour its attribute indexes, labelled with its id; the range filters them.
TEST_F(BallPlotItem2DTest, EveryDiskInRangeIsADiskOfItsColour) {
    Disk(0, 0, 1, 1);
    Disk(3, 0.5, 0.5, 7)->color = 3;
    std::vector<const DrawDisk2D *> disks = Built<DrawDisk2D>();
    ASSERT_EQ(disks.size(), 2u);
    EXPECT_EQ(disks[0]->centre, (Point2f{0, 0}));
    EXPECT_EQ(disks[1]->centre, (Point2f{3, 0.5f}));
    EXPECT_EQ(disks[1]->size, 0.5f);
    EXPECT_EQ(disks[1]->id, 7);
    EXPECT_EQ(disks[1]->colour, NamedColors::At(NamedColors::Red));
    EXPECT_TRUE(Built<DrawLine2D>().empty());
    ParseAll(item, "range x 2 4");
    disks = Built<DrawDisk2D>();
    ASSERT_EQ(disks.size(), 1u);
    EXPECT_EQ(disks[0]->id, 7);
}

// The mark runs from the centre to the rim at the disk's angle, in black with id 0; "angle red"
// changes only its colour; "angle on" given twice marks the view changed once.
TEST_F(BallPlotItem2DTest, TheAngleMarkIsARadiusAtTheDisksAngle) {
    Disk(2, 3, 1, 5, std::numbers::pi / 6);
    view.ClearRedrawNeeded();
    ParseAll(item, "angle on");
    EXPECT_TRUE(item.AngleMark());
    EXPECT_TRUE(view.RedrawNeeded());
    view.ClearRedrawNeeded();
    ParseAll(item, "angle on");
    EXPECT_FALSE(view.RedrawNeeded());

    item.BuildDisplayList();
    ASSERT_EQ(item.OwnList().Count(), 2);
    EXPECT_NE(dynamic_cast<const DrawDisk2D *>(&item.OwnList().At(0)), nullptr);
    const auto *mark = dynamic_cast<const DrawLine2D *>(&item.OwnList().At(1));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->first, (Point2f{2, 3}));
    EXPECT_FLOAT_EQ(mark->second.x, 2.866025f);
    EXPECT_FLOAT_EQ(mark->second.y, 3.5f);
    EXPECT_EQ(mark->colour, NamedColors::At(NamedColors::Black));
    EXPECT_EQ(mark->id, 0);

    ParseAll(item, "angle red");
    EXPECT_TRUE(item.AngleMark());
    EXPECT_EQ(item.AngleColor(), NamedColors::At(NamedColors::Red));
    EXPECT_EQ(Built<DrawLine2D>()[0]->colour, NamedColors::At(NamedColors::Red));
    EXPECT_NE(Listing(item).find("       Angle : On\n Angle Color : Red\n"), std::string::npos);

    ParseAll(item, "angle off");
    EXPECT_TRUE(Built<DrawLine2D>().empty());
    EXPECT_EQ(Listing(item).find("Angle"), std::string::npos);
}

// After the display-list part: processor, the mark and its colour, read back and copied.
TEST_F(BallPlotItem2DTest, TheMarkIsSavedRestoredAndCopied) {
    ParseAll(item, "angle on angle green");
    item.SetColorByProcessor(true);
    MemoryStream stream;
    item.Save(stream);
    plot2d::BallPlotItem other(&view);
    other.Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_TRUE(other.ColorByProcessor());
    EXPECT_TRUE(other.AngleMark());
    EXPECT_EQ(other.AngleColor(), NamedColors::At(NamedColors::Green));
    // The listings past the heading, which numbers the item in its view.
    const auto options = [](PlotItem &listed) {
        const std::string text = Listing(listed);
        return text.substr(text.find('\n'));
    };
    EXPECT_EQ(options(other), options(item));
    plot2d::BallPlotItem copy(&view);
    copy.CopyFrom(item);
    EXPECT_TRUE(copy.AngleMark());
    EXPECT_EQ(copy.AngleColor(), NamedColors::At(NamedColors::Green));
}

// "processor" is no option while no process communication is connected.
TEST_F(BallPlotItem2DTest, ProcessorIsOfferedOnlyInPartitionMode) {
    EXPECT_EQ(ParseAll(item, "processor on"), ReadUnrecognized);
    EXPECT_FALSE(item.ColorByProcessor());
}
