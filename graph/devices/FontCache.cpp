/*
 * Finds a font for a request in three stages: the named face, the system font if no size is given,
 * and otherwise the closest fit among the enumerated fonts. The enumeration runs on the first
 * request and is reused until Reset, so Reset is needed before the cache serves a context with
 * other fonts. The search returns a pointer into the cached families, which the request's settings
 * are then applied to as a copy.
 */
#include "graph/devices/FontCache.h"

#include "graph/devices/DeviceExcept.h"
#include "kernel/core/Message.h"

#include <string>

namespace {
const ErrorMessage NoFontText("Failure to find WinFont (%1,%2)");

bool WantsFixed(const FontSpec &request) { return (request.flags & FontSpec::FixedPitch) != 0; }

// Overwrites only size, weight, slant, rotation and pitch. Face, character set and the rest stay
// as they are, so the same function serves a blank description and one taken from the enumeration.
void ApplyRequest(gdi::LogFont &font, const FontSpec &request) {
    font.height = request.height;
    font.width = std::int32_t(request.width);
    font.escapement = 0;
    font.orientation = 0;
    font.weight = request.flags & FontSpec::Bold ? gdi::LogFont::Bold : gdi::LogFont::Normal;
    font.italic = request.flags & FontSpec::Italic ? 1 : 0;
    font.pitchAndFamily &= std::uint8_t(~gdi::LogFont::VariablePitch);
    if (WantsFixed(request))
        font.pitchAndFamily |= gdi::LogFont::FixedPitch;
}

gdi::LogFont FromRequest(const FontSpec &request) {
    gdi::LogFont font;
    ApplyRequest(font, request);
    font.outPrecision = gdi::LogFont::TrueTypePrecision;
    font.face = request.face.Text();
    return font;
}

// Modern families have no kind of their own and count as Other; Enumerate marks them as fixed
// pitch instead.
std::int32_t KindOf(std::uint8_t familyClass) {
    switch (familyClass) {
    case gdi::LogFont::Roman:
        return FontFamily::Roman;
    case gdi::LogFont::Swiss:
        return FontFamily::Swiss;
    default:
        return FontFamily::Other;
    }
}

bool Listed(const gdi::FontFamilyInfo &family) {
    switch (family.familyClass) {
    case gdi::LogFont::DontCare:
    case gdi::LogFont::Script:
    case gdi::LogFont::Decorative:
        return false;
    default:
        return family.charSet == gdi::LogFont::AnsiCharSet || family.charSet == gdi::LogFont::OemCharSet;
    }
}
} // namespace

// Both go together: Enumerate appends, and it pairs families with its local list by position,
// which needs an empty start.
void FontCache::Reset() {
    families_.clear();
    enumerated_ = 0;
}

const gdi::Font *FontCache::CreateFont(gdi::FontSystem &dc, const FontSpec &request) {
    if (!enumerated_) {
        Enumerate(dc);
        enumerated_ = 1;
    }
    // A null font is not an error here; the request goes on to the search by size.
    if (request.face.Length() > 0)
        if (const gdi::Font *font = dc.Create(FromRequest(request)))
            return font;
    if (request.width == 0 && request.height == 0)
        return dc.SystemFont(WantsFixed(request));
    const gdi::LogFont *best = BestFont(request);
    if (!best) {
        // Second attempt without fixed pitch. BestFont does not look at the face, so the pitch is
        // what changes the outcome; a requested family must still match.
        FontSpec anyFace = request;
        anyFace.face = String("");
        anyFace.flags &= std::uint8_t(~FontSpec::FixedPitch);
        best = BestFont(anyFace);
    }
    if (!best)
        throw DeviceExcept(FormatMessageArgs(NoFontText.Text(), std::to_string(request.height).c_str(),
                                             std::to_string(request.width).c_str()));
    // Copied because the requested size and style are written into it, and the cached entry must
    // keep the size that later searches compare.
    gdi::LogFont font = *best;
    ApplyRequest(font, request);
    return dc.Create(font);
}

void FontCache::Enumerate(gdi::FontSystem &dc) {
    std::vector<gdi::FontFamilyInfo> listed;
    for (const gdi::FontFamilyInfo &info : dc.Families()) {
        if (!Listed(info))
            continue;
        FontFamily family;
        family.face = String(info.face.c_str());
        family.kind = KindOf(info.familyClass);
        family.fixed = info.fixedPitch || info.familyClass == gdi::LogFont::Modern ? 1 : 0;
        family.fontType = info.fontType;
        families_.push_back(family);
        listed.push_back(info);
    }
    for (std::size_t i = 0; i < families_.size(); ++i)
        families_[i].sizes = dc.Fonts(listed[i]);
}

// Best height and width carry over from one family to the next; the requested width bounds a raster
// font's average width unless it is 0.
const gdi::LogFont *FontCache::BestFont(const FontSpec &request) const {
    const std::uint32_t height = std::uint32_t(request.height);
    std::uint32_t bestHeight = 0;
    std::uint32_t bestWidth = 0;
    const gdi::LogFont *candidate = nullptr;
    for (const FontFamily &family : families_) {
        if ((request.family != 0 && request.family != family.kind) ||
            WantsFixed(request) != (family.fixed != 0))
            continue;
        if (family.fontType == gdi::FontFamilyInfo::TrueType) {
            if (family.sizes.empty())
                continue;
            // One entry stands for all sizes of a scalable font, so it counts as an exact fit. For
            // a request 16 high and 8 wide, a raster font of 16 by 8 no longer beats it; with
            // width 0 the same raster font does, as 8 is above the recorded 0.
            candidate = &family.sizes.front();
            bestHeight = height;
            bestWidth = request.width;
            continue;
        }
        for (const gdi::LogFont &size : family.sizes) {
            const std::uint32_t h = std::uint32_t(size.height);
            const std::uint32_t w = std::uint32_t(size.width);
            // Never larger than requested, and better in at least one direction. For 16 by 8, a
            // font of 10 by 6 is taken, then replaced by 16 by 8, while 20 by 10 is passed over.
            if (h <= height && (request.width == 0 || w <= request.width) &&
                (h > bestHeight || w > bestWidth)) {
                candidate = &size;
                bestHeight = h;
                bestWidth = w;
            }
        }
    }
    return candidate;
}
