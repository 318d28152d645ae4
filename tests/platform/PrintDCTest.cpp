/*
 * Prints one page to a PDF at 600 dots per inch, has Ghostscript render it at 72, and checks
 * single pixels of the result. The calls must nest as StartDoc, StartPage, EndPage, EndDoc; a call
 * out of turn answers 0. Device pixels become image pixels by multiplying with 72/600.
 */
#include "platform/gdi/PrintDC.h"
#include "platform/gdi/FontConfigSystem.h"
#include "tests/graph/hardcopy/PixelImage.h"
#include "tests/kernel/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

// Drawing goes through the viewport origin, clipping stays in page pixels, and the document reaches
// its file only when it ends.
TEST(PrintDCTest, OnePageDocumentWrittenAtItsEnd) {
    ScratchDirectory dir;
    gdi::PrintDC dc(std::make_unique<gdi::FilePrintTarget>("PDF", dir / "doc.pdf"), gdi::ProgramFonts());
    const gdi::Caps caps = dc.GetCaps();
    EXPECT_EQ(caps.logPixelsX, 600);
    EXPECT_EQ(caps.physicalWidth, 5100);
    EXPECT_EQ(caps.physicalHeight, 6600);
    EXPECT_EQ(caps.numColors, -1);
    EXPECT_EQ(dc.StartPage(), 0) << "no page before the document";
    ASSERT_GT(dc.StartDoc("Doc"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    dc.SetViewportOrigin({600, 600});
    // The clip ignores the viewport origin: the square covers device x 600 to 1200, and the clip
    // cuts it at 900.
    const gdi::Rect clip{0, 0, 900, 6600};
    dc.SelectClipRect(&clip);
    dc.FillRect({0, 0, 600, 600}, {false, 0x0000FF});
    dc.SelectClipRect(nullptr);
    dc.SelectPen({false, 12, 0xFF0000});
    dc.MoveTo({0, 1200});
    dc.LineTo({1200, 1200});
    ASSERT_GT(dc.EndPage(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "doc.pdf"));
    ASSERT_GT(dc.EndDoc(), 0);
    EXPECT_EQ(dc.EndDoc(), 0) << "ended once";

    ASSERT_TRUE(RunShell("gs -q -dNOPAUSE -dBATCH -sDEVICE=ppmraw -r72 -o '" + dir / "p%d.ppm" + "' '" +
                         dir / "doc.pdf" + "' > /dev/null 2>&1"));
    // A second image would mean that the document has more than one page.
    EXPECT_FALSE(std::filesystem::exists(dir / "p2.ppm"));
    const PixelImage page = ReadPpm(dir / "p1.ppm");
    ASSERT_EQ(page.width, 612);
    // Image x 100 is device x 833, left of the clip edge; 120 is device 1000, beyond it.
    EXPECT_EQ(page.At(100, 100), 0xFF0000u);
    EXPECT_EQ(page.At(120, 100), 0xFFFFFFu) << "clipped";
    EXPECT_EQ(page.At(60, 100), 0xFFFFFFu);
    // The line lies at device y 600 + 1200 = 1800, which is image row 216.
    EXPECT_EQ(page.At(200, 216), 0x0000FFu);
}

TEST(PrintDCTest, AnAbandonedDocumentLeavesNoFile) {
    ScratchDirectory dir;
    {
        gdi::PrintDC dc(std::make_unique<gdi::FilePrintTarget>("PDF", dir / "doc.pdf"), gdi::ProgramFonts());
        ASSERT_GT(dc.StartDoc("Doc"), 0);
        ASSERT_GT(dc.StartPage(), 0);
        dc.FillRect({0, 0, 100, 100}, {false, 0});
        // The refused EndDoc writes nothing, and neither does destroying the context afterwards.
        EXPECT_EQ(dc.EndDoc(), 0) << "the page is still open";
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "doc.pdf"));
}
