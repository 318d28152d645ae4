/*
 * Hands the gathered bytes to the file in one call, or makes none when there are none.
 */
#include "kernel/file/FieldBuffer.h"

#include "kernel/file/File.h"

void FieldBuffer::WriteTo(File &file) const {
    if (!bytes_.empty())
        file.Write(bytes_.data(), Size());
}
