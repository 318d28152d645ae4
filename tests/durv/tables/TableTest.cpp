/*
 * Checks tables of x, y points: reading a value between points, editing by command, loading from
 * text files, listing, saving, and use from DURV functions. Commands go through Run, which answers
 * the error text or an empty string and keeps what was printed in `output`. A table keeps its
 * points in the order given unless it is told to insert or sort, and a cursor remembers where the
 * last value was read. Listeners are told of changes and of a reset.
 */
#include "durv/tables/Table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "durv/runtime/DurvRunTime.h"
#include "durv/tables/Table2List.h"
#include "durv/tables/TableFunctions.h"
#include "tests/durv/DurvTestSupport.h"
#include "tests/durv/TestIntrinsics.h"

namespace {

using Points = std::vector<std::pair<double, double>>;

Points PointsOf(const Table &t) {
    Points points;
    for (int32_t i = 0; i < t.Count(); ++i)
        points.emplace_back(t.At(i).x, t.At(i).y);
    return points;
}

// Counts the change notices of one table.
struct ChangeCounter : Listener {
    void OnNotify(Notifier &, std::int32_t, std::int32_t code, void *) override {
        ++count;
        lastCode = code;
    }
    int count = 0;
    int lastCode = 0;
};

class TableTest : public ::testing::Test {
protected:
    void TearDown() override { tables.Reset(); }

    // Runs a command line through the processor; the error text, or empty.
    std::string Run(const char *line) {
        TestProgram &program = TestProgram::Get();
        CapturedConsole console;
        try {
            Command &command = program.Line(line);
            // A line that is not a table command is tried as a print command, with the position
            // moved past its first word.
            if (tables.ProcessCommand(command, program.input, program.console) != ReadOk)
                command.SetPosition(1), tables.PrintCommand(command, program.input, program.console);
        } catch (const TVRExcept &) {
            return ErrorText();
        }
        // The echo of the line comes first.
        output = console.Text();
        // If there is no line break, find gives npos and adding 1 wraps to 0, so nothing is
        // removed.
        output.erase(0, output.find('\n') + 1);
        return "";
    }
    std::string File(const std::string &text) {
        // The process id keeps parallel runs apart. Within one run the calls share a name, so a
        // file must be read before the next is written.
        const std::string name = "/tmp/table_test_" + std::to_string(::getpid()) + ".txt";
        std::ofstream(name) << text;
        files.push_back(name);
        return name;
    }
    ~TableTest() override {
        for (const std::string &f : files)
            std::remove(f.c_str());
    }

    Table2List tables;
    std::string output;
    std::vector<std::string> files;
};

} // namespace

TEST(TableValueTest, InterpolationFollowsTheCursor) {
    Table t(1, String("t"));
    EXPECT_EQ(t.ValueAt(3.0), 0.0);
    t.Append(0, 0);
    t.Append(1, 10);
    t.Append(2, 20);
    // Outside the points the end values hold: -5 gives 0 and 7 gives 20. Between (0,0) and (1,10),
    // 0.5 gives 5. The last step goes back down, so the cursor has to move both ways.
    const std::pair<double, double> sweep[] = {{-5, 0}, {0.5, 5}, {1, 10}, {7, 20}, {0.5, 5}};
    for (const auto &[x, y] : sweep)
        EXPECT_EQ(t.ValueAt(x), y) << x;
    EXPECT_EQ(t.Cursor(), 0);
    t.ValueAt(7);
    EXPECT_EQ(t.Cursor(), 2);
}

TEST(TableValueTest, InsertReplacesWithinTheToleranceOfX) {
    Table t(1, String("t"));
    t.Insert(2, 4);
    t.Insert(2, 5);
    t.Insert(-2, 4);
    t.Insert(-2, 5);
    t.Insert(1, 1);
    t.Insert(2.0 + 1e-15, 6);
    // At x = 2 the second point replaced the first, and 2 + 1e-15 was near enough to replace it
    // again, x included. At x = -2 both points stay, in order of arrival.
    EXPECT_EQ(PointsOf(t), (Points{{-2, 4}, {-2, 5}, {1, 1}, {2.0 + 1e-15, 6}}));
}

TEST(TableValueTest, SettingPointsPastTheEndPads) {
    Table t(1, String("t"));
    ChangeCounter changes;
    t.Changes().Subscribe(changes, 0);
    t.Append(0, 0);
    t.Append(3, 3);
    t.SetPoint(4, 1, 1);
    EXPECT_EQ(PointsOf(t), (Points{{0, 0}, {3, 3}, {0, 0}, {0, 0}, {1, 1}}));
    t.SetPoint(-1, 9, 9);
    t.SetY(0, 7);
    EXPECT_EQ(t.At(0).y, 7);
    EXPECT_EQ(t.At(9).x, 0.0);
    // Two Appends, one SetPoint and one SetY. Padding adds no notice of its own, and setting index
    // -1 is not announced.
    EXPECT_EQ(changes.count, 4);
    EXPECT_EQ(changes.lastCode, 1);
}

TEST_F(TableTest, CommandKeepsOrderInsertsSortsAndPositions) {
    EXPECT_EQ(Run("table 1 0 0 2 2 1 1"), "");
    EXPECT_EQ(PointsOf(tables.Find(1)), (Points{{0, 0}, {2, 2}, {1, 1}}));
    EXPECT_EQ(Run("table 2 insert 0 0 2 2 1 1"), "");
    EXPECT_EQ(PointsOf(tables.Find(2)), (Points{{0, 0}, {1, 1}, {2, 2}}));
    // The points already there are put in order, and the new one then goes in by its x.
    EXPECT_EQ(Run("table 1 sort 1.5 3"), "");
    EXPECT_EQ(PointsOf(tables.Find(1)), (Points{{0, 0}, {1, 1}, {1.5, 3}, {2, 2}}));
    // Positions in a command count from 1, so 5 is index 4 and the gap is padded.
    EXPECT_EQ(Run("table 3 0 0 1 1 position 5 1 1"), "");
    EXPECT_EQ(PointsOf(tables.Find(3)), (Points{{0, 0}, {1, 1}, {0, 0}, {0, 0}, {1, 1}}));
    // The erase drops the points set earlier in the same line, so only 9 9 is left.
    EXPECT_EQ(Run("table 3 position 0 4 4 position 1 5 5 erase 9 9"), "");
    EXPECT_EQ(PointsOf(tables.Find(3)), (Points{{9, 9}}));
    EXPECT_EQ(Run("table 3 1 x"), "Bad conversion parameter 3 (x)");
}

TEST_F(TableTest, NewTablesByNameTakeTheNextId) {
    EXPECT_EQ(Run("table 3 1 1"), "");
    EXPECT_EQ(Run("table 7 name seven"), "");
    EXPECT_EQ(Run("table fresh 1 2"), "");
    EXPECT_EQ(tables.Find(String("fresh")).Id(), 8);
    EXPECT_EQ(tables.Find(String("SEVEN")).Id(), 7);
    // An index past the end gives the first table, not null.
    EXPECT_EQ(tables.At(99)->Id(), 3);
    EXPECT_EQ(Run("print table 5"), "Table 5 not found");
    EXPECT_EQ(Run("print table nothing"), "Table 'nothing' not found");
}

// The largest id + 1 would overflow: the name takes the lowest free id instead.
TEST_F(TableTest, AfterTheLargestIdANameTakesTheLowestFreeId) {
    EXPECT_EQ(Run("table 2147483647 1 1"), "");
    EXPECT_EQ(Run("table 1 1 1"), "");
    EXPECT_EQ(Run("table fresh 1 2"), "");
    EXPECT_EQ(tables.Find(String("fresh")).Id(), 2);
    // 2^32 would become 0 if cut to 32 bits, and the next number is one below the smallest 32-bit
    // integer; both are refused.
    EXPECT_EQ(Run("table 4294967296 1 1"), "Bad conversion parameter 1 (4294967296)");
    EXPECT_EQ(Run("table -2147483649 1 1"), "Bad conversion parameter 1 (-2147483649)");
}

TEST_F(TableTest, FilesGiveStepsOrPairsAndShortFilesKeepWhatWasRead) {
    // After the title come the count and a step. A step of 0.5 makes x run 0, 0.5, 1.0, and the
    // numbers are y only; a step of 0 means x, y pairs. The count may be hex, as in 0x3.
    EXPECT_EQ(Run(("table 1 read " + File("Steps here\n3 0.5\n1 2 3\n")).c_str()), "");
    EXPECT_EQ(tables.Find(1).Name().Text(), std::string("Steps here"));
    EXPECT_EQ(PointsOf(tables.Find(1)), (Points{{0, 1}, {0.5, 2}, {1.0, 3}}));
    EXPECT_EQ(Run(("table 2 read " + File("Pairs\n0x3 0\n1 2 3 4 5 6")).c_str()), "");
    EXPECT_EQ(PointsOf(tables.Find(2)), (Points{{1, 2}, {3, 4}, {5, 6}}));
    // Calling rfind with position 0 asks whether the text starts so. The fifth number has no
    // partner, and the two whole pairs stay.
    EXPECT_EQ(Run(("table 3 read " + File("Short\n3 0\n1 2 3 4 5")).c_str()).rfind("Error reading", 0), 0u);
    EXPECT_EQ(PointsOf(tables.Find(3)), (Points{{1, 2}, {3, 4}}));
    EXPECT_EQ(Run("table 9 read /nonexistent/no.txt").rfind("Error opening", 0), 0u);
}

TEST_F(TableTest, Listings) {
    EXPECT_EQ(Run("table 1 0 0 1 10 2 20"), "");
    EXPECT_EQ(Run("table a_rather_long_name -1.5 2"), "");
    // Puts the cursor on the second point, the one starred in the listing below.
    tables.Find(1).ValueAt(1.5);
    EXPECT_EQ(Run("print table"), "");
    EXPECT_EQ(output, "List of Tables ...\n"
                      "Table Name           Entries  Minimum X   Minimum Y   Maximum X   Maximum Y\n"
                      "----- -------------- ------- ----------- ----------- ----------- -----------\n"
                      "    1 UnNamed              3   0.000e+00   0.000e+00   2.000e+00   2.000e+01\n"
                      "    2 a_rather_long_       1  -1.500e+00   2.000e+00  -1.500e+00   2.000e+00\n");
    EXPECT_EQ(Run("print table 1"), "");
    EXPECT_EQ(output, "Table 1\\UnNamed\n"
                      " Entry        X            Y\n"
                      " -----  ------------  ------------\n"
                      "     1        0.0000        0.0000\n"
                      "*    2        1.0000       10.0000\n"
                      "     3        2.0000       20.0000\n");
}

TEST_F(TableTest, SaveRestoreAndResetNotices) {
    EXPECT_EQ(Run("table 4 name four 1 2 3 4"), "");
    MemoryStream stream;
    tables.Save(stream);
    ChangeCounter changes;
    tables.Find(4).Changes().Subscribe(changes, 0);
    tables.Reset();
    EXPECT_EQ(changes.count, 1);
    // This 4 is the notice code for a reset, not the table's id; a changed point sends 1.
    EXPECT_EQ(changes.lastCode, 4);
    EXPECT_EQ(tables.Count(), 0);
    tables.Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_EQ(tables.Find(String("four")).Id(), 4);
    EXPECT_EQ(PointsOf(tables.Find(4)), (Points{{1, 2}, {3, 4}}));
}

TEST_F(TableTest, DurvFunctionsReadWithoutCreatingAndAssignByCreating) {
    ScopedRegistry scope;
    auto functions = MakeTableFunctions();
    ASSERT_EQ(scope.registry.Count(), 5);
    DurvValue *args = Durv::Registers();
    IntrinsicRequest request;
    request.arguments = args;
    auto call = [&](int index, int operation) -> std::string {
        request.index = index;
        request.operation = operation;
        try {
            CallIntrinsic(&request);
        } catch (const TVRExcept &) {
            return ErrorText();
        }
        return "";
    };
    args[0].SetInt(2);
    args[1].SetInt(3);
    EXPECT_EQ(call(0, IntrinsicRequest::Get), "Table 2 not found");
    request.value.SetFloat(9);
    EXPECT_EQ(call(0, IntrinsicRequest::Set), "");
    EXPECT_EQ(PointsOf(tables.Find(2)), (Points{{3, 9}}));
    args[1].SetInt(3);
    // The function at index 1 sets an x by position: point 3 of a table with one point, so point 2
    // is padded.
    request.value.SetInt(4);
    EXPECT_EQ(call(1, IntrinsicRequest::Set), "");
    EXPECT_EQ(PointsOf(tables.Find(2)), (Points{{3, 9}, {0, 0}, {4, 0}}));
    // Position 0 lies before the first point and gives 0.0 without an error.
    args[1].SetInt(0);
    EXPECT_EQ(call(2, IntrinsicRequest::Get), "");
    EXPECT_EQ(request.value.payload.f, 0.0);
    EXPECT_EQ(call(3, IntrinsicRequest::Get), "");
    EXPECT_EQ(request.value.payload.i, 3);
    args[0].SetText("named");
    EXPECT_EQ(call(3, IntrinsicRequest::Get), "Table 'named' not found");
    // 1.0 is a whole number but still a float, and is refused where an integer or a text names the
    // table.
    args[0].SetFloat(1.0);
    EXPECT_EQ(call(3, IntrinsicRequest::Get), "Invalid argument to DURV function (argument 1)");
    args[0].SetInt(2);
    EXPECT_EQ(call(4, IntrinsicRequest::Get), "");
    EXPECT_EQ(tables.Find(2).Count(), 0);
    args[0].SetInt(0);
}
