/*
 * Converts colours between bytes and fractions, and adjusts them in either form. Calculations run
 * on fractions and come back through Make or FractionToByte, which clamp and truncate, so repeated
 * conversions can lose a little each time. ToHls and FromHls reuse the same fields, so between the
 * two calls red, green and blue hold hue, saturation and lightness and must not be treated as a
 * colour.
 */
#include "graph/style/Color.h"

#include <algorithm>
#include <cstdlib>

std::uint8_t FractionToByte(float fraction) {
    // Clamping comes first because converting an out-of-range float to a byte is undefined.
    // Truncation makes 0.5 into 127.
    return static_cast<std::uint8_t>(std::clamp(fraction, 0.0f, 1.0f) * 255.0f);
}

namespace {
float Fraction(std::uint8_t byte) { return byte / 255.0f; }
} // namespace

void Color::Set(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t grey) {
    red = r;
    green = g;
    blue = b;
    gray = grey;
}

Color Color::Make(float r, float g, float b, float grey) {
    return {FractionToByte(r), FractionToByte(g), FractionToByte(b), FractionToByte(grey)};
}

bool Color::IsClose(const Color &other) const {
    // The bytes are promoted to int before subtracting, so the differences can be negative and do
    // not wrap.
    return std::abs(red - other.red) < 3 && std::abs(green - other.green) < 3 &&
           std::abs(blue - other.blue) < 3;
}

void Color::ToGray() { red = green = blue = gray; }

Color Color::Darker() const {
    // A quarter of full range is taken off, not a quarter of the value: 200 becomes 136, and bytes
    // below 64 end at 0.
    return Make(Fraction(red) - 0.25f, Fraction(green) - 0.25f, Fraction(blue) - 0.25f,
                Fraction(gray) - 0.25f);
}

void Color::Shade(double intensity) {
    // The factor runs from 0.15 to 1, so even intensity 0 keeps some colour: a byte of 200 becomes
    // 30.
    const double f = 0.15 + 0.85 * std::clamp(intensity, 0.0, 1.0);
    for (std::uint8_t *byte : {&red, &green, &blue, &gray})
        *byte = static_cast<std::uint8_t>(f * *byte);
}

void Color::ToHls() {
    const float r = Fraction(red), g = Fraction(green), b = Fraction(blue);
    const float max = std::max({r, g, b}), min = std::min({r, g, b});
    const float l = (max + min) / 2;
    const float d = max - min;
    float h = 0, s = 0;
    // Greys and black have no spread between channels; they keep hue and saturation 0, which
    // avoids dividing by zero.
    if (l > 0 && d > 0) {
        s = l <= 0.5f ? d / (max + min) : d / (2 - max - min);
        const float rc = (max - r) / d, gc = (max - g) / d, bc = (max - b) / d;
        // The largest channel picks a third of the hue circle and the smallest picks the half of
        // it. Pure green has rc = 1, so h = (1 + 1) / 6 = 1/3, and the stored bytes are 85, 255
        // and 127.
        if (r == max)
            h = g == min ? (5 + bc) / 6 : (1 - gc) / 6;
        else if (g == max)
            h = b == min ? (1 + rc) / 6 : (3 - bc) / 6;
        else
            h = r == min ? (3 + gc) / 6 : (5 - rc) / 6;
    }
    red = FractionToByte(h);
    green = FractionToByte(s);
    blue = FractionToByte(l);
}

void Color::FromHls() {
    const float h = Fraction(red), s = Fraction(green), l = Fraction(blue);
    // m2 is the level of the strongest channel and m1 that of the weakest; they lie evenly about
    // the lightness.
    const float m2 = l <= 0.5f ? l * (1 + s) : l + s - l * s;
    float r = 0, g = 0, b = 0;
    if (m2 > 0) {
        const float m1 = 2 * l - m2;
        // The hue splits into a sector k and a position f within it; q falls and t rises across
        // the sector. Hue byte 85 gives k = 2 and f = 0, so green gets m2 while red and blue get
        // m1.
        const int k = static_cast<int>(6 * h);
        const float f = 6 * h - k;
        const float p = m1, q = m2 - (m2 - m1) * f, t = m1 + (m2 - m1) * f;
        switch (k) {
        case 0:
            r = m2, g = t, b = p;
            break;
        case 1:
            r = q, g = m2, b = p;
            break;
        case 2:
            r = p, g = m2, b = t;
            break;
        case 3:
            r = p, g = q, b = m2;
            break;
        case 4:
            r = t, g = p, b = m2;
            break;
        case 5:
            r = m2, g = p, b = q;
            break;
        default:
            break; // a hue byte of 255 lies in sector 6: black
        }
    }
    *this = Make(r, g, b, Fraction(gray));
}
