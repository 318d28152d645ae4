#pragma once

#include "platform/gdi/Font.h"
#include "platform/gdi/LogFont.h"

#include <vector>

namespace gdi {

// The fonts one device context offers. Realised fonts belong to the font system and live as long
// as it does; asking twice for one logical font answers the same font.
class FontSystem {
public:
    virtual ~FontSystem() = default;

    virtual std::vector<FontFamilyInfo> Families() = 0;
    // One record per font of the family: one for a scalable face, one per pixel size of a bitmap face.
    virtual std::vector<LogFont> Fonts(const FontFamilyInfo &family) = 0;
    // None when no font can be made.
    virtual const Font *Create(const LogFont &request) = 0;
    virtual const Font *SystemFont(bool fixed) = 0;
};

} // namespace gdi
