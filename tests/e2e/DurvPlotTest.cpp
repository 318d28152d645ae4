/*
 * Feeds command scripts to the grn3d program and checks how plot items drawn by DURV functions
 * behave, from the answers it prints and the PostScript page it writes. The scripts share one
 * drawing function, defined before a plot item names it. The tests that look at the page set a
 * fixed view first, so that its points can be worked out by hand.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

ProgramResult Run3d(const std::string &input) { return RunProgram({.program = GRN3D_PATH, .input = input}); }

// Draws one line from (100, 100) to (1100, 800): element 1 of each array is x and element 2 is y.
// The text ends after a complete definition, so further commands can be appended directly.
const std::string PictureFunction = "define p_pic\n"
                                    "plot_item\n"
                                    "array p_a(2) p_b(2)\n"
                                    "p_a(1) = 100\n"
                                    "p_a(2) = 100\n"
                                    "p_b(1) = 1100\n"
                                    "p_b(2) = 800\n"
                                    "p_r = draw_line(p_a, p_b)\n"
                                    "end\n";

// The PostScript file's line that starts at the point, or "" when there is none.
std::string LineFrom(const ProgramResult &r, const std::string &start) {
    // rfind from position 0 accepts the text only at the very start of a line.
    for (const std::string &line : SplitLines(r.FileText("grn3d.ps")))
        if (line.rfind(start, 0) == 0)
            return line;
    return "";
}

} // namespace

// Outside a plot item's drawing the graphics functions do nothing; "plot add durv" takes only a
// function declared plot_item.
TEST(DurvPlotTest, GraphicsFunctionsActOnlyForADurvItemThatNamesAPlotItemFunction) {
    // p_cmd lacks the plot_item statement, so it serves twice: called as a command its draw_line
    // gives 0, and as a plot item it is refused. q_r is only the variable that p_cmd sets.
    const ProgramResult r = Run3d("define p_cmd\n"
                                  "array q_a(2) q_b(2)\n"
                                  "q_r = draw_line(q_a, q_b)\n"
                                  "end\n"
                                  "p_cmd\n"
                                  "print q_r\n" +
                                  PictureFunction +
                                  "plot add durv\n"
                                  "plot add durv p_none\n"
                                  "plot add durv q_r\n"
                                  "plot add durv p_cmd\n"
                                  "plot add durv p_pic\n"
                                  "quit\n");
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(Answer(r.outLines, "Grn3D>p_cmd"), Lines{});
    EXPECT_EQ(Answer(r.outLines, "Grn3D>print q_r"), Lines{"q_r = 0"});
    // Parameters are counted from 0 at the command word: plot is 0, add 1, durv 2 and the absent
    // name 3.
    EXPECT_EQ(Answer(r.outLines, "Grn3D>plot add durv"), Lines{"*** Missing parameter 3"});
    EXPECT_EQ(Answer(r.outLines, "Grn3D>plot add durv p_none"), Lines{"*** DURV symbol 'p_none' not found"});
    EXPECT_EQ(Answer(r.outLines, "Grn3D>plot add durv q_r"),
              Lines{"*** DURV symbol 'q_r' is not a function"});
    EXPECT_EQ(Answer(r.outLines, "Grn3D>plot add durv p_cmd"),
              Lines{"*** Symbol p_cmd is not a plot_item function"});
    EXPECT_EQ(Answer(r.outLines, "Grn3D>plot add durv p_pic"), Lines{});
    EXPECT_EQ(r.exitCode, 1);
}

// A hardcopy of a view showing x from 0 to 1200 and y from 0 to 900 on the 720 x 522 point page:
// 0.58 points a unit with the width centred (12 points each side), so the line from (100, 100) to
// (1100, 800) runs from (70, 58) to (650, 464) and the text starts at its first point.
TEST(DurvPlotTest, AHardcopyShowsWhatThePlotItemFunctionDrew) {
    // The height limits the scale: 720 / 1200 is 0.6 but 522 / 900 is 0.58, and (720 - 1200 *
    // 0.58) / 2 = 12. p_text sets no point itself but uses p_a as p_pic filled it, so p_pic is
    // added first.
    const ProgramResult r = Run3d(PictureFunction + "define p_text\n"
                                                    "plot_item\n"
                                                    "p_r = draw_string(p_a, 'Hello durv')\n"
                                                    "end\n"
                                                    "plot add durv p_pic\n"
                                                    "plot add durv p_text\n"
                                                    "plot set caption off\n"
                                                    "plot set 3d off size 0 1200 0 900\n"
                                                    "set plot postscript\n"
                                                    "plot hardcopy\n"
                                                    "quit\n");
    ASSERT_FALSE(r.timedOut);
    EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
    const Lines page = SplitLines(r.FileText("grn3d.ps"));
    // Line and text start at the same point, so this prefix fits both; the first hit has to be the
    // line, whose item was added first.
    const auto line = std::find_if(page.begin(), page.end(),
                                   [](const std::string &l) { return l.rfind("70.00 58.00 @m ", 0) == 0; });
    ASSERT_NE(line, page.end()) << r.FileText("grn3d.ps");
    double x = 0, y = 0;
    ASSERT_EQ(std::sscanf(line->c_str(), "70.00 58.00 @m %lf %lf @l @p", &x, &y), 2) << *line;
    EXPECT_NEAR(x, 650.0, 0.2);
    EXPECT_NEAR(y, 464.0, 0.2);
    EXPECT_TRUE(Contains(page, "70.00 58.00 @m (Hello durv) @s ")) << r.FileText("grn3d.ps");
    EXPECT_EQ(r.exitCode, 0);
}

// The item keeps its function through a save file: the restored view draws the same line.
TEST(DurvPlotTest, ARestoredViewDrawsItsDurvItemAgain) {
    // new stands between save and restore, so the function and its item can only come from the
    // saved file.
    const ProgramResult r = Run3d(PictureFunction + "plot add durv p_pic\n"
                                                    "plot set caption off\n"
                                                    "plot set 3d off size 0 1200 0 900\n"
                                                    "save saved.sav\n"
                                                    "new\n"
                                                    "restore saved.sav\n"
                                                    "set plot postscript\n"
                                                    "plot hardcopy\n"
                                                    "quit\n");
    ASSERT_FALSE(r.timedOut);
    EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
    // A missing line comes back as "", for which rfind gives npos, so the comparison with 0 fails.
    EXPECT_EQ(LineFrom(r, "70.00 58.00 @m ").rfind("70.00 58.00 @m 649.", 0), 0u) << r.FileText("grn3d.ps");
    EXPECT_EQ(r.exitCode, 0);
}
