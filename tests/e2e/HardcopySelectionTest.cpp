#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

// The screen's window device answers "set mode" in every run; the hardcopy choice and the output
// file show in the settings listing.
TEST(HardcopySelectionTest, SetModeSetPlotAndSetOutput) {
    const ProgramResult result = RunProgram(
        {.program = GRN3D_PATH,
         .input = "set mode fast 3\nset plot\nset plot zz\nset output figure\nset output figure.ps append\n"
                  "print information\n"});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>set mode fast 3"),
              Lines{"+++ SET MODE ignored in Windows version"});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>set plot"), Lines{"*** Missing parameter 2"});
    // A word no device knows goes to the current device, the default one (the printer) until a device
    // is chosen.
    EXPECT_EQ(Answer(result.outLines, "Grn3D>set plot zz"),
              (Lines{"--- Hardcopy device set to Windows Printer", "*** Unrecognized parameter 2 (zz)"}));
    EXPECT_EQ(Answer(result.outLines, "Grn3D>set output figure"),
              Lines{"--- Hardcopy output directed to figure"});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>set output figure.ps append"),
              Lines{"--- Hardcopy output directed to figure.ps"});
    const Lines listing = Answer(result.outLines, "Grn3D>print information");
    ASSERT_GE(listing.size(), 2u);
    EXPECT_EQ(Lines(listing.end() - 2, listing.end()),
              (Lines{"Hardcopy Selection: Windows Printer", "   Hardcopy Output: figure.ps"}));
}
