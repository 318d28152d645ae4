#pragma once

#include "kernel/core/String.h"
#include "platform/sys/SysFileFinder.h"

#include <cstdint>
#include <memory>

// Enumerates the files that match a pattern; Name() is the last file found, without directory.
class FileFinder {
public:
    FileFinder(const String &pattern, std::int32_t tag);
    ~FileFinder();
    FileFinder(const FileFinder &) = delete;
    FileFinder &operator=(const FileFinder &) = delete;

    // The first call starts the search; false when nothing (more) matches.
    bool Next();
    std::int32_t Tag() const { return tag_; }
    // The pattern until the first match, then the name of the last file found.
    const String &Name() const { return name_; }

private:
    std::int32_t tag_;
    std::unique_ptr<SysFileFinder> search_;
    String name_;
};
