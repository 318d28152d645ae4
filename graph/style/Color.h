#pragma once

#include <cstdint>

// Red, green, blue and the grey level that monochrome devices use (0 black, 255 white), each a
// fraction of 255. The grey byte is not derived from the other three.
struct Color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t gray = 0;

    void Set(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t grey);
    // Each fraction clamped to [0, 1], times 255, truncated; the fractions are single precision.
    static Color Make(float r, float g, float b, float grey);
    // Red, green and blue each differ by less than 3; grey is not compared.
    bool IsClose(const Color &other) const;
    void ToGray();
    Color Darker() const;
    void Shade(double intensity);
    // The same four bytes read as hue, saturation, lightness and grey.
    void ToHls();
    void FromHls();

    bool operator==(const Color &other) const = default;
};

// A fraction in [0, 1] as a byte, truncated.
std::uint8_t FractionToByte(float fraction);
