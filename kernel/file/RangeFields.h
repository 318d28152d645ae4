#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/core/String.h"

class File;

// Where a range and its elements write their fields: the save file or the process channel. Both
// carry the same fields in the same order; only references differ (list indices in the file,
// names on the channel).
class RangeFieldWriter {
public:
    virtual ~RangeFieldWriter() = default;
    virtual void U8(uint8_t value) = 0;
    virtual void I32(int32_t value) = 0;
    virtual void F64(double value) = 0;
    virtual void Text(const String &text) = 0;
    // A record's bytes, which the process channel carries as one packet.
    virtual void Block(const std::vector<uint8_t> &bytes);
    virtual bool ToChannel() const = 0;
};

class RangeFieldReader {
public:
    virtual ~RangeFieldReader() = default;
    virtual uint8_t U8() = 0;
    virtual int32_t I32() = 0;
    virtual double F64() = 0;
    virtual String Text() = 0;
    // As many bytes as the vector holds, a record written by RangeFieldWriter::Block.
    virtual void Block(std::vector<uint8_t> &bytes);
    // The sending process, -1 for the save file.
    virtual int32_t Process() const = 0;
    bool FromChannel() const { return Process() >= 0; }
    // A count that the save file cannot hold at `bytes` bytes an entry raises File::ReadExcept.
    virtual void CheckCount(int32_t count, int bytes) = 0;
};

class FileFieldWriter : public RangeFieldWriter {
public:
    explicit FileFieldWriter(File &stream) : stream_(stream) {}
    void U8(uint8_t value) override;
    void I32(int32_t value) override;
    void F64(double value) override;
    void Text(const String &text) override;
    bool ToChannel() const override { return false; }

private:
    File &stream_;
};

class FileFieldReader : public RangeFieldReader {
public:
    explicit FileFieldReader(File &stream) : stream_(stream) {}
    uint8_t U8() override;
    int32_t I32() override;
    double F64() override;
    String Text() override;
    int32_t Process() const override { return -1; }
    void CheckCount(int32_t count, int bytes) override;

private:
    File &stream_;
};

// Every field a packet of type 1: one byte, 4 bytes, 8 bytes, or a string.
class ChannelFieldWriter : public RangeFieldWriter {
public:
    explicit ChannelFieldWriter(int32_t process) : process_(process) {}
    void U8(uint8_t value) override;
    void I32(int32_t value) override;
    void F64(double value) override;
    void Text(const String &text) override;
    void Block(const std::vector<uint8_t> &bytes) override;
    bool ToChannel() const override { return true; }

private:
    int32_t process_;
};

class ChannelFieldReader : public RangeFieldReader {
public:
    explicit ChannelFieldReader(int32_t process) : process_(process) {}
    uint8_t U8() override;
    int32_t I32() override;
    double F64() override;
    String Text() override;
    void Block(std::vector<uint8_t> &bytes) override;
    int32_t Process() const override { return process_; }
    void CheckCount(int32_t, int) override {}

private:
    int32_t process_;
};

// Fields appended to bytes in memory, as one packet carries a whole record (the 80-byte plane).
class ByteFieldWriter : public RangeFieldWriter {
public:
    explicit ByteFieldWriter(std::vector<uint8_t> &bytes) : bytes_(bytes) {}
    void U8(uint8_t value) override { bytes_.push_back(value); }
    void I32(int32_t value) override { Put(uint32_t(value), 4); }
    void F64(double value) override;
    void Text(const String &) override {}
    bool ToChannel() const override { return true; }

private:
    void Put(uint64_t value, int count);
    std::vector<uint8_t> &bytes_;
};

// Fields read from bytes in memory; the caller sees that the bytes hold the whole record.
class ByteFieldReader : public RangeFieldReader {
public:
    explicit ByteFieldReader(const std::vector<uint8_t> &bytes) : bytes_(bytes) {}
    uint8_t U8() override { return bytes_[at_++]; }
    int32_t I32() override { return int32_t(uint32_t(Get(4))); }
    double F64() override;
    String Text() override { return String(); }
    int32_t Process() const override { return 0; }
    void CheckCount(int32_t, int) override {}

private:
    uint64_t Get(int count);
    const std::vector<uint8_t> &bytes_;
    std::size_t at_ = 0;
};
