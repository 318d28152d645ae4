/*
 * The caption window is given option lines, surfaces and text, and the tests compare its state,
 * the device log and its output. Parsing, listing and saving work without a surface, while drawing
 * needs SetSurface first, as Drawn does. Commands and saved bytes are each read back into a second
 * window, which has to end in the same state.
 */
#include "graph/subwindows/CaptionWindow.h"
#include "kernel/core/TVRExcept.h"
#include "tests/graph/subwindows/SubWindowFixture.h"
#include "tests/kernel/MemoryStream.h"

#include <algorithm>
#include <tuple>

namespace {
class CaptionWindowTest : public SubWindowFixture {
protected:
    // A visible caption of 700 x 500 drawn once.
    void Drawn() {
        // The window takes over the pane, so it is not deleted here.
        caption.SetSurface(Pane(700, 500));
        caption.SetVisible(true);
        caption.Draw(0, 0xFFFFFF);
    }
    // The position stands between \"Text\" and the words, so just the start and the end of an
    // entry are matched. The log is not cleared, so counts add up over a test.
    int Texts(const std::string &text) {
        return int(std::count_if(device.log.begin(), device.log.end(), [&](const std::string &s) {
            return s.starts_with("Text ") && s.ends_with(text);
        }));
    }

    CaptionWindow caption{&host};
};

using Request = std::tuple<std::uint32_t, std::int32_t, std::string, int>;
} // namespace

TEST_F(CaptionWindowTest, SizeKeepsItsLowByteWithinFiveToFifty) {
    // The low byte is taken before the limits apply: 300 becomes 300 - 256 = 44, which is in
    // range, where limiting first would give 50.
    for (auto [given, size] : {std::pair{3, 5}, {80, 50}, {300, 44}, {20, 20}}) {
        caption.Parse(Line(("size " + std::to_string(given)).c_str()));
        EXPECT_EQ(caption.Size(), size) << given;
    }
    // The last size parsed, 20, is a percentage of the width offered: 20% of 1000. The height is
    // taken whole.
    EXPECT_EQ(caption.WantedSize({1000, 600}).width, 200);
    EXPECT_EQ(caption.WantedSize({1000, 600}).height, 600);
    EXPECT_EQ(host.changes, 4);
}

TEST_F(CaptionWindowTest, OptionsNeedOneAndAllKnown) {
    caption.Parse(Line("on right"));
    EXPECT_TRUE(caption.IsVisible());
    EXPECT_FALSE(caption.Left());
    EXPECT_THROW(caption.Parse(Line("")), MissingExcept);
    // Words are applied as they are read, so \"left\" has taken effect by the time \"foreground\"
    // throws, and it is not undone.
    EXPECT_THROW(caption.Parse(Line("left foreground red")), CommandExcept);
    EXPECT_TRUE(caption.Left());
}

TEST_F(CaptionWindowTest, DrawAsksForHeadingAndLegendFonts) {
    Drawn();
    std::vector<Request> requests;
    for (const FontSpec &f : device.fontRequests)
        requests.emplace_back(f.width, f.height, f.face.Text(), f.flags);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front(), Request(0, 0, "Arial", 0));
    const std::vector<Request> wanted = {
        {35, 20, "Times New Roman", 0x0b}, {20, 20, "Times New Roman", 0x08}, {17, 14, "Arial", 0}};
    auto at = requests.begin();
    for (const Request &request : wanted) {
        // The search goes on from the last match, so the fonts have to be requested in this order,
        // though others may come between.
        at = std::find(at, requests.end(), request);
        ASSERT_NE(at, requests.end()) << std::get<0>(request) << " " << std::get<2>(request);
    }
    EXPECT_NE(std::find(device.log.begin(), device.log.end(), "Rectangle 0,0,699,499"), device.log.end());
    EXPECT_EQ(Texts("Tavrin"), 1);
    EXPECT_EQ(Texts("Granulon development"), 1);
}

TEST_F(CaptionWindowTest, PushedLinesOnlyOnAWindowDeviceAndAtMostTen) {
    Drawn();
    for (int i = 0; i < 11; ++i)
        caption.PushLine(String("line"));
    EXPECT_EQ(caption.RememberedLines(), 0);
    device.window = true;
    for (int i = 0; i < 11; ++i)
        caption.PushLine(String("line"));
    // The eleventh line is neither remembered nor drawn, and the pushes made before the device was
    // a window left no text.
    EXPECT_EQ(caption.RememberedLines(), 10);
    EXPECT_EQ(Texts("line"), 10);
    caption.PopLine();
    EXPECT_EQ(caption.RememberedLines(), 9);
    // Popping a line writes none of the remaining ones again.
    EXPECT_EQ(Texts("line"), 10);
}

TEST_F(CaptionWindowTest, LinesBelowTheBottomLimitAreNotDrawn) {
    Drawn();
    for (int i = 0; i < 100; ++i)
        caption.WriteLine(String("legend"));
    const int drawn = Texts("legend");
    EXPECT_GT(drawn, 10);
    EXPECT_LT(drawn, 100);
}

TEST_F(CaptionWindowTest, WrittenCommandsGiveTheSameListing) {
    caption.Parse(Line("on size 20 right"));
    MemoryStream stream;
    caption.WriteCommands(String(""), String("set"), stream);
    const std::string line(stream.bytes.begin(), stream.bytes.end());
    EXPECT_EQ(line, "set caption on size 20 right\n");
    caption.List(console);
    const std::string listing = Output();
    EXPECT_EQ(listing, "Caption Window : On\n   Caption Pos : Right\n  Caption Size : 20%\n");
    CaptionWindow copy(&host);
    // Parse expects the options alone, so the words \"set caption\" are skipped.
    copy.Parse(Line(line.c_str(), 2));
    copy.List(console);
    EXPECT_EQ(Output(), listing);
}

TEST_F(CaptionWindowTest, SaveAndRestoreBytes) {
    caption.Parse(Line("on size 12 right"));
    MemoryStream stream;
    caption.Save(stream);
    // The bytes are the visible flag, the size and the left flag, in that order.
    EXPECT_EQ(stream.bytes, (std::vector<std::uint8_t>{1, 12, 0}));
    CaptionWindow copy(&host);
    copy.Restore(stream);
    EXPECT_TRUE(copy.VisibleFlag());
    EXPECT_EQ(copy.Size(), 12);
    EXPECT_FALSE(copy.Left());
}
