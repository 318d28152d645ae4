/*
 * Runs grn3d with scripts that choose hardcopy devices and print, and checks the notices, the
 * settings listing and the printed page itself. The page test turns the PDF into pixels with
 * Ghostscript and measures the painted area, so it needs the gs tool. The two printer tests point
 * XDG_CONFIG_HOME at a folder supplied with the run, which keeps the profile of the user who runs
 * the tests out of the result.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/graph/hardcopy/PixelImage.h"

#include <gtest/gtest.h>

#include <filesystem>

// The hardcopy devices answer "set plot" by keyword, sub-keyword or a leading part of either, in
// the order printer, clipboard, metafile, bitmap, PostScript, and read their own keywords from the
// rest.
TEST(HardcopyDeviceTest, SetPlotFindsEachDeviceAndPassesItsKeywords) {
    const ProgramResult result = RunProgram(
        {.program = GRN3D_PATH,
         .input = "set plot w\nset plot c size 300 200\nset plot e\nset plot b\nset plot p\nset plot post\n"
                  "set plot jpg quality 90\n"
                  "set plot quality 80\nset plot post color a4\nset output sq\nset plot postscript bogus\n"
                  "set plot postscript size 10\nset plot bitmap type gif\nprint information\n"});
    const auto notice = [&](const char *line) { return Answer(result.outLines, line); };
    EXPECT_EQ(notice("Grn3D>set plot w"), Lines{"--- Hardcopy device set to Windows Printer"});
    EXPECT_EQ(notice("Grn3D>set plot c size 300 200"), Lines{"--- Hardcopy device set to Windows Clipboard"});
    EXPECT_EQ(notice("Grn3D>set plot e"), Lines{"--- Hardcopy device set to Windows Metafile"});
    EXPECT_EQ(notice("Grn3D>set plot b"), Lines{"--- Hardcopy device set to Windows BMP bitmap"});
    // "pcx" comes before "postscript".
    EXPECT_EQ(notice("Grn3D>set plot p"), Lines{"--- Hardcopy device set to PCX bitmap"});
    EXPECT_EQ(notice("Grn3D>set plot post"), Lines{"--- Hardcopy device set to PostScript"});
    EXPECT_EQ(notice("Grn3D>set plot jpg quality 90"), Lines{"--- Hardcopy device set to JPEG bitmap"});
    // The word goes to the current device, still the bitmap one, but the type is BMP again: jpg
    // does not carry over from the command before.
    EXPECT_EQ(notice("Grn3D>set plot quality 80"), Lines{"--- Hardcopy device set to Windows BMP bitmap"});
    EXPECT_EQ(notice("Grn3D>set plot post color a4"), Lines{"--- Hardcopy device set to PostScript"});
    // PostScript is the current device here and gives the bare name its extension. The listing at
    // the end still shows sq.ps with the bitmap device selected.
    EXPECT_EQ(notice("Grn3D>set output sq"), Lines{"--- Hardcopy output directed to sq.ps"});
    EXPECT_EQ(notice("Grn3D>set plot postscript bogus"), Lines{"*** Unrecognized parameter 3 (bogus)"});
    // Counting from 0 at "set", the value 10 is number 4, so the second size value would be number
    // 5.
    EXPECT_EQ(notice("Grn3D>set plot postscript size 10"), Lines{"*** Missing parameter 5"});
    EXPECT_EQ(notice("Grn3D>set plot bitmap type gif"), Lines{"*** Unrecognized parameter 4 (gif)"});
    const Lines listing = notice("Grn3D>print information");
    // The lines checked next are the last two of the listing; with fewer, end() - 2 would point
    // before its start.
    ASSERT_GE(listing.size(), 2u);
    // The last device command failed on "gif", yet the listing shows the bitmap device: the choice
    // of device holds even if its keywords are refused.
    EXPECT_EQ(Lines(listing.end() - 2, listing.end()),
              (Lines{"Hardcopy Selection: Windows BMP bitmap", "   Hardcopy Output: sq.ps"}));
}

// The printer of the user's profile, here a file printer, is the default device: a hardcopy is one
// Letter page with the view placed automatically, 7.5 x 5.4375 inches half an inch from the left and
// bottom edges.
TEST(HardcopyDeviceTest, TheDefaultPrinterPrintsTheViewOnAPdfPage) {
    const ProgramResult result =
        RunProgram({.program = GRN3D_PATH,
                    .input = "print information\nplot hardcopy\nset plot windows\n"
                             "plot hardcopy\n",
                    .files = {{"config/tavrin/windows", "device=PDF,file,out.pdf\n"}},
                    .environment = {{"XDG_CONFIG_HOME", "config"}}});
    const Lines &out = result.outLines;
    EXPECT_TRUE(Contains(Answer(out, "Grn3D>print information"), "Hardcopy Selection: Windows Printer"));
    EXPECT_EQ(AnswerAt(out, "Grn3D>plot hardcopy", 0), Lines{"--- Printing view to PDF"});
    EXPECT_EQ(AnswerAt(out, "Grn3D>plot hardcopy", 1), Lines{"--- Printing view to PDF"});
    const std::filesystem::path dir = result.directory;
    // Without Ghostscript the test fails here; it is not skipped.
    ASSERT_TRUE(HasTool("gs"));
    // At 72 dots per inch one pixel is one point, so a Letter page of 8.5 x 11 inches becomes 612
    // x 792 pixels. Pages are numbered from 1 in the file names.
    ASSERT_TRUE(RunShell("gs -q -dNOPAUSE -dBATCH -sDEVICE=ppmraw -r72 -o '" + (dir / "page%d.ppm").string() +
                         "' '" + (dir / "out.pdf").string() + "' > /dev/null 2>&1"));
    // Two hardcopies went to out.pdf, but there is one page: the second print replaced the first.
    EXPECT_FALSE(std::filesystem::exists(dir / "page2.ppm"));
    const PixelImage page = ReadPpm((dir / "page1.ppm").string());
    ASSERT_EQ(page.width, 612);
    ASSERT_EQ(page.height, 792);
    // The box starts inside out, so the first pixel that is not white sets all four sides. A blank
    // page would leave right and bottom at -1 and fail below.
    int left = page.width, right = -1, top = page.height, bottom = -1;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.At(x, y) != 0xFFFFFFu) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // Half an inch is 36 pixels and 7.5 inches are 540, so the columns run from 36 to 575. The
    // last row is 792 - 36 - 1 = 755. The height is 391.5 pixels, which puts the top edge at
    // 364.5, inside row 364.
    EXPECT_EQ(left, 36);
    EXPECT_EQ(right, 575);
    EXPECT_EQ(top, 364);
    EXPECT_EQ(bottom, 755);
    EXPECT_EQ(page.At(10, 10), 0xFFFFFFu);
    EXPECT_EQ(page.At(300, 560), 0xBFBFBFu) << "the view's light-gray background";
}

TEST(HardcopyDeviceTest, WithoutAPrinterInTheProfileNothingIsPrinted) {
    // The profile folder exists but holds no "windows" file, so there is no default printer to
    // find. Choosing the device by name does not help either.
    const ProgramResult result = RunProgram({.program = GRN3D_PATH,
                                             .input = "plot hardcopy\nset plot windows\nplot hardcopy\n",
                                             .files = {{"config/tavrin/other", "x=1\n"}},
                                             .environment = {{"XDG_CONFIG_HOME", "config"}}});
    EXPECT_EQ(AnswerAt(result.outLines, "Grn3D>plot hardcopy", 0),
              Lines{"*** Unable to select default printer"});
    EXPECT_EQ(AnswerAt(result.outLines, "Grn3D>plot hardcopy", 1),
              Lines{"*** Unable to select default printer"});
    // The errors show in the exit code but do not stop the script, as the second hardcopy command
    // is still answered.
    EXPECT_EQ(result.exitCode, 1);
}
