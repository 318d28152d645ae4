/*
 * Checks what DurvError does with a code and a column: it writes a caret line, stops running
 * functions and closes the data file through hooks, and raises a text chosen by the code. Report
 * gathers the console output and the raised text as a pair, so each test can look at either half.
 * The hooks and the name used in some messages are global.
 */
#include "durv/runtime/DurvError.h"

#include <gtest/gtest.h>

#include "durv/runtime/DurvHooks.h"
#include "kernel/core/String.h"
#include "tests/durv/DurvTestSupport.h"

namespace {

// Runs DurvError and answers the console output and the raised text.
std::pair<std::string, std::string> Report(int code, int column) {
    CapturedConsole console;
    try {
        DurvError(code, column);
    } catch (const DurvExcept &) {
        return {console.Text(), ErrorText()};
    }
    // Reached only if DurvError returns, which would then show up as a text mismatch.
    return {console.Text(), "(nothing raised)"};
}

// Kept outside the test so that hook lambdas without captures can count in them.
int flagsCleared = 0;
int filesClosed = 0;

} // namespace

TEST(DurvErrorTest, CaretStandsUnderTheColumn) {
    const auto [out, text] = Report(11, 4);
    // Column 4 puts eleven blanks before the caret, so the offset is more than the column number
    // itself.
    EXPECT_EQ(out, std::string(11, ' ') + "^\n");
    EXPECT_EQ(text, "Bad syntax");
}

TEST(DurvErrorTest, ColumnZeroWritesNothing) {
    const auto [out, text] = Report(2, 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(text, "Number has bad format");
}

TEST(DurvErrorTest, CodeTable) {
    // Codes 37 and 43 share one text. Code 38 is a gap inside the table, while 57, 99, 0 and -3
    // lie outside it; both sorts must end in the unknown text instead of a stray entry.
    const std::pair<int, const char *> cases[] = {
        {1, "Unbalanced quote marks"},
        {19, "Missing test symbol: =  <  >  #  <= or >="},
        {37, "Pointers can only be compared with = or #"},
        {38, "Unknown DURV error"},
        {39, "Cannot give value to left-hand-side"},
        {43, "Pointers can only be compared with = or #"},
        {56, "Array variable cannot have SHARE attribute"},
        {57, "Unknown DURV error"},
        {99, "Unknown DURV error"},
        {0, "Unknown DURV error"},
        {-3, "Unknown DURV error"},
    };
    for (const auto &[code, expected] : cases)
        EXPECT_EQ(Report(code, 0).second, expected) << "code " << code;
}

TEST(DurvErrorTest, RecursionAndNotAFunctionNameTheFunction) {
    // The name is set beforehand and kept, so both messages can use it.
    SetDurvErrorName(String("spin"));
    EXPECT_EQ(Report(16, 0).second, "Function spin is being called recursively");
    EXPECT_EQ(Report(18, 0).second, "Cannot execute spin ... not a function");
}

TEST(DurvErrorTest, StopsRunningFunctionsAndClosesTheDataFile) {
    DurvHooks saved = TheDurvHooks();
    flagsCleared = filesClosed = 0;
    TheDurvHooks().clearRunningFlags = [] { ++flagsCleared; };
    TheDurvHooks().closeDataFile = [] { ++filesClosed; };
    Report(11, 0);
    EXPECT_EQ(flagsCleared, 1);
    EXPECT_EQ(filesClosed, 1);
    TheDurvHooks() = saved;
}

TEST(DurvErrorTest, ArgumentTexts) {
    DurvArgExcept two(2);
    // Constructing the exception is enough to set the error text; nothing has to be thrown.
    // Argument 0 means no particular argument, and the number is left out.
    EXPECT_EQ(ErrorText(), "Invalid argument to DURV function (argument 2)");
    DurvArgExcept none(0);
    EXPECT_EQ(ErrorText(), "Invalid argument to DURV function");
}
