#pragma once

#include "kernel/file/File.h"

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

// A binary file in the temporary folder, written and read back through File; removed at the end.
// The process id keeps test runs of other build folders apart.
class TempSaveFile {
public:
    explicit TempSaveFile(const char *name)
        : path((std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "_" + name)).string()) {}
    ~TempSaveFile() { std::filesystem::remove(path); }

    std::unique_ptr<File> Writer() const {
        return Open(File::ModeWrite | File::ModeBinary | File::ModeTruncate);
    }
    std::unique_ptr<File> Reader() const { return Open(File::ModeRead | File::ModeBinary); }
    std::uintmax_t Size() const { return std::filesystem::file_size(path); }

    const std::string path;

private:
    std::unique_ptr<File> Open(int32_t mode) const {
        auto file = std::make_unique<File>(String(path.c_str()), mode);
        file->OpenOrThrow();
        return file;
    }
};
