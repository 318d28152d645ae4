#pragma once

#include <cstdint>
#include <string>

namespace gdi {

// A logical font: what is asked of the font system. Heights above 0 are cell heights (ascent plus
// descent), below 0 character heights; a width of 0 keeps the face's own proportions.
struct LogFont {
    enum Weight : std::int32_t { Normal = 400, Bold = 700 };
    // Pitch and family class share one byte.
    static constexpr std::uint8_t DefaultPitch = 0, FixedPitch = 1, VariablePitch = 2, PitchMask = 3;
    static constexpr std::uint8_t DontCare = 0x00, Roman = 0x10, Swiss = 0x20, Modern = 0x30, Script = 0x40,
                                  Decorative = 0x50, FamilyMask = 0xF0;
    enum CharSet : std::uint8_t { AnsiCharSet = 0, DefaultCharSet = 1, SymbolCharSet = 2, OemCharSet = 255 };
    enum Precision : std::uint8_t { DefaultPrecision = 0, TrueTypePrecision = 4 };

    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = Normal;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = DefaultCharSet;
    std::uint8_t outPrecision = DefaultPrecision;
    std::uint8_t clipPrecision = DefaultPrecision;
    std::uint8_t quality = DefaultPrecision;
    std::uint8_t pitchAndFamily = DefaultPitch;
    std::string face;

    bool operator==(const LogFont &) const = default;
    auto operator<=>(const LogFont &) const = default;
};

// The measures of a realised font, in pixels.
struct TextMetric {
    std::int32_t height = 0;
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    std::int32_t internalLeading = 0;
    std::int32_t externalLeading = 0;
    std::int32_t averageCharWidth = 0;
    std::int32_t maxCharWidth = 0;
    std::int32_t weight = LogFont::Normal;
    std::uint8_t italic = 0;
    std::uint8_t pitchAndFamily = 0;
    std::uint8_t charSet = LogFont::AnsiCharSet;
};

// One font family as the font system lists it.
struct FontFamilyInfo {
    enum FontType : std::int32_t { Raster = 0, Vector = 1, TrueType = 2 };

    std::string face;
    std::uint8_t familyClass = LogFont::DontCare;
    bool fixedPitch = false;
    std::int32_t fontType = TrueType;
    std::uint8_t charSet = LogFont::AnsiCharSet;
};

} // namespace gdi
