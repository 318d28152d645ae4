/*
 * Draws into an enhanced metafile, then reads the finished file back as raw bytes and walks its
 * records. Each record starts with its type and its size, both 32-bit, so the size leads to the
 * next record. The file can be parsed only after Finish has succeeded.
 */
#include "platform/gdi/MetafileDC.h"
#include "platform/gdi/FontConfigSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {
constexpr std::uint32_t RecordBitBlt = 76;

std::uint32_t U32At(const std::string &bytes, std::size_t at) {
    std::uint32_t value = 0;
    // The bytes are copied because a record offset gives no alignment promise; the caller keeps at
    // + 4 within the string.
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}
} // namespace

// A copied block is recorded with its pixels as a bottom-up 24-bit bitmap.
TEST(MetafileDCTest, BitBltRecordsThePixelsOfTheBlock) {
    const std::string name = (std::filesystem::temp_directory_path() / "grn-metafile-dc-test.emf").string();
    gdi::Bitmap source(4, 3);
    *source.Row(2) = 0x00FF8040; // the bottom-left pixel
    {
        gdi::MetafileDC dc(name, "Test", 100, 80, gdi::ProgramFonts());
        ASSERT_TRUE(dc.Valid());
        dc.BitBlt({10, 20}, 2, 3, source, {0, 0});
        // Column 5 lies outside the 4-pixel-wide source, so this copy must add no record.
        dc.BitBlt({10, 20}, 2, 3, source, {5, 0});
        ASSERT_TRUE(dc.Finish());
    }
    std::ifstream in(name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(name.c_str());
    int blits = 0;
    // A size below 8 ends the walk, since a zero size would never advance.
    for (std::size_t at = 0; at + 8 <= bytes.size() && U32At(bytes, at + 4) >= 8;
         at += U32At(bytes, at + 4)) {
        if (U32At(bytes, at) != RecordBitBlt)
            continue;
        ++blits;
        EXPECT_EQ(U32At(bytes, at + 24), 10u); // xDest
        EXPECT_EQ(U32At(bytes, at + 28), 20u);
        EXPECT_EQ(U32At(bytes, at + 32), 2u); // cxDest
        EXPECT_EQ(U32At(bytes, at + 36), 3u);
        const std::size_t bits = at + U32At(bytes, at + 92); // offBitsSrc
        // The pixel 0xFF8040 is stored blue first, as 40 80 FF, and the bottom row comes first.
        EXPECT_EQ(bytes.substr(bits, 3), "\x40\x80\xFF");
    }
    EXPECT_EQ(blits, 1);
}
