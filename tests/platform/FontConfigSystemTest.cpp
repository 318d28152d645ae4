/*
 * Checks how logical font requests become real fonts and how font families are sorted into
 * classes. The first tests ask a FontConfigSystem for fonts and compare their metrics with the
 * request; the last passes PANOSE digits straight to ClassifyFace. Results depend on the installed
 * fonts, so most checks use sizes, pitch and class and not exact face names.
 */
#include "platform/gdi/FontConfigSystem.h"
#include "platform/gdi/FontClass.h"

#include <gtest/gtest.h>

#include <algorithm>

using gdi::LogFont;

namespace {
// A positive height asks for the cell, a negative one for the em. A width of 0 leaves the average
// width to the font.
LogFont Request(const char *face, int height, int width = 0, int weight = LogFont::Normal) {
    LogFont font;
    font.face = face;
    font.height = height;
    font.width = width;
    font.weight = weight;
    return font;
}
} // namespace

TEST(FontConfigSystemTest, RealisesCellHeightAndRequestedAverageWidth) {
    gdi::FontConfigSystem fonts;
    const gdi::Font *font = fonts.Create(Request("Arial", 20));
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->FaceName().empty());
    // The cell is ascent plus descent, so both must add up to exactly 20, whichever face stands in
    // for the requested one.
    EXPECT_EQ(font->Metric().ascent + font->Metric().descent, 20);
    EXPECT_EQ(font->Metric().height, 20);
    EXPECT_GT(font->Metric().ascent, font->Metric().descent);
    EXPECT_NE(font->CairoFace(), nullptr);
    // Widths narrower and wider than usual for this height: the font is stretched sideways to meet
    // them, and the cell must stay 20 high.
    for (int width : {7, 3, 15}) {
        const gdi::Font *sized = fonts.Create(Request("Arial", 20, width));
        ASSERT_NE(sized, nullptr);
        EXPECT_EQ(sized->Metric().averageCharWidth, width);
        EXPECT_EQ(sized->Metric().ascent + sized->Metric().descent, 20);
    }
}

TEST(FontConfigSystemTest, BoldRequestReportsBoldWeight) {
    gdi::FontConfigSystem fonts;
    EXPECT_GE(fonts.Create(Request("Arial", 16, 0, LogFont::Bold))->Metric().weight, 600);
    EXPECT_LT(fonts.Create(Request("Arial", 16))->Metric().weight, 600);
}

// Pointers are compared, so an equal font built a second time would fail. One pixel more in height
// must give another font.
TEST(FontConfigSystemTest, SameLogicalFontGivesTheCachedFont) {
    gdi::FontConfigSystem fonts;
    const gdi::Font *first = fonts.Create(Request("Arial", 18));
    EXPECT_EQ(fonts.Create(Request("Arial", 18)), first);
    EXPECT_NE(fonts.Create(Request("Arial", 19)), first);
}

TEST(FontConfigSystemTest, NegativeHeightIsTheEmHeight) {
    gdi::FontConfigSystem fonts;
    const gdi::Font *font = fonts.Create(Request("Arial", -20));
    // The em itself is 20 here, so the cell around it may come out larger, unlike the exact cell
    // of a positive height.
    EXPECT_NEAR(font->EmPixels(), 20.0, 1e-9);
    EXPECT_GE(font->Metric().height, 20);
}

TEST(FontConfigSystemTest, FamiliesAreClassifiedAndMonospaceIsFixedModern) {
    gdi::FontConfigSystem fonts;
    const std::vector<gdi::FontFamilyInfo> families = fonts.Families();
    ASSERT_FALSE(families.empty());
    // The fixed system font names a face that must also be in the family list, which gives a known
    // monospace family on any machine.
    const std::string mono = fonts.SystemFont(true)->FaceName();
    auto found =
        std::find_if(families.begin(), families.end(), [&](const auto &f) { return f.face == mono; });
    ASSERT_NE(found, families.end()) << mono;
    EXPECT_TRUE(found->fixedPitch);
    EXPECT_EQ(found->familyClass, LogFont::Modern);
    for (const gdi::FontFamilyInfo &family : families) {
        EXPECT_NE(family.familyClass, LogFont::DontCare) << family.face;
        // A TrueType family is listed as a single font; other types are left unchecked.
        if (family.fontType == gdi::FontFamilyInfo::TrueType) {
            EXPECT_EQ(fonts.Fonts(family).size(), 1u) << family.face;
        }
    }
}

TEST(FontConfigSystemTest, SystemFontsDifferInPitch) {
    gdi::FontConfigSystem fonts;
    const gdi::Font *proportional = fonts.SystemFont(false);
    const gdi::Font *fixed = fonts.SystemFont(true);
    ASSERT_NE(proportional, nullptr);
    ASSERT_NE(fixed, nullptr);
    // Pitch shares a field with the family class, so it is masked out before comparing.
    EXPECT_EQ(fixed->Metric().pitchAndFamily & LogFont::PitchMask, LogFont::FixedPitch);
    EXPECT_EQ(proportional->Metric().pitchAndFamily & LogFont::PitchMask, LogFont::VariablePitch);
}

// Rows one and four have the same digits, and the spacing flag alone turns Swiss into Modern. When
// the first digit is 0 or 1 the name decides: "Noto Serif" gives Roman and "Noto Sans" Swiss. With
// no data and no hint in the name the answer is Swiss.
TEST(FontClassTest, PanoseAndFallbackClasses) {
    struct Case {
        std::vector<std::uint8_t> panose; // empty: no PANOSE data
        bool mono;
        const char *family;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {{2, 11, 6, 4, 2, 2, 2, 2, 2, 4}, false, "Sans", LogFont::Swiss},
        {{2, 2, 6, 3, 5, 4, 5, 2, 3, 4}, false, "Serif", LogFont::Roman},
        {{2, 11, 6, 9, 3, 8, 4, 2, 2, 4}, false, "Mono by proportion", LogFont::Modern},
        {{2, 11, 6, 4, 2, 2, 2, 2, 2, 4}, true, "Mono by spacing", LogFont::Modern},
        {{3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, "Hand", LogFont::Script},
        {{4, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, "Deco", LogFont::Decorative},
        {{5, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, "Pictures", LogFont::Decorative},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, "Noto Serif", LogFont::Roman},
        {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, "Noto Sans", LogFont::Swiss},
        {{}, true, "Fixed", LogFont::Modern},
        {{}, false, "Unknown", LogFont::Swiss},
    };
    // An empty vector is passed as a null pointer, which is how ClassifyFace is told that there is
    // no PANOSE data.
    for (const Case &c : cases)
        EXPECT_EQ(gdi::ClassifyFace(c.panose.empty() ? nullptr : c.panose.data(), c.mono, c.family),
                  c.expected)
            << c.family;
}
