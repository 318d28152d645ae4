/*
 * Tests the dialogs that modify plot items, from the plain page to the scaled, axes and outlined
 * ones. The test items switch on the options a page can show, and KindPage gives a page the same
 * type id as those items. Steps work the open page by control id; after it closes, the item is
 * checked to see what OK passed on and what Cancel held back.
 */
#include "gui/items/PlotItemPage.h"
#include "durv/ranges/RangeElement.h"
#include "graph/charts/AxesPlotItem.h"
#include "graph/modelitems/Item3D.h"
#include "gui/items/OutlinedPlotItemPage.h"
#include "gui/items/PlotItemPages.h"
#include "gui/ranges/RangeElementGui.h"
#include "tests/gui/items/PlotItemPageFixture.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

struct PlotItemPageTest : PlotItemPageFixture {};

// A display-list item with an outline, shading and a number of shades; its list stays empty.
class TestItem3D : public Item3D {
public:
    explicit TestItem3D(ModelView *view) : Item3D(view) {}
    std::int32_t TypeId() override { return TestType; }
    String Name() override { return String("test 3D"); }
    bool HasShade() override { return true; }
    bool HasNumShade() override { return true; }
    bool HasOutline() override { return true; }
    // Adds nothing to the list, because the tests read only its settings, such as the outline and
    // sorting.
    void BuildDisplayList() override { OwnList().Clear(); }
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &, int *, ModelView *) override { return nullptr; }
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override {
        return std::make_unique<TestItem3D>(view);
    }
};

} // namespace

TEST_F(PlotItemPageTest, SwatchesFollowTheColourCountAndOkLiesBelowTheControls) {
    TestItem one(view, 1);
    KindPage<PlotItemPage> plain;
    EXPECT_TRUE(Modify(plain, one, [&] {
        EXPECT_EQ(std::string(Open().Window()->Title().Text()), "Modify test PlotItem");
        EXPECT_NE(Open().Control(0xFF00), nullptr);
        // Swatch ids count up from 0xFF00, one for each possible colour. With a maximum of 1 there
        // is a single swatch, and the colour count in field 10 can't be changed.
        EXPECT_EQ(Open().Control(0xFF01), nullptr);
        EXPECT_FALSE(Enabled(10));
        for (const auto &d : Open().Body().descriptors)
            if (d->id == 1 || d->id == 2) {
                EXPECT_EQ((std::vector<int>{d->left, d->top}),
                          (d->id == 1 ? std::vector<int>{107, 55} : std::vector<int>{402, 55}));
            }
    }));
    TestItem sixteen(view, 16);
    // The count is below the maximum of 16, so the further swatches exist but start disabled.
    sixteen.SetColorCount(1);
    KindPage<PlotItemPage> colours;
    EXPECT_TRUE(Modify(colours, sixteen, [&] {
        EXPECT_FALSE(Enabled(0xFF01));
        // A count of n enables the swatches up to 0xFF00 + n - 1, so 3 reaches 0xFF02 and leaves
        // 0xFF03 disabled.
        Type(10, "3");
        EXPECT_TRUE(Enabled(0xFF01));
        EXPECT_TRUE(Enabled(0xFF02));
        EXPECT_FALSE(Enabled(0xFF03));
        EXPECT_EQ(Open().GetColor(0xFF02)->red, sixteen.Color(2).red);
        Type(10, "1");
        EXPECT_FALSE(Enabled(0xFF01));
        // More than the maximum is cut down to it: 50 becomes 16, and that is what the item gets.
        Type(10, "50");
        EXPECT_EQ(Open().GetInt(10), 16);
    }));
    EXPECT_EQ(sixteen.ColorCount(), 16);
    TestItem forty(view, 40);
    KindPage<PlotItemPage> many;
    EXPECT_TRUE(Modify(many, forty, [&] {
        // Swatches stop at 36 even when an item allows 40 colours; the last one has offset 35.
        EXPECT_NE(Open().Control(0xFF00 + 35), nullptr);
        EXPECT_EQ(Open().Control(0xFF00 + 36), nullptr);
    }));
}

TEST_F(PlotItemPageTest, TheAliasReachesTheItemOnlyOnOk) {
    TestItem item(view, 1);
    KindPage<PlotItemPage> page;
    // The final argument ends the page with Cancel instead of OK, so the typed alias is dropped
    // and the view is not marked as changed.
    EXPECT_FALSE(Modify(
        page, item, [] { Type(11, "sand"); }, 2));
    EXPECT_TRUE(item.Alias().IsEmpty());
    EXPECT_FALSE(view->Changed());
    EXPECT_TRUE(Modify(page, item, [] { Type(11, "sand"); }));
    EXPECT_STREQ(item.Alias().Text(), "sand");
    EXPECT_TRUE(view->Changed());
}

TEST_F(PlotItemPageTest, TheScaledPageSetsMaximumPlaneSidesAndKeepsTheRangeOnCancel) {
    RegisterGenericRangeElements();
    RegisterRangeElementGuis();
    TestItem item(view, 1);
    KindPage<ScaledPlotItemPage> page;
    EXPECT_TRUE(Modify(page, item, [&] {
        EXPECT_EQ(Open().GetInt(21), 1);
        EXPECT_FALSE(Enabled(22));
        // 21 is the automatic maximum. Turning it off opens field 22, which starts at 0.
        Press(21);
        EXPECT_EQ(Open().GetInt(21), 0);
        EXPECT_EQ(Open().GetFloat(22), 0);
        EXPECT_TRUE(Enabled(22));
        Type(22, "2.5");
        Press(24);
        EXPECT_EQ(Open().GetInt(24), 1);
        Press(25);
        Press(26);
    }));
    EXPECT_FALSE(item.AutoMaximum());
    EXPECT_EQ(item.Maximum(), 2.5f);
    // The three presses of 24, 25 and 26 add up to 15. The same presses in the second run take the
    // flags back to 0.
    EXPECT_EQ(item.PlaneFlags(), 9 | 4 | 2);
    EXPECT_TRUE(Modify(page, item, [&] {
        // Going back to automatic resets the typed 2.5 to 0 and closes the field.
        Press(21);
        EXPECT_EQ(Open().GetFloat(22), 0);
        EXPECT_FALSE(Enabled(22));
        Press(24);
        Press(25);
        Press(26);
    }));
    EXPECT_TRUE(item.AutoMaximum());
    EXPECT_EQ(item.PlaneFlags(), 0);
    // "~Edit Range", the element removed in the range dialog, then Cancel there.
    Range range;
    range.Add(NewRangeElement(2));
    item.SetRange(range);
    // The queue follows the nesting: this step opens the range dialog from the page, the next one
    // removes the element there, and Escape cancels that dialog. Modify then presses OK on the
    // page itself.
    Then([] { Press(27); });
    Then([] { Press(101); });
    Key(XK_Escape);
    EXPECT_TRUE(Modify(page, item, [] {}));
    // The page was accepted but the range dialog was not, so the element removed there must still
    // be in the item.
    EXPECT_EQ(item.Objects().Count(), 1);
}

TEST_F(PlotItemPageTest, AnItemWithoutAPageGetsTheMessage) {
    TestItem item(view, 1);
    // Queued beforehand to dismiss the message, which appears in place of a page. The call still
    // returns true.
    Key(XK_Return);
    EXPECT_TRUE(RunPlotItemPage(nullptr, item));
    EXPECT_TRUE(item.Alias().IsEmpty());
}

TEST_F(PlotItemPageTest, TheAxesPageFixesTheAxesInTheWindowOrPlacesThemInTheModel) {
    RegisterPlotItemPages();
    AxesPlotItem axes(view);
    PlotItemPage *page = FindPlotItemPage(AxesPlotItem::Type);
    ASSERT_NE(page, nullptr);
    // RunPlotItemPage finds the page from the item and queues nothing, so this step has to press
    // OK itself.
    Then([&] {
        EXPECT_EQ(Open().GetInt(103), 1);
        EXPECT_TRUE(Enabled(106));
        EXPECT_FALSE(Enabled(110));
        // Fixing the axes in the window switches off 106, which belongs to placing them in the
        // model.
        Press(100);
        EXPECT_FALSE(Enabled(106));
        Type(104, "0.25");
        Press(107);
        Press(1);
    });
    EXPECT_TRUE(RunPlotItemPage(nullptr, axes));
    EXPECT_TRUE(axes.Fixed());
    // 0.25 has an exact float value, so a plain comparison is enough.
    EXPECT_EQ(axes.FixedAt().x, 0.25f);
}

TEST_F(PlotItemPageTest, TheOutlinedPageEnablesTheOutlineColourAndShadesWithTheirSwitches) {
    TestItem3D item(view);
    KindPage<OutlinedPlotItemPage> page;
    const Color red{255, 0, 0, 76};
    EXPECT_TRUE(Modify(page, item, [&] {
        // One row below the scaled page's controls.
        std::int32_t bottom = 0;
        // Ids 1 and 2 are the buttons and 100 to 105 the outlined page's own controls. What
        // remains is the scaled page's, and its lowest edge is wanted.
        for (const auto &d : Open().Body().descriptors)
            if (d->id > 2 && (d->id < 100 || d->id > 105))
                bottom = std::max(bottom, d->bottom);
        for (const auto &d : Open().Body().descriptors)
            if (d->id >= 100 && d->id <= 105) {
                // Every control of the outlined page shares this top edge, so together they form a
                // single row.
                EXPECT_EQ(d->top, bottom + 5) << d->id;
            }
        EXPECT_FALSE(Enabled(105));
        EXPECT_TRUE(Enabled(104));
        // Shading starts switched on, so the first press turns it off and disables the number of
        // shades; the second press below restores both.
        Press(103);
        EXPECT_FALSE(Enabled(104));
        Press(100);
        EXPECT_TRUE(Enabled(105));
        Open().SetColor(105, red);
        // SetColor only changes the control's value; the command that follows tells the page about
        // it.
        Press(105);
        Press(103);
        EXPECT_TRUE(Enabled(104));
        Type(104, "4");
        Press(101);
        EXPECT_EQ(Open().GetInt(101), 1);
        Press(102);
    }));
    EXPECT_TRUE(item.OwnList().Outline());
    EXPECT_EQ(item.OwnList().OutlineColor().red, 255);
    EXPECT_TRUE(item.Shade());
    EXPECT_EQ(item.NumShade(), 4);
    EXPECT_TRUE(item.OwnList().SortEnabled());
    EXPECT_TRUE(item.Linked());
    // The outline off keeps its colour.
    EXPECT_TRUE(Modify(page, item, [] {
        // These two presses turn off what the first run turned on. The red must survive in the
        // list, ready for the outline to be switched on again.
        Press(100);
        EXPECT_FALSE(Enabled(105));
        Press(103);
    }));
    EXPECT_FALSE(item.OwnList().Outline());
    EXPECT_FALSE(item.Shade());
    EXPECT_EQ(item.OwnList().OutlineColor().red, 255);
}
