#pragma once

#include "platform/gdi/Bitmap.h"

#include <cstdint>
#include <vector>

namespace media {

// Picture files made from a bitmap, in memory. Depth picks the stored format: BMP 1 bit
// (black or white, whichever is nearer), 2 to 8 bits (a palette of a 6 x 6 x 6 colour cube and 40
// greys, nearest colour), 9 to 16 bits (5 bits a channel) or 24 bits; PCX the same but 24 bits from
// 9 on; JPEG greyscale up to 8 bits, colour above. Each answers Imaging::Success or an error code.
int EncodeBmp(const gdi::Bitmap &bitmap, int depth, std::vector<std::uint8_t> &file);
int EncodePcx(const gdi::Bitmap &bitmap, int depth, std::vector<std::uint8_t> &file);
// Quality 0 to 100, as libjpeg reads it.
int EncodeJpeg(const gdi::Bitmap &bitmap, int depth, int quality, std::vector<std::uint8_t> &file);

} // namespace media
