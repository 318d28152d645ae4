#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <string>

namespace {

ProgramResult Run3d(const std::string &input) { return RunProgram({.program = GRN3D_PATH, .input = input}); }

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

int Count(const std::string &text, const std::string &part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace

// A hardcopy draws the whole view: the caption with the program's heading and the step, the title
// and the plot window's frame, each time pushing the device's drawing state again.
TEST(ViewDrawingTest, AHardcopyDrawsTheWholeViewEachTime) {
    const ProgramResult result =
        Run3d("set plot postscript\nplot set title text first\n"
              "plot hardcopy file first.ps\nplot hardcopy file again.ps\n"
              "plot set caption right\nplot set title text second\nplot hardcopy file second.ps\n"
              "quit\n");
    EXPECT_FALSE(AnyErrorLine(result.outLines)) << result.out;
    const std::string first = result.FileText("first.ps");
    const std::string again = result.FileText("again.ps");
    const std::string second = result.FileText("second.ps");
    EXPECT_TRUE(Has(first, "(View Title: first)"));
    EXPECT_TRUE(Has(second, "(View Title: second)"));
    for (const std::string *picture : {&first, &again, &second})
        EXPECT_TRUE(Has(*picture, "(GRN3D ")) << "the caption's heading";
    // The second picture through the same pane pushes its fonts, widths and colours again.
    for (const char *operation : {"@s ", "fill", "findfont", "@lw", "@c"})
        EXPECT_EQ(Count(again, operation), Count(first, operation)) << operation;
    EXPECT_GT(Count(first, "@s "), 4) << "heading, identity lines, title and step line";
    EXPECT_NE(SplitLines(second), SplitLines(first));
}

TEST(ViewDrawingTest, BitmapHardcopiesShowWhereTheCaptionIs) {
    const ProgramResult result = Run3d("set plot bmp\nplot hardcopy file left.bmp\nplot set caption right\n"
                                       "plot hardcopy file right.bmp\nquit\n");
    EXPECT_FALSE(AnyErrorLine(result.outLines)) << result.out;
    const std::string left = result.FileText("left.bmp");
    const std::string right = result.FileText("right.bmp");
    ASSERT_GT(left.size(), 1000u);
    EXPECT_EQ(left.substr(0, 2), "BM");
    EXPECT_EQ(right.size(), left.size());
    EXPECT_NE(right, left);
}

// A float cannot count the turns of a huge rotation: wrapping it turn by turn never ended.
TEST(ViewDrawingTest, AHugeRotationIsWrappedAndOneBeyondFloatsRefused) {
    const ProgramResult result = Run3d("set plot postscript\nplot set rotation (1e30,0,0)\n"
                                       "plot hardcopy file huge.ps\nplot set rotation (0,1e39,0)\n"
                                       "print plot\nquit\n");
    EXPECT_FALSE(result.timedOut);
    EXPECT_FALSE(result.FileText("huge.ps").empty());
    EXPECT_EQ(Answer(result.outLines, "Grn3D>plot set rotation (0,1e39,0)"),
              Lines{"*** Bad conversion parameter 4 (1e39)"});
    EXPECT_EQ(result.exitCode, 1);
}
