/*
 * Builds binary test data by appending to one string. Each method returns the object, so calls
 * chain in the order of the bytes, and the wider numbers are split by shifts, which keeps the byte
 * order independent of the host.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// Little-endian bytes of a hand-written file or header.
struct Bytes {
    std::string data;
    Bytes &I32(std::int32_t v) {
        // The lowest byte goes first: 0x01020304 is stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes &U8(std::uint8_t v) {
        data.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes &U16(std::uint16_t v) {
        return U8(static_cast<std::uint8_t>(v & 0xff)).U8(static_cast<std::uint8_t>(v >> 8));
    }
    Bytes &F32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return I32(static_cast<std::int32_t>(bits));
    }
    Bytes &F64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        // Low half first, so that the two 4-byte writes together form one little-endian 8-byte
        // value.
        I32(static_cast<std::int32_t>(bits & 0xffffffffu));
        return I32(static_cast<std::int32_t>(bits >> 32));
    }
    Bytes &Str(const std::string &s) {
        // The length goes in front as 4 bytes, with no terminating zero after the text: "ab" takes
        // 6 bytes.
        I32(static_cast<std::int32_t>(s.size()));
        data += s;
        return *this;
    }
    Bytes &Zeros(std::size_t n) {
        data.append(n, '\0');
        return *this;
    }
};
