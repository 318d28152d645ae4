/*
 * Wraps the platform's file search. The pattern stays in name_ until a match replaces it, and
 * search_ is kept only after a successful start, so a failed start is tried again.
 */
#include "kernel/system/FileFinder.h"

#include "kernel/system/Paths.h"

#include <string>

FileFinder::FileFinder(const String &pattern, std::int32_t tag) : tag_(tag), name_(pattern) {}

FileFinder::~FileFinder() = default;

bool FileFinder::Next() {
    if (!search_) {
        auto search = std::make_unique<SysFileFinder>(NativePath(name_).Text());
        if (!search->Start())
            return false;
        search_ = std::move(search);
    }
    std::string found;
    if (!search_->Next(found))
        return false;
    name_ = found.c_str();
    return true;
}
