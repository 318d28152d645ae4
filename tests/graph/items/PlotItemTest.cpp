/*
 * Pins down what a plot item does apart from drawing a picture of its own: keeping colours,
 * reading option words, listing and storing itself, and telling a plot client about itself. Option
 * text goes in through a command line, and results come back as listing text, a joined string of
 * colour names or the view's redraw flag. The colour list is the state most tests turn on: it
 * starts as black and red, holds one to sixteen entries, and a read past its end wraps around or
 * appends, depending on the automatic colour setting.
 */
#include "graph/items/PlotItem.h"
#include "graph/items/PlotItemPrototypes.h"
#include "graph/style/NamedColors.h"
#include "kernel/app/PlotClient.h"
#include "kernel/core/TVRExcept.h"
#include "tests/graph/items/TestPlotItems.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model/CommandLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PlotItemTest : public ::testing::Test {
protected:
    PlotItemTest() { item.SetNumber(5); }

    // Reads the options of the line into the item; answers the final reader code.
    int Options(const char *line) {
        CommandLine input(line);
        return item.ParseOptions(input.command);
    }
    std::string Listing() {
        CommandLine input("");
        item.List(input.console);
        input.console.flush();
        return input.terminal.output;
    }
    std::string Colors() {
        std::string text;
        // Stops at ColorCount because a read beyond it can alter the item: with automatic colours
        // on, Color(4) on a list of two grows it to five.
        for (int i = 0; i < item.ColorCount(); ++i)
            text += std::string(DescribeColor(item.Color(i)).Text()) + ";";
        return text;
    }

    // Declared ahead of the item, whose initialiser takes its address; destruction runs in
    // reverse, so the view outlives the item.
    TestView view;
    TestPlotItem item{&view, 102, "grid"};
};

// A client that takes every picture, gives it handles and records what it is told.
struct RecordingClient : PlotClient {
    std::int32_t SendItem(PlotHandles *handles, const ItemRecord &record) override {
        handles->first = 7;
        handles->second = 8;
        sent.push_back(std::string(record.name) + "|" + record.alias + "|" + std::to_string(record.view) +
                       "|" + std::to_string(record.item) + "|" + std::to_string(record.kind) + "|" +
                       std::to_string(record.colorCount) + "|" + std::to_string(record.colors[0]));
        return 0;
    }
    void RemoveItem(std::uint32_t first, std::uint32_t second, std::int32_t view) override {
        removed.push_back(std::to_string(first) + "," + std::to_string(second) + "," + std::to_string(view));
    }
    std::vector<std::string> sent;
    std::vector<std::string> removed;
};

} // namespace

TEST_F(PlotItemTest, StartsWithBlackAndRedActiveAndUnnumberedInItsList) {
    TestPlotItem fresh(&view, 102, "grid");
    EXPECT_EQ(fresh.Number(), 0);
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_FALSE(fresh.AutoColors());
    EXPECT_EQ(Colors(), "Black;Red;");
    EXPECT_EQ(item.Color(1).gray, NamedColors::At(NamedColors::Red).gray);
}

TEST_F(PlotItemTest, ColourWordsComeBeforeTheKeywordsAndStopAtAnUnknownWord) {
    // y stores yellow in entry 0 and leaves red in entry 1; a and al are taken as active and
    // alias. numcolor 3 then adds one black entry, and bogus ends the reading with its own code.
    EXPECT_EQ(Options("y a off al Legend numcolor 3 bogus"), ReadUnrecognized);
    EXPECT_EQ(Colors(), "Yellow;Red;Black;");
    EXPECT_FALSE(item.IsActive());
    EXPECT_EQ(item.changes, std::vector<int>{2});
    EXPECT_STREQ(item.Alias().Text(), "Legend");
    EXPECT_TRUE(view.RedrawNeeded());
    EXPECT_EQ(Options(""), ReadMissing);
}

TEST_F(PlotItemTest, NumcolorKeepsOneToSixteenColours) {
    // The requested count is clamped to 1 to 16: 0 becomes 1 and 40 becomes 16. Growing fills the
    // new entries with black, hence black in entry 15.
    Options("numcolor 0");
    EXPECT_EQ(item.ColorCount(), 1);
    Options("numcolor 40");
    EXPECT_EQ(item.ColorCount(), 16);
    EXPECT_STREQ(DescribeColor(item.Color(15)).Text(), "Black");
}

TEST_F(PlotItemTest, TheSeventeenthColourOnALineRaisesAndTheFirstSixteenStay) {
    std::string line;
    for (int i = 0; i < 16; ++i)
        line += i % 2 ? "blue " : "green ";
    EXPECT_NO_THROW(Options(line.c_str()));
    try {
        Options((line + "white").c_str());
        FAIL() << "no error";
    } catch (const TVRExcept &) {
        EXPECT_STREQ(LastErrorText(), "Maximum number of colors for plotitem 5 exceeded");
    }
    EXPECT_EQ(item.ColorCount(), 16);
    EXPECT_STREQ(DescribeColor(item.Color(15)).Text(), "Blue");
}

TEST_F(PlotItemTest, SetColorIgnoresIndicesBeyondTheMaximumAndCloseColours) {
    item.SetColor(16, NamedColors::At(NamedColors::Blue));
    EXPECT_EQ(item.ColorCount(), 2);
    view.ClearRedrawNeeded();
    // Differs from red's 255, 0, 0 by at most 2 in each colour channel, which counts as the same
    // colour: nothing is stored and no redraw is asked for.
    item.SetColor(1, Color{254, 1, 2, 9});
    EXPECT_FALSE(view.RedrawNeeded());
    EXPECT_EQ(item.Color(1), NamedColors::At(NamedColors::Red));
    item.SetColor(4, NamedColors::At(NamedColors::Cyan));
    EXPECT_EQ(Colors(), "Black;Red;Black;Black;Cyan;");
}

TEST_F(PlotItemTest, WithoutAutomaticColoursIndicesWrapAround) {
    EXPECT_EQ(item.Color(3), NamedColors::At(NamedColors::Red));
    EXPECT_EQ(item.Color(4), NamedColors::At(NamedColors::Black));
}

TEST_F(PlotItemTest, AutomaticColoursSkipTheBackgroundAndColoursInUse) {
    item.SetAutoColors(true);
    item.SetColorCount(1);
    item.SetColor(0, NamedColors::At(NamedColors::Blue));
    // Blue is taken and light gray is the background: green, cyan, red, magenta, brown, orange,
    // dark gray ... in turn.
    const char *expected[] = {"Blue",          "Green",       "Cyan",         "Red",
                              "Magenta",       "Brown",       "Orange",       "Dark Gray",
                              "Light Blue",    "Light Green", "Light Cyan",   "Light Red",
                              "Light Magenta", "Yellow",      "Light Orange", "White"};
    // The ascending order matters: each read is just one past the list and appends one colour.
    // Starting with a higher index would fill the entries before it with black.
    for (int i = 0; i < 16; ++i)
        EXPECT_STREQ(DescribeColor(item.Color(i)).Text(), expected[i]) << i;
    // With sixteen entries in place the list is full and indices wrap: 20 - 16 = 4 and 31 - 16 =
    // 15.
    EXPECT_EQ(item.Color(20), item.Color(4));
    EXPECT_EQ(item.Color(31), item.Color(15));
}

TEST_F(PlotItemTest, AnAutomaticColourBeyondTheListFillsTheGapWithBlack) {
    item.SetAutoColors(true);
    EXPECT_STREQ(DescribeColor(item.Color(4)).Text(), "Blue");
    EXPECT_EQ(Colors(), "Black;Red;Black;Black;Blue;");
}

TEST_F(PlotItemTest, DrawTurnsColoursIntoDeviceColoursWritesTheHeadingAndSetsASolidLine) {
    view.AttachWindow();
    view.window->Style().lineWidth = 3;
    view.window->Style().lineStyle = LineStyle::Predefined(2);
    item.SetAlias(String("legend"));
    item.Draw();
    EXPECT_EQ(item.DrawColor(0), 0u);
    // Device colours carry red in the lowest byte, so red is 0xFF; index 3 wraps over the two
    // colours to entry 1 and gives the same.
    EXPECT_EQ(item.DrawColor(1), 0xFFu);
    EXPECT_EQ(item.DrawColor(3), 0xFFu);
    EXPECT_EQ(view.headings, std::vector<std::string>{"0 legend"});
    EXPECT_EQ(view.window->Style().lineWidth, 0);
    EXPECT_EQ(view.window->Style().lineStyle.count, 0u);

    view.SetColorMode(false);
    item.SetAlias(String(""));
    item.Draw();
    // Without colour, the gray level fills all three bytes: a level of 0x40 would give 0x404040.
    const std::uint32_t redGrey = NamedColors::At(NamedColors::Red).gray;
    EXPECT_EQ(item.DrawColor(1), redGrey | redGrey << 8 | redGrey << 16);
    EXPECT_EQ(view.headings.back(), "0 grid item");
}

TEST_F(PlotItemTest, AutomaticDrawColoursComeFromTheDevice) {
    view.AttachWindow();
    item.SetAutoColors(true);
    item.Draw();
    EXPECT_EQ(item.DrawColor(0), 0u);
    EXPECT_EQ(item.DrawColor(2), 0xFF0000u);
    // Automatic device colours wrap by sixteen, 18 - 16 = 2. Wrapping over the two starting
    // colours would give entry 0, black.
    EXPECT_EQ(item.DrawColor(18), 0xFF0000u);
}

TEST_F(PlotItemTest, ListsNumberNameFlagsAliasAndColours) {
    item.SetAlias(String("legend"));
    // This colour is listed without a name, each channel divided by 255: 10 becomes 0.039216 and
    // the gray level 40 becomes 0.156863. Listed colours count from 1, so entry 2 appears as Color
    // 3.
    item.SetColor(2, Color{10, 20, 30, 40});
    EXPECT_EQ(Listing(), " Plot Item 5 - grid item\n"
                         "------------------------\n"
                         "      Active : On\n"
                         "       Alias : legend\n"
                         "     Color  1: Black\n"
                         "     Color  2: Red\n"
                         "     Color  3: R0.039216 G0.078431 B0.117647 GS0.156863\n");
}

TEST_F(PlotItemTest, AnAliasThatDiffersOnlyInCaseStaysUnlessCaseSensitivityIsOn) {
    item.SetAlias(String("Legend"));
    item.SetAlias(String("LEGEND"));
    EXPECT_STREQ(item.Alias().Text(), "Legend");
    // The setting is global; it is put back right after the one call that needs it, so that later
    // tests compare as before.
    const std::uint8_t saved = CaseSensitive;
    CaseSensitive = 1;
    item.SetAlias(String("LEGEND"));
    CaseSensitive = saved;
    EXPECT_STREQ(item.Alias().Text(), "LEGEND");
}

TEST_F(PlotItemTest, SaveAndRestoreReproduceTheListing) {
    Options("rgb 0.1 0.2 0.3 cyan lgray active off alias 'two words'");
    item.SetAutoColors(true);
    MemoryStream stream;
    item.Save(stream);
    const std::string before = Listing();
    TestPlotItem copy(&view, 102, "grid");
    // The number is not part of the record, yet the listing's title shows it, so the copy needs
    // the same one.
    copy.SetNumber(5);
    copy.Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_TRUE(copy.AutoColors());
    CommandLine input("");
    copy.List(input.console);
    input.console.flush();
    EXPECT_EQ(input.terminal.output, before);
    // 31 bytes: a four-byte count, four bytes for each of three colours, a four-byte string
    // length, the alias's nine characters and two one-byte flags.
    EXPECT_EQ(stream.bytes.size(), 4u + 3 * 4 + 4 + 9 + 2);
}

TEST_F(PlotItemTest, RestoreDropsSurplusColoursAndRejectsADamagedCount) {
    MemoryStream stream;
    // A record written by hand with two colours more than an item holds. Restore has to read past
    // all eighteen, or the alias would be taken from colour bytes.
    stream.WriteI32(18);
    for (int i = 0; i < 18; ++i) {
        const std::uint8_t bytes[4] = {std::uint8_t(i), 0, 0, 0};
        stream.Write(bytes, 4);
    }
    WriteStringToStream(stream, String("a"));
    stream.WriteU8(1);
    stream.WriteU8(0);
    item.Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_EQ(item.ColorCount(), 16);
    EXPECT_EQ(item.Color(15).red, 15);
    EXPECT_STREQ(item.Alias().Text(), "a");

    for (std::int32_t bad : {0, -1, 65536}) {
        MemoryStream damaged;
        damaged.WriteI32(bad);
        EXPECT_THROW(item.Restore(damaged), File::ReadExcept) << bad;
    }
}

TEST_F(PlotItemTest, CopyFromTakesColoursAliasAndFlags) {
    Options("blue green alias x active off");
    item.SetAutoColors(true);
    TestPlotItem copy(&view, 102, "grid");
    copy.CopyFrom(item);
    EXPECT_EQ(copy.Color(1), NamedColors::At(NamedColors::Green));
    EXPECT_STREQ(copy.Alias().Text(), "x");
    EXPECT_FALSE(copy.IsActive());
    EXPECT_TRUE(copy.AutoColors());
}

TEST_F(PlotItemTest, SendsItsRecordAndTheClientDropsThePictureWhenTheItemGoes) {
    RecordingClient client;
    // Attach hands back the client attached before. That one is reattached at the end, because
    // this client is a local and must not stay attached once the test returns.
    PlotClient *previous = PlotClient::Attach(&client);
    view.AttachWindow();
    view.SetKey(ViewKey(4));
    {
        TestPlotItem sent(&view, 102, "grid");
        sent.SetAlias(String("a"));
        sent.SetColor(0, NamedColors::At(NamedColors::Blue));
        EXPECT_EQ(sent.SendToClient(client, 4, 2), 0);
        // Has received no handles from the client, so its destruction adds no entry to the
        // removals.
        TestPlotItem unsent(&view, 102, "grid");
    }
    PlotClient::Attach(previous);
    EXPECT_EQ(client.sent, std::vector<std::string>{"grid item|a|4|2|25|1|" + std::to_string(0xFF0000)});
    EXPECT_EQ(client.removed, std::vector<std::string>{"7,8,4"});
}

TEST_F(PlotItemTest, WithoutAClientNothingIsSentAndNothingRemoved) {
    PlotClient none;
    EXPECT_EQ(item.SendToClient(none, 1, 1), PlotClient::NotSent);
}

TEST(PlotItemPrototypesTest, FindsTheFirstPrototypeOfATypeId) {
    RegisterTestPlotItems();
    PlotItemPrototypes &prototypes = PlotItemPrototypes::Instance();
    ASSERT_NE(prototypes.Find(102), nullptr);
    EXPECT_STREQ(prototypes.Find(102)->Name().Text(), "grid item");
    EXPECT_EQ(prototypes.Find(103), nullptr);
    // The count is one past the last index, and the answer is null, as for an unknown type id.
    EXPECT_EQ(prototypes.At(prototypes.Count()), nullptr);
}
