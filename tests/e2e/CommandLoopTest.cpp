/*
 * Drives the command loop of both programs from standard input, from command-line words and from a
 * terminal, and checks the transcript and the exit code. The expected transcripts are built from
 * the prompt, so one text serves the 2D and the 3D program. The exit code depends on how the
 * commands arrive: an error line fails a batch run even if later commands succeed, while the same
 * line typed at a terminal does not. Files named on the command line are examined before the first
 * Banner and then appear as echoed "call" or "restore" commands.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A run without any command prints exactly these lines, and "new" prints them again.
const Lines Banner = {"--- ***************************************************",
                      "--- * All model specific information has been cleared *",
                      "--- ***************************************************"};

// The input is always supplied here, so an empty string means an input that ends at once. The test
// of a run with no input at all calls RunProgram itself.
ProgramResult Run3d(const std::string &input, std::vector<std::string> arguments = {},
                    std::map<std::string, std::string> files = {}) {
    return RunProgram({.program = GRN3D_PATH,
                       .arguments = std::move(arguments),
                       .input = input,
                       .files = std::move(files)});
}

// Expected output for TranscriptInput, with the prompt as the only difference between the
// programs. An empty command gives the bare prompt and then an empty line, while a comment is
// echoed and gives nothing more.
Lines Transcript(const std::string &prompt) {
    return Concat({Banner,
                   {prompt + "xyz", "*** Bad command (xyz)", prompt + "?", "Checked against keywords...",
                    "print initialize cycle ball delete property change fix free wall generate",
                    "measure trace damp jset step solve group model clump config thermal moo ucode",
                    "build fluid history plot movie quit stop macro call return set system new save",
                    "restore pause continue title parallel register deregister mpi visupdate", prompt, "",
                    prompt + ";comment", prompt + "new"},
                   Banner,
                   {prompt + "quit"}});
}

// One line for each basic case: an unknown command, the keyword list, an empty line, a comment, a
// reset and the end. Changing it means changing Transcript in step.
const char *const TranscriptInput = "xyz\n?\n\n;comment\nnew\nquit\n";

} // namespace

TEST(CommandLoopTest, Grn3dTranscript) {
    const ProgramResult result = Run3d(TranscriptInput);
    EXPECT_EQ(result.outLines, Transcript("Grn3D>"));
    // Error messages belong to the ordinary output, so that they stay in order with the echoed
    // commands.
    EXPECT_EQ(result.err, "");
    // The bad command fails the batch run.
    EXPECT_EQ(result.exitCode, 1);
}

// The keyword list is the same in both programs, so a command word added to just one of them
// breaks one of the two transcript tests.
TEST(CommandLoopTest, Grn2dTranscript) {
    const ProgramResult result = RunProgram({.program = GRN2D_PATH, .input = TranscriptInput});
    EXPECT_EQ(result.outLines, Transcript("Grn2D>"));
    EXPECT_EQ(result.exitCode, 1);
}

TEST(CommandLoopTest, EndOfInputEndsTheProgram) {
    struct Case {
        const char *input;
        int exitCode;
    };
    // None of these inputs ends with "quit". In the third, "register" succeeds after the bad
    // command, yet the code stays 1: a later good command does not clear the failure.
    const Case cases[] = {{"", 0}, {"title job\n", 0}, {"xyz\nregister\n", 1}, {"print\n", 1}};
    for (const Case &c : cases) {
        const ProgramResult result = Run3d(c.input);
        // Guards against a loop that keeps waiting for commands after its input has ended.
        EXPECT_FALSE(result.timedOut) << c.input;
        EXPECT_EQ(result.exitCode, c.exitCode) << c.input;
    }
    const ProgramResult noInput = RunProgram({.program = GRN3D_PATH});
    EXPECT_EQ(noInput.outLines, Banner);
    EXPECT_EQ(noInput.exitCode, 0);
}

// Short forms such as "sav", "res", "pa" and "sto" are accepted. "ti" without a text takes the
// whole next line as the title, so "My job" is not run as a command. "pause key" takes nothing
// from the batch input, as the complete "ti" after it shows. "sto" ends the run before "xyz" is
// read.
TEST(CommandLoopTest, KernelCommandsAndAbbreviations) {
    const ProgramResult result =
        Run3d("print\nsystem dir /w\nregister\nvisupdate\ncontinue\nreturn\nmacro m x\nsav\nres\nmpi\n"
              "pa 0.01\npause key\nti\nMy job\nsto\nxyz\n");
    // The creation time of the save file is the one line that changes from run to run.
    Lines lines = result.outLines;
    // Comparing rfind at position 0 with 0 tests for a prefix without searching the rest of the
    // line.
    for (std::string &line : lines)
        if (line.rfind("File Created on ", 0) == 0)
            line = "File Created on <time>";
    EXPECT_EQ(lines, Concat({Banner,
                             {"Grn3D>print",
                              "*** Missing parameter 1",
                              "Grn3D>system dir /w",
                              "Grn3D>register",
                              "Grn3D>visupdate",
                              "Grn3D>continue",
                              "Grn3D>return",
                              "Grn3D>macro m x",
                              "Grn3D>sav",
                              "Grn3D>res",
                              "File Created on <time>",
                              " By GRN3D version 3.10-258 ",
                              " Maker: Tavrin",
                              " Address: Granulon development",
                              " Job Title: ",
                              "Grn3D>mpi",
                              "*** MPI not activated",
                              "Grn3D>pa 0.01",
                              "Grn3D>pause key",
                              "Press Any Key To Continue--- (ESC to abort) ",
                              std::string(38, ' '),
                              "Grn3D>ti",
                              "Job Title:My job",
                              "Grn3D>sto"}}));
    // "sav" without a name writes this file, and "res" without a name reads it back. The restored
    // job title is empty because "ti" comes after the save.
    EXPECT_FALSE(result.FileText("grn3d.sav").empty());
    // The code comes from the missing parameter of "print" and the refused "mpi"; "xyz" is never
    // reached.
    EXPECT_EQ(result.exitCode, 1);
}

TEST(CommandLoopTest, PauseAloneWaitsForContinue) {
    const ProgramResult result = Run3d("pause\ncontinue\nquit\n");
    EXPECT_TRUE(Contains(result.outLines, "Type 'continue' to resume processing"));
    EXPECT_EQ(result.exitCode, 0);
}

// The question mark stands where the first parameter would, so the list holds the keywords of
// "print" and not the command words, and no missing parameter is reported.
TEST(CommandLoopTest, HelpAfterACommandWord) {
    const ProgramResult result = Run3d("print ?\nstop\n");
    EXPECT_EQ(result.outLines,
              Concat({Banner,
                      {"Grn3D>print ?", "Checked against keywords...",
                       "contacts balls walls cells entries entry bc ws measures energy pbond zcontacts",
                       "image group clump partitions model damp durv -p -s -t durvcall -m table history",
                       "plot rlist macro memory information version mpi", "Grn3D>stop"}}));
}

// "Run.DAT" keeps its capitals in the echoed call. The missing file is reported before the Banner
// and does not stop the others. The error in Run.DAT drops what was still to come from the command
// line, so no line for model.sav appears; the console's "quit" is still read.
TEST(CommandLoopTest, CommandLineFilesKeepTheirNameAndAreSniffed) {
    // The length is given explicitly: four leading bytes and the five characters of " rest" make
    // 9.
    const std::string saveMagic("\xC9\xBA\xE8\x04 rest", 9);
    const ProgramResult result = Run3d("quit\n", {"Run.DAT", "missing.dat", "model.sav"},
                                       {{"Run.DAT", "print\n"}, {"model.sav", saveMagic}});
    EXPECT_EQ(result.outLines,
              Concat({{"+++ Unable to open file missing.dat"},
                      Banner,
                      {"Grn3D>call Run.DAT", "Grn3D>print", "*** Missing parameter 1", "Grn3D>quit"}}));
}

// The content decides and not the extension: a .dat file that starts with these four bytes is
// restored by the 3D program. The 2D program does not take them for a save file of its own and
// calls the file as commands.
TEST(CommandLoopTest, SaveFilesAreRecognisedByTheirMagic) {
    const std::string saveMagic("\xC9\xBA\xE8\x04", 4);
    const ProgramResult result = Run3d("quit\n", {"model.dat", "quit"}, {{"model.dat", saveMagic}});
    EXPECT_TRUE(Contains(result.outLines, "Grn3D>restore model.dat")) << result.out;
    const ProgramResult twoD = RunProgram({.program = GRN2D_PATH,
                                           .arguments = {"model.dat"},
                                           .input = "quit\n",
                                           .files = {{"model.dat", saveMagic}}});
    EXPECT_TRUE(Contains(twoD.outLines, "Grn2D>call model.dat")) << twoD.out;
}

// A batch run that failed exited 0 when it ended by "quit", "stop" or the end of its input after a
// command file named on the command line could not be opened: a script could not tell. With standard
// input no terminal, an error line or such a file makes the exit code 1 whatever ends the run.
TEST(CommandLoopTest, AFailedBatchRunEndsWithExitCodeOne) {
    struct Case {
        const char *name;
        std::vector<std::string> arguments;
        const char *input;
        int exitCode;
    };
    // "cylce" is misspelt on purpose, to be an unknown command. The cases pair each kind of
    // failure with different ways of ending, and the last two show that "quit" and "stop" give 0
    // when nothing failed.
    const Case cases[] = {
        {"missing file, then quit", {"nothere.dat", "quit"}, "", 1},
        {"missing file, then quit in the input", {"nothere.dat"}, "quit\n", 1},
        {"error line, then quit", {}, "cylce 10\nquit\n", 1},
        {"error line, then stop", {}, "cylce 10\nstop\n", 1},
        {"error line in a named file, then quit", {"typo.dat", "quit"}, "", 1},
        {"sound file, then quit", {"sound.dat", "quit"}, "", 0},
        {"sound input, then stop", {}, "title job\nstop\n", 0},
    };
    for (const Case &c : cases) {
        // Both files are present in every case, but only those named in the arguments are run.
        const ProgramResult result =
            Run3d(c.input, c.arguments, {{"typo.dat", "cylce 10\n"}, {"sound.dat", "title job\n"}});
        EXPECT_FALSE(result.timedOut) << c.name;
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << "\n" << result.out;
    }
    // With no file left to run, "quit" adds no "stop" line, so the output ends with the Banner.
    const ProgramResult missing = Run3d("", {"nothere.dat", "quit"});
    EXPECT_EQ(missing.outLines, Concat({{"+++ Unable to open file nothere.dat"}, Banner}));
    const ProgramResult typo = Run3d("cylce 10\nquit\n");
    EXPECT_EQ(typo.outLines, Concat({Banner, {"Grn3D>cylce 10", "*** Bad command (cylce)", "Grn3D>quit"}}));
}

// Typed at a terminal, a wrong line does not fail the run: "quit" ends it with 0.
TEST(CommandLoopTest, AnInteractiveRunEndsWithZeroAfterAnErrorLine) {
    // The second reply is tied to the end of the error message plus the prompt, because the prompt
    // alone has already appeared once. This way the ending command is typed only after the bad
    // line has been answered.
    for (const char *end : {"quit\n", "stop\n"}) {
        const ProgramResult result = RunProgram(
            {.program = GRN3D_PATH, .terminal = {{"Grn3D>", "cylce 10\n"}, {"(cylce)\nGrn3D>", end}}});
        EXPECT_FALSE(result.timedOut) << end;
        EXPECT_NE(result.out.find("*** Bad command (cylce)"), std::string::npos) << result.out;
        EXPECT_EQ(result.exitCode, 0) << end << result.out;
    }
}

// Of 25 words the first 20 are kept. The warning is the first line of the output, and it does not
// count as a failure: the exit code stays 0.
TEST(CommandLoopTest, MoreThanTwentyWordsAreCutWithAWarning) {
    std::vector<std::string> words(25, "quit");
    const ProgramResult result = Run3d("", words);
    ASSERT_FALSE(result.outLines.empty());
    EXPECT_EQ(result.outLines[0], "+++ Only the first 20 command-line words are used");
    EXPECT_EQ(result.exitCode, 0);
}
