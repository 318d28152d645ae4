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

namespace {

const char *const BallView = "ball id 1 x 0 y 0 z 0 rad 1\nplot create 1\nplot add ball\n";

} // namespace

// A file name the program chose itself follows the device: each picture goes into a file of its own
// format, a video too, and none is erased or appended to by another device.
TEST(HardcopySelectionTest, TheProgramsOwnFileNameFollowsTheDevice) {
    const ProgramResult result =
        RunProgram({.program = GRN3D_PATH,
                    .input = std::string(BallView) +
                             "set plot emf\nplot hardcopy\nset plot bmp\nplot hardcopy\n"
                             "set plot postscript\nplot hardcopy\nset plot emf\nplot hardcopy\n"
                             "set plot avi size 64 48\nmovie avi_open\nmovie snap\nmovie avi_close\n"});
    EXPECT_EQ(AnswerAt(result.outLines, "Grn3D>plot hardcopy", 0),
              Lines{"--- Creating Windows Enhanced Metafile grn3d.emf"});
    EXPECT_EQ(AnswerAt(result.outLines, "Grn3D>plot hardcopy", 1),
              Lines{"--- Creating Windows BMP bitmap on file grn3d.bmp"});
    EXPECT_EQ(AnswerAt(result.outLines, "Grn3D>plot hardcopy", 2),
              Lines{"--- Grayscale PostScript output sent to file grn3d.ps"});
    EXPECT_EQ(AnswerAt(result.outLines, "Grn3D>plot hardcopy", 3),
              (Lines{"+++ File already exists!", "", "--- Previous file has been erased       ",
                     "--- Creating Windows Enhanced Metafile grn3d.emf"}));
    EXPECT_EQ(Answer(result.outLines, "Grn3D>movie avi_open"), Lines{"--- Opening file grn3d.avi"});
    EXPECT_EQ(result.FileText("grn3d.avi").substr(0, 4), "RIFF");
    EXPECT_EQ(result.FileText("grn3d.emf").substr(40, 4), " EMF");
    EXPECT_EQ(result.FileText("grn3d.bmp").substr(0, 2), "BM");
    const std::string postScript = result.FileText("grn3d.ps");
    EXPECT_EQ(postScript.substr(0, 4), "%!PS");
    EXPECT_EQ(postScript.find("%!PS", 1), std::string::npos) << "one picture";
}

// A name the user set is kept whatever device comes next, but PostScript pages are appended to a
// PostScript file only: a bitmap in the file is overwritten, a PostScript picture gets the next one.
TEST(HardcopySelectionTest, TheUsersFileNameStaysAndPostScriptAppendsOnlyToPostScript) {
    const ProgramResult result = RunProgram(
        {.program = GRN3D_PATH,
         .input = std::string(BallView) + "set plot bmp\nset output pic\nplot hardcopy\nset plot postscript\n"
                                          "plot hardcopy\nplot hardcopy\nprint information\n"});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>set output pic"),
              Lines{"--- Hardcopy output directed to pic.bmp"});
    EXPECT_EQ(AnswerAt(result.outLines, "Grn3D>plot hardcopy", 1),
              (Lines{"+++ File already exists!", "", "--- Previous file has been erased       ",
                     "--- Grayscale PostScript output sent to file pic.bmp"}));
    EXPECT_EQ(AnswerAt(result.outLines, "Grn3D>plot hardcopy", 2),
              (Lines{"+++ File already exists!", "", "--- Appended to previous file           ",
                     "--- Grayscale PostScript output appended to file pic.bmp"}));
    const std::string postScript = result.FileText("pic.bmp");
    EXPECT_EQ(postScript.substr(0, 4), "%!PS");
    EXPECT_NE(postScript.find("%!PS", 1), std::string::npos) << "two pictures";
    const Lines listing = Answer(result.outLines, "Grn3D>print information");
    ASSERT_FALSE(listing.empty());
    EXPECT_EQ(listing.back(), "   Hardcopy Output: pic.bmp");
}
