/*
 * Compiles short function bodies and checks the statements, error text and caret column that come
 * out. Define feeds the text to the compiler through the test program's input and captures the
 * console; Code then collects the finished statements and Kinds reduces them to numbers, so that a
 * whole function can be compared with one list. Symbols, arrays and code live in the global
 * TheDurvState(), which the fixture clears around each test. Within a test, later Define calls see
 * what earlier ones left unless the test clears the state itself.
 */
#include "durv/language/DurvCompiler.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "durv/language/DurvStatement.h"
#include "durv/runtime/DurvArray.h"
#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvState.h"
#include "durv/runtime/DurvcallEntry.h"
#include "durv/runtime/Symbol.h"
#include "tests/durv/DurvTestSupport.h"
#include "tests/durv/TestIntrinsics.h"

namespace {

// A column of -1 means that no caret was printed; otherwise it counts from 0 within the line that
// failed.
struct Outcome {
    std::string error;
    int column = -1;
    std::string transcript;
};

class DurvCompilerTest : public ::testing::Test {
protected:
    void SetUp() override { TheDurvState().Clear(); }
    void TearDown() override { TheDurvState().Clear(); }

    // Runs "define <name>" with the body lines (one a line of `body`).
    Outcome Define(const char *name, const std::string &body) {
        TestProgram &program = TestProgram::Get();
        CapturedConsole console;
        Outcome out;
        // A definition that stopped at an error can leave body lines unread, and they must not run
        // into this one.
        program.input.PopAll();
        // The text pushed last is read first, so the body goes in before its define line.
        program.input.PushText(String(body.c_str()));
        program.input.PushText(String((std::string("define ") + name).c_str()));
        program.command.ReadLine(String(""), &program.input);
        // Puts the compiler at the argument after the word define, which is the function name.
        program.command.SetPosition(1);
        try {
            DurvCompileFunction(program.command);
        } catch (const TVRExcept &) {
            out.error = ErrorText();
        }
        out.transcript = console.Text();
        const std::size_t caret = out.transcript.find("^\n");
        if (caret != std::string::npos) {
            // With no newline before the caret, rfind gives npos and the + 1 wraps it to 0, the
            // start of the transcript. The 7 takes off what stands before column 0, so a caret at
            // index 11 of its line means column 4.
            const std::size_t start = out.transcript.rfind('\n', caret) + 1;
            out.column = int(caret - start) - 7;
        }
        return out;
    }
    // The false makes this a pure lookup: an unknown name gives null and is not created.
    static Symbol *Sym(const char *name) { return Durv::LookupSymbol(name, int(std::strlen(name)), false); }
    // The statements of a function, header to end.
    static std::vector<DurvStatement *> Code(const char *name) {
        std::vector<DurvStatement *> all;
        Symbol *s = Sym(name);
        if (!s || !s->code)
            return all;
        // The statements of all functions share one list, so without the stop at End the walk
        // would run on into the next function.
        for (DurvStatement *st = s->code; st; st = st->Next()) {
            all.push_back(st);
            if (st->kind == DurvStatement::End)
                break;
        }
        return all;
    }
    static std::vector<int32_t> Kinds(const std::vector<DurvStatement *> &code) {
        std::vector<int32_t> kinds;
        for (const DurvStatement *s : code)
            kinds.push_back(s->kind);
        return kinds;
    }
    static int IndexOf(const std::vector<DurvStatement *> &code, const DurvStatement *s) {
        for (std::size_t i = 0; i < code.size(); ++i)
            if (code[i] == s)
                return int(i);
        return -1;
    }

    // The registry has to be declared before the intrinsics, since members are built in this order
    // and destroyed in reverse. The order of the intrinsics also sets the indexes that the tests
    // expect: abs 0, time 1, atan2 2, int 3. A new one belongs at the end.
    ScopedRegistry scope;
    TestIntrinsic abs{"abs", 1, 1};
    // The first number is the value the intrinsic answers, which is why an array b(time) gets 2
    // elements. The second is its argument count: atan2(1) is refused because it wants 2.
    TestIntrinsic time{"time", 2};
    TestIntrinsic atan2{"atan2", 3, 2};
    TestIntrinsic toInt{"int", 11, 1};
    TestIntrinsic sum{"sum", 15, 1, 0, "a"};
    TestIntrinsic readOnly{"ro", 16, 0, 0, "", 1};
    TestIntrinsic solid{"solid", 17, 1, 3};
};

// Lets the rows below name an error by its code. A code that is absent here makes at() throw
// instead of passing unnoticed.
const std::map<int, std::string> Texts = {
    {1, "Unbalanced quote marks"},
    {2, "Number has bad format"},
    {5, "Missing name"},
    {6, "Inappropriate keyword"},
    {7, "Unbalanced parentheses"},
    {8, "More than one equals sign"},
    {9, "Inappropriate equals sign"},
    {10, "Missing right-hand-side to assignment"},
    {11, "Bad syntax"},
    {17, "DURV-function name expected but not found"},
    {19, "Missing test symbol: =  <  >  #  <= or >="},
    {20, "Multiple test symbols: =  <  >  #  <= or >="},
    {21, "Extraneous material"},
    {22, "No corresponding IF statement"},
    {23, "Missing END_IF statement(s)"},
    {24, "Too many ELSE statements"},
    {25, "Nested SECTIONs not allowed"},
    {26, "No SECTION has been defined"},
    {27, "No END_SECTION statement"},
    {28, "Missing material"},
    {29, "No preceding CASE_OF"},
    {30, "Integer between 0 & 255 must follow CASE"},
    {31, "Duplicate CASE number"},
    {32, "Missing END_CASE statement"},
    {33, "Cannot interpret function or array argument"},
    {34, "Missing END_LOOP statement"},
    {35, "Missing comma in loop range"},
    {36, "Missing loop range(s)"},
    {39, "Cannot give value to left-hand-side"},
    {40, "Missing left-hand-side to assignment"},
    {44, "No preceding LOOP statement"},
    {45, "Not a user-defined symbol"},
    {46, "Array name is already used by an array"},
    {47, "Array name is already used by a function"},
    {48, "Dimension should be positive integer"},
    {54, "Function type conflict"},
    {55, "User-defined scalar cannot have arguments"},
    {56, "Array variable cannot have SHARE attribute"},
};

} // namespace

// Columns count from 0 in the line that fails, not in the whole body: for "case 256" the caret is
// under the 256, at 5. In "x = 2 * -3" it is at 6, under the operator left without an operand, not
// under the minus at 8. Where something is missing at the end of a line, the caret stays on the
// last token present, as in "x =" at 2. The bodies mostly lack an end because compiling stops at
// the error first.
TEST_F(DurvCompilerTest, ErrorsAndTheirColumns) {
    // Some rows depend on their own earlier lines. In the last one abs(a) compiles while a is a
    // plain symbol, and the same text fails once a has become an array. "array f(2)" fails because
    // f is the function being defined.
    const struct {
        const char *body;
        int code;
        int column;
    } cases[] = {
        {"x = 2 * -3", 11, 6},
        {"case_of x\ncase 256", 30, 5},
        {"case_of x\ncase", 30, 0},
        {"case_of x\ncase y", 30, 5},
        {"if x > 1\nelse\nelse", 24, 0},
        {"plot_item\nvis_item", 54, 0},
        {"array a(0)", 48, 8},
        {"x(1) = 2", 55, 1},
        {"x = 1.5E-3", 2, 4},
        {"x = 12abc", 2, 4},
        {"x = 09", 2, 4},
        {"x = 'abc", 1, -1},
        {"def", 6, 0},
        {"while", 6, 0},
        {"x = (1", 7, 5},
        {"x = abs(1=2)", 7, 9},
        {"x = y = 2", 8, 6},
        {"end_if = 2", 9, 7},
        {"x =", 10, 2},
        {"= 3", 40, 0},
        {"x = ()", 11, 5},
        {"x = (1)(2)", 11, 7},
        {"x = 1)", 11, 5},
        {"x = +1", 11, 4},
        {"x 3", 17, 2},
        {"if x then", 19, 0},
        {"if x > 1 < 2", 20, 9},
        {"if x > 1 then y", 21, 14},
        {"if x > 1 else", 6, 9},
        {"if > 1", 11, 3},
        {"if x >", 11, 5},
        {"else", 22, 0},
        {"end_if", 22, 0},
        {"if x > 1\nend", 23, 0},
        {"section\nsection", 25, 0},
        {"end_section", 26, 0},
        {"exit section", 26, 5},
        {"exit foo", 21, 5},
        {"exit if", 6, 5},
        {"section\nend", 27, 0},
        {"case 1", 29, 0},
        {"end_case", 29, 0},
        {"case_of x\ncase 1\ncase 1", 31, 5},
        {"case_of x\nend", 32, 0},
        {"case_of", 28, 0},
        {"x = abs", 33, 4},
        {"x = abs(1,2)", 33, 4},
        {"x = atan2(1)", 33, 4},
        {"x = abs 1", 33, 4},
        {"loop i (1, 3)\nend", 34, 0},
        {"loop i (1 3)", 35, 7},
        {"loop i (, 3)", 36, 8},
        {"loop i (1, )", 36, 9},
        {"loop i (1, 2, 3)", 11, 12},
        {"loop i (1, 2) x", 21, 14},
        {"loop", 28, 0},
        {"loop i", 28, 5},
        {"loop 3", 11, 5},
        {"loop i x", 11, 7},
        {"loop while x > 1 then", 21, 17},
        {"end_loop", 44, 0},
        {"ro = 1", 39, 0},
        {"array", 5, 0},
        {"array 3(2)", 45, 6},
        {"array a(2)\narray a(3)", 46, 6},
        {"array f(2)", 47, 6},
        {"array a", 28, 6},
        {"array a 2", 11, 8},
        {"array a(x)", 48, 8},
        {"array a('2')", 11, 9},
        {"array a(abs)", 11, 8},
        {"array a(2 3)", 11, 10},
        {"share", 5, 0},
        {"share 3", 45, 6},
        {"array a(2)\nshare a", 56, 6},
        {"share a\narray a(2)", 56, 6},
        {"x = abs(a)\narray a(2)\nx = abs(a)", 11, 8},
    };
    for (const auto &c : cases) {
        const Outcome out = Define("f", c.body);
        EXPECT_EQ(out.error, Texts.at(c.code)) << c.body;
        EXPECT_EQ(out.column, c.column > 0 ? c.column : -1) << c.body << " (column 0 has no caret)";
        // Symbols outlive a failed definition, so a name used in one row would otherwise still be
        // known in the next.
        TheDurvState().Clear();
    }
}

TEST_F(DurvCompilerTest, MoreThanFortyDimensions) {
    // One dimension here and forty more from the loop make 41.
    std::string body = "array a(1";
    for (int d = 1; d < 41; ++d)
        body += ",1";
    EXPECT_EQ(Define("f", body + ")").error, "Bad syntax");
    // The first 9 characters are "array a(1"; the 78 after them are 39 pairs of ",1", which gives
    // exactly 40 dimensions.
    EXPECT_EQ(Define("f", "array b(1" + body.substr(9, 78) + ")\nend").error, "") << "forty are allowed";
    // 65536 * 65536 is 2^32, which would wrap to 0 in 32 bits; it has to be refused, not turned
    // into an empty array.
    EXPECT_EQ(Define("f", "array c(65536, 65536)").error, "Memory allocation error");
}

TEST_F(DurvCompilerTest, HeaderErrors) {
    EXPECT_EQ(Define("if", "end").error, "Function name is inappropriate or conflicts with reserved word");
    EXPECT_EQ(Define("abs", "end").error, "Function name is inappropriate or conflicts with reserved word");
    EXPECT_EQ(Define("'3x'", "end").error, "Number has bad format");
    // Leaves arr behind as an array, so that the next definition collides with it.
    Define("g", "array arr(2)\nend");
    EXPECT_EQ(Define("arr", "end").error, "Function name is already an array");
    // Define() appends a name each time, so a define without one has to be fed in by hand.
    TestProgram &program = TestProgram::Get();
    program.input.PopAll();
    program.input.PushText(String("define"));
    program.command.ReadLine(String(""), &program.input);
    program.command.SetPosition(1);
    EXPECT_THROW(DurvCompileFunction(program.command), MissingExcept);
}

// Division binds tighter than multiplication: 2*3/4 is 2*(3/4), which is 0 in integers, where
// working from left to right would give 6/4 = 1. An operand of TypeResult points to the statement
// that computes it, so the order of the statements matters.
TEST_F(DurvCompilerTest, DivideBeforeMultiply) {
    ASSERT_EQ(Define("f", "x = 2*3/4\nend").error, "");
    const auto code = Code("f");
    ASSERT_EQ(Kinds(code), (std::vector<int32_t>{9, 2, 3, 7, 8}));
    EXPECT_EQ(code[1]->a.payload.i, 3);
    EXPECT_EQ(code[1]->b.payload.i, 4);
    EXPECT_EQ(code[2]->a.payload.i, 2);
    EXPECT_EQ(code[2]->b.type, DurvValue::TypeResult);
    EXPECT_EQ(code[2]->b.payload.statement, code[1]);
    EXPECT_EQ(code[3]->a.payload.statement, code[2]);
    EXPECT_EQ(code[3]->c.payload.symbol, Sym("x"));
    // The end statement refers back to the header.
    EXPECT_EQ(code[4]->a.payload.statement, code[0]);
    EXPECT_EQ(code[0]->FunctionSymbol(), Sym("f"));
    EXPECT_EQ(code[0]->count, 0);
}

// -2 ^ 2 becomes 0 - (2 ^ 2), that is -4 and not 4. "y = a b" compiles to a single store of a, and
// the b leaves no statement. 8 - (2 - 1) computes 2 - 1 first and then uses that result as its
// right operand.
TEST_F(DurvCompilerTest, ExpressionShapes) {
    ASSERT_EQ(Define("f", "x = -2 ^ 2\ny = a b\nz = 8 - (2 - 1)\nend").error, "");
    const auto code = Code("f");
    ASSERT_EQ(Kinds(code), (std::vector<int32_t>{9, 1, 4, 7, 7, 4, 4, 7, 8}));
    EXPECT_EQ(code[2]->a.payload.i, 0) << "a leading minus gets a zero in front";
    EXPECT_EQ(code[2]->b.payload.statement, code[1]);
    EXPECT_EQ(code[4]->a.payload.symbol, Sym("a"));
    EXPECT_EQ(code[5]->a.payload.i, 2) << "the group first";
    EXPECT_EQ(code[6]->b.payload.statement, code[5]);
}

// A call is a run of moves into registers 0, 1 and so on, followed by the call itself. The inner
// abs(y) is finished before any register of atan2 is filled; otherwise its move into register 0
// would overwrite atan2's first argument.
TEST_F(DurvCompilerTest, CallsFillRegisters) {
    ASSERT_EQ(Define("f", "x = atan2(abs(y), 2)\nq = time\nz = int(x)\nend").error, "");
    const auto code = Code("f");
    ASSERT_EQ(Kinds(code), (std::vector<int32_t>{9, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8}));
    // abs(y): y into register 0, abs into its own cell.
    EXPECT_EQ(code[1]->c.type, DurvValue::TypeRegister);
    EXPECT_EQ(code[1]->a.payload.symbol, Sym("y"));
    EXPECT_EQ(code[2]->a.type, DurvValue::TypeIntrinsic);
    EXPECT_EQ(code[2]->a.payload.i, 0);
    // atan2: two register moves, then the call.
    EXPECT_EQ(code[3]->a.payload.statement, code[2]);
    EXPECT_EQ(code[3]->c.payload.i, 0);
    EXPECT_EQ(code[4]->a.payload.i, 2);
    EXPECT_EQ(code[4]->c.payload.i, 1);
    EXPECT_EQ(code[5]->a.payload.i, 2) << "atan2 is index 2";
    EXPECT_EQ(code[6]->c.payload.symbol, Sym("x"));
    EXPECT_EQ(code[7]->a.type, DurvValue::TypeIntrinsic) << "an intrinsic without arguments is an operand";
    EXPECT_EQ(code[9]->a.type, DurvValue::TypeIntrinsic) << "int after the first token is the intrinsic";
    EXPECT_EQ(code[9]->a.payload.i, 3);
    // Two registers are enough for the whole function, as many as atan2, its widest call, fills.
    EXPECT_EQ(code[0]->count, 2);
}

TEST_F(DurvCompilerTest, ArraysAndWholeArrayArguments) {
    // The array line yields no statements: the arrays are made while the function compiles, so the
    // size of b is whatever time answers at that moment.
    ASSERT_EQ(Define("f", "array a(3,2) b(time), c(2)\na(2,1) = 5\nx = sum(a)\nend").error, "");
    Symbol *a = Sym("a");
    ASSERT_TRUE(a->HoldsArray());
    EXPECT_EQ(a->value.payload.array->ElementCount(), 6);
    ASSERT_TRUE(Sym("b")->HoldsArray());
    EXPECT_EQ(Sym("b")->value.payload.array->ElementCount(), 2) << "time answers 2 now";
    EXPECT_TRUE(Sym("c")->HoldsArray());
    // The store into a(2,1) takes three statements: 2 and 1 go into registers, then 5 goes to the
    // symbol a. x = sum(a) takes three more: the array into a register, the call, the store into
    // x.
    const auto code = Code("f");
    ASSERT_EQ(Kinds(code), (std::vector<int32_t>{9, 7, 7, 7, 7, 7, 7, 8}));
    EXPECT_EQ(code[3]->a.payload.i, 5);
    EXPECT_EQ(code[3]->c.type, DurvValue::TypeSymbol);
    EXPECT_EQ(code[3]->c.payload.symbol, a) << "the element move became the store";
    EXPECT_EQ(code[4]->count, 1) << "the array goes whole";
    EXPECT_EQ(code[4]->a.payload.symbol, a);
}

// The test sits at the bottom, so the body runs at least once: with n = 0, i starts at 1, the body
// runs, i becomes 2, and 2 <= 0 ends the loop. Since n stays a symbol operand, changing it in the
// body moves the end of the loop.
TEST_F(DurvCompilerTest, CountedLoopReadsItsEndOperandEachPass) {
    ASSERT_EQ(Define("f", "loop i (1, n)\nx = i\nend_loop\nend").error, "");
    const auto code = Code("f");
    ASSERT_EQ(Kinds(code), (std::vector<int32_t>{9, 7, 0, 7, 5, 11, 8}));
    EXPECT_EQ(code[1]->c.payload.symbol, Sym("i"));
    EXPECT_EQ(code[4]->a.payload.symbol, Sym("i"));
    EXPECT_EQ(code[4]->b.payload.i, 1);
    // The addition writes straight into i, without a separate store.
    EXPECT_EQ(code[4]->c.payload.symbol, Sym("i"));
    EXPECT_EQ(code[5]->Code(), DurvStatement::IfLessOrEqual);
    EXPECT_EQ(code[5]->b.type, DurvValue::TypeSymbol);
    EXPECT_EQ(code[5]->b.payload.symbol, Sym("n"));
    EXPECT_EQ(code[5]->Target(), code[2]);
}

// A condition compiles to a jump on its opposite, taken when the condition is false: "while x < 3"
// leaves the loop if x >= 3, and "if x # 3" skips to the else part if x = 3. The unconditional
// jumps close the parts: statement 4 goes back to the test, statement 8 passes over the else part
// to the final label.
TEST_F(DurvCompilerTest, WhileLoopAndConditions) {
    ASSERT_EQ(
        Define("f", "loop while x < 3\nx = x + 1\nend_loop\nif x # 3 then\ny = 1\nelse\ny = 2\nend_if\nend")
            .error,
        "");
    const auto code = Code("f");
    ASSERT_EQ(Kinds(code), (std::vector<int32_t>{9, 11, 5, 7, 11, 0, 11, 7, 11, 0, 7, 0, 8}));
    EXPECT_EQ(code[1]->Code(), DurvStatement::IfGreaterOrEqual);
    EXPECT_EQ(code[1]->Target(), code[5]);
    EXPECT_EQ(code[4]->Code(), DurvStatement::Always);
    EXPECT_EQ(code[4]->Target(), code[1]);
    EXPECT_EQ(code[6]->Code(), DurvStatement::IfEqual);
    EXPECT_EQ(code[6]->Target(), code[9]) << "a false test goes to the else part";
    EXPECT_EQ(code[8]->Target(), code[11]);
    // The expected codes are those of the opposite relation, in the numbers the lexer also uses
    // for its operators: > is 12 and <= is 16, so "if a > b" must give 16 and "if a <= b" must
    // give 12.
    const std::pair<const char *, int32_t> relations[] = {{"=", 14}, {"#", 8},   {">", 16},
                                                          {"<", 15}, {">=", 13}, {"<=", 12}};
    for (const auto &[relation, jump] : relations) {
        TheDurvState().Clear();
        ASSERT_EQ(Define("f", std::string("if a ") + relation + " b\nend_if\nend").error, "");
        EXPECT_EQ(Code("f")[1]->Code(), jump) << relation;
    }
}

// The table runs from 0 to the largest case number, here 5, so it has 6 targets, and the gaps 1, 3
// and 4 go to the default. Statement 2 is that default, a jump to the end label right behind the
// table. Cases 0 and 2 close with such a jump too; case 5 is last and simply runs into the label.
TEST_F(DurvCompilerTest, CaseTable) {
    ASSERT_EQ(Define("f", "caseof x\ncase 0\ny = 0\ncase 2\ny = 2\ncase 5\ny = 5\nendcase\nend").error, "");
    const auto code = Code("f");
    ASSERT_EQ(Kinds(code), (std::vector<int32_t>{9, 11, 11, 7, 11, 7, 11, 7, 0, 8}));
    DurvStatement *table = code[1];
    ASSERT_EQ(table->Code(), DurvStatement::Table);
    EXPECT_EQ(table->TableMax(), 5);
    EXPECT_EQ(table->a.kind, 13);
    EXPECT_EQ(table->DefaultTarget(), code[2]);
    const auto &targets = table->JumpTable()->targets;
    ASSERT_EQ(targets.size(), 6u);
    EXPECT_EQ(targets[0], code[3]);
    EXPECT_EQ(targets[2], code[5]);
    EXPECT_EQ(targets[5], code[7]);
    for (int n : {1, 3, 4})
        EXPECT_EQ(targets[std::size_t(n)], table->DefaultTarget()) << n;
    for (int g : {2, 4, 6})
        EXPECT_EQ(code[std::size_t(g)]->Target(), code[8]) << "every case ends at the end label";
    TheDurvState().Clear();
    ASSERT_EQ(Define("f", "case_of x\nend_case\nend").error, "");
    EXPECT_EQ(Kinds(Code("f")), (std::vector<int32_t>{9, 0, 8})) << "no cases: the jump is a label";
}

// "exit section" goes to the label that end_section leaves, while a bare exit goes to the end of
// the function.
TEST_F(DurvCompilerTest, SectionsAndExits) {
    ASSERT_EQ(Define("f", "section\nexit section\nx = 1\nend_section\nexit\nend").error, "");
    const auto code = Code("f");
    ASSERT_EQ(Kinds(code), (std::vector<int32_t>{9, 11, 7, 0, 11, 8}));
    EXPECT_EQ(code[1]->Target(), code[3]);
    EXPECT_EQ(code[4]->Target(), code[5]);
}

// The whole block is one statement. The inner command and End_Command pair off and are kept as
// text, so it takes "endcommand now" to close the block; that line is kept as an empty one.
// Leading blanks are dropped from the kept lines.
TEST_F(DurvCompilerTest, CommandBlocksKeepTheirLines) {
    ASSERT_EQ(Define("f", "command\n  print x\n  command\nEnd_Command\n  endcommand now\nx = 1\nend").error,
              "");
    const auto code = Code("f");
    ASSERT_EQ(Kinds(code), (std::vector<int32_t>{9, 12, 7, 8}));
    std::vector<std::string> lines;
    for (const DurvCommandLine *line = code[1]->FirstLine(); line; line = line->next)
        lines.push_back(line->text.Text());
    EXPECT_EQ(lines, (std::vector<std::string>{"print x", "command", "End_Command", ""}));
}

// Defining a while-stepping function also attaches it to entry 0 of durvcalls; defining another
// function later must not attach it a second time.
TEST_F(DurvCompilerTest, FunctionKindsAndWhileSteppingAttachment) {
    ASSERT_EQ(Define("f", "whilestepping\nend").error, "");
    EXPECT_EQ(Sym("f")->FunctionKind(), DurvStatement::WhileStepping);
    DurvcallList &point0 = TheDurvState().durvcalls[0];
    ASSERT_EQ(point0.Count(), 1);
    ASSERT_EQ(Define("g", "x = 1\nend").error, "");
    EXPECT_EQ(point0.Count(), 1) << "attached once";
    EXPECT_EQ(static_cast<DurvcallEntry *>(point0.Head())->header, Sym("f")->code);
}

// A statement that uses g as a value gets one call in front of it, however often it reads g: "x =
// g + g" has a single call at 1. The call's a leads to the header of g and its c to the symbol. In
// the while loop the call at 6 stands before the test at 7, and the jump back must include it, or
// g would keep its old value and the loop could not end.
TEST_F(DurvCompilerTest, CallsOfFunctionValuesAreInserted) {
    ASSERT_EQ(Define("g", "g = 3\nend").error, "");
    ASSERT_EQ(Define("f", "x = g + g\ny = g\nloop while g > 1\nend_loop\ng\nend").error, "");
    const auto code = Code("f");
    ASSERT_EQ(Kinds(code), (std::vector<int32_t>{9, 10, 5, 7, 10, 7, 10, 11, 11, 0, 10, 8}));
    for (int c : {1, 4, 6, 10}) {
        EXPECT_EQ(code[std::size_t(c)]->c.payload.symbol, Sym("g")) << c;
        EXPECT_EQ(code[std::size_t(c)]->a.payload.statement, Sym("g")->code) << c;
    }
    EXPECT_EQ(code[8]->Target(), code[6]) << "the loop goes back to the inserted call";
    ASSERT_EQ(Define("h", "end").error, "");
    EXPECT_EQ(Kinds(Code("f")).size(), code.size()) << "later passes insert nothing more";
}

// While f compiles, g is still a plain variable and needs no call. Defining g must go back over
// the existing functions and put the call in.
TEST_F(DurvCompilerTest, LateDefinitionGetsCallsInOlderFunctions) {
    ASSERT_EQ(Define("f", "x = g\nend").error, "");
    EXPECT_EQ(Kinds(Code("f")), (std::vector<int32_t>{9, 7, 8}));
    ASSERT_EQ(Define("g", "g = 3\nend").error, "");
    EXPECT_EQ(Kinds(Code("f")), (std::vector<int32_t>{9, 10, 7, 8}));
}

TEST_F(DurvCompilerTest, RedefinitionReplacesAndDetaches) {
    ASSERT_EQ(Define("g", "g = 1\nend").error, "");
    ASSERT_EQ(Define("f", "g\nend").error, "");
    // Good only until g is defined again, which deletes these statements.
    DurvStatement *old = Sym("g")->code;
    TheDurvState().durvcalls[3].Prepend(new DurvcallEntry(old));
    const Outcome out = Define("g", "g = 2\nend");
    EXPECT_EQ(out.error, "");
    EXPECT_NE(out.transcript.find("--- Redefining : deleting existing function \n"), std::string::npos)
        << out.transcript;
    // The entry pointed to the deleted header, so it has to go along with it.
    EXPECT_EQ(TheDurvState().durvcalls[3].Count(), 0);
    // Each function has three statements: header, store and end for g; header, call and end for f.
    EXPECT_EQ(TheDurvState().code.Count(), 3 + 3) << "only the two functions remain";
    EXPECT_EQ(Code("f")[1]->a.payload.statement, Sym("g")->code) << "the caller finds the new header";
    EXPECT_EQ(Code("g")[1]->a.payload.i, 2);
}

TEST_F(DurvCompilerTest, FailedDefinitionLeavesNothingBehind) {
    ASSERT_EQ(Define("f", "x = 1\nend").error, "");
    const int before = TheDurvState().code.Count();
    // Fails on its third line, when statements for the first two already exist; none of them may
    // stay in the list.
    EXPECT_EQ(Define("f", "x = 2\nif y > 1\nz = (").error, "Unbalanced parentheses");
    EXPECT_EQ(Sym("f")->code, nullptr);
    EXPECT_EQ(TheDurvState().code.Count(), before - 3) << "the old function went with the redefinition";
    EXPECT_NE(Sym("y"), nullptr) << "symbols made by the lexer stay";
    EXPECT_NE(Sym("z"), nullptr);
}

// Every level compiles one level deeper on the stack: 32,000 levels fit a line and once overflowed it.
TEST_F(DurvCompilerTest, NestingIsLimitedToAThousandLevels) {
    // Builds, for two levels of "(", the text "x = ((1))" and an end line. The limit counts calls
    // like abs( in the same way as plain groups.
    const auto nested = [](int levels, const std::string &open, const std::string &close) {
        std::string text = "x = ";
        for (int i = 0; i < levels; ++i)
            text += open;
        text += "1";
        for (int i = 0; i < levels; ++i)
            text += close;
        return text + "\nend";
    };
    const std::string tooDeep = "Expression nested more than 1000 levels deep";
    EXPECT_EQ(Define("f", nested(1000, "(", ")")).error, "");
    EXPECT_EQ(Define("f", nested(1001, "(", ")")).error, tooDeep);
    EXPECT_EQ(Define("f", nested(20000, "(", ")")).error, tooDeep);
    EXPECT_EQ(Define("f", nested(1001, "abs(", ")")).error, tooDeep);
}

// In "x = 1 +" the plus stands at 6, and it gets the caret because its right operand is missing.
TEST_F(DurvCompilerTest, EchoedLinesLineUpWithTheCaret) {
    const Outcome out = Define("f", "  x = 1 +");
    EXPECT_EQ(out.error, "Bad syntax");
    EXPECT_NE(out.transcript.find("   Def>  x = 1 +\n"), std::string::npos) << out.transcript;
    EXPECT_EQ(out.column, 6) << "columns count from the line without its leading blanks";
}

// On the left of an equals sign the intrinsic lands in c, the destination, and arguments still go
// through registers first: abs(y) = 3 is y into a register, then 3 into intrinsic 0. time has no
// arguments and takes one statement.
TEST_F(DurvCompilerTest, StoresIntoIntrinsics) {
    ASSERT_EQ(Define("f", "abs(y) = 3\ntime = y\n1 = y\nend").error, "");
    const auto code = Code("f");
    ASSERT_EQ(Kinds(code), (std::vector<int32_t>{9, 7, 7, 7, 8})) << "a constant on the left stores nothing";
    EXPECT_EQ(code[1]->c.type, DurvValue::TypeRegister);
    EXPECT_EQ(code[2]->a.payload.i, 3);
    EXPECT_EQ(code[2]->c.type, DurvValue::TypeIntrinsic);
    EXPECT_EQ(code[2]->c.payload.i, 0);
    EXPECT_EQ(code[3]->a.payload.symbol, Sym("y"));
    EXPECT_EQ(code[3]->c.type, DurvValue::TypeIntrinsic);
    EXPECT_EQ(code[3]->c.payload.i, 1);
}
