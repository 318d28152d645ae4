/*
 * Appends each write to a byte vector and reads it from a separate position; File's typed
 * functions reach it through these overrides.
 */
#include "kernel/file/MemoryFile.h"

#include <cstring>

void MemoryFile::Write(const void *data, int n) {
    const char *bytes = static_cast<const char *>(data);
    bytes_.insert(bytes_.end(), bytes, bytes + n);
}

bool MemoryFile::TryRead(void *data, int n) {
    // readAt_ never passes the size, so the subtraction cannot wrap. A refused read copies nothing
    // and keeps the position.
    if (n < 0 || static_cast<std::size_t>(n) > bytes_.size() - readAt_)
        return false;
    std::memcpy(data, bytes_.data() + readAt_, static_cast<std::size_t>(n));
    readAt_ += static_cast<std::size_t>(n);
    return true;
}

void MemoryFile::Clear() {
    bytes_.clear();
    bytes_.shrink_to_fit();
    readAt_ = 0;
}
