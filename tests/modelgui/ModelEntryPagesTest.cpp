/*
 * Drives the add menu and the settings pages of the model's plot items through scripted dialogs.
 * The fixture registers prototypes and pages and creates one view; a test then queues steps with
 * Then and opens a page, either through a menu command or with Modify. The queued steps act on the
 * frontmost dialog while that call is running, so they must be queued before it. Afterwards the
 * test reads the view's item list or the item itself to see what OK or Cancel left behind.
 */
#include "modelgui/items/ModelEntryPages.h"
#include "graph/ModelViewList.h"
#include "graph/items/PlotItemList.h"
#include "graph/items/PlotItemPrototypes.h"
#include "graph/views/ModelView.h"
#include "gui/menus/CreateMenuList.h"
#include "gui/views/ViewMenu.h"
#include "model/balls/BallList.h"
#include "modelplot/ModelPlotItems.h"
#include "modelplot/balls/BallPlotItem.h"
#include "modelplot/bonds/BondPlotItem.h"
#include "modelplot/contacts/ContactPlotItem.h"
#include "modelplot/groups/GroupPlotItem.h"
#include "tests/modelgui/AddMenuText.h"
#include "tests/modelgui/ModelGuiFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::int32_t AddPopup = 301;
constexpr std::int32_t ScaleEdit = 20;
constexpr std::int32_t IdBox = 23;

// A ball item whose process colouring is offered as the test says, as it is while process
// communication runs.
class ProcessBalls : public BallPlotItem {
public:
    using BallPlotItem::BallPlotItem;
    bool OffersProcessor() override { return offered; }
    // A default item made from this one has to be of the same class, or it would answer
    // OffersProcessor as the base does.
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override {
        return std::make_unique<ProcessBalls>(view);
    }
    // Static, so that it also reaches items made by CreateDefault. Its value outlives an item,
    // which is why the test sets it before each opening.
    static inline bool offered = false;
};

struct ModelEntryPagesTest : ModelGuiFixture {
    ModelViewList views;
    ModelView *view = nullptr;

    ModelEntryPagesTest() {
        RegisterModelPlotItemPrototypes();
        RegisterModelPlotItemPages();
        views.Reset();
        // The cast is unchecked and relies on this list creating ModelView objects.
        view = static_cast<ModelView *>(&views.CreateView(ViewKey(1)));
        view->Redraw();
    }
    // The extra count lives in the shared BallList, so a count left at 3 would change the limits
    // seen by the next test.
    ~ModelEntryPagesTest() override {
        views.Reset();
        BallList::Instance().SetExtraCount(0);
    }

    // The page of the item's kind modifies it: the steps, then Cancel.
    void Inspect(PlotItem &item, std::function<void()> steps) {
        // Both steps are queued before Modify, which returns once the dialog has closed. Button 2
        // is Cancel, so whatever the steps change must not reach the item.
        Then(std::move(steps));
        Then([] { Press(2); });
        FindPlotItemPage(item.TypeId())->Modify(nullptr, item);
    }
    // The view window's "~Add" entry of the id chosen.
    void Choose(ViewMenu &menu, std::int32_t id) {
        // The popup event comes before the command, the order in which a menu sends them.
        menu.OnPopup(AddPopup);
        menu.OnCommand(id);
    }
    // Compares whole labels, dots included, and gives 0 when none matches. The entry found for an
    // id is used without a null check, so the ids from 0xE001 to LastAddId() must run without a
    // gap.
    std::int32_t EntryId(ViewMenu &menu, const char *label) {
        for (std::int32_t id = 0xE001; id <= menu.LastAddId(); ++id)
            if (std::string(menu.Bar().Find(id)->text.Text()) == label)
                return id;
        return 0;
    }
};

} // namespace

TEST_F(ModelEntryPagesTest, TheAddMenuOffersEveryKindInItsGroupInTheTablesOrder) {
    const std::vector<PlotItemPage *> &pages = PlotItemPageList();
    // An assertion that stops the test, because the loop below indexes the table of 27 types by
    // page number and a longer list would read past its end.
    ASSERT_EQ(pages.size(), 27u);
    const std::int32_t types[] = {100, 101, 106, 109, 110, 102, 108, 103, 105, 107, 104, 114, 115, 4,
                                  1,   2,   5,   3,   902, 118, 117, 119, 120, 121, 122, 123, 124};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i]->TypeId(), types[i]) << i;
        // The graphics' own kinds register their prototypes with the program.
        if (types[i] > 5) {
            EXPECT_NE(PlotItemPrototypes::Instance().Find(types[i]), nullptr) << types[i];
        }
    }
    // The fixture's constructor made the first call. As pages is a reference to the list itself,
    // entries added here would show in its size.
    RegisterModelPlotItemPages();
    EXPECT_EQ(pages.size(), 27u) << "a second call adds nothing";
    CreateMenuList list;
    // The menu text nests a group's entries in parentheses. The entries add up to 27, one per
    // registered page: 8 under Geometry, 4 under Thermal, and so on.
    BuildCreateMenuList(list);
    EXPECT_EQ(
        DescribeAddMenu(list),
        "Geometry(Balls..., Walls..., Groups..., Clusters..., Clumps..., Cell..., Matrix DoFs..., Matrix "
        "elements...), Contacts..., Bonds(Contact Bonds..., Parallel Bonds...), Forces(Contact "
        "Forces...), Measurement Circles..., Vectors(Velocity..., Displacement..., Extra Variable...), "
        "Axes..., Chart(History..., Table...), History Locations..., DURV Function..., "
        "Thermal(Temperature..., Pipe..., Power..., POB...), Fluid(Cells..., Velocity Vectores...)");
}

TEST_F(ModelEntryPagesTest, BallsFromTheAddMenuJoinTheViewOnOkOnly) {
    ViewMenu menu(view);
    menu.Build();
    menu.OnPopup(AddPopup);
    const std::int32_t balls = EntryId(menu, "Balls...");
    ASSERT_NE(balls, 0);
    EXPECT_EQ(menu.ItemTag(balls), BallPlotItem::Type);
    // Redraw comes just before the cancelled opening, so a change reported after it stems from
    // that opening.
    view->Redraw();
    Then([] { Press(2); });
    Choose(menu, balls);
    EXPECT_EQ(view->Items().Count(), 0u);
    EXPECT_FALSE(view->Changed());
    // The second opening ends with OK. The item then gets number 1, which shows that the cancelled
    // one used up no number.
    Then([] {
        EXPECT_EQ(std::string(Open().Window()->Title().Text()), "Modify Ball PlotItem");
        Press(1);
    });
    Choose(menu, balls);
    ASSERT_EQ(view->Items().Count(), 1u);
    EXPECT_EQ(view->Items().FindByNumber(1)->TypeId(), BallPlotItem::Type);
    EXPECT_TRUE(view->Changed());
}

TEST_F(ModelEntryPagesTest, ExtraVariablesAreNamedInTheVectorDialogAndOnlyExistingOnesMakeAnItem) {
    ViewMenu menu(view);
    menu.Build();
    menu.OnPopup(AddPopup);
    const std::int32_t extra = EntryId(menu, "Extra Variable...");
    // Has to precede the command, since the count is the upper limit of the vector fields: with 3,
    // a typed 7 becomes 3.
    BallList::Instance().SetExtraCount(3);
    Then([] {
        EXPECT_EQ(std::string(Open().Window()->Title().Text()), "Enter a Vector");
        EXPECT_EQ((std::vector<int>{Open().GetInt(10), Open().GetInt(11), Open().GetInt(12)}),
                  (std::vector<int>{1, 2, 3}));
        Type(10, "7");
        EXPECT_EQ(Open().GetInt(10), 3);
        // Puts the first component back to 1, so that the item's name ends in (1,2,3) and not
        // (3,2,3).
        Type(10, "1");
        Press(1);
    });
    // Answers the second dialog, the new item's own page, which follows once the vector has been
    // accepted.
    Then([] { Press(1); });
    Choose(menu, extra);
    ASSERT_EQ(view->Items().Count(), 1u);
    EXPECT_EQ(std::string(view->Items().FindByNumber(1)->Name().Text()), "Extra Variables (1,2,3)");
    // Without extra values nothing can be named: the bound is 0, and OK makes no item.
    BallList::Instance().SetExtraCount(0);
    // One step is enough this time: no page follows the vector dialog, and the count stays at the
    // 1 left from before.
    Then([] {
        Type(11, "2");
        EXPECT_EQ(Open().GetInt(11), 0);
        Press(1);
    });
    Choose(menu, extra);
    EXPECT_EQ(view->Items().Count(), 1u);
}

TEST_F(ModelEntryPagesTest, ThermalEntriesMakeNothingWithoutAThermalModel) {
    for (const std::int32_t type : {118, 117, 119, 120})
        EXPECT_EQ(FindPlotItemPage(type)->CreateItem(view, 0), nullptr) << type;
    // The same call with the same arguments gives an item for kind 104, so the nulls above come
    // from the kind and not from the view.
    EXPECT_NE(FindPlotItemPage(104)->CreateItem(view, 0), nullptr);
}

TEST_F(ModelEntryPagesTest, TheScaleFollowsTheIdsOrTheModelColouring) {
    BallPlotItem balls(view);
    Inspect(balls, [] {
        // A null control means that the page was built without the box, not that the box is
        // disabled.
        EXPECT_EQ(Open().Control(202), nullptr) << "no process communication";
        EXPECT_FALSE(Enabled(ScaleEdit));
        // The first press turns the ids on and the second turns them off, and the scale field
        // follows both ways.
        Press(IdBox);
        EXPECT_TRUE(Enabled(ScaleEdit));
        Press(IdBox);
        EXPECT_FALSE(Enabled(ScaleEdit));
    });
    ContactPlotItem contacts(view);
    Inspect(contacts, [] {
        EXPECT_FALSE(Enabled(ScaleEdit));
        Press(200);
        EXPECT_TRUE(Enabled(ScaleEdit));
        EXPECT_EQ(Open().GetInt(200), 1);
        Press(201);
        EXPECT_EQ(Open().GetInt(201), 1);
    });
    // Box 200 was on when the page closed, so the page must write to the item on OK and not while
    // boxes are pressed.
    EXPECT_FALSE(contacts.ColourByModel()) << "Cancel leaves the item";
}

TEST_F(ModelEntryPagesTest, TheGroupLevelAndTheBondSegmentsShowWhatTheItemKeeps) {
    GroupPlotItem groups(view);
    Then([] {
        EXPECT_EQ(Open().Control(202), nullptr);
        // Levels start at 1: a typed 0 is raised to 1, while 4 is kept and reaches the item on OK.
        Type(300, "0");
        EXPECT_EQ(Open().GetInt(300), 1);
        Type(300, "4");
        Press(1);
    });
    EXPECT_TRUE(FindPlotItemPage(GroupPlotItem::Type)->Modify(nullptr, groups));
    EXPECT_EQ(groups.Level(), 4u);
    BondPlotItem bonds(view);
    Then([] {
        EXPECT_EQ(Open().GetInt(201), 3);
        // 259 is 256 + 3 and reads back as 3, the number the field opened with; the 5 typed next
        // is taken as it is.
        Type(201, "259");
        EXPECT_EQ(Open().GetInt(201), 3);
        Type(201, "5");
        Press(200);
        Press(1);
    });
    EXPECT_TRUE(FindPlotItemPage(BondPlotItem::Type)->Modify(nullptr, bonds));
    EXPECT_EQ(bonds.Segments(), 5);
    EXPECT_TRUE(bonds.Short());
}

// Opens the page three times on one item. The choice is stored by the first OK, has no box in the
// second opening, and must show as 1 again in the third, so a page without the box must leave the
// stored choice alone.
TEST_F(ModelEntryPagesTest, ColorByProcessorComesAndGoesWithProcessCommunication) {
    ProcessBalls balls(view);
    PlotItemPage &page = *FindPlotItemPage(BallPlotItem::Type);
    ProcessBalls::offered = true;
    Then([] {
        ASSERT_NE(Open().Control(202), nullptr);
        EXPECT_EQ(std::string(Open().GetText(202).Text()), "Color by processor");
        EXPECT_EQ(Open().GetInt(202), 0);
        Press(202);
        Press(1);
    });
    EXPECT_TRUE(page.Modify(nullptr, balls));
    EXPECT_TRUE(balls.ColorByProcessor());
    ProcessBalls::offered = false;
    Then([] {
        EXPECT_EQ(Open().Control(202), nullptr);
        Press(2);
    });
    page.Modify(nullptr, balls);
    ProcessBalls::offered = true;
    Then([] {
        ASSERT_NE(Open().Control(202), nullptr);
        EXPECT_EQ(Open().GetInt(202), 1);
        Press(2);
    });
    page.Modify(nullptr, balls);
}
