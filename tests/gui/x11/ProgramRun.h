#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

// A program started on the test's X display, with its own user store, in a folder and with
// arguments, its standard output and error kept.
class ProgramRun {
public:
    ProgramRun(const char *program, const std::filesystem::path &config, const std::filesystem::path &folder,
               const std::string &argument);
    ~ProgramRun();
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    // The exit code once the program ended (-1 when it did not end in the time); the output is kept.
    int Finish(int seconds = 60);
    // Clicks at the screen point while the program is stopped, so that the press and the release
    // reach it together, as a quick click or any click while it is busy does.
    void QuickClickAt(int x, int y);
    std::string output;

private:
    pid_t pid_ = -1;
    int output_ = -1;
    bool waited_ = false;
};

struct Grn3dRun : ProgramRun {
    explicit Grn3dRun(const std::filesystem::path &config, const std::filesystem::path &folder = {},
                      const std::string &argument = {})
        : ProgramRun(GRN3D_PATH, config, folder, argument) {}
};

struct Grn2dRun : ProgramRun {
    explicit Grn2dRun(const std::filesystem::path &config, const std::filesystem::path &folder = {},
                      const std::string &argument = {})
        : ProgramRun(GRN2D_PATH, config, folder, argument) {}
};

// The standard output of the shell command, bytes as they come.
std::string Shell(const std::string &command);

// Gives the keyboard focus to the visible window whose name matches the pattern, once it is there;
// fails when no such window appears within 30 seconds (keys typed next would reach another window).
[[nodiscard]] testing::AssertionResult FocusWindow(const std::string &namePattern);

// x, y, width and height on the screen of the visible window whose name matches the pattern, once it
// is there; empty when none appears within 30 seconds.
std::vector<int> WindowGeometry(const std::string &namePattern);

// How often the part occurs in the text.
std::size_t Count(const std::string &text, const std::string &part);

// Types the lines, each ended by Return, into the window that has the keyboard focus.
void TypeLines(const std::string &lines);

// Clicks the first button at the screen point and waits for the focus to follow the click, so
// that the keys typed next reach the window under the point (a loaded machine handles the click
// after keys sent at once).
void ClickAt(int x, int y);
