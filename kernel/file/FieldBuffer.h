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

// Reads little-endian fixed-width fields from a record of known size, in the order a FieldBuffer
// wrote them; a read past the end gives zeros, so a short record never reads outside its bytes.
class FieldReader {
public:
    FieldReader(const void *data, int size) : bytes_(static_cast<const std::uint8_t *>(data)), size_(size) {}
    std::uint8_t GetU8() { return static_cast<std::uint8_t>(Get(1)); }
    std::int32_t GetI32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Get(4))); }
    float GetF32() {
        const auto bits = static_cast<std::uint32_t>(Get(4));
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    double GetF64() {
        const std::uint64_t bits = Get(8);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    void Skip(int count) { at_ += count; }
    int Position() const { return at_; }

private:
    std::uint64_t Get(int count) {
        std::uint64_t value = 0;
        for (int i = 0; i < count; ++i, ++at_)
            if (at_ < size_)
                value |= std::uint64_t(bytes_[at_]) << (8 * i);
        return value;
    }
    const std::uint8_t *bytes_;
    int size_;
    int at_ = 0;
};
