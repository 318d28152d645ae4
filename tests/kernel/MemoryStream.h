#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "kernel/file/File.h"

// A save stream over a scratch file that also keeps the bytes written, for tests to inspect.
// Reading starts at the front once the first read comes.
class MemoryStream : public File {
public:
    MemoryStream() : File(String(ScratchName().c_str()), ModeRead | ModeWrite | ModeTruncate | ModeBinary) {
        OpenOrThrow();
    }
    ~MemoryStream() override {
        Close();
        std::remove(Name().Text());
    }
    void Write(const void *data, int n) override {
        const auto *p = static_cast<const std::uint8_t *>(data);
        bytes.insert(bytes.end(), p, p + n);
        File::Write(data, n);
    }
    void Read(void *data, int n) override {
        if (!reading) {
            Flush();
            Seek(0);
            reading = true;
        }
        File::Read(data, n);
        position += std::size_t(n);
    }
    // Writes hand-made content.
    void Load(const std::vector<std::uint8_t> &content) { Write(content.data(), int(content.size())); }
    bool AtEnd() const { return position == bytes.size(); }

    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;

private:
    static std::string ScratchName() {
        static int serial = 0;
        return "/tmp/grn_test_" + std::to_string(::getpid()) + "_" + std::to_string(++serial) + ".sav";
    }
    bool reading = false;
};
