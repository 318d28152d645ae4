/*
 * Drives the plane's contact item through its text options and inspects the primitives it puts in
 * its display list. Each test places disks, and in one case a wall, sets the contact's point by
 * hand, then rebuilds the list and compares lines or disks with values worked out from the radii
 * and centres. The last test passes the options through a stream into a second item.
 */
#include "modelplot2d/contacts/ContactPlotItem.h"

#include "durv/ranges/GenericRangeElements.h"
#include "graph/display/DrawItems2D.h"
#include "model2d/balls/Ball.h"
#include "model2d/contacts/Contact.h"
#include "model2d/walls/Wall.h"
#include "tests/graph/modelitems/ModelItemFixture.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model2d/PlaneFixture.h"

#include <gtest/gtest.h>

namespace {

class ContactPlotItem2DTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        RegisterGenericRangeElements();
        view.Items().Add(&item);
    }

    // Rebuilds the list on every call, so option or contact changes made since the last call show
    // up. Primitives of other types are skipped, and the pointers refer into the item's own list,
    // so read them before building again.
    template <class Primitive> std::vector<const Primitive *> Built() {
        item.BuildDisplayList();
        std::vector<const Primitive *> found;
        const DisplayList3D &list = item.OwnList();
        for (int i = 0; i < list.Count(); ++i)
            if (const auto *p = dynamic_cast<const Primitive *>(&list.At(i)))
                found.push_back(p);
        return found;
    }

    static model2d::Ball &Disk(double x, double y, double r, std::uint32_t id) {
        return *new model2d::Ball(Vector2D(x, y), r, id, 0, 0, 1000);
    }

    ItemView view;
    plot2d::ContactPlotItem &item = *new plot2d::ContactPlotItem(&view);
};

} // namespace

TEST_F(ContactPlotItem2DTest, AnswersAsAnItemOfThePlane) {
    EXPECT_EQ(item.Dimension(), 2);
    EXPECT_TRUE(item.HasScale());
    EXPECT_TRUE(item.HasRange());
    EXPECT_FALSE(item.HasId());
    EXPECT_FALSE(item.HasShade());
    EXPECT_FALSE(item.HasOutline());
    EXPECT_FALSE(item.HasTransparency());
    EXPECT_FALSE(item.HasCuttingPlane());
}

// A line from centre to centre in colour 0; coloured by model a disk at the contact point, the radii's
// mean times the scale across, in the colour of the model; the range takes the contact point.
TEST_F(ContactPlotItem2DTest, TwoDisksGiveALineOrAModelDisk) {
    // The radii add up to 1.5 and the centres are 1.4 apart, so the disks overlap from x = 0.9 to
    // 1.0; the point set below is the middle of that, 0.95.
    Disk(0, 0, 1, 1);
    Disk(1.4, 0, 0.5, 2);
    model2d::Contact *contact = model2d::ContactList::Instance().First();
    ASSERT_NE(contact, nullptr) << "overlapping disks make their contact";
    contact->point = Vector2D(0.95, 0);
    std::vector<const DrawLine2D *> lines = Built<DrawLine2D>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->first, (Point2f{1.4f, 0})) << "the disk placed last made the contact";
    EXPECT_EQ(lines[0]->second, (Point2f{0, 0}));
    EXPECT_EQ(lines[0]->colour, item.Color(0));
    EXPECT_EQ(lines[0]->id, 0);

    ParseAll(item, "model on scale 0.5");
    EXPECT_TRUE(Built<DrawLine2D>().empty());
    const std::vector<const DrawDisk2D *> disks = Built<DrawDisk2D>();
    ASSERT_EQ(disks.size(), 1u);
    EXPECT_EQ(disks[0]->centre, (Point2f{0.95f, 0}));
    // Mean radius (1 + 0.5) / 2 = 0.75, times the scale 0.5, gives 0.375.
    EXPECT_FLOAT_EQ(disks[0]->size, 0.375f);
    EXPECT_EQ(disks[0]->colour, item.Color(0));

    // The contact point's x of 0.95 lies outside 2 to 3, so the model disk goes.
    ParseAll(item, "range x 2 3");
    EXPECT_TRUE(Built<DrawDisk2D>().empty());
}

// Against a wall the line runs to the centre mirrored through the contact point; the wall contact
// carries no force, so only "virtual" shows it.
TEST_F(ContactPlotItem2DTest, AWallContactEndsAtTheMirroredCentre) {
    model2d::Ball &disk = Disk(0, 0.9, 1, 1);
    model2d::Contact &contact = *model2d::Contact::Link(disk, *new model2d::Wall(7, false));
    contact.point = Vector2D(0, -0.05);
    EXPECT_TRUE(Built<DrawLine2D>().empty());
    ParseAll(item, "virtual on");
    std::vector<const DrawLine2D *> lines = Built<DrawLine2D>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->first, (Point2f{0, 0.9f}));
    EXPECT_FLOAT_EQ(lines[0]->second.x, 0.0f);
    // Mirroring y = 0.9 through the contact point at -0.05 gives 2 * -0.05 - 0.9 = -1.0.
    EXPECT_FLOAT_EQ(lines[0]->second.y, -1.0f);
    // With a force on it the contact is drawn even after "virtual" is turned off.
    contact.normalForce = 10;
    ParseAll(item, "virtual off model on scale 1");
    const std::vector<const DrawDisk2D *> disks = Built<DrawDisk2D>();
    ASSERT_EQ(disks.size(), 1u);
    EXPECT_FLOAT_EQ(disks[0]->size, 1.0f) << "the disk's own radius against a wall";
}

// The options are the grn3d item's: listed, saved and read back.
TEST_F(ContactPlotItem2DTest, TheOptionsAreSavedAndRestored) {
    ParseAll(item, "virtual on model on");
    MemoryStream stream;
    item.Save(stream);
    plot2d::ContactPlotItem other(&view);
    other.Restore(stream);
    // Reaching the end shows that restoring reads exactly as much as saving wrote.
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_TRUE(other.ShowVirtual());
    EXPECT_TRUE(other.ColourByModel());
    EXPECT_NE(Listing(other).find(" Virtual Con.: On"), std::string::npos);
}
