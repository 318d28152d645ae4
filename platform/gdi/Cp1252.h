#pragma once

#include <string>

namespace gdi {

// The character a CP1252 byte stands for; bytes the code page leaves undefined show as '?'.
inline char32_t Cp1252ToUnicode(unsigned char byte) {
    static constexpr char32_t High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x2026, 0x2020, 0x2021, 0x02C6,
                                          0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,      0,
                                          0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    if (byte < 0x80 || byte >= 0xA0)
        return byte;
    return High[byte - 0x80] ? High[byte - 0x80] : U'?';
}

// The CP1252 byte of a character; '?' for a character the code page lacks.
inline unsigned char UnicodeToCp1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c < 0x100))
        return static_cast<unsigned char>(c);
    for (unsigned byte = 0x80; byte < 0xA0; ++byte)
        if (Cp1252ToUnicode(static_cast<unsigned char>(byte)) == c && c != U'?')
            return static_cast<unsigned char>(byte);
    return '?';
}

// CP1252 text as UTF-8, as Cairo takes it.
inline std::string Cp1252ToUtf8(const std::string &text) {
    std::string out;
    for (unsigned char byte : text) {
        const char32_t c = Cp1252ToUnicode(byte);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace gdi
