#pragma once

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

// Runs a shell command line; true when it ends with 0.
inline bool RunShell(const std::string &line) { return std::system(line.c_str()) == 0; }

inline bool HasTool(const char *name) {
    return RunShell(std::string("command -v ") + name + " > /dev/null 2>&1");
}
