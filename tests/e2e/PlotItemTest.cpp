/*
 * Runs the 3D program on scripted commands and checks its plot items in two ways. The listing
 * tests compare what `plot print item` answers, and the error lines of refused commands, with the
 * exact expected text. The hardcopy tests have the program write PostScript files, pull the drawn
 * strings out of them and compare the legend from a known heading on. Each test is one program
 * run, so items, tables and histories build up through its commands and their order decides the
 * item numbers and the contents of each picture.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace {

// The chart settings every new chart lists, before the lines of its entries.
const Lines DefaultChartListing = {
    "   X Minimum : Auto",        "   X Maximum : Auto",       "   Y Minimum : Auto", "   Y Maximum : Auto",
    " X Log Scale : Off",         " Y Log Scale : Off",        "     X Label : ",     "     Y Label : ",
    "  X Position : (0.00,1.00)", "  Y Position : (0.00,1.00)"};

// The texts a PostScript picture shows, in drawing order.
Lines ShownTexts(const std::string &postScript) {
    // Matches a PostScript string in parentheses followed by ` @s`. Inside it, a backslash takes
    // the next character with it, so an escaped parenthesis does not end the string; the loop
    // below then drops those backslashes. `(f\(x\)) @s` gives `f(x)`.
    static const std::regex text(R"(\(((?:[^()\\]|\\.)*)\) @s)");
    Lines texts;
    for (auto it = std::sregex_iterator(postScript.begin(), postScript.end(), text);
         it != std::sregex_iterator(); ++it)
        texts.push_back(std::regex_replace((*it)[1].str(), std::regex(R"(\\(.))"), "$1"));
    return texts;
}

// The texts from the first one equal to `from` on.
Lines TextsFrom(const Lines &texts, const std::string &from) {
    // If no text equals `from`, the result is empty, so a missing heading shows up as a failed
    // comparison. Since the tail runs to the last text drawn, comparing it also proves that
    // nothing else follows the expected legend.
    auto it = std::find(texts.begin(), texts.end(), from);
    return Lines(it, texts.end());
}

} // namespace

// The plot command names one table by number and the other by name, and each takes the style and
// range words that follow it. Only tables 1 and 2 exist in this run, and the trailing `5 end -1`
// leaves no trace in the expected listing. `new` stands between save and restore so that the
// second listing has to come from the file.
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
    // The same print command is sent three times, so the index, counted from 0, tells the answers
    // apart.
    EXPECT_EQ(AnswerAt(out, "Grn3D>plot print item 1", 0), listing);
    EXPECT_EQ(AnswerAt(out, "Grn3D>plot print item 1", 1), listing) << "restored";
    EXPECT_EQ(AnswerAt(out, "Grn3D>plot print item 1", 2), listing) << "copied into view 1";
    // Parameters are counted from 0 at the command word: plot 0, add 1, table 2, Nope 3.
    EXPECT_EQ(Answer(out, "Grn3D>plot add table Nope"), (Lines{"*** Unrecognized parameter 3 (Nope)"}));
}

TEST(PlotItemTest, AxesAndHistoryLocationsListTheirSettingsAndRefuseBadIds) {
    // The first `plot add` makes two items, axes as item 1 and history locations as item 2, so the
    // axes of the second command become item 3. A setting belongs to the item named before it:
    // `scale 0.05` comes after `location`, so item 2 lists 5.000e-02 while item 1 stays at
    // 1.000e-01.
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
    // The position was given as two numbers, and the third coordinate is listed as 0.
    EXPECT_EQ(Answer(out, "Grn3D>plot print item 1"),
              (Lines{" Plot Item 1 - Axes", "-------------------", "      Active : On",
                     "       Alias : ", "     Color  1: Black", "       Scale :  1.000e-01",
                     "    Fixed at : (0.00,0.00)", "    Position : (1.0000e+00,2.0000e+00,0.0000e+00)"}));
    // The histories are listed in the order typed, 2 before 1, not sorted.
    EXPECT_EQ(Answer(out, "Grn3D>plot print item 2"),
              (Lines{" Plot Item 2 - History Locations", "--------------------------------",
                     "      Active : On", "       Alias : ", "     Color  1: Black",
                     "       Scale :  5.000e-02", "   Histories : 2 1 "}));
    EXPECT_TRUE(Contains(Answer(out, "Grn3D>plot print item 3"), "    Fixed at : (0.10,0.10)"));
    // Only histories 1 and 2 exist. The answer is a single line naming 3, the first bad id, and 4
    // is not reported.
    EXPECT_EQ(Answer(out, "Grn3D>plot add location 3 4"), (Lines{"*** History 3 does not exist"}));
    EXPECT_EQ(Answer(out, "Grn3D>plot add location -1"), (Lines{"*** Bad conversion parameter 3 (-1)"}));
    // These items take one colour, so the second colour name is what gets refused.
    EXPECT_EQ(Answer(out, "Grn3D>plot add axes red blue"),
              (Lines{"*** Maximum number of colors for plotitem 0 exceeded"}));
    EXPECT_EQ(Answer(out, "Grn3D>plot add location 1 red blue"),
              (Lines{"*** Maximum number of colors for plotitem 0 exceeded"}));
}

TEST(PlotItemTest, HardcopiesShowTheHistoryTableAndAxesItems) {
    // Each picture needs its own `set output` before `plot hardcopy`, and `plot clear` between
    // pictures keeps the earlier item out of the next one's texts.
    const ProgramResult result = RunProgram({.program = GRN3D_PATH,
                                             .input = "define f1\nf1 = step * 2\nend\n"
                                                      "history f1 nstep 5\n"
                                                      "cycle 20\n"
                                                      "table 1 0 0 1 1 2 4 3 9\n"
                                                      "set plot postscript\n"
                                                      "plot add history 1\n"
                                                      "set output hist.ps\n"
                                                      "plot hardcopy\n"
                                                      "plot clear\n"
                                                      "plot add table 1 both end 3\n"
                                                      "set output table.ps\n"
                                                      "plot hardcopy\n"
                                                      "plot clear\n"
                                                      "plot add axes position 1 2\n"
                                                      "set output axes.ps\n"
                                                      "plot hardcopy\n"
                                                      "quit\n"});
    // The listing tests cannot make this check, because they send commands that are meant to be
    // refused.
    EXPECT_FALSE(AnyErrorLine(result.outLines));
    // Samples at steps 5 to 20 of twice the step: the legend gives the values' and the steps' ranges.
    const Lines history = ShownTexts(result.FileText("hist.ps"));
    EXPECT_TRUE(Contains(history, "History"));
    EXPECT_EQ(TextsFrom(history, "  1 f1 (DURV Function)"),
              (Lines{"  1 f1 (DURV Function)", "   Linestyle", "      1.000e+01 <->   4.000e+01", " Vs.",
                     "   Step", "      5.000e+00 <->   2.000e+01"}));
    // Points 1 to 3 of the table.
    const Lines table = ShownTexts(result.FileText("table.ps"));
    EXPECT_TRUE(Contains(table, "Table"));
    // The table holds (0,0), (1,1), (2,4) and (3,9). `end 3` stops at the third point, so the
    // range ends at 4 and not at 9.
    EXPECT_EQ(TextsFrom(table, "  1 UnNamed"),
              (Lines{"  1 UnNamed", "   Linestyle", "      0.000e+00 <->   4.000e+00"}));
    const Lines axes = ShownTexts(result.FileText("axes.ps"));
    EXPECT_EQ(TextsFrom(axes, "Axes"), (Lines{"Axes", "  Pos: (1,2,0)", "   Linestyle", "X", "Y", "Z"}));
}

TEST(PlotItemTest, AHardcopyOfHistoryLocationsWritesTheIdsOfHistoriesWithAPlace) {
    // `plot add location` is given no ids here, so the item has both histories to draw from.
    // History 1 follows a ball, which has a position to write the id at.
    const ProgramResult result = RunProgram({.program = GRN3D_PATH,
                                             .input = "ball x 1 y 2 z 3 rad 0.5 id 1\n"
                                                      "history ball xvel id 1\n"
                                                      "define f1\nf1 = step\nend\n"
                                                      "history f1\n"
                                                      "set plot postscript\n"
                                                      "plot add location\n"
                                                      "set output loc.ps\n"
                                                      "plot hardcopy\n"
                                                      "quit\n"});
    EXPECT_FALSE(AnyErrorLine(result.outLines));
    // History 2, of a DURV function, has no place and is passed over.
    EXPECT_EQ(TextsFrom(ShownTexts(result.FileText("loc.ps")), "History Locations"),
              (Lines{"History Locations", "1"}));
}
