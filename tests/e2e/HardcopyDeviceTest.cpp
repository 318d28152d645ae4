#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

// The hardcopy devices answer "set plot" by keyword, sub-keyword or a leading part of either, in
// the order clipboard, metafile, bitmap, PostScript, and read their own keywords from the rest.
TEST(HardcopyDeviceTest, SetPlotFindsEachDeviceAndPassesItsKeywords) {
    const ProgramResult result = RunProgram(
        {.program = GRN3D_PATH,
         .input = "set plot c size 300 200\nset plot e\nset plot b\nset plot p\nset plot jpg quality 90\n"
                  "set plot quality 80\nset plot post color a4\nset output sq\nset plot postscript bogus\n"
                  "set plot postscript size 10\nset plot bitmap type gif\nprint information\n"});
    const auto notice = [&](const char *line) { return Answer(result.outLines, line); };
    EXPECT_EQ(notice("Grn3D>set plot c size 300 200"), Lines{"--- Hardcopy device set to Windows Clipboard"});
    EXPECT_EQ(notice("Grn3D>set plot e"), Lines{"--- Hardcopy device set to Windows Metafile"});
    EXPECT_EQ(notice("Grn3D>set plot b"), Lines{"--- Hardcopy device set to Windows BMP bitmap"});
    EXPECT_EQ(notice("Grn3D>set plot p"), Lines{"--- Hardcopy device set to PCX bitmap"});
    EXPECT_EQ(notice("Grn3D>set plot jpg quality 90"), Lines{"--- Hardcopy device set to JPEG bitmap"});
    EXPECT_EQ(notice("Grn3D>set plot quality 80"), Lines{"--- Hardcopy device set to Windows BMP bitmap"});
    EXPECT_EQ(notice("Grn3D>set plot post color a4"), Lines{"--- Hardcopy device set to PostScript"});
    EXPECT_EQ(notice("Grn3D>set output sq"), Lines{"--- Hardcopy output directed to sq.ps"});
    EXPECT_EQ(notice("Grn3D>set plot postscript bogus"), Lines{"*** Unrecognized parameter 3 (bogus)"});
    EXPECT_EQ(notice("Grn3D>set plot postscript size 10"), Lines{"*** Missing parameter 5"});
    EXPECT_EQ(notice("Grn3D>set plot bitmap type gif"), Lines{"*** Unrecognized parameter 4 (gif)"});
    const Lines listing = notice("Grn3D>print information");
    ASSERT_GE(listing.size(), 2u);
    EXPECT_EQ(Lines(listing.end() - 2, listing.end()),
              (Lines{"Hardcopy Selection: Windows BMP bitmap", "   Hardcopy Output: sq.ps"}));
}
