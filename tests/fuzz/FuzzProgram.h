#pragma once

#include <string>

// The program a harness drives (grn3d; grn2d when built with GRN_FUZZ_PLANE): assembled once, working in a temporary folder of its own that is
// emptied before every input, so that the commands that write or read files touch nothing else.
// Standard input must be empty (/dev/null): the console's own source then ends at once.

// Empties the working folder; the first call assembles the program.
void FreshFolder();

// Runs the text (BoundedCounts) as command input, on a fresh model unless `fresh` is false. An error
// gives its line and ends the text, as it ends a command file; nothing may crash, hang or end the
// process. Every run has a budget of key tests: past it ESC is pressed, which stops a cycle, a solve
// or a redraw within about a hundred steps.
void RunCommands(const std::string &text, bool fresh = true);

// True when the first word of the line could name a command that ends the program, waits for a
// key or reaches outside (a shell command, a parallel run): a harness leaves such lines out.
bool EndsOrLeavesTheProgram(const std::string &line);

// Writes a file into the working folder.
void WriteFile(const std::string &name, const std::string &bytes);

// True when some line of the text EndsOrLeavesTheProgram, or the text holds a DURV loop, which no
// key stops.
bool UnfitForAHarness(const std::string &text);

// The text with the integers of every generation line (a line whose first word could abbreviate
// "generate") capped at 2,000: its ids and tries then bound the work of the line.
std::string BoundedCounts(const std::string &text);
