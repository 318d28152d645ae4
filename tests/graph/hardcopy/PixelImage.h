#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// An RGB picture read back from a binary PPM file, as Ghostscript, ImageMagick and ffmpeg write
// them; the way tests look at what a device produced.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    // 0xRRGGBB.
    std::uint32_t At(int x, int y) const {
        const unsigned char *p = &rgb[(std::size_t(y) * width + x) * 3];
        return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    }
};

inline PixelImage ReadPpm(const std::string &path) {
    PixelImage image;
    std::ifstream in(path, std::ios::binary);
    std::string word;
    std::vector<int> header;
    in >> word;
    if (word != "P6")
        return image;
    while (header.size() < 3 && in >> word) {
        if (word[0] == '#')
            std::getline(in, word);
        else
            header.push_back(std::atoi(word.c_str()));
    }
    in.get();
    if (header.size() < 3)
        return image;
    image.width = header[0];
    image.height = header[1];
    image.rgb.resize(std::size_t(image.width) * image.height * 3);
    in.read(reinterpret_cast<char *>(image.rgb.data()), std::streamsize(image.rgb.size()));
    return image;
}

// The picture of a 24-bit bottom-up BMP file's bytes, as the bitmap device writes them; empty for
// any other file.
inline PixelImage ReadBmp(const std::string &bytes) {
    PixelImage image;
    const auto u32 = [&bytes](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(static_cast<unsigned char>(bytes[at + std::size_t(i)])) << (8 * i);
        return v;
    };
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0 || bytes[28] != 24)
        return image;
    const std::size_t start = u32(10);
    const int width = int(u32(18));
    const int height = int(u32(22));
    const std::size_t stride = (std::size_t(width) * 3 + 3) / 4 * 4;
    if (width <= 0 || height <= 0 || bytes.size() < start + stride * std::size_t(height))
        return image;
    image.width = width;
    image.height = height;
    image.rgb.resize(std::size_t(width) * std::size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t from = start + stride * std::size_t(height - 1 - y) + std::size_t(x) * 3;
            unsigned char *to = &image.rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
            for (int c = 0; c < 3; ++c)
                to[c] = static_cast<unsigned char>(bytes[from + std::size_t(2 - c)]);
        }
    return image;
}

// The mean position of the pixels of exactly that colour (0xRRGGBB), their number and the box
// they fill (inclusive; empty while the count is 0).
struct ColourSpot {
    double x = 0.0;
    double y = 0.0;
    int count = 0;
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;

    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// The pixels whose colour the test takes.
template <class Test> ColourSpot FindColours(const PixelImage &image, Test &&taken) {
    ColourSpot spot;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (taken(image.At(x, y))) {
                spot.x += x;
                spot.y += y;
                ++spot.count;
                spot.left = std::min(spot.left, x);
                spot.right = std::max(spot.right, x);
                spot.top = std::min(spot.top, y);
                spot.bottom = std::max(spot.bottom, y);
            }
    if (spot.count > 0) {
        spot.x /= spot.count;
        spot.y /= spot.count;
    }
    return spot;
}

inline ColourSpot FindColour(const PixelImage &image, std::uint32_t colour) {
    return FindColours(image, [colour](std::uint32_t c) { return c == colour; });
}

// Runs a shell command line; true when it ends with 0.
inline bool RunShell(const std::string &line) { return std::system(line.c_str()) == 0; }

inline bool HasTool(const char *name) {
    return RunShell(std::string("command -v ") + name + " > /dev/null 2>&1");
}
