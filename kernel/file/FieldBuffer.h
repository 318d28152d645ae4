#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

class File;

// Little-endian fixed-width fields gathered in memory and handed to a File in one Write, for
// records written many times over (a history sample holds hundreds of fields).
class FieldBuffer {
public:
    void Clear() { bytes_.clear(); }
    void PutU8(std::uint8_t value) { bytes_.push_back(value); }
    void PutI32(std::int32_t value) { Put(static_cast<std::uint32_t>(value), 4); }
    void PutF32(float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Put(bits, 4);
    }
    void PutF64(double value) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Put(bits, 8);
    }
    void PutBytes(const void *data, int count) {
        const auto *from = static_cast<const std::uint8_t *>(data);
        bytes_.insert(bytes_.end(), from, from + count);
    }
    int Size() const { return static_cast<int>(bytes_.size()); }
    const std::uint8_t *Data() const { return bytes_.data(); }
    void WriteTo(File &file) const;

private:
    void Put(std::uint64_t value, int bytes) {
        std::uint8_t field[8];
        for (int i = 0; i < 8; ++i)
            field[i] = static_cast<std::uint8_t>(value >> (8 * i));
        bytes_.insert(bytes_.end(), field, field + bytes);
    }
    std::vector<std::uint8_t> bytes_;
};
