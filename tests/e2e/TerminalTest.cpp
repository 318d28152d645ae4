/*
 * Plays a user at a terminal and compares what grn3d writes, character by character, carriage
 * returns included. Each step gives a text to wait for and the keys to send once it has appeared,
 * so a key reaches the pause or page prompt it is meant for. The expected text shows the prompt
 * twice for a typed command: once as the prompt itself and once in the echoed line.
 */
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

// Unlike the x above, ESC leaves the pause prompt standing, without the carriage returns and
// blanks, and no error line follows.
TEST(TerminalTest, EscAtPauseKeyIsSilent) {
    const ProgramResult result =
        Typed({{"Grn3D>", "pause key\n"}, {"(ESC to abort) ", "\x1b"}, {"Grn3D>", "quit\n"}});
    EXPECT_EQ(result.out, Banner + "Grn3D>Grn3D>pause key\nPress Any Key To Continue--- (ESC to abort) "
                                   "Grn3D>Grn3D>quit\n");
    EXPECT_EQ(result.exitCode, 0);
}

// The keys are sent after the echo of the pause command, so they arrive while the 30 seconds run.
// Both pauses leave the same output, whichever key ended them.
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

// The steps run out without a quit: the program shows one more prompt, finds its terminal gone and
// ends with 1, where quit and stop give 0.
TEST(TerminalTest, HangUpEndsTheProgram) {
    const ProgramResult result = Typed({{"Grn3D>", "xyz\n"}});
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.out, Banner + "Grn3D>Grn3D>xyz\n*** Bad command (xyz)\nGrn3D>");
    EXPECT_EQ(result.exitCode, 1);
}

// ESC at the page prompt of a long listing ends the listing there with its error line, and the
// next typed command runs.
TEST(TerminalTest, EscAtThePagePromptHaltsTheListingAndTheNextCommandRuns) {
    struct Case {
        const char *program;
        const char *prompt;
        // Sixty balls make a listing longer than one page, without which the page prompt would not
        // appear.
        const char *generate;
        const char *version;
    };
    const Case cases[] = {
        {GRN3D_PATH, "Grn3D>", "generate id 1 60 rad 0.1 0.1 x 0 10 y 0 10 z 0 10\n",
         "GRN3D Version 3.10-258 \n"},
        {GRN2D_PATH, "Grn2D>", "generate id 1 60 rad 0.1 0.1 x 0 10 y 0 10\n", "GRN2D Version 3.10-258 \n"},
    };
    const std::string pagePrompt = " --- Press Any Key to Continue (ESC to Exit) ---\r";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        const ProgramResult result = RunProgram({.program = c.program,
                                                 .terminal = {{c.prompt, c.generate},
                                                              {c.prompt, "print balls\n"},
                                                              {pagePrompt, "\x1b"},
                                                              {c.prompt, "print version\n"},
                                                              {c.prompt, "quit\n"}}});
        EXPECT_FALSE(result.timedOut);
        const std::size_t at = result.out.find(pagePrompt);
        // With npos the offset below would wrap round to a small number and compare the wrong
        // text.
        ASSERT_NE(at, std::string::npos) << result.out;
        // The page prompt is 48 characters long before its carriage return, so 48 blanks wipe it
        // exactly. The rows before it are not compared.
        EXPECT_EQ(result.out.substr(at + pagePrompt.size()),
                  std::string(48, ' ') + "\r*** ESC key pressed to halt\n" + c.prompt + c.prompt +
                      "print version\n" + c.version + c.prompt + c.prompt + "quit\n");
        EXPECT_EQ(result.exitCode, 0);
    }
}
