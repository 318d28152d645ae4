#include "modelplot2d/forces/BondForcePlotItem.h"
#include "modelplot2d/forces/ContactForcePlotItem.h"

#include "durv/ranges/GenericRangeElements.h"
#include "model2d/balls/Ball.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ParallelBond.h"
#include "tests/graph/modelitems/ModelItemFixture.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model2d/PlaneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Disks of radius 1 at (0, 0) and (2, 0) touching at (1, 0), in a window showing x from -5 to 5 and y
// from -2.5 to 2.5 on the 1000 x 500 device.
class ForcePlotItems2DTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        RegisterGenericRangeElements();
        view.Items().Add(&forces);
        view.Items().Add(&bondForces);
        view.Window().threeD = 0;
        view.Window().targetRange.Set(-5, -2.5, 5, 2.5);
        auto *first = new model2d::Ball(Vector2D(0, 0), 1, 1, 0, 0, 1000);
        auto *second = new model2d::Ball(Vector2D(20, 0), 1, 2, 0, 0, 1000);
        contact = model2d::Contact::Link(*first, *second);
        second->position = Vector2D(2, 0);
        contact->point = Vector2D(1, 0);
        contact->normal = Vector2D(1, 0);
    }

    model2d::ParallelBond &Bond(double multiplier) {
        auto *bond = new model2d::ParallelBond(contact, false);
        bond->radiusMultiplier = multiplier;
        return *bond;
    }

    std::vector<std::string> Fills(Item3D &item) {
        view.device.log.clear();
        view.Lines().lines.clear();
        item.Draw();
        return view.Drawn({"SetColor", "Polygon"});
    }

    static void ExpectBar(const plot2d::ForceBar2D &bar, double x1, double y1, double x2, double y2,
                          float value) {
        EXPECT_NEAR(bar.from.x, x1, 1e-6);
        EXPECT_NEAR(bar.from.y, y1, 1e-6);
        EXPECT_NEAR(bar.to.x, x2, 1e-6);
        EXPECT_NEAR(bar.to.y, y2, 1e-6);
        EXPECT_NEAR(bar.value, value, 1e-4);
    }

    ItemView view;
    plot2d::ContactForcePlotItem &forces = *new plot2d::ContactForcePlotItem(&view);
    plot2d::BondForcePlotItem &bondForces = *new plot2d::BondForcePlotItem(&view);
    model2d::Contact *contact = nullptr;
};

} // namespace

TEST_F(ForcePlotItems2DTest, AnswerAsItemsOfThePlane) {
    for (Item3D *item : std::initializer_list<Item3D *>{&forces, &bondForces}) {
        EXPECT_EQ(item->Dimension(), 2);
        EXPECT_TRUE(item->HasScale());
        EXPECT_TRUE(item->HasMaximum());
        EXPECT_TRUE(item->HasRange());
        EXPECT_FALSE(item->HasId());
        EXPECT_FALSE(item->HasShade());
        EXPECT_FALSE(item->HasWireframe());
        EXPECT_FALSE(item->HasTransparency());
        EXPECT_FALSE(item->HasCuttingPlane());
    }
    EXPECT_EQ(bondForces.TypeId(), 113);
    EXPECT_EQ(std::string(bondForces.Name().Text()), "PForce Chains");
}

// The bar runs along the admitted force through the contact point, a radius either way: fn 100 and
// fs 30 lean it by atan(0.3); without the normal part it stands along the tangent, positive; a pulling
// normal force turns it round and makes it negative.
TEST_F(ForcePlotItems2DTest, AContactsBarLiesAlongTheAdmittedForce) {
    struct Case {
        double normal, shear;
        bool withNormal;
        double x1, y1, x2, y2;
        float value;
    };
    const Case cases[] = {{100, 30, true, 0.042174, -0.287348, 1.957826, 0.287348, 104.403065f},
                          {100, 30, false, 1, -1, 1, 1, 30},
                          {-100, 0, true, 2, 0, 0, 0, -100}};
    for (const Case &c : cases) {
        contact->normalForce = c.normal;
        contact->shearForce = c.shear;
        const plot2d::ForceRecord2D record = plot2d::ForceRecord2D::Of(*contact);
        ExpectBar(
            plot2d::ContactForcePlotItem::Bar(contact->point, Vector2D(1, 0), record, c.withNormal, true),
            c.x1, c.y1, c.x2, c.y2, c.value);
    }
}

// "normal off": the bar (1, -1)-(1, 1) of 30 is 2 wide with the maximum 300 at scale 1 (10 / 300 a
// unit), in colour 0; pulling, the bar takes colour 1; unloaded, no bar.
TEST_F(ForcePlotItems2DTest, TheContactForceItemFillsABarPerLoadedContact) {
    ParseAll(forces, "normal off maximum 300 scale 1");
    contact->normalForce = 100;
    contact->shearForce = 30;
    EXPECT_EQ(Fills(forces),
              (std::vector<std::string>{"SetColor 0", "Polygon 700,350 500,350 500,150 700,150"}));
    EXPECT_EQ(view.Lines().lines.back(), "  Scale to Max =   3.000e+02");

    ParseAll(forces, "normal on shear off");
    contact->normalForce = -100;
    EXPECT_EQ(Fills(forces).front(), "SetColor 255");
    contact->normalForce = 0;
    contact->shearForce = 0;
    EXPECT_TRUE(Fills(forces).empty());
}

// A contact counts for the maximum when the box of its ends meets the visible rectangle.
TEST_F(ForcePlotItems2DTest, TheMaximumTakesTheContactsTheWindowShows) {
    contact->normalForce = -40;
    contact->shearForce = 30;
    EXPECT_FLOAT_EQ(forces.FindMaximum(), 50.0f);
    ParseAll(forces, "shear off");
    EXPECT_FLOAT_EQ(forces.FindMaximum(), 40.0f);
    view.Window().targetRange.Set(2.5, -2.5, 12.5, 2.5);
    EXPECT_FLOAT_EQ(forces.FindMaximum(), 0.0f);
}

// A moment of 10 over the bond's radius 1 pulls the upper edge and pushes the lower one; a bond
// carrying nothing draws nothing.
TEST_F(ForcePlotItems2DTest, ABondsMomentPullsOneEdgeAndPushesTheOther) {
    model2d::ParallelBond &bond = Bond(1);
    EXPECT_TRUE(
        plot2d::BondForcePlotItem::Bars(plot2d::BondForceRecord2D::Of(*contact), true, true, true, false)
            .empty());
    bond.moment = 10;
    const plot2d::BondForceRecord2D record = plot2d::BondForceRecord2D::Of(*contact);
    std::vector<plot2d::ForceBar2D> bars = plot2d::BondForcePlotItem::Bars(record, true, true, true, false);
    ASSERT_EQ(bars.size(), 2u);
    ExpectBar(bars[0], 0, 1, 2, 1, -10);
    ExpectBar(bars[1], 0, -1, 2, -1, 10);
    EXPECT_TRUE(plot2d::BondForcePlotItem::Bars(record, true, true, false, false).empty()) << "moment off";
    EXPECT_FLOAT_EQ(record.Load(true, true, true), 5.0f);

    ParseAll(bondForces, "maximum 100 scale 1");
    const std::vector<std::string> fills = Fills(bondForces);
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[0], "SetColor 255");
    EXPECT_EQ(fills[2], "SetColor 0");
}

// Each edge takes half the normal force and half the shear, leaning with the shear; short bars cross
// the caps a bond of half the disks' radius cuts off them.
TEST_F(ForcePlotItems2DTest, ABondsEdgesShareItsForces) {
    model2d::ParallelBond &bond = Bond(0.5);
    bond.normalForce = 60;
    bond.shearForce = 160;
    bond.moment = 5;
    const plot2d::BondForceRecord2D record = plot2d::BondForceRecord2D::Of(*contact);
    // fA = 30 - 10 = 20, fB = 40, s = 80.
    std::vector<plot2d::ForceBar2D> bars = plot2d::BondForcePlotItem::Bars(record, true, true, true, true);
    ASSERT_EQ(bars.size(), 2u);
    const double a = std::hypot(20.0, 80.0), b = std::hypot(40.0, 80.0);
    const double depth = 1.0 - std::cos(std::asin(0.5));
    ExpectBar(bars[0], 1 - depth * 20 / a, 0.5 - depth * 80 / a, 1 + depth * 20 / a, 0.5 + depth * 80 / a,
              float(a));
    ExpectBar(bars[1], 1 - depth * 40 / b, -0.5 - depth * 80 / b, 1 + depth * 40 / b, -0.5 + depth * 80 / b,
              float(b));
    EXPECT_FLOAT_EQ(record.Load(true, true, true), (60 + 160 + 10) / 2.0f);
    EXPECT_FLOAT_EQ(record.Load(false, true, false), 80.0f);
}

// "moment" and "short" follow the contact-force item's flags in the listing and the save record;
// typed, each marks the view for a redraw as the page's toggles do.
TEST_F(ForcePlotItems2DTest, TheBondForceItemsFlagsAreListedSavedRestoredAndCopied) {
    for (const char *option : {"moment off", "short on"}) {
        view.ClearRedrawNeeded();
        EXPECT_EQ(ParseAll(bondForces, option), ReadMissing) << option;
        EXPECT_TRUE(view.RedrawNeeded()) << option;
    }
    EXPECT_NE(ParseAll(bondForces, "normal off moment off short on"), ReadUnrecognized);
    const std::string listing = Listing(bondForces);
    const std::string flags =
        "       Shear : On\n      Normal : Off\n      Moment : Off\n       Short : On\n";
    EXPECT_EQ(listing.substr(listing.size() - flags.size()), flags);
    MemoryStream stream;
    bondForces.Save(stream);
    plot2d::BondForcePlotItem restored(&view);
    restored.Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    const std::string restoredListing = Listing(restored);
    EXPECT_EQ(restoredListing.substr(restoredListing.size() - flags.size()), flags);
    plot2d::BondForcePlotItem copy(&view);
    copy.CopyFrom(bondForces);
    EXPECT_FALSE(copy.UseMoment());
    EXPECT_TRUE(copy.ShortBars());
    EXPECT_FALSE(copy.Normal());
}
