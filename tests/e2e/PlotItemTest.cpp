#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The chart settings every new chart lists, before the lines of its entries.
const Lines DefaultChartListing = {
    "   X Minimum : Auto",        "   X Maximum : Auto",       "   Y Minimum : Auto", "   Y Maximum : Auto",
    " X Log Scale : Off",         " Y Log Scale : Off",        "     X Label : ",     "     Y Label : ",
    "  X Position : (0.00,1.00)", "  Y Position : (0.00,1.00)"};

} // namespace

TEST(PlotItemTest, ATablePlotListsItsEntriesAlsoAfterARestoreAndInACopy) {
    const ProgramResult result =
        RunProgram({.program = GRN3D_PATH,
                    .input = "table 1 0 0 1 1 2 4 3 9\n"
                             "table 2 name Tee 1 1 2 2\n"
                             "plot add table 1 line begin 2 end 3 Tee both 5 end -1\n"
                             "plot print item 1\n"
                             "save plot.sav\n"
                             "new\n"
                             "restore plot.sav\n"
                             "plot print item 1\n"
                             "plot copy 0 1 items\n"
                             "plot print item 1\n"
                             "plot add table Nope\n"
                             "quit\n"});
    const Lines &out = result.outLines;
    const Lines listing = Concat({DefaultChartListing,
                                  {"  Def. Style : mark", "      Tables : 1 UnNamed line begin 2 end 3",
                                   "               2 Tee both"}});
    EXPECT_EQ(AnswerAt(out, "Grn3D>plot print item 1", 0), listing);
    EXPECT_EQ(AnswerAt(out, "Grn3D>plot print item 1", 1), listing) << "restored";
    EXPECT_EQ(AnswerAt(out, "Grn3D>plot print item 1", 2), listing) << "copied into view 1";
    EXPECT_EQ(Answer(out, "Grn3D>plot add table Nope"), (Lines{"*** Unrecognized parameter 3 (Nope)"}));
}

TEST(PlotItemTest, AxesAndHistoryLocationsListTheirSettingsAndRefuseBadIds) {
    const ProgramResult result = RunProgram({.program = GRN3D_PATH,
                                             .input = "define f1\nf1 = step\nend\n"
                                                      "history f1\nhistory f1\n"
                                                      "plot add axes position 1 2 location 2 1 scale 0.05\n"
                                                      "plot add axes fix 0.1 0.1\n"
                                                      "plot print item 1\n"
                                                      "plot print item 2\n"
                                                      "plot print item 3\n"
                                                      "plot add location 3 4\n"
                                                      "plot add location -1\n"
                                                      "plot add axes red blue\n"
                                                      "plot add location 1 red blue\n"
                                                      "quit\n"});
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>plot print item 1"),
              (Lines{" Plot Item 1 - Axes", "-------------------", "      Active : On",
                     "       Alias : ", "     Color  1: Black", "       Scale :  1.000e-01",
                     "    Fixed at : (0.00,0.00)", "    Position : (1.0000e+00,2.0000e+00,0.0000e+00)"}));
    EXPECT_EQ(Answer(out, "Grn3D>plot print item 2"),
              (Lines{" Plot Item 2 - History Locations", "--------------------------------",
                     "      Active : On", "       Alias : ", "     Color  1: Black",
                     "       Scale :  5.000e-02", "   Histories : 2 1 "}));
    EXPECT_TRUE(Contains(Answer(out, "Grn3D>plot print item 3"), "    Fixed at : (0.10,0.10)"));
    EXPECT_EQ(Answer(out, "Grn3D>plot add location 3 4"), (Lines{"*** History 3 does not exist"}));
    EXPECT_EQ(Answer(out, "Grn3D>plot add location -1"), (Lines{"*** Bad conversion parameter 3 (-1)"}));
    EXPECT_EQ(Answer(out, "Grn3D>plot add axes red blue"),
              (Lines{"*** Maximum number of colors for plotitem 0 exceeded"}));
    EXPECT_EQ(Answer(out, "Grn3D>plot add location 1 red blue"),
              (Lines{"*** Maximum number of colors for plotitem 0 exceeded"}));
}
