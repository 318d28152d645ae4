/*
 * Runs the Grn3D program on small DURV scripts that open, write, read and close data files, then
 * compares the printed variables and, in some tests, the bytes left on disk. Tests built on
 * RunFile put the script in a command file. The tests on recovery after an error and on a full
 * disk feed it through standard input instead, so that later commands still run. Library calls
 * report trouble in two ways: as a number stored in a variable, or as a "***" message that ends
 * the function. On failure the whole program output is shown with the missing line.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <stdlib.h>

// The DURV data file as a user meets it: "open", "read", "write" and "close" in a DURV function,
// the values printed back and the file left in the working directory.
namespace {

// The map is taken by value so that the script can be added to the caller's input files. The name
// "run.dat" is reserved for it: an entry of that name from the caller would be overwritten.
ProgramResult RunFile(const std::string &program, std::map<std::string, std::string> files = {}) {
    files["run.dat"] = program;
    return RunProgram({.program = GRN3D_PATH, .arguments = {"run.dat", "quit"}, .files = files});
}

// Writes an integer, a float, a string and an empty string in binary form, then reads them back
// into a second array, so that the values printed must come from the file and not from v_a. The
// '|' appended to the strings makes an empty one visible and shows where the text ends.
TEST(DurvDataFileTest, BinaryValuesComeBackAsWritten) {
    const ProgramResult r = RunFile("define f_file\n"
                                    "array v_a(4)\n"
                                    "v_a(1) = 42\n"
                                    "v_a(2) = 2.5\n"
                                    "v_a(3) = 'hello'\n"
                                    "v_a(4) = ''\n"
                                    "v_open = open('data.bin', 1, 0)\n"
                                    "v_write = write(v_a, 4)\n"
                                    "v_c = close\n"
                                    "v_again = open('data.bin', 0, 0)\n"
                                    "v_busy = open('data.bin', 0, 0)\n"
                                    "array v_b(4)\n"
                                    "v_read = read(v_b, 4)\n"
                                    "array v_e(1)\n"
                                    "v_more = read(v_e, 1)\n"
                                    "v_c = close\n"
                                    "v_1 = v_b(1)\n"
                                    "v_2 = v_b(2)\n"
                                    "v_3 = v_b(3) + '|'\n"
                                    "v_4 = v_b(4) + '|'\n"
                                    "v_t = type(v_b(2))\n"
                                    "end\n"
                                    "f_file\n"
                                    "print v_open\nprint v_write\nprint v_again\nprint v_busy\nprint v_read\n"
                                    "print v_more\nprint v_1\nprint v_2\nprint v_3\nprint v_4\nprint v_t\n");
    // The answer 7 is given to a second open while a file is still open, and that refusal leaves
    // the first one usable: the read after it still answers 0. All four values are consumed by
    // then, so one more binary read answers -1.
    for (const char *line :
         {"v_open = 0", "v_write = 0", "v_again = 0", "v_busy = 7", "v_read = 0", "v_more = -1", "v_1 = 42",
          "v_2 = 2.500000000000e+00", "v_3 = hello|", "v_4 = |", "v_t = 2"})
        EXPECT_TRUE(Contains(r.outLines, line)) << line << "\n" << r.out;
    // Each record starts with a 4-byte type code. An integer adds 4 bytes and a float 8. A string
    // adds a 4-byte length and its text, filled with zeros to the next multiple of four with at
    // least one zero: 5 characters take 8 bytes, none take 4. Together that is 4 + 8 + 12 + 16 +
    // 12 = 52.
    const std::string bytes = r.FileText("data.bin");
    ASSERT_EQ(bytes.size(), 52u) << "magic 4 + integer 8 + float 12 + 'hello' 16 + '' 12";
    EXPECT_EQ(bytes.substr(0, 4), "GRNV");
    // The first string starts at 4 + 8 + 12 = 24. The explicit length 16 is needed because the
    // expected bytes contain zeros, at which a plain conversion from a literal would stop.
    EXPECT_EQ(bytes.substr(24, 16), std::string("\3\0\0\0\5\0\0\0hello\0\0\0", 16));
    // The empty string follows at 24 + 16 = 40 and runs to the end of the file at 52.
    EXPECT_EQ(bytes.substr(40, 12), std::string("\3\0\0\0\0\0\0\0\0\0\0\0", 12));
    EXPECT_EQ(r.exitCode, 0);
}

// Uses one array for both reads on purpose: what the second read leaves alone still holds the
// value from the first. The third argument 1 of open selects text form, where each array element
// is one line.
TEST(DurvDataFileTest, TextLinesAndTheEndOfTheFile) {
    const ProgramResult r =
        RunFile("define f_text\n"
                "array v_a(5)\n"
                "v_a(1) = 'one'\n"
                "v_a(2) = ''\n"
                "v_a(3) = 'three'\n"
                "v_w = open('lines.txt', 1, 1)\n"
                "v_w = write(v_a, 3)\n"
                "v_c = close\n"
                "v_o = open('lines.txt', 0, 1)\n"
                "v_r = read(v_a, 5)\n"
                "v_c = close\n"
                "v_o = open('partial.txt', 0, 1)\n"
                "v_p = read(v_a, 5)\n"
                "v_c = close\n"
                "v_1 = v_a(1)\n"
                "v_2 = v_a(2)\n"
                "v_3 = v_a(3)\n"
                "end\n"
                "f_text\n"
                "print v_r\nprint v_p\nprint v_1\nprint v_2\nprint v_3\n",
                {{"partial.txt", "abc\n" + std::string(120, 'x') + "\nlast without end"}});
    // Five lines are asked for and three exist. A text read that meets the end early answers the
    // number of lines it got, unlike a binary read, which answers -1.
    EXPECT_TRUE(Contains(r.outLines, "v_r = 3")) << r.out;
    // The count also shows that the long line is consumed whole. If the 20 characters beyond the
    // limit came back as a line of their own, the answer would be 3.
    EXPECT_TRUE(Contains(r.outLines, "v_p = 2")) << "a last line without a line end is the end\n" << r.out;
    EXPECT_TRUE(Contains(r.outLines, "v_1 = abc")) << r.out;
    // This value is left from lines.txt. The second read filled only elements 1 and 2, so the
    // unfinished last line of partial.txt must not have reached element 3.
    EXPECT_TRUE(Contains(r.outLines, "v_3 = three")) << r.out;
    // An empty string is written as an empty line, and the last element gets a line end too.
    // Without it, reading the file back would not count "three".
    EXPECT_EQ(r.FileText("lines.txt"), "one\n\nthree\n");
    EXPECT_TRUE(Contains(r.outLines, "v_2 = " + std::string(100, 'x'))) << "a line keeps 100 characters\n"
                                                                        << r.out;
}

// Each open has a single thing wrong with it, so the answer points to one check: 1 for a name that
// is not a string, 2 for an empty name, 3 for a mode that is not an integer, 4 for a third
// argument outside 0 and 1, 5 for a mode outside 0 and 1, 6 for a missing file, 8 for a binary
// file that does not start with "GRNV".
TEST(DurvDataFileTest, OpenAnswersItsStatusCodes) {
    const ProgramResult r = RunFile("define f_codes\n"
                                    "v_1 = open(5, 0, 0)\n"
                                    "v_2 = open('', 0, 0)\n"
                                    "v_3 = open('x', 0.5, 0)\n"
                                    "v_4 = open('x', 0, 2)\n"
                                    "v_5 = open('x', 2, 0)\n"
                                    "v_6 = open('missing', 0, 1)\n"
                                    "v_8 = open('short.bin', 0, 0)\n"
                                    "v_9 = open('foreign.bin', 0, 0)\n"
                                    "v_10 = read(v_x, 1)\n"
                                    "end\n"
                                    "f_codes\n"
                                    "print v_1\nprint v_2\nprint v_3\nprint v_4\nprint v_5\nprint v_6\n"
                                    "print v_8\nprint v_9\nprint v_10\n",
                                    {{"short.bin", "GRN"}, {"foreign.bin", "ABCDEFGH"}});
    // The answer 8 for v_9, and not 7, shows that an open refused for its header leaves no file
    // open behind it. The final read therefore finds nothing open and answers -1.
    for (const char *line : {"v_1 = 1", "v_2 = 2", "v_3 = 3", "v_4 = 4", "v_5 = 5", "v_6 = 6", "v_8 = 8",
                             "v_9 = 8", "v_10 = -1"})
        EXPECT_TRUE(Contains(r.outLines, line)) << line << "\n" << r.out;
}

TEST(DurvDataFileTest, ReadAndWriteRefuseWhatTheyCannotDo) {
    // The body is placed inside a function after "array v_a(3)" and "v_n = 1", so it can use both.
    // Its last line needs a line end, because "end" is appended directly.
    struct Case {
        std::string body;
        std::string answer;
    };
    // The first six cases end in a message, the last three in a value of v_r. A count that is not
    // a number or is negative answers -1 without a message. The count 2.9 is accepted; the answer
    // alone does not tell whether two or three values go out, since both fit the array. The string
    // of 101 characters is one over the limit of 100.
    const std::vector<Case> cases = {
        {"v = open('out.bin', 1, 0)\nv_r = read(v_a, 1)\n",
         "*** Read request, but file not open for reading"},
        {"v = open('in.bin', 0, 0)\nv_r = write(v_a, 1)\n",
         "*** Write request, but file not open for writing"},
        {"v = open('out.bin', 1, 0)\nv_r = write(v_a, 4)\n",
         "*** Array size smaller than read/write request, or not array reference"},
        {"v = open('out.bin', 1, 0)\nv_r = write(v_n, 1)\n",
         "*** Array size smaller than read/write request, or not array reference"},
        {"v = open('out.txt', 1, 1)\nv_a(1) = 5\nv_r = write(v_a, 1)\n",
         "*** Write array variable not a string"},
        {"v = open('out.bin', 1, 0)\nv_a(1) = '" + std::string(101, 'y') + "'\nv_r = write(v_a, 1)\n",
         "*** over max.length of string"},
        {"v = open('out.bin', 1, 0)\nv_r = write(v_a, 'two')\n", "v_r = -1"},
        {"v = open('out.bin', 1, 0)\nv_r = write(v_a, -1)\n", "v_r = -1"},
        {"v = open('out.bin', 1, 0)\nv_r = write(v_a, 2.9)\n", "v_r = 0"},
    };
    // Every case needs a program run of its own. These bodies leave their file open, so in a
    // shared session the next open would answer 7. The file "in.bin" holds only the header, which
    // is enough for a binary open to succeed.
    for (const Case &c : cases) {
        const ProgramResult r =
            RunFile("define f_err\narray v_a(3)\nv_n = 1\n" + c.body + "end\nf_err\nprint v_r\n",
                    {{"in.bin", "GRNV"}});
        EXPECT_TRUE(Contains(r.outLines, c.answer)) << c.body << "\n" << r.out;
    }
}

// A function's own refusal leaves the file open; a run-time error of the language and "new" close it.
TEST(DurvDataFileTest, RunTimeErrorsAndNewCloseTheFile) {
    // Standard input keeps the session going after each error. The first f_fail has its read
    // refused because first.bin is open for writing only.
    const ProgramResult r = RunProgram({.program = GRN3D_PATH,
                                        .input = "define f_fail\n"
                                                 "v = open('first.bin', 1, 0)\n"
                                                 "v_r = read(v_a, 1)\n"
                                                 "end\n"
                                                 "define f_next\n"
                                                 "v_o = open('second.bin', 1, 0)\n"
                                                 "v_c = close\n"
                                                 "end\n"
                                                 "define f_divide\n"
                                                 "v_z = 1 / v_zero\n"
                                                 "end\n"
                                                 "set v_zero 0\n"
                                                 "f_fail\n"
                                                 "f_next\n"
                                                 "print v_o\n"
                                                 "f_divide\n"
                                                 "f_next\n"
                                                 "print v_o\n"
                                                 "f_fail\n"
                                                 "new\n"
                                                 "define f_after\n"
                                                 "v_n = open('third.bin', 1, 0)\n"
                                                 "end\n"
                                                 "f_after\n"
                                                 "print v_n\n"});
    // The prompt and the command are echoed together, so counting the echo shows that both prints
    // were reached in spite of the errors before them.
    const auto prints = std::count(r.outLines.begin(), r.outLines.end(), "Grn3D>print v_o");
    ASSERT_EQ(prints, 2) << r.out;
    // The expected answer is that of the first print: first.bin was still open when f_next tried
    // to open second.bin.
    EXPECT_EQ(Answer(r.outLines, "Grn3D>print v_o"), Lines{"v_o = 7"}) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "*** Trying to divide by zero")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "v_o = 0")) << r.out;
    // The second f_fail leaves first.bin open again, this time with "new" following it. The open
    // in f_after can answer 0 only if "new" has closed that file.
    EXPECT_TRUE(Contains(r.outLines, "v_n = 0")) << r.out;
}

TEST(DurvDataFileTest, StreamsWithForeignCodesAndLongStrings) {
    // Codes 4 and 5 (a pointer, an array) read as integer 0; an unknown code and a string length
    // above 100 end the read with -1.
    const std::string head("GRNV", 4);
    // A pointer is stored as its code alone, with no value after it: code 4, then code 1 and the
    // value 7 of an ordinary integer. A reader that skipped a value after code 4 would lose its
    // place and miss the 7.
    const std::string pointerThenInt = head + std::string("\4\0\0\0\1\0\0\0\7\0\0\0", 12);
    // A valid integer 7 comes first and is followed by code 9, written in octal as 11.
    const std::string unknown = head + std::string("\1\0\0\0\7\0\0\0\11\0\0\0", 12);
    // Octal 145 is 101, one above the limit. The 104 bytes that follow are the space such a string
    // would take with its filling, so the read fails on the length and not on the end of the file.
    const std::string tooLong = head + std::string("\3\0\0\0\145\0\0\0", 8) + std::string(104, 'z');
    const ProgramResult r =
        RunFile("define f_codes\n"
                "array v_a(2)\n"
                "v = open('pointer.bin', 0, 0)\n"
                "v_p = read(v_a, 2)\n"
                "v_p1 = v_a(1)\n"
                "v_p2 = v_a(2)\n"
                "v = close\n"
                "v = open('unknown.bin', 0, 0)\n"
                "v_u = read(v_a, 2)\n"
                "v_u1 = v_a(1)\n"
                "v_u2 = v_a(2)\n"
                "v = close\n"
                "v = open('long.bin', 0, 0)\n"
                "v_l = read(v_a, 1)\n"
                "v = close\n"
                "end\n"
                "f_codes\n"
                "print v_p\nprint v_p1\nprint v_p2\nprint v_u\nprint v_u1\nprint v_u2\nprint v_l\n",
                {{"pointer.bin", pointerThenInt}, {"unknown.bin", unknown}, {"long.bin", tooLong}});
    // Values read before the bad record are kept, hence v_u1 = 7. The element at the bad record
    // becomes 0: v_a(2) held 7 from pointer.bin just before, so v_u2 = 0 is no leftover.
    for (const char *line :
         {"v_p = 0", "v_p1 = 0", "v_p2 = 7", "v_u = -1", "v_u1 = 7", "v_u2 = 0", "v_l = -1"})
        EXPECT_TRUE(Contains(r.outLines, line)) << line << "\n" << r.out;
}

} // namespace

namespace {

// A folder whose files "full.bin", "full.his" and "full.log" stand for a full disk: they lead to
// /dev/full, which takes no byte.
class FullFolder {
public:
    // The function mkdtemp replaces the six X characters in place and creates the folder, which is
    // why the pattern is a writable string and not a constant.
    FullFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "grn_full_XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        for (const char *name : {"full.bin", "full.his", "full.log"})
            std::filesystem::create_symlink("/dev/full", path_ / name);
    }
    // Removal deletes the links themselves and does not follow them, so the device stays
    // untouched.
    ~FullFolder() { std::filesystem::remove_all(path_); }
    // Returns a string, so a path can be joined straight into script text. The "/" binds tighter
    // than "+", so no brackets are needed around it.
    std::string operator/(const std::string &name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

} // namespace

// A write the disk refuses was answered 0 and the close raised nothing: the file was left empty.
TEST(DurvDataFileTest, WritesTheDiskRefusesAreReported) {
    // Must stay alive until the program has ended, because its destructor removes the links the
    // script writes to.
    const FullFolder full;
    // On standard input: the lines after an error still come.
    const std::string input = "define f_full\n"
                              "array v_a(1)\n"
                              "v_a(1) = 42\n"
                              "v_open = open('" +
                              full / "full.bin" +
                              "', 1, 0)\n"
                              "v_write = write(v_a, 1)\n"
                              "end\n"
                              "f_full\n"
                              "define f1\nf1 = step\nend\n"
                              "history f1 nstep 5\ncycle 10\n"
                              "history write 1 file " +
                              full / "full.his" +
                              "\n"
                              "set logfile " +
                              full / "full" + "\nset log on\nprint v_open\n";
    const ProgramResult r = RunProgram({.program = GRN3D_PATH, .input = input});
    // Opening the device succeeds and only the bytes are refused, so v_open is still 0 below and
    // the error is reported after the open.
    EXPECT_TRUE(Contains(r.outLines, "*** Error writing file " + full / "full.bin")) << r.out;
    // The file exists (it leads to the device): the columns are appended to it.
    EXPECT_EQ(Answer(r.outLines, "Grn3D>history write 1 file " + full / "full.his").back(),
              "*** Error writing file " + full / "full.his");
    // The script names the log file without an ending; the program adds ".log", which is how it
    // reaches the link full.log.
    EXPECT_TRUE(Contains(r.outLines, "*** Error writing file " + full / "full.log")) << r.out;
    EXPECT_EQ(Answer(r.outLines, "Grn3D>print v_open"), Lines{"v_open = 0"});
    EXPECT_EQ(r.exitCode, 1);
}
