/*
 * Checks a console that copies its stream output into a log file while the log is on. SetLogFile
 * names the file, OpenLog opens it and writes a header, and CloseLog writes a footer; giving a new
 * name while the log is on switches files at once. The tests compare the file's text in a scratch
 * directory with what the recording terminal was shown. They also cover existing files, failed
 * opens and writes, and destruction with the log on.
 */
#include "kernel/console/LogConsole.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "tests/kernel/RecordingTerminal.h"
#include "tests/kernel/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string Stars = "*****************************************";

// A closing line feed adds no empty last line, so a complete log of a six-line header and a
// three-line footer counts as 9.
std::vector<std::string> LinesOf(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The log's text with the time stamps and the program's identity cut from the header and footer.
std::string Stamped(const std::string &text) {
    std::string out;
    for (std::string line : LinesOf(text)) {
        // rfind from position 0 matches at the line's start alone, and the added blank means a
        // line already cut to its prefix is left as it is.
        for (const std::string prefix : {"* Log File Started", "* Log File Ended", "* Using"})
            if (line.rfind(prefix + " ", 0) == 0)
                line = prefix;
        out += line + "\n";
    }
    return out;
}

class LogConsoleTest : public ::testing::Test {
protected:
    String Name(const char *name) const { return String((dir / name).c_str()); }

    // The directory and the terminal are declared before the console so that they outlive it: its
    // destructor still writes the footer.
    ScratchDirectory dir;
    RecordingTerminal terminal;
    LogConsole console{&terminal};
};

} // namespace

TEST_F(LogConsoleTest, TheLogCopiesStreamOutputBetweenHeaderAndFooter) {
    EXPECT_TRUE(console.IsLogConsole());
    // Naming the file does not start the log, so "before" reaches the terminal alone.
    console.SetLogFile(Name("run"), 0, false);
    console << "before\n";
    console.flush();
    console.OpenLog(false, 0);
    EXPECT_TRUE(console.LogOn());
    console << "line one\n";
    console.flush();
    // Error, warning and notice lines go to the terminal with their marks but do not appear in the
    // log.
    console.WriteErrorLine("an error");
    console.WriteWarningLine("a warning");
    console.WriteNoticeLine("a notice");
    console.CloseLog();
    console << "after\n";
    console.flush();
    const std::string log = dir.Read("run");
    EXPECT_EQ(Stamped(log), Stars +
                                "\n* Log File Started\n* Using\n* By: Tavrin\n"
                                "*     Granulon development\n" +
                                Stars + "\nline one\n" + Stars + "\n* Log File Ended\n" + Stars + "\n")
        << log;
    EXPECT_EQ(LinesOf(log)[1].size(), std::string("* Log File Started ").size() + 24)
        << "a 24-character time";
    EXPECT_EQ(terminal.output, "before\nline one\n*** an error\n+++ a warning\n--- a notice\nafter\n");
}

TEST_F(LogConsoleTest, ReopeningAppendsAndANewNameStartsAFreshStretch) {
    console.SetLogFile(Name("a.log"), 0, false);
    console.OpenLog(false, 0);
    console.CloseLog();
    console.OpenLog(false, 0); // no mode: appended, since it was opened before
    // The log is on, so this call ends a.log with a footer and opens b.log without another
    // OpenLog.
    console.SetLogFile(Name("b.log"), 0, false);
    EXPECT_TRUE(console.LogOn());
    console.CloseLog();
    // Two stretches of 9 lines in a.log, and one in b.log.
    EXPECT_EQ(LinesOf(dir.Read("a.log")).size(), 18u) << dir.Read("a.log");
    EXPECT_EQ(LinesOf(dir.Read("b.log")).size(), 9u) << dir.Read("b.log");
    EXPECT_NE(terminal.output.find("Appended to previous file"), std::string::npos);
}

// An existing file: from a command file it is appended to; a mode given with the name decides the
// first opening; at the prompt cancel leaves the log closed.
TEST_F(LogConsoleTest, ExistingFiles) {
    dir.Write("old.log", "old\n");
    console.SetLogFile(Name("old.log"), 0, false);
    console.OpenLog(false, 0);
    console.CloseLog();
    // The header follows the old text directly, with nothing lost or put between.
    EXPECT_EQ(dir.Read("old.log").rfind("old\n" + Stars, 0), 0u);
    EXPECT_NE(terminal.output.find("+++ File already exists!\n\r--- Appended to previous file"),
              std::string::npos);

    terminal.output.clear();
    console.SetLogFile(Name("old.log"), File::ModeTruncate, false);
    console.OpenLog(false, 0);
    console.CloseLog();
    // The file now begins with the stars, so the old text is gone.
    EXPECT_EQ(dir.Read("old.log").rfind(Stars, 0), 0u);
    EXPECT_NE(terminal.output.find("--- Previous file has been erased"), std::string::npos);

    console.SetLogFile(Name("old.log"), 0, true);
    terminal.fileAnswer = 0;
    EXPECT_THROW(console.OpenLog(true, 0), ESCInterrupt);
    EXPECT_FALSE(console.LogOn());
    EXPECT_EQ(terminal.askedNoAppend, false);

    // A new name that cannot be opened: the old log gets its footer and logging stops.
    console.SetLogFile(Name("good.log"), 0, false);
    console.OpenLog(false, 0);
    // With the log on, the new file is opened inside SetLogFile, so the failure is raised here and
    // not at the next OpenLog.
    EXPECT_THROW(console.SetLogFile(String("/nonexistent/x.log"), 0, false), File::OpenExcept);
    EXPECT_STREQ(LastErrorText(), "Error opening file /nonexistent/x.log");
    EXPECT_FALSE(console.LogOn());
    EXPECT_EQ(LinesOf(dir.Read("good.log")).size(), 9u);
    // The failed name is kept, so opening again fails the same way.
    EXPECT_THROW(console.OpenLog(false, 0), File::OpenExcept);
    EXPECT_FALSE(console.LogOn());
}

TEST_F(LogConsoleTest, DestroyingTheConsoleClosesTheLog) {
    {
        LogConsole other(&terminal);
        other.SetLogFile(Name("end.log"), 0, false);
        other.OpenLog(false, 0);
    }
    const std::vector<std::string> lines = LinesOf(dir.Read("end.log"));
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[7].rfind("* Log File Ended ", 0), 0u);
}

// A log that cannot be written stops; the console's output goes on.
TEST_F(LogConsoleTest, AFullDeviceStopsTheLog) {
    // On Linux this device can be opened but fails writes as if the disk were full, so the
    // header's write raises the error.
    console.SetLogFile(String("/dev/full"), 0, false);
    EXPECT_THROW(console.OpenLog(false, 0), File::WriteExcept);
    EXPECT_FALSE(console.LogOn());
    console << "still shown\n";
    console.flush();
    // The log's failure must not leave the stream in a failed state, or later output would be
    // dropped.
    EXPECT_TRUE(console.good());
    EXPECT_NE(terminal.output.find("still shown\n"), std::string::npos);
    EXPECT_NO_THROW(console.CloseLog());
}
