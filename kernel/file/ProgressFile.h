#pragma once

#include "kernel/file/File.h"

#include <cstdint>

class Console;

// A File that shows the progress of a long transfer (saving, restoring) on the console's
// terminal: at most once per 1024 bytes, and only when the percent changes.
class ProgressFile : public File {
public:
    enum : std::uint8_t { UpdateKind = 0, StartKind = 1, EndKind = 2 };

    explicit ProgressFile(Console *console);

    void Write(const void *data, int n) override;
    void Read(void *data, int n) override;

    // The size the transfer will reach: the file's size for a restore, the expected size for a save.
    void SetTotal(std::uint32_t total) { total_ = total; }
    std::uint32_t Transferred() const { return transferred_; }
    void Update(std::uint8_t kind, const char *startText = nullptr);

private:
    void Count(int n);

    std::uint32_t total_ = 0;
    std::uint32_t transferred_ = 0;
    std::uint32_t step_ = 1024;
    std::uint32_t nextThreshold_ = 1024;
    std::uint8_t lastPercent_ = 0;
    Console *console_;
};
