#include "modelplot2d/bonds/BondPlotItem.h"
#include "modelplot2d/bonds/ContactBondPlotItem.h"

#include "durv/ranges/GenericRangeElements.h"
#include "graph/display/DrawItems2D.h"
#include "model2d/balls/Ball.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ParallelBond.h"
#include "model2d/walls/Wall.h"
#include "tests/graph/modelitems/ModelItemFixture.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model2d/PlaneFixture.h"

#include <gtest/gtest.h>

namespace {

class BondPlotItems2DTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        RegisterGenericRangeElements();
        view.Items().Add(&bonds);
        view.Items().Add(&contactBonds);
    }

    static std::vector<const DrawLine2D *> Lines(Item3D &item) {
        item.BuildDisplayList();
        return Primitives<DrawLine2D>(item.OwnList());
    }

    // Disks of radius 1 at (0, 0) and (2, 0), the first the contact's first end, touching at (1, 0).
    static model2d::Contact &TouchingPair() {
        auto *first = new model2d::Ball(Vector2D(0, 0), 1, 1, 0, 0, 1000);
        auto *second = new model2d::Ball(Vector2D(20, 0), 1, 2, 0, 0, 1000);
        model2d::Contact &contact = *model2d::Contact::Link(*first, *second);
        second->position = Vector2D(2, 0);
        contact.point = Vector2D(1, 0);
        contact.normal = Vector2D(1, 0);
        return contact;
    }

    static void ParallelBond(model2d::Contact &contact, double multiplier) {
        (new model2d::ParallelBond(&contact, false))->radiusMultiplier = multiplier;
    }

    static void ExpectLine(const DrawLine2D &line, float x1, float y1, float x2, float y2) {
        EXPECT_NEAR(line.first.x, x1, 1e-6);
        EXPECT_NEAR(line.first.y, y1, 1e-6);
        EXPECT_NEAR(line.second.x, x2, 1e-6);
        EXPECT_NEAR(line.second.y, y2, 1e-6);
    }

    ItemView view;
    plot2d::BondPlotItem &bonds = *new plot2d::BondPlotItem(&view);
    plot2d::ContactBondPlotItem &contactBonds = *new plot2d::ContactBondPlotItem(&view);
};

} // namespace

TEST_F(BondPlotItems2DTest, AnswerAsItemsOfThePlane) {
    for (Item3D *item : std::initializer_list<Item3D *>{&bonds, &contactBonds}) {
        EXPECT_EQ(item->Dimension(), 2);
        EXPECT_FALSE(item->HasScale());
        EXPECT_TRUE(item->HasRange());
        EXPECT_FALSE(item->HasShade());
        EXPECT_FALSE(item->HasTransparency());
        EXPECT_FALSE(item->HasWireframe());
        EXPECT_FALSE(item->HasCuttingPlane());
    }
}

// The two edges at the bond's radius min(r1, r2) lambda either side of the contact point, from centre
// to centre or, short, across the caps (1 - cos(asin(R / r))) r deep; a bond as wide as the disks
// reaches the centres even when short.
TEST_F(BondPlotItems2DTest, ABondsEdgesRunAlongTheLineOfCentres) {
    model2d::Contact &contact = TouchingPair();
    EXPECT_TRUE(Lines(bonds).empty()) << "no bond";
    ParallelBond(contact, 0.5);
    std::vector<const DrawLine2D *> lines = Lines(bonds);
    ASSERT_EQ(lines.size(), 2u);
    ExpectLine(*lines[0], 0, 0.5f, 2, 0.5f);
    ExpectLine(*lines[1], 0, -0.5f, 2, -0.5f);
    EXPECT_EQ(lines[0]->colour, bonds.Color(0));

    ParseAll(bonds, "short on");
    lines = Lines(bonds);
    ASSERT_EQ(lines.size(), 2u);
    ExpectLine(*lines[0], 0.8660254f, 0.5f, 1.1339746f, 0.5f);
    ExpectLine(*lines[1], 0.8660254f, -0.5f, 1.1339746f, -0.5f);

    contact.GetParallelBond()->radiusMultiplier = 1;
    lines = Lines(bonds);
    ASSERT_EQ(lines.size(), 2u);
    ExpectLine(*lines[0], 0, 1, 2, 1);
    ExpectLine(*lines[1], 0, -1, 2, -1);

    ParseAll(bonds, "range x 3 4");
    EXPECT_TRUE(Lines(bonds).empty());
}

// "short" is the one option: listed, saved and restored; grn3d's "numseg" is not one.
TEST_F(BondPlotItems2DTest, ShortIsListedSavedAndRestored) {
    EXPECT_EQ(ParseAll(bonds, "numseg 4"), ReadUnrecognized);
    ParseAll(bonds, "short on");
    EXPECT_NE(Listing(bonds).find("       Short : On\n"), std::string::npos);
    EXPECT_EQ(Listing(bonds).find("Segments"), std::string::npos);
    MemoryStream stream;
    bonds.Save(stream);
    plot2d::BondPlotItem other(&view);
    other.Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_TRUE(other.Short());
}

// A contact bond between two disks is a line from centre to centre; one with a wall is not drawn.
TEST_F(BondPlotItems2DTest, AContactBondJoinsTheCentres) {
    model2d::Contact &contact = TouchingPair();
    EXPECT_TRUE(Lines(contactBonds).empty()) << "not bonded";
    contact.bonded = 1;
    std::vector<const DrawLine2D *> lines = Lines(contactBonds);
    ASSERT_EQ(lines.size(), 1u);
    ExpectLine(*lines[0], 0, 0, 2, 0);
    EXPECT_EQ(lines[0]->colour, contactBonds.Color(0));

    auto *disk = new model2d::Ball(Vector2D(0, 5), 1, 3, 0, 0, 1000);
    model2d::Contact::Link(*disk, *new model2d::Wall(7, false))->bonded = 1;
    EXPECT_EQ(Lines(contactBonds).size(), 1u);
}
