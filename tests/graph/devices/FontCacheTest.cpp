/*
 * Checks how a FontCache turns a FontSpec into a created font, using a fake font system held in
 * memory. A test lists families in the fake, asks the cache for a font, then reads the outcome
 * from the returned font's request, the fake's list of created requests or its enumeration count.
 * Requests with a face name go straight to that face; requests without one are matched against the
 * listed families by size, pitch and class. Families have to be listed before a cache's first
 * CreateFont, because the cache enumerates once and keeps the result until Reset.
 */
#include "graph/devices/FontCache.h"
#include "graph/devices/DeviceExcept.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {
using gdi::FontFamilyInfo;
using gdi::LogFont;

// A font system whose families and fonts a test lists; every logical font it is asked for is made,
// except faces listed as refused.
class FakeFontSystem : public gdi::FontSystem {
public:
    // The info is what enumeration reports, and the fonts are the records handed out for that
    // face. Fonts matches on the face alone, so two families of one face would both get the
    // records of the first.
    struct Family {
        FontFamilyInfo info;
        std::vector<LogFont> fonts;
    };
    std::vector<Family> families;
    std::vector<std::string> refusedFaces;
    int enumerations = 0;
    std::vector<LogFont> created;

    std::vector<FontFamilyInfo> Families() override {
        ++enumerations;
        std::vector<FontFamilyInfo> list;
        for (const Family &f : families)
            list.push_back(f.info);
        return list;
    }
    std::vector<LogFont> Fonts(const FontFamilyInfo &family) override {
        for (const Family &f : families)
            if (f.info.face == family.face)
                return f.fonts;
        return {};
    }
    // A refused face gives null and leaves no entry in created, so that list counts the fonts
    // really made.
    const gdi::Font *Create(const LogFont &request) override {
        for (const std::string &face : refusedFaces)
            if (request.face == face)
                return nullptr;
        created.push_back(request);
        fonts_.push_back(
            std::make_unique<gdi::Font>(request, request.face, gdi::TextMetric{}, 0, 1, nullptr));
        return fonts_.back().get();
    }
    const gdi::Font *SystemFont(bool fixed) override { return fixed ? &fixedSystem : &system; }

    // The stock fonts are members so that a test can compare addresses, which tells a stock font
    // from a created one.
    gdi::Font system{LogFont{}, "System", gdi::TextMetric{}, 0, 1, nullptr};
    gdi::Font fixedSystem{LogFont{}, "Fixedsys", gdi::TextMetric{}, 0, 1, nullptr};

private:
    // Owns the created fonts. Each has its own allocation, so pointers handed out earlier stay
    // valid when the vector grows; they end with the fake.
    std::vector<std::unique_ptr<gdi::Font>> fonts_;
};

LogFont Record(const char *face, int height, int width) {
    LogFont font;
    font.face = face;
    font.height = height;
    font.width = width;
    // Records start with variable pitch, so a test can see whether the cache replaces the pitch
    // bits or passes them on.
    font.pitchAndFamily = LogFont::VariablePitch | LogFont::Swiss;
    return font;
}

FakeFontSystem::Family RasterFamily(const char *face, std::vector<std::pair<int, int>> sizes) {
    FakeFontSystem::Family family{{face, LogFont::Swiss, false, FontFamilyInfo::Raster, LogFont::AnsiCharSet},
                                  {}};
    for (auto [h, w] : sizes)
        family.fonts.push_back(Record(face, h, w));
    return family;
}

// The one record is 16 high and 0 wide, so a result of another size, such as 23 by 11, comes from
// the request and not from the record.
FakeFontSystem::Family TrueTypeFamily(const char *face, std::uint8_t familyClass, bool fixed) {
    return {{face, familyClass, fixed, FontFamilyInfo::TrueType, LogFont::AnsiCharSet},
            {Record(face, 16, 0)}};
}

FontSpec NoFace(std::int32_t height, std::uint32_t width, std::uint8_t flags = 0, std::int32_t family = 0) {
    // FontSpec takes the width before the height, the reverse of this helper. The face is then
    // overwritten because the constructor leaves Arial there, and a named face would bypass the
    // search.
    FontSpec request(width, height, family, flags);
    request.face = String("");
    return request;
}
} // namespace

// For height 14 the records of 10 and 12 fit and 16 does not. The rising and the falling list must
// give the same answer, so the search may not rely on sorted sizes.
TEST(FontCacheTest, RasterSearchTakesTallestFittingSizeInAnyReportedOrder) {
    for (const auto &sizes : {std::vector<std::pair<int, int>>{{10, 5}, {12, 6}, {16, 8}},
                              std::vector<std::pair<int, int>>{{16, 8}, {12, 6}, {10, 5}}}) {
        FakeFontSystem dc;
        dc.families.push_back(RasterFamily("Small Fonts", sizes));
        FontCache cache;
        const gdi::Font *font = cache.CreateFont(dc, NoFace(14, 0));
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->Request().face, "Small Fonts");
        EXPECT_EQ(font->Request().height, 14); // the request's size on the chosen record
        ASSERT_EQ(dc.created.size(), 1u);
        EXPECT_EQ(dc.created[0].width, 0);
    }
}

// Width 6 rules out the record 9 wide, so the font of height 10 wins over that of 12. Width 0 sets
// no bound, and the taller record is taken.
TEST(FontCacheTest, RequestedWidthBoundsRasterRecords) {
    FakeFontSystem dc;
    dc.families.push_back(RasterFamily("Narrow", {{10, 5}}));
    dc.families.push_back(RasterFamily("Wide", {{12, 9}}));
    FontCache cache;
    EXPECT_EQ(cache.CreateFont(dc, NoFace(14, 6))->Request().face, "Narrow");
    EXPECT_EQ(cache.CreateFont(dc, NoFace(14, 0))->Request().face, "Wide");
}

// The best height has to outlive the step to the next family: started afresh, the search would
// accept 10 as fitting under 14 and replace the 12 already found.
TEST(FontCacheTest, BestSizeCarriesAcrossFamilies) {
    FakeFontSystem dc;
    dc.families.push_back(RasterFamily("Taller", {{12, 6}}));
    dc.families.push_back(RasterFamily("Shorter", {{10, 5}}));
    FontCache cache;
    EXPECT_EQ(cache.CreateFont(dc, NoFace(14, 0))->Request().face, "Taller");
}

// The Roman family is listed first, so reaching the Swiss one takes a match on the class.
TEST(FontCacheTest, TrueTypeFamilyIsTakenAtRequestedSizeAndStyle) {
    FakeFontSystem dc;
    dc.families.push_back(TrueTypeFamily("Roman Face", LogFont::Roman, false));
    dc.families.push_back(TrueTypeFamily("Swiss Face", LogFont::Swiss, false));
    FontCache cache;
    const gdi::Font *font =
        cache.CreateFont(dc, NoFace(23, 11, FontSpec::Bold | FontSpec::Italic, FontSpec::Swiss));
    EXPECT_EQ(font->Request().face, "Swiss Face");
    EXPECT_EQ(font->Request().height, 23);
    EXPECT_EQ(font->Request().width, 11);
    EXPECT_EQ(font->Request().weight, LogFont::Bold);
    EXPECT_EQ(font->Request().italic, 1);
    EXPECT_EQ(font->Request().pitchAndFamily & LogFont::VariablePitch, 0);
}

// With no fixed family listed, the search succeeds only once pitch is ignored. The created request
// still asks for fixed pitch.
TEST(FontCacheTest, FixedRequestWithoutFixedFamilyRetriesWithoutFixedPitch) {
    FakeFontSystem dc;
    dc.families.push_back(TrueTypeFamily("Proportional", LogFont::Swiss, false));
    FontCache cache;
    const gdi::Font *font = cache.CreateFont(dc, NoFace(14, 0, FontSpec::FixedPitch));
    EXPECT_EQ(font->Request().face, "Proportional");
    EXPECT_EQ(font->Request().pitchAndFamily & LogFont::PitchMask, LogFont::FixedPitch);
}

// Mono is listed first, so the second request shows that a fixed family is passed over when fixed
// pitch is not asked for.
TEST(FontCacheTest, FixedRequestPrefersFixedFamily) {
    FakeFontSystem dc;
    dc.families.push_back(TrueTypeFamily("Mono", LogFont::Modern, true));
    dc.families.push_back(TrueTypeFamily("Proportional", LogFont::Swiss, false));
    FontCache cache;
    EXPECT_EQ(cache.CreateFont(dc, NoFace(14, 0, FontSpec::FixedPitch))->Request().face, "Mono");
    EXPECT_EQ(cache.CreateFont(dc, NoFace(14, 0))->Request().face, "Proportional");
}

TEST(FontCacheTest, NoFittingFontRaisesWithHeightAndWidth) {
    FakeFontSystem dc;
    dc.families.push_back(RasterFamily("Too Big", {{20, 10}}));
    FontCache cache;
    try {
        cache.CreateFont(dc, NoFace(14, 0));
        FAIL() << "no exception";
    } catch (const DeviceExcept &) {
        EXPECT_STREQ(LastErrorText(), "Failure to find WinFont (14,0)");
    }
}

// No family is listed here, so Arial can come only from a direct Create by name.
TEST(FontCacheTest, NamedFaceComesFirstAndEmptyZeroSizeGivesStockFont) {
    FakeFontSystem dc;
    FontCache cache;
    FontSpec arial(0, 20, 0, FontSpec::FixedPitch);
    const gdi::Font *font = cache.CreateFont(dc, arial);
    EXPECT_EQ(font->Request().face, "Arial");
    EXPECT_EQ(font->Request().height, 20);
    EXPECT_EQ(font->Request().pitchAndFamily & LogFont::PitchMask, LogFont::FixedPitch);
    EXPECT_EQ(cache.CreateFont(dc, NoFace(0, 0)), &dc.system);
    EXPECT_EQ(cache.CreateFont(dc, NoFace(0, 0, FontSpec::FixedPitch)), &dc.fixedSystem);
    // A named face that cannot be made, with zero size, also ends at the stock font.
    dc.refusedFaces.push_back("Nowhere");
    FontSpec refused(0, 0, 0, 0);
    refused.face = String("Nowhere");
    EXPECT_EQ(cache.CreateFont(dc, refused), &dc.system);
}

TEST(FontCacheTest, EnumeratesOnceUntilResetAndSkipsUnusableFamilies) {
    FakeFontSystem dc;
    dc.families.push_back(TrueTypeFamily("Script", LogFont::Script, false));
    dc.families.push_back(TrueTypeFamily("Decorative", LogFont::Decorative, false));
    dc.families.push_back(TrueTypeFamily("Unclassed", LogFont::DontCare, false));
    FakeFontSystem::Family symbol = TrueTypeFamily("Symbols", LogFont::Roman, false);
    symbol.info.charSet = LogFont::SymbolCharSet;
    dc.families.push_back(symbol);
    FakeFontSystem::Family oem = TrueTypeFamily("Terminal", LogFont::Modern, false);
    oem.info.charSet = LogFont::OemCharSet;
    dc.families.push_back(oem);
    dc.families.push_back(TrueTypeFamily("Serif", LogFont::Roman, false));
    FontCache cache;
    // Even a request answered by a stock font fills the family list. The second call finds it
    // filled, so the count stays at 1.
    cache.CreateFont(dc, NoFace(0, 0));
    cache.CreateFont(dc, NoFace(0, 0));
    EXPECT_EQ(dc.enumerations, 1);
    // Six families go in and two remain: three are dropped by class and Symbols by its character
    // set, while the OEM set is accepted.
    ASSERT_EQ(cache.Families().size(), 2u);
    EXPECT_STREQ(cache.Families()[0].face.Text(), "Terminal");
    EXPECT_EQ(cache.Families()[0].kind, FontFamily::Other);
    EXPECT_EQ(cache.Families()[0].fixed, 1); // a modern family counts as mono
    EXPECT_EQ(cache.Families()[1].kind, FontFamily::Roman);
    EXPECT_EQ(cache.Families()[1].sizes.size(), 1u);
    // Reset empties the list without enumerating; that waits for the next CreateFont.
    cache.Reset();
    EXPECT_FALSE(cache.Enumerated());
    EXPECT_TRUE(cache.Families().empty());
    cache.CreateFont(dc, NoFace(0, 0));
    EXPECT_EQ(dc.enumerations, 2);
}
