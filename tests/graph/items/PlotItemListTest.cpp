/*
 * Exercises the list of plot items that belongs to a view: adding, moving, removing, reading from
 * commands, drawing, copying and saving. Items are numbered from 1 in list order, and the numbers
 * follow each change. Most tests fill the list with aliased test items and compare the order as
 * text, so position and number are checked together. The redraw flag, the log of change notices
 * and the draw counters show what the list told its view and items. The last tests cover streams
 * with an older wall type, which depend on flags and a header shared by the whole process.
 */
#include "graph/items/PlotItemList.h"
#include "kernel/app/SaveHeader.h"
#include "kernel/core/TVRExcept.h"
#include "tests/graph/items/TestPlotItems.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model/CommandLine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class PlotItemListTest : public ::testing::Test {
protected:
    // Commands and streams create items from registered prototypes, so these must be in place
    // before a test runs.
    PlotItemListTest() { RegisterTestPlotItems(); }

    // Adds one test item a name, each with its alias the name, so that the order shows.
    void Fill(std::initializer_list<const char *> aliases) {
        for (const char *alias : aliases) {
            auto *item = new TestPlotItem(&view, 102, "grid");
            item->SetAlias(String(alias));
            list().Add(item);
        }
    }
    // Writes alias and number of each item, so a list of a and b gives "a1 b2 ". An item without
    // an alias shows its number alone.
    std::string Order() {
        std::string text;
        for (PlotItem *item = list().First(); item; item = list().NextOf(item))
            text += std::string(item->Alias().Text()) + std::to_string(item->Number()) + " ";
        return text;
    }
    // Returns the text of the error the action raised, or "no error", which matches none of the
    // expected messages and so fails the comparison.
    std::string ErrorOf(const std::function<void()> &action) {
        try {
            action();
        } catch (const TVRExcept &) {
            return LastErrorText();
        }
        return "no error";
    }
    PlotItemList &list() { return view.Items(); }

    TestView view;
};

} // namespace

TEST_F(PlotItemListTest, MoveLandsBeforeTheTargetAndCountsUnsigned) {
    // The target is the number before the move: 4 to 2 puts d before b, and 1 to 3 puts a before
    // c. Target 0 means the front. A target past the end means the back, and -1 is one too,
    // because it is taken as unsigned.
    const struct {
        std::int32_t from, to;
        const char *order;
    } cases[] = {
        {4, 2, "a1 d2 b3 c4 "}, {1, 3, "b1 a2 c3 d4 "}, {2, -1, "a1 c2 d3 b4 "},
        {3, 0, "c1 a2 b3 d4 "}, {2, 2, "a1 b2 c3 d4 "}, {1, 9, "b1 c2 d3 a4 "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        list().Clear();
        Fill({"a", "b", "c", "d"});
        // Fill may have set the flag already; clearing it makes the check below speak for Move
        // alone. The flag is expected even where the order stays the same, as for 2 to 2.
        view.ClearRedrawNeeded();
        list().Move(c.from, c.to);
        EXPECT_EQ(Order(), c.order);
        EXPECT_TRUE(view.RedrawNeeded());
    }
    list().Clear();
    Fill({"x"});
    list().Move(1, 1);
    EXPECT_EQ(Order(), "x1 ");
}

TEST_F(PlotItemListTest, RemoveRenumbersAndTellsTheItem) {
    Fill({"a", "b", "c"});
    // The log is shared by all test items and outlives a test, so it must be emptied before the
    // step under test.
    TestPlotItem::ChangeLog().clear();
    list().Remove(2);
    EXPECT_EQ(Order(), "a1 c2 ");
    // The item is told with number 0, so by then it no longer has a place in the list.
    EXPECT_EQ(TestPlotItem::ChangeLog(), std::vector<std::string>{"b0"});
    EXPECT_EQ(list().FindByNumber(3), nullptr);
}

TEST_F(PlotItemListTest, BadNumbersRaiseAndLeaveTheListAlone) {
    Fill({"a", "b", "c", "d"});
    // Zero is invalid as a number, while a negative one is read as unsigned and reported as
    // missing: -1 becomes 4294967295. The words of a command count from 0, which makes the unknown
    // word number 4.
    const struct {
        std::function<void()> action;
        const char *error;
    } cases[] = {
        {[&] { list().Remove(0); }, "Invalid plotitem id number"},
        {[&] { list().Remove(5); }, "Plotitem 5 does not exist"},
        {[&] { list().Remove(-1); }, "Plotitem 4294967295 does not exist"},
        {[&] { list().Move(0, 1); }, "Invalid plotitem id number"},
        {[&] { list().Move(-2, 1); }, "Plotitem 4294967294 does not exist"},
        {[&] {
             CommandLine input("9 red");
             list().Modify(input.command);
         },
         "Plotitem 9 does not exist"},
        {[&] {
             CommandLine input("2 red numcolor 2 bogus");
             list().Modify(input.command);
         },
         "Unrecognized parameter 4 (bogus)"},
        {[&] {
             CommandLine input("7");
             list().PrintItem(input.command, input.console);
         },
         "Plotitem 7 does not exist"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ErrorOf(c.action), c.error);
    // Checked once after the whole series, so no failing call may have removed, moved or renamed
    // an item.
    EXPECT_EQ(Order(), "a1 b2 c3 d4 ");
}

TEST_F(PlotItemListTest, ModifyReadsTheItemsOptions) {
    Fill({"a", "b"});
    // The first word chooses the item by number and the remaining words are that item's options.
    CommandLine input("2 blue alias z active off");
    list().Modify(input.command);
    PlotItem *item = list().FindByNumber(2);
    EXPECT_EQ(item->Color(0), NamedColors::At(NamedColors::Blue));
    EXPECT_STREQ(item->Alias().Text(), "z");
    EXPECT_FALSE(item->IsActive());
}

TEST_F(PlotItemListTest, AddFromCommandOffersTheLineToThePrototypesInOrder) {
    // Each call creates one item and takes options until a word does not fit, so the first stops
    // at "wa", where the second goes on. Item names may be shortened, as "gr" and "wa" show.
    CommandLine input("gr red alias g wa blue nothing");
    EXPECT_EQ(list().AddFromCommand(input.command), ReadOk);
    EXPECT_EQ(list().AddFromCommand(input.command), ReadOk);
    EXPECT_EQ(list().AddFromCommand(input.command), ReadUnrecognized);
    // The unknown word is number 6 counted from 0 and is left unread. The test has to skip it
    // itself; only then does the next call find the end of the line and answer that something is
    // missing.
    EXPECT_EQ(input.command.Position(), 6);
    input.command.Skip();
    EXPECT_EQ(list().AddFromCommand(input.command), ReadMissing);
    ASSERT_EQ(list().Count(), 2);
    EXPECT_EQ(list().FindByNumber(1)->TypeId(), 102);
    EXPECT_STREQ(list().FindByNumber(1)->Alias().Text(), "g");
    EXPECT_EQ(list().FindByNumber(2)->TypeId(), PlotItemList::WallType);
    EXPECT_EQ(list().FindByNumber(2)->Color(0), NamedColors::At(NamedColors::Blue));
}

TEST_F(PlotItemListTest, ListsAndPrintsItems) {
    Fill({"a", "b"});
    // An empty command lists the items in a table, whereas a number prints that one item in
    // detail.
    CommandLine all("");
    list().PrintItem(all.command, all.console);
    // The text must be flushed out of the console before the terminal's output is compared.
    all.console.flush();
    EXPECT_EQ(all.terminal.output, " Number  Name\n ------  --------------------\n"
                                   "      1  grid item\n      2  grid item\n");
    CommandLine one("2");
    list().PrintItem(one.command, one.console);
    one.console.flush();
    EXPECT_EQ(one.terminal.output.substr(0, 25), " Plot Item 2 - grid item\n");
}

TEST_F(PlotItemListTest, CopyFromReplacesTheItemsByCopiesForItsOwnView) {
    Fill({"a"});
    TestView other;
    auto *source = new TestPlotItem(&other, PlotItemList::WallType, "wall");
    source->SetAlias(String("w"));
    source->SetActive(false);
    other.Items().Add(source);
    other.Items().Add(new TestPlotItem(&other, 102, "grid"));
    list().CopyFrom(other.Items());
    // The former item a is gone. The second copy has no alias and so shows only its number.
    EXPECT_EQ(Order(), "w1 2 ");
    // A copy must point to the view that now holds it; if it kept the source's view, it would act
    // on the wrong list.
    EXPECT_EQ(list().First()->View(), &view);
    EXPECT_EQ(list().First()->TypeId(), PlotItemList::WallType);
    EXPECT_FALSE(list().First()->IsActive());
    EXPECT_EQ(other.Items().Count(), 2);
}

TEST_F(PlotItemListTest, DrawAllDrawsActiveItemsInOrderAndAnswersDimensions) {
    Fill({"a", "b"});
    // An inactive item keeps its place and number but is passed over in drawing.
    list().FindByNumber(1)->SetActive(false);
    list().DrawAll();
    EXPECT_EQ(static_cast<TestPlotItem *>(list().FindByNumber(1))->draws, 0);
    EXPECT_EQ(static_cast<TestPlotItem *>(list().FindByNumber(2))->draws, 1);
    EXPECT_EQ(list().MaxDimension(), 0);
    EXPECT_FALSE(list().AnyCuttingPlane());
}

// An item whose drawing removes itself from its view, as a DURV function's command block may.
class SelfRemovingItem : public TestPlotItem {
public:
    explicit SelfRemovingItem(ModelView *view) : TestPlotItem(view, 102, "grid") {}
    // Removes the item from the list that is being drawn at that moment. Nothing of the item is
    // used after the call, as it is no longer in the list.
    void Draw() override { View()->Items().Remove(Number()); }
};

TEST_F(PlotItemListTest, DrawAllStopsWhenAnItemChangesTheListWhileDrawing) {
    list().Add(new SelfRemovingItem(&view));
    Fill({"b"});
    view.ClearRedrawNeeded();
    // The first item takes itself out, so the walk cannot be continued from it and b is not drawn
    // in this pass. The redraw flag records that the picture is incomplete, and the second call
    // then draws b.
    list().DrawAll();
    ASSERT_EQ(Order(), "b1 ");
    EXPECT_EQ(static_cast<TestPlotItem *>(list().First())->draws, 0);
    EXPECT_TRUE(view.RedrawNeeded());
    list().DrawAll();
    EXPECT_EQ(static_cast<TestPlotItem *>(list().First())->draws, 1);
}

TEST_F(PlotItemListTest, ClearTellsEveryItemAndSetsRedrawNeeded) {
    Fill({"a", "b"});
    view.ClearRedrawNeeded();
    TestPlotItem::ChangeLog().clear();
    list().Clear();
    // Both notices carry number 0, in list order, as for a single removal.
    EXPECT_EQ(TestPlotItem::ChangeLog(), (std::vector<std::string>{"a0", "b0"}));
    EXPECT_EQ(list().Count(), 0);
    EXPECT_TRUE(view.RedrawNeeded());
}

TEST_F(PlotItemListTest, SaveAndRestoreKeepTypesSettingsAndNumbers) {
    Fill({"a"});
    list().Add(new TestPlotItem(&view, PlotItemList::WallType, "wall"));
    list().FindByNumber(2)->SetAlias(String("w"));
    MemoryStream stream;
    list().Save(stream);
    TestView restored;
    restored.Items().Restore(stream);
    // Restore must read exactly what Save wrote; a byte left over would put whatever follows in a
    // save file out of step.
    EXPECT_TRUE(stream.AtEnd());
    ASSERT_EQ(restored.Items().Count(), 2);
    EXPECT_EQ(restored.Items().FindByNumber(2)->TypeId(), PlotItemList::WallType);
    EXPECT_STREQ(restored.Items().FindByNumber(2)->Alias().Text(), "w");
    EXPECT_EQ(restored.Items().FindByNumber(2)->View(), &restored);
}

TEST_F(PlotItemListTest, AnOldFileReadsItsOldWallItemAsNewAndTheFirstDrawDropsOne) {
    // The flags that remember an old file are shared by all lists, so they are reset before the
    // test and again after it to keep other tests apart.
    PlotItemList::ResetOldFileFlags();
    // Two items: the old wall item (901) and the new one (101), each with one colour, an empty alias
    // and both flags.
    MemoryStream stream;
    stream.WriteI32(2);
    for (std::int32_t type : {PlotItemList::OldWallType, PlotItemList::WallType}) {
        stream.WriteI32(type);
        stream.WriteI32(1);
        stream.WriteU32(0);
        stream.WriteI32(0);
        stream.WriteU8(1);
        stream.WriteU8(0);
    }
    SaveHeader old = RestoredHeader();
    // An older revision in the restored header is what makes the old type acceptable. The header
    // is global, so the program's own is put back right after Restore.
    old.revision = 71;
    SetRestoredHeader(old);
    view.Items().Restore(stream);
    SetRestoredHeader(SaveHeader::OfProgram());
    ASSERT_EQ(list().Count(), 2);
    EXPECT_EQ(list().FindByNumber(1)->TypeId(), PlotItemList::WallType);
    EXPECT_EQ(list().FindByNumber(2)->TypeId(), PlotItemList::WallType);
    // Both items now have the same type, so the wall would be drawn twice. The first pass removes
    // one and draws the other once; the second pass must not remove any more.
    list().DrawAll();
    ASSERT_EQ(list().Count(), 1);
    EXPECT_EQ(static_cast<TestPlotItem *>(list().First())->draws, 1);
    list().DrawAll();
    EXPECT_EQ(list().Count(), 1);
    PlotItemList::ResetOldFileFlags();
}

TEST_F(PlotItemListTest, ACurrentFileKeepsTheOldTypeIdUnknown) {
    MemoryStream stream;
    stream.WriteI32(1);
    // Nothing follows the type, because reading has to fail there: under the current header the
    // old number has no prototype. The list must stay empty, without a half-read item.
    stream.WriteI32(PlotItemList::OldWallType);
    EXPECT_THROW(list().Restore(stream), TVRExcept);
    EXPECT_EQ(list().Count(), 0);
}
