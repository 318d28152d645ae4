/*
 * Checks the scrolling text pane in two ways: by reading its stored lines, newest first, and by
 * reading the draw calls it sends to a recording device. The first set writes through the command
 * window's pane and looks at text, capacity and colour. The second builds a small pane of known
 * size, so that the rows can be given as exact pixels.
 */
#include "tests/graph/RecordingDevice.h"
#include "tests/gui/console/CommandWindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using TextListWindowTest = CommandWindowFixture;

TEST_F(TextListWindowTest, ControlCharactersMoveTheColumnAsOnATerminal) {
    struct Case {
        std::vector<const char *> writes;
        std::vector<std::string> newest;
    };
    // Tabs advance to the next multiple of eight: from column 1 that is seven blanks, from column
    // 8 a full eight. Carriage return and backspace move without erasing, so "abc", two steps back
    // and X give "aXc". A newline finishes a line, but the next begins with further text, so two
    // in a row leave no blank line between.
    const Case cases[] = {
        {{"abc\n", "d"}, {"d", "abc"}},
        {{"ab\rX"}, {"Xb"}},
        {{"a\tb"}, {"a       b"}},
        {{"\bx"}, {"x"}},
        {{"abc\n"}, {"abc", ""}},
        {{"abc\b\bX\n\n", "Y"}, {"Y", "aXc"}},
        {{"abcdefgh\tZ"}, {"abcdefgh        Z"}},
    };
    for (const Case &c : cases) {
        // Dropping to zero discards the previous case's lines, and growing again fills the pane
        // with blank ones.
        Pane().SetCapacity(0);
        Pane().SetCapacity(50);
        Pane().Write("\n");
        for (const char *text : c.writes)
            Pane().Write(text);
        EXPECT_EQ(Newest(c.newest.size()), c.newest) << c.writes[0];
    }
}

TEST_F(TextListWindowTest, TheCapacityIsKeptExactly) {
    for (int i = 1; i <= 51; ++i)
        Pane().Write(("line " + std::to_string(i) + "\n").c_str());
    ASSERT_EQ(Pane().Lines().size(), 50u);
    EXPECT_EQ(Newest(1), std::vector<std::string>{"line 51"});
    EXPECT_STREQ(Pane().Lines().back().text.Text(), "line 2");
    Pane().SetCapacity(3);
    // Four are asked for, but three come back, as Newest stops at the lines held.
    EXPECT_EQ(Newest(4), (std::vector<std::string>{"line 51", "line 50", "line 49"}));
    // Growing adds blanks at the old end; the lines dropped earlier do not return.
    Pane().SetCapacity(5);
    EXPECT_EQ(Newest(5), (std::vector<std::string>{"line 51", "line 50", "line 49", "", ""}));
}

TEST_F(TextListWindowTest, AColourChangeRecoloursOnlyAnUnfinishedNewestLine) {
    const Color red{255, 0, 0, 0};
    const Color blue{0, 0, 255, 0};
    Pane().Write("open");
    // "open" has no newline yet, so the line takes the new colour. Once finished, it keeps red
    // when blue is set.
    Pane().SetTextColor(red);
    const std::uint32_t redValue = Pane().CurrentColor();
    EXPECT_EQ(Pane().Lines()[0].color, redValue);
    Pane().Write(" line\n");
    Pane().SetTextColor(blue);
    EXPECT_EQ(Pane().Lines()[0].color, redValue) << "a finished line keeps its colour";
    Pane().Write("next");
    EXPECT_EQ(Pane().Lines()[0].color, Pane().CurrentColor());
    EXPECT_NE(Pane().Lines()[0].color, redValue);
}

} // namespace

namespace {

// A pane of three lines drawing through a device that records each call, laid out 200 x 100 with a
// line height of 11 (the font's 10 and one pixel).
struct TextListDrawingTest : GuiFixture {
    RecordingDevice recording;
    // Set by Make, which a test must call before anything else uses the pane.
    TextListWindow *pane;

    void Make(std::uint32_t style) {
        pane = new TextListWindow(StyleVisible | style);
        const DeviceRect rect{0, 0, 200, 100};
        pane->Create(&Client(), 3, &rect);
        recording.window = true;
        pane->SetDevice(&recording);
        pane->SetFont(FontSpec(0, 10, 0, 0));
        pane->Layout(200, 100);
        // Drops the calls made during set-up, leaving just those the test causes.
        recording.log.clear();
    }
    std::vector<std::string> Calls() const {
        std::vector<std::string> calls;
        for (const std::string &entry : recording.log)
            if (entry.rfind("Text ", 0) == 0 || entry.rfind("FillRect ", 0) == 0)
                calls.push_back(entry);
        return calls;
    }
    // The device is given coordinates that include the pane's origin, so it is added to the local
    // ones.
    std::string At(std::int32_t x, std::int32_t y) const {
        const DevicePoint origin = pane->GetOrigin();
        return std::to_string(x + origin.x) + " " + std::to_string(y + origin.y);
    }
    // The row is 11 pixels high and its fill runs from the end of the text to the right edge at
    // 200.
    std::string Row(std::int32_t left, std::int32_t bottom) const {
        const DevicePoint o = pane->GetOrigin();
        return "FillRect " + std::to_string(left + o.x) + "," + std::to_string(bottom - 11 + o.y) + "," +
               std::to_string(200 + o.x) + "," + std::to_string(bottom + o.y);
    }
};

TEST_F(TextListDrawingTest, RowsAreDrawnBottomUpAndTheRestOfEachRowIsCleared) {
    Make(StyleErase);
    EXPECT_EQ(pane->LineHeight(), 11);
    pane->Write("one\ntwo");
    // Rows go up from 100 in steps of 11, to 89 and 78. Three characters at 8 pixels end at 24,
    // where the fill starts; the empty third line is cleared from 0.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Text " + At(0, 100) + " two", Row(24, 100),
                                                 "Text " + At(0, 89) + " one", Row(24, 89),
                                                 "Text " + At(0, 78) + " ", Row(0, 78)}));
    recording.log.clear();
    pane->Write("!");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Text " + At(0, 100) + " two!", Row(32, 100)}))
        << "only the newest line when no line was started";
}

TEST_F(TextListDrawingTest, AMarginPaneDrawsOnePixelInAndClipsToItsInside) {
    Make(StyleErase | StyleTextMargin);
    pane->Write("x");
    const DevicePoint o = pane->GetOrigin();
    // The margin takes one pixel from each side, so 200 x 100 leaves 1 to 199 by 1 to 99. The fill
    // below still runs to 200 and is cut by this clip.
    const std::string clip = "SetClipRect " + std::to_string(1 + o.x) + "," + std::to_string(1 + o.y) + "," +
                             std::to_string(199 + o.x) + "," + std::to_string(99 + o.y);
    EXPECT_NE(std::find(recording.log.begin(), recording.log.end(), clip), recording.log.end());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Text " + At(1, 99) + " x", Row(8, 99)}));
}

} // namespace
