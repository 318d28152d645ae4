#pragma once

#include "graph/style/Font.h"
#include "kernel/core/String.h"
#include "platform/gdi/FontSystem.h"

#include <cstdint>
#include <vector>

// One font family of a device context, with every font the context reported for it.
struct FontFamily {
    enum Kind : std::int32_t { Roman = 1, Swiss = 2, Other = 3 };

    String face;
    std::int32_t kind = Other;
    std::int32_t fixed = 0;
    std::int32_t fontType = gdi::FontFamilyInfo::Raster;
    std::vector<gdi::LogFont> sizes;
};

// Turns font requests into fonts of one device context: the requested face first, else the best of
// the context's fonts, enumerated once until Reset.
class FontCache {
public:
    void Reset();
    // Raises DeviceExcept when no font fits, even without face and fixed pitch.
    const gdi::Font *CreateFont(gdi::FontSystem &dc, const FontSpec &request);

    bool Enumerated() const { return enumerated_ != 0; }
    const std::vector<FontFamily> &Families() const { return families_; }

private:
    void Enumerate(gdi::FontSystem &dc);
    const gdi::LogFont *BestFont(const FontSpec &request) const;

    std::uint8_t enumerated_ = 0;
    std::vector<FontFamily> families_;
};
