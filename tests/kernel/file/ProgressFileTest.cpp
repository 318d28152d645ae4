/*
 * Moves data through a file that reports its progress to a console, and checks when reports are
 * made and what they show. The total must be set before the transfer, since the percentages are
 * worked out from it.
 */
#include "kernel/file/ProgressFile.h"
#include "kernel/console/Console.h"
#include "tests/kernel/RecordingTerminal.h"

#include <gtest/gtest.h>

TEST(ProgressFile, UpdatesAtMostOncePerStepAndOnlyOnAChangedPercent) {
    RecordingTerminal terminal;
    Console console(&terminal);
    ProgressFile file(&console);
    file.SetMode(File::ModeTemporary);
    file.OpenOrThrow();
    file.SetTotal(10240);
    file.Update(ProgressFile::StartKind, "Saving file... please wait ");
    char piece[100] = {};
    std::vector<std::uint32_t> shownAt;
    for (int i = 1; i <= 103; ++i) {
        size_t before = terminal.progress.size();
        file.Write(piece, sizeof piece);
        // A new entry in the terminal's record means this write caused a report, so the byte count
        // is noted.
        if (terminal.progress.size() != before)
            shownAt.push_back(file.Transferred());
    }
    file.Update(ProgressFile::EndKind);

    ASSERT_GE(shownAt.size(), 2u);
    // Reports need more than 1024 bytes since the last one. The eleventh write is the first to
    // pass that, and 1100 of 10240 bytes gives 10 percent.
    EXPECT_EQ(shownAt[0], 1100u);
    for (size_t i = 1; i < shownAt.size(); ++i)
        EXPECT_GT(shownAt[i] - shownAt[i - 1], 1024u);
    EXPECT_EQ(terminal.progress.front().kind, ProgressFile::StartKind);
    EXPECT_EQ(terminal.progress[1].percent, 10);
    EXPECT_EQ(terminal.progress.back().kind, ProgressFile::EndKind);
    EXPECT_EQ(terminal.output.substr(0, 33), "Saving file... please wait (  0%)");
    // Six backspaces cover the six characters of "(  0%)".
    EXPECT_NE(terminal.output.find("\b\b\b\b\b\b( 10%)"), std::string::npos);
}

TEST(ProgressFile, CountsReadsAndCapsThePercent) {
    RecordingTerminal terminal;
    Console console(&terminal);
    ProgressFile file(&console);
    file.SetMode(File::ModeTemporary);
    file.OpenOrThrow();
    char block[3000] = {};
    file.Write(block, sizeof block);
    file.Seek(0);
    // Drops reports made by the write, so that only the read is counted.
    terminal.progress.clear();
    file.SetTotal(1000);
    file.Read(block, 2000);
    ASSERT_EQ(terminal.progress.size(), 1u);
    EXPECT_EQ(terminal.progress[0].percent, 100);
}
