#pragma once

#include <cstdint>
#include <string>

namespace gdi {

// The family class of a face (LogFont::FamilyClass) from its PANOSE bytes; without PANOSE data
// (none, or a family kind of "any" or "no fit") from fontconfig's spacing and the family name, so
// that no face is left unclassified.
std::uint8_t ClassifyFace(const std::uint8_t *panose, bool monoSpacing, const std::string &family);

} // namespace gdi
