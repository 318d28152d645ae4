#pragma once

#include "kernel/file/File.h"
#include "kernel/file/ProgressFile.h"

#include <cstdint>
#include <string>

class Console;

// Where a save goes. A new or overwritten file is written to a temporary file beside it and renamed
// over it by Commit, so a save that fails leaves the old file as it was; an appended save writes into
// the file itself. An existing file is settled first (warning, and the question on an interactive
// input; cancel raises a silent ESCInterrupt). Errors name the file the user gave.
class SaveTarget {
public:
    // mode: 0 or the file-mode flags append, overwrite (truncate) or create (keep existing).
    SaveTarget(const String &name, std::uint32_t mode, Console &console, bool interactive);
    // Without a Commit the temporary file is removed.
    ~SaveTarget();
    SaveTarget(const SaveTarget &) = delete;
    SaveTarget &operator=(const SaveTarget &) = delete;

    ProgressFile &Stream() { return stream_; }
    // Raises the write error of the user's file.
    [[noreturn]] void WriteFailed() const;
    // Closes the stream, puts the file in place and reports what became of an existing one.
    void Commit();

private:
    File target_;
    Console &console_;
    ProgressFile stream_;
    std::string temporary_;
    bool existed_ = false;
};

// Takes what a save would write and stores nothing: the size check's first pass.
class CountingFile : public File {
public:
    bool IsOpen() const override { return true; }
    void Write(const void *, int n) override { count_ += static_cast<std::uint64_t>(n); }
    std::uint64_t Count() const { return count_; }

private:
    std::uint64_t count_ = 0;
};
