#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

namespace {

ProgramResult Run3d(const std::string &input) { return RunProgram({.program = GRN3D_PATH, .input = input}); }

const std::string PictureFunction = "define p_pic\n"
                                    "plot_item\n"
                                    "array p_a(2) p_b(2)\n"
                                    "p_a(1) = 100\n"
                                    "p_a(2) = 100\n"
                                    "p_b(1) = 1100\n"
                                    "p_b(2) = 800\n"
                                    "p_r = draw_line(p_a, p_b)\n"
                                    "end\n";

} // namespace

// Outside a plot item's drawing the graphics functions do nothing; "plot add durv" takes only a
// function declared plot_item.
TEST(DurvPlotTest, GraphicsFunctionsActOnlyForADurvItemThatNamesAPlotItemFunction) {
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
    EXPECT_EQ(Answer(r.outLines, "Grn3D>plot add durv"), Lines{"*** Missing parameter 3"});
    EXPECT_EQ(Answer(r.outLines, "Grn3D>plot add durv p_none"), Lines{"*** DURV symbol 'p_none' not found"});
    EXPECT_EQ(Answer(r.outLines, "Grn3D>plot add durv q_r"),
              Lines{"*** DURV symbol 'q_r' is not a function"});
    EXPECT_EQ(Answer(r.outLines, "Grn3D>plot add durv p_cmd"),
              Lines{"*** Symbol p_cmd is not a plot_item function"});
    EXPECT_EQ(Answer(r.outLines, "Grn3D>plot add durv p_pic"), Lines{});
    EXPECT_EQ(r.exitCode, 0);
}
