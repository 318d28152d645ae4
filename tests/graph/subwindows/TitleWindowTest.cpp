/*
 * A title window shows its own text, the job title or both, and these tests follow how the two
 * decide visibility and height, and how the text is parsed, written, saved and read back. The job
 * title lives outside the window, so it is shared between tests.
 */
#include "graph/subwindows/TitleWindow.h"
#include "kernel/app/ProgramIdentity.h"
#include "tests/graph/subwindows/SubWindowFixture.h"
#include "tests/kernel/MemoryStream.h"

namespace {
class TitleWindowTest : public SubWindowFixture {
protected:
    // Cleared before and after a test, so no job title carries over into the next one.
    TitleWindowTest() { SetJobTitle(""); }
    ~TitleWindowTest() override { SetJobTitle(""); }

    TitleWindow title{&host};
};
} // namespace

TEST_F(TitleWindowTest, VisibleOnlyWithATitleToShow) {
    title.SetVisible(true);
    EXPECT_FALSE(title.IsVisible());
    SetJobTitle("a job");
    EXPECT_TRUE(title.IsVisible());
    SetJobTitle("");
    title.Parse(Line("text pile"));
    EXPECT_TRUE(title.IsVisible());
    title.SetVisible(false);
    EXPECT_FALSE(title.IsVisible());
}

TEST_F(TitleWindowTest, TextWithoutATokenReadsTheNextLine) {
    Command &line = Line("bottom text");
    // Queued after Line, which reads a line at once and would otherwise take this one as the
    // command.
    terminal.lines.emplace_back("a whole line");
    title.Parse(line);
    EXPECT_STREQ(title.Title().Text(), "a whole line");
    EXPECT_FALSE(title.Top());
    // One change for \"bottom\" and one for the text.
    EXPECT_EQ(host.changes, 2);
}

TEST_F(TitleWindowTest, WrittenCommandsGiveTheSameListing) {
    Command &line = Line("on bottom text");
    terminal.lines.emplace_back("Settling under gravity");
    title.Parse(line);
    MemoryStream stream;
    title.WriteCommands(String(""), String("set"), stream);
    const std::string text(stream.bytes.begin(), stream.bytes.end());
    EXPECT_EQ(text, "set title on bottom text\nSettling under gravity\n");
    title.List(console);
    const std::string listing = Output();
    EXPECT_EQ(listing,
              "  Title Window : On\n     Title Pos : Bottom\n    View Title : Settling under gravity\n");
    TitleWindow copy(&host);
    // The text stands on a line of its own, so it is queued separately, as in the written
    // commands.
    Command &again = Line("set title on bottom text", 2);
    terminal.lines.emplace_back("Settling under gravity");
    copy.Parse(again);
    copy.List(console);
    EXPECT_EQ(Output(), listing);
}

TEST_F(TitleWindowTest, WantedSizeCountsTheTitles) {
    title.SetSurface(Pane(600, 40));
    title.Parse(Line("text abc"));
    const DeviceSize one = title.WantedSize({1200, 700});
    EXPECT_EQ(one.width, 24);
    EXPECT_EQ(one.height, 30);
    SetJobTitle("a job");
    // A title takes 30 of height, so the view's text and the job title together need 60.
    EXPECT_EQ(title.WantedSize({1200, 700}).height, 60);
}

TEST_F(TitleWindowTest, SaveAndRestore) {
    title.Parse(Line("on bottom text abc"));
    MemoryStream stream;
    title.Save(stream);
    // The visible flag, the length 3 in four bytes with the lowest first, the characters without a
    // closing zero, then the top flag.
    EXPECT_EQ(stream.bytes, (std::vector<std::uint8_t>{1, 3, 0, 0, 0, 'a', 'b', 'c', 0}));
    TitleWindow copy(&host);
    copy.Restore(stream);
    EXPECT_STREQ(copy.Title().Text(), "abc");
    EXPECT_FALSE(copy.Top());
}
