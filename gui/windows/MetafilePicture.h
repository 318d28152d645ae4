#pragma once

#include "graph/area/DeviceGeometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Window;

// An enhanced metafile read whole and checked: the header record with its signature, every record
// at least 8 bytes long, a multiple of 4 and within the file, the header's byte and record counts
// equal to what the file holds, the last record the end record.
class MetafilePicture {
public:
    // None when the file cannot be read or does not check.
    static std::optional<MetafilePicture> Read(const std::string &path);

    // The records that the program's metafile device writes for lines and figures (moves, lines,
    // rectangles, ellipses, polygons and their pens), scaled from the picture's bounds into the
    // rectangle; text, bitmaps and the other records are skipped.
    void Play(Window &window, const DeviceRect &into) const;

    std::uint32_t RecordCount() const { return std::uint32_t(records_.size()); }

private:
    struct Record {
        std::uint32_t type;
        std::uint32_t offset;
        std::uint32_t size;
    };
    std::int32_t I32(std::uint32_t at) const;

    std::vector<std::uint8_t> bytes_;
    std::vector<Record> records_;
    DeviceRect bounds_;
};
