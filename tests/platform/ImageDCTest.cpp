/*
 * Checks the drawing rules of the image device pixel by pixel: which edges a figure covers, how
 * raster operations combine colours, and where clipping and text alignment put the ink. The
 * fixture draws on a black 200 by 100 bitmap and counts pixels, so an expected number is the area
 * of the figure. Colours are given to the device with red in the low byte but read from the bitmap
 * with red in the high byte.
 */
#include "platform/gdi/ImageDC.h"
#include "platform/gdi/FontConfigSystem.h"

#include <gtest/gtest.h>

using namespace gdi;

namespace {
struct ImageFixture : ::testing::Test {
    FontConfigSystem fonts;
    Bitmap bitmap{200, 100};
    // Declared after the fonts and the bitmap because it is built from both, and members are
    // constructed in order of declaration.
    ImageDC dc{bitmap, fonts};

    ImageFixture() { dc.FillRect({0, 0, 200, 100}, {false, 0}); }

    int Coloured(std::uint32_t pixel) const {
        int n = 0;
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x)
                n += bitmap.Pixel(x, y) == pixel;
        return n;
    }
    // Everything that is not black counts as ink, so this fits tests that start from the black
    // background.
    int Inked() const { return bitmap.Width() * bitmap.Height() - Coloured(0); }
};
} // namespace

TEST_F(ImageFixture, FillRectCoversLeftTopInclusiveRightBottomExclusive) {
    dc.FillRect({10, 10, 20, 30}, {false, 0x0000FF});
    // 10 columns by 20 rows make 200 pixels; including the right or bottom edge would give more.
    EXPECT_EQ(Coloured(0xFF0000), 200); // ColorRef red is stored as 0x00RRGGBB
    EXPECT_EQ(bitmap.Pixel(19, 29), 0xFF0000u);
    EXPECT_EQ(bitmap.Pixel(20, 29), 0u);
}

TEST_F(ImageFixture, ThinLineLeavesOutItsEndPixel) {
    dc.SelectPen({false, 0, 0xFFFFFF});
    dc.MoveTo({5, 5});
    dc.LineTo({15, 5});
    // Columns 5 to 14 are drawn, ten pixels, and column 15 is left out.
    EXPECT_EQ(Inked(), 10);
    EXPECT_EQ(bitmap.Pixel(14, 5), 0xFFFFFFu);
    EXPECT_EQ(bitmap.Pixel(15, 5), 0u);
}

TEST_F(ImageFixture, XorTwiceRestoresAndMergeOrs) {
    dc.FillRect({0, 0, 200, 100}, {false, 0x123456});
    dc.SetRop2(Rop2::XorPen);
    // Both the one-pixel pen and a wide one must undo themselves: a pixel touched twice within a
    // single pass would still be restored by the second.
    for (int width : {0, 5}) {
        dc.SelectPen({false, width, 0x00FF00});
        for (int pass = 0; pass < 2; ++pass) {
            dc.MoveTo({10, 10});
            dc.LineTo({150, 80});
        }
        // 0x123456 as a device colour reads back as 0x563412, and after two passes every pixel
        // must hold it again.
        EXPECT_EQ(Coloured(0x563412), 200 * 100) << width;
    }
    dc.SetRop2(Rop2::Copy);
    dc.FillRect({0, 0, 1, 1}, {false, 0xFF0000});
    dc.SetRop2(Rop2::MergePen);
    dc.SelectPen({false, 0, 0x0000FF});
    dc.MoveTo({0, 0});
    dc.LineTo({1, 0});
    // Pixel (0, 0) was blue, 0x0000FF in the bitmap; or-ing in the red pen's 0xFF0000 gives
    // 0xFF00FF. The line to (1, 0) draws just this pixel.
    EXPECT_EQ(bitmap.Pixel(0, 0), 0xFF00FFu);
}

TEST_F(ImageFixture, FilledCircleStaysInsideItsBox) {
    dc.SelectPen(NullPen);
    dc.SelectBrush({false, 0xFFFFFF});
    dc.Ellipse({39, 39, 62, 62}); // the box of radius 10 plus 1 around (50, 50)
    EXPECT_EQ(bitmap.Pixel(50, 50), 0xFFFFFFu);
    EXPECT_EQ(bitmap.Pixel(63, 50), 0u);
    EXPECT_EQ(bitmap.Pixel(40, 50), 0xFFFFFFu);
    EXPECT_EQ(bitmap.Pixel(38, 50), 0u);
}

TEST_F(ImageFixture, ClipRectLimitsDrawing) {
    const Rect clip{0, 0, 10, 10};
    dc.SelectClipRect(&clip);
    dc.FillRect({5, 5, 50, 50}, {false, 0xFFFFFF});
    // The clip ends at 10 and the fill starts at 5, leaving 5 by 5 pixels.
    EXPECT_EQ(Inked(), 25);
    dc.SelectClipRect(nullptr);
    dc.SelectPen({false, 0, 0xFFFFFF});
    // The ends lie far outside the bitmap, yet the visible part must still reach the last column.
    dc.MoveTo({-1000000, 50});
    dc.LineTo({1000000, 50});
    EXPECT_EQ(bitmap.Pixel(199, 50), 0xFFFFFFu);
}

TEST_F(ImageFixture, TextInksOnlyInsideItsBoxAtTheAlignmentPoint) {
    LogFont request;
    request.height = 20;
    request.face = "Arial";
    const Font *font = fonts.Create(request);
    dc.SelectFont(font);
    dc.SetTextColor(0xFFFFFF);
    dc.SetBkMode(BkMode::Transparent);
    // `top` is the first row of the 20-pixel cell: the point itself for Top, the point less the
    // ascent for Baseline, and 80 - 20 = 60 for Bottom.
    const struct {
        TextVertical vertical;
        TextHorizontal horizontal;
        Point at;
        int top;
    } cases[] = {{TextVertical::Top, TextHorizontal::Left, {20, 30}, 30},
                 {TextVertical::Baseline, TextHorizontal::Left, {20, 60}, 60 - font->Metric().ascent},
                 {TextVertical::Bottom, TextHorizontal::Left, {20, 80}, 60}};
    for (const auto &c : cases) {
        dc.FillRect({0, 0, 200, 100}, {false, 0});
        dc.SetTextAlign(c.vertical, c.horizontal);
        // The last byte is outside ASCII, so such a byte must neither make the output fail nor put
        // ink outside the measured width.
        ASSERT_TRUE(dc.TextOut(c.at, "Hg\x80"));
        const int width = dc.TextWidth("Hg\x80");
        ASSERT_GT(width, 0);
        int inside = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) {
                const bool in = x >= c.at.x && x < c.at.x + width && y >= c.top && y < c.top + 20;
                if (bitmap.Pixel(x, y) != 0) {
                    EXPECT_TRUE(in) << x << "," << y;
                    inside += in;
                }
            }
        // Without this an empty drawing would pass, since no pixel would lie outside the box.
        EXPECT_GT(inside, 20);
    }
}

TEST(BitBltTest, CopiesClippedToBothBitmaps) {
    Bitmap source(10, 10), target(8, 8);
    FontConfigSystem fonts;
    ImageDC from(source, fonts), to(target, fonts);
    from.FillRect({0, 0, 10, 10}, {false, 0xFFFFFF});
    to.FillRect({0, 0, 8, 8}, {false, 0});
    // Columns 4 to 7 of the target are reached, and source rows 2 to 9 land on rows 0 to 7, which
    // makes 4 by 8 white pixels.
    BitBlt(target, 4, -2, 10, 10, source, 0, 0);
    int inked = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            inked += target.Pixel(x, y) != 0;
    EXPECT_EQ(inked, 4 * 8);
    EXPECT_EQ(target.Pixel(3, 0), 0u);
}
