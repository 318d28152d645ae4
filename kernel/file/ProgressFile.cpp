/*
 * Counts the bytes that pass through Write and Read and reports them to the terminal as a
 * percentage of the total.
 */
#include "kernel/file/ProgressFile.h"

#include "kernel/console/Console.h"
#include "kernel/console/Terminal.h"

ProgressFile::ProgressFile(Console *console) : console_(console) {}

void ProgressFile::Write(const void *data, int n) {
    // Counted after the transfer, so a write that throws adds nothing.
    File::Write(data, n);
    Count(n);
}

void ProgressFile::Read(void *data, int n) {
    File::Read(data, n);
    Count(n);
}

void ProgressFile::Count(int n) {
    transferred_ += static_cast<std::uint32_t>(n);
    if (transferred_ > nextThreshold_)
        Update(UpdateKind);
}

void ProgressFile::Update(std::uint8_t kind, const char *startText) {
    Terminal *terminal = console_ ? console_->GetTerminal() : nullptr;
    // Start and end are passed on at once with 0 percent and leave the counters alone.
    if (kind != UpdateKind) {
        if (terminal)
            terminal->Progress(0, kind, startText);
        return;
    }
    nextThreshold_ = transferred_ + step_;
    if (total_ == 0)
        return;
    // Widened to 64 bits because the product exceeds 32 bits from about 43 million bytes on; 5000
    // of 20000 gives 25.
    std::uint64_t percent = static_cast<std::uint64_t>(transferred_) * 100 / total_;
    if (percent > 100)
        percent = 100;
    if (percent == lastPercent_)
        return;
    lastPercent_ = static_cast<std::uint8_t>(percent);
    if (terminal)
        terminal->Progress(lastPercent_, UpdateKind, nullptr);
}
