/*
 * Drives the plane's plot item pages by simulated presses and typing, and checks both the controls
 * shown and what reaches the items. A test either opens a page on an item of its own with Edit, or
 * goes through the view window's add menu with Choose, which makes the item as well. Steps given
 * to Then must be queued before the menu entry is chosen, because they are carried out on the
 * dialog that the entry opens. Button 1 accepts and button 2 cancels.
 */
#include "modelgui/items/PlaneEntryPages.h"

#include "graph/items/PlotItemList.h"
#include "graph/modelitems/ModelPlotItem.h"
#include "gui/items/PlotItemPage.h"
#include "gui/items/ScaledPlotItemPage.h"
#include "gui/views/ViewMenu.h"
#include "kernel/app/ProgramIdentity.h"
#include "model2d/balls/BallList.h"
#include "modelplot2d/PlanePlotItems.h"
#include "modelplot2d/balls/BallPlotItem.h"
#include "modelplot2d/bonds/BondPlotItem.h"
#include "modelplot2d/clusters/ClusterPlotItem.h"
#include "modelplot2d/forces/BondForcePlotItem.h"
#include "modelplot2d/groups/GroupPlotItem.h"
#include "modelplot2d/measures/MeasurePlotItem.h"
#include "tests/gui/items/PlotItemPageFixture.h"
#include "tests/modelgui/AddMenuText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The id of a menu popup, unrelated to the control 301 that holds the skin angle on the cluster
// page.
constexpr std::int32_t AddPopup = 301;
constexpr std::int32_t ShadeBox = 103;
// 200 and 201 mean the angle mark and its colour on the ball page only; the bond and bond force
// pages use the same numbers for other controls.
constexpr std::int32_t AngleBox = 200;
constexpr std::int32_t AngleSwatch = 201;
constexpr std::int32_t ProcessorBox = 202;

struct PlaneEntryPagesTest : PlotItemPageFixture {
    // Runs anew for each test, so the registrations are repeated within one test program and rely
    // on a second call adding nothing.
    PlaneEntryPagesTest() {
        SetProgramIdentity(2, 0x04526DCA, "Two");
        RegisterPlanePlotItemPrototypes();
        RegisterPlaneModelPlotItemPages();
    }
    // The ball list is a singleton, so an extra count of 5 left in it would change the limits the
    // next test meets.
    ~PlaneEntryPagesTest() override {
        views.Reset();
        model2d::BallList::Instance().SetExtraCount(0);
    }

    // The page of the item's kind, with the steps, then OK (or the button given).
    bool Edit(PlotItem &item, std::function<void()> steps, std::int32_t button = 1) {
        // The page is looked up by the item's type id, so the kind must have been registered by
        // the constructor. The result is true after OK and false after Cancel.
        return Modify(*FindPlotItemPage(item.TypeId()), item, std::move(steps), button);
    }
    // The view window's "~Add" entry of the label.
    static void Choose(ViewMenu &menu, const char *label) {
        // The entries are searched only after Build and OnPopup, since the last id of the add
        // entries is read from the menu at that point.
        menu.Build();
        menu.OnPopup(AddPopup);
        for (std::int32_t id = 0xE001; id <= menu.LastAddId(); ++id)
            if (std::string(menu.Bar().Find(id)->text.Text()) == label) {
                // The command opens the dialog and returns once it is closed, so the caller can
                // check the new item right after Choose.
                menu.OnCommand(id);
                return;
            }
        // Reached when no entry has exactly this text, dots included. The failure is recorded but
        // does not stop the test.
        ADD_FAILURE() << label;
    }
    // Left, top, width of the control's descriptor, and the bottom of the outlined page's controls.
    static std::vector<int> Place(std::int32_t id) {
        // The width is computed as right less left. An id that is not on the page gives an empty
        // vector, which fails a comparison with three numbers; callers that index the result need
        // the control to exist.
        for (const auto &d : Open().Body().descriptors)
            if (d->id == id)
                return {d->left, d->top, d->right - d->left};
        return {};
    }
    static int OutlinedBottom() {
        // Ids 1 and 2, the closing buttons, and ids above 105, which the particular pages add, are
        // left out. The result is therefore the line below which a page may place its own
        // controls.
        int bottom = 0;
        for (const auto &d : Open().Body().descriptors)
            if (d->id > 2 && d->id <= 105)
                bottom = std::max(bottom, d->bottom);
        return bottom;
    }
};

} // namespace

TEST_F(PlaneEntryPagesTest, TheAddMenuOffersThePlanesKindsAndBallsJoinTheViewOnOk) {
    CreateMenuList list;
    BuildCreateMenuList(list);
    // The whole menu is compared as one text, with a submenu's entries in parentheses after its
    // title, so a renamed, moved or added entry has to be changed here too.
    EXPECT_EQ(
        DescribeAddMenu(list),
        "Geometry(Balls..., Walls..., Groups..., Clusters..., Clumps..., Cell..., Matrix DoFs..., Matrix "
        "elements...), Contacts..., "
        "Bonds(Contact Bonds..., Parallel Bonds...), Forces(Contact Forces..., Bond Forces...), "
        "Measurement Circles..., Vectors(Velocity..., Displacement..., Extra Variable...), Axes..., "
        "Chart(History..., Table...), History "
        "Locations..., DURV Function..., Thermal(Temperature..., Pipe..., Power..., POB...), Fluid(Cells..., "
        "Velocity Vectores..., Porosity..., Pressure...)");
    // The constructor has registered the pages already, so this is the full count and the call
    // below is the repeated one.
    const std::size_t count = PlotItemPageList().size();
    RegisterPlaneModelPlotItemPages();
    EXPECT_EQ(PlotItemPageList().size(), count) << "a second call adds nothing";
    ViewMenu menu(view);
    Then([] { Press(1); });
    Choose(menu, "Balls...");
    // Stops the test if no item was made, because the lines below dereference item number 1.
    ASSERT_EQ(view->Items().Count(), 1u);
    PlotItem *item = view->Items().FindByNumber(1);
    EXPECT_NE(dynamic_cast<plot2d::BallPlotItem *>(item), nullptr);
    EXPECT_EQ(item->Dimension(), 2);
}

TEST_F(PlaneEntryPagesTest, TheAngleMarkAndItsColourGoToTheItemOnOkAndShadingTakesTheMarkAway) {
    plot2d::BallPlotItem balls(view);
    ::Color red = balls.AngleColor();
    red.red = 255;
    EXPECT_TRUE(Edit(balls, [&] {
        EXPECT_EQ(Open().Control(ProcessorBox), nullptr) << "no process communication";
        const int bottom = OutlinedBottom();
        // Both controls start 15 above the outlined bottom: with a bottom of 100 they would have
        // top 85. The box covers 560 to 639, and the swatch follows at 640.
        EXPECT_EQ(Place(AngleBox), (std::vector<int>{560, bottom - 15, 79}));
        EXPECT_EQ(Place(AngleSwatch), (std::vector<int>{640, bottom - 15, 40}));
        EXPECT_EQ(std::string(Open().GetText(AngleBox).Text()), "Angle");
        EXPECT_EQ(Open().GetInt(AngleBox), 0);
        EXPECT_TRUE(Enabled(AngleBox));
        EXPECT_FALSE(Enabled(AngleSwatch));
        Press(AngleBox);
        EXPECT_TRUE(Enabled(AngleSwatch));
        Open().SetColor(AngleSwatch, red);
        Press(AngleSwatch);
        // Shading is pressed three times: on, which disables the mark, off, which enables it
        // again, and on once more. The item is thus accepted with shading on.
        Press(ShadeBox);
        EXPECT_FALSE(Enabled(AngleBox));
        Press(ShadeBox);
        EXPECT_TRUE(Enabled(AngleBox));
        Press(ShadeBox);
    }));
    // Shading disables the box but does not clear it, so the mark is stored as set even though the
    // disks are shaded.
    EXPECT_TRUE(balls.AngleMark());
    EXPECT_EQ(balls.AngleColor().red, 255);
    EXPECT_TRUE(balls.Shade());
    // Opened on shaded disks the mark is not offered; Cancel leaves the item.
    EXPECT_FALSE(Edit(
        balls,
        [] {
            EXPECT_FALSE(Enabled(AngleBox));
            EXPECT_EQ(Open().GetInt(AngleBox), 1);
            // Turns both shading and the mark off on the page, so the two checks after Cancel
            // would fail if either change reached the item.
            Press(ShadeBox);
            Press(AngleBox);
        },
        2));
    EXPECT_TRUE(balls.AngleMark());
    EXPECT_TRUE(balls.Shade());
}

// The cluster and the clump page alike, each from its "~Add" entry.
TEST_F(PlaneEntryPagesTest, TheSkinAngleIsTypedInDegreesAndKeptInRadians) {
    ViewMenu menu(view);
    for (const char *entry : {"Clusters...", "Clumps..."}) {
        SCOPED_TRACE(entry);
        Then([] {
            EXPECT_NE(Open().Control(AngleBox), nullptr) << "the ball page's mark";
            // The row's top is read from the page instead of being fixed; only its lying below the
            // outlined controls is required.
            const int top = Place(300)[1];
            EXPECT_EQ(Place(300), (std::vector<int>{240, top, 80}));
            EXPECT_EQ(Place(301), (std::vector<int>{340, top, 150}));
            EXPECT_GT(top, OutlinedBottom());
            EXPECT_FALSE(Enabled(301));
            Press(300);
            EXPECT_TRUE(Enabled(301));
            Type(301, "30");
            EXPECT_EQ(std::string(Open().GetText(301).Text()), "30");
            Press(1);
        });
        Choose(menu, entry);
        // Both entries must make a ClusterPlotItem; the cast to a reference throws for another
        // type.
        auto &clusters = dynamic_cast<plot2d::ClusterPlotItem &>(*view->Items().FindByNumber(1));
        EXPECT_TRUE(clusters.Skin());
        // 30 degrees are about 0.5236 radians. The product is formed in double and then rounded to
        // float, and the comparison is exact, so a conversion done wholly in float could miss it.
        EXPECT_EQ(clusters.SkinAngle(), float(30 * 0.017453292519943295));
        EXPECT_TRUE(Edit(clusters, [] {
            // The stored float has to come back as a plain "30", without digits left over from the
            // conversion to radians.
            EXPECT_EQ(std::string(Open().GetText(301).Text()), "30");
            Press(300);
            EXPECT_FALSE(Enabled(301));
        }));
        EXPECT_FALSE(clusters.Skin());
        // The next entry's item is looked up as number 1 again, so the list is emptied first. The
        // reference to the old item must not be used after this.
        view->Items().Clear();
    }
}

// The circles' page offers the scale, which sizes their ids, only while the ids are shown.
TEST_F(PlaneEntryPagesTest, MeasurementCirclesComeFromTheirEntryAndScaleTheirIds) {
    ViewMenu menu(view);
    Then([] {
        EXPECT_EQ(std::string(Open().Window()->Title().Text()), "Modify Measurement Circles PlotItem");
        // Ids are shown when the page opens, so the scale starts enabled and the press on the id
        // box switches both off.
        EXPECT_TRUE(Enabled(ScaledPlotItemPage::ScaleControl));
        Press(ScaledPlotItemPage::IdControl);
        EXPECT_FALSE(Enabled(ScaledPlotItemPage::ScaleControl));
        Press(1);
    });
    Choose(menu, "Measurement Circles...");
    ASSERT_EQ(view->Items().Count(), 1u);
    PlotItem &circles = *view->Items().FindByNumber(1);
    EXPECT_NE(dynamic_cast<plot2d::MeasurePlotItem *>(&circles), nullptr);
    EXPECT_FALSE(static_cast<ModelPlotItem &>(circles).ShowId());
}

TEST_F(PlaneEntryPagesTest, ParallelBondsOfferShortLengthWithoutSegmentsAndGroupsTheirLevel) {
    plot2d::BondPlotItem bonds(view);
    EXPECT_TRUE(Edit(bonds, [] {
        // The box starts 5 below the lowest outlined control, at the left edge.
        EXPECT_EQ(Place(200), (std::vector<int>{0, OutlinedBottom() + 5, 150}));
        EXPECT_EQ(std::string(Open().GetText(200).Text()), "Short Length");
        EXPECT_EQ(Open().Control(201), nullptr) << "the plane has no segments";
        Press(200);
    }));
    EXPECT_TRUE(bonds.Short());
    plot2d::GroupPlotItem groups(view);
    EXPECT_TRUE(Edit(groups, [] {
        Type(300, "0");
        // Levels start at 1: a typed 0 is raised at once, before OK, while the 3 typed next is
        // kept.
        EXPECT_EQ(Open().GetInt(300), 1);
        Type(300, "3");
    }));
    EXPECT_EQ(groups.Level(), 3u);
}

TEST_F(PlaneEntryPagesTest, TheBondForcePageTogglesMomentAndShortOnTheRowOfNormalAndShear) {
    plot2d::BondForcePlotItem forces(view);
    EXPECT_TRUE(Edit(forces, [this] {
        const int top = Place(100)[1];
        // The boxes stand 10 apart: 100 + 80 ends at 180 and the next starts at 190, which ends at
        // 280 before the one at 290.
        EXPECT_EQ(Place(101), (std::vector<int>{100, top, 80}));
        EXPECT_EQ(Place(200), (std::vector<int>{190, top, 90}));
        EXPECT_EQ(Place(201), (std::vector<int>{290, top, 80}));
        EXPECT_EQ(std::string(Open().GetText(200).Text()), "Moment");
        EXPECT_EQ(std::string(Open().GetText(201).Text()), "Short");
        EXPECT_EQ(Open().GetInt(200), 1);
        EXPECT_EQ(Open().GetInt(201), 0);
        // Cleared before each press, so that the flag seen afterwards comes from that press and
        // not from opening the page or from the other box. The redraw is asked for while the page
        // is still open.
        view->ClearRedrawNeeded();
        Press(200);
        EXPECT_EQ(Open().GetInt(200), 0);
        EXPECT_TRUE(view->RedrawNeeded());
        view->ClearRedrawNeeded();
        Press(201);
        EXPECT_EQ(Open().GetInt(201), 1);
        EXPECT_TRUE(view->RedrawNeeded());
        // Switches the normal forces off, to show that the two added boxes leave the older ones
        // working.
        Press(100);
    }));
    EXPECT_FALSE(forces.UseMoment());
    EXPECT_TRUE(forces.ShortBars());
    EXPECT_FALSE(forces.Normal());
}

// Two extra values name the components, each at most the disks' count; without extra values none
// can be named, and no item is made.
TEST_F(PlaneEntryPagesTest, ExtraVariablesAreNamedByTwoNumbersAndOnlyExistingOnesMakeAnItem) {
    ViewMenu menu(view);
    model2d::BallList::Instance().SetExtraCount(5);
    Then([] {
        EXPECT_EQ(std::string(Open().Window()->Title().Text()), "Enter a Vector");
        // A plane vector has two components, so the field of a third is absent.
        EXPECT_EQ(Open().Control(12), nullptr);
        EXPECT_EQ((std::vector<int>{Open().GetInt(10), Open().GetInt(11)}), (std::vector<int>{1, 2}));
        // With five extra values the fields accept 1 to 5: 0 becomes 1 and 9 becomes 5. The first
        // field is then set to 2, which gives the (2,5) in the item's name.
        Type(10, "0");
        EXPECT_EQ(Open().GetInt(10), 1);
        Type(11, "9");
        EXPECT_EQ(Open().GetInt(11), 5);
        Type(10, "2");
        Press(1);
    });
    // Answers the second dialog, the item's own page, which opens after the vector is accepted.
    // The two sets of steps are used in the order they were queued.
    Then([] { Press(1); });
    Choose(menu, "Extra Variable...");
    ASSERT_EQ(view->Items().Count(), 1u);
    EXPECT_EQ(std::string(view->Items().FindByNumber(1)->Name().Text()), "Extra Variables (2,5)");
    // One set of steps is enough here, since cancelling the vector means that no page follows.
    Then([] { Press(2); });
    Choose(menu, "Extra Variable...");
    EXPECT_EQ(view->Items().Count(), 1u) << "Cancel makes nothing";
    model2d::BallList::Instance().SetExtraCount(0);
    Then([] {
        Type(11, "2");
        // With no extra values the upper limit is 0, so the 2 falls to 0. OK is pressed all the
        // same, and the count must stay at the one item made earlier.
        EXPECT_EQ(Open().GetInt(11), 0);
        Press(1);
    });
    Choose(menu, "Extra Variable...");
    EXPECT_EQ(view->Items().Count(), 1u);
}
