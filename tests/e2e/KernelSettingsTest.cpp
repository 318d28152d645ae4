/*
 * Runs whole command scripts through the programs and checks the general commands for settings,
 * listings, command files, logs, memory, parallel runs and the working directory. A script goes in
 * as input, sometimes with files placed in the run's folder. The replies are then picked out of
 * the output by the echoed command, and files written by the run are read back from the same
 * folder. The commands of one script share one process, so settings carry over from line to line
 * and their order matters.
 */
#include "tests/e2e/BothPrograms.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Adds no "quit", unlike some scripts that bring their own: the run then ends with its input. The
// keys of files are names within the run's folder.
ProgramResult Run3d(const std::string &input, std::map<std::string, std::string> files = {}) {
    return RunProgram({.program = GRN3D_PATH, .input = input, .files = std::move(files)});
}

// The first lines of the answer to a command.
Lines FirstLines(const Lines &lines, const std::string &command, std::size_t count) {
    Lines answer = Answer(lines, command);
    // Only shortens. An answer with fewer lines keeps its length, so the comparison fails instead
    // of passing on blank lines added to fill it.
    answer.resize(std::min(answer.size(), count));
    return answer;
}

std::size_t CountOf(const Lines &lines, const std::string &line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

} // namespace

TEST(KernelSettingsTest, VersionLines) {
    const ProgramResult result = Run3d("print version\nprint version development\nprint version xyz\n");
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print version"), Lines{"GRN3D Version 3.10-258 "});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print version development"),
              (Lines{"GRN3D Version 3.10-258  -01_121-258-258-c0", ""}));
    // The unknown word is met only after the version line has been printed, so the reply holds
    // both the version and the error.
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print version xyz"),
              (Lines{"GRN3D Version 3.10-258 ", "*** Unrecognized parameter 2 (xyz)"}));
    const ProgramResult twoD = RunProgram({.program = GRN2D_PATH, .input = "print version\n"});
    EXPECT_TRUE(Contains(twoD.outLines, "GRN2D Version 3.10-258 ")) << twoD.out;
}

// One "set" line sets several keywords; the listing shows them in its order, the echo file's name
// with its default extension.
TEST(KernelSettingsTest, SettingsAndTheirListing) {
    const ProgramResult result = Run3d("title a job\nset pagination off pagelen 40\n"
                                       "set echo file name x\nset safe_conversion off warning off notice on\n"
                                       "set case on\nset case off\nprint information\n");
    // Only the first 13 lines are compared; the rest of the listing is left open. "Case
    // Sensitivity" shows the later of the two "set case" lines, and the log lines show values that
    // the script never set.
    EXPECT_EQ(FirstLines(result.outLines, "Grn3D>print information", 13),
              (Lines{"        Job Title : a job", "Global Pagination : Off", "      Page Length : 40",
                     "Case Sensitivity  : Off", "        Log File  : Off", "   Log File Name  : grn3d.log",
                     "             Echo : On", "        Echo File : Off", "   Echo File Name : x.dat",
                     "        Safe Mode : Off", " Warning Messages : Off", "  Notice Messages : On",
                     "           Gravity: (0.000e+00  ,0.000e+00  ,0.000e+00  )"}));
    EXPECT_EQ(result.exitCode, 0);
}

// The typed line is recorded as it is, the lines of a called file behind one ";" per level, so that
// replaying the echo file runs each "call" once.
// A page no longer than a listing's header: each page begins with the header and one row, where the
// header written at the top of a page began a page of its own without end until the stack ran out.
TEST(KernelSettingsTest, APageNoLongerThanTheHeaderPagesEveryRow) {
    for (const Program &program : BothPrograms)
        for (const char *length : {"1", "2", "0"}) {
            // The lengths 1 and 2 leave no room for rows below the header, and 0 covers a page
            // without any length. Each combination is a run of its own, so one that fails does not
            // hide the others.
            const ProgramResult result =
                program.Run(std::string(program.setUp) +
                            "ball id 1 x 0 y 0 rad 0.5\nball id 2 x 2 y 0 rad 0.5\nset pagelen " + length +
                            "\nprint balls position\nprint version\n");
            EXPECT_EQ(result.exitCode, 0) << program.prompt << length << "\n" << result.out;
            const Lines listing = Answer(result.outLines, program.Echo("print balls position"));
            // The prefix is the row of ball 1 with its number in a padded column. It must appear
            // exactly once, however often the header is repeated between the rows.
            EXPECT_EQ(std::count_if(listing.begin(), listing.end(),
                                    [](const std::string &line) { return line.rfind("     1 (", 0) == 0; }),
                      1)
                << result.out;
            // A reply to the next command shows that the listing came to an end and the program
            // went on reading.
            EXPECT_FALSE(Answer(result.outLines, program.Echo("print version")).empty());
        }
}

TEST(KernelSettingsTest, RecordingNestedCommandFiles) {
    const ProgramResult result =
        Run3d("set echo file name rec file on\ncall a\nset echo file off\nprint information\n",
              {{"a.dat", "title a1\ncall b\n"}, {"b.dat", "title b1\ncall c\n"}, {"c.dat", "title c1\n"}});
    // The line that turns recording on is missing, while the one that turns it off is the last
    // recorded. The typed "call a" has no mark, the lines of a.dat have one, those of b.dat two
    // and those of c.dat three. Replayed, only the unmarked "call a" runs, and it brings in the
    // nested files itself.
    EXPECT_EQ(result.FileText("rec.dat"),
              "call a\n;title a1\n;call b\n;;title b1\n;;call c\n;;;title c1\nset echo file off\n");
    EXPECT_TRUE(Contains(result.outLines, "        Echo File : Off"));
    EXPECT_TRUE(Contains(result.outLines, "   Echo File Name : rec.dat"));
}

// Closing and opening again without a mode appends: one file with two stretches, each with its
// header and footer (the second closed at the end of the run); the error, warning and notice lines
// stay out of the log.
TEST(KernelSettingsTest, LogStretchesAppendAndLeaveMessageLinesOut) {
    const ProgramResult result =
        Run3d("set log on\nprint version\nfoo\nprint mpi\nset log off\ntitle between\nset log on\n"
              "print version development\nquit\n");
    const Lines log = SplitLines(result.FileText("grn3d.log"));
    const std::string stars = "*****************************************";
    // Each of the two stretches has a row of stars above and below its header and its footer, so 2
    // x 4 = 8.
    EXPECT_EQ(CountOf(log, stars), 8u) << result.FileText("grn3d.log");
    EXPECT_EQ(
        log.size() > 5 ? Lines(log.begin() + 2, log.begin() + 6) : log,
        (Lines{"* Using GRN3D version 3.10-258 ", "* By: Tavrin", "*     Granulon development", stars}));
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string &l) { return l.rfind("* Log File Started ", 0) == 0; }),
              2);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string &l) { return l.rfind("* Log File Ended ", 0) == 0; }),
              2);
    for (const char *line : {"Grn3D>print version", "GRN3D Version 3.10-258 ", "Grn3D>foo",
                             "Grn3D>set log off", "GRN3D Version 3.10-258  -01_121-258-258-c0", "Grn3D>quit"})
        EXPECT_TRUE(Contains(log, line)) << line;
    // The title was typed while the log was off, between the two stretches.
    EXPECT_FALSE(Contains(log, "Grn3D>title between"));
    // The blank after the three marks is part of each prefix, so the rows of stars in the headers
    // and footers do not count as error lines.
    for (const std::string &line : log)
        EXPECT_TRUE(line.rfind("*** ", 0) != 0 && line.rfind("+++ ", 0) != 0 && line.rfind("--- ", 0) != 0)
            << line;
    // The screen must show one error, one warning and one notice; otherwise their absence from the
    // log would prove nothing.
    EXPECT_TRUE(Contains(result.outLines, "*** Bad command (foo)"));
    EXPECT_TRUE(Contains(result.outLines, "+++ MPI not activated"));
    EXPECT_TRUE(Contains(result.outLines, "--- Appended to previous file           "));
    EXPECT_EQ(log.back(), stars);
}

TEST(KernelSettingsTest, SaveSizeForecastMatchesTheSavedFile) {
    const ProgramResult result =
        Run3d("set random 5\ngenerate x 0 30 y 0 30 z 0 30 radius 0.5 0.5 id 1 3000 tries 100000\n"
              "print memory save\nsave m.sav\nprint memory\nprint memory used\nprint memory system\n");
    const auto bytes = std::filesystem::file_size(result.directory / "m.sav");
    // Checks that the file is big enough for the forecast in KBytes to mean something, and stops
    // the test if not.
    ASSERT_GT(bytes, 10u * 1024u);
    // The division drops the remainder, so the forecast must round down too: 20479 bytes count as
    // 19 KBytes, not 20. It is printed before the file is saved, so it cannot simply be read from
    // the file.
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print memory save"),
              (Lines{"Calculating file size... please wait", std::string(37, ' '),
                     "GRN3D save file will be " + std::to_string(bytes / 1024) + " KBytes"}));
    const Lines memory = Answer(result.outLines, "Grn3D>print memory");
    // Stops the test before memory[0] is read from an empty answer. The single line also shows
    // that Answer matches the whole echoed command, as "print memory save" came earlier with three
    // lines.
    ASSERT_EQ(memory.size(), 1u);
    EXPECT_TRUE(memory[0].ends_with(" KBytes being actively used by GRN3D")) << memory[0];
    // rfind from position 0 tests the start of the line, so this rejects "0 KBytes" but accepts a
    // number such as 10.
    EXPECT_NE(memory[0].rfind("0 ", 0), 0u) << "3000 balls take memory";
    const Lines used = Answer(result.outLines, "Grn3D>print memory used");
    ASSERT_EQ(used.size(), 3u);
    EXPECT_EQ(used[0], "Scanning system memory... please wait");
    EXPECT_TRUE(used[2].ends_with(" KBytes being actively used by GRN3D")) << used[2];
    const Lines system = Answer(result.outLines, "Grn3D>print memory system");
    ASSERT_EQ(system.size(), 3u);
    EXPECT_TRUE(system[2].ends_with(" KBytes reserved from system for use by GRN3D")) << system[2];
}

TEST(KernelSettingsTest, BadParametersAndUnavailableKeywords) {
    // The number in an error counts the words after the command: in "set mainwin size 1" the 1 is
    // parameter 3, so the missing height is parameter 4. An empty answer means that the command
    // must print nothing. Process counts are tried on both sides of the limits: 1 and 51 are
    // refused, 2 and 50 accepted. "parallel start" expects process ID -1, so it stands before the
    // line that sets process 2.
    const struct {
        std::string line;
        Lines answer;
    } cases[] = {
        {"print", {"*** Missing parameter 1"}},
        {"print foo", {"*** Unrecognized parameter 1 (foo)"}},
        {"set", {"*** Missing parameter 1"}},
        {"set pagination maybe", {"*** Bad conversion parameter 2 (maybe)"}},
        {"set pagelen 20 foo", {"*** Unrecognized parameter 3 (foo)"}},
        {"set mainwin", {"*** Missing parameter 2"}},
        {"set mainwin place 1 1", {"*** Unrecognized parameter 2 (place)"}},
        {"set mainwin size 1", {"*** Missing parameter 4"}},
        {"set memory", {"*** Missing parameter 2"}},
        {"set memory add 0", {"*** Bad conversion parameter 3 (0)"}},
        {"set memory size -2", {"*** Bad conversion parameter 3 (-2)"}},
        {"set echo file name", {"*** Missing parameter 4"}},
        {"set echo maybe", {"*** Bad conversion parameter 2 (maybe)"}},
        {"set logfile", {"*** Missing parameter 2"}},
        {"parallel", {"*** Missing parameter 1"}},
        {"parallel numprocess 1", {"*** Illegal number of processes specified"}},
        {"parallel numprocess 51", {"*** Illegal number of processes specified"}},
        {"parallel process -1", {"*** Illegal or unexpected process ID (-1)"}},
        {"parallel start", {"*** Illegal or unexpected process ID (-1)"}},
        {"parallel numprocess 2 numprocess 50", {}},
        {"parallel process 2 numprocess 4 master host end", {}},
        {"print mpi", {"+++ MPI not activated"}},
        {"set memory size 2 memory lock off", {}},
    };
    std::string input;
    for (const auto &c : cases)
        input += c.line + "\n";
    // The name of the log is accepted without a reply even though its folder does not exist. The
    // error comes only when "set log on" opens the file, by then with the extension added.
    const ProgramResult result = Run3d(input + "set logfile /nonexistent/x\nset log on\nprint information\n");
    // Replies are looked up by the text of the command, so each line in the table must be
    // different; a repeated one would be checked against the first reply.
    for (const auto &c : cases)
        EXPECT_EQ(Answer(result.outLines, "Grn3D>" + c.line), c.answer) << c.line;
    EXPECT_EQ(Answer(result.outLines, "Grn3D>set log on"),
              Lines{"*** Error opening file /nonexistent/x.log"});
    // After the failed opening the log stays off, but the name is kept.
    EXPECT_TRUE(Contains(result.outLines, "        Log File  : Off"));
    EXPECT_TRUE(Contains(result.outLines, "   Log File Name  : /nonexistent/x.log"));
}

// A directory that cannot be entered shows the system's message box and keeps the command file
// running; a good one becomes the place of the files written next.
TEST(KernelSettingsTest, WorkingDirectory) {
    // The empty file "sub/keep" is there to make the folder "sub" exist before the script changes
    // into it.
    const ProgramResult result =
        Run3d("call run\n", {{"run.dat", "set cwdir /nonexistent\ntitle after\nset cwdir sub\nset log on\n"},
                             {"sub/keep", ""}});
    EXPECT_TRUE(Contains(result.outLines, "Grn3D>title after")) << result.out;
    EXPECT_NE(result.err.find("Windows Error Line 223 File No such file or directory"), std::string::npos)
        << result.err;
    // The log's default name is relative, so it lands in the folder set last and not where the run
    // began.
    EXPECT_TRUE(std::filesystem::exists(result.directory / "sub" / "grn3d.log"));
    EXPECT_FALSE(std::filesystem::exists(result.directory / "grn3d.log"));
}

// The kernel's keywords follow those of the processors, in table order.
TEST(KernelSettingsTest, KeywordTablesInOrder) {
    const ProgramResult result = Run3d("set ?\nprint ?\nparallel ?\nset memory ?\nset mainwin ?\n");
    // Joins the lines of a help reply into one string with single blanks, leaving out the heading,
    // so that a whole keyword table can be compared at once.
    const auto help = [&](const std::string &line) {
        std::string words;
        for (const std::string &part : Answer(result.outLines, "Grn3D>" + line))
            if (part != "Checked against keywords...")
                words += (words.empty() ? "" : " ") + part;
        return words;
    };
    // Only the end of the list is compared, since other keywords come before these. The leading
    // blank makes sure that "pagination" is matched as a whole word. The last three lists are
    // compared in full.
    EXPECT_TRUE(
        help("set ?").ends_with(" pagination case_sensitivity log logfile safe_conversion echo pagelen "
                                "random memory warning notice mainwin cwdir"))
        << help("set ?");
    EXPECT_TRUE(help("print ?").ends_with(" macro memory information version mpi")) << help("print ?");
    EXPECT_EQ(help("parallel ?"), "process numprocess master start end");
    EXPECT_EQ(help("set memory ?"), "lock add size");
    EXPECT_EQ(help("set mainwin ?"), "position size");
}
