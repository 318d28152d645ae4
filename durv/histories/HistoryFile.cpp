/*
 * Appends sample records to a temporary file, reads them back by offset, and copies them to and
 * from a save stream. One file position serves both reading and writing: Append leaves it at the
 * end, while ReadRecord and CopyTo move it and clear atEnd_ so that the next Append seeks back.
 */
#include "durv/histories/HistoryFile.h"

#include "kernel/core/Message.h"

#include <algorithm>
#include <limits>

namespace {

const ErrorMessage FileFullText("History file full: a further sample would pass 2147483647 bytes");

constexpr std::int64_t MaxLength = std::numeric_limits<std::int32_t>::max();
constexpr int CopyChunk = 65536;

// Computed in 64 bits, so that a large count cannot overflow before it is compared with the limit.
// Three values take 8 + 9 * 3 = 35 bytes.
std::int64_t RecordBytes(std::int64_t count) {
    return HistoryFile::HeadBytes + HistoryFile::PairBytes * count;
}

} // namespace

HistoryFile::FullExcept::FullExcept() : TVRExcept(FileFullText.Text()) {}

void HistoryFile::Create() {
    file_.Open(String(), File::ModeTemporary);
    length_ = 0;
    atEnd_ = true;
}

// The length is kept, so ReadRecord tests IsOpen as well as the length.
void HistoryFile::Close() {
    file_.Close();
    readPosition_ = 0;
}

std::int32_t HistoryFile::Append(std::int32_t step, const std::vector<std::uint8_t> &on,
                                 const std::vector<double> &values) {
    const std::int32_t count = static_cast<std::int32_t>(values.size());
    if (length_ + RecordBytes(count) > MaxLength)
        throw FullExcept();
    const std::int32_t offset = length_;
    record_.Clear();
    record_.PutI32(step);
    record_.PutI32(count);
    for (std::int32_t i = 0; i < count; ++i) {
        record_.PutU8(on[i]);
        record_.PutF64(values[i]);
    }
    if (!atEnd_)
        file_.Seek(offset);
    atEnd_ = true;
    record_.WriteTo(file_);
    length_ = static_cast<std::int32_t>(offset + RecordBytes(count));
    return offset;
}

std::int32_t HistoryFile::ReadRecord(std::int32_t position, std::int32_t &step, std::int32_t &count,
                                     std::int32_t capacity, std::uint8_t *on, double *values) {
    if (!IsOpen() || position < 0 || position >= length_)
        return -1;
    // Flushes first, so that records still buffered can be read.
    file_.Flush();
    atEnd_ = false;
    file_.Seek(position);
    step = file_.ReadI32();
    count = file_.ReadI32();
    const std::int32_t wanted = std::min(count, capacity);
    for (std::int32_t i = 0; i < wanted; ++i) {
        on[i] = file_.ReadU8();
        values[i] = file_.ReadF64();
    }
    // Steps over the whole record, even when fewer values were read: at position 100 with 5 values
    // and a capacity of 2, the answer is 100 + 8 + 45 = 153.
    readPosition_ = static_cast<std::int32_t>(position + RecordBytes(count));
    return readPosition_;
}

void HistoryFile::CopyTo(File &stream) {
    file_.Flush();
    atEnd_ = false;
    file_.Seek(0);
    char buffer[CopyChunk];
    for (std::int32_t done = 0; done < length_;) {
        const int n = std::min<std::int32_t>(CopyChunk, length_ - done);
        file_.Read(buffer, n);
        stream.Write(buffer, n);
        done += n;
    }
}

void HistoryFile::CopyFrom(File &stream, std::int32_t length) {
    Create();
    std::vector<char> record;
    while (length_ < length) {
        if (length - length_ < HeadBytes)
            throw File::ReadExcept(stream);
        const std::int32_t step = stream.ReadI32();
        const std::int32_t count = stream.ReadI32();
        // Checked before the buffer is sized from the count. With 35 bytes left, 3 values fit
        // exactly, while 4 would need 44 and raise ReadExcept.
        if (count < 0 || length_ + RecordBytes(count) > length)
            throw File::ReadExcept(stream);
        record.resize(static_cast<std::size_t>(PairBytes) * count);
        if (count > 0)
            stream.Read(record.data(), static_cast<int>(record.size()));
        file_.WriteI32(step);
        file_.WriteI32(count);
        if (count > 0)
            file_.Write(record.data(), static_cast<int>(record.size()));
        // Counted after the record is written, so if the stream fails later the length still
        // covers whole records.
        length_ = static_cast<std::int32_t>(length_ + RecordBytes(count));
    }
}
