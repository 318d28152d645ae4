/*
 * Exercises the DURV library functions by running Grn3D on short scripts and searching its output
 * for the printed variables and error messages. Most scripts go in through standard input, where
 * the commands after a failed function still run, so one session can provoke several errors and
 * print values afterwards. The order of lines within a script matters: blocks, pointers and the
 * random sequence carry over from one function call to the next.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The DURV library functions as a user meets them: console answers to "in", "error", the random
// generator with "set random", version and memory blocks.
namespace {

ProgramResult RunInput(const std::string &text) { return RunProgram({.program = GRN3D_PATH, .input = text}); }

} // namespace

TEST(DurvLibraryTest, InReadsTheConsoleEvenInsideACommandFile) {
    // The function runs from ask.dat, but its questions are answered from standard input. The
    // first five input lines, the blank one included, are the answers, and what follows is read as
    // commands. With one answer too few, "print v_1" would be swallowed as the reply to the last
    // question.
    const ProgramResult r = RunProgram({.program = GRN3D_PATH,
                                        .arguments = {"ask.dat"},
                                        .input = "1.5e3\n3 4\nabc\n\n99999999999\nprint v_1\nprint v_2\n"
                                                 "print v_3\nprint v_4\nprint v_5\nquit\n",
                                        .files = {{"ask.dat", "define f_ask\n"
                                                              "v_1 = in('first:')\n"
                                                              "v_2 = in('second:')\n"
                                                              "v_3 = in('third:')\n"
                                                              "v_4 = in('fourth:') + '|'\n"
                                                              "v_5 = in('fifth:')\n"
                                                              "end\n"
                                                              "f_ask\n"}}});
    // The form of the answer decides the type: 1.5e3 becomes a float, of "3 4" only the first item
    // counts, and abc stays text. A blank line gives an empty string, made visible by the '|'. The
    // eleven digits are beyond a 32-bit integer and come back unchanged, not in the exponent form
    // of v_1.
    EXPECT_TRUE(Contains(r.outLines, "v_1 = 1.500000000000e+03")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "v_2 = 3")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "v_3 = abc")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "v_4 = |")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "v_5 = 99999999999")) << r.out;
    EXPECT_EQ(r.exitCode, 0);
}

TEST(DurvLibraryTest, ErrorEndsTheFunctionWithTheAssignedText) {
    // The value of v_a tells where the function stopped: it is 1 before the assignment to error
    // and would be 2 if the next line still ran.
    const ProgramResult r = RunInput("define f_stop\n"
                                     "v_a = 1\n"
                                     "error = 'stop here'\n"
                                     "v_a = 2\n"
                                     "end\n"
                                     "f_stop\n"
                                     "print v_a\n");
    EXPECT_TRUE(Contains(r.outLines, "*** stop here")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "v_a = 1")) << r.out;
}

TEST(DurvLibraryTest, SetRandomRepeatsTheSequence) {
    const ProgramResult r = RunInput("define f_draw\n"
                                     "v_u = urand\n"
                                     "v_g = grand\n"
                                     "end\n"
                                     "set random\n"
                                     "f_draw\n"
                                     "print v_u\n"
                                     "set random 5\n"
                                     "f_draw\n"
                                     "print v_u\n"
                                     "print v_g\n"
                                     "set random 5\n"
                                     "f_draw\n"
                                     "print v_u\n"
                                     "print v_g\n");
    // Without a number, "set random" starts a fixed default sequence, so its first draw can be
    // compared with a constant.
    EXPECT_TRUE(Contains(r.outLines, "v_u = 5.771310922801e-01")) << r.out;
    // Both runs after "set random 5" must give the same first draw. One match would mean that the
    // second command did not restart the sequence.
    EXPECT_EQ(std::count(r.outLines.begin(), r.outLines.end(), "v_u = 8.529419610563e-01"), 2) << r.out;
    // No constant is given for grand. The first printed value is taken as the reference and must
    // then occur twice. Searching backwards from position 0 makes rfind a test for the start of
    // the line, which leaves out the echoed commands.
    const auto first = std::find_if(r.outLines.begin(), r.outLines.end(),
                                    [](const std::string &l) { return l.rfind("v_g = ", 0) == 0; });
    ASSERT_NE(first, r.outLines.end()) << r.out;
    EXPECT_EQ(std::count(r.outLines.begin(), r.outLines.end(), *first), 2) << r.out;
}

TEST(DurvLibraryTest, VersionMemoryAndTheFunctionsErrors) {
    // A block of 3 values has the valid offsets 0 to 2, so v_p + 2 is its last value and v_p + 3
    // is just outside. Each failing call sits in a function of its own, because an error ends the
    // function that raised it.
    const ProgramResult r = RunInput("define f_lib\n"
                                     "v_v = version\n"
                                     "v_p = get_mem(3)\n"
                                     "mem(v_p + 2) = 'last'\n"
                                     "v_m = mem(v_p + 2)\n"
                                     "v_t = type(v_p)\n"
                                     "v_b = msgbox('Proceed?', 'Question', 4)\n"
                                     "v_o = msgbox('Done', 'Note', 0)\n"
                                     "end\n"
                                     "f_lib\n"
                                     "print v_v\n"
                                     "print v_m\n"
                                     "print v_t\n"
                                     "print v_b\n"
                                     "print v_o\n"
                                     "print durv -m\n"
                                     "define f_bad\n"
                                     "v_x = lose_mem(0, v_p + 1)\n"
                                     "end\n"
                                     "f_bad\n"
                                     "define f_far\n"
                                     "v_x = mem(v_p + 3)\n"
                                     "end\n"
                                     "f_far\n"
                                     "define f_box\n"
                                     "v_x = dlgbox(0, 1, 'a')\n"
                                     "end\n"
                                     "f_box\n"
                                     "define f_mpi\n"
                                     "v_x = mpi_thisrank\n"
                                     "end\n"
                                     "f_mpi\n");
    // This is 3.1 as held in single precision and printed with the digits of a double.
    EXPECT_TRUE(Contains(r.outLines, "v_v = 3.099999904633e+00")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "v_m = last")) << r.out;
    // Type 4 is a pointer, the same number that marks a pointer in a binary data file.
    EXPECT_TRUE(Contains(r.outLines, "v_t = 4")) << r.out;
    // Without anyone to press a button a box answers the first of its set: "yes" (6), then "abort" (3).
    EXPECT_TRUE(Contains(r.outLines, "v_b = 6")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "v_o = 3")) << r.out;
    // The title and text of a box go to standard error, so they are looked for there and not among
    // the output lines.
    EXPECT_NE(r.err.find("Question: Proceed?"), std::string::npos) << r.err;
    // Only the pointer returned by get_mem can release a block; v_p + 1 lies inside the block and
    // is refused.
    EXPECT_TRUE(Contains(r.outLines, "*** Memory pointer does not point to base of allocated memory"))
        << r.out;
    EXPECT_TRUE(Contains(r.outLines, "*** Memory pointer moved out of valid range")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "*** Bad argument 1 to function dlgbox")) << r.out;
    EXPECT_TRUE(Contains(r.outLines, "*** Cannot execute - MPI mode not active")) << r.out;
    const auto listing = std::find(r.outLines.begin(), r.outLines.end(), "Grn3D>print durv -m");
    ASSERT_NE(listing, r.outLines.end());
    // The search starts at the echoed command so that earlier output cannot match. Only the
    // leading blank and the final count of 3 are checked, the rest of the line being left open.
    // The size test comes first to keep the character accesses within the line.
    const auto memory = std::find_if(listing, r.outLines.end(), [](const std::string &l) {
        return l.size() > 2 && l[0] == ' ' && l.compare(l.size() - 2, 2, " 3") == 0;
    });
    EXPECT_NE(memory, r.outLines.end()) << "one block of 3 values\n" << r.out;
}

TEST(DurvLibraryTest, MemoryBlocksSurviveSaveAndRestore) {
    // The value 42 is stored before the save, and "new" clears the session, so the first f_r can
    // find it only through the restored block and pointer. That call also releases the block,
    // which makes the second f_r fail on the same pointer. The last save and restore then handle a
    // pointer whose block no longer exists.
    const ProgramResult r = RunInput("define f_m\n"
                                     "v_p = get_mem(3)\n"
                                     "mem(v_p + 1) = 42\n"
                                     "end\n"
                                     "f_m\n"
                                     "save m.sav\n"
                                     "new\n"
                                     "restore m.sav\n"
                                     "define f_r\n"
                                     "v_x = mem(v_p + 1)\n"
                                     "v_y = lose_mem(0, v_p)\n"
                                     "end\n"
                                     "f_r\n"
                                     "print v_x\n"
                                     "f_r\n"
                                     "save m.sav\n"
                                     "restore m.sav\n"
                                     "print v_p\n");
    EXPECT_TRUE(Contains(r.outLines, "v_x = 42")) << r.out;
    // The block is gone: the stale pointer is refused.
    EXPECT_TRUE(Contains(r.outLines, "*** Memory pointer moved out of valid range")) << r.out;
    // Saved, the stale pointer comes back as a null pointer.
    EXPECT_TRUE(Contains(r.outLines, "v_p =        0 ( pointer)")) << r.out;
}
