/*
 * Writes the same four values once through the file's typed writers and once through a buffer that
 * is flushed to a second file, then compares the two files byte for byte.
 */
#include "kernel/file/FieldBuffer.h"
#include "kernel/file/File.h"
#include "tests/kernel/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The buffer writes the same bytes as the file's own typed writers.
TEST(FieldBuffer, WritesTheFileWritersBytesInOneWrite) {
    ScratchDirectory dir;
    File typed(String((dir / "typed.bin").c_str()), File::ModeWrite | File::ModeBinary);
    typed.OpenOrThrow();
    typed.WriteI32(-2);
    typed.WriteU8(0xAB);
    typed.WriteF64(-0.5);
    typed.WriteI32(0x04E8BAC9);
    typed.Close();

    FieldBuffer buffer;
    // This value must vanish with Clear(); if it stayed, the size and the bytes would both differ.
    buffer.PutI32(7);
    buffer.Clear();
    buffer.PutI32(-2);
    buffer.PutU8(0xAB);
    buffer.PutF64(-0.5);
    buffer.PutI32(0x04E8BAC9);
    // 4 + 1 + 8 + 4 bytes, with no padding between the fields.
    EXPECT_EQ(buffer.Size(), 17);
    File gathered(String((dir / "gathered.bin").c_str()), File::ModeWrite | File::ModeBinary);
    gathered.OpenOrThrow();
    buffer.WriteTo(gathered);
    gathered.Close();

    EXPECT_EQ(dir.Read("gathered.bin"), dir.Read("typed.bin"));
}

} // namespace
