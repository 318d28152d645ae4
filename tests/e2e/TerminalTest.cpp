#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>
#include <string>

// Runs grn3d with a terminal as standard input: the prompt is shown and keys are read.
namespace {

ProgramResult Typed(std::vector<TerminalStep> steps) {
    return RunProgram({.program = GRN3D_PATH, .terminal = std::move(steps)});
}

const std::string Banner = "--- ***************************************************\n"
                           "--- * All model specific information has been cleared *\n"
                           "--- ***************************************************\n";

} // namespace

TEST(TerminalTest, PauseKeyWaitsForAKeyAndWipesItsPrompt) {
    const ProgramResult result =
        Typed({{"Grn3D>", "pause key\n"}, {"(ESC to abort) ", "x"}, {"Grn3D>", "quit\n"}});
    EXPECT_EQ(result.out, Banner + "Grn3D>Grn3D>pause key\nPress Any Key To Continue--- (ESC to abort) \r" +
                              std::string(38, ' ') + "\rGrn3D>Grn3D>quit\n");
    EXPECT_EQ(result.exitCode, 0);
}

TEST(TerminalTest, EscAtPauseKeyIsSilent) {
    const ProgramResult result =
        Typed({{"Grn3D>", "pause key\n"}, {"(ESC to abort) ", "\x1b"}, {"Grn3D>", "quit\n"}});
    EXPECT_EQ(result.out, Banner + "Grn3D>Grn3D>pause key\nPress Any Key To Continue--- (ESC to abort) "
                                   "Grn3D>Grn3D>quit\n");
    EXPECT_EQ(result.exitCode, 0);
}

TEST(TerminalTest, EscDuringATimedPauseIsSilentAndSpaceEndsIt) {
    const ProgramResult result = Typed({{"Grn3D>", "pause 30\n"},
                                        {"pause 30\n", " "},
                                        {"Grn3D>", "pause 30\n"},
                                        {"pause 30\n", "\x1b"},
                                        {"Grn3D>", "stop\n"}});
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.out, Banner + "Grn3D>Grn3D>pause 30\nGrn3D>Grn3D>pause 30\nGrn3D>Grn3D>stop\n");
    EXPECT_EQ(result.exitCode, 0);
}

TEST(TerminalTest, HangUpEndsTheProgram) {
    const ProgramResult result = Typed({{"Grn3D>", "xyz\n"}});
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.out, Banner + "Grn3D>Grn3D>xyz\n*** Bad command (xyz)\nGrn3D>");
    EXPECT_EQ(result.exitCode, 1);
}
