/*
 * Feeds command scripts to two builds of the program, GRN3D_PATH without a user class and
 * GRN3D_UWC_PATH with the counter class, and compares what each prints after an echoed command.
 * Save files travel between runs as text: one run writes a file, and a later run gets it through
 * the file map. The cases cover a build without the class, the class at work across new and
 * restore, and a save file that needs a class the build lacks.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

ProgramResult RunOn(const char *program, const std::string &input,
                    std::map<std::string, std::string> files = {}) {
    return RunProgram({.program = program, .input = input, .files = std::move(files)});
}

// Two touching balls with the counter installed: its functions run at events 4 (ball) and 6
// (contact).
const std::string CounterModel = "config cppuwc\nucode counter\nucode c\n"
                                 "ball id 1 r 1 d 1000\nball id 2 r 1 x 1.5 d 1000\nsave u.sav\n";

} // namespace

// The delivered program registers no user class.
TEST(UserCodeTest, WithoutUserClasses) {
    const ProgramResult result = RunOn(GRN3D_PATH, "ucode x\nucode\nconfig cppuwc\nucode x\n");
    // Answer gives the first match, so this is the refusal before the mode was switched on; the
    // second "ucode x" has the same echo and is looked for with Contains.
    EXPECT_EQ(Answer(result.outLines, "Grn3D>ucode x"), Lines{"*** C++ UWC mode not available"});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>ucode"), Lines{"*** Missing parameter 1"});
    EXPECT_TRUE(Contains(result.outLines, "*** Unrecognized parameter 1 (x)")) << result.out;
    const ProgramResult saved = RunOn(GRN3D_PATH, "ball r 1\nsave a.sav\n");
    const ProgramResult restored =
        RunOn(GRN3D_PATH, "restore a.sav\nprint balls\n", {{"a.sav", saved.FileText("a.sav")}});
    EXPECT_EQ(Answer(restored.outLines, "Grn3D>print balls").size(), 4u) << restored.out;
    EXPECT_EQ(restored.exitCode, 0) << restored.out;
}

// Installed once; its functions run beside the DURV callbacks; save -> new -> restore brings the
// object back with its entries and data, and the run goes on counting.
TEST(UserCodeTest, AnInstalledClassRunsAtItsEventsAndSurvivesARestore) {
    // Ball 2 at x 1.5 overlaps ball 1, as the radii add up to 2. After the restore, ball 3 at x 3
    // is 1.5 from ball 2 but 3 from ball 1, so just one contact is added and the counts go on to 2
    // and 3.
    const ProgramResult result = RunOn(
        GRN3D_UWC_PATH, CounterModel + "new\nball id 5 r 1 d 1000\nrestore u.sav\nball id 3 r 1 x 3 d 1000\n"
                                       "new\nucode counter\n");
    const Lines &out = result.outLines;
    EXPECT_EQ(Answer(out, "Grn3D>ucode counter"), Lines{"--- user-written cpp code [counter] installed"});
    EXPECT_EQ(Answer(out, "Grn3D>ucode c"), Lines{"+++ User counter class already in there"});
    EXPECT_EQ(Answer(out, "Grn3D>ball id 1 r 1 d 1000"), Lines{"counter: on_ball 1"});
    EXPECT_EQ(Answer(out, "Grn3D>ball id 2 r 1 x 1.5 d 1000"),
              (Lines{"counter: on_contact 1", "counter: on_ball 2"}));
    EXPECT_EQ(Answer(out, "Grn3D>ball id 5 r 1 d 1000"), Lines{}) << "\"new\" deletes the object";
    EXPECT_EQ(Answer(out, "Grn3D>ball id 3 r 1 x 3 d 1000"),
              (Lines{"counter: on_contact 2", "counter: on_ball 3"}));
    // One message is from the model and one from the last command after "new"; the restore prints
    // none.
    EXPECT_EQ(std::count(out.begin(), out.end(), "--- user-written cpp code [counter] installed"), 2);
    EXPECT_EQ(result.exitCode, 0) << result.out;
}

// The same save file fails in two ways: with the mode off the mode itself is missing, with it on
// the class is.
TEST(UserCodeTest, AProgramWithoutTheClassRefusesItsSaveFile) {
    const ProgramResult saved = RunOn(GRN3D_UWC_PATH, CounterModel);
    const std::map<std::string, std::string> files{{"u.sav", saved.FileText("u.sav")}};
    const ProgramResult modeOff = RunOn(GRN3D_PATH, "restore u.sav\n", files);
    EXPECT_TRUE(Contains(modeOff.outLines, "*** C++ UWC mode not available")) << modeOff.out;
    const ProgramResult modeOn = RunOn(GRN3D_PATH, "config cppuwc\nrestore u.sav\n", files);
    EXPECT_TRUE(Contains(modeOn.outLines, "*** Saved user-written cpp code does not exist")) << modeOn.out;
}
