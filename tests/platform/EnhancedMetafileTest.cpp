#include "platform/gdi/EnhancedMetafile.h"
#include "platform/gdi/FontConfigSystem.h"
#include "platform/gdi/ImageDC.h"
#include "platform/gdi/MetafileDC.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::int32_t Width = 200;
constexpr std::int32_t Height = 120;
constexpr gdi::ColorRef Red = 0x0000FF;
constexpr gdi::ColorRef Blue = 0xFF0000;
constexpr gdi::ColorRef Green = 0x00FF00;
constexpr gdi::ColorRef Grey = 0xC0C0C0;

// What a view draws: a background, a filled and outlined ball, a filled square without outline, a
// triangle, a line, text in a font of its own, a copied block of pixels, and a clipped fill.
void Draw(gdi::DeviceContext &dc) {
    dc.FillRect({0, 0, Width, Height}, {false, Grey});
    dc.SelectPen({false, 2, 0x000000});
    dc.SelectBrush({false, Red});
    dc.Ellipse({10, 10, 70, 70});
    dc.FillRect({80, 10, 120, 50}, {false, Blue});
    dc.SelectBrush({false, Green});
    const gdi::Point triangle[] = {{130, 60}, {190, 60}, {160, 10}};
    dc.Polygon(triangle, 3);
    dc.SelectPen({false, 0, 0x000000});
    dc.MoveTo({10, 110});
    dc.LineTo({190, 110});
    gdi::LogFont request;
    request.height = -20;
    request.face = "Liberation Serif";
    dc.SelectFont(dc.Fonts().Create(request));
    dc.SetTextColor(0x000000);
    dc.SetBkMode(gdi::BkMode::Transparent);
    dc.SetTextAlign(gdi::TextVertical::Top, gdi::TextHorizontal::Left);
    dc.TextOut({10, 75}, "Ball 12");
    gdi::Bitmap block(20, 20);
    for (std::int32_t y = 0; y < 20; ++y)
        for (std::int32_t x = 0; x < 20; ++x)
            block.Row(y)[x] = x < 10 ? 0xFF00FF : 0x00FFFF;
    dc.BitBlt({130, 75}, 20, 20, block, {0, 0});
    const gdi::Rect clip{160, 75, 170, 100};
    dc.SelectClipRect(&clip);
    dc.FillRect({150, 75, 190, 100}, {false, Blue});
    dc.SelectClipRect(nullptr);
}

// A pixel of text: its glyphs' edges are shaded.
bool Dark(std::uint32_t pixel) {
    return (pixel >> 16 & 0xFF) < 0x60 && (pixel >> 8 & 0xFF) < 0x60 && (pixel & 0xFF) < 0x60;
}

struct EnhancedMetafileTest : ::testing::Test {
    gdi::FontSystem &fonts = gdi::ProgramFonts();
    std::string name = (std::filesystem::temp_directory_path() /
                        ("grn-enhanced-metafile-" + std::to_string(::getpid()) + ".emf"))
                           .string();
    ~EnhancedMetafileTest() override { std::remove(name.c_str()); }

    // The drawing recorded by the metafile device and read back.
    std::optional<gdi::EnhancedMetafile> Recorded() {
        {
            gdi::MetafileDC dc(name, "Test", Width, Height, fonts);
            Draw(dc);
            EXPECT_TRUE(dc.Finish());
        }
        std::ifstream in(name, std::ios::binary);
        return gdi::EnhancedMetafile::FromBytes(
            std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
};

} // namespace

// Played at its own size the recording gives the picture drawn directly, up to the edges of its
// figures and glyphs, which differ by a pixel here and there.
TEST_F(EnhancedMetafileTest, PlayedAtItsSizeTheRecordingGivesThePictureDrawnDirectly) {
    gdi::Bitmap direct(Width, Height);
    {
        gdi::ImageDC dc(direct, fonts);
        Draw(dc);
    }
    const std::optional<gdi::EnhancedMetafile> metafile = Recorded();
    ASSERT_TRUE(metafile);
    gdi::Bitmap played(Width, Height);
    {
        gdi::ImageDC dc(played, fonts);
        metafile->Play(dc, {0, 0, Width, Height});
    }
    int differing = 0;
    for (std::int32_t y = 0; y < Height; ++y)
        for (std::int32_t x = 0; x < Width; ++x)
            differing += direct.Pixel(x, y) != played.Pixel(x, y);
    EXPECT_LT(differing, Width * Height / 100);
    // Fills, outline, text and block where they belong.
    EXPECT_EQ(played.Pixel(40, 40), 0xFF0000u) << "the ball is filled";
    EXPECT_EQ(played.Pixel(11, 40), 0x000000u) << "and outlined";
    EXPECT_EQ(played.Pixel(100, 30), 0x0000FFu);
    EXPECT_EQ(played.Pixel(160, 50), 0x00FF00u);
    EXPECT_EQ(played.Pixel(135, 80), 0xFF00FFu);
    EXPECT_EQ(played.Pixel(145, 80), 0x00FFFFu);
    EXPECT_EQ(played.Pixel(165, 90), 0x0000FFu) << "inside the clip";
    EXPECT_EQ(played.Pixel(155, 90), 0xC0C0C0u) << "outside the clip";
    int ink = 0;
    for (std::int32_t y = 75; y < 100; ++y)
        for (std::int32_t x = 10; x < 90; ++x)
            ink += Dark(played.Pixel(x, y));
    EXPECT_GT(ink, 100) << "the text";
}

// Played into a rectangle of half the size somewhere else, each figure lands at half its place.
TEST_F(EnhancedMetafileTest, PlayedIntoARectangleThePictureIsScaledIntoIt) {
    const std::optional<gdi::EnhancedMetafile> metafile = Recorded();
    ASSERT_TRUE(metafile);
    gdi::Bitmap played(Width, Height);
    {
        gdi::ImageDC dc(played, fonts);
        dc.FillRect({0, 0, Width, Height}, {false, 0xFFFFFF});
        metafile->Play(dc, {100, 60, 100 + Width / 2, 60 + Height / 2});
    }
    EXPECT_EQ(played.Pixel(10, 10), 0xFFFFFFu) << "nothing outside the rectangle";
    EXPECT_EQ(played.Pixel(100 + 20, 60 + 20), 0xFF0000u);
    EXPECT_EQ(played.Pixel(100 + 50, 60 + 15), 0x0000FFu);
    EXPECT_EQ(played.Pixel(100 + 80, 60 + 25), 0x00FF00u);
    EXPECT_EQ(played.Pixel(100 + 67, 60 + 40), 0xFF00FFu);
    EXPECT_EQ(played.Pixel(100 + 72, 60 + 40), 0x00FFFFu);
    int ink = 0;
    for (std::int32_t y = 60 + 37; y < 60 + 50; ++y)
        for (std::int32_t x = 100 + 5; x < 100 + 45; ++x)
            ink += Dark(played.Pixel(x, y));
    EXPECT_GT(ink, 25) << "the text, in a font of half the height";
}

// Damaged pictures are refused whole: a record's size beyond the end, a count that is not the
// file's, a missing end record.
TEST_F(EnhancedMetafileTest, AnIncompletePictureIsRefused) {
    ASSERT_TRUE(Recorded());
    std::ifstream in(name, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    EXPECT_FALSE(
        gdi::EnhancedMetafile::FromBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 20)));
    // The size field of the record after the header.
    std::vector<std::uint8_t> longRecord = bytes;
    const std::size_t second = bytes[4] | std::size_t(bytes[5]) << 8;
    longRecord[second + 6] = 0xFF;
    EXPECT_FALSE(gdi::EnhancedMetafile::FromBytes(longRecord));
    std::vector<std::uint8_t> counted = bytes;
    ++counted[52];
    EXPECT_FALSE(gdi::EnhancedMetafile::FromBytes(counted));
    EXPECT_FALSE(gdi::EnhancedMetafile::FromBytes({}));
}

// Values no recording gives, in records that are whole: a font taller than any screen, a bitmap
// block stretched over the whole plane, a line to the plane's corner. The picture plays at once,
// within its rectangle, with the rest of its figures.
TEST_F(EnhancedMetafileTest, OutlandishValuesPlayWithinTheRectangle) {
    ASSERT_TRUE(Recorded());
    std::ifstream in(name, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto put = [&bytes](std::size_t at, std::uint32_t value) { std::memcpy(&bytes[at], &value, 4); };
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        std::uint32_t type = 0, size = 0;
        std::memcpy(&type, &bytes[at], 4);
        std::memcpy(&size, &bytes[at + 4], 4);
        if (type == 82) // the font: its height
            put(at + 12, 0x7FFFFFFF);
        if (type == 76) { // the bitmap: its destination's size
            put(at + 32, 0x7FFFFFFF);
            put(at + 36, 0x7FFFFFFF);
        }
        if (type == 54) { // a line: its end
            put(at + 8, 0x7FFFFFFF);
            put(at + 12, 0x80000000);
        }
        at += size;
    }
    const std::optional<gdi::EnhancedMetafile> metafile = gdi::EnhancedMetafile::FromBytes(bytes);
    ASSERT_TRUE(metafile);
    gdi::Bitmap played(Width, Height);
    gdi::ImageDC dc(played, fonts);
    metafile->Play(dc, {0, 0, Width, Height});
    EXPECT_EQ(played.Pixel(40, 40), 0xFF0000u);
    EXPECT_EQ(played.Pixel(100, 30), 0x0000FFu);
}
