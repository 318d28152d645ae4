/*
 * Turns logical fonts into realised ones and lists what is installed. A request becomes a
 * fontconfig pattern, the best match's file is opened with FreeType for measuring, and Cairo gets
 * a face made from the same matched pattern. Create keeps each result under its request, and
 * Realise does the work on a miss. Families and Fonts read the installed set directly and leave
 * that store alone. The FreeType library is shared by all these paths and has to outlive every
 * face opened from it.
 */
#include "platform/gdi/FontConfigSystem.h"

#include "platform/gdi/FontClass.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <set>

namespace gdi {
namespace {
constexpr std::int32_t SystemFontHeight = 16;
// Tested against both the request and the matched face, to decide whether boldness has to be
// synthesised.
constexpr std::int32_t BoldWeight = 600;
constexpr std::int32_t ScalableRecordHeight = 16;

struct FcPatternDeleter {
    void operator()(FcPattern *p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;

// An open FreeType face, closed with the object. A file that cannot be opened leaves face null,
// which callers check before calling Os2 or reading fields.
struct FtFace {
    FT_Face face = nullptr;
    FtFace(FT_Library library, const char *file, int index) {
        if (FT_New_Face(library, file, index, &face) != 0)
            face = nullptr;
    }
    ~FtFace() {
        if (face)
            FT_Done_Face(face);
    }
    FtFace(const FtFace &) = delete;
    FtFace &operator=(const FtFace &) = delete;
    const TT_OS2 *Os2() const {
        const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        // FreeType marks an absent OS/2 table with version 0xFFFF. The table belongs to the face
        // and dies with it.
        return os2 && os2->version != 0xFFFF ? os2 : nullptr;
    }
};

std::string GetString(const FcPattern *p, const char *object) {
    FcChar8 *value = nullptr;
    return FcPatternGetString(p, object, 0, &value) == FcResultMatch ? reinterpret_cast<char *>(value) : "";
}

// Fontconfig writes the value only on a match, so an absent property leaves the fallback in place.
int GetInteger(const FcPattern *p, const char *object, int fallback) {
    int value = fallback;
    FcPatternGetInteger(p, object, 0, &value);
    return value;
}

bool GetBool(const FcPattern *p, const char *object) {
    FcBool value = FcFalse;
    FcPatternGetBool(p, object, 0, &value);
    return value == FcTrue;
}

bool CoversLatin1(const FcPattern *p) {
    FcCharSet *chars = nullptr;
    if (FcPatternGetCharSet(p, FC_CHARSET, 0, &chars) != FcResultMatch)
        return false;
    // Tests 0x20 to 0x7E and 0xA0 to 0xFF, 191 characters in all. The control codes between are
    // skipped because fonts carry no glyphs for them, and a single gap elsewhere makes the answer
    // false.
    for (FcChar32 c = 0x20; c <= 0xFF; ++c)
        if ((c < 0x7F || c >= 0xA0) && !FcCharSetHasChar(chars, c))
            return false;
    return true;
}

std::uint8_t ClassOf(const FtFace &face, bool mono, const std::string &family) {
    const TT_OS2 *os2 = face.face ? face.Os2() : nullptr;
    return ClassifyFace(os2 ? os2->panose : nullptr, mono, family);
}

// Used when a request names no face. Fixed pitch is tested first, so a fixed-pitch Roman request
// gets monospace rather than serif.
const char *GenericFamily(const LogFont &request) {
    if ((request.pitchAndFamily & LogFont::PitchMask) == LogFont::FixedPitch)
        return "monospace";
    switch (request.pitchAndFamily & LogFont::FamilyMask) {
    case LogFont::Roman:
        return "serif";
    case LogFont::Modern:
        return "monospace";
    default:
        return "sans-serif";
    }
}

PatternPtr MatchPattern(const LogFont &request) {
    PatternPtr pattern(FcPatternCreate());
    const char *family = request.face.empty() ? GenericFamily(request) : request.face.c_str();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
    // Fontconfig has its own weight scale: 400 becomes 80 and 700 becomes 200.
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(request.weight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if ((request.pitchAndFamily & LogFont::PitchMask) == LogFont::FixedPitch)
        FcPatternAddInteger(pattern.get(), FC_SPACING, FC_MONO);
    FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE,
                       request.height ? std::abs(request.height) : SystemFontHeight);
    // Both substitutions have to run before FcFontMatch: the first applies the user's
    // configuration and aliases, the second fills in properties still unset.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result;
    return PatternPtr(FcFontMatch(nullptr, pattern.get(), &result));
}

// Scale (pixels per font unit) and cell height for a scalable face: positive heights are cell
// heights, negative ones em heights.
struct Scaling {
    double scale;
    std::int32_t cell;
};

// With a cell of 2400 units and an em of 2000, height 24 gives scale 0.01 and cell 24; height -20
// gives the same scale from the em, and the cell again comes to 24.
Scaling ScaleFor(std::int32_t height, double cellUnits, double emUnits) {
    if (height > 0)
        return {height / cellUnits, height};
    // Height zero picks the em that makes the cell SystemFontHeight tall: 16 * 2000 / 2400 is
    // 13.33 pixels, and the cell comes back to 16.
    const double em = height < 0 ? -height : SystemFontHeight * emUnits / cellUnits;
    const double scale = em / emUnits;
    return {scale, std::max(1, int(std::lround(cellUnits * scale)))};
}

struct Measured {
    TextMetric metric;
    double emPixels = 0;
    double xScale = 1;
};

// Measures in font units first and scales once at the end of each sum, so rounding happens per
// metric and does not build up.
Measured MeasureScalable(const FtFace &ft, const LogFont &request) {
    const FT_Face face = ft.face;
    const TT_OS2 *os2 = ft.Os2();
    const bool winMetrics = os2 && os2->usWinAscent + os2->usWinDescent > 0;
    const double ascentUnits = winMetrics ? os2->usWinAscent : face->ascender;
    // FreeType's descender is negative below the baseline, so it is negated to match the positive
    // OS/2 value.
    const double descentUnits = winMetrics ? os2->usWinDescent : -face->descender;
    // The floor of 1 keeps the divisions in ScaleFor away from zero.
    const double cellUnits = std::max(1.0, ascentUnits + descentUnits);
    const Scaling s = ScaleFor(request.height, cellUnits, face->units_per_EM);
    Measured m;
    m.emPixels = face->units_per_EM * s.scale;
    m.metric.height = s.cell;
    m.metric.ascent = std::int32_t(std::lround(ascentUnits * s.scale));
    // Taken as the remainder so that ascent and descent add up to the height. With 1500 and 500
    // units in a cell of 10, rounding each would give 8 and 3; this gives 8 and 2.
    m.metric.descent = s.cell - m.metric.ascent;
    m.metric.internalLeading = std::max(0, s.cell - int(std::lround(m.emPixels)));
    // The face's line spacing beyond the cell.
    m.metric.externalLeading = std::max(0, int(std::lround((face->height - cellUnits) * s.scale)));
    const double averageUnits =
        os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : face->max_advance_width / 2.0;
    // The natural average width in pixels, kept above zero because it divides the requested width.
    // A request of 12 against a natural 8 stretches the face by 1.5, and the maximum width below
    // grows with it.
    const double natural = std::max(1e-3, averageUnits * s.scale);
    m.xScale = request.width > 0 ? request.width / natural : 1.0;
    m.metric.averageCharWidth = request.width > 0 ? request.width : std::max(1, int(std::lround(natural)));
    m.metric.maxCharWidth = std::max(1, int(std::lround(face->max_advance_width * s.scale * m.xScale)));
    m.metric.weight = os2 ? os2->usWeightClass : (face->style_flags & FT_STYLE_FLAG_BOLD ? 700 : 400);
    return m;
}

// The largest strike no taller than the request, else the smallest.
Measured MeasureBitmap(const FtFace &ft, const LogFont &request) {
    const FT_Face face = ft.face;
    const std::int32_t wanted = request.height ? std::abs(request.height) : SystemFontHeight;
    int chosen = 0;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        const int h = face->available_sizes[i].height;
        const int best = face->available_sizes[chosen].height;
        // With strikes 10, 13 and 16 and 14 wanted, 13 replaces 10 and 16 is refused. With 8
        // wanted, none fits and the last test moves towards the smallest, 10.
        if ((h <= wanted && (best > wanted || h > best)) || (best > wanted && h < best))
            chosen = i;
    }
    // Selecting the strike fills face->size->metrics, so it comes before they are read. Strikes
    // are not stretched: xScale stays 1 whatever width was requested.
    FT_Select_Size(face, chosen);
    Measured m;
    const FT_Size_Metrics &sm = face->size->metrics;
    m.emPixels = sm.y_ppem;
    m.metric.ascent = std::int32_t(sm.ascender >> 6);
    // These metrics are in 64ths of a pixel. The shift rounds the negative descender downwards, so
    // -160, or 2.5 pixels, becomes a descent of 3.
    m.metric.descent = std::int32_t(-(sm.descender >> 6));
    m.metric.height = m.metric.ascent + m.metric.descent;
    m.metric.averageCharWidth = std::max(1, int(face->available_sizes[chosen].width));
    m.metric.maxCharWidth = std::max(m.metric.averageCharWidth, int(sm.max_advance >> 6));
    m.metric.weight = face->style_flags & FT_STYLE_FLAG_BOLD ? 700 : 400;
    return m;
}
} // namespace

FontConfigSystem::FontConfigSystem() {
    FcInit();
    FT_Init_FreeType(&library_);
}

FontConfigSystem::~FontConfigSystem() {
    // The fonts go while the library is still open. Pointers handed out by Create end here.
    fonts_.clear();
    if (library_)
        FT_Done_FreeType(library_);
}

// Folds the installed faces into one entry per family name, sorted by name. The patterns in first
// are borrowed from the set, which therefore stays alive until the second loop is done.
std::vector<FontFamilyInfo> FontConfigSystem::Families() {
    PatternPtr all(FcPatternCreate());
    FcObjectSet *objects =
        FcObjectSetBuild(FC_FAMILY, FC_SPACING, FC_OUTLINE, FC_CHARSET, FC_FILE, FC_INDEX, nullptr);
    FcFontSet *set = FcFontList(nullptr, all.get(), objects);
    FcObjectSetDestroy(objects);
    std::map<std::string, const FcPattern *> first;
    std::map<std::string, FontFamilyInfo> families;
    for (int i = 0; set && i < set->nfont; ++i) {
        const FcPattern *p = set->fonts[i];
        const std::string name = GetString(p, FC_FAMILY);
        if (name.empty())
            continue;
        FontFamilyInfo &family = families[name];
        // Read before first gains the name, so that the tests below can tell a new entry's
        // defaults from values gathered from earlier faces.
        const bool known = first.count(name) != 0;
        const bool mono = GetInteger(p, FC_SPACING, FC_PROPORTIONAL) >= FC_MONO;
        // The lowest file name represents the family, so its class does not depend on the order
        // fontconfig lists faces in. Testing known first also keeps first[name] from inserting a
        // null pattern.
        if (!known || GetString(p, FC_FILE) < GetString(first[name], FC_FILE))
            first[name] = p;
        family.face = name;
        // One monospaced face makes the whole family fixed pitch.
        family.fixedPitch = (known && family.fixedPitch) || mono;
        family.fontType = GetBool(p, FC_OUTLINE) ? FontFamilyInfo::TrueType : FontFamilyInfo::Raster;
        // One face covering Latin-1 is enough, and later faces cannot take the ANSI set away
        // again.
        if (!known || family.charSet != LogFont::AnsiCharSet)
            family.charSet = CoversLatin1(p) ? LogFont::AnsiCharSet : LogFont::SymbolCharSet;
    }
    std::vector<FontFamilyInfo> list;
    for (auto &[name, family] : families) {
        const FtFace face(library_, GetString(first[name], FC_FILE).c_str(),
                          GetInteger(first[name], FC_INDEX, 0));
        family.familyClass = ClassOf(face, family.fixedPitch, name);
        list.push_back(family);
    }
    if (set)
        FcFontSetDestroy(set);
    return list;
}

// A scalable family yields a single record at a nominal height; a raster family yields one for
// each strike size found in its files, or an empty list if none opens.
std::vector<LogFont> FontConfigSystem::Fonts(const FontFamilyInfo &family) {
    LogFont record;
    record.face = family.face;
    record.charSet = family.charSet;
    record.pitchAndFamily =
        std::uint8_t((family.fixedPitch ? LogFont::FixedPitch : LogFont::VariablePitch) | family.familyClass);
    if (family.fontType == FontFamilyInfo::TrueType) {
        record.height = ScalableRecordHeight;
        record.outPrecision = LogFont::TrueTypePrecision;
        return {record};
    }
    PatternPtr pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.face.c_str()));
    FcObjectSet *objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    FcFontSet *set = FcFontList(nullptr, pattern.get(), objects);
    FcObjectSetDestroy(objects);
    // Drops duplicates and orders by height, then width: regular and bold files that both have a
    // 13 by 7 strike give one record.
    std::set<std::pair<std::int32_t, std::int32_t>> sizes;
    for (int i = 0; set && i < set->nfont; ++i) {
        const FtFace face(library_, GetString(set->fonts[i], FC_FILE).c_str(),
                          GetInteger(set->fonts[i], FC_INDEX, 0));
        for (int s = 0; face.face && s < face.face->num_fixed_sizes; ++s)
            sizes.insert({face.face->available_sizes[s].height, face.face->available_sizes[s].width});
    }
    if (set)
        FcFontSetDestroy(set);
    std::vector<LogFont> records;
    for (const auto &[height, width] : sizes) {
        record.height = height;
        record.width = width;
        records.push_back(record);
    }
    return records;
}

// Equal requests get the same pointer. The map owns the font through a unique_ptr, so the object
// stays put as entries are added. A failure returns null and is not stored, so the next call tries
// again.
const Font *FontConfigSystem::Create(const LogFont &request) {
    auto found = fonts_.find(request);
    if (found != fonts_.end())
        return found->second.get();
    std::unique_ptr<Font> font = Realise(request);
    if (!font)
        return nullptr;
    return fonts_.emplace(request, std::move(font)).first->second.get();
}

// No face name is set, so the generic family for the pitch is matched. Going through Create means
// repeated calls share one font, and null is possible here too.
const Font *FontConfigSystem::SystemFont(bool fixed) {
    LogFont request;
    request.height = SystemFontHeight;
    request.pitchAndFamily =
        std::uint8_t(fixed ? LogFont::FixedPitch | LogFont::Modern : LogFont::VariablePitch | LogFont::Swiss);
    return Create(request);
}

std::unique_ptr<Font> FontConfigSystem::Realise(const LogFont &request) {
    PatternPtr match = MatchPattern(request);
    if (!match)
        return nullptr;
    const std::string family = GetString(match.get(), FC_FAMILY);
    // Opened only for measuring and closed on return; Cairo works from the pattern instead.
    const FtFace face(library_, GetString(match.get(), FC_FILE).c_str(),
                      GetInteger(match.get(), FC_INDEX, 0));
    if (!face.face)
        return nullptr;
    const bool scalable = FT_IS_SCALABLE(face.face);
    Measured m = scalable ? MeasureScalable(face, request) : MeasureBitmap(face, request);
    // A 700 request matched to a 400 face is emboldened and reports 700, while one matched to a
    // 600 face is left as it is.
    if (request.weight >= BoldWeight && m.metric.weight < BoldWeight) {
        // Adding appends a value and readers take the first, so an existing one is removed. This
        // has to precede the creation of the Cairo face, which takes its emboldening from the
        // pattern.
        FcPatternDel(match.get(), FC_EMBOLDEN);
        FcPatternAddBool(match.get(), FC_EMBOLDEN, FcTrue);
        m.metric.weight = request.weight;
    }
    // A face with no spacing property counts as proportional.
    const bool mono = GetInteger(match.get(), FC_SPACING, FC_PROPORTIONAL) >= FC_MONO;
    m.metric.italic = request.italic;
    m.metric.charSet = CoversLatin1(match.get()) ? LogFont::AnsiCharSet : LogFont::SymbolCharSet;
    m.metric.pitchAndFamily =
        std::uint8_t((mono ? LogFont::FixedPitch : LogFont::VariablePitch) | ClassOf(face, mono, family));
    cairo_font_face_t *cairoFace = cairo_ft_font_face_create_for_pattern(match.get());
    // The font takes over the Cairo reference and releases it in its destructor.
    return std::make_unique<Font>(request, family, m.metric, m.emPixels, m.xScale, cairoFace);
}

// Built on the first call and shared by the whole program, so callers also share its realised
// fonts.
FontConfigSystem &ProgramFonts() {
    static FontConfigSystem fonts;
    return fonts;
}

} // namespace gdi
