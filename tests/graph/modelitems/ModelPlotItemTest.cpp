/*
 * Covers the options that model-space items share: cutting plane words, values such as scale and
 * maximum, and the shading, outline, sorting and linking of display-list items. A test usually
 * settles the item with one draw, then parses words or fires a notice, and looks at two separate
 * flags: whether the item must be rebuilt and whether the view must be redrawn. The closing tests
 * store an item and read it back, including records from older files that lack two fields.
 */
#include "graph/modelitems/ModelPlotItem.h"

#include "durv/ranges/RangeElement.h"

#include "graph/style/NamedColors.h"
#include "kernel/maths/Plane.h"
#include "tests/graph/modelitems/ModelItemFixture.h"
#include "tests/kernel/MemoryStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A model-space item without a display list, with every option.
class TestModelItem : public ModelPlotItem {
public:
    explicit TestModelItem(ModelView *view) : ModelPlotItem(view) {}
    std::int32_t TypeId() override { return 151; }
    String Name() override { return String("model item"); }
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &, int *, ModelView *) override { return nullptr; }
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override {
        return std::make_unique<TestModelItem>(view);
    }
    bool HasWireframe() override { return true; }
    bool HasTransparency() override { return true; }
};

class ModelPlotItemTest : public ::testing::Test {
protected:
    // Registered before any test parses a range such as "range x 0 1".
    ModelPlotItemTest() { RegisterGenericRangeElements(); }

    // Draws the item once so that its changed flag and the view's redraw flag start cleared.
    void Settle(PlotItem &drawn) {
        drawn.Draw();
        view.ClearRedrawNeeded();
        view.Lines().lines.clear();
    }
    bool CaptionHas(const std::string &prefix) const {
        // The cast is needed because the view's Lines is not const; the lines are just read here.
        const auto &lines = const_cast<ItemView &>(view).Lines().lines;
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string &l) { return l.rfind(prefix, 0) == 0; });
    }

    ItemView view;
    TestItem3D item{&view};
};

} // namespace

TEST_F(ModelPlotItemTest, PlaneWordsSetTheirFlagsAndOnlySliceLeavesTheItemUnchanged) {
    EXPECT_EQ(ParseSteps(item, "plane on", 2), (std::vector<int>{ReadOk, ReadOk}));
    EXPECT_EQ(item.PlaneFlags(), 9);
    // The values combine as bits: on is 9, front 2 and behind 4, so onfront is 9 + 2 = 11 and
    // onfrontbehind 9 + 2 + 4 = 15. Abbreviations resolve to the shorter word: onf means onfront,
    // not onfrontbehind.
    const std::pair<const char *, std::int32_t> words[] = {
        {"plane", 0},    {"on", 9},        {"front", 2},       {"behind", 4},
        {"onfront", 11}, {"onbehind", 13}, {"frontbehind", 6}, {"onfrontbehind", 15},
        {"off", 0},      {"slice", 16},    {"onf", 11},        {"frontb", 6}};
    for (const auto &[word, flags] : words) {
        // Settled in each round, so that the flags checked below come from this word and not from
        // the one before.
        Settle(item);
        // ReadMissing is the normal end here: the option was understood and the line ran out of
        // words. An unknown word gives ReadUnrecognized.
        EXPECT_EQ(ParseAll(item, word), ReadMissing) << word;
        EXPECT_EQ(item.PlaneFlags(), flags) << word;
        const bool touched = std::string(word) != "slice";
        EXPECT_EQ(item.IsChanged(), touched) << word;
        EXPECT_EQ(view.RedrawNeeded(), touched) << word;
    }
}

TEST_F(ModelPlotItemTest, PlaneStepsThroughZeroBeforeOn) {
    CommandLine input("plane on");
    // One Parse call handles one word. The word plane clears the flags by itself, so the item
    // passes through 0 before the next call sets 9.
    item.Parse(input.command, nullptr);
    EXPECT_EQ(item.PlaneFlags(), 0);
    item.Parse(input.command, nullptr);
    EXPECT_EQ(item.PlaneFlags(), 9);
}

TEST_F(ModelPlotItemTest, CaptionAndListingShowTheActivePlaneOnly) {
    ParseAll(item, "onfront");
    Settle(item);
    item.Draw();
    EXPECT_TRUE(CaptionHas("  Cutting Plane : On Front ")) << testing::PrintToString(view.Lines().lines);
    EXPECT_NE(Listing(item).find("       Plane :  On Front \n"), std::string::npos);

    ParseAll(item, "slice");
    view.Lines().lines.clear();
    item.Draw();
    EXPECT_FALSE(CaptionHas("  Cutting Plane"));
    // The slice flag, 16, does not make the plane active although the flags are not zero.
    EXPECT_FALSE(item.CuttingPlaneActive());
    const std::string listing = Listing(item);
    const std::size_t at = listing.find("       Plane : ");
    ASSERT_NE(at, std::string::npos);
    // Cut down to the one line, because words such as On also occur in other lines of the listing.
    // With slice the line lacks even None, which stands for flags of 0.
    const std::string line = listing.substr(at, listing.find('\n', at) - at);
    for (const char *word : {"On", "Front", "Behind", "None"})
        EXPECT_EQ(line.find(word), std::string::npos) << line;

    ParseAll(item, "off");
    EXPECT_NE(Listing(item).find("       Plane :  None\n"), std::string::npos);
}

TEST_F(ModelPlotItemTest, ListingShowsEachOfferedOptionInItsFormat) {
    ASSERT_EQ(ParseAll(item, "scale 0.5 maximum automatic id on"), ReadMissing);
    std::string listing = Listing(item);
    EXPECT_NE(listing.find("       Scale :  5.000e-01\n     Maximum : Auto\n          ID : On\n"),
              std::string::npos)
        << listing;
    ParseAll(item, "maximum 2.5 range x 0 1");
    EXPECT_FALSE(item.AutoMaximum());
    listing = Listing(item);
    EXPECT_NE(listing.find("     Maximum :  2.500e+00\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("       Range : \n  "), std::string::npos) << listing;
    EXPECT_EQ(item.Objects().Count(), 1);
    ParseAll(item, "maximum auto");
    EXPECT_TRUE(item.AutoMaximum());
    // Returning to automatic also resets the value, from 2.5 to 0.
    EXPECT_EQ(item.Maximum(), 0.0f);
}

TEST_F(ModelPlotItemTest, Item3DOptionsChangeWhatTheyNameOnly) {
    // A colour sets the outline's colour without switching the outline on; switching it on
    // afterwards keeps that colour.
    ParseAll(item, "outline red");
    EXPECT_FALSE(item.OwnList().Outline());
    EXPECT_TRUE(item.OwnList().OutlineColor().IsClose(NamedColors::At(NamedColors::Red)));
    ParseAll(item, "outline on");
    EXPECT_TRUE(item.OwnList().Outline());
    EXPECT_TRUE(item.OwnList().OutlineColor().IsClose(NamedColors::At(NamedColors::Red)));
    ParseAll(item, "numshade 50 shade off sort on link on");
    // The requested 50 is limited to 20.
    EXPECT_EQ(item.NumShade(), 20);
    EXPECT_FALSE(item.Shade());
    EXPECT_TRUE(item.OwnList().SortEnabled());
    EXPECT_TRUE(item.Linked());
    const std::string listing = Listing(item);
    EXPECT_NE(listing.find("       Shade : Off\n   Num Shade : 20\n     Outline : On\n Outline Col : Red\n"
                           "        Sort : On\n        Link : On\n"),
              std::string::npos)
        << listing;
}

TEST_F(ModelPlotItemTest, OptionsWithoutTheirCapabilityAreNotOffered) {
    TestItem3D bare(&view, Vec3f(), false);
    for (const char *word : {"scale 1", "maximum 1", "id on", "wireframe on", "transparency 3", "on", "slice",
                             "range x 0 1", "outline on", "shade off", "numshade 4"})
        EXPECT_EQ(ParseAll(bare, word), ReadUnrecognized) << word;
    // Sorting and linking depend on no capability, so they are read and listed even for an item
    // that offers nothing else.
    EXPECT_EQ(ParseAll(bare, "sort on link on"), ReadMissing);
    const std::string listing = Listing(bare);
    for (const char *label : {"Scale", "Maximum", "ID", "Plane", "Range", "Shade", "Outline"})
        EXPECT_EQ(listing.find(label), std::string::npos) << label;
    EXPECT_NE(listing.find("        Sort : On\n        Link : On\n"), std::string::npos) << listing;
}

TEST_F(ModelPlotItemTest, BadValuesAreTheReadersErrors) {
    // A value that is absent or cannot be read raises an error, while an unknown option word is
    // just reported through the return code.
    EXPECT_THROW(ParseAll(item, "scale big"), TVRExcept);
    EXPECT_THROW(ParseAll(item, "numshade"), TVRExcept);
    EXPECT_THROW(ParseAll(item, "outline 12"), TVRExcept);
    EXPECT_EQ(ParseAll(item, "bogus"), ReadUnrecognized);
}

TEST_F(ModelPlotItemTest, CuttingPlaneNoticesRebuildOnlyItemsThatUseThePlane) {
    TestItem3D user(&view);
    ParseAll(user, "on");
    Settle(item);
    Settle(user);
    // The plane is set back to the value it already has; the notice goes out all the same. The
    // item without plane flags is left unchanged.
    Plane plane = view.Window().cuttingPlane.Get();
    ASSERT_TRUE(view.Window().cuttingPlane.Set(plane));
    EXPECT_TRUE(user.IsChanged());
    EXPECT_FALSE(item.IsChanged());
    EXPECT_TRUE(view.RedrawNeeded());
}

TEST_F(ModelPlotItemTest, SubscriptionValuesSayWhatANoticeDoes) {
    Notifier redraw, rebuild, other;
    redraw.Subscribe(item.ChangeListener(), 0);
    rebuild.Subscribe(item.ChangeListener(), 2);
    other.Subscribe(item.ChangeListener(), 7);
    Settle(item);
    // Fired in order of growing effect, because the flags are not cleared in between: 7 does
    // nothing, 0 asks for a redraw and 2 also marks the item changed.
    other.Fire(0, nullptr);
    EXPECT_FALSE(view.RedrawNeeded());
    redraw.Fire(0, nullptr);
    EXPECT_TRUE(view.RedrawNeeded());
    EXPECT_FALSE(item.IsChanged());
    rebuild.Fire(0, nullptr);
    EXPECT_TRUE(item.IsChanged());
    EXPECT_TRUE(rebuild.Query(nullptr, 0));
}

TEST_F(ModelPlotItemTest, WireframeAndTransparencyAreReadOnlyFromRecentFiles) {
    TestModelItem saved(&view);
    ParseAll(saved, "wireframe on transparency 40");
    MemoryStream full;
    // The record ends with the wireframe and transparency fields, five bytes together, so dropping
    // the last five gives the older form.
    saved.Save(full);
    // The older record ends before the two fields.
    const std::vector<std::uint8_t> older(full.bytes.begin(), full.bytes.end() - 5);
    struct Case {
        float version;
        std::int32_t build;
        bool read;
    };
    // Both conditions must hold for the fields to be read: a version above 3.01 and a build of at
    // least 236. So 3.02 with 236 reads them, while 3.1 with 235 does not.
    for (const Case &c : {Case{3.00f, 236, false}, Case{3.01f, 236, false}, Case{3.02f, 236, true},
                          Case{3.1f, 236, true}, Case{3.1f, 235, false}}) {
        RestoredFile file(c.version, c.build);
        MemoryStream stream;
        stream.Load(c.read ? full.bytes : older);
        TestModelItem restored(&view);
        restored.Restore(stream);
        // Reading the fields from an older record would run past its end, and skipping them in a
        // newer one would leave five bytes over.
        EXPECT_TRUE(stream.AtEnd()) << c.version << " " << c.build;
        EXPECT_EQ(restored.Wireframe(), c.read) << c.version << " " << c.build;
        EXPECT_EQ(restored.Transparency(), c.read ? 40 : 0) << c.version << " " << c.build;
    }
}

TEST_F(ModelPlotItemTest, Item3DRecordRestoresEverySettingAndTheListing) {
    ParseAll(item, "blue scale 2 maximum 3 id on onbehind outline on outline green sort on shade off "
                   "numshade 7 link on range x 0 1");
    MemoryStream stream;
    item.Save(stream);
    TestItem3D copy(&view);
    copy.Restore(stream);
    copy.Relink();
    EXPECT_TRUE(stream.AtEnd());
    // Comparing listings checks the settings together, down to the range and the outline colour.
    EXPECT_EQ(Listing(copy), Listing(item));
    // The record holds settings rather than a finished picture, so the restored item is marked for
    // a rebuild.
    EXPECT_TRUE(copy.IsChanged());

    TestItem3D copied(&view);
    copied.CopyFrom(item);
    EXPECT_EQ(Listing(copied), Listing(item));
}
