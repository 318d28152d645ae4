/*
 * Runs the grn3d program on scripts that define and call DURV functions, then compares what it
 * printed with results worked out by hand. A script goes in as a file argument, as input, or as
 * terminal steps that wait for a prompt before answering, which is needed to press a key at a
 * given moment. Each run is a new program, so no symbol passes from one run to another except
 * through a file saved within the script.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// DURV functions defined and run by the real program: the scenarios of series, precedence, arrays
// and case blocks, the run-time errors, command blocks and ESC.
namespace {

// quit follows the file name as a second argument, so the program ends after a script that holds
// no quit itself.
ProgramResult RunFile(const std::string &text) {
    return RunProgram(
        {.program = GRN3D_PATH, .arguments = {"run.dat", "quit"}, .files = {{"run.dat", text}}});
}

ProgramResult RunInput(const std::string &text) { return RunProgram({.program = GRN3D_PATH, .input = text}); }

// The sum is 100 * 101 / 2 = 5050 and 10! is 3628800. s_p1 is 0 because the division binds
// tighter: 3 / 4 is 0 in integers and 2 * 0 is 0, where left to right would give 1. s_p2 groups
// from the left, (8 - 2) - 1 = 5; s_p3 raises before it negates, -(2 ^ 2) = -4; s_p4 cuts -3.5 to
// -3. One real operand makes s_p5 real, and + joins the strings of s_p7.
const std::string SeriesAndPrecedence = "define s_sum\n"
                                        "s_acc = 0\n"
                                        "loop s_i (1, 100)\n"
                                        "s_acc = s_acc + s_i\n"
                                        "end_loop\n"
                                        "s_sum = s_acc\n"
                                        "end\n"
                                        "print s_sum\n"
                                        "define s_fact\n"
                                        "s_f = 1\n"
                                        "loop s_k (1, 10)\n"
                                        "s_f = s_f * s_k\n"
                                        "end_loop\n"
                                        "s_fact = s_f\n"
                                        "end\n"
                                        "print s_fact\n"
                                        "define s_prec\n"
                                        "s_p1 = 2 * 3 / 4\n"
                                        "s_p2 = 8 - 2 - 1\n"
                                        "s_p3 = -2 ^ 2\n"
                                        "s_p4 = -7 / 2\n"
                                        "s_p5 = 7.0 / 2\n"
                                        "s_p6 = 2 ^ 10\n"
                                        "s_p7 = 'ab' + 'cd'\n"
                                        "end\n"
                                        "s_prec\n"
                                        "print s_p1\n"
                                        "print s_p2\n"
                                        "print s_p3\n"
                                        "print s_p4\n"
                                        "print s_p5\n"
                                        "print s_p6\n"
                                        "print s_p7\n";

} // namespace

TEST(DurvRunTest, SeriesAndPrecedence) {
    const ProgramResult r = RunFile(SeriesAndPrecedence + "print durv\n");
    ASSERT_FALSE(r.timedOut);
    for (const char *line : {"s_sum = 5050", "s_fact = 3628800", "s_p1 = 0", "s_p2 = 5", "s_p3 = -4",
                             "s_p4 = -3", "s_p5 = 3.500000000000e+00", "s_p6 = 1024", "s_p7 = abcd"})
        EXPECT_TRUE(Contains(r.outLines, line)) << line << "\n" << r.out;
    // The names come in sorted order. A loop leaves its counter one past the limit, so s_i is 101
    // and s_k is 11. s_prec never assigns its own name and shows 0, and reals have fewer digits
    // here than in the print of a single symbol.
    const Lines listing = {"                     Value   Name",  "                     -----   ----",
                           "                      5050  s_acc",  "                   3628800  s_f",
                           "  (function)       3628800  s_fact", "                       101  s_i",
                           "                        11  s_k",    "                         0  s_p1",
                           "                         5  s_p2",   "                        -4  s_p3",
                           "                        -3  s_p4",   "                3.5000e+00  s_p5",
                           "                      1024  s_p6",   "                - string -  s_p7",
                           "  (function)             0  s_prec", "  (function)          5050  s_sum"};
    EXPECT_EQ(Answer(r.outLines, "Grn3D>print durv"), listing) << r.out;
    EXPECT_EQ(r.exitCode, 0);
}

// On the left of = the function's name sets its result, but on the right it calls the function, so
// the first pass of the loop fails. The factorial in SeriesAndPrecedence works because it collects
// the product in s_f.
TEST(DurvRunTest, FunctionUsingItsOwnValueIsRecursive) {
    const ProgramResult r = RunFile("define s_fact\n"
                                    "s_fact = 1\n"
                                    "loop s_k (1, 10)\n"
                                    "s_fact = s_fact * s_k\n"
                                    "end_loop\n"
                                    "end\n"
                                    "print s_fact\n");
    EXPECT_TRUE(Contains(r.outLines, "*** Function s_fact is being called recursively")) << r.out;
}

TEST(DurvRunTest, ArraysAndCaseBlocks) {
    // Starting from 1 and 1, the twentieth Fibonacci number is 6765. The selector 2.9 is cut to 2
    // and picks the second case; rounded to 3 it would match none. The selector -1 matches no
    // case, so s_c1 keeps the 0 set before the block.
    const ProgramResult r = RunFile("define s_fibo\n"
                                    "array s_fb(20)\n"
                                    "s_fb(1) = 1\n"
                                    "s_fb(2) = 1\n"
                                    "loop s_j (3, 20)\n"
                                    "s_fb(s_j) = s_fb(s_j - 1) + s_fb(s_j - 2)\n"
                                    "end_loop\n"
                                    "end\n"
                                    "s_fibo\n"
                                    "print s_fb 20\n"
                                    "print s_fb\n"
                                    "define s_case\n"
                                    "s_c1 = 0\n"
                                    "case_of s_sel\n"
                                    "case 0\n"
                                    "s_c1 = 10\n"
                                    "case 2\n"
                                    "s_c1 = 12\n"
                                    "end_case\n"
                                    "end\n"
                                    "set s_sel 2.9\n"
                                    "s_case\n"
                                    "print s_c1\n"
                                    "set s_sel -1\n"
                                    "s_case\n"
                                    "print s_c1\n");
    EXPECT_TRUE(Contains(r.outLines, "s_fb(20) = 6765")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "s_fb:  array of dimension(s) (20)")) << r.out;
    // The script prints s_c1 twice and this finds the first answer, from the run with 2.9; the
    // next check covers the run with -1.
    EXPECT_EQ(Answer(r.outLines, "Grn3D>print s_c1"), Lines{"s_c1 = 12"}) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "s_c1 = 0")) << r.out;
    EXPECT_EQ(r.exitCode, 0);
}

TEST(DurvRunTest, RunTimeErrorsEndTheCommandAndTheFunctionRunsAgain) {
    struct Case {
        std::string body;
        std::string error;
    };
    // Calling f_e inside f_e, or reading its value there, is recursion. Integer and real division
    // by zero are both refused. In a(2,3) the first index ends at 2, so a(3,1) is outside. Strings
    // count as pointers, so < between them is refused.
    const std::vector<Case> cases = {
        {"f_e\n", "Function f_e is being called recursively"},
        {"x = 1 / 0\n", "Trying to divide by zero"},
        {"x = 1.0 / 0.0\n", "Trying to divide by zero"},
        {"x = -8.0\ny = x ^ 0.5\n", "Cannot raise neg. number to real power"},
        {"array a(2,3)\nx = a(3,1)\n", "Array index out of range"},
        {"array b(2,3)\nx = b(1.5,1)\n", "Array index is not an integer"},
        {"x = 'a'\nif x < 'b' then\nx = 1\nend_if\n", "Pointers can only be compared with = or #"},
        {"f_e = f_e * 2\n", "Function f_e is being called recursively"},
    };
    for (const Case &c : cases) {
        const ProgramResult r = RunInput("define f_e\n" + c.body + "end\nf_e\nf_e\n");
        const auto first = std::find(r.outLines.begin(), r.outLines.end(), "*** " + c.error);
        // A missing first message must end the test here, because first + 1 is not a valid
        // iterator when first is the end.
        ASSERT_NE(first, r.outLines.end()) << r.out;
        EXPECT_NE(std::find(first + 1, r.outLines.end(), "*** " + c.error), r.outLines.end())
            << "the second run must fail the same way, not as a recursive call\n"
            << r.out;
        EXPECT_EQ(r.exitCode, 1);
    }
}

TEST(DurvRunTest, CommandBlocksRunCommandsAndRefuseNew) {
    // The block's set changes the same v_x that the function's own statements use: 5 inside the
    // block, then 5 + 1 = 6 after it.
    const ProgramResult r = RunInput("define f_blk\n"
                                     "command\n"
                                     "set v_x 5\n"
                                     "print v_x\n"
                                     "end_command\n"
                                     "v_x = v_x + 1\n"
                                     "end\n"
                                     "f_blk\n"
                                     "print v_x\n"
                                     "define f_new\n"
                                     "command\n"
                                     "new\n"
                                     "end_command\n"
                                     "end\n"
                                     "f_new\n"
                                     "print v_x\n");
    // Commands of a block are echoed under the DURV> prompt, so they and their output all belong
    // to the answer of the one f_blk command.
    EXPECT_EQ(Answer(r.outLines, "Grn3D>f_blk"), (Lines{"DURV>set v_x 5", "DURV>print v_x", "v_x = 5"}))
        << r.out;
    EXPECT_EQ(Answer(r.outLines, "Grn3D>print v_x"), Lines{"v_x = 6"}) << r.out;
    EXPECT_EQ(Answer(r.outLines, "Grn3D>f_new"),
              (Lines{"DURV>new", "*** New not allowed in DURV command block"}))
        << r.out;
    // One print comes before f_new and one after it; a reset would have removed v_x and left a
    // count of 1.
    EXPECT_EQ(std::count(r.outLines.begin(), r.outLines.end(), "v_x = 6"), 2) << "new must not reset\n"
                                                                              << r.out;
}

TEST(DurvRunTest, EscEndsACommandBlockAndTheFunctionRunsAgain) {
    // Each step pairs the text to wait for with the keys to send. In the first call x ends the
    // pause and the ESC right behind it stops the block before set v_y 7. The step without keys
    // waits for the halt message, so that the next Grn3D> is the prompt after it. The second call
    // gets only x and runs to its end.
    const ProgramResult r = RunProgram({.program = GRN3D_PATH,
                                        .terminal = {{"Grn3D>", "define f_esc\n"},
                                                     {"Def>", "v_y = 0\n"},
                                                     {"Def>", "command\n"},
                                                     {"Def>", "pause key\n"},
                                                     {"Def>", "set v_y 7\n"},
                                                     {"Def>", "end_command\n"},
                                                     {"Def>", "end\n"},
                                                     {"Grn3D>", "f_esc\n"},
                                                     {"(ESC to abort) ", "x\x1b"},
                                                     {"ESC key pressed to halt", ""},
                                                     {"Grn3D>", "f_esc\n"},
                                                     {"(ESC to abort) ", "x"},
                                                     {"Grn3D>", "print v_y\n"},
                                                     {"v_y = 7", "quit\n"}}});
    EXPECT_FALSE(r.timedOut) << r.out;
    EXPECT_NE(r.out.find("*** ESC key pressed to halt"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("recursively"), std::string::npos) << r.out;
    // The function sets v_y to 0 at its start, so 7 shows that the second call got past the pause
    // and ran the rest of the block.
    EXPECT_NE(r.out.find("v_y = 7"), std::string::npos) << r.out;
}

TEST(DurvRunTest, DurvcallListingAndAttachErrors) {
    // f_w is listed under number 0 through its while_stepping statement alone, without a set
    // durvcall. Attaching f_a twice gives two entries, as a repeat is not dropped. x is known as a
    // variable although f_a never runs, because defining a function already creates the symbols it
    // names.
    const ProgramResult r = RunInput("define f_a\n"
                                     "x = 1\n"
                                     "end\n"
                                     "define f_w\n"
                                     "while_stepping\n"
                                     "end\n"
                                     "define f_p\n"
                                     "plot_item\n"
                                     "end\n"
                                     "set durvcall 3 f_a\n"
                                     "set durvcall 3 f_a\n"
                                     "print durvcall\n"
                                     "set durvcall 50 f_a\n"
                                     "set durvcall 3 x\n"
                                     "set durvcall 3 nothing\n"
                                     "set durvcall 3 f_p\n"
                                     "set durvcall check on\n");
    EXPECT_EQ(Answer(r.outLines, "Grn3D>print durvcall"),
              (Lines{"  DURVcall number     function name", "  ---------------     -------------",
                     "   0                  f_w", "   3                  f_a", "   3                  f_a"}))
        << r.out;
    // In script order: 50 is no valid call number, x is a variable, nothing is an unknown name,
    // and f_p is a plot_item function, which cannot be attached to a call number.
    for (const char *error : {"*** Call number is invalid", "*** This is a DURV variable, not a function",
                              "*** DURV-function name expected but not found", "*** Function type conflict"})
        EXPECT_TRUE(Contains(r.outLines, error)) << error << "\n" << r.out;
    EXPECT_TRUE(Contains(r.outLines, " DURV run-time checking turned On")) << r.out;
}

TEST(DurvRunTest, SetConvertsItsValueAndSymbolsStandForParameters) {
    // f_vars is never called; its definition makes v_a, v_b and v_c known. 1e3 becomes a real
    // number, but in quotes it stays text. 12a is neither a number nor a symbol. 99999999999 is
    // above 2147483647, the largest 32-bit integer, and is refused instead of becoming a real.
    const ProgramResult r = RunInput("define f_vars\n"
                                     "v_a = v_b + v_c\n"
                                     "end\n"
                                     "set v_a 1e3\n"
                                     "print v_a\n"
                                     "set v_a '1e3'\n"
                                     "print v_a\n"
                                     "set v_a 12a\n"
                                     "set v_b 42\n"
                                     "set v_a v_b\n"
                                     "print v_a\n"
                                     "set v_c 99999999999\n"
                                     "set durvcall v_b f_none\n");
    EXPECT_TRUE(Contains(r.outLines, "v_a = 1.000000000000e+03")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "v_a = 1e3")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "*** Bad conversion parameter 2 (12a)")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "v_a = 42")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "*** Bad conversion parameter 2 (99999999999)")) << r.out;
    // The durvcall number came from v_b (42); without the symbol it would be "Call number is invalid".
    EXPECT_TRUE(Contains(r.outLines, "*** DURV-function name expected but not found")) << r.out;
}

TEST(DurvRunTest, SavedFunctionsRunAfterRestore) {
    // With c_n = 10 the loop adds 0.5 * (1 + ... + 10) = 0.5 * 55 = 27.5. new empties the program
    // between save and restore, so the second result and the durvcall entry come from the file.
    const ProgramResult r = RunInput("define f_sum\n"
                                     "c_s = 0\n"
                                     "loop c_i (1, c_n)\n"
                                     "c_s = c_s + c_i * 0.5\n"
                                     "end_loop\n"
                                     "f_sum = c_s\n"
                                     "end\n"
                                     "set c_n 10\n"
                                     "set durvcall 3 f_sum\n"
                                     "print f_sum\n"
                                     "save m.sav\n"
                                     "new\n"
                                     "print c_n\n"
                                     "restore m.sav\n"
                                     "print c_n\n"
                                     "print f_sum\n"
                                     "print durvcall\n");
    EXPECT_EQ(std::count(r.outLines.begin(), r.outLines.end(), "f_sum = 2.750000000000e+01"), 2) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "*** Unrecognized parameter 1 (c_n)")) << r.out;
    // The print before the restore was refused, so this line can only show the restored value.
    EXPECT_TRUE(Contains(r.outLines, "c_n = 10")) << r.out;
    EXPECT_EQ(Answer(r.outLines, "Grn3D>print durvcall"),
              (Lines{"  DURVcall number     function name", "  ---------------     -------------",
                     "   3                  f_sum"}))
        << r.out;
}

TEST(DurvRunTest, CodeSymbolAndJumpTableListings) {
    // The cases 0 and 2 leave a gap at 1, which the jump table has to fill. The function is never
    // called: the listings show what its definition alone produced.
    const ProgramResult r = RunInput("define s_case\n"
                                     "case_of s_sel\n"
                                     "case 0\n"
                                     "s_c1 = 10\n"
                                     "case 2\n"
                                     "s_c1 = 12\n"
                                     "end_case\n"
                                     "command\n"
                                     "print s_c1\n"
                                     "end_command\n"
                                     "end\n"
                                     "print -p\n"
                                     "print -s\n"
                                     "print -t\n");
    const Lines code = Answer(r.outLines, "Grn3D>print -p");
    Lines mnemonics;
    // A code line has its address in the first 10 characters, then a blank, then a four-letter
    // mnemonic from index 11. The length test comes first so that the index and substr stay inside
    // the line. Whatever has another shape, such as the text of the command block, counts as
    // "line".
    for (const std::string &line : code)
        mnemonics.push_back(line.size() > 15 && line[10] == ' ' ? line.substr(11, 4) : "line");
    EXPECT_EQ(mnemonics,
              (Lines{"HEAD", ".JMP", ".JMP", ".MOV", ".JMP", ".MOV", "NOOP", ".COM", "line", "line", ".END"}))
        << r.out;
    EXPECT_NE(code[8].find(" print s_c1"), std::string::npos) << r.out;
    const Lines symbols = Answer(r.outLines, "Grn3D>print -s");
    // One line for each name in the function; in sorted order s_case comes between s_c1 and s_sel.
    ASSERT_EQ(symbols.size(), 3u) << r.out;
    EXPECT_EQ(symbols[1].substr(symbols[1].size() - 7), " s_case") << r.out;
    const Lines table = Answer(r.outLines, "Grn3D>print -t");
    // A heading and one entry for each selector value from 0 to 2, so table[2] belongs to the
    // missing case 1.
    ASSERT_EQ(table.size(), 4u) << r.out;
    EXPECT_EQ(table[0].rfind(" Table ", 0), 0u) << r.out;
    for (std::size_t i = 1; i < table.size(); ++i)
        EXPECT_EQ(table[i].rfind("     ", 0), 0u) << r.out;
    // The entry for the missing case 1 is the default target, the statement after the table.
    const std::string address = code[2].substr(0, 10);
    // The code listing pads the address with blanks on the left, while a table entry has five
    // blanks and then the bare address, so the padding is cut off before the two are compared.
    EXPECT_EQ(table[2], "     " + address.substr(address.find_first_not_of(' '))) << r.out;
}
