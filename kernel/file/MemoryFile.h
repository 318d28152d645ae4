#pragma once

#include "kernel/file/File.h"

#include <cstddef>
#include <vector>

// A save stream held in memory: what is written is read back from the first byte on. It has no
// name and no file under it, so CheckCount does not bound its counts: it holds only what the
// program wrote itself.
class MemoryFile : public File {
public:
    bool IsOpen() const override { return true; }
    void Write(const void *data, int n) override;
    bool TryRead(void *data, int n) override;

    bool Empty() const { return bytes_.empty(); }
    // Forgets what was written.
    void Clear();

private:
    std::vector<char> bytes_;
    std::size_t readAt_ = 0;
};
