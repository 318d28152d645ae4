#pragma once

#include "kernel/file/FieldBuffer.h"
#include "kernel/file/File.h"

#include <cstdint>
#include <vector>

// The history file: sample records appended to a temporary binary file, which is deleted when it is
// closed. A record is the step and the number n of values (32 bits each), then n pairs of an on
// byte and a 64-bit value. Offsets and the length are 32-bit, as the save file keeps them.
class HistoryFile {
public:
    static constexpr int HeadBytes = 8;
    static constexpr int PairBytes = 9;

    // A sample would pass the largest 32-bit offset.
    class FullExcept : public TVRExcept {
    public:
        FullExcept();
    };

    bool IsOpen() const { return file_.IsOpen(); }
    // Opens a fresh temporary file; the length becomes 0.
    void Create();
    // Closes and so deletes the file; the read position becomes 0.
    void Close();

    std::int32_t Length() const { return length_; }
    void SetLength(std::int32_t length) {
        length_ = length;
        atEnd_ = false;
    }
    std::int32_t ReadPosition() const { return readPosition_; }
    void SetReadPosition(std::int32_t position) { readPosition_ = position; }

    // Appends one record; answers its offset. Raises FullExcept, writing nothing, when the file
    // would pass 2^31 - 1 bytes.
    std::int32_t Append(std::int32_t step, const std::vector<std::uint8_t> &on,
                        const std::vector<double> &values);

    // Reads the record at the position: its step, its value count n and its first min(n, capacity)
    // on flags and values. Answers the position of the next record, or -1 when the position is at
    // or past the end.
    std::int32_t ReadRecord(std::int32_t position, std::int32_t &step, std::int32_t &count,
                            std::int32_t capacity, std::uint8_t *on, double *values);

    // Copies every record into the stream as it stands.
    void CopyTo(File &stream);
    // Creates a new file and copies records from the stream, record by record, until the length is
    // reached. A record that would pass the length is a damaged stream.
    void CopyFrom(File &stream, std::int32_t length);

private:
    File file_;
    // The record being appended; kept to reuse its memory.
    FieldBuffer record_;
    // The stream stands at the end of the records: appending needs no seek, which would flush.
    bool atEnd_ = true;
    std::int32_t length_ = 0;
    std::int32_t readPosition_ = 0;
};
