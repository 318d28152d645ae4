/*
 * Turns DURV values into a byte stream and back, with the transport hidden behind Sink and Source.
 * For a transfer, TransferCount checks the count argument, TransferArray finds an array large
 * enough for it, and WriteValues or ReadValues then walks the first elements. Those two do not
 * compare the count with the array again, so the checks have to come first. Numbers are read low
 * byte first whatever the machine's own byte order.
 */
#include "durv/library/DurvValueStream.h"

#include <cstring>
#include <string>

#include "durv/runtime/DurvArray.h"
#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvHooks.h"
#include "durv/runtime/DurvValue.h"
#include "kernel/core/String.h"
#include "kernel/file/FieldBuffer.h"

namespace DurvValueStream {

namespace {

const DurvErrorMessage ArraySize("Array size smaller than read/write request, or not array reference");
const char *const StringTooLong = "over max.length of string";

enum Code : int32_t { CodeInt = 1, CodeFloat = 2, CodeString = 3, CodePointer = 4, CodeArray = 5 };

// Rounds up to a multiple of 4: 4 stays 4 and 5 gives 8. Length 0 gives 4, because -1 / 4 is 0 in
// C++.
int32_t PaddedLength(int32_t length) { return 4 * ((length - 1) / 4 + 1); }

uint64_t LittleEndian(const uint8_t *bytes, int count) {
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

bool GetI32(Source &source, int32_t &value) {
    uint8_t bytes[4];
    if (!source.Get(bytes, 4))
        return false;
    value = static_cast<int32_t>(static_cast<uint32_t>(LittleEndian(bytes, 4)));
    return true;
}

// One value into element; false when the stream cannot be followed further.
bool ReadValue(Source &source, DurvValue &element) {
    // Set first, so that a value that fails half way, or a pointer or array code, leaves the
    // integer 0.
    element.SetInt(0);
    int32_t code = 0;
    if (!GetI32(source, code))
        return false;
    switch (code) {
    case CodeInt: {
        int32_t value;
        if (!GetI32(source, value))
            return false;
        element.SetInt(value);
        return true;
    }
    case CodeFloat: {
        uint8_t bytes[8];
        if (!source.Get(bytes, 8))
            return false;
        const uint64_t bits = LittleEndian(bytes, 8);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        element.SetFloat(value);
        return true;
    }
    case CodeString: {
        int32_t length;
        if (!GetI32(source, length) || length < 0 || length > MaxString)
            return false;
        // Room for the longest accepted string; the length test above has to stay ahead of this
        // read.
        uint8_t bytes[PaddedLength(MaxString)];
        if (!source.Get(bytes, PaddedLength(length)))
            return false;
        element.SetString(String(std::string(reinterpret_cast<const char *>(bytes), length).c_str()));
        return true;
    }
    case CodePointer:
    case CodeArray:
        return true;
    default:
        return false;
    }
}

void EncodeValue(FieldBuffer &bytes, const DurvValue &value) {
    // The sum must agree with the Code values ReadValue switches on, so the numbering of the value
    // types is part of the stream format.
    bytes.PutI32(value.type + 1);
    switch (value.type) {
    case DurvValue::TypeInt:
        bytes.PutI32(value.payload.i);
        break;
    case DurvValue::TypeFloat:
        bytes.PutF64(value.payload.f);
        break;
    case DurvValue::TypeString: {
        const String &text = value.Text();
        bytes.PutI32(text.Length());
        bytes.PutBytes(text.Text(), text.Length());
        // An empty string still sends four zero bytes, which ReadValue takes off the stream again.
        for (int pad = text.Length(); pad < PaddedLength(text.Length()); ++pad)
            bytes.PutU8(0);
        break;
    }
    default:
        break;
    }
}

} // namespace

void HandshakeBytes(uint8_t bytes[4]) {
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(HandshakeWord >> (8 * i));
}

bool IsHandshake(const uint8_t bytes[4]) { return LittleEndian(bytes, 4) == HandshakeWord; }

void ArraySizeError() { throw DurvExcept(ArraySize); }

DurvArray &TransferArray(const DurvValue &argument, int32_t count) {
    // Only a symbol will do, because the array is reached through the value the symbol holds; a
    // plain value or a missing hook ends in the error below.
    if (argument.type == DurvValue::TypeSymbol && argument.payload.symbol && TheDurvHooks().symbolValue) {
        const DurvValue *held = TheDurvHooks().symbolValue(argument.payload.symbol);
        if (held->type == DurvValue::TypeArray && held->kind == 0 &&
            held->payload.array->ElementCount() >= count)
            return *held->payload.array;
    }
    ArraySizeError();
}

bool TransferCount(const DurvValue &argument, int32_t &count) {
    if (argument.type == DurvValue::TypeInt)
        count = argument.payload.i;
    else if (argument.type == DurvValue::TypeFloat && argument.payload.f > -1 &&
             argument.payload.f < 2147483648.0)
        count = static_cast<int32_t>(argument.payload.f);
    else
        return false;
    return count >= 0;
}

void WriteValues(Sink &sink, DurvArray &array, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (array.Element(i).type == DurvValue::TypeString && array.Element(i).Text().Length() > MaxString)
            throw DurvExcept(StringTooLong);
    FieldBuffer bytes;
    for (int32_t i = 0; i < count; ++i)
        EncodeValue(bytes, array.Element(i));
    // Everything goes out in a single Put; a count of 0 still makes the call, with no bytes.
    sink.Put(bytes.Data(), bytes.Size());
}

// On failure the elements already read keep their new values, the failing one is 0 and the later
// ones are untouched.
int32_t ReadValues(Source &source, DurvArray &array, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (!ReadValue(source, array.Element(i)))
            return -1;
    return 0;
}

} // namespace DurvValueStream
