/*
 * Runs the 3D and 2D programs on command files, start-up files and console input, and compares the
 * echoed output, usually line for line, with what is expected. Each test hands its files and
 * arguments to the program in one call and then reads the captured lines, exit code and run
 * directory from the result. The echo shows commands as they were written, before macros are
 * expanded, so a transcript proves which lines were read and which were skipped. The start-up
 * tests also share a temporary home folder, which the program finds through the TAVRIN environment
 * variable; it must be set before the program starts.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Printed at the start and again after "new", so a transcript that contains "new" needs it twice.
const Lines Banner = {"--- ***************************************************",
                      "--- * All model specific information has been cleared *",
                      "--- ***************************************************"};

// Leaving the input out differs from passing text: such a run has only its command-line words to
// work on and ends without a console "quit".
ProgramResult Run3d(std::vector<std::string> arguments, std::map<std::string, std::string> files,
                    std::optional<std::string> input = std::nullopt) {
    return RunProgram({.program = GRN3D_PATH,
                       .arguments = std::move(arguments),
                       .input = std::move(input),
                       .files = std::move(files)});
}

// The directory is resolved first because the program reports paths with symbolic links resolved.
// The name is joined afterwards, so the file itself need not exist. An empty name leaves a
// trailing slash: for a run in /tmp/r the result is "/tmp/r/", to which a caller can append a file
// name.
std::string FullPath(const ProgramResult &result, const std::string &name) {
    return (std::filesystem::canonical(result.directory) / name).string();
}

} // namespace

// Batch control, macros and nesting: "return" ends b.dat early, the error in a.dat drops the rest
// of a.dat and the "stop" that "quit" added, and the program ends at the end of its input.
TEST(CommandFileTest, BatchControlMacrosAndNesting) {
    // "mt first" runs as "title first" but is echoed unexpanded, and "call b" finds b.dat without
    // its extension. After "return" control goes back to a.dat at "xyz", the line after the call.
    const ProgramResult result =
        Run3d({"a.dat", "quit"}, {{"a.dat", "macro mt title\nmt first\ncall b\nxyz\nmt never\n"},
                                  {"b.dat", "mt second\nreturn\nmt third\n"}});
    EXPECT_EQ(result.outLines,
              Concat({Banner,
                      {"Grn3D>call a.dat", "Grn3D>macro mt title", "Grn3D>mt first", "Grn3D>call b",
                       "Grn3D>mt second", "Grn3D>return", "Grn3D>xyz", "*** Bad command (xyz)"}}));
    // The run ends normally, at the end of its input; the error line alone makes the code 1.
    EXPECT_EQ(result.exitCode, 1);
}

// The inner "call c" is echoed before it is refused, and the refusal drops "title never". The
// console is not part of the dropped files, so its "quit" is still read.
TEST(CommandFileTest, ARecursiveCallNamesTheFullPath) {
    const ProgramResult result = Run3d({}, {{"c.dat", "title c\ncall c\ntitle never\n"}}, "call c\nquit\n");
    EXPECT_EQ(result.outLines,
              Concat({Banner,
                      {"Grn3D>call c", "Grn3D>title c", "Grn3D>call c",
                       "*** Data file File " + FullPath(result, "c.dat") + " was called recursively",
                       "Grn3D>quit"}}));
    EXPECT_EQ(result.exitCode, 1);
}

// A "call" without a name falls back to grn3d.dat, and "call ?" says what kind of parameter is
// expected. FullPath gets an empty name here to yield the directory with its trailing slash.
TEST(CommandFileTest, AMissingCommandFileIsReportedWithItsFullPath) {
    const ProgramResult result = Run3d({}, {}, "call nothere\ncall\ncall ?\nquit\n");
    EXPECT_TRUE(Contains(result.outLines, "Checking for Filename")) << result.out;
    EXPECT_TRUE(Contains(result.outLines, "*** Error opening file " + FullPath(result, "") + "nothere.dat"))
        << result.out;
    EXPECT_TRUE(Contains(result.outLines, "*** Error opening file " + FullPath(result, "") + "grn3d.dat"))
        << result.out;
}

// Both texts also leave the last line without a line end, so "title c" must run even when the file
// stops in the middle of a line. The blank line is echoed as the prompt and one space. A trailing
// "quit" argument shows up as "stop".
TEST(CommandFileTest, LineEndsDoNotChangeTheRun) {
    const std::string lf = "title a\n\ntitle b\ntitle c";
    const std::string crlf = "title a\r\n\r\ntitle b\r\ntitle c";
    const Lines expected = Concat(
        {Banner,
         {"Grn3D>call f.dat", "Grn3D>title a", "Grn3D> ", "Grn3D>title b", "Grn3D>title c", "Grn3D>stop"}});
    EXPECT_EQ(Run3d({"f.dat", "quit"}, {{"f.dat", lf}}).outLines, expected);
    EXPECT_EQ(Run3d({"f.dat", "quit"}, {{"f.dat", crlf}}).outLines, expected);
}

// Inside a line the character acts as a line end, so "title a" and "title b" become two commands.
// At the start of a line it ends the file, so "title e" is never read, but the command line
// carries on to "stop". In these literals the character after \x1a must not be a hexadecimal
// digit, or the compiler would take it into the escape.
TEST(CommandFileTest, CtrlZEndsALineOrTheFile) {
    const ProgramResult result =
        Run3d({"f.dat", "g.dat", "quit"},
              {{"f.dat", "title a\x1atitle b\ntitle c\n"}, {"g.dat", "title d\n\x1atitle e\n"}});
    EXPECT_EQ(result.outLines, Concat({Banner,
                                       {"Grn3D>call f.dat", "Grn3D>title a", "Grn3D>title b", "Grn3D>title c",
                                        "Grn3D>call g.dat", "Grn3D>title d", "Grn3D>stop"}}));
}

// The position of "quit" matters: after the files it adds a "stop" line, but before them it adds
// none, and the run ends with code 0 when its input is used up.
TEST(CommandFileTest, CommandLineFilesRunInOrder) {
    const std::map<std::string, std::string> files = {{"a.dat", "title a\n"}, {"b.dat", "title b\n"}};
    EXPECT_EQ(
        Run3d({"a.dat", "b.dat", "quit"}, files).outLines,
        Concat({Banner,
                {"Grn3D>call a.dat", "Grn3D>title a", "Grn3D>call b.dat", "Grn3D>title b", "Grn3D>stop"}}));
    const ProgramResult leadingQuit = Run3d({"quit", "a.dat"}, files);
    EXPECT_EQ(leadingQuit.outLines, Concat({Banner, {"Grn3D>call a.dat", "Grn3D>title a"}}));
    EXPECT_EQ(leadingQuit.exitCode, 0);
}

// The console input is shared out in order: "title typed" and "continue" are read during the
// pause, and "quit" only after a.dat has run to its end.
TEST(CommandFileTest, PauseInsideAFileReadsTheConsoleUntilContinue) {
    const ProgramResult result =
        Run3d({"a.dat"}, {{"a.dat", "title one\npause\ntitle two\n"}}, "title typed\ncontinue\nquit\n");
    EXPECT_EQ(result.outLines, Concat({Banner,
                                       {"Grn3D>call a.dat", "Grn3D>title one", "Grn3D>pause",
                                        "Type 'continue' to resume processing", "Grn3D>title typed",
                                        "Grn3D>continue", "Grn3D>title two", "Grn3D>quit"}}));
    EXPECT_EQ(result.exitCode, 0);
}

// The third of ten lines in b.dat is wrong, so b4 to b10 are dropped, and so is "title a", which
// follows the call in a.dat. Reading resumes at the console line after "call a".
TEST(CommandFileTest, AnErrorDropsTheRestOfTheFileAndItsCaller) {
    std::string lines;
    // The conditional is evaluated before the +=, so each pass appends one whole line: "xyz" for
    // 3, "title b1" for 1.
    for (int i = 1; i <= 10; ++i)
        lines += i == 3 ? "xyz\n" : "title b" + std::to_string(i) + "\n";
    const ProgramResult result =
        Run3d({}, {{"a.dat", "call b\ntitle a\n"}, {"b.dat", lines}}, "call a\ntitle console\nquit\n");
    EXPECT_EQ(result.outLines,
              Concat({Banner,
                      {"Grn3D>call a", "Grn3D>call b", "Grn3D>title b1", "Grn3D>title b2", "Grn3D>xyz",
                       "*** Bad command (xyz)", "Grn3D>title console", "Grn3D>quit"}}));
}

// A second definition replaces the first without a message, so "m1 x" runs as "title x". "macro s
// s" is accepted and fails only when used. "macro m1" without a text removes the macro, after
// which "m1" is an unknown command. Errors in console input leave the following lines in place.
TEST(CommandFileTest, MacroErrorsAndRedefinition) {
    const ProgramResult result =
        Run3d({}, {}, "macro m1 xyz\nmacro m1 title\nm1 x\n#m2\nmacro s s\ns\nmacro m1\nm1\nquit\n");
    EXPECT_EQ(result.outLines,
              Concat({Banner,
                      {"Grn3D>macro m1 xyz", "Grn3D>macro m1 title", "Grn3D>m1 x", "Grn3D>#m2",
                       "*** Macro m2 not found", "Grn3D>macro s s", "Grn3D>s", "*** Macro recursion error",
                       "Grn3D>macro m1", "Grn3D>m1", "*** Bad command (m1)", "Grn3D>quit"}}))
        << result.out;
}

// Gives each test an empty home folder of its own and keeps TAVRIN from leaking in from the
// caller's environment or out to later tests.
class StartupFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string and not
        // a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "tvr_home_XXXXXX").string();
        home = mkdtemp(pattern.data());
        unsetenv("TAVRIN");
    }
    // The variable belongs to the whole test process, so it is cleared along with the folder it
    // names.
    void TearDown() override {
        unsetenv("TAVRIN");
        std::filesystem::remove_all(home);
    }
    // Holds the start-up files of the home folder; those of the working folder go through the
    // run's file map.
    std::filesystem::path home;
};

// Only the local title appears, so the home file is not run in addition to it. The second Banner
// comes from "new", and the start-up file runs again after it.
TEST_F(StartupFileTest, RunsFromTheWorkingDirectoryFirstAndAgainAfterNew) {
    std::ofstream(home / "grn3d.INI") << "title home\n";
    setenv("TAVRIN", home.c_str(), 1);
    const ProgramResult result = Run3d({}, {{"grn3d.INI", "title local\n"}}, "new\nquit\n");
    EXPECT_EQ(
        result.outLines,
        Concat({Banner, {"Grn3D>title local", "Grn3D>new"}, Banner, {"Grn3D>title local", "Grn3D>quit"}}));
}

// The start-up file runs before the files named on the command line.
TEST_F(StartupFileTest, RunsFromTheHomeDirectory) {
    std::ofstream(home / "grn3d.INI") << "title home\n";
    setenv("TAVRIN", home.c_str(), 1);
    const ProgramResult result = Run3d({"a.dat", "quit"}, {{"a.dat", "title a\n"}});
    EXPECT_EQ(result.outLines,
              Concat({Banner, {"Grn3D>title home", "Grn3D>call a.dat", "Grn3D>title a", "Grn3D>stop"}}));
}

// A start-up file its user cannot read stopped the program with "Fatal Error" and exit code 1 before
// the command file named on the command line ran. It gets the error line of a failed "call" instead,
// and the named file runs (in both programs).
TEST_F(StartupFileTest, OneThatCannotBeReadIsAnErrorLineAndTheNamedFilesStillRun) {
    struct Case {
        const char *program;
        const char *startup;
        const char *prompt;
    };
    const Case cases[] = {{GRN3D_PATH, "grn3d.ini", "Grn3D>"}, {GRN2D_PATH, "grn2d.ini", "Grn2D>"}};
    setenv("TAVRIN", home.c_str(), 1);
    for (const Case &c : cases) {
        const std::filesystem::path startup = home / c.startup;
        std::ofstream(startup) << "title start-up\n";
        // With no permission bits even the owner cannot open the file.
        std::filesystem::permissions(startup, std::filesystem::perms::none);
        ProgramRun run{
            .program = c.program, .arguments = {"a.dat", "quit"}, .files = {{"a.dat", "title a\n"}}};
        // Root reads every file: it runs without the capabilities that let it.
        if (geteuid() == 0) {
            // setpriv takes its own options first, then the program and the program's arguments,
            // so these three go in front of "a.dat". The capabilities must leave the bounding set
            // too, since root would otherwise regain them when the program is executed.
            run.arguments.insert(run.arguments.begin(),
                                 {"--inh-caps=-dac_override,-dac_read_search",
                                  "--bounding-set=-dac_override,-dac_read_search", c.program});
            run.program = "/usr/bin/setpriv";
        }
        const ProgramResult result = RunProgram(run);
        const std::string prompt = c.prompt;
        // The error line precedes the Banner because the start-up file is opened before the first
        // clearing message is printed.
        EXPECT_EQ(result.outLines, Concat({{"*** Error opening file " + startup.string()},
                                           Banner,
                                           {prompt + "call a.dat", prompt + "title a", prompt + "stop"}}))
            << result.out << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.exitCode, 1);
    }
}

// The start-up file's name is found whatever its letter case, in the working folder first and then
// in the home folder; of several spellings one is read: the exact name, else the first in sorted
// order.
TEST_F(StartupFileTest, IsFoundWhateverTheLetterCase) {
    // The two lists name the files to create in each folder, and the last field is the title that
    // the chosen file sets. A name ending in a slash asks for a directory.
    struct Case {
        const char *program;
        std::vector<std::string> local;
        std::vector<std::string> home;
        std::string read;
    };
    // The exact name is "grn3d.INI". In the fourth case it wins although "GRN3D.INI" sorts before
    // it; in the fifth it is absent, and "GRN3D.INI" comes first because capitals sort before
    // small letters. In the sixth a directory with a fitting name is passed over, and the home
    // file is read. The last shows that the 2D program ignores the 3D name.
    const Case cases[] = {
        {GRN3D_PATH, {"grn3d.ini"}, {}, "local grn3d.ini"},
        {GRN3D_PATH, {"GRN3D.INI"}, {"grn3d.INI"}, "local GRN3D.INI"},
        {GRN3D_PATH, {}, {"Grn3d.Ini"}, "home Grn3d.Ini"},
        {GRN3D_PATH, {"grn3d.ini", "grn3d.INI", "GRN3D.INI"}, {}, "local grn3d.INI"},
        {GRN3D_PATH, {"grn3d.ini", "Grn3D.ini", "GRN3D.INI"}, {}, "local GRN3D.INI"},
        {GRN3D_PATH, {"grn3d.ini/", "grn3d.dat"}, {"GRN3D.ini"}, "home GRN3D.ini"},
        {GRN2D_PATH, {"GRN2D.ini", "grn3d.INI"}, {}, "local GRN2D.ini"},
    };
    setenv("TAVRIN", home.c_str(), 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.read);
        // Files of the previous case would otherwise still be found. The path stays the same, so
        // TAVRIN remains valid.
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        for (const std::string &name : c.home)
            std::ofstream(home / name) << "title home " << name << "\n";
        std::map<std::string, std::string> files;
        // A directory is made by placing a file inside it: "grn3d.ini/" becomes "grn3d.ini/keep".
        for (const std::string &name : c.local)
            files[name.back() == '/' ? name + "keep" : name] = "title local " + name + "\n";
        const ProgramResult result = RunProgram({.program = c.program, .input = "quit\n", .files = files});
        // One side is a std::string so that the texts are compared and not the pointers.
        const std::string prompt = c.program == std::string(GRN3D_PATH) ? "Grn3D>" : "Grn2D>";
        EXPECT_EQ(result.outLines, Concat({Banner, {prompt + "title " + c.read, prompt + "quit"}}))
            << result.out;
    }
}

// The batch-control scenario with the model: ball 3 is never made ("return" ends b.dat), and the
// velocity table is never printed (the error drops the rest of a.dat).
TEST(CommandFileTest, BallsMadeThroughAMacroAcrossNestedFiles) {
    // Words after a macro name follow its text, so "mb id 1 x 0 y 0 z 0" runs as "ball radius 1
    // density 1000 id 1 x 0 y 0 z 0". The table is printed after b.dat has returned, so it lists
    // balls 1 and 2.
    const ProgramResult result = Run3d(
        {"a.dat", "quit"}, {{"a.dat", "macro mb ball radius 1 density 1000\nmb id 1 x 0 y 0 z 0\ncall b\n"
                                      "print balls position\nxyz\nprint balls velocity\n"},
                            {"b.dat", "mb id 2 x 5 y 0 z 0\nreturn\nmb id 3 x 9 y 0 z 0\n"}});
    EXPECT_EQ(
        result.outLines,
        Concat(
            {Banner,
             {"Grn3D>call a.dat", "Grn3D>macro mb ball radius 1 density 1000", "Grn3D>mb id 1 x 0 y 0 z 0",
              "Grn3D>call b", "Grn3D>mb id 2 x 5 y 0 z 0", "Grn3D>return", "Grn3D>print balls position",
              "Ball Positions ...", "    ID            X           Y           Z",
              "------  ----------- ----------- -----------", "     1 (  0.000e+00,  0.000e+00,  0.000e+00)",
              "     2 (  5.000e+00,  0.000e+00,  0.000e+00)", "Grn3D>xyz", "*** Bad command (xyz)"}}));
    EXPECT_EQ(result.exitCode, 1);
}
