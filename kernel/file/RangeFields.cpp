/*
 * Moves the same kinds of fields, from single bytes to strings and blocks, through a File, a
 * channel to another process or a byte vector. The file and vector forms store bare values without
 * type marks, so a reader must ask for the fields in the order in which they were written.
 */
#include "kernel/file/RangeFields.h"

#include "kernel/file/File.h"
#include "kernel/process/ProcessComm.h"

#include <cstring>

void RangeFieldWriter::Block(const std::vector<uint8_t> &bytes) {
    for (uint8_t byte : bytes)
        U8(byte);
}

// Fills the vector at its present size, so the caller must size it first; the length is not part
// of the block.
void RangeFieldReader::Block(std::vector<uint8_t> &bytes) {
    for (uint8_t &byte : bytes)
        byte = U8();
}

void FileFieldWriter::U8(uint8_t value) { stream_.WriteU8(value); }

void FileFieldWriter::I32(int32_t value) { stream_.WriteI32(value); }

void FileFieldWriter::F64(double value) { stream_.WriteF64(value); }

void FileFieldWriter::Text(const String &text) { WriteStringToStream(stream_, text); }

uint8_t FileFieldReader::U8() { return stream_.ReadU8(); }

int32_t FileFieldReader::I32() { return stream_.ReadI32(); }

double FileFieldReader::F64() { return stream_.ReadF64(); }

String FileFieldReader::Text() {
    String text;
    ReadStringFromStream(stream_, text);
    return text;
}

void FileFieldReader::CheckCount(int32_t count, int bytes) {
    // Multiplied in 64 bits so that a large count cannot wrap. The bound is the size of the whole
    // file, not of the rest: 1000 records of 8 bytes need a file of at least 8000.
    if (count < 0 || uint64_t(count) * uint64_t(bytes) > stream_.Size())
        throw File::ReadExcept(stream_);
}

void ChannelFieldWriter::U8(uint8_t value) { CommSend(process_, &value, 1, PacketType::Data, 0); }

void ChannelFieldWriter::I32(int32_t value) { ProcessComm::SendInt(process_, &value); }

void ChannelFieldWriter::F64(double value) { ProcessComm::SendDouble(process_, value); }

void ChannelFieldWriter::Text(const String &text) { CommSendString(process_, text); }

void ChannelFieldWriter::Block(const std::vector<uint8_t> &bytes) {
    // Sends the whole block in one call instead of byte by byte; its length does not go along, so
    // the receiver must already know it.
    CommSend(process_, bytes.data(), int32_t(bytes.size()), PacketType::Data, 0);
}

uint8_t ChannelFieldReader::U8() {
    uint8_t value;
    CommReceiveBool(process_, &value);
    return value;
}

int32_t ChannelFieldReader::I32() { return CommReceiveInt(process_); }

double ChannelFieldReader::F64() { return CommReceiveDouble(process_); }

String ChannelFieldReader::Text() {
    String text;
    CommReceiveStringInto(process_, text);
    return text;
}

void ChannelFieldReader::Block(std::vector<uint8_t> &bytes) {
    CommReceiveValue(process_, bytes.data(), uint32_t(bytes.size()));
}

void ByteFieldWriter::F64(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    Put(bits, 8);
}

void ByteFieldWriter::Put(uint64_t value, int count) {
    // Low byte first on any machine: 0x0102 with count 2 appends 02 and then 01.
    for (int i = 0; i < count; ++i)
        bytes_.push_back(uint8_t(value >> (8 * i)));
}

double ByteFieldReader::F64() {
    const uint64_t bits = Get(8);
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

// Reverses Put: 02 01 with count 2 gives 0x0102 and moves at_ on by 2.
uint64_t ByteFieldReader::Get(int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= uint64_t(bytes_[at_++]) << (8 * i);
    return value;
}
