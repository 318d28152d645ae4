#pragma once

#include "platform/gdi/DeviceContext.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace gdi {

// An enhanced metafile held whole and checked: the header record with its signature, every record
// at least 8 bytes long, a multiple of 4 and within the bytes, the header's byte and record counts
// equal to what the bytes hold, the last record the end record.
class EnhancedMetafile {
public:
    // None when the bytes do not check.
    static std::optional<EnhancedMetafile> FromBytes(std::vector<std::uint8_t> bytes);

    // Plays the records the metafile device writes onto the context, the picture's bounds scaled into
    // the rectangle (right and bottom exclusive): the mapping, pens, brushes and fonts, the colours,
    // modes and alignment of text, lines, arcs and pixels, figures filled with the brush and outlined
    // with the pen, text in its font, bitmaps and the clip rectangle. Records of other kinds, and
    // records whose fields do not fit them, are passed over.
    void Play(DeviceContext &dc, const Rect &into) const;

    // The picture on a white bitmap of its bounds' size, a pixel a device unit, as a PNG file's bytes;
    // none for a picture larger than MaxPngSide either way.
    std::vector<std::uint8_t> Png(FontSystem &fonts) const;
    static constexpr std::int32_t MaxPngSide = 8192;

    std::size_t RecordCount() const { return records_.size(); }

private:
    struct Record {
        std::uint32_t type;
        std::uint32_t offset;
        std::uint32_t size;
    };
    std::int32_t I32(std::uint32_t at) const;

    std::vector<std::uint8_t> bytes_;
    std::vector<Record> records_;
};

} // namespace gdi
