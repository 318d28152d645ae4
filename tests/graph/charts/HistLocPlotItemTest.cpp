/*
 * Checks where and in which order a HistLocPlotItem writes history ids, how it reads its
 * selection, and how its settings survive save, restore and copy. The fixture puts stub histories
 * into a handler that the item was given when built, so a history added later still shows up.
 * Drawn() clears the device log, draws, and returns the text, mode and alignment calls alone, from
 * which the tests read positions and order.
 */
#include "graph/charts/HistLocPlotItem.h"

#include "durv/histories/History.h"
#include "durv/histories/HistoryHandler.h"
#include "kernel/core/TVRExcept.h"
#include "tests/graph/modelitems/ModelItemFixture.h"
#include "tests/kernel/MemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// A history sampled at a place of its own, or at none (as a DURV history).
class PlacedHistory : public History {
public:
    PlacedHistory(std::optional<Vec3f> place, bool flat) : place_(place), flat_(flat) {}
    std::int32_t TypeId() override { return 951; }
    double Value() override { return 0.0; }
    History *Create(Command &, Console &) override { return nullptr; }
    History *Clone() override { return new PlacedHistory(std::nullopt, false); }
    // Without a place it returns false and leaves the array untouched, so the caller must check
    // the result before reading it.
    bool Position(double place[3]) override {
        if (!place_)
            return false;
        place[0] = place_->x;
        place[1] = place_->y;
        place[2] = place_->z;
        return true;
    }
    bool PositionIs2D() override { return flat_; }

private:
    std::optional<Vec3f> place_;
    bool flat_;
};

// The error text the option line raises, or "" when it raises nothing.
std::string ErrorOf(PlotItem &item, const char *line) {
    try {
        ParseAll(item, line);
    } catch (const TVRExcept &) {
        return LastErrorText();
    }
    return "";
}

int Texts(const std::vector<std::string> &drawn) {
    return int(std::count_if(drawn.begin(), drawn.end(),
                             [](const std::string &s) { return s.rfind("Text", 0) == 0; }));
}

// History locations in a model view that shows x from 0 to 10 and y from 0 to 5 on 1000 x 500 units.
class HistLocPlotItemTest : public ::testing::Test {
protected:
    HistLocPlotItemTest() { view.TwoD(); }

    void Add(std::int32_t id, std::optional<Vec3f> place, bool flat) {
        auto *history = new PlacedHistory(place, flat);
        // The id is set before adding, so the tests can hand out ids out of sequence and tell the
        // order of adding from the order of ids.
        history->id = id;
        handler.Add(history);
    }
    std::vector<std::string> Drawn() {
        view.device.log.clear();
        item.Draw();
        return view.Drawn({"Text", "SetMode", "SetTextAlign"});
    }

    HistoryHandler handler;
    ItemView view;
    HistLocPlotItem item{handler, &view};
};

} // namespace

TEST_F(HistLocPlotItemTest, WithoutHistoriesNothingIsDrawnAndTheDimensionIs0) {
    EXPECT_EQ(item.Dimension(), 0);
    const std::vector<std::string> drawn = Drawn();
    EXPECT_EQ(Texts(drawn), 0);
    Add(1, std::nullopt, false);
    EXPECT_EQ(item.Dimension(), 3) << "a history without a place counts as three-dimensional";
    EXPECT_EQ(Texts(Drawn()), 0) << "and is passed over";
}

TEST_F(HistLocPlotItemTest, IdsAreWrittenAtTheirPlacesInMergeMode) {
    Add(4, Vec3f(1, 1, 0), true);
    Add(7, std::nullopt, false);
    Add(2, Vec3f(5, 2.5f, 0), true);
    EXPECT_EQ(item.Dimension(), 3) << "7 has no place";
    // Without a selection the order is that of adding, 4 before 2. One model unit is 100 device
    // units and device y runs downwards, so (1, 1) lands at 100 and 500 - 100 = 400.
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"SetTextAlign 1 1", "SetMode 2", "Text 100 400 4",
                                                 "SetMode 0", "SetMode 2", "Text 500 250 2", "SetMode 0"}));
    // The character width follows the height of the area, the character height its width; the
    // scale 0.03 in single precision lies just below 0.03.
    ASSERT_FALSE(view.device.fontRequests.empty());
    // 500 times the scale is a little under 15 and is cut to 14; 1000 times the scale gives 29 in
    // the same way.
    EXPECT_EQ(view.device.fontRequests.back().width, 14u);
    EXPECT_EQ(view.device.fontRequests.back().height, 29);
    ParseAll(item, "2 4");
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"SetTextAlign 1 1", "SetMode 2", "Text 500 250 2",
                                                 "SetMode 0", "SetMode 2", "Text 100 400 4", "SetMode 0"}))
        << "in the order selected";
    // Only the selected histories count: both are flat, so 7 no longer raises the dimension.
    EXPECT_EQ(item.Dimension(), 2);
    ParseAll(item, "7");
    EXPECT_EQ(item.Dimension(), 3);
}

TEST_F(HistLocPlotItemTest, SelectionsListSaveRestoreAndCopy) {
    Add(1, Vec3f(1, 1, 1), false);
    Add(3, Vec3f(2, 2, 2), false);
    EXPECT_NE(Listing(item).find("   Histories : All\n"), std::string::npos);
    EXPECT_EQ(ParseAll(item, "3 1 3 scale 0.1"), ReadMissing);
    // The repeated 3 is kept once, at its first place.
    EXPECT_EQ(item.Selection(), (std::vector<std::int32_t>{3, 1}));
    const std::string listing = Listing(item);
    EXPECT_NE(listing.find("       Scale :  1.000e-01\n   Histories : 3 1 \n"), std::string::npos) << listing;
    MemoryStream stream;
    item.Save(stream);
    HistLocPlotItem restored(handler, &view);
    restored.Restore(stream);
    // Restore() must read exactly what Save() wrote, or whatever follows the item in a stream
    // would be misread.
    EXPECT_TRUE(stream.AtEnd());
    HistLocPlotItem copy(handler, &view);
    copy.CopyFrom(restored);
    EXPECT_EQ(Listing(restored), listing);
    EXPECT_EQ(Listing(copy), listing);
    ParseAll(item, "all");
    // An empty selection stands for all histories.
    EXPECT_TRUE(item.Selection().empty());
}

TEST_F(HistLocPlotItemTest, BadIdsAreRefusedAndAWordIsLeftForTheNextItem) {
    Add(1, Vec3f(1, 1, 1), false);
    EXPECT_EQ(ErrorOf(item, "9"), "History 9 does not exist");
    EXPECT_EQ(ErrorOf(item, "1 -1"), "Bad conversion parameter 1 (-1)");
    EXPECT_EQ(ErrorOf(item, "red blue"), "Maximum number of colors for plotitem 0 exceeded");
    CommandLine input("1 axes");
    EXPECT_NE(item.ParseOptions(input.command), ReadOk);
    // The reader stops at the word it does not know without consuming it, so the next item can
    // start there.
    EXPECT_STREQ(input.command.Token(input.command.Position()).Text(), "axes");
}
