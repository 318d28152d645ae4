/*
 * Sorts a face into a family class, trusting PANOSE bytes first and falling back to spacing and
 * the family name where they say nothing usable.
 */
#include "platform/gdi/FontClass.h"

#include "platform/gdi/LogFont.h"

namespace gdi {
namespace {
enum PanoseKind : std::uint8_t { LatinText = 2, LatinHandWritten = 3, LatinDecorative = 4, LatinSymbol = 5 };
enum PanoseSerif : std::uint8_t { NormalSans = 11, RoundedSans = 15 };
constexpr std::uint8_t MonospacedProportion = 9;

std::uint8_t ClassFromFontconfig(bool monoSpacing, const std::string &family) {
    if (monoSpacing)
        return LogFont::Modern;
    // "DejaVu Serif" gives Roman, while "MS Sans Serif" holds both words and gives Swiss, as does
    // a name with neither.
    const bool serif = family.find("Serif") != std::string::npos && family.find("Sans") == std::string::npos;
    return serif ? LogFont::Roman : LogFont::Swiss;
}
} // namespace

std::uint8_t ClassifyFace(const std::uint8_t *panose, bool monoSpacing, const std::string &family) {
    if (!panose || panose[0] < LatinText)
        return ClassFromFontconfig(monoSpacing, family);
    // Fixed spacing outranks the family kind, so a monospaced handwritten face is Modern, not
    // Script.
    if (monoSpacing || (panose[0] == LatinText && panose[3] == MonospacedProportion))
        return LogFont::Modern;
    switch (panose[0]) {
    case LatinText:
        return panose[1] >= NormalSans && panose[1] <= RoundedSans ? LogFont::Swiss : LogFont::Roman;
    case LatinHandWritten:
        return LogFont::Script;
    case LatinDecorative:
    case LatinSymbol:
        return LogFont::Decorative;
    default:
        return ClassFromFontconfig(monoSpacing, family);
    }
}

} // namespace gdi
