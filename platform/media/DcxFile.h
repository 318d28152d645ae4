#pragma once

#include <cstdint>
#include <vector>

namespace media {

// A DCX file: the magic 987654321 and a table of 1024 little-endian 32-bit page offsets (0 ends
// the list unless all 1024 are used), followed by the PCX pages.
namespace DcxFile {

constexpr std::uint32_t Magic = 987654321;
constexpr int MaxPages = 1024;
constexpr std::uint32_t HeaderSize = 4 + 4 * MaxPages;

// Imaging::Success with the page count, or an error code when the file is missing or no DCX.
int PageCount(const char *fileName, std::int32_t &count);
// Page 1, or a file that is no DCX, starts a new file; a later page is appended and entered in
// the table. A page beyond the table is refused.
int WritePage(const char *fileName, std::int32_t page, const std::vector<std::uint8_t> &pcx);

} // namespace DcxFile
} // namespace media
