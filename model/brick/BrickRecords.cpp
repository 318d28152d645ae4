/*
 * Packs the spatial exchange record into a fixed byte array and reads it back in the same order,
 * so a change to one method needs the matching change in the other.
 */
#include "model/brick/BrickRecords.h"

#include "kernel/file/FieldBuffer.h"

#include <cstring>

void TransferRecord::Write(uint8_t (&bytes)[Bytes]) const {
    FieldBuffer out;
    for (int32_t value : {code, count, cell, target})
        out.PutI32(value);
    for (int32_t value : integers)
        out.PutI32(value);
    // Seven integers fill 28 bytes; this zero puts the reals at offset 32, and Read skips it.
    out.PutI32(0);
    for (double value : reals)
        out.PutF64(value);
    std::memcpy(bytes, out.Data(), Bytes);
}

void TransferRecord::Read(const uint8_t (&bytes)[Bytes]) {
    FieldReader in(bytes, Bytes);
    for (int32_t *value : {&code, &count, &cell, &target})
        *value = in.GetI32();
    for (int32_t &value : integers)
        value = in.GetI32();
    in.Skip(4);
    for (double &value : reals)
        value = in.GetF64();
}
