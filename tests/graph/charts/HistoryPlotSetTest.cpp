/*
 * Tests how a HistoryPlotSet turns a command line into a selection of histories and reads their
 * samples record by record. A typical test samples the histories, parses a line and walks the
 * records: Rewind() goes to the first matching one, Next() to the following, and both return false
 * when there is none. Options stay in force from one parsed line to the next until they are
 * changed or "new" clears them. Other tests cover the data range, the printed columns, and saving,
 * copying and deleting.
 */
#include "graph/charts/HistoryPlotSet.h"

#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "tests/graph/charts/HistoryTestKit.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class HistoryPlotSetTest : public ::testing::Test {
protected:
    HistoryPlotSetTest() {
        AddHistory(handler, 1, "Steps", [](std::int32_t step) { return double(step); });
        AddHistory(handler, 2, "Squares", [](std::int32_t step) { return double(step) * step; });
        AddHistory(handler, 3, "Half", [](std::int32_t step) { return step / 2.0; });
    }

    // Parses the whole line into the set; answers the final reader code.
    int Parse(const char *line) {
        lines.push_back(std::make_unique<CommandLine>(line));
        return set.ParseAll(lines.back()->command);
    }
    // The error text of parsing the line.
    std::string ParseError(const char *line) {
        try {
            lines.push_back(std::make_unique<CommandLine>(line));
            // Unlike ParseAll(), which hands back a code for a word it does not know, this raises
            // an error for it.
            set.ParseAndCheck(lines.back()->command);
        } catch (const TVRExcept &) {
            return LastErrorText();
        }
        return "(nothing raised)";
    }
    std::vector<double> Xs() {
        std::vector<double> xs;
        for (bool more = set.Rewind(); more; more = set.Next())
            xs.push_back(set.XValue());
        return xs;
    }
    std::string Listing() {
        CommandLine out("");
        set.List(out.console);
        out.console.flush();
        return out.terminal.output;
    }

    HistoryHandler handler;
    HistoryPlotSet set{handler};
    std::vector<std::unique_ptr<CommandLine>> lines;
};

} // namespace

TEST_F(HistoryPlotSetTest, ReadsHistoriesReversedEntriesAndOptions) {
    EXPECT_EQ(Parse("1 -2 vs -3 begin 100 end 400 skip 3"), ReadMissing);
    ASSERT_EQ(set.Count(), 2);
    EXPECT_STREQ(set.EntryLabel(0).Text(), "1 Steps");
    EXPECT_STREQ(set.EntryLabel(1).Text(), "Rev 2 Squares");
    EXPECT_STREQ(set.VersusLabel().Text(), "Rev 3 Half");
    EXPECT_EQ(Listing(), "   Histories : 1 Steps\n"
                         "               -2 Reversed Squares\n"
                         "         VS. : Rev 3 Half\n"
                         "       Begin : 100\n"
                         "         End : 400\n"
                         "        Skip : 3\n");
    // "vs cycle" goes back to the step as x, and "new" empties the selection and puts begin, end
    // and skip back to their defaults.
    EXPECT_EQ(Parse("vs cycle new"), ReadMissing);
    EXPECT_EQ(Listing(), "   Histories : \n         VS. : Step\n       Begin : 0\n         End : 1000000000\n"
                         "        Skip : 0\n");
    EXPECT_EQ(Parse("2 bogus"), ReadUnrecognized);
}

TEST_F(HistoryPlotSetTest, UnknownHistoriesAndBadNumbersAreErrors) {
    EXPECT_EQ(ParseError("7"), "History 7 does not exist");
    EXPECT_EQ(ParseError("-7"), "History -7 does not exist");
    EXPECT_EQ(ParseError("vs 0"), "History 0 does not exist");
    // The smallest 32-bit int has no positive counterpart, so its sign cannot be taken off to get
    // an id as it can for -7.
    EXPECT_EQ(ParseError("-2147483648"), "History -2147483648 does not exist");
    EXPECT_NE(ParseError("begin many").find("many"), std::string::npos);
    EXPECT_EQ(ParseError("1 bogus"), "Unrecognized parameter 1 (bogus)");
    EXPECT_EQ(ParseError("1 2"), "(nothing raised)");
}

TEST_F(HistoryPlotSetTest, SkipCountsSamplesFromBeginAndEndStopsTheReading) {
    Sample(handler, 10, 600, 10);
    Parse("1 skip 3 begin 100 end 200");
    // Counting starts at step 100, so the third sample, 120, is the first taken, then every third
    // one; 210 would lie beyond the end.
    EXPECT_EQ(Xs(), (std::vector<double>{120, 150, 180}));
    Parse("skip 1 begin 590 end 2000");
    EXPECT_EQ(Xs(), (std::vector<double>{590, 600}));
    // Steps compare as unsigned values: a negative begin passes every record by.
    Parse("begin -1");
    EXPECT_TRUE(Xs().empty());
}

TEST_F(HistoryPlotSetTest, SamplesTakeValuesVersusAnotherHistoryAndKnowWhatIsMissing) {
    Sample(handler, 10, 20, 10);
    // Added after two samples, so those records have no value for it. With the id 0 the history
    // gets the next free one, 4, which the line below selects.
    StepHistory &late = AddHistory(handler, 0, "Late", [](std::int32_t) { return 7.0; });
    Sample(handler, 30, 30, 10);
    late.on = 0;
    Sample(handler, 40, 40, 10);
    Parse("-2 4 vs 3");
    std::vector<std::string> rows;
    for (bool more = set.Rewind(); more; more = set.Next())
        rows.push_back(std::to_string(int(set.XValue())) + ":" + std::to_string(int(set.Value(0))) + "," +
                       (set.Valid(1) ? std::to_string(int(set.Value(1))) : "-"));
    // Records older than the late history do not hold it; the last one has it switched off.
    EXPECT_EQ(rows, (std::vector<std::string>{"5:-100,-", "10:-400,-", "15:-900,7", "20:-1600,-"}));
}

TEST_F(HistoryPlotSetTest, DataRangeFromRecordedExtremesOrFromTheSamples) {
    Sample(handler, 10, 100, 10);
    Parse("1 -2");
    HistoryPlotSet::Range range = set.DataRange();
    EXPECT_EQ(range.xMin, 10);
    EXPECT_EQ(range.xMax, 100);
    // Reversing turns the largest square, 100 * 100, into the smallest value.
    EXPECT_EQ(range.yMin, -10000);
    EXPECT_EQ(range.yMax, 100);
    Parse("end 50 xmaximum 70");
    range = set.DataRange();
    // The recorded extremes span all samples and would give -10000; with the end at 50 the lowest
    // value is -(50 * 50).
    EXPECT_EQ(range.yMin, -2500) << "read from the samples up to the end";
    EXPECT_EQ(range.xMax, 70) << "a set limit replaces its end";
    Parse("new 3 vs -1 xmaximum automatic");
    range = set.DataRange();
    EXPECT_EQ(range.xMin, -100);
    EXPECT_EQ(range.xMax, -10);
    HistoryPlotSet empty(handler);
    range = empty.DataRange();
    // Without entries the minimum stays above the maximum, which marks the range as empty.
    EXPECT_EQ(range.xMin, 1e20);
    EXPECT_EQ(range.yMax, -1e20);
}

TEST_F(HistoryPlotSetTest, DumpPrintsBlocksOfFiveColumns) {
    for (int i = 4; i <= 7; ++i)
        AddHistory(handler, i, "A very long history name", [i](std::int32_t step) { return step * i; });
    Sample(handler, 10, 20, 10);
    // Seven entries make a block of five and one of two. The x minimum 15 drops the row of step
    // 10, and the y maximum 150 blanks the square of 20, which is 400. Labels are cut to the 12
    // characters of a column.
    Parse("1 2 3 4 5 6 -7 ymaximum 150 xminimum 15");
    CommandLine out("");
    set.DumpColumns(out.console);
    EXPECT_EQ(out.terminal.output,
              "Step         1 Steps      2 Squares    3 Half       4 A very lon 5 A very lon \n"
              "------------ ------------ ------------ ------------ ------------ ------------ \n"
              "  2.0000e+01   2.0000e+01                1.0000e+01   8.0000e+01   1.0000e+02\n"
              "Step         6 A very lon Rev 7 A very \n"
              "------------ ------------ ------------ \n"
              "  2.0000e+01   1.2000e+02  -1.4000e+02\n");
}

TEST_F(HistoryPlotSetTest, SavedSetsComeBackOnTheRestoredHistories) {
    RegisterStepHistoryPrototype();
    Sample(handler, 10, 30, 10);
    Parse("3 -1 vs 2 begin 5 end 25 skip 1 ymin 2");
    set.SetEntryStyle(1, 2);
    MemoryStream stream;
    // The order matters: number the lists, then save; restore the handler before the set, so that
    // Resolve() can find the histories in it; free the index tables only after that.
    List::NumberAll();
    handler.Save(stream);
    set.Save(stream);
    HistoryHandler restored;
    restored.Restore(stream);
    HistoryPlotSet copy(restored);
    copy.Restore(stream);
    copy.Resolve();
    List::FreeIndexTables();
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_STREQ(copy.EntryLabel(1).Text(), "Rev 1 Steps");
    EXPECT_EQ(copy.EntryStyle(1), 2);
    EXPECT_STREQ(copy.VersusLabel().Text(), "2 Squares");
    ASSERT_TRUE(copy.Rewind());
    // Begin 5 and end 25 leave steps 10 and 20. At step 10 the x value is the square, 100, and the
    // reversed entry gives -10.
    EXPECT_EQ(copy.XValue(), 100);
    EXPECT_EQ(copy.Value(1), -10);
    ASSERT_TRUE(copy.Next());
    EXPECT_FALSE(copy.Next()) << "the end came back";
    HistoryPlotSet other(restored);
    other.CopyFrom(copy);
    EXPECT_STREQ(other.EntryLabel(0).Text(), "3 Half");
}

TEST_F(HistoryPlotSetTest, DeletingEveryHistoryEmptiesTheSelection) {
    Parse("1 2 vs 3");
    handler.Reset();
    // The reset deletes the histories, so the set must drop its entries and its versus history
    // with them, or it would hold dangling pointers.
    EXPECT_EQ(set.Count(), 0);
    EXPECT_EQ(set.Versus(), nullptr);
    EXPECT_FALSE(set.Rewind());
}
