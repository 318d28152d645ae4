#pragma once

#include <cstdint>

class DurvArray;
class DurvValue;

// The typed-value stream of the DURV data file and socket channels: per value its kind + 1 as a
// 32-bit code, then 4 bytes for an integer, 8 for a float, or a string's length and its characters
// padded with zeros to a multiple of 4 (at least 4). Pointers and arrays travel as the code alone.
// Strings hold at most 100 characters.
namespace DurvValueStream {

// Identifies a peer or a binary data file as this program family's: the client's first word on a
// socket channel and the first word of a binary DURV file ("GRNV" in the file).
constexpr uint32_t HandshakeWord = 0x564E5247;
constexpr int32_t MaxString = 100;

// The handshake word as it travels (little-endian), and the test of 4 bytes against it.
void HandshakeBytes(uint8_t bytes[4]);
bool IsHandshake(const uint8_t bytes[4]);

// Where the bytes go and where they come from.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void Put(const uint8_t *bytes, int count) = 0;
};
class Source {
public:
    virtual ~Source() = default;
    // False when the bytes cannot be had.
    virtual bool Get(uint8_t *bytes, int count) = 0;
};

// Raises "Array size smaller than read/write request, or not array reference".
[[noreturn]] void ArraySizeError();
// The array named by a read or write argument with at least count elements, else
// "Array size smaller than read/write request, or not array reference".
DurvArray &TransferArray(const DurvValue &argument, int32_t count);
// The count argument of a read or write: an integer or a float taken as an integer; false when it
// is neither or negative.
bool TransferCount(const DurvValue &argument, int32_t &count);

// Writes the first count elements; a string above 100 characters refuses the whole write with
// "over max.length of string" before anything is written.
void WriteValues(Sink &sink, DurvArray &array, int32_t count);
// Reads count values into the first elements (each integer 0 before it is read): 0, or -1 when the
// stream ended, a string length was outside 0 to 100, or a code was unknown.
int32_t ReadValues(Source &source, DurvArray &array, int32_t count);

} // namespace DurvValueStream
