#include "gui/items/PlotItemPage.h"
#include "durv/ranges/RangeElement.h"
#include "graph/ModelViewList.h"
#include "graph/charts/AxesPlotItem.h"
#include "graph/modelitems/ModelPlotItem.h"
#include "graph/views/ModelView.h"
#include "gui/controls/Control.h"
#include "gui/items/AxesPlotItemPage.h"
#include "gui/items/ScaledPlotItemPage.h"
#include "gui/ranges/RangeElementGui.h"
#include "tests/gui/dialogs/DialogFixture.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::int32_t TestType = 151;

// A model-space item with every option of the scaled page and a chosen number of colours.
class TestItem : public ModelPlotItem {
public:
    TestItem(ModelView *view, std::int32_t colors) : ModelPlotItem(view), colors_(colors) {}
    std::int32_t TypeId() override { return TestType; }
    String Name() override { return String("test"); }
    std::int32_t MaxColors() override { return colors_; }
    bool HasMaximum() override { return true; }
    bool HasRange() override { return true; }
    bool HasId() override { return true; }
    bool HasCuttingPlane() override { return true; }
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &, int *, ModelView *) override { return nullptr; }
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override {
        return std::make_unique<TestItem>(view, colors_);
    }

private:
    std::int32_t colors_;
};

template <class Base> class KindPage : public Base {
public:
    std::int32_t TypeId() override { return TestType; }
};

struct PlotItemPageTest : DialogFixture {
    ModelViewList views;
    ModelView *view = nullptr;

    PlotItemPageTest() {
        views.Reset();
        view = static_cast<ModelView *>(&views.CreateView(ViewKey(1)));
        view->Redraw();
    }
    static DialogPage &Open() { return OpenDialogList().back()->Page(); }
    static void Press(std::int32_t id) { Open().OnCommand(id, Open().Control(id), 0, 0); }
    static void Type(std::int32_t id, const char *text) {
        Open().Control(id)->SetText(String(text));
        Press(id);
    }
    static bool Enabled(std::int32_t id) { return Open().Control(id)->IsEnabled(); }
    bool Modify(PlotItemPage &page, PlotItem &item, std::function<void()> steps, std::int32_t button = 1) {
        Then(std::move(steps));
        Then([button] { Press(button); });
        return page.Modify(nullptr, item);
    }
};

} // namespace

TEST_F(PlotItemPageTest, SwatchesFollowTheColourCountAndOkLiesBelowTheControls) {
    TestItem one(view, 1);
    KindPage<PlotItemPage> plain;
    EXPECT_TRUE(Modify(plain, one, [&] {
        EXPECT_EQ(std::string(Open().Window()->Title().Text()), "Modify test PlotItem");
        EXPECT_NE(Open().Control(0xFF00), nullptr);
        EXPECT_EQ(Open().Control(0xFF01), nullptr);
        EXPECT_FALSE(Enabled(10));
        for (const auto &d : Open().Body().descriptors)
            if (d->id == 1 || d->id == 2)
                EXPECT_EQ((std::vector<int>{d->left, d->top}),
                          (d->id == 1 ? std::vector<int>{107, 55} : std::vector<int>{402, 55}));
    }));
    TestItem sixteen(view, 16);
    sixteen.SetColorCount(1);
    KindPage<PlotItemPage> colours;
    EXPECT_TRUE(Modify(colours, sixteen, [&] {
        EXPECT_FALSE(Enabled(0xFF01));
        Type(10, "3");
        EXPECT_TRUE(Enabled(0xFF01));
        EXPECT_TRUE(Enabled(0xFF02));
        EXPECT_FALSE(Enabled(0xFF03));
        EXPECT_EQ(Open().GetColor(0xFF02)->red, sixteen.Color(2).red);
        Type(10, "1");
        EXPECT_FALSE(Enabled(0xFF01));
        Type(10, "50");
        EXPECT_EQ(Open().GetInt(10), 16);
    }));
    EXPECT_EQ(sixteen.ColorCount(), 16);
    TestItem forty(view, 40);
    KindPage<PlotItemPage> many;
    EXPECT_TRUE(Modify(many, forty, [&] {
        EXPECT_NE(Open().Control(0xFF00 + 35), nullptr);
        EXPECT_EQ(Open().Control(0xFF00 + 36), nullptr);
    }));
}

TEST_F(PlotItemPageTest, TheAliasReachesTheItemOnlyOnOk) {
    TestItem item(view, 1);
    KindPage<PlotItemPage> page;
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
    EXPECT_EQ(item.PlaneFlags(), 9 | 4 | 2);
    EXPECT_TRUE(Modify(page, item, [&] {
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
    Then([] { Press(27); });
    Then([] { Press(101); });
    Key(XK_Escape);
    EXPECT_TRUE(Modify(page, item, [] {}));
    EXPECT_EQ(item.Objects().Count(), 1);
}

TEST_F(PlotItemPageTest, AnItemWithoutAPageGetsTheMessage) {
    TestItem item(view, 1);
    Key(XK_Return);
    EXPECT_TRUE(RunPlotItemPage(nullptr, item));
    EXPECT_TRUE(item.Alias().IsEmpty());
}

TEST_F(PlotItemPageTest, TheAxesPageFixesTheAxesInTheWindowOrPlacesThemInTheModel) {
    RegisterPlotItemPages();
    AxesPlotItem axes(view);
    PlotItemPage *page = FindPlotItemPage(AxesPlotItem::Type);
    ASSERT_NE(page, nullptr);
    Then([&] {
        EXPECT_EQ(Open().GetInt(103), 1);
        EXPECT_TRUE(Enabled(106));
        EXPECT_FALSE(Enabled(110));
        Press(100);
        EXPECT_FALSE(Enabled(106));
        Type(104, "0.25");
        Press(107);
        Press(1);
    });
    EXPECT_TRUE(RunPlotItemPage(nullptr, axes));
    EXPECT_TRUE(axes.Fixed());
    EXPECT_EQ(axes.FixedAt().x, 0.25f);
}
